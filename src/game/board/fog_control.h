#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <vector>

#include "game/board/fog_params.h"
#include "game/match/arena.h"
#include "platform/core/node.h"
#include "platform/render/canvas.h"
#include "platform/render/render_target.h"

namespace platform {
class RenderingServer;
}

namespace qv {

class FogControl;
class Game;
class QVTile;

// The colour of a tile in the fog mask: red when the local player has explored it, green while
// the local player sees it; blue 0 and alpha 1. The tile's own allVis and noFog are the match's
// options.
platform::Color fog_tile_color(const QVTile& tile, int localPlayer);

// The painter of the raw mask ("FogView/FogBlocks"): one filled flat-topped hexagon per tile.
class FogBlocks : public platform::Node {
 public:
  FogBlocks();

  // Tiles waiting to be repainted, in the order they were queued.
  std::vector<QVTile*> tilesToUpdate;

  // Paints into the raw mask: nothing while the board is not loaded; every tile at the first
  // paint and whenever nothing is queued; otherwise the queued tiles, which then leave the queue.
  void draw(platform::Canvas& canvas);
  // The six corners of a tile's hexagon, in mask pixels.
  std::array<glm::vec2, 6> hexagon(const QVTile& tile) const;

  void set_control(FogControl* control) { control_ = control; }
  void set_arena(const Arena* arena) { arena_ = arena; }
  // A full paint waits (the mask is new).
  bool full_paint_pending() const { return fullPaint_; }
  void request_full_paint() { fullPaint_ = true; }

 private:
  void paint(platform::Canvas& canvas, QVTile& tile) const;

  FogControl* control_ = nullptr;
  const Arena* arena_ = nullptr;
  bool fullPaint_ = true;
};

// A holder of one off-screen target of the mask ("FogView", "FogBlurView").
class FogView : public platform::Node {
 public:
  explicit FogView(std::string name) : Node(std::move(name)) {}
  platform::RenderTargetRef target;
};

// The fog-of-war mask ("FogControl" under the board). It paints, for the local player, which
// tiles are explored (red) and which are seen now (green) into a small off-screen target, six
// pixels a tile across with a margin of TEX_PADDING tiles on every side, and blurs a copy of it
// into a second target whose texture every fogged material samples. The mask is painted whole
// once when the board is ready and afterwards only where a tile's state changes.
class FogControl : public platform::Node, public MapInitListener, public FogMaskUpdater {
 public:
  static constexpr double PIX_WIDTH = 6.0;
  static constexpr double PIX_HEIGHT = 5.19615;

  FogControl();

  platform::Color fogUnmapped{0.05f, 0.05f, 0.1f, 1.0f};
  platform::Color fogMapped{0.221f, 0.953f, 1.0f, 1.0f};
  bool initialized = false;

  void set_game(Game* game) { game_ = game; }
  void set_arena(Arena* arena);
  // The renderer the targets are made with; without one the mask has no texture (materials then
  // show everything) but keeps its queue and painter.
  void set_rendering(platform::RenderingServer* rendering) { rendering_ = rendering; }

  // The board is ready: builds the mask and tells the group "fog_init_notify". Once per match.
  void map_initialized() override;

  // The blurred mask; later repaints show in it.
  platform::TextureRef get_mask() const;
  // The mask coordinates of the board's world origin, and of one world unit.
  glm::vec2 get_mask_offset() const;
  glm::vec2 get_mask_world_scale() const;
  // Everything a fogged material is given.
  FogMaskParams get_params() const;
  // The mask's size in pixels as computed (the targets take the whole pixels).
  double get_mask_width() const;
  double get_mask_height() const;

  // Queues a tile for repainting; a tile already queued is ignored.
  void update(QVTile& tile) override;

  // The painter and the two targets (the targets are null without a renderer).
  FogBlocks* blocks = nullptr;
  FogView* fogView = nullptr;
  FogView* fogBlurView = nullptr;

  int local_player() const;
  const Arena* get_arena() const { return arena_; }

  // The queue points at the board's tiles: it is dropped before they are freed.
  void cleanup() override;

 private:
  void notify_group();
  void draw_blur(platform::Canvas& canvas) const;

  Game* game_ = nullptr;
  Arena* arena_ = nullptr;
  platform::RenderingServer* rendering_ = nullptr;
};

}  // namespace qv
