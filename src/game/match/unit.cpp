/*
 * Runs a piece on the board: its strength, moves, attacks and MPA, the searches for tiles it can
 * see, reach or hit, and its actions. Moving, attacking, striking back and dying each put an
 * animation into the unit's single slot, which _process and _physics_process advance frame by
 * frame, or play_animation_to_end in one go when the local player cannot see it. The state setters
 * clamp their value and then tell the HUD and quick-info hooks. A move claims its destination at
 * once, while the sight from the origin lasts until end_move. For computer players, the end of a
 * move or an action that cannot start asks the player for its next task.
 */
#include "game/match/unit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

#include "game/foundation/qv.h"
#include "game/foundation/qv_math.h"
#include "game/match/animations/attack.h"
#include "game/match/animations/destroy_unit.h"
#include "game/match/animations/unit_animation.h"
#include "game/match/animations/unit_move.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit_models.h"
#include "game/match/unit_table.h"

namespace qv {

namespace {

bool contains(const std::vector<QVTile*>& tiles, const QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

// Step search that only adds and searches through tiles visible to the faction.
std::vector<QVTile*> visible_step_search(QVTile* origin, double limit, int playerNum) {
  // The list is both queue and result: tiles appended during the loop are expanded later in the
  // same loop. The origin goes in without a visibility check and stays first, which
  // get_attack_range relies on. Cost counts steps, not terrain, so a limit of 1.5 reaches the
  // direct neighbours only.
  std::vector<QVTile*> list{origin};
  std::vector<double> cost{0.0};
  std::unordered_map<const QVTile*, std::size_t> index{{origin, 0}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (QVTile* t : list[i]->get_surrounding()) {
      if (!t->is_visible(playerNum)) continue;
      const double c = cost[i] + 1.0;
      const auto found = index.find(t);
      if (found != index.end()) {
        cost[found->second] = std::min(cost[found->second], c);
      } else if (c <= limit) {
        index.emplace(t, list.size());
        list.push_back(t);
        cost.push_back(c);
      }
    }
  }
  return list;
}

// Working memory of the movement search, one per thread (the planning thread searches too): the
// search list and, per board place, the entry of the tile in this search. A new search forgets the
// marks by moving to the next generation.
struct MoveSearch {
  static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();
  // An entry that is no longer live stays in the list, because the marks refer to entries by index
  // and removing one would shift the rest.
  struct Entry {
    QVTile* tile;
    double cost;
    bool live;
  };
  // `at` is an index into the list and means something only while `generation` matches the running
  // search. The tile pointer is compared too, so a different tile object with the same coordinates
  // does not match.
  struct Mark {
    std::uint32_t generation = 0;
    std::uint32_t at = 0;
    const QVTile* tile = nullptr;
  };

  void begin() {
    list.clear();
    // Generation 0 belongs to marks never used. When the counter wraps round to it, the marks are
    // wiped and counting restarts at 1; otherwise marks from long ago could match again.
    if (++generation == 0) {
      for (Mark& m : marks) m = {};
      generation = 1;
    }
  }
  // Slots run column by column: with 10 rows, the tile at x 2, y 3 has slot 23. The result depends
  // on `rows`, so a change of `rows` needs the table laid out anew, as grow does.
  std::size_t slot(const QVTile* t) const {
    return static_cast<std::size_t>(t->x) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(t->y);
  }
  std::uint32_t find(const QVTile* t) const {
    if (t->x < 0 || t->y < 0 || t->x >= columns || t->y >= rows) return NONE;
    const Mark& m = marks[slot(t)];
    return m.generation == generation && m.tile == t ? m.at : NONE;
  }
  void mark(const QVTile* t, std::uint32_t at) {
    if (t->x < 0 || t->y < 0) throw std::invalid_argument("tile outside the board");
    // Taking the larger value on each axis keeps the table from shrinking, so no earlier mark is
    // lost.
    if (t->x >= columns || t->y >= rows) grow(std::max(columns, t->x + 1), std::max(rows, t->y + 1));
    marks[slot(t)] = {generation, at, t};
  }
  void grow(int newColumns, int newRows) {
    std::vector<Mark> grown(static_cast<std::size_t>(newColumns) * static_cast<std::size_t>(newRows));
    for (int x = 0; x < columns; ++x)
      for (int y = 0; y < rows; ++y)
        grown[static_cast<std::size_t>(x) * static_cast<std::size_t>(newRows) + static_cast<std::size_t>(y)] =
            marks[static_cast<std::size_t>(x) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(y)];
    // The old sizes address the old table during the copy, so they change only after it.
    marks = std::move(grown);
    columns = newColumns;
    rows = newRows;
  }

  std::vector<Entry> list;
  std::vector<Mark> marks;
  int columns = 0;
  int rows = 0;
  std::uint32_t generation = 0;
};

// Every call on a thread returns the same object, so a second search begun on it before the first
// has finished would wipe the first one's list.
MoveSearch& move_search() {
  thread_local MoveSearch search;
  return search;
}

}  // namespace

Unit::Unit(std::string name) : Spatial(std::move(name)) {}

Unit::~Unit() = default;

// A unit without a faction has the number -1.
int Unit::get_player_number() const { return player ? player->get_player_number() : -1; }

Game* Unit::get_game() const { return player ? player->game : nullptr; }

bool Unit::is_command_station() const { return type == QV::UNIT_COMMAND_STATION; }

bool Unit::is_local() const { return player && player->is_local_player(); }

// Needs `type` to be set. It fills the strength to its maximum and draws a number from the match's
// random source, so an extra call would heal the unit and shift the numbers drawn later;
// `initialized` lets _enter_tree skip it.
void Unit::init_from_dossier() {
  const UnitData& data = unit_data(type);
  moveRange = data.moveRange;
  attackRange = data.attackRange;
  minAttackRange = data.minAttackRange;
  visibilityRange = data.sensorRange;
  max_attacks = data.maxAttacks;
  max_moves = data.maxMoves;
  maxStrength = data.maxStrength;
  strength = maxStrength;
  // The heading is part of the match: it comes from the match's source.
  if (Game* game = get_game()) set_yaw(static_cast<float>(game->random.randf() * 2.0 * std::numbers::pi));
  initialized = true;
}

// Frame processing runs only while the slot is filled. Physics processing is not switched on here;
// callers whose animation needs it do so afterwards.
void Unit::set_animation(std::shared_ptr<UnitAnimation> anim) {
  animation = std::move(anim);
  set_process(animation != nullptr);
}

// The ghost copies the current heading and position; it gets no mesh before the geometry node has
// been found, and no material without a faction.
std::unique_ptr<GhostUnit> Unit::get_ghost() const {
  auto ghost = std::make_unique<GhostUnit>();
  ghost->playerNum = get_player_number();
  ghost->unitType = type;
  if (geom) ghost->mesh = geom->mesh;
  if (player) ghost->material = player->get_ghost_material(type);
  ghost->rotation = rotation;
  ghost->position = position;
  return ghost;
}

// Only the pointer is stored here; the tile learns of its unit in _enter_tree.
void Unit::place_on(QVTile& site) {
  if (onBoard_) throw std::logic_error("a unit on the board changes its tile only by moving");
  tile = &site;
}

// With a maximum of 10, 12 becomes 10 and -3 becomes 0, which means dead. A dead unit's tile
// display is left alone here and refreshed in delete_unit.
void Unit::set_strength(int value) {
  strength = std::clamp(value, 0, maxStrength);
  Game* game = get_game();
  if (game) game->quick_info_hooks().quick_info_update_strength(*this);
  if (is_alive()) reset_tile_display();
}

void Unit::restore_state(const SavedState& saved) {
  // The fields are written directly because the setters apply rules of play: set_attacks(0) would
  // also clear the moves, and the cargo ship and the station each ignore one of the setters.
  // Running init_from_dossier after this would put the strength back to full.
  strength = std::clamp(saved.strength, 0, maxStrength);
  moves = std::clamp(saved.moves, 0, 1);
  attacks = std::clamp(saved.attacks, 0, 1);
  mpa = std::clamp(saved.mpa, 0, get_max_mpa());
  Game* game = get_game();
  if (game) game->quick_info_hooks().quick_info_update_strength(*this);
  if (is_alive()) reset_tile_display();
  update_button_state();
  if (is_local()) game->quick_info_hooks().quick_info_update_icons(*this);
}

// A maximum of 0 makes set_mpa hold every other type at zero.
int Unit::get_max_mpa() const {
  if (type == QV::UNIT_COMMAND_STATION) return QV::COMMAND_STATION_MAX_MPA;
  if (type == QV::UNIT_CARGOSHIP) return QV::CARGOSHIP_MAX_MPA;
  return 0;
}

void Unit::set_mpa(int amount) {
  mpa = std::clamp(amount, 0, get_max_mpa());
  update_button_state();
  if (is_local()) {
    reset_tile_display();
    get_game()->quick_info_hooks().quick_info_update_icons(*this);
  }
}

void Unit::add_mpa(int amount) { set_mpa(mpa + amount); }

// Removing more than the unit holds stops at zero: 3 minus 5 leaves 0.
void Unit::remove_mpa(int amount) { set_mpa(mpa - amount); }

void Unit::set_attacks(int amount) {
  if (type == QV::UNIT_CARGOSHIP) return;
  attacks = std::clamp(amount, 0, 1);
  // Spending the attack also ends movement, so a unit can move and then attack, but not the other
  // way round.
  if (attacks == 0) moves = 0;
  update_button_state();
  if (is_local()) get_game()->quick_info_hooks().quick_info_update_icons(*this);
}

// The stored flag starts at 1 whatever the type, so the type's limit is applied on reading: a
// stored 1 with a limit of 0 gives 0.
int Unit::get_attacks() const { return std::min(attacks, max_attacks); }

void Unit::set_moves(int amount) {
  if (type == QV::UNIT_COMMAND_STATION) return;
  moves = std::clamp(amount, 0, 1);
  update_button_state();
  if (is_local()) get_game()->quick_info_hooks().quick_info_update_icons(*this);
}

int Unit::get_moves() const { return std::min(moves, max_moves); }

void Unit::reset_on_turn() {
  // Attacks come first: for a type with no attacks, set_attacks(0) clears the moves and set_moves
  // then restores them. In the reverse order such a type would start its turn unable to move.
  set_attacks(max_attacks);
  set_moves(max_moves);
}

// Acts only while the action bar is open on this unit's tile: a living unit gets it refreshed, a
// dead one gets it closed.
void Unit::update_button_state() {
  Game* game = get_game();
  if (!game || !tile || !game->hud_hooks().actions_open_on(*tile)) return;
  if (is_alive()) game->hud_hooks().refresh_actions();
  else game->hud_hooks().close_actions();
}

void Unit::reset_tile_display() {
  Game* game = get_game();
  if (!game || !tile) return;
  HudHooks& hooks = game->hud_hooks();
  if (hooks.get_selected_tile() == tile || hooks.get_hovered_tile() == tile) hooks.reset_tile(*tile);
}

// Without an origin the unit's own tile is used. end_move passes the tile just left to find out
// which sight to give up.
std::vector<QVTile*> Unit::get_visible_range(QVTile* origin) const {
  if (!origin) origin = tile;
  if (!origin) return {};
  return Math::get_visible_tiles(origin, visibilityRange);
}

std::vector<QVTile*>& Unit::get_movement_range(std::vector<QVTile*>& tiles) const {
  return get_movement_range(tiles, tile);
}

std::vector<QVTile*>& Unit::get_movement_range(std::vector<QVTile*>& tiles, QVTile* from) const {
  tiles.clear();
  if (!from || !player) return tiles;
  const int num = get_player_number();
  // The local player's rule; a computer-controlled local faction (headless matches) moves by the
  // computer players' rule.
  const bool local = is_local() && !player->is_computer();
  auto can_enter = [&](const QVTile* t) {
    if (!t->is_occupied()) return true;
    if (t->is_visible(num)) return false;
    if (local) return true;  // a hidden unit does not shorten the range; the move stops before it
    // A computer player is held up by a hidden unit that is not an enemy and by a tile that
    // has_station_tile reports. Other hidden enemies do not block the search; move_along_path cuts
    // the path short at them.
    return player->is_enemy(t->get_player_number()) && !player->has_station_tile(*t);
  };
  // Entries in list order; an entry found again more cheaply is taken out (marked dead) and
  // appended anew, so that it is expanded again with the lower cost.
  MoveSearch& s = move_search();
  s.begin();
  s.list.push_back({from, 0.0, true});
  s.mark(from, 0);
  for (std::size_t i = 0; i < s.list.size(); ++i) {
    if (!s.list[i].live) continue;
    // A copy, because push_back below may reallocate the list while the neighbours are being
    // walked.
    const MoveSearch::Entry current = s.list[i];
    for (QVTile* t : current.tile->get_surrounding()) {
      if (!can_enter(t)) continue;
      const double c = current.cost + t->movementCost();
      if (c > moveRange) continue;
      const std::uint32_t at = s.find(t);
      if (at != MoveSearch::NONE) {
        // An equal cost keeps the older entry, so only a real gain causes another expansion. A
        // tile first reached at 3.0 and then at 2.0 has its old entry marked dead and a new one
        // appended.
        if (s.list[at].cost <= c) continue;
        s.list[at].live = false;
      }
      s.mark(t, static_cast<std::uint32_t>(s.list.size()));
      s.list.push_back({t, c, true});
    }
  }
  // Entry 0 is the start tile, which is not part of the range.
  for (std::size_t i = 1; i < s.list.size(); ++i)
    if (s.list[i].live) tiles.push_back(s.list[i].tile);
  return tiles;
}

std::vector<QVTile*> Unit::get_movement_range() const {
  std::vector<QVTile*> tiles;
  get_movement_range(tiles);
  return tiles;
}

// Takes the movement range and removes the tiles that enemy stations can fire on. A station counts
// only if the range touches a tile it collects from, and only if the faction sees that tile or
// has_station_tile reports the station's own tile.
std::vector<QVTile*> Unit::get_territory_safe_movement_range() const {
  std::vector<QVTile*> r = get_movement_range();
  if (!player) return r;
  std::vector<const CommandStation*> handled;
  // The loop walks a copy because `r` shrinks on the way; a tile already removed can still lead to
  // another station.
  const std::vector<QVTile*> copy = r;
  for (QVTile* t : copy) {
    CommandStation* s = t->get_collected_station();
    if (!s || std::find(handled.begin(), handled.end(), s) != handled.end() || !s->get_tile()) continue;
    const int owner = s->get_player_number();
    if (!player->is_enemy(owner)) continue;
    if (!t->is_visible(get_player_number()) && !player->has_station_tile(*s->get_tile())) continue;
    // Noted only after the checks above have passed, so a station rejected through one hidden tile
    // can still count through another that is visible.
    handled.push_back(s);
    for (QVTile* a : Math::get_attack_tiles(s->get_tile(), s->attackRange, s->minAttackRange))
      std::erase(r, a);
  }
  return r;
}

std::vector<QVTile*> Unit::get_attack_range() const {
  std::vector<QVTile*> result;
  if (!tile || attackRange <= 0.0) return result;
  const int num = get_player_number();
  // At range 1 the neighbours are taken directly, without a visibility check, so hidden ones are
  // included as well.
  if (attackRange == 1.0) {
    for (QVTile* t : tile->get_surrounding())
      if (t->get_player_number() != num || !t->is_occupied()) result.push_back(t);
    return result;
  }
  result = visible_step_search(tile, attackRange, num);
  if (minAttackRange <= 0.0) {
    // The search puts the unit's own tile first.
    result.erase(result.begin());
  } else {
    const std::vector<QVTile*> inner = Math::get_tile_range(tile, minAttackRange);
    std::erase_if(result, [&](QVTile* t) { return contains(inner, t); });
  }
  // Empty tiles stay in the range; only those holding a unit of the same faction go.
  std::erase_if(result, [&](QVTile* t) { return t->is_occupied() && t->get_player_number() == num; });
  return result;
}

Unit::TotalAttackRange Unit::get_total_attack_range() const {
  TotalAttackRange range;
  if (!tile) return range;
  const Game* game = get_game();
  // Movement is judged by what the local player sees, not the unit's faction: an occupied tile
  // blocks only when that player can see it. This can differ from get_movement_range.
  const int viewer = game ? game->thisPlayer : get_player_number();
  // Absorbs rounding in summed costs: three times 0.1 adds up to slightly more than 0.3 in double,
  // yet still fits a range of 0.3.
  constexpr double tolerance = 1e-11;
  // Moves, as the local player sees the board.
  struct Entry {
    QVTile* tile;
    double cost;
  };
  std::vector<Entry> moves{{tile, 0.0}};
  std::unordered_map<const QVTile*, double> moveCost{{tile, 0.0}};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // Copied because push_back below may move the entries.
    const Entry current = moves[i];
    if (moveCost[current.tile] < current.cost) continue;  // a cheaper entry follows
    for (QVTile* t : current.tile->get_surrounding()) {
      if (t->is_occupied() && t->is_visible(viewer)) continue;
      const double c = current.cost + t->movementCost();
      if (c - moveRange > tolerance) continue;
      const auto found = moveCost.find(t);
      if (found != moveCost.end() && found->second <= c) continue;
      moveCost[t] = c;
      moves.push_back({t, c});
    }
  }
  auto move_to_end = [](std::vector<QVTile*>& list, QVTile* t) {
    std::erase(list, t);
    list.push_back(t);
  };
  for (const Entry& e : moves) {
    if (e.tile == tile || moveCost[e.tile] < e.cost) continue;
    move_to_end(range.moveTiles, e.tile);
  }
  // Attacks from the own tile and from every move tile.
  std::unordered_map<const QVTile*, double> attackSteps;
  std::vector<QVTile*> sources{tile};
  sources.insert(sources.end(), range.moveTiles.begin(), range.moveTiles.end());
  for (QVTile* source : sources) {
    for (QVTile* t : Math::get_tile_range(source, attackRange + tolerance)) {
      // Keeps the lists apart: a tile the unit can move to is not listed again as an attack tile,
      // and its own tile is in neither.
      if (t == tile || contains(range.moveTiles, t)) continue;
      if (!contains(range.attackTiles, t)) range.attackTiles.push_back(t);
    }
  }
  range.tiles = range.moveTiles;
  range.tiles.insert(range.tiles.end(), range.attackTiles.begin(), range.attackTiles.end());
  return range;
}

void Unit::add_vis_to_tiles(const std::vector<QVTile*>& tiles) {
  const int num = get_player_number();
  for (QVTile* t : tiles) t->set_vis_to_player(num);
}

void Unit::add_vis_to_tiles() { add_vis_to_tiles(get_visible_range()); }

void Unit::remove_vis_from_tiles(const std::vector<QVTile*>& tiles) {
  const int num = get_player_number();
  for (QVTile* t : tiles) t->set_invis_to_player(num);
}

// Works from the current tile. After a move has begun that is already the destination, which is
// why end_move passes the origin's range explicitly.
void Unit::remove_vis_from_tiles() { remove_vis_from_tiles(get_visible_range()); }

void Unit::_enter_tree() {
  // A second entry into the tree must not claim the tile and its visibility again.
  if (onBoard_) return;
  onBoard_ = true;
  set_process(animation != nullptr);
  set_physics_process(false);
  if (!player) {
    platform::Node* units = get_parent();
    // The faction is the grandparent: the unit hangs under a node that hangs under the Player.
    player = units ? dynamic_cast<Player*>(units->get_parent()) : nullptr;
  }
  // Must come before add_vis_to_tiles, since the visibility range is 0 until the type's data is
  // loaded.
  if (!initialized) init_from_dossier();
  Game* game = get_game();
  if (tile) {
    tile->set_unit(this, player, get_player_number());
    position = tile->get_world_loc_3d();
    add_vis_to_tiles();
    if (game) {
      if (is_command_station()) game->hud_hooks().update_map(*tile);
      game->quick_info_hooks().quick_info_show(*this, is_local() || tile->is_visible(game->thisPlayer));
    }
  }
  geom = get_node_as<MeshInstance>(geomPath);
  if (geom && player) geom->material = player->get_material(type);
  // A computer player's picture of the board is updated with what the new ship sees.
  if (player && player->is_computer() && !is_command_station() && tile)
    for (QVTile* t : get_visible_range()) player->update_tile(*t);
  // Called last, so an override finds the tile, visibility and geometry already set up.
  entered_board();
}

void Unit::_process(double delta) {
  if (!animation) {
    set_process(false);
    return;
  }
  // The local pointer keeps the animation alive while its update may replace the slot. The slot is
  // emptied only if it still holds this animation, so a successor set during the update is not
  // lost.
  const std::shared_ptr<UnitAnimation> anim = animation;
  if (anim->update(delta) && animation == anim) {
    set_animation(nullptr);
    update_button_state();
  }
}

void Unit::play_animation_to_end(double step, int maxSteps) {
  const std::shared_ptr<UnitAnimation> anim = animation;
  if (!anim) return;
  // An update may free the unit, so the weak reference is tested before any member is read again.
  const platform::Weak<Unit> self(this);
  for (int i = 0; i < maxSteps; ++i) {
    // The fixed-rate part first, as a frame's physics steps come before its update.
    if (anim->phyUpdate && is_physics_processing() && anim->phy_update(step)) set_physics_process(false);
    const bool done = anim->update(step);
    if (!self.get() || animation != anim) return;
    if (done) {
      set_animation(nullptr);
      update_button_state();
      return;
    }
  }
}

void Unit::_physics_process(double delta) {
  const std::shared_ptr<UnitAnimation> anim = animation;
  // Switches itself off once the slot is empty, the animation has no fixed-rate part, or that part
  // reports its end.
  if (!anim || !anim->phyUpdate || anim->phy_update(delta)) set_physics_process(false);
}

std::unique_ptr<Spatial> Unit::instance_spawn(const std::string& scene) const {
  if (scene.empty()) return nullptr;
  return make_spatial_scene(scene, get_game());
}

void Unit::move_along_path(std::vector<QVTile*> path, std::optional<platform::Curve3D> curve) {
  const int num = get_player_number();
  const std::size_t full = path.size();
  // Index 0 is the unit's own tile. With another faction's unit on C, the path A B C D becomes A
  // B.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i]->has_other_player(num)) {
      path.resize(i);
      break;
    }
  }
  if (path.size() < 2 || !tile) {
    // Blocked at the first step, the unit still loses its move and attack. No animation starts, so
    // a computer player has to be sent on to its next task here.
    set_attacks(0);
    set_moves(0);
    if (player && player->is_computer()) player->exec_next_task();
    return;
  }
  if (path.size() < full) {
    // Running into another unit costs the attack as well. The given curve covers the whole path
    // and no longer fits the shortened one.
    set_attacks(0);
    curve.reset();
  }
  Game* game = get_game();
  const bool hidden = game && game->unseenPlay.hidden(num, path);
  auto move = curve ? std::make_shared<unit_move>(*this, path, std::move(*curve), hidden)
                    : std::make_shared<unit_move>(*this, path, hidden);
  set_animation(move);
  set_moves(0);
  QVTile* from = tile;
  from->clear_unit();
  // The station whose area the unit leaves recomputes its income after clear_unit, when the tile
  // no longer holds the unit.
  if (CommandStation* s = from->get_collected_station(); s && s->get_player_number() != num) {
    if (is_local() || player->is_enemy(s->get_player_number())) {
      s->set_income();
      if (s->is_local() && game) game->hud_hooks().reset_tile(*s->get_tile());
    }
  }
  // Must run before `tile` changes, so that the display of the tile being left is refreshed.
  reset_tile_display();
  // From here on the unit belongs to the destination, although its animation is still to play. The
  // sight from the origin is kept as well until end_move removes it.
  tile = path.back();
  tile->set_unit(this, player, num);
  add_vis_to_tiles();
  // Last, because this may play the whole move at once and needs the tile and visibility in place.
  if (hidden) game->unseenPlay.play_to_end(*this);
}

void Unit::end_move(QVTile& origin, QVTile& dest) {
  Game* game = get_game();
  const int num = get_player_number();
  // `tile` is already the destination, so this is the view from there.
  const std::vector<QVTile*> seen = get_visible_range();
  remove_vis_from_tiles(get_visible_range(&origin));
  if (CommandStation* s = dest.get_collected_station(); s && s->get_player_number() != num) {
    if (is_local() || player->is_enemy(s->get_player_number())) {
      s->set_income();
      if (s->is_local() && game) game->hud_hooks().reset_tile(*s->get_tile());
    }
  }
  position = dest.get_world_loc_3d();
  // The slot is emptied before the player's next task is requested below, so the unit no longer
  // counts as animating by then.
  set_animation(nullptr);
  reset_tile_display();
  if (!game || !player) return;
  // Other computer players learn of the arrival only if they can see the destination.
  for (Player* other : game->get_players())
    if (other != player && other->is_computer() && dest.is_visible(other->get_player_number())) other->unit_sighted(*this);
  if (is_local() && !player->is_computer()) {
    // The selection follows the unit if its old tile was still selected.
    if (game->hud_hooks().get_selected_tile() == &origin) game->hud_hooks().select_tile(dest);
    update_button_state();
    return;
  }
  if (!player->is_computer()) return;
  const bool fullyShown = game->allVis && game->noFog;
  // A running planner loop plans again when the move revealed something new; with the whole board
  // shown it just goes on to the next task.
  if (player->planner_running() && player->planner_in_loop() && !fullyShown) {
    bool news = false;
    // update_tile stands on the left of the || so that it runs for every tile; with the operands
    // swapped, the first news would skip the rest.
    for (QVTile* t : seen) news = player->update_tile(*t) || news;
    if (news) player->exec_ai();
    else player->exec_next_task();
    return;
  }
  for (QVTile* t : seen) player->update_tile(*t);
  player->exec_next_task();
}

void Unit::attack_tile(QVTile& tileToAttack) {
  Unit* target = tileToAttack.get_unit();
  // Nothing left to hit: a computer player still needs its next task, or its turn would stop here.
  if (!target || !target->is_alive()) {
    if (player && player->is_computer()) player->exec_next_task();
    return;
  }
  // A human player's order is ignored while the target is still animating; the attack is not spent
  // here.
  if (target->is_animating() && is_local() && !player->is_computer()) return;
  if (!attackAnimation) return;
  Game* game = get_game();
  const bool hidden = game && tile && game->unseenPlay.hidden_exchange(get_player_number(), *tile, tileToAttack);
  set_animation(hidden ? hidden_attack(*target, attackFaceVector, numberOfAttackShots, false, 0)
                       : attackAnimation(*this, *target, attackFaceVector, numberOfAttackShots,
                                         instance_spawn(attackWeaponSpawn), false, 0));
  update_button_state();
  if (animation && animation->phyUpdate) set_physics_process(true);
  // Comes last, because it may run the attack to its end within this call.
  if (hidden) game->unseenPlay.play_to_end(*this);
}

std::shared_ptr<Attack> Unit::hidden_attack(Unit& target, const glm::vec3& faceVector, int shots, bool counter,
                                            int damage) {
  // The plain exchange: the same turn and the same resolution as a weapon's, without its shots.
  auto attack = Attack::make(*this, target, faceVector, shots, nullptr, counter, damage);
  // With this off, play_animation_to_end skips the fixed-rate step and drives the attack through
  // update alone.
  attack->phyUpdate = false;
  return attack;
}

bool Unit::counter_attack(QVTile& tileToAttack, int damage) {
  // `damage` is compared with the strength before it has been taken off: a unit with strength 4
  // facing 4 damage does not strike back.
  if (damage >= strength || is_command_station()) return false;
  Unit* target = tileToAttack.get_unit();
  if (!target || !tile) return false;
  AttackFactory factory;
  std::string spawn;
  // The Aurora uses its counter-attack against a neighbouring tile and its main attack against
  // others within range.
  if (type == QV::UNIT_AURORA) {
    const auto around = tile->get_surrounding();
    if (std::find(around.begin(), around.end(), &tileToAttack) != around.end()) {
      factory = counterAttackAnimation;
      spawn = counterAttackWeaponSpawn;
    } else if (contains(get_attack_range(), &tileToAttack)) {
      factory = attackAnimation;
      spawn = attackWeaponSpawn;
    }
  } else if (counterAttackAnimation && contains(get_attack_range(), &tileToAttack)) {
    factory = counterAttackAnimation;
    // A type without a separate counter-attack weapon scene uses the one of its main attack.
    spawn = !counterAttackWeaponSpawn.empty() ? counterAttackWeaponSpawn : attackWeaponSpawn;
  }
  // Out of range or without a counter-attack, the animation slot stays untouched and the caller
  // learns that no answer follows.
  if (!factory) return false;
  Game* game = get_game();
  const bool hidden = game && game->unseenPlay.hidden_exchange(get_player_number(), *tile, tileToAttack);
  set_animation(hidden ? hidden_attack(*target, counterAttackFaceVector, numberOfCounterAttackShots, true, damage)
                       : factory(*this, *target, counterAttackFaceVector, numberOfCounterAttackShots,
                                 instance_spawn(spawn), true, damage));
  update_button_state();
  if (animation && animation->phyUpdate) set_physics_process(true);
  if (hidden) game->unseenPlay.play_to_end(*this);
  return true;
}

// Returns whether the unit is still alive: 3 off a strength of 10 leaves 7 and gives true.
bool Unit::subtract_hp(int amount) {
  set_strength(strength - amount);
  return is_alive();
}

bool Unit::damage_unit(int amount, std::shared_ptr<NullAttack> clearAnim) {
  Game* game = get_game();
  if (subtract_hp(amount)) {
    // The loss is displayed only where the local player can see the tile.
    if (game && tile && tile->is_visible(game->thisPlayer)) game->effect_hooks().spawn_point_loss(*tile, amount);
    return true;
  }
  const bool hidden = game && tile && game->unseenPlay.hidden(get_player_number(), {tile});
  // An unseen death gets the plain destruction with no effect scene, even if the type has its own;
  // clearAnim is handed on in all three cases.
  if (hidden) set_animation(std::make_shared<destroy_unit>(*this, std::string{}, std::move(clearAnim)));
  else if (destroyAnimation) set_animation(destroyAnimation(*this, destroyFX, std::move(clearAnim)));
  else set_animation(std::make_shared<destroy_unit>(*this, destroyFX, std::move(clearAnim)));
  // Set both ways, since physics processing may still be on from an earlier animation.
  set_physics_process(animation && animation->phyUpdate);
  if (hidden) game->unseenPlay.play_to_end(*this);
  return false;
}

void Unit::delete_unit() {
  Game* game = get_game();
  if (tile) {
    if (game) {
      HudHooks& hooks = game->hud_hooks();
      if (hooks.get_selected_tile() == tile) {
        hooks.clear_indicators();
        if (is_local() && game->is_local_turn()) hooks.close_actions();
      }
    }
    // The tile is cleared before the map and the station income are refreshed, so both work from
    // the board without this unit.
    tile->clear_unit();
    if (is_command_station()) {
      if (game) game->hud_hooks().update_map(*tile);
    } else if (CommandStation* s = tile->get_collected_station(); s && s->get_player_number() != get_player_number()) {
      s->set_income();
      if (s->is_local() && game) game->hud_hooks().reset_tile(*s->get_tile());
    }
    // Needs `tile`, which still points to the last position, to find the sight to give up.
    remove_vis_from_tiles();
    update_button_state();
    reset_tile_display();
  }
  // An attack of this unit's that is still playing will never end now.
  if (auto attack = std::dynamic_pointer_cast<Attack>(animation)) attack->abandon();
  // The badge is detached before the unit is queued for freeing.
  if (game) game->quick_info_hooks().quick_info_detach(*this);
  if (get_parent() && is_inside_tree()) queue_free();
}

}  // namespace qv
