#pragma once

#include <glm/vec2.hpp>

#include <span>

#include "platform/render/canvas.h"

namespace qv {

// Where the panels of the match screen stand, so that none lies over another at any window size
// the game offers and at any map size (the minimap, and with it the side panel, grows with the
// board's height):
// - the side panel in the top right corner;
// - the two tile windows in the bottom left corner, the hovered tile's over the selected tile's,
//   when the widest action bar leaves them room there, else in the top left corner;
// - the action bar at the bottom centre (it places itself; its widest size is given here);
// - the turn banner at the top, in the band between the tile windows and the side panel, and the
//   end-game button under the banner's place;
// - the music player under the side panel, at the right edge;
// - the build window in the middle of the room the others leave; where that room is too small
//   (the smallest windows), the tile windows step aside while it is open, and the window takes its
//   compact form when even that is needed;
// - the debrief in the room under the end-game button's place, the screen's width.
struct HudLayoutSizes {
  glm::vec2 screen{1280.0f, 720.0f};
  glm::vec2 sidePanel{0.0f, 0.0f};
  glm::vec2 tileWindow{0.0f, 0.0f};
  // The top of the action bar's row, from the bottom of the screen, and the widest bar's width.
  float actionBarRise = 0.0f;
  float actionBarWidth = 0.0f;
  glm::vec2 banner{0.0f, 0.0f};
  glm::vec2 musicPlayer{0.0f, 0.0f};
  glm::vec2 endGameButton{0.0f, 0.0f};
  glm::vec2 buildWindow{0.0f, 0.0f};
  glm::vec2 buildWindowCompact{0.0f, 0.0f};
};

struct HudLayout {
  static constexpr float MARGIN = 8.0f;

  platform::Rect2 sidePanel;
  platform::Rect2 hoveredTile;
  platform::Rect2 selectedTile;
  platform::Rect2 banner;
  platform::Rect2 musicPlayer;
  platform::Rect2 endGameButton;
  platform::Rect2 buildWindow;
  platform::Rect2 debriefRoom;
  // While the build window is open: whether the tile windows stay, and whether the window takes
  // its compact form.
  bool tilesBesideBuildWindow = true;
  bool compactBuildWindow = false;
};

HudLayout lay_out_hud(const HudLayoutSizes& sizes);

// The place nearest to `wanted` (same size) that lies on the screen and over none of `taken`;
// `wanted` itself when it is clear, and as near as the screen allows when no place is.
glm::vec2 clear_place(const platform::Rect2& wanted, std::span<const platform::Rect2> taken, glm::vec2 screen);

}  // namespace qv
