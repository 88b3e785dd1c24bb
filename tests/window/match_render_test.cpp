// A generated match on screen, on SDL's offscreen driver: what stands on a tile shows at the
// tile's projected centre (a star, an asteroid, open space), and what lies out of view is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/grid_control.h"
#include "game/hud/match_scene.h"
#include "game/foundation/opts.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "platform/sdl/app.h"
#include "window/match_window.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

int brightness(Pixel p) { return int(p[0]) + int(p[1]) + int(p[2]); }

class MatchOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override { open_match(777u, false); }

  std::optional<glm::ivec2> on_screen(const qv::QVTile& tile) const {
    const glm::vec2 p = MatchWindow::on_screen(tile.get_world_loc_3d());
    if (p.x < 20 || p.y < 20 || p.x > 940 || p.y > 520) return std::nullopt;
    return glm::ivec2(p);
  }

  // Nothing within `steps` tiles: no star, asteroid or unit.
  static bool empty_around(qv::QVTile* tile, int steps) {
    for (qv::QVTile* t : qv::Math::get_tile_range(tile, steps)) {
      if (t->has_star() || t->has_asteroid() || t->get_unit() != nullptr) return false;
    }
    return true;
  }

};

TEST_F(MatchOnScreen, StarsAsteroidsAndOpenSpaceShowAtTheirTilesCentres) {
  // From high above the middle of the board, so that many tiles are on screen.
  look_from_above();
  view_->grid->hide();  // the grid's outlines stay off the sampled centres anyway; keep them out
  const platform::Image shot = frame();
  ASSERT_EQ(shot.width, 960);
  const qv::Arena& arena = *game_->get_arena();
  const Pixel space{static_cast<std::uint8_t>(platform::to_byte(platform::DEFAULT_CLEAR_COLOR.r)),
                    static_cast<std::uint8_t>(platform::to_byte(platform::DEFAULT_CLEAR_COLOR.g)),
                    static_cast<std::uint8_t>(platform::to_byte(platform::DEFAULT_CLEAR_COLOR.b)), 255};
  int stars = 0, rocks = 0, open = 0;
  for (const auto& owned : arena.get_arena()) {
    qv::QVTile* tile = owned.get();
    const std::optional<glm::ivec2> at = on_screen(*tile);
    if (!at || tile->get_unit() != nullptr) continue;
    const Pixel p = shot.pixel(at->x, at->y);
    if (tile->has_star()) {
      ++stars;
      EXPECT_GT(brightness(p), 300) << "star at (" << tile->x << ", " << tile->y << ")";
    } else if (tile->has_asteroid() && glm::length(tile->get_asteroid_props()->translation) < 1.0f &&
               tile->get_asteroid_props()->scale > 0.3f) {
      ++rocks;
      // A rock: lit grey, far from the dark of space; no strong tint.
      EXPECT_GT(brightness(p), brightness(space) + 60) << "asteroid at (" << tile->x << ", " << tile->y << ")";
    } else if (empty_around(tile, 2)) {
      ++open;
      EXPECT_LT(brightness(p), brightness(space) + 40) << "open space at (" << tile->x << ", " << tile->y << ")";
    }
  }
  EXPECT_GT(stars, 0);
  EXPECT_GT(rocks, 0);
  EXPECT_GT(open, 0);
}

TEST_F(MatchOnScreen, SurfacesOutOfViewAreLeftOutOfTheFrame) {
  view_->camera->zoom = 1.0;
  view_->camera->handle_zoom();
  frame();
  const platform::RenderingServer::FrameStats nearView = app_->rendering_server().get_frame_stats();
  EXPECT_EQ(nearView.meshDraws, view_->submitted());
  EXPECT_GT(nearView.drawCalls, 0);
  EXPECT_LT(nearView.drawCalls, nearView.meshDraws) << "most of the board is out of view from near";
  view_->camera->zoom = 0.0;
  view_->camera->handle_zoom();
  frame();
  const platform::RenderingServer::FrameStats farView = app_->rendering_server().get_frame_stats();
  EXPECT_GT(farView.drawCalls, nearView.drawCalls);
  EXPECT_GT(farView.triangles, nearView.triangles);
}

}  // namespace
