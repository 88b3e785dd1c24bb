// Effects on screen, on SDL's offscreen driver: a launch burst, a gravity bomb's shock spheres and
// a flame chain brighten the board where they play (their shaders build and draw).

#include <gtest/gtest.h>

#include "game/board/fx/effect_scenes.h"
#include "game/board/fx/fx_control.h"
#include "game/board/grid_control.h"
#include "game/match/arena.h"
#include "game/match/player.h"
#include "window/match_window.h"

namespace {

// Sums red, green and blue over a square of 2 * half + 1 pixels a side, so half = 40 covers 81 x
// 81 = 6561 pixels. Pixels outside the image add nothing, so sums compare fairly only when the
// same square is used.
int brightness_around(const platform::Image& image, glm::vec2 centre, int half) {
  int sum = 0;
  for (int y = int(centre.y) - half; y <= int(centre.y) + half; ++y)
    for (int x = int(centre.x) - half; x <= int(centre.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const auto p = image.pixel(x, y);
      sum += int(p[0]) + int(p[1]) + int(p[2]);
    }
  return sum;
}

class FxOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override {
    open_match(4242u, false);
    view_->grid->hide();
  }
  void step(int frames) {
    // Each iteration advances the scene by a fixed 1/60 s, whatever the wall clock does: step(30)
    // is half a second of play.
    for (int i = 0; i < frames; ++i) app_->scene_tree().iteration(1.0 / 60.0);
  }
  qv::FxControl& fx() { return *game_->get_node_as<qv::FxControl>(qv::FxControl::NODE_NAME); }
};

TEST_F(FxOnScreen, EffectsBrightenTheBoardWhereTheyPlay) {
  const glm::vec3 middle = view_->camera->position;
  qv::QVTile* tile = game_->get_arena()->world_to_tile(middle);
  ASSERT_NE(tile, nullptr);
  const glm::vec3 at = tile->get_world_loc_3d();
  const glm::vec2 pixel = on_screen(at);
  // The margin of 80 is twice the half size of 40, which keeps the whole measured square inside
  // the frame.
  ASSERT_TRUE(pixel.x > 80 && pixel.y > 80 && pixel.x < WIDTH - 80 && pixel.y < HEIGHT - 80);
  const int before = brightness_around(frame(), pixel, 40);

  game_->particleDetail = qv::Game::QUALITY_XHIGH;
  fx().spawn_launch_effects(*tile, *game_->get_player(game_->thisPlayer));
  step(30);
  const int burst = brightness_around(frame(), pixel, 40);
  // The margin of 1600 over 6561 pixels is about a quarter of a colour step per pixel.
  EXPECT_GT(burst, before + 40 * 40) << "the launch burst shows";

  step(150);
  for (platform::Node* n : game_->effects->get_children())
    EXPECT_EQ(dynamic_cast<qv::BrownianSpawnFX*>(n), nullptr) << "the burst has freed itself";
  // Taken 180 frames (3 s) after the launch, this becomes the baseline for the second pair of
  // effects.
  const int after = brightness_around(frame(), pixel, 40);
  EXPECT_LT(after, burst) << before;

  auto bomb = std::make_unique<qv::GravityBomb>();
  bomb->position = at;
  bomb->setMask = false;
  game_->effects->add_child(std::move(bomb));
  auto trail = std::make_unique<qv::FlameTrail>();
  trail->position = at;
  // Ownership moves to the effects node, so the returned pointer is the one to use from here on.
  qv::FlameTrail* flames = game_->effects->add_child(std::move(trail));
  flames->init(16, 0.2, 10.0, 0.2, 1.0, 6.0, 8.0, 1.5, 2.5, -0.3, 0.3, 0.2);
  step(24);
  EXPECT_GT(brightness_around(frame(), pixel, 40), after + 40 * 40) << "the bomb's spheres and the flames show";
}

}  // namespace
