/*
 * Carries out the support work of a computer faction's ships: founding stations, reloading,
 * repairing, exploring and withdrawing. A task is built with an objective; where assign is
 * overridden here, it checks that the unit can get there or at least closer, and exec later moves
 * the unit or does the work once it stands in place. An exec that cannot go on passes to the next
 * task, so the faction's chain keeps going. UnitRanges and TravelReach serve the offering of
 * candidates and hold good while nothing moves on the board. Healing and reloading also correct
 * the counts in AILoadout.
 */
#include "game/ai/ai_logistics_tasks.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ai_loadout.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"

namespace qv {

namespace {

bool contains(const std::vector<QVTile*>& tiles, const QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

bool is_neighbour(const QVTile* a, const QVTile* b) {
  if (!a || !b) return false;
  const auto around = a->get_surrounding();
  return std::find(around.begin(), around.end(), b) != around.end();
}

// The tile of the path furthest along it that lies in `range`, searched from the end.
QVTile* furthest_in(const std::vector<QVTile*>& path, const std::vector<QVTile*>& range) {
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    if (contains(range, *it)) return *it;
  return nullptr;
}

double strength_share(const Unit& unit) {
  // A unit without a maximum counts as unhurt, which avoids a division by 0 and gives repair tasks
  // made for it a priorityMod of 0.
  return unit.maxStrength > 0 ? static_cast<double>(unit.get_strength()) / unit.maxStrength : 1.0;
}

// MPA needed to heal the unit fully.
int mpa_need(const Unit& unit) {
  return static_cast<int>(std::ceil((unit.maxStrength - unit.get_strength()) / static_cast<double>(QV::MPA_HEAL_AMOUNT)));
}

// While the station's front item is paid MPA and the station has room, the item turns into MPA.
void convert_paid_mpa(CommandStation& station, AILoadout& loadout) {
  while (BuildItem* item = station.get_build()) {
    if (item->get_type() != QV::UNIT_MPA || item->get_remaining_turns(station) > 0.0 ||
        station.get_mpa() >= QV::COMMAND_STATION_MAX_MPA)
      break;
    // Holds the item past its removal from the queue, since subtract_build still reads its type.
    // Counting the held MPA and taking off the build go together, so the total MPA count stays
    // level.
    const std::shared_ptr<BuildItem> keep = station.buildQueue.front();
    station.remove_build_item(item);
    station.add_mpa(1);
    loadout.add_station_mpa();
    loadout.subtract_build(*keep);
  }
}

}  // namespace

bool enemy_near(const Player_AI& faction, QVTile* tile) {
  const int num = faction.get_player_number();
  for (QVTile* t : Math::get_tile_range(tile, 6)) {
    if (!t->is_visible(num) || !t->is_occupied() || t->get_player_number() == num) continue;
    if (faction.is_enemy(t->get_player_number())) return true;
  }
  return false;
}

TravelReach::TravelReach(const Arena& board, const std::vector<QVTile*>& area, int playerNum)
    : height_(board.get_map_height()),
      parts_(static_cast<std::size_t>(board.get_map_width() * board.get_map_height()), -2) {
  // -2: outside the area; -1: in it but not to be entered (a unit the faction sees).
  for (const QVTile* t : area)
    if (t) parts_[static_cast<std::size_t>(t->x * height_ + t->y)] = t->is_occupied() && t->is_visible(playerNum) ? -1 : -3;
  // Flood fill: -3 marks a free tile without a part yet. Each round starts at such a tile and
  // spreads one number to the free tiles connected with it, so two separate pockets get parts 0
  // and 1. A tile is numbered when pushed, not when popped, which keeps it from entering the stack
  // twice.
  int next = 0;
  std::vector<const QVTile*> stack;
  for (const QVTile* start : area) {
    if (!start || part_of(start) != -3) continue;
    parts_[static_cast<std::size_t>(start->x * height_ + start->y)] = next;
    stack.push_back(start);
    while (!stack.empty()) {
      const QVTile* t = stack.back();
      stack.pop_back();
      for (const QVTile* n : t->get_surrounding()) {
        if (part_of(n) != -3) continue;
        parts_[static_cast<std::size_t>(n->x * height_ + n->y)] = next;
        stack.push_back(n);
      }
    }
    ++next;
  }
}

int TravelReach::part_of(const QVTile* tile) const {
  const int p = parts_[static_cast<std::size_t>(tile->x * height_ + tile->y)];
  return p == -2 ? -1 : p;  // outside the area: not to be entered either
}

bool TravelReach::reachable(const QVTile* origin, const QVTile* goal) const {
  if (!origin || !goal || origin == goal) return false;
  const int part = part_of(goal);
  if (part < 0) return false;
  // The search leaves the origin (whatever stands on it) for its neighbours, then stays in a part.
  for (const QVTile* n : origin->get_surrounding())
    if (part_of(n) == part) return true;
  return false;
}

const std::vector<QVTile*>& UnitRanges::movement(const Unit& unit) {
  std::optional<std::vector<QVTile*>>& range = ranges_[&unit].movement;
  // An empty optional means not searched yet, while an empty list is a result that is kept.
  // References into the map stay good when other units are added, but the tiles may be stale once
  // something moves.
  if (!range) range = unit.get_movement_range();
  return *range;
}

const std::vector<QVTile*>& UnitRanges::territory_safe(const Unit& unit) {
  std::optional<std::vector<QVTile*>>& range = ranges_[&unit].territorySafe;
  if (!range) range = unit.get_territory_safe_movement_range();
  return *range;
}

const std::vector<QVTile*>& UnitRanges::attack(const Unit& unit) {
  std::optional<std::vector<QVTile*>>& range = ranges_[&unit].attack;
  if (!range) range = Math::get_attack_tiles(unit.get_tile(), unit.attackRange, unit.minAttackRange);
  return *range;
}

bool plan_travel_path(const Player_AI& faction, const Unit& unit, QVTile* goal, const std::vector<QVTile*>& reach,
                      const std::vector<QVTile*>* availableArena, std::vector<QVTile*>& totalPath,
                      QVTile*& tmpObjective, const TravelReach* known) {
  tmpObjective = nullptr;
  // The cheap answer comes first: a goal with no connected path is refused without a search, and
  // the old path is cleared.
  if (known && !known->reachable(unit.get_tile(), goal)) {
    totalPath.clear();
    return false;
  }
  totalPath = Math::path_to(unit.get_tile(), goal, availableArena, faction.get_player_number());
  if (totalPath.empty()) return false;
  // If the path runs A, B, C, D and the unit can get to A, B and C this turn, the temporary goal
  // is C. It is refused when an enemy is seen near it; the rest of the path is not tested.
  tmpObjective = furthest_in(totalPath, reach);
  if (!tmpObjective) return false;
  return !enemy_near(faction, tmpObjective);
}

namespace {

// The unit's movement range, from the record's ranges while the planner offers candidates.
const std::vector<QVTile*>& movement_range(MAI& record, const Unit& unit, std::vector<QVTile*>& own) {
  // The result refers either to the stored ranges or to `own`, so `own` must live as long as the
  // reference is used.
  if (record.ranges) return record.ranges->movement(unit);
  own = unit.get_movement_range();
  return own;
}

const std::vector<QVTile*>& territory_safe_range(MAI& record, const Unit& unit, std::vector<QVTile*>& own) {
  if (record.ranges) return record.ranges->territory_safe(unit);
  own = unit.get_territory_safe_movement_range();
  return own;
}

// One leg of a journey: toward the temporary goal, or the free tile of the range nearest to it.
// The task is not put back in the queue: the journey goes on in a later turn.
void travel_step(Unit& unit, std::vector<QVTile*>& totalPath, QVTile*& tmpObjective, Player_AI& faction) {
  // The range is searched again because the board may have changed since the task was assigned. If
  // the temporary goal is no longer in it, the furthest path tile in range takes its place;
  // failing that, the nearest tile in range, if free.
  const std::vector<QVTile*> range = unit.get_movement_range();
  if (!contains(range, tmpObjective) && !totalPath.empty())
    if (QVTile* further = furthest_in(totalPath, range)) tmpObjective = further;
  QVTile* goal = tmpObjective;
  if (!contains(range, goal)) {
    goal = Math::get_closest_tile_in_range(tmpObjective, range);
    if (!goal || goal->is_occupied()) {
      faction.exec_next_task();
      return;
    }
  }
  unit.move_along_path(Math::path_to(unit.get_tile(), goal, &range));
}

}  // namespace

// --- AI_Task_BuildStation ---

AI_Task_BuildStation::AI_Task_BuildStation(Player_AI& faction, const PossibleStationArea& site,
                                           const std::vector<CommandStation*>& stations)
    : AI_Task(faction), nearbyEnemy(site.nearbyEnemy), ore(site.ore), energy(site.energy), area(site.area) {
  priority = PRIORITY_BUILDSTATION;
  objective = site.origin;
  // Energy counts double but adds at most 8: ore 5 and energy 3 give v = 11, a weight of about
  // 2.44 and a priorityMod of 5.5.
  const double v = ore + std::min(8.0, energy * 2.0);
  prospectiveWeight = v / 4.5;
  priorityMod = v * 0.5;
  double nearest = -1.0;
  for (const CommandStation* s : stations) {
    if (!s->get_tile() || !objective) continue;
    const double d = Math::path_euclidean_distance(s->get_tile(), objective);
    if (nearest < 0.0 || d < nearest) nearest = d;
  }
  // Dividing by the tile size turns the distance into tiles. A site within three resource ranges
  // of a station counts double; with no station on the board `nearest` stays -1 and nothing is
  // doubled.
  if (nearest >= 0.0 && nearest / QV::BASE_TILE_SIZE <= QV::COMMAND_STATION_RESOURCE_RANGE * 3) prospectiveWeight *= 2.0;
}

double AI_Task_BuildStation::adjust_score(const Unit& u, double s) const {
  // With an enemy near the site, a ship that cannot get there this turn scores 0; one already
  // there or in range keeps its score.
  if (!nearbyEnemy || u.get_tile() == objective) return s;
  if (player && player->mai && player->mai->ranges) {
    if (contains(player->mai->ranges->movement(u), objective)) return s;
  } else if (contains(u.get_movement_range(), objective)) {
    return s;
  }
  return 0.0;
}

bool AI_Task_BuildStation::assign(Unit& u, double s) {
  const std::shared_ptr<MAI> mai = record();
  if (!mai || is_assigned() || mai->is_assigned(u) || !u.get_tile() || !objective) return false;
  if (const CommandStation* c = u.get_tile()->get_collected_station(); c && player->is_enemy(c->get_player_number()))
    return false;
  if (u.get_tile() != objective) {
    std::vector<QVTile*> own;
    const std::vector<QVTile*>& range = movement_range(*mai, u, own);
    // Within range no travel plan is needed; otherwise a path must exist, and planning it fills
    // totalPath and tmpObjective for exec.
    if (!contains(range, objective) &&
        !plan_travel_path(*player, u, objective, range, availableArena, totalPath, tmpObjective, travelReach))
      return false;
  }
  return AI_Task::assign(u, s);
}

void AI_Task_BuildStation::exec() {
  if (!objective || objective->is_collected()) {
    replan_or_next();
    return;
  }
  Unit* ship = live_unit();
  Game* game = player->game;
  if (!ship || !game) {
    next_task();
    return;
  }
  if (ship->get_tile() == objective) {
    // The ship is removed before the station is founded on the same tile, and `ship` is not used
    // after this.
    player->remove_unit(*ship, false);
    std::unique_ptr<Unit> made = make_unit(QV::UNIT_COMMAND_STATION, game);
    auto* station = static_cast<CommandStation*>(made.get());
    station->found_on(*objective);
    // Set before the station enters the board, as the station is what carries the chain on; hence
    // no next_task in this branch.
    station->execAI_Task = true;
    if (Math::is_near_visible(objective, game->thisPlayer)) game->spawn_launch_effects(*objective, *player);
    // The new station continues the task chain once it has entered the board.
    player->add_unit(std::move(made));
    return;
  }
  if (ship->get_moves() <= 0) {
    next_task();
    return;
  }
  const std::vector<QVTile*> range = ship->get_movement_range();
  if (contains(range, objective)) {
    // Put back in the queue before moving, so that the next run can find the ship on the site and
    // found the station.
    requeue();
    move_within(objective, range);
    return;
  }
  if (tmpObjective) {
    travel_step(*ship, totalPath, tmpObjective, *player);
    return;
  }
  // Without a travel goal the ship heads for the nearest tile of its territory-safe range, though
  // the way there may use its whole movement range.
  const std::vector<QVTile*> safe = ship->get_territory_safe_movement_range();
  QVTile* tile = Math::get_closest_tile_in_range(objective, safe);
  if (!tile || tile->is_occupied()) {
    next_task();
    return;
  }
  std::vector<QVTile*> path = Math::path_to(ship->get_tile(), tile, &range);
  if (path.empty()) {
    next_task();
    return;
  }
  ship->move_along_path(std::move(path));
}

// --- AI_Task_Reload ---

AI_Task_Reload::AI_Task_Reload(Player_AI& faction, CommandStation& station) : AI_Task(faction) {
  priority = PRIORITY_RELOAD;
  objectiveUnit = &station;
  objective = station.get_tile();
  priorityMod = 1.0 + (1.0 - station.get_mpa() / 4.0);
}

bool AI_Task_Reload::assign(Unit& u, double s) {
  const std::shared_ptr<MAI> mai = record();
  if (!mai || is_assigned() || mai->is_assigned(u) || !u.get_tile() || !objective) return false;
  // Aims at a tile beside the station, not the station's own. If that is occupied the search steps
  // on from tile to tile, ten times at most, so crowded surroundings cannot keep it looping.
  QVTile* goal = Math::get_closest_surrounding_tile(objective, u.get_tile());
  for (int tries = 0; goal && goal->is_occupied() && tries < 10; ++tries)
    goal = Math::get_closest_surrounding_tile(goal, u.get_tile());
  if (!goal || goal->is_occupied()) return false;
  std::vector<QVTile*> own;
  const std::vector<QVTile*>& safe = territory_safe_range(*mai, u, own);
  if (!contains(safe, goal) &&
      !plan_travel_path(*player, u, goal, safe, availableArena, totalPath, tmpObjective, travelReach))
    return false;
  return AI_Task::assign(u, s);
}

void AI_Task_Reload::exec() {
  Unit* ship = live_unit();
  auto* station = dynamic_cast<CommandStation*>(objectiveUnit.get());
  if (!ship || !station || !is_valid_unit(station, objective)) {
    next_task();
    return;
  }
  if (is_neighbour(ship->get_tile(), objective)) {
    const int amount = std::min(QV::CARGOSHIP_MAX_MPA - ship->get_mpa(), station->get_mpa());
    if (amount <= 0) {
      next_task();
      return;
    }
    AILoadout& loadout = player->ai_loadout();
    ship->add_mpa(amount);
    station->remove_mpa(amount);
    loadout.subtract_station_mpa(amount);
    // Comes after the MPA has left, because a full station cannot take paid items; the room just
    // made lets them turn into MPA.
    convert_paid_mpa(*station, loadout);
    Game* game = player->game;
    if (game && Math::is_near_visible(ship->get_tile(), game->thisPlayer)) game->spawn_mpa_effects(*ship->get_tile());
    next_task();
    return;
  }
  if (tmpObjective) {
    travel_step(*ship, totalPath, tmpObjective, *player);
    return;
  }
  move_next_to_objective();
}

// --- AI_Task_CargoRepair ---

AI_Task_CargoRepair::AI_Task_CargoRepair(Player_AI& faction, Unit& damaged) : AI_Task(faction) {
  priority = PRIORITY_CARGOREPAIR;
  objectiveUnit = &damaged;
  objective = damaged.get_tile();
  // The share of strength lost: 3 of 10 left gives 0.7.
  priorityMod = 1.0 - strength_share(damaged);
}

bool AI_Task_CargoRepair::assign(Unit& u, double s) {
  const std::shared_ptr<MAI> mai = record();
  Unit* damaged = objectiveUnit.get();
  if (!mai || is_assigned() || mai->is_assigned(u) || !damaged || !damaged->get_tile() || !u.get_tile()) return false;
  QVTile* at = damaged->get_tile();
  std::vector<QVTile*> own;
  const std::vector<QVTile*>& range = movement_range(*mai, u, own);
  // A damaged unit out of reach this turn is still accepted if the range's nearest tile to it is
  // free and no enemy is seen near that tile.
  if (!is_neighbour(u.get_tile(), at) && !contains(range, at)) {
    QVTile* t = Math::get_closest_tile_in_range(at, range);
    if (!t || t->is_occupied() || enemy_near(*player, t)) return false;
  }
  return AI_Task::assign(u, s);
}

namespace {

// Heals `damaged` from `source`'s MPA; returns the amount spent (0: nothing to give or take).
int heal_from(Unit& damaged, Unit& source) {
  // Bounded by both sides: a source with 5 MPA and a need of 2 spends 2. The loadout counts are
  // left to the caller, since station and cargo ship MPA are counted differently.
  const int amount = std::min(source.get_mpa(), mpa_need(damaged));
  if (amount <= 0) return 0;
  damaged.set_strength(damaged.get_strength() + amount * QV::MPA_HEAL_AMOUNT);
  source.remove_mpa(amount);
  return amount;
}

void heal_effects(Player_AI& faction, QVTile* tile) {
  Game* game = faction.game;
  if (game && tile && Math::is_near_visible(tile, game->thisPlayer)) game->spawn_mpa_strength_effects(*tile);
}

}  // namespace

void AI_Task_CargoRepair::exec() {
  Unit* ship = live_unit();
  Unit* damaged = objectiveUnit.get();
  if (!ship || !damaged || !damaged->is_alive() || !damaged->get_tile()) {
    next_task();
    return;
  }
  // Goes by the tile the damaged unit stands on now, not by `objective`, as it may have moved
  // since the task was made.
  if (is_neighbour(ship->get_tile(), damaged->get_tile())) {
    const int amount = heal_from(*damaged, *ship);
    if (amount <= 0) {
      next_task();
      return;
    }
    // MPA aboard a ship is not part of the station share, so the general count alone goes down.
    player->ai_loadout().subtract_unit_type(QV::UNIT_MPA, amount);
    heal_effects(*player, damaged->get_tile());
    next_task();
    return;
  }
  move_next_to_objective(true, damaged->get_tile());
}

// --- AI_Task_Repair ---

AI_Task_Repair::AI_Task_Repair(Player_AI& faction, Unit& damaged) : AI_Task(faction) {
  priority = PRIORITY_REPAIR;
  objectiveUnit = &damaged;
  objective = damaged.get_tile();
  priorityMod = 1.0 - strength_share(damaged);
}

void AI_Task_Repair::exec() {
  // The roles are reversed from AI_Task_CargoRepair: the task's own unit is the one healed, and
  // objectiveUnit gives the MPA.
  Unit* damaged = live_unit();
  Unit* source = objectiveUnit.get();
  if (!damaged || !source || !source->get_tile() || damaged->get_strength() >= damaged->maxStrength || source->get_mpa() <= 0) {
    next_task();
    return;
  }
  if (is_neighbour(damaged->get_tile(), source->get_tile())) {
    const int amount = heal_from(*damaged, *source);
    if (amount <= 0) {
      next_task();
      return;
    }
    AILoadout& loadout = player->ai_loadout();
    if (auto* station = dynamic_cast<CommandStation*>(source)) {
      loadout.subtract_station_mpa(amount);
      convert_paid_mpa(*station, loadout);
    } else {
      loadout.subtract_unit_type(QV::UNIT_MPA, amount);
    }
    heal_effects(*player, damaged->get_tile());
    // A unit out of moves looks for a target at hand; one that can still move is planned afresh
    // with its new strength.
    if (damaged->get_moves() <= 0) attack_target_of_opportunity();
    else replan_or_next();
    return;
  }
  if (cargoRepair) {
    Unit* cargo = cargoRepair->unit.get();
    if (cargo && cargo->get_moves() > 0) {
      // The repair goes back in the queue first, then the cargo ship's own task runs. Moving that
      // task out of cargoRepair means it is tried once from here, and the local pointer keeps it
      // alive while it runs.
      requeue();
      const std::shared_ptr<AI_Task_CargoRepair> fetch = std::move(cargoRepair);
      cargoRepair.reset();
      fetch->exec();
      return;
    }
  }
  objective = source->get_tile();
  move_next_to_objective();
}

// --- AI_Task_Explore ---

AI_Task_Explore::AI_Task_Explore(Player_AI& faction, QVTile& tile, double value) : AI_Task(faction) {
  priority = PRIORITY_EXPLORE;
  objective = &tile;
  priorityMod = value / 7.0;
}

bool AI_Task_Explore::assign(Unit& u, double s) {
  const std::shared_ptr<MAI> mai = record();
  if (!mai || is_assigned() || mai->is_assigned(u) || !u.get_tile() || !objective) return false;
  std::vector<QVTile*> own;
  const std::vector<QVTile*>& safe = territory_safe_range(*mai, u, own);
  if (!contains(safe, objective)) {
    QVTile* t = Math::get_closest_tile_in_range(objective, safe);
    if (!t || t->is_occupied()) return false;
    // A step that leaves the unit farther from the goal is refused, such as 120 from there against
    // 100 now. Equal distance passes, and 0.001 leaves room for rounding.
    if (Math::path_euclidean_distance(t, objective) - Math::path_euclidean_distance(u.get_tile(), objective) >= 0.001)
      return false;
  }
  return AI_Task::assign(u, s);
}

void AI_Task_Explore::exec() {
  Unit* u = live_unit();
  if (!u || u->get_moves() <= 0 || !objective) {
    next_task();
    return;
  }
  const std::vector<QVTile*> range = u->get_movement_range();
  const std::vector<QVTile*> safe = u->get_territory_safe_movement_range();
  // An empty safe range does not stop the unit: it falls back on the full movement range.
  const std::vector<QVTile*>& choose = safe.empty() ? range : safe;
  if (choose.empty()) {
    next_task();
    return;
  }
  QVTile* goal = contains(choose, objective) ? objective : Math::get_closest_tile_in_range(objective, choose);
  if (!goal || goal->is_occupied()) {
    next_task();
    return;
  }
  u->move_along_path(Math::path_to(u->get_tile(), goal, &range));
}

// --- AI_Task_Withdraw ---

AI_Task_Withdraw::AI_Task_Withdraw(Player_AI& faction, QVTile& tile) : AI_Task(faction) { objective = &tile; }

void AI_Task_Withdraw::exec() {
  Unit* u = live_unit();
  if (!u || u->get_moves() <= 0 || !objective) {
    next_task();
    return;
  }
  const std::vector<QVTile*> range = u->get_movement_range();
  QVTile* goal = objective;
  // The chosen tile is used if it is in range and free. Otherwise the nearest tile in range is
  // tried, then up to ten steps over neighbouring tiles, before the task gives up.
  if (!contains(range, goal) || goal->is_occupied()) {
    goal = Math::get_closest_tile_in_range(objective, range);
    for (int tries = 0; goal && goal->is_occupied() && tries < 10; ++tries)
      goal = Math::get_closest_surrounding_tile(goal, u->get_tile());
    if (!goal || goal->is_occupied()) {
      next_task();
      return;
    }
  }
  u->move_along_path(Math::path_to(u->get_tile(), goal, &range));
}

}  // namespace qv
