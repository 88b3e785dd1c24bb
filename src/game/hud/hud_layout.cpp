#include "game/hud/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qv {

namespace {

using platform::Rect2;

constexpr float M = HudLayout::MARGIN;

// A rectangle of `size` centred in `room`, kept to its top left when the room is smaller.
Rect2 centred_in(const Rect2& room, glm::vec2 size) {
  const glm::vec2 at = room.position + glm::max(glm::vec2(0.0f), (room.size - size) * 0.5f);
  return {glm::round(at), size};
}

bool fits(const Rect2& room, glm::vec2 size) { return size.x <= room.size.x && size.y <= room.size.y; }

}  // namespace

HudLayout lay_out_hud(const HudLayoutSizes& s) {
  HudLayout out;
  const glm::vec2 screen = s.screen;
  out.sidePanel = {{screen.x - M - s.sidePanel.x, M}, s.sidePanel};
  const bool besideBar = M + s.tileWindow.x + M <= (screen.x - s.actionBarWidth) * 0.5f &&
                        3.0f * M + 2.0f * s.tileWindow.y <= screen.y - M - s.sidePanel.y;
  if (besideBar) {
    out.selectedTile = {{M, screen.y - M - s.tileWindow.y}, s.tileWindow};
    out.hoveredTile = {{M, out.selectedTile.position.y - M - s.tileWindow.y}, s.tileWindow};
  } else {
    out.hoveredTile = {{M, M}, s.tileWindow};
    out.selectedTile = {{M, 2.0f * M + s.tileWindow.y}, s.tileWindow};
  }

  // The band between the tile windows and the side panel, from the top down to the action bar.
  const float bandLeft = M + s.tileWindow.x + M;
  const float bandRight = out.sidePanel.position.x - M;
  const float bandWidth = std::max(0.0f, bandRight - bandLeft);
  const float bannerWidth = std::min(s.banner.x, bandWidth);
  out.banner = {{std::round(bandLeft + (bandWidth - bannerWidth) * 0.5f), M}, {bannerWidth, s.banner.y}};
  // The match's end is told where its turns are: the end-game button comes under the banner.
  const float endWidth = std::min(s.endGameButton.x, bandWidth);
  out.endGameButton = {{std::round(bandLeft + (bandWidth - endWidth) * 0.5f), out.banner.position.y + out.banner.size.y + M},
                       {endWidth, s.endGameButton.y}};
  out.musicPlayer = {{screen.x - M - s.musicPlayer.x, out.sidePanel.position.y + out.sidePanel.size.y + M}, s.musicPlayer};
  // Just under the end-game button (as close as the regular debrief stands under it on the
  // largest screens), to the screen's edges.
  constexpr float underButton = 2.0f;
  const float debriefTop = out.endGameButton.end().y + underButton;
  out.debriefRoom = {{M, debriefTop}, {std::max(0.0f, screen.x - 2.0f * M), std::max(0.0f, screen.y - M - debriefTop)}};

  const float bottom = screen.y - s.actionBarRise - M;
  const float belowBanner = out.banner.position.y + out.banner.size.y + M;
  const Rect2 band{{bandLeft, belowBanner}, {bandWidth, std::max(0.0f, bottom - belowBanner)}};
  if (fits(band, s.buildWindow)) {
    out.buildWindow = centred_in(band, s.buildWindow);
    return out;
  }
  // The tile windows step aside: the room reaches the left edge and the top (no banner shows on
  // the local player's own turn, when the window can open).
  out.tilesBesideBuildWindow = false;
  const Rect2 room{{M, M}, {std::max(0.0f, bandRight - M), std::max(0.0f, bottom - M)}};
  if (fits(room, s.buildWindow)) {
    out.buildWindow = centred_in(room, s.buildWindow);
    return out;
  }
  out.compactBuildWindow = true;
  out.buildWindow = centred_in(room, s.buildWindowCompact);
  return out;
}

glm::vec2 clear_place(const Rect2& wanted, std::span<const Rect2> taken, glm::vec2 screen) {
  const glm::vec2 size = wanted.size;
  const auto clear = [&](glm::vec2 at) {
    const Rect2 r{at, size};
    if (at.x < 0.0f || at.y < 0.0f || at.x + size.x > screen.x || at.y + size.y > screen.y) return false;
    return std::none_of(taken.begin(), taken.end(), [&](const Rect2& t) { return t.intersects(r); });
  };
  if (clear(wanted.position)) return wanted.position;
  // Every free place that is nearest to the wish has its sides on the wish's, on a panel's or on
  // the screen's edges: try those.
  std::vector<float> xs{wanted.position.x, 0.0f, screen.x - size.x};
  std::vector<float> ys{wanted.position.y, 0.0f, screen.y - size.y};
  for (const Rect2& t : taken) {
    xs.push_back(t.position.x - size.x - 1.0f);
    xs.push_back(t.position.x + t.size.x + 1.0f);
    ys.push_back(t.position.y - size.y - 1.0f);
    ys.push_back(t.position.y + t.size.y + 1.0f);
  }
  glm::vec2 best = glm::clamp(wanted.position, glm::vec2(0.0f), glm::max(glm::vec2(0.0f), screen - size));
  float bestDistance = std::numeric_limits<float>::max();
  for (const float x : xs) {
    for (const float y : ys) {
      const glm::vec2 at{std::round(x), std::round(y)};
      if (!clear(at)) continue;
      const glm::vec2 d = at - wanted.position;
      const float distance = d.x * d.x + d.y * d.y;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = at;
      }
    }
  }
  return best;
}

}  // namespace qv
