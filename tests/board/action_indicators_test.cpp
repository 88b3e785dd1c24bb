// The board's action indicators: the range highlight's hexagons, boxes and sweeping fronts, the
// handing over from one highlight to the next, and the ribbon of a planned move.

#include "game/board/action_indicators.h"

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "support/board_fixture.h"

namespace {

using qv::QV;

// Checks how range highlights and the move ribbon are built, stepped and retired on a 16 by 14
// board, by reading their meshes and material parameters directly. The arena owns the indicators
// node, and the fixture keeps a bare pointer to it. No scene tree runs here, so time passes only
// when a test calls animate itself. A highlight outlives its replacement or clearing while its
// closing front crosses, then is destroyed, so a pointer to it must not be used after runs_out
// returns true.
class Indicators : public testing::Test {
 protected:
  Indicators() : arena(qvtest::make_arena(16, 14)) {
    indicators = arena->add_child(std::make_unique<qv::ActionIndicators>());
  }
  qv::QVTile& tile(int x, int y) { return *arena->get_tile(x, y); }
  // Steps until the indicator has gone from the board (or `frames` have passed).
  bool runs_out(const qv::RangeIndicator* shown, int frames) {
    // The weak handle turns false once the indicator is destroyed, so the loop can watch for its
    // end without touching freed memory. The cast only makes the handle possible; nothing is
    // changed through it.
    platform::Weak<qv::RangeIndicator> alive(const_cast<qv::RangeIndicator*>(shown));
    for (int i = 0; i < frames && alive; ++i) indicators->animate(1.0 / 60.0);
    return !alive;
  }

  std::unique_ptr<qv::Arena> arena;
  qv::ActionIndicators* indicators = nullptr;
};

TEST_F(Indicators, HexagonsPerTileMarkTheirSetAndShrinkWithTheSize) {
  // The sets must not overlap for the counts below to hold: the first stays within one step of (6,
  // 6), and the second starts three columns away.
  const std::vector<qv::QVTile*> first = qv::Math::get_tile_range(&tile(6, 6), 1);
  const std::vector<qv::QVTile*> second{&tile(9, 6), &tile(9, 7)};
  qv::RangeIndicator* shown =
      indicators->activate_range_indicator(tile(6, 6), first, indicators->moveColor1, indicators->moveColor2, 0.65,
                                           second, indicators->attackColor1, indicators->attackColor2);
  ASSERT_EQ(shown->tiles.size(), first.size() + second.size());
  EXPECT_EQ(shown->tiles.back(), &tile(9, 7)) << "first set, then second";
  const platform::SurfaceArrays& s = shown->mesh->get_surface_arrays(0);
  // Each tile adds its own six corners, shared with no neighbour, and four triangles between them,
  // which makes 12 indices. Nine tiles would give 54 positions and 108 indices.
  ASSERT_EQ(s.positions.size(), 6 * shown->tiles.size());
  EXPECT_EQ(s.indices.size(), 12 * shown->tiles.size());
  // The vertex colour tells the sets apart: black for a tile of the first set, white for one of
  // the second.
  EXPECT_EQ(s.colors.front(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(s.colors.back(), glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
  // The origin's own hexagon, scaled: its west corner at 0.65 of half a tile.
  EXPECT_NEAR(s.positions[0].x, -8.0f * 0.65f, 1e-4f);
  // Positions are relative to the origin tile, so its west corner lies at x = -8 * 0.65 = -5.2 and
  // z = 0 wherever the tile is on the board.
  EXPECT_NEAR(s.positions[0].z, 0.0f, 1e-4f);
  // All six corners of a hexagon share one random pair.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(s.uv2s[static_cast<std::size_t>(i)], s.uv2s[0]);
  EXPECT_GT(shown->extent, 0.0);
}

TEST_F(Indicators, AHighlightWithOnlyASecondSetSetsOnlyTheSecondSetsParameters) {
  qv::RangeIndicator* shown = indicators->activate_range_indicator(
      tile(6, 6), {}, indicators->moveColor1, indicators->moveColor2, 1.0, {&tile(7, 6), &tile(8, 6)},
      indicators->attackColor1, indicators->attackColor2);
  ASSERT_NE(shown->material, nullptr);
  // With the first set empty, its box and colours are left out of the material altogether rather
  // than set to zero.
  EXPECT_FALSE(shown->material->has_shader_param("minimum"));
  EXPECT_FALSE(shown->material->has_shader_param("col1"));
  EXPECT_TRUE(shown->material->has_shader_param("minimum2"));
  EXPECT_TRUE(shown->material->has_shader_param("extent2"));
  EXPECT_TRUE(shown->material->has_shader_param("col3"));
  EXPECT_GT(shown->maximum.x, 0.0f) << "the box covers the second set";
}

TEST_F(Indicators, ANewHighlightSweepsInWhileTheOldOneSweepsAway) {
  qv::RangeIndicator* old = indicators->activate_range_indicator(
      tile(6, 6), qv::Math::get_tile_range(&tile(6, 6), 2), indicators->moveColor1, indicators->moveColor2);
  // Five frames, about 0.08 s, leave the first highlight still sweeping in when the second one
  // replaces it.
  for (int i = 0; i < 5; ++i) indicators->animate(1.0 / 60.0);
  qv::RangeIndicator* next = indicators->activate_range_indicator(
      tile(8, 8), qv::Math::get_tile_range(&tile(8, 8), 3), indicators->attackColor1, indicators->attackColor2);
  EXPECT_TRUE(old->closing);
  EXPECT_FALSE(next->closing);
  EXPECT_EQ(indicators->get_range_indicator(), next);
  EXPECT_NE(old->material, next->material) << "each works on its own copy";
  EXPECT_TRUE(runs_out(old, 60)) << "the front crosses any highlight in about 0.27 s";
  EXPECT_EQ(indicators->get_range_indicator(), next);
  // By the time the old highlight has gone, the new one's opening front has stopped one fade
  // length past its furthest tile, while its closing front, radius2, has not set out.
  EXPECT_NEAR(next->radius, next->extent + next->fadeLength, 1e-9);
  EXPECT_EQ(next->radius2, 0.0);
}

TEST_F(Indicators, AHighlightOfNoTileStillClosesAndGoes) {
  qv::RangeIndicator* empty =
      indicators->activate_range_indicator(tile(6, 6), {}, indicators->mpaColor1, indicators->mpaColor2);
  EXPECT_EQ(empty->tiles.size(), 0u);
  EXPECT_EQ(empty->extent, 0.0);
  // clear lets go of the current highlight at once, yet the object lives on until its closing
  // sweep ends. An extent of 0 must still let that sweep finish, or the empty highlight would stay
  // on the board.
  indicators->clear();
  EXPECT_EQ(indicators->get_range_indicator(), nullptr);
  EXPECT_TRUE(runs_out(empty, 120));
}

TEST_F(Indicators, TheMovePathFollowsHighlightedTilesAndHidesOutsideThem) {
  const std::vector<qv::QVTile*> reach = qv::Math::get_tile_range(&tile(6, 6), 3);
  // The highlight has to come first, because the path is shown only to tiles that it covers.
  indicators->activate_range_indicator(tile(6, 6), reach, indicators->moveColor1, indicators->moveColor2);
  indicators->update_move_indicator(tile(6, 6), tile(8, 7));
  qv::MoveIndicator* path = indicators->get_move_indicator();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->is_visible());
  EXPECT_EQ(path->path.front(), &tile(6, 6));
  EXPECT_EQ(path->path.back(), &tile(8, 7));
  // A copy, since the indicator may rewrite its own vector in the next update.
  const std::vector<qv::QVTile*> kept = path->path;

  indicators->update_move_indicator(tile(6, 6), tile(14, 12));
  EXPECT_FALSE(path->is_visible());
  EXPECT_EQ(path->path, kept) << "hidden, it keeps its last path";
  // The same indicator object is shown again, so the pointer fetched earlier still serves.
  indicators->update_move_indicator(tile(6, 6), tile(6, 8));
  EXPECT_TRUE(path->is_visible());
  EXPECT_EQ(path->path.back(), &tile(6, 8));
}

TEST_F(Indicators, AOneSpanRibbonFadesInOverItsFirstHalfAndNarrowsOverItsSecond) {
  qv::MoveIndicator ribbon;
  const std::vector<qv::QVTile*> path{&tile(6, 6), &tile(6, 7)};
  ribbon.update_geometry(path, qv::Math::create_path_curve(std::span<qv::QVTile* const>(path)));
  const platform::SurfaceArrays& s = ribbon.mesh->get_surface_arrays(0);
  // The ribbon is a strip of vertex pairs, one pair at each end of a segment. Ten segments would
  // give 11 pairs, 22 positions and 60 indices, six for each quad.
  const std::size_t pairs = static_cast<std::size_t>(ribbon.segments) + 1;
  ASSERT_EQ(s.positions.size(), 2 * pairs);
  EXPECT_EQ(s.indices.size(), 6 * (pairs - 1));
  // The fade travels in the y of the second texture coordinates; the first vertex of a pair stands
  // for both.
  auto fade = [&](std::size_t pair) { return s.uv2s[2 * pair].y; };
  auto width = [&](std::size_t pair) { return glm::length(s.positions[2 * pair + 1] - s.positions[2 * pair]); };
  EXPECT_EQ(fade(0), 0.0f);
  EXPECT_NEAR(fade(pairs / 2), 1.0f, 1e-5f);
  EXPECT_EQ(fade(pairs - 1), 0.0f);
  EXPECT_NEAR(width(0), ribbon.width, 1e-4);
  EXPECT_NEAR(width(pairs / 2), ribbon.width, 1e-3);
  EXPECT_NEAR(width(pairs - 1), ribbon.width / 2.0, 1e-4);
  // Compares the second pair with the last one.
  EXPECT_GT(s.uvs[2 * (pairs - 1)].y, s.uvs[2].y) << "the texture runs along the ribbon";

  // The same curve again changes nothing; closing fades it out over its fade length.
  const auto before = ribbon.mesh;
  ribbon.update_geometry(path, qv::Math::create_path_curve(std::span<qv::QVTile* const>(path)));
  EXPECT_EQ(ribbon.mesh, before);
  ribbon.close();
  int frames = 0;
  while (!ribbon.animate(0.1) && frames < 100) ++frames;
  // The loop counts only the calls that returned false, so the ribbon reports its end on the 30th
  // step of 0.1 s, after 3 seconds.
  EXPECT_EQ(frames, 29);
}

}  // namespace
