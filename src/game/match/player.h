#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/match/turn_snapshot.h"
#include "game/match/player_loadout.h"
#include "game/match/territory_generator.h"
#include "platform/core/node.h"

namespace qv {

class CommandStation;
class Game;
class GhostUnit;
class QVTile;
class Unit;

// One faction of a match: its units (children of its "Units" node, in the order they were added),
// colour and handle, loadout, income, turn records with the worker that takes the record of the
// turn that just ended, and the hand-off of its territory to the territory worker. The computer
// player extends it; the virtual calls at the end are the seams it fills in.
class Player : public platform::Node {
 public:
  static constexpr int MAX_HANDLE_LENGTH = 10;

  // The handle, when empty, is made from the translation of "label_player_handle" (the local
  // player) or "label_bot_handle" with the match's random source.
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
  // The boundary curves shown as the faction's territory, and whether they are on the board.
  std::vector<BoundaryCurve> territoryCurves;
  bool territoryShown = false;
  // Grows whenever territoryCurves or territoryShown change, so that the board can follow them.
  std::uint64_t territoryRevision = 0;

  int get_player_number() const { return num_; }
  bool is_local_player() const;
  std::vector<Unit*> get_all_units() const;
  std::vector<Unit*> get_units() const;
  std::vector<CommandStation*> get_command_stations() const;
  int unit_count() const;
  Unit* unit_at(int index) const;
  bool is_alive() const { return unit_count() > 0; }
  std::vector<const QVTile*> get_territory() const;
  std::string get_material(int unitType) const;
  std::string get_ghost_material(int unitType) const;
  std::unique_ptr<GhostUnit> get_ghost(int unitType) const;

  // Takes the unit (its tile set already) and puts it on the board; returns it.
  Unit* add_unit(std::unique_ptr<Unit> unit);
  void remove_unit(Unit& unit, bool checkAlive = true);
  virtual void start_turn();
  // Virtual: the computer player stops its planner first.
  virtual void finish_turn();
  // The record of the faction's turn; with a station-change list, its changes are written and the
  // list is emptied.
  static TurnRecord turn_snapshot(const Player& player, std::vector<StationChange>* turnStations);
  void calc_boundaries();
  void cleanup() override;

  // What a turn record holds, copied from the faction on the main thread for its worker.
  struct TurnRecordInputs {
    int incomeOre = 0;
    int incomeEnergy = 0;
    int totalShips = 0;
    int types[Turn_Snapshot::TYPE_COUNT] = {};
    std::vector<StationChange> changes;
    TurnRecord encode() const;
  };
  static TurnRecordInputs record_inputs(const Player& player);

  // Test seam: the turn-record worker calls it before it encodes the record (so a test can hold it
  // in the middle of its job). Set it while no record is being taken.
  std::function<void()> recordWorkerHook;
  // The turn-record worker: running between finish_turn and the frame that collects its record.
  bool snapshot_running() const { return recordPending_; }
  // Blocks at most `seconds` while the turn-record worker is still at work (for loops that step
  // frames for it); true once it has finished or there is none.
  bool wait_for_snapshot(double seconds);
  // Non-blocking: true when no worker is left (a finished one is joined, its record kept for the
  // next frame's step).
  bool poll_snapshot_finished();
  void join_snapshot();

  // Seams for the computer player; a plain faction has no memory and no planner.
  virtual bool is_computer() const { return !is_local_player(); }
  virtual void exec_next_task() {}
  virtual void exec_ai() {}
  virtual void start_planning() {}
  virtual bool is_enemy(int playerNum) const { return playerNum != num_; }
  virtual bool has_station_tile(const QVTile& /*tile*/) const { return false; }
  virtual void unit_sighted(const Unit& /*unit*/) {}
  virtual void erase_unit(const Unit& /*unit*/, bool /*keepCount*/) {}
  virtual void erase_command_station(const QVTile& /*tile*/, bool /*keepCount*/) {}
  virtual bool update_tile(const QVTile& /*tile*/) { return false; }
  virtual bool planner_running() const { return false; }
  virtual bool planner_in_loop() const { return false; }
  // Shut-down of the planner: the non-blocking poll and the blocking form.
  virtual bool poll_planner_finished() { return true; }
  virtual void cancel_ai_and_block() {}
  // Called by the match root once every faction of the match is in its list.
  virtual void match_players_set() {}

 protected:
  void _process(double delta) override;

 private:
  void step_turn_start();
  void step_snapshot();
  void step_territory();

  int num_ = 0;
  std::thread snapshotThread;
  std::mutex snapshotMutex;
  std::condition_variable snapshotReady;
  bool snapshotFinished = true;
  bool recordPending_ = false;  // finish_turn has run and its record is not collected yet
  TurnRecord snapshotResult;
};

}  // namespace qv
