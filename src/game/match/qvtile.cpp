/*
 * Holds the state of one hex of the board: its place and neighbours, the costs its terrain gives,
 * the unit on it, the stations that collect it and what each faction sees of it. Sight is a count
 * per faction, raised by set_vis_to_player and lowered by set_invis_to_player, so the calls must
 * come in pairs. When the local faction's count leaves or reaches 0, the hooks refresh fog and map
 * and swap a hidden unit with its ghost.
 */
#include "game/match/qvtile.h"

#include "platform/io/log.h"

#include <algorithm>

namespace qv {

namespace {

// Columns are three quarters of a tile apart, and odd ones sit half a tile lower: tile (1, 0) has
// its centre 1.25 widths across and 1 height down. The test against 0 also holds for negative odd
// columns, where the remainder is -1.
glm::vec2 tile_centre(int x, int y) {
  double a = x * QV::TILE_WIDTH * 0.75 + QV::TILE_HALF_WIDTH;
  double b = y * QV::TILE_HEIGHT + QV::TILE_HALF_HEIGHT;
  if (x % 2 != 0) b += QV::TILE_HALF_HEIGHT;
  return {static_cast<float>(a), static_cast<float>(b)};
}

// Neighbour offsets by direction, for even and odd columns (odd columns sit half a tile lower).
constexpr std::array<glm::ivec2, QVTile::DIRECTIONS> EVEN_OFFSETS = {{
    {0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}}};
constexpr std::array<glm::ivec2, QVTile::DIRECTIONS> ODD_OFFSETS = {{
    {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};

constexpr float HALF_W = static_cast<float>(QV::TILE_HALF_WIDTH);
constexpr float HALF_H = static_cast<float>(QV::TILE_HALF_HEIGHT);

}  // namespace

QVTile::QVTile(int x_, int y_, int numPlayers, TileHooks* hooks, int color, bool allVis, bool noFog)
    : x(x_),
      y(y_),
      shifted(x_ % 2 != 0),
      worldLoc(tile_centre(x_, y_)),
      hooks_(hooks),
      color_(color),
      allVis_(allVis),
      noFog_(noFog) {
  // A negative count would turn into a huge size in the cast, so it is raised to 0 first.
  const auto n = static_cast<std::size_t>(std::max(numPlayers, 0));
  mapped_.assign(n, allVis ? 1 : 0);
  // With allVis alone the tile starts out mapped but unseen; it counts as seen from the start only
  // when noFog is set too.
  unitVis_.assign(n, allVis && noFog ? 1 : 0);
}

// The two tables mirror each other: north-east of (1, 0) is (2, 0), and south-west of (2, 0) is
// (1, 0) again. An invalid direction gives the tile's own coordinates. The result is not checked
// against the board's edges.
glm::ivec2 QVTile::neighbour_coords(int x, int y, int direction) {
  if (direction < 0 || direction >= DIRECTIONS) return {x, y};
  const auto& offsets = (x % 2 != 0) ? ODD_OFFSETS : EVEN_OFFSETS;
  return glm::ivec2(x, y) + offsets[static_cast<std::size_t>(direction)];
}

// An asteroid takes precedence over a star, and a cloud adds 0.2 in each case, as from 1.8 to 2.0.
double QVTile::movementCost() const {
  if (in_cloud()) {
    if (has_asteroid()) return 2.0;
    if (has_star()) return 1.5;
    return 1.2;
  }
  if (has_asteroid()) return 1.8;
  if (has_star()) return 1.3;
  return 1.0;
}

// Unlike the movement cost, the parts add up: a star, an asteroid and a cloud together give 1.85.
double QVTile::visibilityCost() const {
  double cost = 1.0;
  if (has_star()) cost += 0.2;
  if (has_asteroid()) cost += 0.4;
  if (in_cloud()) cost += 0.25;
  return cost;
}

double QVTile::get_raw_defense() const {
  if (in_cloud()) {
    if (has_asteroid()) return 0.6;
    if (has_star()) return 0.4;
    return 0.2;
  }
  if (has_asteroid()) return 0.4;
  if (has_star()) return 0.2;
  return 0.0;
}

void QVTile::set_unit(Unit* unit, Player* player, int playerNumber) {
  unit_ = unit;
  // Clearing the unit also clears its owner, whatever player and number were passed.
  unitPlayer_ = unit ? player : nullptr;
  unitPlayerNumber_ = unit ? playerNumber : -1;
}

void QVTile::add_collector(CommandStation* station, int playerNumber) {
  if (!station) return;
  collectors_.push_back({station, playerNumber});
}

void QVTile::remove_collector(CommandStation* station) {
  // Only the first matching entry goes, and the others keep their order, so the next earliest
  // station becomes the one that get_collected_station returns.
  const auto it = std::find_if(collectors_.begin(), collectors_.end(),
                               [station](const Collector& c) { return c.station == station; });
  if (it != collectors_.end()) collectors_.erase(it);
}

CommandStation* QVTile::get_collected_station() const {
  return collectors_.empty() ? nullptr : collectors_.front().station;
}

int QVTile::get_collected_player_number() const {
  return collectors_.empty() ? -1 : collectors_.front().playerNumber;
}

int QVTile::get_unit_vis(int playerNum) const {
  return valid_player(playerNum) ? unitVis_[static_cast<std::size_t>(playerNum)] : 0;
}

void QVTile::set_mapped(int playerNum, bool mapped) {
  if (!valid_player(playerNum)) {
    platform::log_format("QVTile (%d, %d): no faction %d to map for", x, y, playerNum);
    return;
  }
  mapped_[static_cast<std::size_t>(playerNum)] = mapped ? 1 : 0;
}

// Sets the count directly, without the fog, map and ghost updates that the two visibility calls
// make.
void QVTile::set_unit_vis(int playerNum, int count) {
  if (!valid_player(playerNum)) {
    platform::log_format("QVTile (%d, %d): no faction %d to count sight for", x, y, playerNum);
    return;
  }
  unitVis_[static_cast<std::size_t>(playerNum)] = std::max(count, 0);
}

void QVTile::set_vis_to_player(int playerNum) {
  if (allVis_ && noFog_) return;
  if (!valid_player(playerNum)) {
    platform::log_format("QVTile (%d, %d): no faction %d to be seen by", x, y, playerNum);
    return;
  }
  int& count = unitVis_[static_cast<std::size_t>(playerNum)];
  if (count > 0) {
    // Without fog the count stays at 1, as set_invis_to_player never lowers it then.
    if (!noFog_) ++count;
    return;
  }
  count = 1;
  // Losing sight does not clear this mark, so a tile once seen stays mapped.
  mapped_[static_cast<std::size_t>(playerNum)] = 1;
  if (!is_local(playerNum)) return;

  update_fog();
  hooks_->update_map(*this);
  if (has_other_player(playerNum)) hooks_->show_quick_info(unit_);
  // The ghost goes first and the real unit is shown in its place; if the unit has left meanwhile,
  // only the ghost disappears.
  if (ghostUnit) {
    hooks_->free_ghost(ghostUnit);
    ghostUnit = nullptr;
    if (unit_) hooks_->show_unit(unit_);
  }
}

void QVTile::set_invis_to_player(int playerNum) {
  if (noFog_) return;
  if (!valid_player(playerNum)) {
    platform::log_format("QVTile (%d, %d): no faction %d to be unseen by", x, y, playerNum);
    return;
  }
  int& count = unitVis_[static_cast<std::size_t>(playerNum)];
  count = std::max(count - 1, 0);
  // With two viewers the first call takes the count from 2 to 1 and stops here; the second reaches
  // 0 and goes on.
  if (count != 0 || !is_local(playerNum)) return;

  update_fog();
  hooks_->update_map(*this);
  lastSightedTerritory = get_collected_player_number();
  if (has_other_player(playerNum)) {
    hooks_->hide_quick_info(unit_);
    if (hooks_->is_ghostable(unit_)) {
      // A call at count 0 comes through here again, so an earlier ghost is freed before its
      // pointer is overwritten.
      if (ghostUnit) hooks_->free_ghost(ghostUnit);
      ghostUnit = hooks_->make_ghost(unit_);
      hooks_->hide_unit(unit_);
    }
  }
}

void QVTile::update_fog() {
  if (updateFog || !hooks_) return;
  hooks_->update_fog(*this);
}

// The full array keeps its gaps, so its index is the direction; the compact one closes them in the
// same order. At a tile with no north neighbour, full has null at 0 and the compact list begins
// with north-east.
void QVTile::set_surrounding(const std::array<QVTile*, DIRECTIONS>& full) {
  surroundingFull_ = full;
  surroundingCount_ = 0;
  surrounding_ = {};
  for (QVTile* tile : full) {
    if (tile) surrounding_[static_cast<std::size_t>(surroundingCount_++)] = tile;
  }
}

glm::vec3 QVTile::get_top() const { return {worldLoc.x, 0.0f, worldLoc.y - HALF_H}; }
glm::vec3 QVTile::get_bottom() const { return {worldLoc.x, 0.0f, worldLoc.y + HALF_H}; }
glm::vec3 QVTile::get_left() const { return {worldLoc.x - HALF_W, 0.0f, worldLoc.y}; }
glm::vec3 QVTile::get_right() const { return {worldLoc.x + HALF_W, 0.0f, worldLoc.y}; }
// The corners lie a quarter of the width either side of the centre, so the flat top edge is half a
// tile wide.
glm::vec3 QVTile::get_top_left() const { return {worldLoc.x - HALF_W * 0.5f, 0.0f, worldLoc.y - HALF_H}; }
glm::vec3 QVTile::get_top_right() const { return {worldLoc.x + HALF_W * 0.5f, 0.0f, worldLoc.y - HALF_H}; }
glm::vec3 QVTile::get_bottom_left() const {
  return {worldLoc.x - HALF_W * 0.5f, 0.0f, worldLoc.y + HALF_H};
}
glm::vec3 QVTile::get_bottom_right() const {
  return {worldLoc.x + HALF_W * 0.5f, 0.0f, worldLoc.y + HALF_H};
}

// Same layout as tile_centre, in the caller's tile size and with the padding counted in tiles:
// column 2 with width 8 and padding 1 gives 12 + 4 + 8 = 24.
double QVTile::get_tex_x(double tile_width, double padding) const {
  return x * tile_width * 0.75 + tile_width * 0.5 + padding * tile_width;
}

double QVTile::get_tex_y(double tile_height, double padding) const {
  double v = y * tile_height + tile_height * 0.5 + padding * tile_height;
  if (shifted) v += tile_height * 0.5;
  return v;
}

}  // namespace qv
