/*
 * Runs a computer faction's turn on two threads: a planner works it out and the main thread
 * carries it out. exec_ai starts the planner with a fresh shared record, and _process polls that
 * record, launching ships, taking over a batch of tasks or ending the turn. Tasks run one per
 * call, and the semaphore is posted when a batch is used up so that the waiting planner can go on.
 * The planner must be joined before its thread object is dropped. The memory of the enemies is
 * built on first need and then decides who counts as an enemy.
 */
#include "game/ai/player_ai.h"

#include <algorithm>
#include <cstdio>

#include "game/ai/ai_loadout.h"
#include "game/ai/ai_skirmish.h"
#include "game/ai/ai_task.h"
#include "game/ai/faction_asset_manager.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"

namespace qv {

bool MAI::is_assigned(const Unit& unit) const {
  return std::any_of(assignedUnits.begin(), assignedUnits.end(), [&](const auto& u) { return u.refers_to(unit); });
}

std::unique_ptr<Player> make_computer_faction(Game& game, int num, int color, int difficulty) {
  auto faction = std::make_unique<Player_AI>(&game, num, color);
  faction->difficulty = std::clamp(difficulty, static_cast<int>(Opts::AI_EASY), static_cast<int>(Opts::AI_HARD));
  return faction;
}

Player_AI::Player_AI(Game* g, int num, int col, std::string name) : Player(g, num, col, std::move(name)) {
  loadout = std::make_unique<AILoadout>(this);
}

// The thread works on this object, and destroying a joinable std::thread ends the program, so the
// planner is stopped and joined before the members go.
Player_AI::~Player_AI() { cancel_ai_and_block(); }

AILoadout& Player_AI::ai_loadout() const { return static_cast<AILoadout&>(*loadout); }

std::vector<Player*> Player_AI::choose_enemies() const {
  std::vector<Player*> enemies;
  if (!game) return enemies;
  const std::vector<Player*>& all = game->get_players();
  if (!game->alliedAI) {
    for (Player* p : all)
      if (p != this) enemies.push_back(p);
    return enemies;
  }
  std::vector<Player*> computers;
  for (Player* p : all) {
    if (p->is_local_player()) enemies.push_back(p);
    else computers.push_back(p);
  }
  const int n = static_cast<int>(all.size());
  // Below hard, five or more factions split the computers into two sides. With 6 factions and one
  // local player, numAllied = (6 - 1) / 2 = 2: computers 0 and 1 face computers 2, 3 and 4, and
  // both sides fight the local player. With 4 factions it is 1, and the computers stand together.
  const int numAllied = (n - 1) / 2;
  if (difficulty < Opts::AI_HARD && numAllied >= 2) {
    const auto mine = std::find(computers.begin(), computers.end(), this);
    const bool firstSide = mine - computers.begin() < numAllied;
    for (int i = 0; i < static_cast<int>(computers.size()); ++i)
      if ((i < numAllied) != firstSide) enemies.push_back(computers[static_cast<std::size_t>(i)]);
  }
  return enemies;
}

void Player_AI::build_faction_manager() {
  factionManager = std::make_unique<FactionAssetManager>(choose_enemies(), get_player_number());
}

void Player_AI::match_players_set() {
  if (!factionManager) build_faction_manager();
}

FactionAssetManager* Player_AI::memory() const { return factionManager.get(); }

bool Player_AI::is_enemy(int playerNum) const {
  if (const FactionAssetManager* m = memory()) return m->is_enemy(playerNum);
  return Player::is_enemy(playerNum);
}

bool Player_AI::has_station_tile(const QVTile& tile) const {
  const FactionAssetManager* m = memory();
  return m && m->has_station_tile(tile);
}

void Player_AI::unit_sighted(const Unit& unit) {
  if (!factionManager) build_faction_manager();
  factionManager->unit_sighted(unit);
}

void Player_AI::erase_unit(const Unit& unit, bool keepCount) {
  if (FactionAssetManager* m = memory()) m->erase_unit(unit, keepCount);
}

void Player_AI::erase_command_station(const QVTile& tile, bool keepCount) {
  if (FactionAssetManager* m = memory()) m->erase_command_station(tile, keepCount);
}

bool Player_AI::update_tile(const QVTile& tile) {
  if (!factionManager) build_faction_manager();
  return factionManager->update_tile(tile);
}

bool Player_AI::planner_running() const { return ai_thread.joinable() && mai != nullptr; }

bool Player_AI::planner_in_loop() const { return mai && !loop_finished(); }

bool Player_AI::planner_thinking() const {
  const std::shared_ptr<MAI> record = mai;
  // While the main thread carries a batch out, the planner waits for it.
  if (!record || !planner_running() || !tasksFinished) return false;
  std::unique_lock<std::mutex> guard(record->mutex, std::try_to_lock);
  if (!guard.owns_lock()) return true;
  return !record->fin && !record->execTasks && record->launch.empty();
}

bool Player_AI::loop_finished() const {
  const std::shared_ptr<MAI> record = mai;
  if (!record) return true;
  std::lock_guard<std::mutex> guard(record->mutex);
  return record->loopFin;
}

void Player_AI::start_turn() {
  Player::start_turn();
  // A value left true by the last turn could let _process end this one before its batch has run.
  if (startingTurn >= 0) tasksFinished = false;
}

void Player_AI::join_planner() {
  if (!ai_thread.joinable()) return;
  ai_thread.join();
  if (const std::shared_ptr<MAI> record = mai) {
    std::lock_guard<std::mutex> guard(record->mutex);
    planningThisTurn_ += record->seconds;
    planningCpuThisTurn_ += record->cpuSeconds;
    lastPlannerPasses = record->passes;
  }
}

void Player_AI::exec_ai() {
  if (!factionManager) build_faction_manager();
  if (ai_thread.joinable() && mai) {
    bool fin = false;
    bool loopFin = false;
    {
      std::lock_guard<std::mutex> guard(mai->mutex);
      fin = mai->fin;
      loopFin = mai->loopFin;
      if (!loopFin) {
        // A planner still in its main loop is asked to plan again, and a batch not yet taken over
        // is withdrawn, since it was planned before this request.
        mai->rerun = true;
        mai->execTasks = false;
      }
    }
    if (!fin) {
      if (!loopFin) sem->post();
      return;
    }
    join_planner();
  }
  // The planner draws from a source of its own, seeded here on the main thread, so that the match's
  // draws stay in the order of the task chain whatever the planner's timing.
  const std::uint64_t seed = game ? game->random.randi() : 0u;
  mai = std::make_shared<MAI>();
  sem = std::make_shared<Semaphore>();
  ai_thread = std::thread(&Player_AI::ai_loop, this, mai, sem, seed);
}

void Player_AI::ai_loop(std::shared_ptr<MAI> record, std::shared_ptr<Semaphore> semaphore, std::uint64_t seed) {
  AI_Skirmish planner(*this, seed);
  planner.exec(*record, *semaphore);
  semaphore->close();
}

bool Player_AI::wait_while_planning(double seconds) {
  const std::shared_ptr<Semaphore> semaphore = sem;
  if (!semaphore || !ai_thread.joinable()) return true;
  return semaphore->wait_idle_for(std::chrono::duration<double>(seconds));
}

void Player_AI::exec_next_task() {
  if (executableTasks.empty()) {
    tasksFinished = true;
    if (sem) sem->post();
    return;
  }
  const std::shared_ptr<AI_Task> task = executableTasks.front();
  // Taken off before it runs, since the task may be put back through requeue_front; popping
  // afterwards would then remove that entry.
  executableTasks.pop_front();
  task->exec();
}

void Player_AI::requeue_front(std::shared_ptr<AI_Task> task) { executableTasks.push_front(std::move(task)); }

void Player_AI::cancel_ai_and_block() {
  if (!mai) return;
  {
    std::lock_guard<std::mutex> guard(mai->mutex);
    mai->cancel = true;
  }
  // A planner asleep on the semaphore would not see the flag, and the join would not return. The
  // lock is already released, because the planner needs it to finish.
  if (sem) sem->post();
  join_planner();
}

void Player_AI::drop_planner() {
  // The thread must be joined by now: assigning over a joinable std::thread calls std::terminate.
  ai_thread = std::thread();
  mai.reset();
  sem.reset();
}

void Player_AI::finish_turn() {
  if (ai_thread.joinable() && mai) {
    {
      std::lock_guard<std::mutex> guard(mai->mutex);
      if (!mai->fin) mai->cancel = true;
    }
    sem->post();
    join_planner();
  }
  drop_planner();
  executableTasks.clear();
  planningSeconds.push_back(planningThisTurn_);
  planningCpuSeconds.push_back(planningCpuThisTurn_);
  planningThisTurn_ = 0.0;
  planningCpuThisTurn_ = 0.0;
  Player::finish_turn();
}

bool Player_AI::poll_planner_finished() {
  const std::shared_ptr<MAI> record = mai;
  if (!record) return true;
  if (!ai_thread.joinable()) return true;
  bool fin = false;
  {
    std::unique_lock<std::mutex> guard(record->mutex, std::try_to_lock);
    if (!guard.owns_lock()) return false;
    // Besides asking the planner to stop, this keeps _process from taking over a batch or ending
    // the turn. A busy lock or an unfinished planner gives false, and the caller has to poll
    // again.
    record->cancel = true;
    fin = record->fin;
  }
  if (sem) sem->post();
  if (!fin) return false;
  join_planner();
  return true;
}

void Player_AI::launch_station(CommandStation& station) {
  QVTile* origin = station.get_tile();
  BuildItem* item = station.get_build();
  if (!origin || !item || !game) return;
  std::vector<QVTile*> free;
  for (QVTile* t : origin->get_surrounding())
    if (!t->is_occupied()) free.push_back(t);
  const auto pick = Math::get_random_array_item(free, [this] { return game->random.randi(); });
  // With no free neighbouring tile nothing is launched and the queue is left as it is.
  if (!pick) return;
  QVTile* tile = *pick;
  // Holds the item for subtract_build below, even if launching takes it out of the queue.
  const std::shared_ptr<BuildItem> keep = station.buildQueue.front();
  std::unique_ptr<Unit> unit = item->launch_unadded(*tile, station);
  if (!unit) return;
  AILoadout& counts = ai_loadout();
  if (unit->type == QV::UNIT_CARGOSHIP && station.get_mpa() > 0) {
    // The load is what the station has, up to the ship's limit. The same amount leaves the station
    // and the loadout's station count, so the two stay in step.
    const int amount = std::min(QV::CARGOSHIP_MAX_MPA, station.get_mpa());
    unit->set_mpa(amount);
    station.remove_mpa(amount);
    counts.subtract_station_mpa(amount);
  }
  counts.subtract_build(*keep);
  add_unit(std::move(unit));
  if (Math::is_near_visible(tile, game->thisPlayer)) game->spawn_launch_effects(*tile, *this);
}

void Player_AI::_process(double delta) {
  Player::_process(delta);
  const std::shared_ptr<MAI> record = mai;
  if (!record) return;
  std::unique_lock<std::mutex> guard(record->mutex, std::try_to_lock);
  // The frame does not wait for the planner: if the lock is taken, the same checks run again on
  // the next call.
  if (!guard.owns_lock()) return;
  if (!record->launch.empty()) {
    const platform::Weak<CommandStation> station = record->launch.front();
    record->launch.pop_front();
    const bool last = record->launch.empty();
    guard.unlock();
    // The planner waits on the semaphore meanwhile; the lock is not held while the ship enters the
    // board, so nothing the unit's arrival calls can wait for it.
    if (CommandStation* s = station.get()) launch_station(*s);
    // Each call handles one launch and the planner is woken only after the last, so three launches
    // take at least three calls.
    if (last && sem) sem->post();
    return;
  }
  // A batch is held back while a replan is pending, unless the main loop has ended and will not
  // plan again.
  if (record->execTasks && (!record->rerun || record->loopFin) && !record->cancel) {
    record->execTasks = false;
    executableTasks.assign(record->tasks.begin(), record->tasks.end());
    record->tasks.clear();
    record->assignedUnits.clear();
    tasksFinished = false;
    // Released first, because a task that leads to exec_ai or a cancel would lock this mutex again
    // on the same thread.
    guard.unlock();
    exec_next_task();
    return;
  }
  if (tasksFinished && record->fin && !record->cancel) {
    // Ending the turn can reach finish_turn, which locks this mutex and joins the planner, so
    // holding it here would deadlock.
    guard.unlock();
    const std::shared_ptr<Semaphore> keep = sem;
    if (game) game->end_turn();
    // A deferred end of the turn leaves the planner to this frame.
    if (mai == record) {
      join_planner();
      drop_planner();
    }
  }
}

}  // namespace qv
