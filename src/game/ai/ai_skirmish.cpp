/*
 * Plans a computer player's turn on its own thread and hands the results to the main thread in
 * batches. exec runs the phases in order: finished builds are launched, planning passes repeat
 * while a rerun is asked for, then come held-back launches, withdrawals, a last cargo batch and
 * the choice of builds. A pass turns what the player knows into tasks, pairs them with units as
 * scored candidates and offers those in sorted order, so earlier ones claim units first. The
 * threads share the MAI record under its mutex, and wait() blocks while the board changes, so
 * pointers and lists taken before it may be stale. cancelled_ stays set once seen, and the phases
 * return early on it.
 */
#include "game/ai/ai_skirmish.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "game/ai/ai_loadout.h"
#include "game/ai/ai_logistics_tasks.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/ai/sorting.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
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

// The attack value of a type against command stations. attack_candidates goes by it when the
// target itself is no longer valid and no real combat figures can be worked out.
int station_value(int type) { return unit_data(type).attackValues.at(QV::UNIT_COMMAND_STATION); }

// How far around an own station plan_pass looks for enemies to defend against, in the units
// Math::get_tile_range takes.
constexpr double kDefenceRadius = 7.0;

}  // namespace

// The exploration tie-breaks and the fallback goal in withdraw draw from this one generator, so
// adding or reordering draws changes the later decisions of a seeded run.
AI_Skirmish::AI_Skirmish(Player_AI& faction, std::uint64_t seed) : player(&faction), random(seed) {}

// Occupied by whom does not matter, own units block too. A null tile counts as not surrounded,
// while a tile without neighbours would count as surrounded.
bool AI_Skirmish::is_surrounded(const QVTile* tile) {
  if (!tile) return false;
  for (const QVTile* t : tile->get_surrounding())
    if (!t->is_occupied()) return false;
  return true;
}

// False for a unit that stands on no tile, so callers need not test for that first.
bool AI_Skirmish::in_attack_range(const Unit& unit, const QVTile* target) {
  if (!unit.get_tile() || !target) return false;
  return contains(Math::get_attack_tiles(unit.get_tile(), unit.attackRange, unit.minAttackRange), target);
}

// Whether healing this ship is worth an MPA: either the strength restored is worth at least the
// ore an MPA costs, or the stock is larger than three full cargo ship loads and can be spent
// freely.
bool AI_Skirmish::mpa_worth(const Unit& ship) const {
  const int mpaCost = unit_data(QV::UNIT_MPA).oreCost;
  // Integer division rounds the ore per strength point down: a ship of 25 ore and 10 strength
  // counts 2 a point, and with a heal amount of 4 an MPA costing up to 8 would pay. The test for a
  // zero maxStrength prevents a division by zero.
  const int perPoint = ship.maxStrength > 0 ? unit_data(ship.type).oreCost / ship.maxStrength : 0;
  return mpaCost <= perPoint * QV::MPA_HEAL_AMOUNT ||
         player->ai_loadout().get_total_type(QV::UNIT_MPA) > QV::CARGOSHIP_MAX_MPA * 3;
}

namespace {

// Flattens a candidate into the values the order is decided by, so that sorting does not have to
// follow the task pointers.
ai_sort::CandidateKey key_of(const AI_Task_PossibleAssignment& c) {
  return {c.score, c.task->priorityMod, c.tieBreak, c.task->priority == AI_Task::PRIORITY_EXPLORE};
}

// The places of the candidates in the planner's order.
std::vector<std::uint32_t> sorted_order(const std::vector<AI_Task_PossibleAssignment>& candidates) {
  std::vector<ai_sort::CandidateKey> keys;
  keys.reserve(candidates.size());
  for (const AI_Task_PossibleAssignment& c : candidates) keys.push_back(key_of(c));
  return ai_sort::candidate_order(keys);
}

}  // namespace

// The candidates of one planning pass. An exploration candidate is kept small (there can be a
// hundred thousand): its task, unit, score and the numbers of its task and unit in the pass.
struct AI_Skirmish::PassCandidates {
  // The top bit of a place tells the two lists apart: the sixth other candidate is stored as
  // 0x80000005, and masking the bit off gives back index 5. Each list must therefore stay below
  // 2^31 entries.
  static constexpr std::uint32_t kOther = 0x80000000u;

  // The pointers are borrowed. The task list of plan_pass keeps the tasks alive, and plan_pass
  // empties these entries as soon as they have been offered.
  struct Exploration {
    AI_Task* task;
    Unit* unit;
    double score;
    std::uint32_t taskId;
    std::uint32_t unitId;
  };

  // The units that can move, each exploration task's candidates in this order, and their tiles.
  std::vector<Unit*> movers;
  // Runs parallel to movers. The shared index k is also the unitId of an exploration.
  std::vector<QVTile*> moverTiles;
  // Per candidate in the order made: its sort key, and its place among the explorations, or
  // kOther with its place among the others.
  std::vector<ai_sort::CandidateKey> keys;
  std::vector<std::uint32_t> places;
  std::vector<Exploration> explorations;
  std::vector<AI_Task_PossibleAssignment> others;
  // Doubles as the next free taskId, so ids run from 0 without gaps and can index the taken marks
  // in assign_candidates.
  std::uint32_t explorationTasks = 0;

  // Empties the lists and keeps their room for the next pass.
  void clear() {
    movers.clear();
    moverTiles.clear();
    keys.clear();
    places.clear();
    explorations.clear();
    others.clear();
    explorationTasks = 0;
  }

  void reserve(std::size_t count) {
    keys.reserve(count);
    places.reserve(count);
    explorations.reserve(count);
  }

  // Pairs one task with the movers. A task that has the exploration priority but is of another
  // class takes the general route; its key still says explore, so it draws a tie-break like the
  // rest.
  void add_explorations(const std::shared_ptr<AI_Task>& task) {
    auto* explore = dynamic_cast<AI_Task_Explore*>(task.get());
    if (!explore) {
      for (Unit* u : movers) add_other(AI_Task_PossibleAssignment(task, u));
      return;
    }
    const std::uint32_t taskId = explorationTasks++;
    for (std::size_t k = 0; k < movers.size(); ++k) {
      Unit* u = movers[k];
      // AI_Task_PossibleAssignment::score_of, with the unit's tile looked up once.
      const double score = moverTiles[k] ? AI_Task_PossibleAssignment::objective_score(*explore, *u, moverTiles[k]) : -10000.0;
      // The place is read before the push below, so it is the index the new entry will get. keys
      // and places must grow together, since the sorted order indexes both.
      places.push_back(static_cast<std::uint32_t>(explorations.size()));
      // The zero tie-break is a placeholder that assign_candidates overwrites with a random draw
      // before sorting. The other values must agree with what key_of gives for an exploration.
      keys.push_back({score, explore->priorityMod, 0.0, true});
      explorations.push_back({explore, u, score, taskId, static_cast<std::uint32_t>(k)});
    }
  }

  void add_other(AI_Task_PossibleAssignment candidate) {
    places.push_back(kOther | static_cast<std::uint32_t>(others.size()));
    // The key has to be taken before the candidate is moved from on the next line.
    keys.push_back(key_of(candidate));
    others.push_back(std::move(candidate));
  }
};

// Defined here, where PassCandidates is a complete type, because destroying the pointer made by
// make_unique needs its definition.
AI_Skirmish::~AI_Skirmish() = default;

// Compares two full candidates by the same keys as the planner's sort, so both give one order.
bool AI_Skirmish::sort_possible_tasks(const AI_Task_PossibleAssignment& a, const AI_Task_PossibleAssignment& b) {
  return ai_sort::candidate_before(key_of(a), key_of(b));
}

// Copies a cancel request into cancelled_, which is not reset here. It locks the record's mutex,
// which is not recursive, so code already holding that mutex must read mai_->cancel directly.
bool AI_Skirmish::read_cancel() {
  std::lock_guard<std::mutex> guard(mai_->mutex);
  if (mai_->cancel) cancelled_ = true;
  return cancelled_;
}

// Blocks until the main thread has dealt with what was handed over. The callers end their lock
// scope first, since holding the mutex here would keep the record from the other thread.
void AI_Skirmish::wait() {
  const auto start = std::chrono::steady_clock::now();
  sem_->wait();
  // The board may have changed meanwhile, so a travel area built before the wait no longer counts
  // as up to date once stations have fallen.
  travelAreaFresh_ = false;
  // exec subtracts this sum, so the reported seconds cover planning and not the main thread's
  // work.
  waited_ += std::chrono::steady_clock::now() - start;
}

// Splits the player's units into cargo ships and the rest, which are planned separately. The
// pointers are taken afresh after waits, because units are launched, moved and lost there.
void AI_Skirmish::take_lists() {
  stations = player->get_command_stations();
  units.clear();
  cargoships.clear();
  for (Unit* u : player->get_units()) {
    if (u->type == QV::UNIT_CARGOSHIP) cargoships.push_back(u);
    else units.push_back(u);
  }
}

namespace {

// Processor time of the calling thread, in seconds.
double thread_cpu_seconds() {
  // Unlike the steady clock in exec, this counts just the time the thread runs, so sleeping on the
  // semaphore adds next to nothing.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

// Runs one whole turn. The phases check cancelled_ one by one instead of returning, so that the
// timings and the finished flags at the end are set for a cancelled turn too.
void AI_Skirmish::exec(MAI& mai, Semaphore& sem) {
  mai_ = &mai;
  sem_ = &sem;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = thread_cpu_seconds();
  AILoadout& loadout = player->ai_loadout();
  if (!read_cancel()) {
    // Starts from zero before founding_tasks reports prospective stations to the loadout;
    // final_cargo_batch clears it again for its own search.
    loadout.stationWeight = 0.0;
    if (player->factionManager) player->factionManager->update();
  }
  if (!cancelled_ && start_of_turn()) main_loop();
  if (!cancelled_) relaunch();
  if (!cancelled_) withdraw();
  // Carries out the withdrawals before the cargo batch is planned, so that batch sees where the
  // ships ended up.
  if (!cancelled_) hand_over_if_tasks();
  if (!cancelled_) final_cargo_batch();
  if (!cancelled_) hand_over_if_tasks();
  if (!cancelled_) build_decisions();
  const auto worked = std::chrono::steady_clock::now() - start - waited_;
  const double cpu = thread_cpu_seconds() - cpuStart;
  std::lock_guard<std::mutex> guard(mai.mutex);
  mai.seconds = std::chrono::duration<double>(worked).count();
  mai.cpuSeconds = cpu;
  // main_loop leaves this flag unset when it is cancelled early or never entered, so it is set
  // here in any case.
  mai.loopFin = true;
  mai.fin = true;
}

// Deals with builds that have no turns left, waits for the launches, and then takes the lists so
// that new units are in them. Returns false when the turn is cancelled.
bool AI_Skirmish::start_of_turn() {
  AILoadout& loadout = player->ai_loadout();
  bool launching = false;
  {
    std::lock_guard<std::mutex> guard(mai_->mutex);
    for (CommandStation* s : player->get_command_stations()) {
      BuildItem* item = s->get_build();
      if (!item || item->get_remaining_turns(*s) > 0.0) continue;
      // A finished MPA goes into the station's stock instead of being launched as a unit. When the
      // stock is full the item stays in the queue.
      if (item->get_type() == QV::UNIT_MPA) {
        if (s->get_mpa() < QV::COMMAND_STATION_MAX_MPA) {
          // The shared pointer keeps the item alive after it leaves the queue, because
          // subtract_build still reads it.
          const std::shared_ptr<BuildItem> keep = s->buildQueue.front();
          s->remove_build_item(item);
          s->add_planned_mpa();
          loadout.add_station_mpa();
          loadout.subtract_build(*keep);
        }
        continue;
      }
      // With no free neighbouring tile the launch is put off; relaunch tries again once the main
      // loop has moved units about.
      if (is_surrounded(s->get_tile())) relaunchStations.push_back(s);
      else mai_->launch.emplace_back(s);
    }
    launching = !mai_->launch.empty();
  }
  if (launching) wait();
  take_lists();
  return !read_cancel();
}

// One round plans a pass, lets the main thread carry it out and plans again if that raised rerun.
// The tasks are owned by the round, so they live until the batch has been carried out.
void AI_Skirmish::main_loop() {
  while (!read_cancel()) {
    {
      std::lock_guard<std::mutex> guard(mai_->mutex);
      // Cleared before planning, so that a rerun raised while the batch is carried out is still
      // there to be read after the wait.
      mai_->rerun = false;
    }
    std::vector<std::shared_ptr<AI_Task>> tasks;
    std::vector<Unit*> damaged;
    plan_pass(tasks, damaged);
    if (cancelled_) break;
    {
      std::lock_guard<std::mutex> guard(mai_->mutex);
      // Tested under the same lock that sets execTasks, so a cancel that is already in the record
      // stops the batch from being offered.
      if (mai_->cancel) {
        cancelled_ = true;
        break;
      }
      mai_->execTasks = true;
      ++mai_->passes;
    }
    wait();
    note_station_removals();
    // Held to the end of the round, which is why cancel is read directly below: read_cancel would
    // lock the mutex a second time.
    std::lock_guard<std::mutex> guard(mai_->mutex);
    if (mai_->cancel) cancelled_ = true;
    if (cancelled_ || !mai_->rerun) {
      mai_->loopFin = true;
      break;
    }
    // From the second pass on, cargo_phase no longer looks for places to found stations.
    rerunning = true;
    take_lists();
  }
}

// Builds the tasks of one pass and offers them to units. Cargo ships go first in their own
// assignment; the combat, repair and exploration tasks then share one sorted list.
void AI_Skirmish::plan_pass(std::vector<std::shared_ptr<AI_Task>>& tasks, std::vector<Unit*>& damaged) {
  // Nothing moves until the pass hands its batch over: each unit's ranges are searched once.
  const UnitRangesInUse ranges(*mai_);
  AILoadout& loadout = player->ai_loadout();
  // Demand is added up anew in each pass by the searches for reload and repair sources, and
  // build_decisions reads the last sum.
  loadout.requestedMPA = 0;
  for (auto& [type, count] : loadout.nearStationEnemies) count = 0;
  Game* game = player->game;
  const bool fullyVisible = game && game->allVis && game->noFog;
  const int num = player->get_player_number();
  FactionAssetManager* memory = player->factionManager.get();

  // Without a station, the first turns skip this block unless the whole board is visible. damaged
  // then stays empty, so no repair tasks are made further down either.
  if (fullyVisible || player->turns.size() >= 5 || !stations.empty()) {
    for (Unit* u : units)
      if (u->get_strength() < u->maxStrength) damaged.push_back(u);
    cargo_phase(damaged);
    if (cancelled_) return;
  }

  // Defence.
  if (read_cancel()) return;
  // An enemy in reach of two own stations gets one defend task, for the station that comes first.
  // The list also keeps that enemy from getting an attack task below.
  std::vector<const Unit*> defended;
  Math::TileList around;
  for (CommandStation* s : stations) {
    for (QVTile* t : Math::get_tile_range(s->get_tile(), kDefenceRadius, around)) {
      const Unit* enemy = t->get_unit();
      if (!enemy || !t->is_visible(num) || t->get_player_number() == num || !player->is_enemy(t->get_player_number()))
        continue;
      if (enemy->type == QV::UNIT_CARGOSHIP || std::find(defended.begin(), defended.end(), enemy) != defended.end()) continue;
      tasks.push_back(std::make_shared<AI_Task_Defend>(*player, s, *enemy));
      defended.push_back(enemy);
      // Counts enemy ships near stations by type for the loadout; enemy stations are defended
      // against but not counted.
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
    // These come from the faction's memory, so a station can be a target while it is out of sight.
    // One without a remembered tile has no objective and is passed over.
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

  // Candidates: every exploration task with every unit that can move, and the attack and repair
  // candidates, in the order they are made.
  if (!passCandidates_) passCandidates_ = std::make_unique<PassCandidates>();
  PassCandidates& candidates = *passCandidates_;
  candidates.clear();
  std::size_t explorations = 0;
  for (const std::shared_ptr<AI_Task>& task : tasks) explorations += task->priority == AI_Task::PRIORITY_EXPLORE;
  for (Unit* u : units)
    if (u->get_moves() > 0) {
      candidates.movers.push_back(u);
      candidates.moverTiles.push_back(u->get_tile());
    }
  // Exact room for the explorations plus a guess of one candidate for each task: 40 exploration
  // tasks among 45 and 12 movers give 525. Going over costs a reallocation and nothing else.
  candidates.reserve(explorations * candidates.movers.size() + tasks.size());
  std::vector<AI_Task_PossibleAssignment> made;
  for (const std::shared_ptr<AI_Task>& task : tasks) {
    made.clear();
    if (task->priority == AI_Task::PRIORITY_EXPLORE) {
      candidates.add_explorations(task);
    } else if (task->is_attack()) {
      attack_candidates(task, made);
    } else if (task->priority == AI_Task::PRIORITY_REPAIR) {
      repair_candidate(task, made);
    }
    for (AI_Task_PossibleAssignment& c : made) candidates.add_other(std::move(c));
    if (read_cancel()) return;
  }
  assign_candidates(candidates);
  // Drops the borrowed task pointers before the caller's task list can go away, and keeps the
  // capacity for the next pass.
  candidates.clear();
  if (read_cancel()) return;
  // Stored as weak handles, because a unit may be destroyed during the waits before withdraw uses
  // them.
  for (Unit* u : units)
    if (u->get_moves() > 0 && !mai_->is_assigned(*u)) unassignedUnits.emplace_back(u);
}

// Offers the task to ships that can reach or move towards the objective and gain from the fight,
// then to own stations that already have it in range.
void AI_Skirmish::attack_candidates(const std::shared_ptr<AI_Task>& task, std::vector<AI_Task_PossibleAssignment>& candidates) {
  // in_attack_range, with each unit's attack tiles searched once a pass.
  auto in_range = [this](const Unit& unit, const QVTile* target) {
    if (!unit.get_tile() || !target) return false;
    // Without stored ranges the tiles are searched again on each call; the answer is the same but
    // slower.
    if (!mai_->ranges) return in_attack_range(unit, target);
    return contains(mai_->ranges->attack(unit), target);
  };
  // The cast is unchecked: a task that answers is_attack must derive from AI_Task_AttackShip.
  auto* attack = static_cast<AI_Task_AttackShip*>(task.get());
  const bool valid = attack->target_valid();
  Unit* target = attack->target.get();
  const bool surrounded = is_surrounded(task->objective);
  for (Unit* ship : units) {
    if (ship->get_attacks() <= 0) continue;
    // A ship without moves can still fire from where it stands, so it is dropped just when the
    // objective is out of range.
    if (ship->get_moves() <= 0 && !in_range(*ship, task->objective)) continue;
    // A range of exactly 1 means the attacker has to stand beside the target, so an objective with
    // no free neighbour rules it out.
    const bool melee = ship->attackRange == 1.0;
    if (!valid) {
      // An invalid target can still be worth a march when it is a station: the ship goes for the
      // remembered tile, provided its type can hurt stations.
      if (!attack->attackStation || station_value(ship->type) <= 0 || (melee && surrounded)) continue;
    } else if (target->type != QV::UNIT_CARGOSHIP) {
      const int a = Combat::calc_attack_amount(*ship, *target, true);
      // The blow must do damage and no less than it gets back. The counter is worked out with the
      // target already weakened: at strength 10 and a = 6, the target answers with 4. Dealing 5
      // for a counter of 4 is accepted, 3 for 4 is not. Cargo ships skip this test.
      if (a <= 0 || a < Combat::calc_counter_attack_amount(*target, *ship, true, target->get_strength() - a) ||
          (melee && surrounded))
        continue;
    }
    AI_Task_PossibleAssignment candidate(task, ship);
    // A negative score marks a pairing that is not to be offered, such as the -10000 used for a
    // unit without a tile.
    if (candidate.score >= 0.0) candidates.push_back(std::move(candidate));
  }
  // Stations cannot move, so they join in just when a valid target is visible now.
  if (!valid || !task->objective->is_visible(player->get_player_number())) return;
  for (CommandStation* s : stations) {
    if (s->get_attacks() <= 0 || !in_range(*s, task->objective)) continue;
    AI_Task_PossibleAssignment candidate(task, s);
    if (candidate.score >= 0.0) candidates.push_back(std::move(candidate));
  }
}

// Sorts the candidates of the pass and offers them from best to worst. Whether an offer is taken
// is decided in assign, which sees the claims made by the offers before it.
void AI_Skirmish::assign_candidates(PassCandidates& candidates) {
  // Every exploration candidate draws its tie-break before the sort, in candidate order, so the
  // draws do not depend on how the sort compares.
  std::vector<ai_sort::CandidateKey>& keys = candidates.keys;
  std::size_t drawn = 0;
  for (const ai_sort::CandidateKey& k : keys) drawn += k.explore ? 1 : 0;
  std::vector<double> draws(drawn);
  random.randf_fill(draws.data(), draws.size());
  drawn = 0;
  for (ai_sort::CandidateKey& k : keys)
    if (k.explore) k.tieBreak = draws[drawn++];
  const std::vector<std::uint32_t> order = ai_sort::candidate_order(keys);
  if (read_cancel()) return;
  // An exploration refuses a unit at once when the task or the unit is taken (AI_Task_Explore's
  // first test, which changes nothing): marks of what is taken so far answer that without reaching
  // into the tasks. A unit is taken once the record's assigned units name it (by any task: they are
  // only added to while the planner offers candidates).
  std::vector<char> taskTaken(candidates.explorationTasks, 0);
  std::vector<char> unitTaken(candidates.movers.size(), 0);
  std::size_t synced = 0;
  // Marks the movers named by assigned units added since the last call. synced remembers how far
  // the list has been read, so an assigned unit is compared with the movers once.
  auto note_assigned_units = [&] {
    for (; synced < mai_->assignedUnits.size(); ++synced)
      for (std::size_t k = 0; k < candidates.movers.size(); ++k)
        if (mai_->assignedUnits[synced].refers_to(*candidates.movers[k])) unitTaken[k] = 1;
  };
  // Units can already be assigned before the first offer, so the marks are brought up to date here
  // as well.
  note_assigned_units();
  for (const std::uint32_t i : order) {
    const std::uint32_t place = candidates.places[i];
    if (place & PassCandidates::kOther) {
      candidates.others[place & ~PassCandidates::kOther].assign();
    } else {
      const PassCandidates::Exploration& e = candidates.explorations[place];
      if (taskTaken[e.taskId] || unitTaken[e.unitId]) continue;
      if (e.task->assign(*e.unit, e.score)) taskTaken[e.taskId] = 1;
    }
    // Offers of either kind can add assigned units, so the size is compared after both; a refused
    // offer usually leaves it alone and costs no search.
    if (mai_->assignedUnits.size() != synced) note_assigned_units();
  }
}

// Sorts the turn's station removals into known and new ones. The game's list covers the whole
// turn, so a removal turns up again after each wait.
void AI_Skirmish::note_station_removals() {
  Game* game = player->game;
  if (!game) return;
  auto same = [](const StationChange& a, const StationChange& b) { return a.tile == b.tile && a.player == b.player; };
  auto find_in = [&](std::vector<StationChange>& list, const StationChange& c) {
    return std::find_if(list.begin(), list.end(), [&](const StationChange& e) { return same(e, c); });
  };
  std::vector<StationChange> seenThisTime;
  for (const StationChange& c : game->turnStations) {
    // The same tile and player can be listed more than once; without this test a second entry
    // would look like an already known removal and erase the new one.
    if (c.add || find_in(seenThisTime, c) != seenThisTime.end()) continue;
    seenThisTime.push_back(c);
    const auto known = find_in(destroyedStations, c);
    if (known != destroyedStations.end()) {
      // A removal first met after pass one enters both lists. If it is met again after pass two it
      // leaves the new list but stays in destroyedStations, so the new list holds what the latest
      // wait brought.
      if (auto fresh = find_in(newDestroyedStations, c); fresh != newDestroyedStations.end()) newDestroyedStations.erase(fresh);
    } else {
      newDestroyedStations.push_back(c);
      destroyedStations.push_back(c);
    }
  }
}

}  // namespace qv

// --- Repairs, exploration and cargo ships ---

namespace qv {

namespace {

// Membership of tiles in a list, by board position.
class TileMask {
 public:
  TileMask(const Arena& arena, const std::vector<QVTile*>& tiles)
      : height_(arena.get_map_height()), marks_(static_cast<std::size_t>(arena.get_map_width() * arena.get_map_height()), 0) {
    for (const QVTile* t : tiles) marks_[index(t)] = 1;
  }
  bool has(const QVTile* t) const { return marks_[index(t)] != 0; }

 private:
  // Column by column: with a height of 20, tile (3, 4) has index 64. There is no bounds check, so
  // tiles must belong to the arena the mask was made for.
  std::size_t index(const QVTile* t) const { return static_cast<std::size_t>(t->x * height_ + t->y); }
  int height_;
  std::vector<char> marks_;
};

bool is_neighbour(const QVTile* a, const QVTile* b) {
  if (!a || !b) return false;
  const auto around = a->get_surrounding();
  return std::find(around.begin(), around.end(), b) != around.end();
}

}  // namespace

std::shared_ptr<AI_Task> AI_Skirmish::make_repair_task(Unit& ship) { return std::make_shared<AI_Task_Repair>(*player, ship); }

// Finds a source of MPA for the damaged unit, makes a candidate for the pair and points the task
// at the source. Without a suitable source no candidate is made.
void AI_Skirmish::repair_candidate(const std::shared_ptr<AI_Task>& task, std::vector<AI_Task_PossibleAssignment>& candidates) {
  auto* repair = static_cast<AI_Task_Repair*>(task.get());
  Unit* damaged = repair->objectiveUnit.get();
  if (!damaged || !mpa_worth(*damaged)) return;
  Unit* source = get_relevant_repair_unit(*damaged, stations, cargoships);
  if (!source) return;
  AILoadout& loadout = player->ai_loadout();
  if (source->type == QV::UNIT_CARGOSHIP) {
    // When a cargo ship is the source, a companion task ties the ship to the repair as well, so
    // both units have a part in it.
    repair->cargoRepair = std::make_shared<AI_Task_CargoRepair>(*player, *damaged);
    repair->cargoRepair->unit = source;
    candidates.emplace_back(task, damaged, source);
  } else if (loadout.get_total_type(QV::UNIT_MPA) > 4 || loadout.buildTypes[QV::UNIT_MPA] == 0) {
    // A station's stock is used when more than four MPA are held in total, or when no MPA is being
    // built.
    candidates.emplace_back(task, damaged, source);
  } else {
    return;
  }
  // From here on the task leads to the source. The damaged unit was read from this field above, so
  // the change has to come last.
  repair->objectiveUnit = source;
  repair->objective = source->get_tile();
}

// Makes an exploration task for free tiles in the travel area whose surroundings are worth
// uncovering. Stopped by a cancel, it leaves a partial list, which the caller then discards by
// returning.
void AI_Skirmish::explore_tasks(std::vector<std::shared_ptr<AI_Task>>& tasks) {
  Arena* arena = player->game ? player->game->get_arena() : nullptr;
  if (!arena) return;
  const std::vector<QVTile*>& area = get_available_cargo_travel_tiles();
  if (cancelled_) return;
  const TileMask travel(*arena, area);
  const int num = player->get_player_number();
  const int width = arena->get_map_width();
  const int height = arena->get_map_height();
  // What each tile adds to a neighbour's value, in quarters: 4 unmapped, 1 mapped but unseen (the
  // sums are whole quarters, so adding them up first changes nothing).
  std::vector<unsigned char> quarters(static_cast<std::size_t>(width * height), 0);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const QVTile* t = arena->get_tile(x, y);
      quarters[static_cast<std::size_t>(t->x * height + t->y)] = !t->is_mapped(num) ? 4 : !t->is_visible(num) ? 1 : 0;
    }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      QVTile* tile = arena->get_tile(x, y);
      if (tile->is_occupied() || !travel.has(tile)) continue;
      int sum = 0;
      bool safe = true;
      // One neighbour outside the travel area rules the tile out, whatever the others would
      // reveal.
      for (const QVTile* n : tile->get_surrounding()) {
        if (!travel.has(n)) {
          safe = false;
          break;
        }
        sum += quarters[static_cast<std::size_t>(n->x * height + n->y)];
      }
      const double value = sum * 0.25;
      // The sum must be at least three quarters: one unmapped neighbour gives 1.0 and passes, two
      // mapped but unseen ones give 0.5 and fail, three give 0.75 and pass.
      if (safe && value > 0.5) tasks.push_back(std::make_shared<AI_Task_Explore>(*player, *tile, value));
    }
    if (read_cancel()) return;
  }
}

// Collects qualifying station sites around mapped, uncollected stars and returns the mapped share
// of the board, so 300 of 1200 tiles give 0.25. After a cancel both results are partial.
double AI_Skirmish::search_for_station_areas(std::vector<std::shared_ptr<PossibleStationArea>>& stationAreas) {
  stationAreas.clear();
  Arena* arena = player->game ? player->game->get_arena() : nullptr;
  if (!arena) return 0.0;
  const int num = player->get_player_number();
  const int width = arena->get_map_width();
  const int height = arena->get_map_height();
  // Stars close together share resource tiles; the mark keeps such a tile from being evaluated and
  // listed twice.
  std::vector<char> examined(static_cast<std::size_t>(width * height), 0);
  int mapped = 0;
  for (int x = 0; x < width; ++x) {
    if (read_cancel()) break;
    for (int y = 0; y < height; ++y) {
      QVTile* tile = arena->get_tile(x, y);
      if (!tile->is_mapped(num)) continue;
      ++mapped;
      if (tile->is_collected() || !tile->has_star()) continue;
      for (QVTile* t : resource_tiles(*arena, tile)) {
        char& seen = examined[static_cast<std::size_t>(t->x * height + t->y)];
        if (seen || !t->is_mapped(num) || t->is_collected()) continue;
        seen = 1;
        add_sighted_possible_station_area(t, stationAreas);
      }
    }
  }
  return static_cast<double>(mapped) / (static_cast<double>(width) * height);
}

// Works out a tile's resource tiles on first use and keeps them. An empty optional means not yet
// asked, as opposed to a tile with no resources. The slots are not resized while the board size
// stays the same, so a caller can loop over the returned list while other tiles are looked up.
const std::vector<QVTile*>& AI_Skirmish::resource_tiles(const Arena& board, QVTile* tile) {
  const int height = board.get_map_height();
  const auto places = static_cast<std::size_t>(board.get_map_width() * height);
  if (resourceTiles_.size() != places) resourceTiles_.assign(places, std::nullopt);
  std::optional<std::vector<QVTile*>>& tiles = resourceTiles_[static_cast<std::size_t>(tile->x * height + tile->y)];
  if (!tiles) tiles = Math::get_resource_tiles(tile);
  return *tiles;
}

void AI_Skirmish::add_sighted_possible_station_area(QVTile* tile, std::vector<std::shared_ptr<PossibleStationArea>>& stationAreas) {
  const Arena* board = player->game ? player->game->get_arena() : nullptr;
  auto site = std::make_shared<PossibleStationArea>(tile, *player, board ? resource_tiles(*board, tile) : Math::get_resource_tiles(tile));
  if (site->qualifies()) stationAreas.push_back(std::move(site));
}

// The tiles cargo ships may travel: the board without the known stations of other players and the
// tiles those can attack. The list is kept until a station is newly destroyed, then rebuilt and
// reused until the next wait or a change in the number of new removals. The reference is valid
// until that rebuild.
const std::vector<QVTile*>& AI_Skirmish::get_available_cargo_travel_tiles() {
  // The board and the memory change only while the main thread carries a batch out.
  if (availableArena && (newDestroyedStations.empty() ||
                         (travelAreaFresh_ && travelAreaRemovals_ == newDestroyedStations.size())))
    return *availableArena;
  std::vector<QVTile*> area;
  Game* game = player->game;
  if (!game || !game->get_arena()) {
    availableArena = std::move(area);
    return *availableArena;
  }
  Arena& arena = *game->get_arena();
  const int height = arena.get_map_height();
  std::vector<char> removed(static_cast<std::size_t>(arena.get_map_width() * height), 0);
  auto mark = [&](const QVTile* t) { removed[static_cast<std::size_t>(t->x * height + t->y)] = 1; };
  const FactionAssetManager* memory = player->factionManager.get();
  for (Player* other : game->get_players()) {
    if (other == player) continue;
    if (read_cancel()) break;
    if (!memory) continue;
    for (CommandStation* s : other->get_command_stations()) {
      // A station the faction has no memory of is left in the area, so planning does not use
      // knowledge the player lacks.
      if (!s->get_tile() || !memory->has_station(UnitRef(s))) continue;
      mark(s->get_tile());
      for (const QVTile* t : Math::get_attack_tiles(s->get_tile(), s->attackRange, s->minAttackRange)) mark(t);
    }
  }
  for (const auto& t : arena.get_arena())
    if (!removed[static_cast<std::size_t>(t->x * height + t->y)]) area.push_back(t.get());
  availableArena = std::move(area);
  // A cancel can end the loop before all stations are marked, so such an area does not count as up
  // to date.
  travelAreaFresh_ = !cancelled_;
  travelAreaRemovals_ = newDestroyedStations.size();
  return *availableArena;
}

// Picks the station offering the most useful MPA for its distance, or null. The need is added to
// the demand even when no station can serve it, which lets build_decisions answer the shortage.
CommandStation* AI_Skirmish::get_relevant_reload_station(const Unit& cargoship, const std::vector<CommandStation*>& list) {
  const int need = QV::CARGOSHIP_MAX_MPA - cargoship.get_mpa();
  player->ai_loadout().requestedMPA += need;
  CommandStation* best = nullptr;
  double bestScore = 0.0001;
  for (CommandStation* s : list) {
    if (s->get_mpa() <= 0 || !s->get_tile() || !cargoship.get_tile()) continue;
    // Stock beyond the need gains nothing. With a need of 4, a station holding 6 at distance 200
    // scores 0.02 and beats one holding 1 at distance 100 with 0.01. A full ship scores 0 and
    // finds no station.
    const double score = std::min(need, s->get_mpa()) / Math::path_euclidean_distance(s->get_tile(), cargoship.get_tile());
    if (score > bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best;
}

Unit* AI_Skirmish::get_relevant_repair_unit(const Unit& damaged, const std::vector<CommandStation*>& list,
                                            const std::vector<Unit*>& ships) {
  // Rounded up, because a partly used MPA is still spent: 7 missing points at 3 points healed take
  // 3 MPA.
  const int need = static_cast<int>(std::ceil((damaged.maxStrength - damaged.get_strength()) / static_cast<double>(QV::MPA_HEAL_AMOUNT)));
  player->ai_loadout().requestedMPA += need;
  auto score_of = [&](const Unit& source) {
    return std::min(need, source.get_mpa()) / (Math::path_euclidean_distance(source.get_tile(), damaged.get_tile()) / QV::BASE_TILE_SIZE);
  };
  Unit* station = nullptr;
  double stationScore = 0.0001;
  for (CommandStation* s : list) {
    if (s->get_mpa() <= 0 || !s->get_tile()) continue;
    if (const double sc = score_of(*s); sc > stationScore) {
      station = s;
      stationScore = sc;
    }
  }
  Unit* cargo = nullptr;
  double cargoScore = 0.0001;
  for (Unit* c : ships) {
    // A cargo ship that already has a task this turn is no longer free to meet the damaged unit.
    if (c->get_mpa() <= 0 || !c->get_tile() || mai_->is_assigned(*c)) continue;
    if (const double sc = score_of(*c); sc > cargoScore) {
      cargo = c;
      cargoScore = sc;
    }
  }
  // On equal scores the station wins, which leaves the cargo ship for other work.
  if (station && cargo) return stationScore >= cargoScore ? station : cargo;
  return station ? station : cargo;
}

// Turns the station sites that pass the caller's filter into building tasks and reports their
// weight to the loadout. After a cancel the returned list is empty.
std::vector<std::shared_ptr<AI_Task_BuildStation>> AI_Skirmish::founding_tasks(
    const std::function<bool(const PossibleStationArea&)>& offered) {
  std::vector<std::shared_ptr<AI_Task_BuildStation>> founding;
  std::vector<std::shared_ptr<PossibleStationArea>> sites;
  // Kept as a member because build_decisions weighs items by how much of the board is mapped.
  mappedPerc = search_for_station_areas(sites);
  if (cancelled_) return founding;
  for (const auto& site : sites) {
    if (!offered(*site)) continue;
    auto task = std::make_shared<AI_Task_BuildStation>(*player, *site, stations);
    player->ai_loadout().add_prospective_station(task->prospectiveWeight);
    founding.push_back(std::move(task));
  }
  return founding;
}

void AI_Skirmish::cargo_phase(std::vector<Unit*>& /*damaged*/) {
  AILoadout& loadout = player->ai_loadout();
  std::vector<std::shared_ptr<AI_Task_BuildStation>> founding;
  // A player without stations needs four MPA in all before founding is considered. Reruns skip the
  // search, so a pass after the first leaves cargo ships with reloading alone.
  if (!rerunning && (!stations.empty() || loadout.get_total_type(QV::UNIT_MPA) >= 4)) {
    founding = founding_tasks([](const PossibleStationArea&) { return true; });
    if (cancelled_) return;
  }
  std::vector<AI_Task_PossibleAssignment> candidates;
  for (Unit* ship : cargoships) {
    if (read_cancel()) return;
    // A full ship can found a station and has no use for a reload; a ship with room left gets one
    // reload candidate and no founding.
    if (ship->get_mpa() >= QV::CARGOSHIP_MAX_MPA) {
      for (const auto& task : founding) candidates.emplace_back(task, ship);
    } else if (CommandStation* s = get_relevant_reload_station(*ship, stations)) {
      candidates.emplace_back(std::make_shared<AI_Task_Reload>(*player, *s), ship);
    }
  }
  cargo_assignment_pass(candidates);
}

// Offers cargo candidates from best to worst while keeping account of what earlier ones used up:
// the tiles of new station sites and the MPA left in each station.
void AI_Skirmish::cargo_assignment_pass(std::vector<AI_Task_PossibleAssignment>& candidates) {
  if (candidates.empty() || read_cancel()) return;
  const std::vector<std::uint32_t> order = sorted_order(candidates);
  std::vector<const QVTile*> claimed;
  std::vector<std::pair<const CommandStation*, int>> budgets;
  const std::vector<QVTile*>& area = get_available_cargo_travel_tiles();
  // Nothing moves while the candidates are offered: what the area connects is worked out once.
  std::optional<TravelReach> reach;
  const Arena* board = player->game ? player->game->get_arena() : nullptr;
  if (board) reach.emplace(*board, area, player->get_player_number());
  const TravelReach* known = reach ? &*reach : nullptr;
  // The claimed tiles also marked by board place (a site's area is looked up tile by tile).
  const int height = board ? board->get_map_height() : 0;
  std::vector<char> claimedAt(board ? static_cast<std::size_t>(board->get_map_width() * height) : 0, 0);
  auto is_claimed = [&](const QVTile* t) {
    if (!board || !t) return std::find(claimed.begin(), claimed.end(), t) != claimed.end();
    return claimedAt[static_cast<std::size_t>(t->x * height + t->y)] != 0;
  };
  for (const std::uint32_t i : order) {
    const AI_Task_PossibleAssignment& c = candidates[i];
    if (auto* found = dynamic_cast<AI_Task_BuildStation*>(c.task.get())) {
      if (is_claimed(found->objective)) continue;
      // The yield is counted again without tiles that a site accepted earlier has claimed. A site
      // of 6 ore and 5 energy that shares two asteroids and a star is judged as 4 and 4.
      int ore = found->ore;
      int energy = found->energy;
      for (const QVTile* t : found->area) {
        if (!is_claimed(t)) continue;
        if (t->has_star()) --energy;
        else if (t->has_asteroid()) --ore;
      }
      if (!PossibleStationArea::qualifies(ore, energy)) continue;
      // Lent for the length of the assign call and taken back below: reach is local to this
      // function, so a pointer left in the task would dangle.
      found->availableArena = &area;
      found->travelReach = known;
      const bool taken = c.assign();
      found->availableArena = nullptr;
      found->travelReach = nullptr;
      if (taken) {
        claimed.insert(claimed.end(), found->area.begin(), found->area.end());
        for (const QVTile* t : found->area)
          if (board && t) claimedAt[static_cast<std::size_t>(t->x * height + t->y)] = 1;
      }
    } else if (auto* reload = dynamic_cast<AI_Task_Reload*>(c.task.get())) {
      const auto* station = dynamic_cast<const CommandStation*>(reload->objectiveUnit.get());
      if (!station) continue;
      const int room = QV::CARGOSHIP_MAX_MPA - c.unit->get_mpa();
      reload->availableArena = &area;
      reload->travelReach = known;
      auto budget = std::find_if(budgets.begin(), budgets.end(), [&](const auto& b) { return b.first == station; });
      if (budget != budgets.end()) {
        // A station with 5 MPA that serves a ship with room for 4 has 1 left. A second ship with
        // room for 3 may still come for that one, and a third is refused.
        if (budget->second > 0 && c.assign()) budget->second -= std::min(room, budget->second);
      } else if (c.assign()) {
        // The account is opened by the first accepted reload, so a refused one leaves the
        // station's stock untouched.
        budgets.emplace_back(station, station->get_mpa() - std::min(room, station->get_mpa()));
      }
      reload->availableArena = nullptr;
      reload->travelReach = nullptr;
    } else {
      c.assign();
    }
  }
}

// --- After the main loop ---

void AI_Skirmish::relaunch() {
  bool launching = false;
  {
    std::lock_guard<std::mutex> guard(mai_->mutex);
    // The main loop may have freed a neighbouring tile since start_of_turn; a station still closed
    // in keeps its finished build in the queue.
    for (CommandStation* s : relaunchStations)
      if (!is_surrounded(s->get_tile())) mai_->launch.emplace_back(s);
    if (mai_->cancel) cancelled_ = true;
    launching = !mai_->launch.empty();
  }
  relaunchStations.clear();
  if (launching && !cancelled_) {
    wait();
    read_cancel();
  }
}

// Sends ships left without a task back to free tiles the player's stations collect. These
// assignments are carried out by the hand-over that follows.
void AI_Skirmish::withdraw() {
  stations = player->get_command_stations();
  if (unassignedUnits.empty()) return;
  const int num = player->get_player_number();
  std::vector<QVTile*> territory;
  // Tiles next to a station are left out, so that withdrawing ships do not fill the places its
  // launches need.
  for (CommandStation* s : stations)
    for (QVTile* t : s->collectedTiles)
      if (!t->is_occupied() && !is_neighbour(s->get_tile(), t)) territory.push_back(t);
  for (const platform::Weak<Unit>& handle : unassignedUnits) {
    if (territory.empty()) break;
    Unit* ship = handle.get();
    if (!ship || !ship->is_alive() || !ship->get_tile() || ship->get_moves() <= 0) continue;
    if (const CommandStation* c = ship->get_tile()->get_collected_station(); c && c->get_player_number() == num) continue;
    QVTile* goal = Math::get_closest_tile_in_range(ship->get_tile(), territory);
    // With no free tile in range the ship heads for a random one. The list is not empty here, so
    // the remainder is well defined.
    if (!goal) goal = territory[static_cast<std::size_t>(random.randi() % territory.size())];
    // Removing the goal gives each ship a tile of its own; once the tiles run out, the remaining
    // ships stay where they are.
    territory.erase(std::find(territory.begin(), territory.end(), goal));
    std::make_shared<AI_Task_Withdraw>(*player, *goal)->assign(*ship, 1.0);
  }
  unassignedUnits.clear();
}

// Waits just when there are tasks to carry out. The flag is set under the same lock that reads the
// task list, so the two agree.
void AI_Skirmish::hand_over_if_tasks() {
  bool hasTasks = false;
  {
    std::lock_guard<std::mutex> guard(mai_->mutex);
    if (mai_->cancel) cancelled_ = true;
    hasTasks = !mai_->tasks.empty();
    if (!cancelled_) mai_->execTasks = hasTasks;
  }
  if (!cancelled_ && hasTasks) wait();
}

// Gives cargo ships a last chance after the other units have moved, now with direct repairs among
// the choices, and lets unassigned ships flee from enemies.
void AI_Skirmish::final_cargo_batch() {
  take_lists();
  if (cargoships.empty()) return;
  const UnitRangesInUse ranges(*mai_);
  AILoadout& loadout = player->ai_loadout();
  std::vector<Unit*> damaged;
  for (Unit* u : units)
    if (u->get_strength() > 0 && u->get_strength() < u->maxStrength) damaged.push_back(u);
  std::vector<std::shared_ptr<AI_Task_BuildStation>> founding;
  if (!stations.empty() || loadout.get_total_type(QV::UNIT_MPA) >= 4) {
    loadout.stationWeight = 0.0;
    const Game* game = player->game;
    const bool lowAsteroids = game && game->asteroidAmount == Opts::QUANTITY_LOW;
    const bool settled = player->turns.size() >= 3 || !stations.empty();
    founding = founding_tasks([&](const PossibleStationArea& site) {
      const int total = site.ore + site.energy;
      // Before the third turn and without a station, a site needs a total of 11, or 8 when
      // asteroids are set to low: a total of 9 passes just in the second case.
      return settled || (lowAsteroids && total > 7) || total >= 11;
    });
    if (cancelled_) return;
  }
  std::vector<AI_Task_PossibleAssignment> candidates;
  for (Unit* ship : cargoships) {
    if (read_cancel()) return;
    const bool full = ship->get_mpa() >= QV::CARGOSHIP_MAX_MPA;
    if (full)
      for (const auto& task : founding) candidates.emplace_back(task, ship);
    // A ship that cannot leave its tile can still deal with its neighbours, which is what the
    // tests below allow.
    const bool free = ship->get_moves() > 0 && !is_surrounded(ship->get_tile());
    for (Unit* hurt : damaged) {
      // Without a station a full load is worth more for founding one than for a repair.
      if (stations.empty() && full) continue;
      if (!free && !is_neighbour(ship->get_tile(), hurt->get_tile())) continue;
      if (mpa_worth(*hurt)) candidates.emplace_back(std::make_shared<AI_Task_CargoRepair>(*player, *hurt), ship, hurt);
    }
    damaged.clear();
    if (full) continue;
    if (CommandStation* s = get_relevant_reload_station(*ship, stations);
        s && (free || is_neighbour(ship->get_tile(), s->get_tile())))
      candidates.emplace_back(std::make_shared<AI_Task_Reload>(*player, *s), ship);
  }
  cargo_assignment_pass(candidates);
  if (cancelled_) return;
  for (Unit* ship : cargoships) {
    if (read_cancel()) return;
    if (ship->get_moves() <= 0 || mai_->is_assigned(*ship)) continue;
    flee(*ship);
  }
}

// Moves the ship to the reachable tile with the greatest mean distance from visible enemies in a
// range of 6. Without such enemies it stays; enemy cargo ships are not counted.
void AI_Skirmish::flee(const Unit& cargoship) {
  const int num = player->get_player_number();
  std::vector<const Unit*> threats;
  for (QVTile* t : Math::get_tile_range(cargoship.get_tile(), 6)) {
    const Unit* u = t->get_unit();
    if (!u || t->get_player_number() == num || !t->is_visible(num) || u->type == QV::UNIT_CARGOSHIP) continue;
    if (player->is_enemy(t->get_player_number())) threats.push_back(u);
  }
  if (threats.empty()) return;
  QVTile* best = nullptr;
  double bestDistance = 0.0;
  for (QVTile* t : cargoship.get_movement_range()) {
    double sum = 0.0;
    for (const Unit* u : threats) sum += Math::path_euclidean_distance(t, u->get_tile());
    // The mean can favour a tile near one enemy if the others are far: distances of 100 and 500
    // give 300 and beat 250 from both.
    const double mean = sum / static_cast<double>(threats.size());
    if (mean > bestDistance) {
      best = t;
      bestDistance = mean;
    }
  }
  // assign needs a unit it can change. The cast is valid because final_cargo_batch passes a unit
  // that is not const.
  if (best) std::make_shared<AI_Task_Withdraw>(*player, *best)->assign(const_cast<Unit&>(cargoship), 1.0);
}

// --- Build decisions ---

bool AI_Skirmish::sort_stations(const CommandStation& a, const CommandStation& b, const AILoadout& loadout) {
  // Energy beyond 5 adds nothing: 7 energy and 3 ore count as 15, not 21.
  auto income = [](const CommandStation& s) { return std::min(s.incomeEnergy, 5) * s.incomeOre; };
  const int ia = income(a);
  const int ib = income(b);
  // Incomes that differ by at most 2 count as equal, and this is not transitive: 10 matches 12 and
  // 12 matches 14, but 10 does not match 14. Such a comparison must not be given to std::sort,
  // which requires a strict weak order.
  if (std::abs(ia - ib) < 3) {
    // Among stations of similar income, those with nothing to build come first, then those whose
    // current item has the higher priority.
    if (!b.get_build()) return false;
    if (!a.get_build()) return true;
    return loadout.build_item_priority(*a.get_build(), a, 1.0) > loadout.build_item_priority(*b.get_build(), b, 1.0);
  }
  return ia > ib;
}

// Chooses what each station builds, one after the other. A choice is entered in the loadout at
// once, so the priorities of later stations take it into account.
void AI_Skirmish::build_decisions() {
  if (stations.empty()) return;
  AILoadout& loadout = player->ai_loadout();
  // Leaves the demand the present stock does not cover: 9 requested with 4 held leaves 5, and 4
  // requested with 9 held leaves 0.
  loadout.requestedMPA = std::max(0, loadout.requestedMPA - loadout.get_total_type(QV::UNIT_MPA));
  std::vector<CommandStation*> order = stations;
  ai_sort::merge_sort(order, [&loadout](const CommandStation* a, const CommandStation* b) { return sort_stations(*a, *b, loadout); });
  std::vector<std::shared_ptr<BuildItem>> items;
  for (CommandStation* s : order) {
    loadout.get_items_by_priority(items, *s, mappedPerc);
    if (items.empty()) continue;
    std::shared_ptr<BuildItem> wanted = items.front();
    if (wanted->get_type() == QV::UNIT_MPA && s->get_mpa() >= QV::COMMAND_STATION_MAX_MPA) {
      // A station with a full stock cannot take another MPA, so the second choice is used, or the
      // station is skipped if there is none.
      if (items.size() < 2) continue;
      wanted = items[1];
    }
    auto give_copy = [&] {
      // Building from the dossier gives the station an item of its own instead of the one in the
      // priority list.
      auto copy = std::make_shared<BuildItem>(wanted->dossier);
      s->set_build(copy);
      loadout.add_build(*copy);
    };
    if (s->buildQueue.empty()) {
      give_copy();
      continue;
    }
    std::shared_ptr<BuildItem> current = s->buildQueue.front();
    if (current->get_type() == wanted->get_type()) continue;
    // No ore is left to pay on the current item. Unless it is an MPA the station still has room
    // for, it stays in place and is dealt with at the start of a turn.
    if (current->get_ore() <= 0) {
      if (current->get_type() != QV::UNIT_MPA || s->get_mpa() >= QV::COMMAND_STATION_MAX_MPA) continue;
      s->add_planned_mpa();
      // current is a shared pointer, so the item outlives its removal and can still be subtracted
      // from the loadout.
      s->remove_build_item(current.get());
      loadout.add_station_mpa();
      loadout.subtract_build(*current);
      if (s->buildQueue.empty()) {
        give_copy();
        continue;
      }
      current = s->buildQueue.front();
      // The next item in the queue takes over as the current one, so it is counted in place of the
      // MPA just taken off.
      loadout.add_build(*current);
    }
    std::shared_ptr<BuildItem> queued;
    // If the wanted type is already waiting in the queue, that item is compared and moved up
    // instead of adding a second one.
    for (const auto& item : s->buildQueue)
      if (item->get_type() == wanted->get_type()) {
        queued = item;
        break;
      }
    const BuildItem& candidate = queued ? *queued : *wanted;
    const double fullOre = unit_data(current->get_type()).oreCost;
    // The less ore is left to pay, the harder the current item is to displace: with 5 of 20 left,
    // the weight is multiplied by 4.
    double w = currentBuildWeight / (current->get_ore() / fullOre);
    // A slow replacement raises the bar further: 6 turns for the candidate against 3 for the
    // current item doubles the weight.
    w *= s->get_remaining_turns_for_item(candidate.dossier) / s->get_remaining_turns_for_item(current->dossier);
    // Strictly less, so on a tie the station goes on with what it is building.
    if (loadout.build_item_priority(*current, *s, mappedPerc) * w < loadout.build_item_priority(candidate, *s, mappedPerc)) {
      loadout.subtract_build(*current);
      if (queued) {
        s->remove_build_item(queued.get());
        s->set_build(queued);
        loadout.add_build(*queued);
      } else {
        give_copy();
      }
    }
  }
}

}  // namespace qv
