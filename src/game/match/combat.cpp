/*
 * Computes the damage of strikes and counter-strikes from the unit tables. Both formulas take a
 * base value for the pair of types, scale it by the striker's strength, reduce it by the target
 * tile's defence, cap it at the target's strength and round it, with exceptions for cargo ships
 * and command stations.
 */
#include "game/foundation/qv.h"
#include "game/match/combat.h"

#include <algorithm>
#include <cmath>

#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_table.h"

namespace qv {

namespace {

double tile_defense(const Unit& unit, bool raw, const Combat::Draw& draw) {
  const QVTile* tile = unit.get_tile();
  if (!tile) return 0.0;
  if (raw || !draw) return tile->get_raw_defense();
  return tile->defense([&] { return draw(); });
}

int value_against(const TargetValues& values, int type) { return TargetValues::has(type) ? values.at(type) : 0; }

}  // namespace

// 2.5 becomes 3, and -2.5 becomes -2.
int Combat::round_amount(double amount) { return static_cast<int>(std::floor(amount + 0.5)); }

int Combat::calc_attack_amount(const Unit& attacker, const Unit& defender, bool raw, const Draw& draw) {
  if (defender.type == QV::UNIT_CARGOSHIP) return 10;
  // A value of 6 at strength 5 of 10 gives 3; a tile defence of 0.25 leaves 2.25, which rounds to
  // 2. A command station strikes at its full value whatever its strength, and as a target it gets
  // neither tile defence nor the cap.
  double a = value_against(unit_data(attacker.type).attackValues, defender.type);
  if (attacker.type != QV::UNIT_COMMAND_STATION && attacker.maxStrength > 0)
    a *= static_cast<double>(attacker.get_strength()) / attacker.maxStrength;
  if (defender.type != QV::UNIT_COMMAND_STATION) {
    a -= tile_defense(defender, raw, draw) * a;
    a = std::clamp(a, 0.0, static_cast<double>(std::max(defender.get_strength(), 0)));
  }
  return round_amount(a);
}

int Combat::calc_counter_attack_amount(const Unit& attacker, const Unit& defender, bool raw,
                                       std::optional<int> attackerStrength, const Draw& draw) {
  if (attacker.type == QV::UNIT_CARGOSHIP || attacker.type == QV::UNIT_COMMAND_STATION) return 0;
  const UnitData& data = unit_data(attacker.type);
  const int counter = value_against(data.counterAttackValues, defender.type);
  // A negative counter value stands for the normal attack value; 0 stays 0, so a type missing from
  // the counter table deals no damage.
  double a = counter >= 0 ? counter : value_against(data.attackValues, defender.type);
  const int s = attackerStrength.value_or(attacker.get_strength());
  if (attacker.maxStrength > 0) a *= static_cast<double>(s) / attacker.maxStrength;
  if (defender.type != QV::UNIT_COMMAND_STATION) {
    a -= tile_defense(defender, raw, draw) * a;
    a = std::clamp(a, 0.0, static_cast<double>(std::max(defender.get_strength(), 0)));
  }
  return round_amount(a);
}

}  // namespace qv
