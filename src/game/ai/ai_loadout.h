#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "game/match/build_item.h"
#include "game/match/player_loadout.h"

namespace qv {

class CommandStation;
class Player;

// The loadout of a computer faction. Besides the units it has, it counts what its stations are
// building (get_total_type counts a build as if it existed), the MPA held at its stations and the
// figures the planner gathers in one planning pass, and from these it rates what a station should
// build next.
class AILoadout : public PlayerLoadout {
 public:
  static constexpr double MPA_WEIGHT = 1.0;

  // `player` is the owning faction (its memory and its turn records are read); may be null in tests.
  explicit AILoadout(const Player* player);

  const Player* player = nullptr;
  std::array<int, TYPE_COUNT> buildTypes{};
  // Prototypes, one per type in type order, each over a full-cost record; never built themselves.
  std::vector<std::shared_ptr<BuildItem>> buildItems;
  // Enemy units seen near own stations in the current planning pass, by type (0 to 5).
  std::map<int, int> nearStationEnemies;
  double stationWeight = 0.0;
  int requestedMPA = 0;
  int stationMPA = 0;

  int get_total_type(int type) const override;
  void add_build(const BuildItem& item);
  void subtract_build(const BuildItem& item);
  void add_station_mpa(int amount = 1) override;
  void subtract_station_mpa(int amount = 1);
  void add_prospective_station(double prospectiveWeight);

  // A station entering or leaving the board brings or takes its queue and its MPA with it.
  void add_unit(const Unit& unit, int amount = 1) override;
  void subtract_unit(const Unit& unit, int amount = 1) override;
  void station_mpa_item_paid(const BuildItem& item) override;

  // How much `station` should build `item`: unbounded when nothing is left to pay and the raw
  // value is positive, not a number when both are 0.
  double build_item_priority(const BuildItem& item, const CommandStation& station, double mappedPerc = 1.0) const;
  // What `station` should build, best first (the prototypes themselves).
  std::vector<std::shared_ptr<BuildItem>>& get_items_by_priority(std::vector<std::shared_ptr<BuildItem>>& items,
                                                                 const CommandStation& station,
                                                                 double mappedPerc = 1.0) const;

  // The prototype of a type.
  const std::shared_ptr<BuildItem>& prototype(int type) const { return buildItems[static_cast<std::size_t>(type)]; }

  // r * 0.5 + r / turns, with r / 0 taken as unbounded (or not a number for r = 0).
  static double rate(double r, double turns);

 private:
  int build(int type) const { return buildTypes[static_cast<std::size_t>(type)]; }
  // Enemy units of a type that the faction remembers (0 without a memory).
  int remembered(int type) const;
  int turn_records() const;
};

}  // namespace qv
