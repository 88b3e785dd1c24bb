/*
 * Runs a command station's economy: it claims the tiles around it, turns their stars and asteroids
 * into income, and spends that income on the front entry of its build queue each turn. Its income
 * is held twice, in its own fields and as a share of the player's totals, so changes go through
 * withdraw_income and set_income to keep both in step. Several stations may claim one tile, but
 * just the one the tile names as its collecting station earns from it. Losing a station passes its
 * tiles on to the next claimants.
 */
#include "game/match/command_station.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/foundation/qv.h"
#include "game/foundation/qv_math.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"

namespace qv {

CommandStation::CommandStation() : Unit("CommandStation") { type = QV::UNIT_COMMAND_STATION; }

CommandStation::~CommandStation() = default;

// The flag makes entered_board recompute the player's boundaries once the station is on the board.
void CommandStation::found_on(QVTile& site) {
  place_on(site);
  calcBoundaries = true;
  attacks = 0;
}

BuildItem* CommandStation::get_build() const { return buildQueue.empty() ? nullptr : buildQueue.front().get(); }

// The new item goes to the front and becomes the current build; a queue that is then too long
// loses its last entry. Null empties the whole queue.
void CommandStation::set_build(std::shared_ptr<BuildItem> item) {
  if (!item) {
    buildQueue.clear();
    return;
  }
  buildQueue.insert(buildQueue.begin(), std::move(item));
  if (buildQueue.size() > static_cast<std::size_t>(QV::COMMAND_STATION_MAX_QUEUE)) buildQueue.pop_back();
}

bool CommandStation::append_build(std::shared_ptr<BuildItem> item) {
  if (!item || buildQueue.size() >= static_cast<std::size_t>(QV::COMMAND_STATION_MAX_QUEUE)) return false;
  buildQueue.push_back(std::move(item));
  return true;
}

void CommandStation::remove_build_item(const BuildItem* item) {
  std::erase_if(buildQueue, [item](const std::shared_ptr<BuildItem>& i) { return i.get() == item; });
}

double CommandStation::get_remaining_build_turns() const {
  const BuildItem* item = get_build();
  if (!item) return std::numeric_limits<double>::infinity();
  return get_remaining_turns_for_item(item->dossier);
}

double CommandStation::get_remaining_turns_for_item(const UnitData& dossier) const {
  if (dossier.oreCost <= 0) return 0.0;
  if (incomeOre <= 0) return std::numeric_limits<double>::infinity();
  // This is the same rate that BuildItem::build pays. A cost of 10 with an ore income of 3 and
  // enough energy makes 6 a turn, so 2 turns.
  const int a = incomeEnergy >= dossier.energyCost ? 2 * incomeOre : incomeOre;
  if (a >= dossier.oreCost) return 1.0;
  return std::ceil(static_cast<double>(dossier.oreCost) / a);
}

// Takes this station's share back out of the player's totals. The fields are zeroed afterwards, so
// a second call subtracts nothing.
void CommandStation::withdraw_income() {
  if (player) {
    if (incomeOre > 0) player->incomeOre -= incomeOre;
    if (incomeEnergy > 0) player->incomeEnergy -= incomeEnergy;
  }
  incomeOre = 0;
  incomeEnergy = 0;
}

void CommandStation::set_income() {
  // The old share must go before the new one is counted, or repeated calls would add up in the
  // player's totals.
  withdraw_income();
  if (!hasCollectedTiles) set_collected_in_range();
  if (!tile) return;
  const int num = get_player_number();
  for (QVTile* t : collectedTiles) {
    if (t->get_collected_station() != this) continue;
    if (t->has_star()) incomeEnergy += QV::STAR_ENERGY;
    if (t->has_asteroid()) {
      // An asteroid pays while its tile is free or held by the station's own side; for a computer
      // player, an occupant that is not an enemy does not stop it either. Stars pay whoever stands
      // there.
      bool pays = !t->is_occupied() || t->get_player_number() == num;
      if (!pays && player && player->is_computer()) pays = !player->is_enemy(t->get_player_number());
      if (pays) incomeOre += QV::ASTEROID_ORE;
    }
  }
  if (player) {
    player->incomeOre += incomeOre;
    player->incomeEnergy += incomeEnergy;
  }
  update_indicators();
}

std::vector<QVTile*> CommandStation::get_actual_collected_tiles() {
  std::vector<QVTile*> result;
  if (!tile) return result;
  if (!hasCollectedTiles) set_collected_in_range();
  for (QVTile* t : collectedTiles)
    if (t->get_collected_station() == this) result.push_back(t);
  return result;
}

const std::vector<QVTile*>& CommandStation::set_collected_in_range() {
  if (!tile) {
    collectedTiles.clear();
    return collectedTiles;
  }
  const int num = get_player_number();
  Game* game = get_game();
  collectedTiles.clear();
  hasCollectedTiles = true;
  auto claim = [&](QVTile* t) {
    const auto& collectors = t->get_collectors();
    if (std::any_of(collectors.begin(), collectors.end(), [this](const QVTile::Collector& c) { return c.station == this; }))
      return;
    // Read before add_collector, after which the tile has a collector in any case. The map is told
    // just about tiles that nobody had claimed.
    const bool hadNone = collectors.empty();
    t->add_collector(this, num);
    if (hadNone && game) game->hud_hooks().update_map(*t);
  };
  claim(tile);
  // The station's own tile is put in first and skipped in the range below, so the list holds it
  // once.
  collectedTiles.push_back(tile);
  for (QVTile* t : Math::get_tile_range(tile, QV::COMMAND_STATION_RESOURCE_RANGE)) {
    if (t == tile) continue;
    collectedTiles.push_back(t);
    claim(t);
  }
  return collectedTiles;
}

void CommandStation::remove_collected_tiles() {
  withdraw_income();
  if (!hasCollectedTiles) return;
  Game* game = get_game();
  std::vector<Player*> factions;
  std::vector<CommandStation*> stations;
  if (player) factions.push_back(player);
  for (QVTile* t : collectedTiles) {
    const bool first = t->get_collected_station() == this;
    t->remove_collector(this);
    // Where another station was already earning from the tile, nothing changes hands.
    if (!first) continue;
    if (game) game->hud_hooks().update_map(*t);
    if (CommandStation* next = t->get_collected_station()) {
      if (next->player && std::find(factions.begin(), factions.end(), next->player) == factions.end())
        factions.push_back(next->player);
      if (std::find(stations.begin(), stations.end(), next) == stations.end()) stations.push_back(next);
    }
  }
  collectedTiles.clear();
  hasCollectedTiles = false;
  // The other stations recount after every tile has been released, so one that inherits several
  // tiles recounts once with all of them.
  for (Player* p : factions) p->calc_boundaries();
  for (CommandStation* s : stations) s->set_income();
}

void CommandStation::update_indicators() {
  if (!is_local()) return;
  Game* game = get_game();
  game->hud_hooks().update_station(*this);
  game->quick_info_hooks().quick_info_update_build(*this);
}

void CommandStation::entered_board() {
  set_income();
  Game* game = get_game();
  if (!player || !game) return;
  if (calcBoundaries) player->calc_boundaries();
  if (!player->is_computer() || !player->planner_running()) return;
  bool news = false;
  if (player->planner_in_loop() && !(game->allVis && game->noFog))
    for (QVTile* t : get_visible_range()) news = player->update_tile(*t) || news;
  if (news) player->exec_ai();
  else if (execAI_Task) player->exec_next_task();
}

void CommandStation::reset_on_turn() {
  Unit::reset_on_turn();
  if (strength < maxStrength) set_strength(strength + 1);
  if (BuildItem* item = get_build()) {
    item->build(*this);
    // A paid item of this type raises the station's own count instead of launching a unit. At the
    // maximum it stays in the queue, fully paid.
    if (item->get_type() == QV::UNIT_MPA && item->get_ore() <= 0 && mpa < get_max_mpa()) {
      add_mpa(1);
      // The loadout reads the item before its removal, which may free it.
      if (player && player->loadout) player->loadout->station_mpa_item_paid(*item);
      remove_build_item(item);
    }
  }
  update_indicators();
  reset_tile_display();
}

bool CommandStation::damage_unit(int amount, std::shared_ptr<NullAttack> clearAnim) {
  if (Unit::damage_unit(amount, std::move(clearAnim))) return true;
  // The income stops here, while the claimed tiles are released later in remove_collected_tiles.
  // That calls withdraw_income again, which finds zeros and changes nothing.
  withdraw_income();
  if (Game* game = get_game()) game->turnStations.push_back({false, tile, get_player_number(), player ? player->color : -1});
  return false;
}

void CommandStation::delete_unit() {
  remove_collected_tiles();
  // remove_collected_tiles returns early when no tiles were gathered, so the boundaries are
  // computed here for that case too.
  if (player) player->calc_boundaries();
  Unit::delete_unit();
}

}  // namespace qv
