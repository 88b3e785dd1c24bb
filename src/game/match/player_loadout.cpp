/*
 * Keeps a faction's counts in one array indexed by unit type. The forms that take a unit or
 * station MPA forward to the ones that take a type, where an index outside the array is ignored;
 * reading such a type gives 0.
 */
#include "game/foundation/qv.h"
#include "game/match/player_loadout.h"

#include <algorithm>

#include "game/foundation/dossier.h"
#include "game/match/unit.h"

namespace qv {

namespace {
bool valid_type(int type) { return type >= 0 && type < PlayerLoadout::TYPE_COUNT; }
}  // namespace

int PlayerLoadout::get_total_combat_ships() const {
  return types[QV::UNIT_NIGHTHAWK] + types[QV::UNIT_GAUMOND] + types[QV::UNIT_THANANOS] + types[QV::UNIT_AURORA];
}

// Command stations and MPA are in neither total.
int PlayerLoadout::get_total_ships() const { return get_total_combat_ships() + types[QV::UNIT_CARGOSHIP]; }

int PlayerLoadout::get_total_type(int type) const { return valid_type(type) ? types[static_cast<std::size_t>(type)] : 0; }

void PlayerLoadout::add_unit_type(int type, int amount) {
  if (valid_type(type)) types[static_cast<std::size_t>(type)] += amount;
}

void PlayerLoadout::add_unit(const Unit& unit, int amount) { add_unit_type(unit.type, amount); }

void PlayerLoadout::add_station_mpa(int amount) { add_unit_type(QV::UNIT_MPA, amount); }

void PlayerLoadout::subtract_unit_type(int type, int amount) {
  if (!valid_type(type)) return;
  int& count = types[static_cast<std::size_t>(type)];
  // Taking 3 from a count of 2 leaves 0, not -1.
  count = std::max(count - amount, 0);
}

void PlayerLoadout::subtract_unit(const Unit& unit, int amount) { subtract_unit_type(unit.type, amount); }

}  // namespace qv
