#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/ai/ai_task.h"
#include "game/ai/player_ai.h"

namespace qv {

class Arena;
class CommandStation;
class PossibleStationArea;
class TravelReach;

// The tasks that move units about and handle MPA: founding a station with a full cargo ship,
// reloading a cargo ship at a station, healing with MPA, exploring and withdrawing.

// Carry a full cargo ship to a site and found a station there.
class AI_Task_BuildStation : public AI_Task {
 public:
  AI_Task_BuildStation(Player_AI& faction, const PossibleStationArea& site,
                       const std::vector<CommandStation*>& stations = {});

  double prospectiveWeight = 0.0;
  bool nearbyEnemy = false;
  int ore = 0;
  int energy = 0;
  std::vector<QVTile*> totalPath;
  QVTile* tmpObjective = nullptr;
  // The cargo ships' travel area and what can be reached over it, set by the planner around the
  // offer of a candidate.
  const std::vector<QVTile*>* availableArena = nullptr;
  const TravelReach* travelReach = nullptr;
  // The site's resource area (the tiles a founded station would collect).
  std::vector<QVTile*> area;

  bool assign(Unit& unit, double score) override;
  void exec() override;
  double adjust_score(const Unit& unit, double score) const override;
};

// Fill a cargo ship with MPA at an own station.
class AI_Task_Reload : public AI_Task {
 public:
  AI_Task_Reload(Player_AI& faction, CommandStation& station);

  std::vector<QVTile*> totalPath;
  QVTile* tmpObjective = nullptr;
  const std::vector<QVTile*>* availableArena = nullptr;
  const TravelReach* travelReach = nullptr;

  bool assign(Unit& unit, double score) override;
  void exec() override;
};

// A cargo ship goes to a damaged unit and heals it.
class AI_Task_CargoRepair : public AI_Task {
 public:
  AI_Task_CargoRepair(Player_AI& faction, Unit& damaged);

  bool assign(Unit& unit, double score) override;
  void exec() override;
};

// A damaged unit goes to an MPA source (an own station or cargo ship) and is healed. Made for the
// damaged unit; the planner then points `objectiveUnit` and `objective` at the source.
class AI_Task_Repair : public AI_Task {
 public:
  AI_Task_Repair(Player_AI& faction, Unit& damaged);

  std::shared_ptr<AI_Task_CargoRepair> cargoRepair;

  void exec() override;
};

// Move toward unmapped or unseen tiles.
class AI_Task_Explore final : public AI_Task {
 public:
  AI_Task_Explore(Player_AI& faction, QVTile& tile, double value);

  bool assign(Unit& unit, double score) override;
  void exec() override;
};

// Move to a chosen tile.
class AI_Task_Withdraw : public AI_Task {
 public:
  AI_Task_Withdraw(Player_AI& faction, QVTile& tile);

  void exec() override;
};

// Which goals a path over the travel area can reach from where, for one assignment pass of the
// planner (the board stands still meanwhile): the area's free tiles, minus those holding a unit
// the faction sees, are split once into connected parts, so that a goal no path reaches is known
// at once instead of after a search of the whole area.
class TravelReach {
 public:
  TravelReach(const Arena& board, const std::vector<QVTile*>& area, int playerNum);
  // Whether path_to(origin, goal, area, playerNum) finds a path.
  bool reachable(const QVTile* origin, const QVTile* goal) const;

 private:
  int part_of(const QVTile* tile) const;
  int height_;
  std::vector<int> parts_;  // per board place: the connected part, -1 where no path may enter
};

// The movement ranges of units, each searched once, for one offer of candidates by the planner:
// nothing moves while candidates are offered, and one unit is offered many tasks.
class UnitRanges {
 public:
  // Unit::get_movement_range and get_territory_safe_movement_range of the unit.
  const std::vector<QVTile*>& movement(const Unit& unit);
  const std::vector<QVTile*>& territory_safe(const Unit& unit);
  // Math::get_attack_tiles from where the unit stands.
  const std::vector<QVTile*>& attack(const Unit& unit);

 private:
  struct Ranges {
    std::optional<std::vector<QVTile*>> movement;
    std::optional<std::vector<QVTile*>> territorySafe;
    std::optional<std::vector<QVTile*>> attack;
  };
  std::unordered_map<const Unit*, Ranges> ranges_;
};

// Sets the record's ranges for the life of the object.
class UnitRangesInUse {
 public:
  explicit UnitRangesInUse(MAI& record) : record_(record) { record_.ranges = &ranges_; }
  ~UnitRangesInUse() { record_.ranges = nullptr; }
  UnitRangesInUse(const UnitRangesInUse&) = delete;
  UnitRangesInUse& operator=(const UnitRangesInUse&) = delete;

 private:
  MAI& record_;
  UnitRanges ranges_;
};

// The travel path of founding and reload tasks: toward `goal` over the travel area, with `reach`
// the tiles the unit can get to this turn. Fills `totalPath` and `tmpObjective`; false when the
// goal cannot be travelled to safely. `known`, when given, answers for the goals that cannot be
// reached at all.
bool plan_travel_path(const Player_AI& faction, const Unit& unit, QVTile* goal, const std::vector<QVTile*>& reach,
                      const std::vector<QVTile*>* availableArena, std::vector<QVTile*>& totalPath,
                      QVTile*& tmpObjective, const TravelReach* known = nullptr);

// Whether a tile within 6 steps of `tile` is visible to the faction and holds a unit of an enemy.
bool enemy_near(const Player_AI& faction, QVTile* tile);

}  // namespace qv
