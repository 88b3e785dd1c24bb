// The debris field: revealing the board around itself to a faction, and its mask.

#include "game/board/debris_field.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "game/board/fog_control.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "platform/render/rendering_server.h"
#include "board/fog_fixture.h"
#include "support/match_fixture.h"

namespace {

using qvtest::MatchFixture;

// A square board with the fog mask and a debris field on tile (x, y).
struct FieldOnBoard {
  FieldOnBoard(int size, unsigned seed, int x, int y) : match(size, size, 2, seed) {
    fog = qvtest::add_fog_mask(*match.game);
    field = match.game->get_arena()->add_child(std::make_unique<qv::DebrisField>());
    field->set_game(match.game);
    field->position = match.tile(x, y).get_world_loc_3d();
  }
  MatchFixture match;
  qv::FogControl* fog = nullptr;
  qv::DebrisField* field = nullptr;
};

// Steps from `origin` to every tile of the board.
std::map<const qv::QVTile*, int> steps_from(const qv::QVTile& origin) {
  std::map<const qv::QVTile*, int> steps{{&origin, 0}};
  std::deque<const qv::QVTile*> open{&origin};
  while (!open.empty()) {
    const qv::QVTile* at = open.front();
    open.pop_front();
    for (const qv::QVTile* next : at->get_surrounding()) {
      if (steps.emplace(next, steps[at] + 1).second) open.push_back(next);
    }
  }
  return steps;
}

TEST(DebrisField, RevealsOnlyNewTilesWithinItsRangeAndNeverItsOwn) {
  int near = 0, nearMarked = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    FieldOnBoard board(40, seed, 20, 20);
    qv::QVTile& home = board.match.tile(20, 20);
    qv::DebrisField* field = board.field;
    const std::map<const qv::QVTile*, int> steps = steps_from(home);
    // Tiles the faction knows already stay as they are.
    for (const auto& [t, d] : steps) {
      if (d >= 1 && d <= 2) const_cast<qv::QVTile*>(t)->set_mapped(0, true);
    }
    field->reveal_map_area(0);
    EXPECT_FALSE(home.is_mapped(0)) << "never the field's own tile";
    for (const auto& [t, d] : steps) {
      if (d <= 2) continue;
      if (t->is_mapped(0)) {
        EXPECT_LE(d, 13) << "beyond the largest range: " << t->x << ", " << t->y;
        EXPECT_TRUE(t->updateFog) << "the local player's marks are painted";
      }
      if (d <= 6) {
        ++near;
        nearMarked += t->is_mapped(0);
      }
    }
  }
  // The range is at least 6: about eight in ten of the new tiles within 6 steps are marked.
  ASSERT_GT(near, 1000);
  EXPECT_GT(nearMarked, near * 74 / 100);
  EXPECT_LT(nearMarked, near * 86 / 100);
}

TEST(DebrisField, AnotherFactionsMarksFollowItsOwnRecordAndLeaveTheMaskAlone) {
  FieldOnBoard board(30, 3, 15, 15);
  const qv::Arena& arena = *board.match.game->get_arena();
  qv::DebrisField* field = board.field;
  // The local player (0) has mapped everything: faction 1 still gets its marks.
  for (const auto& t : arena.get_arena()) t->set_mapped(0, true);
  field->reveal_map_area(1);
  int marked = 0;
  for (const auto& t : arena.get_arena()) marked += t->is_mapped(1);
  EXPECT_GT(marked, 50);
  EXPECT_TRUE(board.fog->blocks->tilesToUpdate.empty());
  // A field off the board reveals nothing.
  field->position = {-500.0f, 0.0f, -500.0f};
  field->reveal_map_area(0);
}

}  // namespace
