#pragma once

#include <memory>
#include <vector>

#include "game/ai/faction_asset_manager.h"
#include "platform/core/object.h"

namespace qv {

struct MAI;
class Player_AI;
class QVTile;
class Unit;

// A job of a computer faction's unit: a goal (a tile, often a unit on it), the test whether a unit
// may take it, and, on the main thread, carrying it out with the ordinary unit operations. Every
// exec ends in exactly one continuation of the faction's task chain: a unit action whose end asks
// for the next task, a direct call of the next task, or a request to plan again.
class AI_Task : public std::enable_shared_from_this<AI_Task> {
 public:
  enum Priority {
    PRIORITY_DEFEND = 0,
    PRIORITY_BUILDSTATION = 1,
    PRIORITY_ATTACKSTATION = 2,
    PRIORITY_ATTACKSHIP = 3,
    PRIORITY_REPAIR = 4,
    PRIORITY_CARGOREPAIR = 5,
    PRIORITY_RELOAD = 6,
    PRIORITY_EXPLORE = 7,
  };

  explicit AI_Task(Player_AI& faction);
  virtual ~AI_Task();

  // The faction whose unit carries the task out.
  Player_AI* player = nullptr;
  int priority = 0;
  double priorityMod = 1.0;
  double score = 0.0;
  platform::Weak<Unit> unit;
  QVTile* objective = nullptr;
  platform::Weak<Unit> objectiveUnit;

  bool is_assigned() const { return unit.address() != nullptr; }
  // Takes the unit when the task has none and the unit holds no task of the batch: the task and the
  // unit join the batch of the faction's record (without its lock; the planner calls this).
  virtual bool assign(Unit& unit, double score);
  virtual void exec() = 0;
  // Attack tasks are scored by the harm they do.
  virtual bool is_attack() const { return false; }
  // A task may change the score of a candidate (founding near an enemy).
  virtual double adjust_score(const Unit& /*unit*/, double score) const { return score; }

  // The unit still exists, stands on `tile` and is alive.
  static bool is_valid_unit(const Unit* unit, const QVTile* tile);

  void move_next_to_objective(bool reExecOnArrival = true, QVTile* objectiveTile = nullptr);
  void attack_target_of_opportunity(const std::vector<QVTile*>& attackTiles = {});

 protected:
  // Continuations of the chain.
  void next_task();
  // The goal has gone: plan again while the planner is in its main loop, else go on.
  void replan_or_next();
  // Put this task back at the front of the batch (it runs again when the unit arrives).
  void requeue();
  // Moves the unit to `tile` along a path over `range`; an empty path continues the chain.
  void move_within(QVTile* tile, const std::vector<QVTile*>& range);
  std::shared_ptr<MAI> record() const;
  int difficulty() const;
  int faction_number() const;
  // The unit, or nullptr when it is gone or not alive.
  Unit* live_unit() const;
};

// A candidate pairing of a task and a unit, with its score.
class AI_Task_PossibleAssignment {
 public:
  static constexpr int MIN_PRIORITY = 7;

  AI_Task_PossibleAssignment(std::shared_ptr<AI_Task> task, Unit* unit, Unit* altUnit = nullptr);

  std::shared_ptr<AI_Task> task;
  Unit* unit = nullptr;
  double score = 0.0;
  // A random tie-break drawn before sorting (explorations only).
  double tieBreak = 0.0;

  bool assign() const;

  // The score the candidate of the task and unit gets (altUnit: the unit the distance is measured
  // to instead of the task's objective).
  static double score_of(const AI_Task* task, const Unit* unit, const Unit* altUnit = nullptr);
  // score_of for a task that is no attack, with the unit's tile (not null) already looked up.
  static double objective_score(const AI_Task& task, const Unit& unit, const QVTile* unitTile);

  // World distance over BASE_TILE_SIZE, plus BASE_TILE_SIZE.
  static double distance(const QVTile* a, const QVTile* b);
};

// Destroy an enemy ship, or attack a station. Several attackers share the work through copies,
// each judged against the strength the first attacker leaves.
class AI_Task_AttackShip : public AI_Task {
 public:
  AI_Task_AttackShip(Player_AI& faction, const UnitRef& target, QVTile* targetTile = nullptr,
                     bool objectiveStation = false);

  UnitRef target;
  int projectedStrength = 0;
  bool attackStation = false;

  bool target_valid() const;
  bool assign(Unit& unit, double score) override;
  void exec() override;
  bool is_attack() const override { return true; }

 protected:
  virtual std::shared_ptr<AI_Task_AttackShip> make_copy() const;
};

class AI_Task_AttackStation : public AI_Task_AttackShip {
 public:
  AI_Task_AttackStation(Player_AI& faction, const UnitRef& target, QVTile* targetTile = nullptr,
                        bool objectiveStation = true);

 protected:
  std::shared_ptr<AI_Task_AttackShip> make_copy() const override;
};

class AI_Task_Defend : public AI_Task_AttackShip {
 public:
  // With no station the task keeps the attack's urgency (copies for extra attackers).
  AI_Task_Defend(Player_AI& faction, const Unit* station, const Unit& enemy);

 protected:
  std::shared_ptr<AI_Task_AttackShip> make_copy() const override;
};

}  // namespace qv
