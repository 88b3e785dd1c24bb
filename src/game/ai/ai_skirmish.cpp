#include "game/ai/ai_skirmish.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ai_loadout.h"
#include "game/ai/ai_logistics_tasks.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/ai/sorting.h"
#include "game/foundation/qv.h"
#include "game/foundation/qv_math.h"
#include "game/match/combat.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_table.h"

namespace qv {

namespace {

bool contains(const std::vector<QVTile*>& tiles, const QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

int station_value(int type) { return unit_data(type).attackValues.at(QV::UNIT_COMMAND_STATION); }

constexpr double kDefenceRadius = 7.0;

}  // namespace

AI_Skirmish::AI_Skirmish(Player_AI& faction, std::uint64_t seed) : player(&faction), random(seed) {}

AI_Skirmish::~AI_Skirmish() = default;

bool AI_Skirmish::is_surrounded(const QVTile* tile) {
  if (!tile) return false;
  for (const QVTile* t : tile->get_surrounding())
    if (!t->is_occupied()) return false;
  return true;
}

bool AI_Skirmish::in_attack_range(const Unit& unit, const QVTile* target) {
  if (!unit.get_tile() || !target) return false;
  return contains(Math::get_attack_tiles(unit.get_tile(), unit.attackRange, unit.minAttackRange), target);
}

bool AI_Skirmish::mpa_worth(const Unit& ship) const {
  const int mpaCost = unit_data(QV::UNIT_MPA).oreCost;
  const int perPoint = ship.maxStrength > 0 ? unit_data(ship.type).oreCost / ship.maxStrength : 0;
  return mpaCost <= perPoint * QV::MPA_HEAL_AMOUNT ||
         player->ai_loadout().get_total_type(QV::UNIT_MPA) > QV::CARGOSHIP_MAX_MPA * 3;
}

bool AI_Skirmish::sort_possible_tasks(const AI_Task_PossibleAssignment& a, const AI_Task_PossibleAssignment& b) {
  if (a.task->priority == AI_Task::PRIORITY_EXPLORE && b.task->priority == AI_Task::PRIORITY_EXPLORE) {
    const double pa = a.task->priorityMod;
    const double pb = b.task->priorityMod;
    if (std::abs(pa - pb) < 0.001) return a.tieBreak < b.tieBreak;
    return pa > pb;
  }
  return a.score > b.score;
}

bool AI_Skirmish::read_cancel() {
  std::lock_guard<std::mutex> guard(mai_->mutex);
  if (mai_->cancel) cancelled_ = true;
  return cancelled_;
}

void AI_Skirmish::wait() {
  const auto start = std::chrono::steady_clock::now();
  sem_->wait();
  waited_ += std::chrono::steady_clock::now() - start;
}

void AI_Skirmish::take_lists() {
  stations = player->get_command_stations();
  units.clear();
  cargoships.clear();
  for (Unit* u : player->get_units()) {
    if (u->type == QV::UNIT_CARGOSHIP) cargoships.push_back(u);
    else units.push_back(u);
  }
}

void AI_Skirmish::exec(MAI& mai, Semaphore& sem) {
  mai_ = &mai;
  sem_ = &sem;
  const auto start = std::chrono::steady_clock::now();
  AILoadout& loadout = player->ai_loadout();
  if (!read_cancel()) {
    loadout.stationWeight = 0.0;
    if (player->factionManager) player->factionManager->update();
  }
  if (!cancelled_ && start_of_turn()) main_loop();
  if (!cancelled_) relaunch();
  if (!cancelled_) withdraw();
  if (!cancelled_) hand_over_if_tasks();
  if (!cancelled_) final_cargo_batch();
  if (!cancelled_) hand_over_if_tasks();
  if (!cancelled_) build_decisions();
  const auto worked = std::chrono::steady_clock::now() - start - waited_;
  std::lock_guard<std::mutex> guard(mai.mutex);
  mai.seconds = std::chrono::duration<double>(worked).count();
  mai.loopFin = true;
  mai.fin = true;
}

bool AI_Skirmish::start_of_turn() {
  AILoadout& loadout = player->ai_loadout();
  bool launching = false;
  {
    std::lock_guard<std::mutex> guard(mai_->mutex);
    for (CommandStation* s : player->get_command_stations()) {
      BuildItem* item = s->get_build();
      if (!item || item->get_remaining_turns(*s) > 0.0) continue;
      if (item->get_type() == QV::UNIT_MPA) {
        if (s->mpa < QV::COMMAND_STATION_MAX_MPA) {
          const std::shared_ptr<BuildItem> keep = s->buildQueue.front();
          s->remove_build_item(item);
          ++s->mpa;
          loadout.add_station_mpa();
          loadout.subtract_build(*keep);
        }
        continue;
      }
      if (is_surrounded(s->get_tile())) relaunchStations.push_back(s);
      else mai_->launch.emplace_back(s);
    }
    launching = !mai_->launch.empty();
  }
  if (launching) wait();
  take_lists();
  return !read_cancel();
}

void AI_Skirmish::main_loop() {
  while (!read_cancel()) {
    {
      std::lock_guard<std::mutex> guard(mai_->mutex);
      mai_->rerun = false;
    }
    std::vector<std::shared_ptr<AI_Task>> tasks;
    std::vector<Unit*> damaged;
    plan_pass(tasks, damaged);
    if (cancelled_) break;
    {
      std::lock_guard<std::mutex> guard(mai_->mutex);
      if (mai_->cancel) {
        cancelled_ = true;
        break;
      }
      mai_->execTasks = true;
    }
    wait();
    note_station_removals();
    std::lock_guard<std::mutex> guard(mai_->mutex);
    if (mai_->cancel) cancelled_ = true;
    if (cancelled_ || !mai_->rerun) {
      mai_->loopFin = true;
      break;
    }
    rerunning = true;
    take_lists();
  }
}

void AI_Skirmish::plan_pass(std::vector<std::shared_ptr<AI_Task>>& tasks, std::vector<Unit*>& damaged) {
  AILoadout& loadout = player->ai_loadout();
  loadout.requestedMPA = 0;
  for (auto& [type, count] : loadout.nearStationEnemies) count = 0;
  Game* game = player->game;
  const bool fullyVisible = game && game->allVis && game->noFog;
  const int num = player->get_player_number();
  FactionAssetManager* memory = player->factionManager.get();

  if (fullyVisible || player->turns.size() >= 5 || !stations.empty()) {
    for (Unit* u : units)
      if (u->get_strength() < u->maxStrength) damaged.push_back(u);
    cargo_phase(damaged);
    if (cancelled_) return;
  }

  // Defence.
  if (read_cancel()) return;
  std::vector<const Unit*> defended;
  for (CommandStation* s : stations) {
    for (QVTile* t : Math::get_tile_range(s->get_tile(), kDefenceRadius)) {
      const Unit* enemy = t->get_unit();
      if (!enemy || !t->is_visible(num) || t->get_player_number() == num || !player->is_enemy(t->get_player_number()))
        continue;
      if (enemy->type == QV::UNIT_CARGOSHIP || std::find(defended.begin(), defended.end(), enemy) != defended.end()) continue;
      tasks.push_back(std::make_shared<AI_Task_Defend>(*player, s, *enemy));
      defended.push_back(enemy);
      if (!enemy->is_command_station()) ++loadout.nearStationEnemies[enemy->type];
    }
    if (read_cancel()) return;
  }

  // Attacks on ships and stations.
  if (memory) {
    for (Unit* ship : memory->get_visible_ships())
      if (std::find(defended.begin(), defended.end(), ship) == defended.end())
        tasks.push_back(std::make_shared<AI_Task_AttackShip>(*player, UnitRef(ship), ship->get_tile()));
    if (read_cancel()) return;
    for (const UnitRef& station : memory->get_command_stations())
      if (QVTile* tile = memory->get_command_station_tile(station))
        tasks.push_back(std::make_shared<AI_Task_AttackStation>(*player, station, tile));
  }
  if (read_cancel()) return;
  if (!fullyVisible) explore_tasks(tasks);
  if (cancelled_) return;

  // Repairs.
  for (Unit* ship : damaged)
    if (mpa_worth(*ship)) tasks.push_back(make_repair_task(*ship));

  // Candidates.
  std::vector<AI_Task_PossibleAssignment> candidates;
  for (const std::shared_ptr<AI_Task>& task : tasks) {
    if (task->priority == AI_Task::PRIORITY_EXPLORE) {
      for (Unit* u : units)
        if (u->get_moves() > 0) candidates.emplace_back(task, u);
    } else if (task->is_attack()) {
      attack_candidates(task, candidates);
    } else if (task->priority == AI_Task::PRIORITY_REPAIR) {
      repair_candidate(task, candidates);
    }
    if (read_cancel()) return;
  }
  assign_candidates(candidates);
  if (read_cancel()) return;
  for (Unit* u : units)
    if (u->get_moves() > 0 && !mai_->is_assigned(*u)) unassignedUnits.emplace_back(u);
}

void AI_Skirmish::attack_candidates(const std::shared_ptr<AI_Task>& task, std::vector<AI_Task_PossibleAssignment>& candidates) {
  auto* attack = static_cast<AI_Task_AttackShip*>(task.get());
  const bool valid = attack->target_valid();
  Unit* target = attack->target.get();
  const bool surrounded = is_surrounded(task->objective);
  for (Unit* ship : units) {
    if (ship->get_attacks() <= 0) continue;
    if (!in_attack_range(*ship, task->objective) && ship->get_moves() <= 0) continue;
    const bool melee = ship->attackRange == 1.0;
    if (!valid) {
      if (!attack->attackStation || station_value(ship->type) <= 0 || (melee && surrounded)) continue;
    } else if (target->type != QV::UNIT_CARGOSHIP) {
      const int a = Combat::calc_attack_amount(*ship, *target, true);
      if (a <= 0 || a < Combat::calc_counter_attack_amount(*target, *ship, true, target->get_strength() - a) ||
          (melee && surrounded))
        continue;
    }
    AI_Task_PossibleAssignment candidate(task, ship);
    if (candidate.score >= 0.0) candidates.push_back(std::move(candidate));
  }
  if (!valid || !task->objective->is_visible(player->get_player_number())) return;
  for (CommandStation* s : stations) {
    if (s->get_attacks() <= 0 || !in_attack_range(*s, task->objective)) continue;
    AI_Task_PossibleAssignment candidate(task, s);
    if (candidate.score >= 0.0) candidates.push_back(std::move(candidate));
  }
}

void AI_Skirmish::assign_candidates(std::vector<AI_Task_PossibleAssignment>& candidates) {
  // Every exploration candidate draws its tie-break before the sort, in candidate order, so the
  // draws do not depend on how the sort compares.
  for (auto& c : candidates)
    if (c.task->priority == AI_Task::PRIORITY_EXPLORE) c.tieBreak = random.randf();
  ai_sort::merge_sort(candidates, sort_possible_tasks);
  if (read_cancel()) return;
  for (const auto& c : candidates) c.assign();
}

void AI_Skirmish::note_station_removals() {
  Game* game = player->game;
  if (!game) return;
  auto same = [](const StationChange& a, const StationChange& b) { return a.tile == b.tile && a.player == b.player; };
  auto find_in = [&](std::vector<StationChange>& list, const StationChange& c) {
    return std::find_if(list.begin(), list.end(), [&](const StationChange& e) { return same(e, c); });
  };
  std::vector<StationChange> seenThisTime;
  for (const StationChange& c : game->turnStations) {
    if (c.add || find_in(seenThisTime, c) != seenThisTime.end()) continue;
    seenThisTime.push_back(c);
    const auto known = find_in(destroyedStations, c);
    if (known != destroyedStations.end()) {
      if (auto fresh = find_in(newDestroyedStations, c); fresh != newDestroyedStations.end()) newDestroyedStations.erase(fresh);
    } else {
      newDestroyedStations.push_back(c);
      destroyedStations.push_back(c);
    }
  }
}

}  // namespace qv

// --- Parts still to come: for now a computer turn runs the steps above and ends. ---

namespace qv {

std::shared_ptr<AI_Task> AI_Skirmish::make_repair_task(Unit& ship) {
  return std::make_shared<AI_Task_Repair>(*player, ship);
}

void AI_Skirmish::repair_candidate(const std::shared_ptr<AI_Task>& /*task*/, std::vector<AI_Task_PossibleAssignment>& /*candidates*/) {}

void AI_Skirmish::cargo_phase(std::vector<Unit*>& /*damaged*/) {}

void AI_Skirmish::explore_tasks(std::vector<std::shared_ptr<AI_Task>>& /*tasks*/) {}

void AI_Skirmish::relaunch() {}

void AI_Skirmish::withdraw() {}

void AI_Skirmish::final_cargo_batch() {}

void AI_Skirmish::hand_over_if_tasks() {}

void AI_Skirmish::build_decisions() {}

bool AI_Skirmish::sort_stations(const CommandStation& /*a*/, const CommandStation& /*b*/, const AILoadout& /*loadout*/) {
  return false;
}

}  // namespace qv
