// The fog of war on screen, on SDL's offscreen driver: the mask painted into its render target
// (explored red, seen green, unexplored black) and a star on an unexplored tile drawn darker than
// one on a tile the local player sees.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/fog_control.h"
#include "game/board/grid_control.h"
#include "game/board/match_scene.h"
#include "game/board/territory_boundaries.h"
#include "game/foundation/qv_math.h"
#include "game/match/command_station.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "game/foundation/opts.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include <filesystem>
#include "window/match_window.h"

namespace {

int brightness(const std::array<std::uint8_t, 4>& p) { return int(p[0]) + int(p[1]) + int(p[2]); }

// A generated match with its fog mask, seen from high above;
// the grid stays off the sampled points.
class FogOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override {
    open_match(777u, true);
    look_from_above();
    view_->grid->hide();
  }
};

TEST_F(FogOnScreen, AnUnexploredStarIsDrawnDarkerThanASeenOne) {
  ASSERT_TRUE(view_->fog->initialized);
  ASSERT_NE(view_->fog->get_mask(), nullptr);
  const platform::Camera3D camera = view_->camera->cam->get_camera3d();
  const int local = game_->thisPlayer;
  std::vector<qv::QVTile*> stars;
  for (const auto& owned : game_->get_arena()->get_arena()) {
    qv::QVTile* tile = owned.get();
    if (!tile->has_star() || tile->is_mapped(local) || tile->get_unit() != nullptr) continue;
    if (glm::length(tile->get_star_props()->translation) > 1.0f) continue;
    const glm::vec2 p = camera.unproject_position(tile->get_world_loc_3d(), {960.0f, 540.0f});
    if (p.x < 40 || p.y < 40 || p.x > 920 || p.y > 500) continue;
    stars.push_back(tile);
  }
  ASSERT_GE(stars.size(), 2u) << "two unexplored stars on screen";
  qv::QVTile* seen = stars.front();
  qv::QVTile* unexplored = stars.back();
  seen->set_vis_to_player(local);
  EXPECT_TRUE(seen->updateFog);
  frame();
  const platform::Image shot = frame();
  EXPECT_FALSE(seen->updateFog);

  // The raw mask: the seen tile's hexagon red and green, the unexplored one black.
  const platform::Image raw = view_->fog->fogView->target->get_image();
  auto centre_of = [&](const qv::QVTile& tile) {
    glm::vec2 c(0.0f);
    for (const glm::vec2& p : view_->fog->blocks->hexagon(tile)) c += p;
    return glm::ivec2(c / 6.0f);
  };
  const auto seenMask = raw.pixel(centre_of(*seen).x, centre_of(*seen).y);
  const auto darkMask = raw.pixel(centre_of(*unexplored).x, centre_of(*unexplored).y);
  EXPECT_EQ(seenMask[0], 255);
  EXPECT_EQ(seenMask[1], 255);
  EXPECT_EQ(seenMask[2], 0);
  EXPECT_EQ(darkMask[0], 0);
  EXPECT_EQ(darkMask[1], 0);
  // The blurred copy the materials read keeps the seen tile bright at its centre.
  const platform::Image blurred = view_->fog->fogBlurView->target->get_image();
  EXPECT_GT(blurred.pixel(centre_of(*seen).x, centre_of(*seen).y)[1], 170);
  EXPECT_LT(blurred.pixel(centre_of(*unexplored).x, centre_of(*unexplored).y)[0], 40);

  // On screen.
  const glm::ivec2 a(on_screen(seen->get_world_loc_3d()));
  const glm::ivec2 b(on_screen(unexplored->get_world_loc_3d()));
  const int lit = brightness(shot.pixel(a.x, a.y));
  const int dark = brightness(shot.pixel(b.x, b.y));
  EXPECT_GT(lit, 250) << "the seen star";
  EXPECT_LT(dark, 80) << "the unexplored star";
  EXPECT_GT(lit, dark + 200);
}

TEST_F(FogOnScreen, ALocalStationsTerritoryIsOutlinedInItsColour) {
  const int local = game_->thisPlayer;
  qv::Player& player = *game_->get_player(local);
  // A free tile in the middle of the screen, with no unit or star near its territory.
  qv::QVTile* site = nullptr;
  for (const auto& owned : game_->get_arena()->get_arena()) {
    qv::QVTile* t = owned.get();
    const glm::vec2 p = on_screen(t->get_world_loc_3d());
    if (p.x < 160 || p.y < 120 || p.x > 800 || p.y > 420 || t->has_asteroid()) continue;
    bool clear = true;
    for (qv::QVTile* n : qv::Math::get_tile_range(t, 4)) clear = clear && !n->is_occupied() && !n->has_star();
    if (clear) {
      site = t;
      break;
    }
  }
  ASSERT_NE(site, nullptr);
  std::unique_ptr<qv::Unit> unit = qv::make_unit(qv::QV::UNIT_COMMAND_STATION, game_);
  static_cast<qv::CommandStation&>(*unit).calcBoundaries = true;
  unit->place_on(*site);
  player.add_unit(std::move(unit));
  for (int i = 0; i < 600 && !view_->boundaries->on_board(local); ++i) {
    game_->TERRITORY_GEN.wait_for_tasks();
    app_->scene_tree().iteration(1.0 / 60.0);
  }
  ASSERT_TRUE(view_->boundaries->on_board(local));
  const platform::Image with = frame();
  view_->boundaries->get_boundary(local)->hide();
  const platform::Image without = frame();
  view_->boundaries->get_boundary(local)->show();

  // The outline brightens a band along the territory's edge in the faction's colour.
  const qv::Color c = qv::QV::get_player_color(player.color);
  int changed = 0;
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const auto p = with.pixel(x, y);
      const auto q = without.pixel(x, y);
      const int d = brightness(p) - brightness(q);
      if (d <= 30) continue;
      ++changed;
      r += p[0] - q[0];
      g += p[1] - q[1];
      b += p[2] - q[2];
    }
  }
  EXPECT_GT(changed, 1500) << "a ring of 3 tiles' radius";
  // The added light leans the way the faction's colour does.
  const double total = r + g + b;
  ASSERT_GT(total, 0.0);
  const double sum = c.r + c.g + c.b;
  EXPECT_NEAR(r / total, c.r / sum, 0.15);
  EXPECT_NEAR(g / total, c.g / sum, 0.15);
  EXPECT_NEAR(b / total, c.b / sum, 0.15);
  // Nothing changes at the station's own centre, deep inside the territory.
  const glm::ivec2 centre(on_screen(site->get_world_loc_3d()) + glm::vec2(0.0f, -40.0f));
  EXPECT_LT(std::abs(brightness(with.pixel(centre.x, centre.y)) - brightness(without.pixel(centre.x, centre.y))), 30);
}

}  // namespace

namespace {

// A match whose clouds are orange and yellow: warm stars, the colours that the fog's cool tint
// once turned green.
class RememberedOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override {
    open_match(777u, true, WIDTH, HEIGHT, [](qv::Opts& s) {
      s.mapColor1 = qv::QV::ARENA_ORANGE;
      s.mapColor2 = qv::QV::ARENA_YELLOW;
    });
    look_from_above();
    view_->grid->hide();
  }
};

TEST_F(RememberedOnScreen, StarsAndAsteroidsOutOfSightAreDimmedInTheFogsTintNotTurnedGreen) {
  const platform::Camera3D camera = view_->camera->cam->get_camera3d();
  const int local = game_->thisPlayer;
  std::vector<qv::QVTile*> watched;
  int stars = 0;
  int rocks = 0;
  for (const auto& owned : game_->get_arena()->get_arena()) {
    qv::QVTile* tile = owned.get();
    if (tile->is_mapped(local) || tile->get_unit() != nullptr) continue;
    const glm::vec2 p = camera.unproject_position(tile->get_world_loc_3d(), {960.0f, 540.0f});
    if (p.x < 40 || p.y < 40 || p.x > 920 || p.y > 500) continue;
    if (tile->has_star() && glm::length(tile->get_star_props()->translation) < 1.0f && stars < 3) {
      watched.push_back(tile);
      ++stars;
    } else if (tile->has_asteroid() && rocks < 3) {
      watched.push_back(tile);
      ++rocks;
    }
  }
  ASSERT_EQ(stars, 3);
  ASSERT_EQ(rocks, 3);
  for (qv::QVTile* t : watched) t->set_vis_to_player(local);
  frame();
  const platform::Image seen = frame();
  // Out of sight again, and a few turns' worth of other changes to the mask.
  for (qv::QVTile* t : watched) t->set_invis_to_player(local);
  for (int i = 0; i < 30; ++i) {
    qv::QVTile* other = watched[static_cast<std::size_t>(i) % watched.size()]->get_surrounding().front();
    if (i % 2 == 0) other->set_vis_to_player(local);
    else other->set_invis_to_player(local);
    app_->scene_tree().iteration(1.0 / 60.0);
    frame();
  }
  const platform::Image remembered = frame();
  if (const char* folder = std::getenv("QV_TEST_IMAGES")) {
    platform::sdl::write_png((std::filesystem::path(folder) / "fog_seen.png").string(), seen);
    platform::sdl::write_png((std::filesystem::path(folder) / "fog_remembered.png").string(), remembered);
  }
  for (qv::QVTile* t : watched) {
    SCOPED_TRACE(t->has_star() ? "a star" : "an asteroid");
    const glm::ivec2 at(on_screen(t->get_world_loc_3d()));
    const auto before = seen.pixel(at.x, at.y);
    const auto after = remembered.pixel(at.x, at.y);
    EXPECT_LT(brightness(after), brightness(before) * 2 / 3) << "dimmed";
    EXPECT_GT(brightness(after), 20) << "still there";
    // The fog's tint is cyan: blue at least as strong as green, and red below both.
    EXPECT_LE(int(after[1]), int(after[2]) + 12) << "not green";
    EXPECT_LT(int(after[0]), int(after[1]));
  }
}

}  // namespace
