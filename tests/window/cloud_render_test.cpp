// The dust clouds on screen, on SDL's offscreen driver: a cloud the local player sees shows its
// colour, open space shows none, and the same cloud unexplored is darkened by the fog.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/board/cloud_control.h"
#include "game/board/fog_control.h"
#include "game/board/grid_control.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "game/match/qvtile.h"
#include "window/match_window.h"

namespace {

// A generated match seen from high above, the grid off the sampled points.
class CloudsOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override {
    open_match(777u, true);
    look_from_above();
    view_->grid->hide();
  }

  // Frames of the tree and the renderer together, as the game runs them.
  void run_frames(int frames) {
    for (int i = 0; i < frames; ++i) {
      app_->scene_tree().iteration(1.0 / 60.0);
      frame();
    }
  }

  // What the clouds add to the frame around a tile's centre: per channel, the mean over a small
  // square of the frame with the clouds less the frame without them.
  glm::dvec3 added_light(const qv::QVTile& tile) {
    const platform::Image with = frame();
    view_->clouds->plane->hide();
    const platform::Image without = frame();
    view_->clouds->plane->show();
    const glm::ivec2 c(on_screen(tile.get_world_loc_3d()));
    glm::dvec3 sum(0.0);
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        const auto p = with.pixel(c.x + dx, c.y + dy);
        const auto q = without.pixel(c.x + dx, c.y + dy);
        for (int k = 0; k < 3; ++k) sum[k] += double(p[k]) - double(q[k]);
        ++n;
      }
    }
    return sum / double(n);
  }

  // A tile in the middle of the screen, unexplored by the local player two rings round, with
  // nothing on it, whose ring is all of its kind (cloud without stars, or open space).
  qv::QVTile* find_tile(bool cloud) const {
    const int local = game_->thisPlayer;
    for (const auto& owned : game_->get_arena()->get_arena()) {
      qv::QVTile* t = owned.get();
      const glm::vec2 p = on_screen(t->get_world_loc_3d());
      if (p.x < 60 || p.y < 60 || p.x > WIDTH - 60 || p.y > HEIGHT - 60) continue;
      if (cloud != (t->get_color() >= 0) || t->has_asteroid() || t->is_occupied()) continue;
      bool fits = true;
      for (qv::QVTile* n : qv::Math::get_tile_range(t, 1)) fits = fits && (n->get_color() >= 0) == cloud && !n->has_star();
      for (qv::QVTile* n : qv::Math::get_tile_range(t, 2)) fits = fits && !n->is_mapped(local);
      if (fits) return t;
    }
    return nullptr;
  }

  void show_to_local_player(qv::QVTile& tile) {
    for (qv::QVTile* n : qv::Math::get_tile_range(&tile, 2)) n->set_vis_to_player(game_->thisPlayer);
  }
};

double total(const glm::dvec3& v) { return v.x + v.y + v.z; }

TEST_F(CloudsOnScreen, ASeenCloudShowsItsColourOpenSpaceNoneAndTheFogDarkensAnUnexploredOne) {
  // The image is taken two drawn frames after the stars stood; the targets then go.
  run_frames(3);
  ASSERT_TRUE(view_->clouds->is_done());
  EXPECT_EQ(view_->clouds->cloudView, nullptr);
  ASSERT_TRUE(view_->clouds->plane->texture);

  qv::QVTile* cloud = find_tile(true);
  qv::QVTile* open = find_tile(false);
  ASSERT_NE(cloud, nullptr) << "an unexplored cloud on screen";
  ASSERT_NE(open, nullptr) << "unexplored open space on screen";

  const glm::dvec3 unexplored = added_light(*cloud);
  show_to_local_player(*cloud);
  show_to_local_player(*open);
  run_frames(2);
  ASSERT_FALSE(cloud->updateFog);
  const glm::dvec3 seen = added_light(*cloud);
  const glm::dvec3 space = added_light(*open);

  // The seen cloud adds light in the way the colours of it and its ring lean (the blur mixes
  // neighbours of the other colour in).
  EXPECT_GT(total(seen), 40.0) << "the seen cloud";
  glm::dvec3 c(0.0);
  for (qv::QVTile* n : qv::Math::get_tile_range(cloud, 1)) {
    const qv::Color colour = qv::QV::get_arena_color(n->get_color());
    c += glm::dvec3(colour.r, colour.g, colour.b);
  }
  EXPECT_NEAR(seen.x / total(seen), c.x / total(c), 0.12);
  EXPECT_NEAR(seen.y / total(seen), c.y / total(c), 0.12);
  EXPECT_NEAR(seen.z / total(seen), c.z / total(c), 0.12);
  // Open space, seen, gets nothing.
  EXPECT_LT(std::abs(total(space)), 6.0) << "open space";
  // The same cloud before it was explored: far darker.
  EXPECT_LT(total(unexplored), 0.35 * total(seen)) << "the unexplored cloud";
}

}  // namespace
