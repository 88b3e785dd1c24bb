#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/foundation/qv.h"
#include "platform/core/random.h"

namespace qv {

class Unit;
class GhostUnit;
class CommandStation;
class Player;
class QVTile;

// The star on a tile: its offset from the tile centre and its scale.
struct StarProps {
  glm::vec3 translation{0.0f};
  float scale = 1.0f;
};

// The asteroid on a tile: which asteroid model, its offset, rotation and scale.
struct AsteroidProps {
  int meshIndex = 0;
  glm::vec3 translation{0.0f};
  glm::vec3 rotation{0.0f};
  float scale = 1.0f;
};

// What a tile asks of the match around it when the local player's sight of it changes: the fog mask,
// the minimap, the quick-info panels and the ghost images. The match installs one on its tiles; the
// defaults do nothing, so a tile without a match (or with this base) only keeps its counts.
class TileHooks {
 public:
  virtual ~TileHooks() = default;

  // Faction number of the local player, or -1 for none.
  virtual int local_player() const { return -1; }
  // Queue the tile for a redraw of the fog mask.
  virtual void update_fog(QVTile& /*tile*/) {}
  // Queue the tile for a redraw of the minimap.
  virtual void update_map(QVTile& /*tile*/) {}
  // Show or hide the quick-info panel over a unit.
  virtual void show_quick_info(Unit* /*unit*/) {}
  virtual void hide_quick_info(Unit* /*unit*/) {}
  // Show or hide a unit on the board.
  virtual void show_unit(Unit* /*unit*/) {}
  virtual void hide_unit(Unit* /*unit*/) {}
  // Whether a ghost image is left where the unit was last seen.
  virtual bool is_ghostable(Unit* /*unit*/) { return false; }
  // Make a ghost image of the unit under the match's "GhostUnits"; null when none can be made.
  virtual GhostUnit* make_ghost(Unit* /*unit*/) { return nullptr; }
  // Free a ghost image at the end of the frame.
  virtual void free_ghost(GhostUnit* /*ghost*/) {}
};

// One flat-topped hex of the board. Tiles are plain objects owned by the board; everything else keeps
// non-owning pointers to them. Changed on the main thread only.
class QVTile {
 public:
  // Neighbour directions, in the order every neighbour list and search follows.
  static constexpr int NORTH = 0;
  static constexpr int NORTH_EAST = 1;
  static constexpr int SOUTH_EAST = 2;
  static constexpr int SOUTH = 3;
  static constexpr int SOUTH_WEST = 4;
  static constexpr int NORTH_WEST = 5;
  static constexpr int DIRECTIONS = 6;

  // A faction that collects the tile: the station and its faction number.
  struct Collector {
    CommandStation* station = nullptr;
    int playerNumber = -1;
  };

  // allVis and noFog are the settings' values for the match the tile belongs to.
  QVTile(int x, int y, int numPlayers, TileHooks* hooks = nullptr, int color = -1, bool allVis = false,
         bool noFog = false);
  QVTile(const QVTile&) = delete;
  QVTile& operator=(const QVTile&) = delete;

  // Coordinates of the neighbour in a direction, whether or not it lies on a board.
  static glm::ivec2 neighbour_coords(int x, int y, int direction);

  // Place (never changes).
  const int x;
  const int y;
  const bool shifted;       // odd column: half a tile lower than the even columns beside it
  const glm::vec2 worldLoc; // centre on the board plane; the 3D point is (a, 0, b)

  glm::vec3 get_world_loc_3d() const { return {worldLoc.x, 0.0f, worldLoc.y}; }

  // The match this tile reports sight changes to; set on tiles read from a saved game before the
  // board is loaded.
  TileHooks* get_hooks() const { return hooks_; }
  void set_hooks(TileHooks* hooks) { hooks_ = hooks; }

  // Terrain.
  int get_color() const { return color_; }
  void set_color(int col) { color_ = col; }
  bool in_cloud() const { return color_ != -1; }
  bool has_star() const { return star_.has_value(); }
  bool has_asteroid() const { return asteroid_.has_value(); }
  const std::optional<StarProps>& get_star_props() const { return star_; }
  void set_star_props(std::optional<StarProps> props) { star_ = props; }
  const std::optional<AsteroidProps>& get_asteroid_props() const { return asteroid_; }
  void set_asteroid_props(std::optional<AsteroidProps> props) { asteroid_ = props; }

  // Cost to enter the tile.
  double movementCost() const;
  // Cost to see through the tile.
  double visibilityCost() const;
  // Defense without its random part (used for predictions).
  double get_raw_defense() const;
  // Defense of an attack carried out: the raw defense, with a random part in two kinds of terrain.
  // draw() gives a uniform real in [0, 1); it is called at most once, and only in those two kinds.
  template <typename Draw>
  double defense(Draw&& draw) const {
    if (in_cloud() && has_asteroid()) return draw() < 0.2 ? 1.0 : 0.6;
    if (!in_cloud() && !has_asteroid() && !has_star()) return draw() < 0.2 ? -0.5 : 0.0;
    return get_raw_defense();
  }
  // The same with the match's random source.
  double defense(platform::Random& random) const {
    return defense([&random] { return random.randf(); });
  }

  // Occupation. A unit never changes faction, so its faction is recorded with it.
  Unit* get_unit() const { return unit_; }
  void set_unit(Unit* unit, Player* player, int playerNumber);
  void clear_unit() { set_unit(nullptr, nullptr, -1); }
  bool is_occupied() const { return unit_ != nullptr; }
  Player* get_player() const { return unit_ ? unitPlayer_ : nullptr; }
  int get_player_number() const { return unit_ ? unitPlayerNumber_ : -1; }
  bool has_other_player(int playerNumber) const { return unit_ && unitPlayerNumber_ != playerNumber; }

  // The ghost image left for the local player; managed through the hooks.
  GhostUnit* ghostUnit = nullptr;

  // Territory: every station whose range holds the tile; the first one owns it.
  const std::vector<Collector>& get_collectors() const { return collectors_; }
  void add_collector(CommandStation* station, int playerNumber);
  void remove_collector(CommandStation* station);
  bool is_collected() const { return !collectors_.empty(); }
  CommandStation* get_collected_station() const;
  // Faction number of the owner, or -1.
  int get_collected_player_number() const;

  // Owner's faction number when the local player last lost sight of the tile, or -1.
  int lastSightedTerritory = -1;

  // Queued for a redraw of the fog mask or the minimap (set and cleared by those).
  bool updateFog = false;
  bool updateMap = false;

  // Visibility per faction. Faction numbers outside the match read as unseen and are not counted.
  int get_player_count() const { return static_cast<int>(unitVis_.size()); }
  bool is_visible(int playerNum) const {
    return valid_player(playerNum) && unitVis_[static_cast<std::size_t>(playerNum)] > 0;
  }
  bool is_mapped(int playerNum) const {
    return valid_player(playerNum) && mapped_[static_cast<std::size_t>(playerNum)] != 0;
  }
  int get_unit_vis(int playerNum) const;
  void set_mapped(int playerNum, bool mapped);     // for rebuilding a saved match
  void set_unit_vis(int playerNum, int count);     // for rebuilding a saved match
  bool get_all_vis() const { return allVis_; }
  bool get_no_fog() const { return noFog_; }
  // One more sight source of the faction sees the tile.
  void set_vis_to_player(int playerNum);
  // One sight source of the faction less.
  void set_invis_to_player(int playerNum);
  // Ask the fog mask to redraw the tile unless it is queued already.
  void update_fog();

  // Neighbours that exist, in the order north, north-east, south-east, south, south-west,
  // north-west. Empty until the board is loaded.
  std::span<QVTile* const> get_surrounding() const {
    return {surrounding_.data(), static_cast<std::size_t>(surroundingCount_)};
  }
  // Six entries in the same order, null for a neighbour off the board.
  const std::array<QVTile*, DIRECTIONS>& get_surrounding_full() const { return surroundingFull_; }
  // Called by the board once, when it is loaded.
  void set_surrounding(const std::array<QVTile*, DIRECTIONS>& full);

  // Edge points (3D, on the board plane).
  glm::vec3 get_top() const;
  glm::vec3 get_bottom() const;
  glm::vec3 get_left() const;
  glm::vec3 get_right() const;
  glm::vec3 get_top_left() const;
  glm::vec3 get_top_right() const;
  glm::vec3 get_bottom_left() const;
  glm::vec3 get_bottom_right() const;

  // Centre of the tile in a texture that maps the board with tile_width / tile_height pixels a tile.
  double get_tex_x(double tile_width, double padding = QV::TEX_PADDING) const;
  double get_tex_y(double tile_height, double padding = QV::TEX_PADDING) const;

 private:
  bool valid_player(int playerNum) const {
    return playerNum >= 0 && playerNum < static_cast<int>(unitVis_.size());
  }
  bool is_local(int playerNum) const { return hooks_ && playerNum == hooks_->local_player(); }

  TileHooks* hooks_ = nullptr;
  int color_ = -1;
  std::optional<StarProps> star_;
  std::optional<AsteroidProps> asteroid_;
  bool allVis_ = false;
  bool noFog_ = false;
  std::vector<std::uint8_t> mapped_;
  std::vector<int> unitVis_;
  Unit* unit_ = nullptr;
  Player* unitPlayer_ = nullptr;
  int unitPlayerNumber_ = -1;
  std::vector<Collector> collectors_;
  std::array<QVTile*, DIRECTIONS> surroundingFull_{};
  std::array<QVTile*, DIRECTIONS> surrounding_{};
  int surroundingCount_ = 0;
};

}  // namespace qv
