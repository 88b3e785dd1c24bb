// The fog-of-war mask: its size and the coordinates materials read it by, the colour of every
// tile for each kind of fog, the first full paint, repaints of only the tiles whose sight changed
// (once per frame however often they are queued), a unit's move, and the materials that get the
// mask when it is made or after.

#include "game/board/fog_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "game/board/asteroid_control.h"
#include "game/board/debris_field.h"
#include "game/board/resources.h"
#include "game/foundation/qv.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"
#include "support/board_fixture.h"
#include "board/fog_fixture.h"
#include "board/polygon_canvas.h"
#include "support/match_fixture.h"

namespace {

using qv::FogControl;
using qv::QV;
using qvtest::MatchFixture;
using qvtest::PolygonCanvas;

// A fixture match with the mask under its board, made with a renderer without a device.
struct FogMatch {
  explicit FogMatch(int width = 12, int height = 10, qvtest::BoardOptions options = {})
      : match(width, height, 2, 7, {}, options) {
    fog = qvtest::add_fog_mask(*match.game, &rendering);
  }
  // One frame of the renderer: the due targets draw (the painter runs).
  void frame() {
    rendering.begin_frame(64, 64);
    rendering.end_frame();
  }
  // What the painter paints now, into a canvas that keeps it.
  PolygonCanvas paint() {
    PolygonCanvas canvas;
    fog->blocks->draw(canvas);
    return canvas;
  }

  platform::NullRenderingServer rendering;
  MatchFixture match;
  FogControl* fog = nullptr;
};

TEST(FogMask, SizeAndCoordinatesPutEachTileOnItsHexagon) {
  FogMatch f(32, 32);
  EXPECT_NEAR(f.fog->get_mask_width(), 169.5, 1e-9);
  EXPECT_NEAR(f.fog->get_mask_height(), 5.19615 * 36.5, 1e-9);
  ASSERT_TRUE(f.fog->fogView->target && f.fog->fogBlurView->target);
  EXPECT_EQ(f.fog->fogView->target->get_width(), 169);
  EXPECT_EQ(f.fog->fogView->target->get_height(), 189);
  EXPECT_EQ(f.fog->fogBlurView->target->get_width(), 169);
  EXPECT_EQ(f.fog->fogBlurView->target->get_height(), 189);
  EXPECT_EQ(f.fog->get_mask(), f.fog->fogBlurView->target->get_texture());

  const glm::vec2 offset = f.fog->get_mask_offset();
  const glm::vec2 scale = f.fog->get_mask_world_scale();
  EXPECT_NEAR(offset.x, 12.0 / 169.5, 1e-6);
  EXPECT_NEAR(offset.y, 10.3923 / 189.659475, 1e-6);
  EXPECT_NEAR(1.0 / scale.x, 452.0, 1e-3);
  EXPECT_NEAR(1.0 / scale.y, 505.7586, 1e-3);

  // By the world route (as the materials compute) and by the painted hexagon in the texture of
  // whole pixels, every tile lands on the same point: the centre of its own hexagon.
  const glm::vec2 texels(169.0f, 189.0f);
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {15, 16}, {31, 31}, {30, 0}}) {
    const qv::QVTile& tile = f.match.tile(x, y);
    const glm::vec2 world = tile.worldLoc * scale + offset;
    const std::array<glm::vec2, 6> hex = f.fog->blocks->hexagon(tile);
    glm::vec2 centre(0.0f);
    for (const glm::vec2& p : hex) centre += p;
    centre /= 6.0f;
    const glm::vec2 painted = centre / texels;
    EXPECT_NEAR(world.x, painted.x, 1e-5) << x << ", " << y;
    EXPECT_NEAR(world.y, painted.y, 1e-5) << x << ", " << y;
    if (x == 0 && y == 0) {
      EXPECT_NEAR(world.x, 0.0885, 1e-4);
      EXPECT_NEAR(world.y, 0.0685, 1e-4);
    }
  }
  // Neighbouring hexagons share an edge: the north-east corner of (0, 0) is the north-west corner
  // of its south-east neighbour (1, 0)'s... top-left corner lies on (0,0)'s right corner row.
  const auto a = f.fog->blocks->hexagon(f.match.tile(0, 0));
  const auto b = f.fog->blocks->hexagon(f.match.tile(1, 0));
  EXPECT_NEAR(glm::distance(a[3], b[1]), 0.0f, 1e-4f);  // right corner of (0,0) = top-left of (1,0)
  EXPECT_NEAR(glm::distance(a[4], b[0]), 0.0f, 1e-4f);  // bottom-right of (0,0) = left corner of (1,0)
}

TEST(FogMask, TileColourFollowsTheOptionsAndTheLocalPlayersSight) {
  struct Case {
    bool allVis, noFog, mapped;
    int unitVis;
    float red, green;
  };
  const Case cases[] = {
      {true, true, false, 0, 1, 1},   {true, true, true, 3, 1, 1},
      {true, false, true, 1, 1, 1},   {true, false, true, 0, 1, 0},
      {false, false, true, 2, 1, 1},  {false, false, true, 0, 1, 0},
      {false, false, false, 0, 0, 0}, {false, true, true, 1, 1, 1},
      {false, true, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    qv::QVTile tile(3, 4, 2, nullptr, -1, c.allVis, c.noFog);
    tile.set_mapped(1, c.mapped);
    tile.set_unit_vis(1, c.unitVis);
    // The other faction's sight never counts.
    tile.set_mapped(0, true);
    tile.set_unit_vis(0, 1);
    const platform::Color colour = qv::fog_tile_color(tile, 1);
    EXPECT_EQ(colour.r, c.red) << c.allVis << c.noFog << c.mapped << c.unitVis;
    EXPECT_EQ(colour.g, c.green) << c.allVis << c.noFog << c.mapped << c.unitVis;
    EXPECT_EQ(colour.b, 0.0f);
    EXPECT_EQ(colour.a, 1.0f);
  }
}

TEST(FogMask, FirstPaintCoversTheBoardThenOnlyChangedTilesRepaintOncePerFrame) {
  FogMatch f(12, 10);
  EXPECT_TRUE(f.fog->initialized);
  // Tiles queued before the first paint (units placed before the first frame) are painted with
  // the whole board, not instead of it.
  f.match.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  EXPECT_FALSE(f.fog->blocks->tilesToUpdate.empty());
  PolygonCanvas first = f.paint();
  ASSERT_EQ(first.polygons.size(), 12u * 10u);
  // Column by column, row by row: polygon i is tile (i / 10, i % 10).
  for (std::size_t i = 0; i < first.polygons.size(); ++i) {
    const qv::QVTile& tile = f.match.tile(static_cast<int>(i / 10), static_cast<int>(i % 10));
    EXPECT_EQ(first.polygons[i].color, qv::fog_tile_color(tile, 0));
    EXPECT_FALSE(tile.updateFog);
  }
  EXPECT_TRUE(f.fog->blocks->tilesToUpdate.empty());
  const qv::QVTile& under = f.match.tile(5, 5);
  EXPECT_EQ(qv::fog_tile_color(under, 0), (platform::Color{1, 1, 0, 1}));
  EXPECT_EQ(qv::fog_tile_color(f.match.tile(11, 0), 0), (platform::Color{0, 0, 0, 1}));
  f.frame();  // the targets' own first drawing

  // Nothing changed: nothing is due.
  EXPECT_EQ(f.fog->fogView->target->updateMode, platform::RenderTarget::UpdateMode::DISABLED);
  f.match.step();
  EXPECT_TRUE(f.fog->blocks->tilesToUpdate.empty());

  // One far tile queued three times in a frame: queued once, both targets due once.
  qv::QVTile& far = f.match.tile(11, 0);
  far.set_vis_to_player(0);
  far.set_invis_to_player(0);
  far.set_vis_to_player(0);
  ASSERT_EQ(f.fog->blocks->tilesToUpdate.size(), 1u);
  EXPECT_TRUE(far.updateFog);
  EXPECT_EQ(f.fog->fogView->target->updateMode, platform::RenderTarget::UpdateMode::ONCE);
  EXPECT_EQ(f.fog->fogBlurView->target->updateMode, platform::RenderTarget::UpdateMode::ONCE);
  // The other faction's sight queues nothing.
  f.match.tile(10, 0).set_vis_to_player(1);
  EXPECT_EQ(f.fog->blocks->tilesToUpdate.size(), 1u);

  PolygonCanvas second = f.paint();
  ASSERT_EQ(second.polygons.size(), 1u);
  EXPECT_EQ(second.polygons[0].color, (platform::Color{1, 1, 0, 1}));
  EXPECT_FALSE(far.updateFog);
  // Seen no more: explored stays, seen goes.
  far.set_invis_to_player(0);
  PolygonCanvas third = f.paint();
  ASSERT_EQ(third.polygons.size(), 1u);
  EXPECT_EQ(third.polygons[0].color, (platform::Color{1, 0, 0, 1}));
}

TEST(FogMask, TheRendererRunsThePainterAndTheBlurWhenTheMaskIsDue) {
  FogMatch f(8, 8);
  f.frame();
  EXPECT_EQ(f.fog->fogView->target->updateMode, platform::RenderTarget::UpdateMode::DISABLED);
  EXPECT_EQ(f.fog->fogBlurView->target->updateMode, platform::RenderTarget::UpdateMode::DISABLED);
  EXPECT_FALSE(f.fog->blocks->full_paint_pending());
  f.match.tile(2, 2).set_vis_to_player(0);
  f.match.tile(3, 2).set_vis_to_player(0);
  EXPECT_EQ(f.fog->blocks->tilesToUpdate.size(), 2u);
  f.frame();
  EXPECT_TRUE(f.fog->blocks->tilesToUpdate.empty());
  EXPECT_FALSE(f.match.tile(2, 2).updateFog);
  // The blur reads the raw texture: nine copies over the whole target.
  PolygonCanvas blur;
  f.fog->fogBlurView->target->draw(blur);
  EXPECT_EQ(blur.textures, 9);
  EXPECT_TRUE(blur.polygons.empty());
}

TEST(FogMask, AMovingUnitRepaintsTheTilesItStartsAndStopsSeeing) {
  FogMatch f(16, 8);
  qv::Unit& ship = f.match.place(0, QV::UNIT_NIGHTHAWK, 3, 4);
  f.paint();
  std::set<const qv::QVTile*> seenBefore;
  for (const auto& t : f.match.game->get_arena()->get_arena()) {
    if (t->is_visible(0)) seenBefore.insert(t.get());
  }
  ship.move_along_path({&f.match.tile(3, 4), &f.match.tile(4, 4), &f.match.tile(5, 4), &f.match.tile(6, 4)});
  ASSERT_TRUE(f.match.settle());
  std::set<const qv::QVTile*> changed;
  for (const auto& t : f.match.game->get_arena()->get_arena()) {
    if (t->is_visible(0) != (seenBefore.count(t.get()) > 0)) changed.insert(t.get());
  }
  ASSERT_FALSE(changed.empty());
  const std::set<const qv::QVTile*> queued(f.fog->blocks->tilesToUpdate.begin(), f.fog->blocks->tilesToUpdate.end());
  EXPECT_EQ(f.fog->blocks->tilesToUpdate.size(), queued.size()) << "each tile queued once";
  // Every tile whose sight changed is queued; a queued tile whose sight went and came back
  // during the move is painted again with the colour it has now.
  for (const qv::QVTile* t : changed) EXPECT_TRUE(queued.count(t)) << t->x << ", " << t->y;
  PolygonCanvas repaint = f.paint();
  ASSERT_EQ(repaint.polygons.size(), queued.size());
  for (const qv::QVTile* t : changed) {
    const platform::Color expected = t->is_visible(0) ? platform::Color{1, 1, 0, 1} : platform::Color{1, 0, 0, 1};
    EXPECT_EQ(qv::fog_tile_color(*t, 0), expected);
  }
}

TEST(FogMask, WithEverythingVisibleTheMaskIsWholeAndNothingIsEverQueued) {
  qvtest::BoardOptions options;
  options.allVis = true;
  options.noFog = true;
  FogMatch f(10, 6, options);
  f.match.game->allVis = true;
  f.match.game->noFog = true;
  PolygonCanvas canvas = f.paint();
  ASSERT_EQ(canvas.polygons.size(), 60u);
  for (const auto& p : canvas.polygons) EXPECT_EQ(p.color, (platform::Color{1, 1, 0, 1}));
  qv::Unit& ship = f.match.place(0, QV::UNIT_NIGHTHAWK, 2, 2);
  ship.move_along_path({&f.match.tile(2, 2), &f.match.tile(3, 2)});
  ASSERT_TRUE(f.match.settle());
  EXPECT_TRUE(f.fog->blocks->tilesToUpdate.empty());
}

TEST(FogMask, WithAllVisibleAloneEveryTileIsExploredAndSeenOnlyWhileLookedAt) {
  qvtest::BoardOptions options;
  options.allVis = true;
  FogMatch f(10, 6, options);
  PolygonCanvas canvas = f.paint();
  for (const auto& p : canvas.polygons) EXPECT_EQ(p.color, (platform::Color{1, 0, 0, 1}));
  qv::QVTile& tile = f.match.tile(4, 3);
  tile.set_vis_to_player(0);
  EXPECT_EQ(f.paint().polygons.at(0).color, (platform::Color{1, 1, 0, 1}));
  tile.set_invis_to_player(0);
  EXPECT_EQ(f.paint().polygons.at(0).color, (platform::Color{1, 0, 0, 1}));
}

TEST(FogMask, NothingIsPaintedBeforeTheBoardIsLoadedAndTheQueueGoesAtCleanUp) {
  qv::Arena arena;
  FogControl fog;
  fog.set_arena(&arena);
  fog.map_initialized();
  EXPECT_FALSE(fog.initialized) << "no board, no mask";
  PolygonCanvas canvas;
  fog.blocks->draw(canvas);
  EXPECT_TRUE(canvas.polygons.empty());

  FogMatch f(6, 6);
  f.match.tile(1, 1).set_vis_to_player(0);
  EXPECT_FALSE(f.fog->blocks->tilesToUpdate.empty());
  f.fog->cleanup();
  EXPECT_TRUE(f.fog->blocks->tilesToUpdate.empty());
  EXPECT_TRUE(f.paint().polygons.empty()) << "the painter no longer reaches the board";

  // The board freeing its tiles on its own: the queue is dropped, not painted.
  FogMatch g(6, 6);
  g.paint();
  g.match.tile(2, 2).set_vis_to_player(0);
  ASSERT_EQ(g.fog->blocks->tilesToUpdate.size(), 1u);
  g.match.game->get_arena()->cleanup();
  EXPECT_TRUE(g.paint().polygons.empty());
  EXPECT_TRUE(g.fog->blocks->tilesToUpdate.empty());
}

TEST(FogMask, MaterialsGetTheMaskWhenItIsMadeOrAtOnceWhenTheyComeLater) {
  platform::NullRenderingServer rendering;
  MatchFixture match(8, 8, 2);
  qv::Arena& arena = *match.game->get_arena();
  FogControl* fog = qvtest::add_fog_mask(*match.game, &rendering, false);
  auto* asteroids = arena.add_child(std::make_unique<qv::AsteroidControl>());
  auto* early = arena.add_child(std::make_unique<qv::DebrisField>());
  EXPECT_FALSE(early->debris->material->has_shader_param("mask_tex"));
  fog->map_initialized();
  const qv::FogMaskParams params = fog->get_params();
  ASSERT_TRUE(params.mask);
  const platform::MaterialRef rock = qv::ResourceRegistry::game().get_material(asteroids->AST_MAT);
  EXPECT_EQ(rock->get_shader_param("mask_tex"), platform::ShaderValue(params.mask));
  EXPECT_EQ(rock->get_shader_param("mask_offset"), platform::ShaderValue(params.offset));
  EXPECT_EQ(rock->get_shader_param("mask_scale"), platform::ShaderValue(params.scale));
  EXPECT_EQ(rock->get_shader_param("fog"), platform::ShaderValue(fog->fogMapped));
  EXPECT_EQ(early->debris->material->get_shader_param("mask_tex"), platform::ShaderValue(params.mask));

}

TEST(FogMask, AFieldEnteringTheSceneAfterTheMaskExistsGetsItAtOnce) {
  platform::NullRenderingServer rendering;
  platform::SceneTree tree;
  qv::Arena* board = tree.get_root()->add_child(qvtest::make_arena(6, 6));
  auto* fog = board->add_child(std::make_unique<FogControl>());
  fog->set_arena(board);
  fog->set_rendering(&rendering);
  fog->map_initialized();
  ASSERT_TRUE(fog->initialized);
  auto* late = board->add_child(std::make_unique<qv::DebrisField>());
  EXPECT_EQ(late->debris->material->get_shader_param("mask_tex"), platform::ShaderValue(fog->get_mask()));
  EXPECT_EQ(late->debris->material->get_shader_param("fog"), platform::ShaderValue(fog->fogMapped));
}

}  // namespace
