#pragma once

#include <memory>
#include <vector>

#include "game/ai/ai_task.h"

namespace qv {

class CommandStation;
class PossibleStationArea;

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
  // The cargo ships' travel area, set by the planner around the offer of a candidate.
  const std::vector<QVTile*>* availableArena = nullptr;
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
class AI_Task_Explore : public AI_Task {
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

// The travel path of founding and reload tasks: toward `goal` over the travel area, with `reach`
// the tiles the unit can get to this turn. Fills `totalPath` and `tmpObjective`; false when the
// goal cannot be travelled to safely.
bool plan_travel_path(const Player_AI& faction, const Unit& unit, QVTile* goal, const std::vector<QVTile*>& reach,
                      const std::vector<QVTile*>* availableArena, std::vector<QVTile*>& totalPath,
                      QVTile*& tmpObjective);

// Whether a tile within 6 steps of `tile` is visible to the faction and holds a unit of an enemy.
bool enemy_near(const Player_AI& faction, QVTile* tile);

}  // namespace qv
