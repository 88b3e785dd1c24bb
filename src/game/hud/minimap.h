#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/canvas.h"
#include "platform/render/color.h"
#include "platform/render/render_target.h"
#include "platform/ui/picture.h"

namespace qv {

class Arena;
class CameraControl;
class Game;
class HUD;
class InfoView;
class QVTile;

// How the minimap shows one tile to the local player: the hexagon's fill and, when the tile holds
// a ghost image or a command station in sight, the colour of the dot at its centre.
struct MinimapLook {
  platform::Color fill{0.0f, 0.0f, 0.0f, 1.0f};
  bool dot = false;
  platform::Color dotColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The look of a tile as `localPlayer` knows it, with the fog and unexplored colours of the theme
// in use; the match's allVis and noFog options decide what is known.
MinimapLook minimap_tile_look(const QVTile& tile, const Game& game, int localPlayer, platform::Color fogColor,
                              platform::Color unmappedColor);

// The painter of the minimap ("MapScene"): one flat hexagon per tile, painted into the minimap's
// render target. The scene sets its own fog and unexplored colours over the defaults below. A full paint covers every tile; otherwise only the queued tiles are painted over
// the image the target keeps.
class MapScene : public platform::Node {
 public:
  MapScene();

  platform::Color fogColor{0.0f, 0.0f, 0.0f, 0.5f};
  platform::Color unmappedColor{0.0f, 0.0f, 0.0f, 1.0f};
  platform::Color fogColorDark{0.0f, 0.0f, 0.0f, 0.5f};
  platform::Color unmappedColorDark{0.0f, 0.0f, 0.0f, 1.0f};
  double pix_width = 1.0;
  double pix_height = 1.0;
  std::vector<QVTile*> tilesToUpdate;
  bool refresh = false;

  void set_game(Game* game) { game_ = game; }
  // Paints what is due (nothing while the board is not loaded).
  void draw(platform::Canvas& canvas);
  // The corners of a tile's hexagon and its centre, in minimap pixels.
  std::array<glm::vec2, 6> hexagon(const QVTile& tile) const;
  glm::vec2 centre(const QVTile& tile) const;
  // Tiles painted by the last draw, in order (for tests and the saved-game preview's checks).
  int last_painted() const { return lastPainted_; }

 private:
  void paint(platform::Canvas& canvas, QVTile& tile) const;

  Game* game_ = nullptr;
  int lastPainted_ = 0;
};

// The minimap ("MapDisplay"): an image control showing its own render target, whose only content
// is the MapScene painter. A left click (on release) moves the camera to the point of the board
// drawn under the pointer.
class MapDisplay : public platform::TextureRect {
 public:
  MapDisplay();
  ~MapDisplay() override;

  InfoView* infoView = nullptr;
  CameraControl* cameraCont = nullptr;
  MapScene* scene = nullptr;

  // Sizes the minimap to the board's proportions at its current width and paints it in full.
  void initialize_map();
  void refresh();
  bool is_refreshing() const { return false; }
  // Queues one tile for repainting; a tile already queued is ignored.
  void update_tile(QVTile& tile);
  // The render target's picture (null before initialize_map or without a renderer).
  platform::TextureRef texture() const;
  const platform::RenderTargetRef& get_target() const { return target_; }
  // The picture the minimap shows now, 8-bit RGB with rows from the top (a saved game's preview);
  // empty before the minimap has a render target.
  std::vector<std::uint8_t> picture_rgb(int& width, int& height) const;
  // The minimap's width in pixels (the height follows the board's proportions).
  float mapWidth = 176.0f;

  // The world point shown at a point of the control.
  glm::vec2 world_point(glm::vec2 local) const;

  void cleanup() override;

 protected:
  void _gui_input(const platform::InputEvent& event) override;
  // A minimap sized before the interface had a renderer makes its target at its first drawing.
  void _draw(platform::UiPainter& painter) override;

 private:
  Arena* arena() const;
  // Makes the render target once a renderer is at hand; false without one.
  bool ensure_target();
  bool sized_ = false;
  platform::RenderTargetRef target_;
};

}  // namespace qv
