// The action bar on screen, on SDL's offscreen driver: a new match opens with the start unit
// selected and its bar at the bottom centre over the board, each button a light face with its
// label, and a disabled button drawn unlike an enabled one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "game/board/grid_control.h"
#include "game/hud/actions.h"
#include "game/hud/hud.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/styles.h"
#include "match_window.h"
#include "platform/ui/gui.h"

namespace {

constexpr int W = 960;
constexpr int H = 540;

int brightness(const platform::Image& image, int x, int y) {
  const auto p = image.pixel(x, y);
  return int(p[0]) + int(p[1]) + int(p[2]);
}

struct RectStats {
  double mean = 0.0;
  int dark = 0;  // pixels well below the face: the label
};

RectStats stats_in(const platform::Image& image, const platform::Rect2& r) {
  RectStats s;
  int n = 0;
  for (int y = int(r.position.y) + 3; y < int(r.position.y + r.size.y) - 3; ++y) {
    for (int x = int(r.position.x) + 3; x < int(r.position.x + r.size.x) - 3; ++x) {
      const int b = brightness(image, x, y);
      s.mean += b;
      s.dark += b < 350;
      ++n;
    }
  }
  if (n > 0) s.mean /= n;
  return s;
}

class ActionBarOnScreen : public qvtest::MatchWindow {
 protected:
  static_assert(W == WIDTH && H == HEIGHT, "the window's size");

  void SetUp() override {
    open_game(777u);
    if (HasFatalFailure()) return;
    hud_ = game_->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(hud_, nullptr);
    // The bar's wipe plays over the next frames.
    run_frames(40);
  }

  // The board with the interface over it.
  platform::Image frame() { return screen(); }

  qv::HUD* hud_ = nullptr;
};

TEST_F(ActionBarOnScreen, TheBarStandsAtTheBottomCentreWithLabelledButtonsAndShowsDisabledOnes) {
  qv::Actions* bar = hud_->get_action_buttons();
  ASSERT_NE(bar, nullptr) << "the start tile's unit is selected";
  ASSERT_FALSE(bar->isOpening);
  qv::Unit* unit = bar->unit();
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(unit->is_local());
  platform::Button* del = bar->get_button("Delete");
  ASSERT_NE(del, nullptr);
  ASSERT_FALSE(del->is_disabled());

  platform::Image shot = frame();
  ASSERT_EQ(shot.width, W);
  const platform::Rect2 whole = bar->get_global_rect();
  EXPECT_NEAR(whole.position.x + whole.size.x / 2.0f, W / 2.0f, 1.0f);
  EXPECT_GT(whole.position.y, H * 0.8f);
  EXPECT_LT(whole.position.y + whole.size.y, float(H));

  const RectStats enabled = stats_in(shot, del->get_global_rect());
  EXPECT_GT(enabled.mean, 500.0) << "a light button face over the dark board";
  EXPECT_GT(enabled.dark, 20) << "the label is drawn on the face";
  // The board just above the bar is dark space and tiles, not the bar.
  const int above = brightness(shot, int(whole.position.x) + 10, int(whole.position.y) - 30);
  EXPECT_LT(above, int(enabled.mean) - 150);

  // A button the unit cannot use is drawn unlike an enabled one.
  unit->set_moves(0);
  unit->set_attacks(0);
  platform::Button* off = nullptr;
  for (const char* name : {"Move", "Attack"}) {
    if (platform::Button* b = bar->get_button(name); b && b->is_disabled()) off = b;
  }
  ASSERT_NE(off, nullptr);
  shot = frame();
  const RectStats disabled = stats_in(shot, off->get_global_rect());
  const RectStats stillOn = stats_in(shot, del->get_global_rect());
  EXPECT_NEAR(stillOn.mean, enabled.mean, 5.0);
  EXPECT_GT(std::abs(disabled.mean - stillOn.mean), 8.0) << "disabled " << disabled.mean << " enabled " << stillOn.mean;
}

TEST_F(ActionBarOnScreen, MoveHighlightsTheReachableTilesOnTheBoard) {
  qv::Actions* bar = hud_->get_action_buttons();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->get_button("Move"), nullptr);
  ASSERT_FALSE(bar->get_button("Move")->is_disabled());
  qv::Unit* unit = bar->unit();
  // An empty reachable tile in view, away from stars, asteroids and the bar.
  const platform::Camera3D camera = view_->camera->cam->get_camera3d();
  qv::QVTile* target = nullptr;
  glm::ivec2 at{0};
  for (qv::QVTile* t : unit->get_movement_range()) {
    const glm::vec2 p = camera.unproject_position(t->get_world_loc_3d(), {float(W), float(H)});
    if (p.x < 40 || p.y < 40 || p.x > W - 40 || p.y > H - 120) continue;
    if (t->has_star() || t->has_asteroid() || t->get_unit() != nullptr) continue;
    bool quiet = true;
    for (qv::QVTile* n : t->get_surrounding()) quiet = quiet && !n->has_star();
    if (!quiet) continue;
    target = t;
    at = glm::ivec2(p);
    break;
  }
  ASSERT_NE(target, nullptr);
  // Away from the hover preview of the default state.
  view_->grid->hide();
  bar->clear_action(false);
  run_frames(60);
  const int before = brightness(frame(), at.x, at.y);
  bar->move();
  run_frames(30);
  const int after = brightness(frame(), at.x, at.y);
  EXPECT_GT(after, before + 120) << "the tile at (" << target->x << ", " << target->y << ") is highlighted";
}

}  // namespace
