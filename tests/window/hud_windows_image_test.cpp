// The tile window and a unit's badge on screen, on SDL's offscreen driver: a new match opens with
// the start unit selected; the selected tile's window stands at the bottom left on its light
// background with the framed unit picture, and the badge over the unit shows its green ring.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/hud/hud.h"
#include "game/hud/quick_info.h"
#include "game/hud/side_panel.h"
#include "game/hud/tile_details.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/styles.h"
#include "match_window.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"

namespace {

constexpr int W = 960;
constexpr int H = 540;

int brightness(const platform::Image& image, int x, int y) {
  const auto p = image.pixel(x, y);
  return int(p[0]) + int(p[1]) + int(p[2]);
}

double mean_in(const platform::Image& image, const platform::Rect2& r) {
  double sum = 0.0;
  int n = 0;
  for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y)
    for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x, ++n) sum += brightness(image, x, y);
  return n > 0 ? sum / n : 0.0;
}

class HudWindowsOnScreen : public qvtest::MatchWindow {
 protected:
  static_assert(W == WIDTH && H == HEIGHT, "the window's size");


};

TEST_F(HudWindowsOnScreen, TheSelectedTileWindowAndABadgeAreDrawnOverTheBoard) {
  open_game(777u);
  ASSERT_FALSE(HasFatalFailure());
  qv::HUD* hud = game_->get_node_as<qv::HUD>("HUDLayer");
  ASSERT_NE(hud, nullptr);
  run_frames(40);
  qv::TileDetails* window = hud->selectedTileDisplay;
  ASSERT_NE(window->current_tile, nullptr) << "the start tile is selected";
  qv::Unit* unit = window->current_tile->get_unit();
  ASSERT_NE(unit, nullptr);
  auto* badge = game_->get_node_as<qv::QuickInfoLayer>("QuickInfo")->get(*unit);
  ASSERT_NE(badge, nullptr);
  ASSERT_TRUE(badge->is_visible());

  const platform::Image shot = screen();
  const char* out = std::getenv("QV_SCREENSHOT_DIR");
  if (out != nullptr) platform::sdl::write_png((std::filesystem::path(out) / "hud_windows.png").string(), shot);

  // The window: at the left edge, clear of the side panel, on its light background.
  const platform::Rect2 r = window->get_global_rect();
  EXPECT_LT(r.position.x + r.size.x, W / 2.0f);
  EXPECT_GT(r.position.x, 0.0f);
  EXPECT_FALSE(r.intersects(hud->infoView->get_global_rect()));
  EXPECT_GT(r.position.y, 0.0f);
  EXPECT_LT(r.position.y + r.size.y, H / 2.0f + 80.0f);
  const platform::Rect2 handleArea = window->playerHandle->get_global_rect();
  EXPECT_GT(mean_in(shot, {{handleArea.position.x, handleArea.position.y + handleArea.size.y + 30.0f},
                           {40.0f, 8.0f}}),
            600.0)
      << "the window's light face";
  // The framed unit picture: a dark inside with the light icon on it.
  const platform::Rect2 tileIcon = window->tileIcon->get_global_rect();
  const double inside = mean_in(shot, {tileIcon.position + glm::vec2(4.0f, 4.0f), {8.0f, 8.0f}});
  EXPECT_LT(inside, 250.0) << "the frame's dark inside";
  const double icon = mean_in(shot, {tileIcon.position + tileIcon.size * 0.5f - glm::vec2(4.0f), {8.0f, 8.0f}});
  EXPECT_GT(icon, inside + 200.0) << "the unit picture";

  // The badge: its ring in green (full strength) over the unit.
  const platform::Rect2 ring = badge->circleind->get_global_rect();
  int green = 0;
  for (int y = int(ring.position.y); y < int(ring.position.y + ring.size.y); ++y) {
    for (int x = int(ring.position.x); x < int(ring.position.x + ring.size.x); ++x) {
      if (x < 0 || y < 0 || x >= W || y >= H) continue;
      const auto p = shot.pixel(x, y);
      green += p[1] > 180 && p[0] < 90 && p[2] < 90;
    }
  }
  EXPECT_GT(green, 30) << "the green ring at " << ring.position.x << ", " << ring.position.y;
}

}  // namespace
