/*
 * Scores pairings of units with goals, books the chosen pairs into the faction's record, and
 * carries booked attacks out on the board. A candidate's score is fixed when it is built, and its
 * assign passes that score to the task, which adds itself and its unit to the record's two lists.
 * Execution works in small steps: a unit that has to move first puts its task back at the front of
 * the batch, moves, and has every test run again on arrival. A path that starts no unit action
 * must continue the faction's chain itself, or the turn would stall.
 */
#include "game/ai/ai_task.h"

#include <algorithm>
#include <cmath>

#include "game/ai/player_ai.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/combat.h"
#include "game/match/command_station.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_table.h"

namespace qv {

namespace {

bool contains(const std::vector<QVTile*>& tiles, const QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

int station_value(int type) { return unit_data(type).attackValues.at(QV::UNIT_COMMAND_STATION); }

}  // namespace

// --- AI_Task ---

AI_Task::AI_Task(Player_AI& faction) : player(&faction) {}

AI_Task::~AI_Task() = default;

bool AI_Task::is_valid_unit(const Unit* u, const QVTile* tile) {
  return u && tile && u->get_tile() == tile && u->is_alive();
}

std::shared_ptr<MAI> AI_Task::record() const { return player ? player->mai : nullptr; }

int AI_Task::difficulty() const { return player ? player->difficulty : Opts::AI_EASY; }

int AI_Task::faction_number() const { return player ? player->get_player_number() : -1; }

// A unit without a tile counts as gone too, so callers may use get_tile() without testing it.
Unit* AI_Task::live_unit() const {
  Unit* u = unit.get();
  return u && u->is_alive() && u->get_tile() ? u : nullptr;
}

bool AI_Task::assign(Unit& u, double s) {
  const std::shared_ptr<MAI> mai = record();
  // Both lists grow together below, so a unit already booked is refused before anything changes.
  // The task must be owned by a shared_ptr, since it is shared_from_this() that goes into the
  // record.
  if (!mai || is_assigned() || mai->is_assigned(u)) return false;
  unit = &u;
  score = s;
  mai->tasks.push_back(shared_from_this());
  mai->assignedUnits.emplace_back(&u);
  return true;
}

void AI_Task::next_task() {
  if (player) player->exec_next_task();
}

void AI_Task::replan_or_next() {
  if (!player) return;
  if (!player->mai || player->loop_finished()) player->exec_next_task();
  else player->exec_ai();
}

void AI_Task::requeue() {
  if (player) player->requeue_front(shared_from_this());
}

void AI_Task::move_within(QVTile* tile, const std::vector<QVTile*>& range) {
  Unit* u = unit.get();
  if (!u) {
    next_task();
    return;
  }
  u->move_along_path(Math::path_to(u->get_tile(), tile, &range));
}

void AI_Task::move_next_to_objective(bool reExecOnArrival, QVTile* objectiveTile) {
  if (!objectiveTile) objectiveTile = objective;
  Unit* u = live_unit();
  if (!u || !objectiveTile || u->get_moves() <= 0) {
    next_task();
    return;
  }
  QVTile* tile = Math::get_closest_surrounding_tile(objectiveTile, u->get_tile());
  // Steps from an occupied tile to a neighbour of it, at most ten times, so a crowded area cannot
  // hold the loop. The tile found may therefore no longer touch the objective.
  for (int tries = 0; tile && tile->is_occupied() && tries < 10; ++tries)
    tile = Math::get_closest_surrounding_tile(tile, u->get_tile());
  if (!tile || tile->is_occupied()) {
    next_task();
    return;
  }
  const std::vector<QVTile*> range = u->get_movement_range();
  if (!contains(range, tile)) {
    tile = Math::get_closest_tile_in_range(tile, range);
    if (!tile || tile->is_occupied()) {
      next_task();
      return;
    }
  }
  const auto around = objectiveTile->get_surrounding();
  // Queue the task again only if this move ends beside the objective. A unit that stops short,
  // because the tile was cut down to its movement range, simply passes on to the next task.
  if (reExecOnArrival && std::find(around.begin(), around.end(), tile) != around.end()) requeue();
  move_within(tile, range);
}

void AI_Task::attack_target_of_opportunity(const std::vector<QVTile*>& attackTiles) {
  Unit* u = live_unit();
  if (!u || u->get_attacks() <= 0) {
    next_task();
    return;
  }
  const std::vector<QVTile*> tiles = attackTiles.empty() ? u->get_attack_range() : attackTiles;
  const int num = faction_number();
  QVTile* best = nullptr;
  int bestRating = 0;
  for (QVTile* t : tiles) {
    if (!t->is_visible(num)) continue;
    Unit* target = t->get_unit();
    if (!is_valid_unit(target, t) || !player->is_enemy(target->get_player_number())) continue;
    int rating = Combat::calc_attack_amount(*u, *target, true);
    // Harm is reduced by the counter-attack only when the target can reach this unit's tile, and
    // cargo ships are taken as not answering. Harm 6 against a counter of 4 rates 2; harm 3
    // against 5 is floored to 0, which is not worth an attack.
    if (target->type != QV::UNIT_CARGOSHIP &&
        contains(Math::get_attack_tiles(t, target->attackRange, target->minAttackRange), u->get_tile()))
      rating = std::max(rating - Combat::calc_counter_attack_amount(*target, *u, true), 0);
    // The strict comparison keeps the earlier tile when ratings are equal.
    if (!best || rating > bestRating) {
      best = t;
      bestRating = rating;
    }
  }
  if (best && bestRating > 0) u->attack_tile(*best);
  else next_task();
}

// --- AI_Task_PossibleAssignment ---

double AI_Task_PossibleAssignment::distance(const QVTile* a, const QVTile* b) {
  // The added constant keeps the divisor above zero when both tiles are the same, and softens the
  // advantage of very near units.
  return Math::path_euclidean_distance(a, b) / QV::BASE_TILE_SIZE + QV::BASE_TILE_SIZE;
}

// The score reads the member task, not the parameter, which has been moved from by then. This
// relies on task being declared before score in the class.
AI_Task_PossibleAssignment::AI_Task_PossibleAssignment(std::shared_ptr<AI_Task> t, Unit* u, Unit* altUnit)
    : task(std::move(t)), unit(u), score(score_of(task.get(), u, altUnit)) {}

double AI_Task_PossibleAssignment::score_of(const AI_Task* task, const Unit* unit, const Unit* altUnit) {
  // -10000 marks a pairing that cannot work, far below ordinary scores, so it sorts last.
  if (!task || !unit || !unit->get_tile()) return -10000.0;
  // A smaller priority number gives a larger base: defending gets 7, repair 3 and exploring 0, so
  // an exploration lives on its priorityMod alone.
  const double base = MIN_PRIORITY - task->priority;
  // With an alternative unit on the board, only urgency and distance count; neither combat harm
  // nor adjust_score is applied.
  if (altUnit && altUnit->get_tile()) return (base + task->priorityMod) / distance(unit->get_tile(), altUnit->get_tile());
  if (task->is_attack()) {  // the attack tasks and only they
    const auto* attack = static_cast<const AI_Task_AttackShip*>(task);
    const double d = task->objective ? distance(task->objective, unit->get_tile()) : 1.0;
    Unit* target = attack->target.get();
    const bool valid = AI_Task::is_valid_unit(target, task->objective);
    // A station's score is not divided by distance. With base 4, priorityMod 0.5 and harm 6 it is
    // 4 + 0.5 + 3 = 7.5.
    if (unit->is_command_station())
      return valid ? base + task->priorityMod + Combat::calc_attack_amount(*target, *unit, true) / 2.0 : -10000.0;
    if (valid) {
      double m = Combat::calc_attack_amount(*unit, *target, true);
      // A target that survives strikes back, so its counter is subtracted: harm 4 and counter 9
      // give -1. A killing blow has no counter to subtract: harm 10 on strength 10 gives 2.
      // Finishing off a station already in reach gets 1000, to outrank ordinary work.
      if (m < target->get_strength()) {
        m = (m - Combat::calc_counter_attack_amount(*target, *unit, true)) / 5.0;
      } else if (target->is_command_station() && contains(unit->get_attack_range(), task->objective)) {
        m = 1000.0;
      } else {
        m = m / 5.0;
      }
      return (base + (task->priorityMod + m)) / d;
    }
    // No valid target, but a station is expected there, so the unit type's attack value against
    // stations stands in for calculated harm.
    if (attack->attackStation) {
      const double m = station_value(unit->type) / 5.0;
      return (base + (task->priorityMod + m)) / d;
    }
    return -10000.0;
  }
  return objective_score(*task, *unit, unit->get_tile());
}

double AI_Task_PossibleAssignment::objective_score(const AI_Task& task, const Unit& unit, const QVTile* unitTile) {
  const double base = MIN_PRIORITY - task.priority;
  const double score = task.objective ? (base + task.priorityMod) / distance(task.objective, unitTile) : -10000.0;
  return task.adjust_score(unit, score);
}

bool AI_Task_PossibleAssignment::assign() const { return task && unit && task->assign(*unit, score); }

// --- Attack tasks ---

AI_Task_AttackShip::AI_Task_AttackShip(Player_AI& faction, const UnitRef& t, QVTile* targetTile, bool objectiveStation)
    : AI_Task(faction), target(t), attackStation(objectiveStation) {
  priority = PRIORITY_ATTACKSHIP;
  Unit* u = target.get();
  // Without a valid target the strength is assumed to be 10 if a tile is known. With no tile it is
  // 0, which makes assign refuse the task.
  if (!is_valid_unit(u, targetTile)) {
    objective = targetTile;
    projectedStrength = targetTile ? 10 : 0;
    priorityMod = 0.0;
    return;
  }
  objectiveUnit = u;
  objective = targetTile;
  if (u->type == QV::UNIT_CARGOSHIP) {
    projectedStrength = 10;
    priorityMod = 1.01;
    return;
  }
  projectedStrength = u->get_strength();
  const double share = static_cast<double>(u->get_strength()) / u->maxStrength;
  // For ships the urgency is lowest at half strength: with a maximum of 10, strength 10 gives 1.0,
  // 5 gives 0 and 1 gives 0.8. For stations it rises steadily with damage, from 0 at full
  // strength.
  priorityMod = attackStation ? 1.0 - share : std::abs(1.0 - static_cast<double>(u->get_strength()) / (u->maxStrength * 0.5));
}

bool AI_Task_AttackShip::target_valid() const { return is_valid_unit(target.get(), objective); }

std::shared_ptr<AI_Task_AttackShip> AI_Task_AttackShip::make_copy() const {
  return std::make_shared<AI_Task_AttackShip>(*player, target, objective, attackStation);
}

bool AI_Task_AttackShip::assign(Unit& u, double s) {
  const std::shared_ptr<MAI> mai = record();
  if (!mai || mai->is_assigned(u) || projectedStrength <= 0) return false;
  const bool valid = target_valid();
  // A missing target is accepted only for a station attack whose tile is out of sight; once the
  // tile is visible, the absence is certain.
  if (!valid && (!attackStation || (objective && objective->is_visible(faction_number())))) return false;
  if (!is_assigned()) {
    unit = &u;
    score = s;
    const int harm = valid ? Combat::calc_attack_amount(u, *target.get(), true) : station_value(u.type);
    projectedStrength = std::max(projectedStrength - harm, 0);
    mai->tasks.push_back(shared_from_this());
    mai->assignedUnits.emplace_back(&u);
    return true;
  }
  // Further attackers each get a copy starting from the strength the first one left. With strength
  // 10 and a first harm of 6, a copy starts at 4 with priorityMod 0.6. Its own harm is taken off
  // the copy alone, so this task stays at 4 and still accepts others.
  std::shared_ptr<AI_Task_AttackShip> copy = make_copy();
  copy->projectedStrength = projectedStrength;
  if (priority != PRIORITY_DEFEND && valid && target.get()->type != QV::UNIT_CARGOSHIP)
    copy->priorityMod = 1.0 - static_cast<double>(projectedStrength) / target.get()->maxStrength;
  return copy->assign(u, s);
}

void AI_Task_AttackShip::exec() {
  const int num = faction_number();
  const bool valid = target_valid();
  const bool seen = objective && objective->is_visible(num);
  if (!valid && (!attackStation || seen)) {
    replan_or_next();
    return;
  }
  Unit* u = live_unit();
  if (!u || !objective) {
    next_task();
    return;
  }
  const std::vector<QVTile*> A = Math::get_attack_tiles(u->get_tile(), u->attackRange, u->minAttackRange);
  const bool inReach = contains(A, objective);
  if (!seen || !inReach) {
    if (u->get_moves() <= 0) {
      attack_target_of_opportunity(A);
      return;
    }
    // In reach but unseen, the unit looks for a tile from which the objective can be seen;
    // otherwise for one from which it can be attacked.
    const std::vector<QVTile*> T = inReach ? Math::get_visible_tiles(objective, u->visibilityRange)
                                           : Math::get_attack_tiles(objective, u->attackRange, u->minAttackRange);
    const std::vector<QVTile*> M = u->get_movement_range();
    std::vector<QVTile*> I;
    for (QVTile* t : T)
      if (contains(M, t)) I.push_back(t);
    QVTile* tile = nullptr;
    if (difficulty() >= Opts::AI_MEDIUM)
      tile = !I.empty() ? Math::get_closest_defensible_tile_in_range(u->get_tile(), I) : Math::get_closest_tile_in_range(objective, T);
    else
      tile = !I.empty() ? Math::get_closest_tile_in_range(u->get_tile(), I) : Math::get_closest_tile_in_range(objective, T);
    for (int tries = 0; tile && tile->is_occupied() && tries < 10; ++tries)
      tile = Math::get_closest_surrounding_tile(tile, u->get_tile());
    if (!tile || tile->is_occupied()) {
      next_task();
      return;
    }
    if (!contains(M, tile)) {
      tile = Math::get_closest_tile_in_range(tile, M);
      if (!tile || tile->is_occupied()) {
        next_task();
        return;
      }
    }
    // Requeue before moving, because move_within may continue the chain at once and must find this
    // task in front.
    requeue();
    move_within(tile, M);
    return;
  }
  if (!valid) {
    next_task();
    return;
  }
  QVTile* own = u->get_tile();
  const bool bestCover = own->in_cloud() && own->has_asteroid();
  if (difficulty() >= Opts::AI_HARD && u->get_moves() > 0 && !bestCover) {
    const std::vector<QVTile*> M = u->get_movement_range();
    std::vector<QVTile*> cover;
    for (QVTile* t : Math::get_attack_tiles(objective, u->attackRange, u->minAttackRange))
      if (contains(M, t)) cover.push_back(t);
    // Only a strictly better defended tile is worth a move. As the task runs again on arrival,
    // accepting equal tiles could send the unit back and forth between them.
    if (QVTile* best = Math::get_closest_defensible_tile_in_range(objective, cover);
        best && best->get_raw_defense() > own->get_raw_defense()) {
      requeue();
      move_within(best, M);
      return;
    }
  }
  u->attack_tile(*objective);
}

AI_Task_AttackStation::AI_Task_AttackStation(Player_AI& faction, const UnitRef& t, QVTile* targetTile, bool objectiveStation)
    : AI_Task_AttackShip(faction, t, targetTile, objectiveStation) {
  // Set after the base constructor, which has already written the plain ship-attack priority.
  priority = PRIORITY_ATTACKSTATION;
}

// The override keeps a copy for an extra attacker at station priority.
std::shared_ptr<AI_Task_AttackShip> AI_Task_AttackStation::make_copy() const {
  return std::make_shared<AI_Task_AttackStation>(*player, target, objective, attackStation);
}

AI_Task_Defend::AI_Task_Defend(Player_AI& faction, const Unit* station, const Unit& enemy)
    : AI_Task_AttackShip(faction, UnitRef(&enemy), enemy.get_tile()) {
  priority = PRIORITY_DEFEND;
  if (const auto* s = dynamic_cast<const CommandStation*>(station)) {
    // Energy income counts double but is capped at 10. Ore 6 and energy 4 give 14, so 14 / 7 = 2;
    // an enemy with station value 5 multiplies that by 2.5, giving 5.
    const double income = s->incomeOre + std::min(10, s->incomeEnergy * 2);
    priorityMod = income / 7.0 * (station_value(enemy.type) / 2.0);
  }
}

std::shared_ptr<AI_Task_AttackShip> AI_Task_Defend::make_copy() const {
  const Unit* enemy = target.get();
  std::shared_ptr<AI_Task_AttackShip> copy;
  if (enemy) {
    copy = std::make_shared<AI_Task_Defend>(*player, nullptr, *enemy);
  } else {
    copy = std::make_shared<AI_Task_AttackShip>(*player, target, objective, attackStation);
    copy->priority = PRIORITY_DEFEND;
  }
  // The copy is built without a station, so the urgency worked out from the station's income has
  // to be carried over by hand.
  copy->priorityMod = priorityMod;
  return copy;
}

}  // namespace qv
