/*
 * Turns a computer faction's counts into an ordered list of what one station should build. The add
 * and subtract methods keep unit counts, queued builds and the station share of MPA in step as
 * units come and go. The planner's figures (stationWeight, requestedMPA, nearStationEnemies) must
 * be in place before rating, since build_item_priority reads them as they stand.
 * get_items_by_priority rates the prototypes, sorts them and, when nothing rates, falls back to
 * fixed choices.
 */
#include "game/ai/ai_loadout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/ai/sorting.h"
#include "game/foundation/qv.h"
#include "game/match/command_station.h"
#include "game/match/unit.h"
#include "game/match/unit_table.h"

namespace qv {

namespace {

constexpr int kTypes = PlayerLoadout::TYPE_COUNT;

bool valid_type(int type) { return type >= 0 && type < kTypes; }

int value_against(int attacker, int defender) {
  const TargetValues& values = unit_data(attacker).attackValues;
  return TargetValues::has(defender) ? values.at(defender) : 0;
}

// The type the station is building, or -1.
int building(const CommandStation& station) {
  const BuildItem* item = station.get_build();
  return item ? item->get_type() : -1;
}

}  // namespace

AILoadout::AILoadout(const Player* owner) : player(owner) {
  // The position in the list must equal the type, because prototype() indexes it directly.
  for (int type = 0; type < kTypes; ++type) buildItems.push_back(std::make_shared<BuildItem>(unit_data(type)));
  for (int type = QV::UNIT_COMMAND_STATION; type <= QV::UNIT_CARGOSHIP; ++type) nearStationEnemies[type] = 0;
}

int AILoadout::get_total_type(int type) const {
  if (!valid_type(type)) return 0;
  return types[static_cast<std::size_t>(type)] + buildTypes[static_cast<std::size_t>(type)];
}

void AILoadout::add_build(const BuildItem& item) {
  if (valid_type(item.get_type())) ++buildTypes[static_cast<std::size_t>(item.get_type())];
}

void AILoadout::subtract_build(const BuildItem& item) {
  if (!valid_type(item.get_type())) return;
  int& count = buildTypes[static_cast<std::size_t>(item.get_type())];
  // Stops at 0, so taking off a build that was not counted cannot push get_total_type below the
  // units owned.
  count = std::max(count - 1, 0);
}

void AILoadout::add_station_mpa(int amount) {
  stationMPA += amount;
  add_unit_type(QV::UNIT_MPA, amount);
}

void AILoadout::subtract_station_mpa(int amount) {
  // Capped first, so both counts are lowered by the same amount: asked for 6 with 4 held, it takes
  // 4 from each.
  amount = std::min(amount, stationMPA);
  stationMPA -= amount;
  subtract_unit_type(QV::UNIT_MPA, amount);
}

void AILoadout::add_prospective_station(double prospectiveWeight) {
  stationWeight = std::max(prospectiveWeight, stationWeight);
}

void AILoadout::add_unit(const Unit& unit, int amount) {
  PlayerLoadout::add_unit(unit, amount);
  if (const auto* station = dynamic_cast<const CommandStation*>(&unit))
    for (const auto& item : station->buildQueue) add_build(*item);
}

void AILoadout::subtract_unit(const Unit& unit, int amount) {
  PlayerLoadout::subtract_unit(unit, amount);
  const auto* station = dynamic_cast<const CommandStation*>(&unit);
  if (!station) return;
  for (const auto& item : station->buildQueue) subtract_build(*item);
  // The faction has already taken the station's MPA off the MPA count; only the station share is
  // left to take off here.
  stationMPA = std::max(stationMPA - station->get_mpa(), 0);
}

// A paid item moves from the builds to the MPA held, so get_total_type for MPA stays level.
void AILoadout::station_mpa_item_paid(const BuildItem& item) {
  add_station_mpa();
  subtract_build(item);
}

double AILoadout::rate(double r, double turns) {
  if (turns == 0.0) {
    if (r > 0.0) return std::numeric_limits<double>::infinity();
    if (r < 0.0) return -std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
  }
  // With r = 3 and 4 turns left this is 1.5 + 0.75 = 2.25; with 1 turn left it is 4.5, so quick
  // items gain.
  return r * 0.5 + r / turns;
}

int AILoadout::remembered(int type) const {
  const auto* ai = dynamic_cast<const Player_AI*>(player);
  return ai && ai->factionManager ? ai->factionManager->get_total_unit_amount(type) : 0;
}

int AILoadout::turn_records() const { return player ? static_cast<int>(player->turns.size()) : 0; }

double AILoadout::build_item_priority(const BuildItem& item, const CommandStation& station, double mappedPerc) const {
  const double turns = station.get_remaining_turns_for_item(item.dossier);
  const double S = stationWeight;
  const double R = requestedMPA;
  const double M = stationMPA;
  const double Tstation = get_total_type(QV::UNIT_COMMAND_STATION);
  const double Tcargo = get_total_type(QV::UNIT_CARGOSHIP);
  const int current = building(station);
  const int type = item.get_type();
  double r = 0.0;

  if (type == QV::UNIT_MPA) {
    // MPA this station is already building is left out of the count, so it does not lower its own
    // rating: with 5 requested, 2 in build and one of them here, 5 - (2 - 1) = 4 are wanted.
    const double d = current == QV::UNIT_MPA ? -1.0 : 0.0;
    const double wanted = (R - (build(QV::UNIT_MPA) + d)) * MPA_WEIGHT;
    if (M + build(QV::UNIT_MPA) + d < QV::CARGOSHIP_MAX_MPA) {
      if (current >= 0 && current != QV::UNIT_CARGOSHIP) {
        // With S = 1.5, six stations and one cargo ship, min(6 / 2, 2) - 1 = 1 ship is lacking, so
        // r is 2.5 plus the wanted MPA.
        r = S >= 1.0 ? S + std::max(std::min(Tstation / 2.0, 2.0) - Tcargo, 0.0) + wanted
                     : std::max(S - Tcargo, 0.0) + wanted;
      } else {
        r = S >= 1.0 ? S + std::max(std::min(Tstation / 2.0, 2.0) - (Tcargo - 1.0), 0.0) + wanted
                     : std::max(S - Tcargo - 1.0, 0.0) + wanted;
      }
    } else {
      r = wanted;
    }
    return rate(r, turns);
  }

  if (type == QV::UNIT_CARGOSHIP) {
    double d = 0.0;
    if (current == QV::UNIT_MPA) {
      // A cargo ship is rated when 4 MPA remain for it beyond 4 for each ship counted. The MPA
      // being built here is left out: 3 held, 2 in build and no ship gives 3 + 2 - 1 = 4, just
      // enough.
      if ((M + build(QV::UNIT_MPA) - 1.0) - Tcargo * 4.0 < 4.0) return 0.0;
      r = S >= 1.0 ? std::max(0.0, S + std::min(Tstation / 2.0, 2.0) - Tcargo) : std::max(0.0, S - Tcargo);
      return rate(r, turns);
    }
    if (current >= 0) d = -1.0;
    if ((M + build(QV::UNIT_MPA)) - Tcargo * 4.0 < 4.0) return 0.0;
    r = S >= 1.0 ? std::max(0.0, S + std::min(Tstation / 2.0, 2.0) - (Tcargo + d)) : std::max(0.0, S - (Tcargo + d));
    return rate(r, turns);
  }

  if (type == QV::UNIT_COMMAND_STATION) return 0.0;

  // A combat ship.
  static constexpr std::array<int, 6> enemyTypes{QV::UNIT_NIGHTHAWK, QV::UNIT_GAUMOND, QV::UNIT_THANANOS,
                                                 QV::UNIT_AURORA,    QV::UNIT_COMMAND_STATION, QV::UNIT_CARGOSHIP};
  double unitPriority = 0.0;
  for (int i : enemyTypes) {
    // Remembered enemies weigh 1 each; those near a station add their attack value against
    // stations plus 1, so two of value 3 add 8.
    double w = remembered(i);
    const auto near = nearStationEnemies.find(i);
    if (near != nearStationEnemies.end() && near->second > 0)
      w += near->second * (value_against(i, QV::UNIT_COMMAND_STATION) + 1);
    const int a = value_against(type, i);
    if (i == QV::UNIT_CARGOSHIP) {
      if (type == QV::UNIT_NIGHTHAWK) unitPriority += std::min(w, 2.0);
      continue;
    }
    bool stronger = false;
    for (int j : enemyTypes)
      if (j != QV::UNIT_CARGOSHIP && value_against(type, j) > a) stronger = true;
    // If this type does better against some other enemy, the weight is scaled down: w = 2 and a =
    // 3 give 2 * 3 / 7, about 0.86. Otherwise it counts in full, even when a is low.
    unitPriority += stronger ? w * std::max(0.0, a / 7.0) : w;
  }
  // Up to two of these are wanted for the unmapped part: none counted and 0.75 mapped adds 2 *
  // 0.25 / 0.5 = 1.
  if (type == QV::UNIT_NIGHTHAWK && mappedPerc < 1.0)
    unitPriority += std::max(0.0, 2.0 - get_total_type(QV::UNIT_NIGHTHAWK)) * ((1.0 - mappedPerc) / 0.5);
  const double d = current == type ? -1.0 : 0.0;
  r = std::max(0.0, unitPriority - (get_total_type(type) + d));
  return rate(r, turns);
}

std::vector<std::shared_ptr<BuildItem>>& AILoadout::get_items_by_priority(std::vector<std::shared_ptr<BuildItem>>& items,
                                                                          const CommandStation& station,
                                                                          double mappedPerc) const {
  items.clear();
  struct Rated {
    std::shared_ptr<BuildItem> item;
    double rating;
  };
  std::vector<Rated> rated;
  for (const auto& item : buildItems) {
    if (item->get_type() == QV::UNIT_COMMAND_STATION) continue;
    const double rating = build_item_priority(*item, station, mappedPerc);
    // An unbounded rating passes and sorts first; a not-a-number rating fails the comparison and
    // drops out, so the sort does not meet one.
    if (rating > 0.0001) rated.push_back({item, rating});
  }
  // Types are rated in type order and the sort keeps equals in order: the lower type comes first.
  ai_sort::merge_sort(rated, [](const Rated& a, const Rated& b) { return a.rating > b.rating; });
  for (auto& r : rated) items.push_back(r.item);
  if (!items.empty()) return items;

  // Nothing rated high enough, so a fixed choice follows; each branch leaves at least one item in
  // the list.
  if (get_total_type(QV::UNIT_NIGHTHAWK) <= 0) {
    items.push_back(prototype(QV::UNIT_NIGHTHAWK));
  } else if (get_total_combat_ships() < 5 && turn_records() > 20) {
    // With few combat ships after many turns, whatever can be finished within 10 turns is offered,
    // the dearest in ore first. MPA and cargo ships can be among them.
    std::vector<std::shared_ptr<BuildItem>> quick;
    for (const auto& item : buildItems) {
      if (item->get_type() == QV::UNIT_COMMAND_STATION) continue;
      if (station.get_remaining_turns_for_item(item->dossier) <= 10.0) quick.push_back(item);
    }
    ai_sort::merge_sort(quick, [](const auto& a, const auto& b) { return a->get_ore() > b->get_ore(); });
    if (!quick.empty()) items = std::move(quick);
    else items.push_back(prototype(station.get_mpa() < 4 ? QV::UNIT_MPA : QV::UNIT_CARGOSHIP));
  } else if (get_total_type(QV::UNIT_MPA) >= 4 && stationWeight >= 0.5) {
    items.push_back(prototype(QV::UNIT_CARGOSHIP));
  } else {
    items.push_back(prototype(QV::UNIT_MPA));
  }
  return items;
}

}  // namespace qv
