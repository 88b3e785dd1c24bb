#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/ai/semaphore.h"
#include "game/match/player.h"
#include "platform/core/object.h"

namespace qv {

class AI_Task;
class AILoadout;
class CommandStation;
class FactionAssetManager;
class UnitRanges;

// The record shared by a computer faction's planner thread and the main thread for one planner
// run. Every field is read and written under `mutex`, except `tasks` and `assignedUnits`, which
// the planner fills without it while the main thread leaves them alone (it touches them only
// after the planner has handed the batch over and waits on the semaphore).
struct MAI {
  std::mutex mutex;
  std::deque<platform::Weak<CommandStation>> launch;
  bool rerun = false;
  bool cancel = false;
  bool execTasks = false;
  std::vector<std::shared_ptr<AI_Task>> tasks;
  std::vector<platform::Weak<Unit>> assignedUnits;
  // The movement ranges of the units while the planner offers candidates, else null (the
  // planner's, like `tasks`).
  UnitRanges* ranges = nullptr;
  bool loopFin = false;
  bool fin = false;
  // Time the planner spent working (not waiting), in seconds; written when it sets fin.
  double seconds = 0.0;
  // The planner thread's processor time over the run, in seconds (the same work, not inflated by a
  // busy machine).
  double cpuSeconds = 0.0;
  // Passes of the planner's main loop so far (each hands a batch over).
  int passes = 0;

  bool is_assigned(const Unit& unit) const;
};

// A faction played by the computer. A planner thread works the whole turn out and hands launches
// and batches of tasks over through the shared record; the main thread carries each batch out one
// task at a time with the ordinary unit operations, and posts the semaphore when it is done.
class Player_AI;

// Makes a computer faction for a new match (the level generator's and loading driver's
// computerFactory).
std::unique_ptr<Player> make_computer_faction(Game& game, int num, int color, int difficulty);

class Player_AI : public Player {
 public:
  Player_AI(Game* game, int num, int color, std::string handle = {});
  ~Player_AI() override;

  std::thread ai_thread;
  std::shared_ptr<MAI> mai;
  std::shared_ptr<Semaphore> sem;
  std::deque<std::shared_ptr<AI_Task>> executableTasks;
  bool tasksFinished = false;
  int difficulty = 0;  // Opts::AI_EASY
  std::unique_ptr<FactionAssetManager> factionManager;

  AILoadout& ai_loadout() const;

  void start_turn() override;
  void exec_ai() override;
  void exec_next_task() override;
  void cancel_ai_and_block() override;
  void finish_turn() override;
  bool poll_planner_finished() override;

  // Puts a task back at the front of the running batch (it runs again after the unit's action).
  void requeue_front(std::shared_ptr<AI_Task> task);
  // The current record and whether its planner has left its main loop (read under the lock).
  bool loop_finished() const;

  // Builds the memory of the enemies from the match's factions and the allied option.
  void build_faction_manager();
  // The enemy factions by the alliance rule.
  std::vector<Player*> choose_enemies() const;

  // Seams of the match model.
  bool is_computer() const override { return true; }
  void start_planning() override { exec_ai(); }
  bool is_enemy(int playerNum) const override;
  bool has_station_tile(const QVTile& tile) const override;
  void unit_sighted(const Unit& unit) override;
  void erase_unit(const Unit& unit, bool keepCount) override;
  void erase_command_station(const QVTile& tile, bool keepCount) override;
  bool update_tile(const QVTile& tile) override;
  bool planner_running() const override;
  // The planner is at work on its own: the main thread has carried out what it was handed, and
  // nothing new is handed over yet (also true while the record is locked). For watchers that
  // count the main thread's frames.
  bool planner_thinking() const;
  bool planner_in_loop() const override;
  void match_players_set() override;

  // Time spent by the planner threads of this faction, in seconds, one entry per turn (for the
  // headless matches' figures).
  std::vector<double> planningSeconds;
  std::vector<double> planningCpuSeconds;  // the planner threads' processor time, one entry per turn
  // Blocks at most `seconds` while the planner works with nothing for the main thread to do; true
  // once it waits for the main thread (or there is none). For loops that step frames for it.
  bool wait_while_planning(double seconds);
  // Passes of the main loop of the last planner run that was joined (more than one: it re-planned).
  int lastPlannerPasses = 0;

 protected:
  void _process(double delta) override;

 private:
  void ai_loop(std::shared_ptr<MAI> record, std::shared_ptr<Semaphore> semaphore, std::uint64_t seed);
  void launch_station(CommandStation& station);
  void drop_planner();
  // Joins the planner thread, if any, and adds its working time to the turn's.
  void join_planner();
  FactionAssetManager* memory() const;

  // Planning time of the current turn, summed over its planner runs.
  double planningThisTurn_ = 0.0;
  double planningCpuThisTurn_ = 0.0;
};

}  // namespace qv
