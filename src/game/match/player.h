#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/generation/turn_snapshot.h"
#include "game/match/player_loadout.h"
#include "game/match/territory_generator.h"
#include "platform/core/node.h"

namespace qv {

class CommandStation;
class Game;
class GhostUnit;
class QVTile;
class Unit;

// One faction of a match: its units (children of its "Units" node), colour and handle, loadout,
// income, turn records and the worker that takes the record of the turn that just ended, and the
// hand-off of its territory to the territory worker. The computer player extends it; the virtual
// calls at the end are the seams it fills in.
class Player : public platform::Node {
 public:
  static constexpr int MAX_HANDLE_LENGTH = 10;

  Player(Game* game, int num, int color, std::string handle = {});
  ~Player() override;

  Game* game = nullptr;
  int color = 0;
  std::string handle;
  platform::Node* units = nullptr;
  std::unique_ptr<PlayerLoadout> loadout;
  int incomeOre = 0;
  int incomeEnergy = 0;
  std::vector<TurnRecord> turns;
  int startingTurn = -1;

  std::shared_ptr<TerritoryCurveTrac> territoryMutex;
  std::shared_ptr<TerritoryCurveTrac> territoryMutexOnDeck;
  std::vector<std::shared_ptr<TerritoryCurveTrac>> territoryMutexCancelled;
  // The latest boundary curves shown as the faction's territory; empty when it has none.
  std::vector<BoundaryCurve> territoryCurves;
  bool territoryShown = false;

  int get_player_number() const { return num_; }
  bool is_local_player() const;
  std::vector<Unit*> get_all_units() const;
  std::vector<Unit*> get_units() const;
  std::vector<CommandStation*> get_command_stations() const;
  int unit_count() const;
  Unit* unit_at(int index) const;
  bool is_alive() const { return unit_count() > 0; }
  std::vector<const QVTile*> get_territory() const;
  std::unique_ptr<GhostUnit> get_ghost(int unitType) const;

  // Takes ownership of the unit (its tile set already) and puts it on the board.
  Unit* add_unit(std::unique_ptr<Unit> unit);
  void remove_unit(Unit& unit, bool checkAlive = true);
  virtual void start_turn();
  void finish_turn();
  static TurnRecord turn_snapshot(const Player& player, std::vector<StationChange>* turnStations);
  void calc_boundaries();
  void cleanup();

  // The turn-record worker.
  bool snapshot_running() const { return snapshotThread.joinable(); }
  void join_snapshot();

  void _process(double delta) override;

  // Seams for the computer player; a plain faction has no memory and no planner.
  virtual bool is_computer() const { return false; }
  virtual void exec_next_task() {}
  virtual void exec_ai() {}
  virtual void start_planning() {}
  virtual bool is_enemy(int /*playerNum*/) const { return true; }
  virtual bool has_station_tile(const QVTile& /*tile*/) const { return false; }
  virtual void unit_sighted(const Unit& /*unit*/) {}
  virtual void erase_unit(const Unit& /*unit*/, bool /*keepCount*/) {}
  virtual void erase_command_station(const QVTile& /*tile*/, bool /*keepCount*/) {}
  virtual bool update_tile(const QVTile& /*tile*/) { return false; }
  // Whether the planner is still in its main loop (read under its lock by the computer player).
  virtual bool planner_running() const { return false; }
  virtual bool planner_in_loop() const { return false; }

 private:
  void step_turn_start();
  void step_snapshot();
  void step_territory();

  int num_ = 0;
  std::thread snapshotThread;
  std::mutex snapshotMutex;
  bool snapshotFinished = true;
  TurnRecord snapshotResult;
  std::vector<std::unique_ptr<Unit>> pendingFree_;
};

}  // namespace qv
