#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "game/foundation/qv.h"
#include "game/match/qvtile.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace qv {

// Nodes in the group "map_init_notify" that implement this are told once the board is ready.
class MapInitListener {
 public:
  virtual ~MapInitListener() = default;
  virtual void map_initialized() = 0;
};

// The fog-of-war mask as the match reaches it (the board's child "FogControl"): a tile whose sight
// for the local player turns on or off queues itself for a redraw.
class FogMaskUpdater {
 public:
  virtual ~FogMaskUpdater() = default;
  virtual void update(QVTile& tile) = 0;
};

// The board of a match: MAP_WIDTH columns by MAP_HEIGHT rows of hex tiles, kept column by column in
// one list (the tile of column x and row y is at x * MAP_HEIGHT + y). It owns its tiles. The node
// "Arena" under the match root, parent of the board's presentation and input nodes.
class Arena : public platform::Node {
 public:
  using TileList = std::vector<std::unique_ptr<QVTile>>;

  Arena();

  // Takes over the tiles of a new or rebuilt match, links their neighbours and tells the group
  // "map_init_notify" that the board is ready (its members in the tree and those under the board,
  // which may be kept outside the tree). Does nothing once loaded. A list that does not hold
  // exactly one tile for every column and row, in board order, is refused with a log line and the
  // board stays empty; returns whether the board is loaded after the call.
  bool init_arena(TileList arena, int width, int height, int colorInt1, int colorInt2);

  const TileList& get_arena() const { return ARENA; }
  // The tile of column x and row y, or null outside the board.
  QVTile* get_tile(int x, int y) const;
  // The tile under a world point (only its first and third components count), or null.
  QVTile* world_to_tile(const glm::vec3& loc) const;

  double get_world_width() const;
  double get_world_height() const;
  double get_arena_tex_width(double tile_width, double padding) const;
  double get_arena_tex_height(double tile_height, double padding) const;

  int get_map_width() const { return MAP_WIDTH; }
  int get_map_height() const { return MAP_HEIGHT; }
  bool get_loaded() const { return LOADED; }
  // The size and the map colours can be set only until the board is loaded.
  void set_map_width(int width);
  void set_map_height(int height);
  int get_color_int_scheme1() const { return colorIntScheme1; }
  int get_color_int_scheme2() const { return colorIntScheme2; }
  void set_color_int_scheme1(int colorInt);
  void set_color_int_scheme2(int colorInt);

  // The fog-of-war mask, the child "FogControl" found when the board is ready in the tree; null before.
  platform::Node* get_fog_control() const { return fogControl.get(); }

  // Frees every tile, column by column.
  void cleanup() override;

 protected:
  void _enter_tree() override;
  void _ready() override;

 private:
  bool LOADED = false;
  int MAP_WIDTH = 32;
  int MAP_HEIGHT = 16;
  TileList ARENA;
  int colorIntScheme1 = QV::ARENA_CYAN;
  int colorIntScheme2 = QV::ARENA_PURPLE;
  platform::Weak<platform::Node> fogControl;
};

}  // namespace qv
