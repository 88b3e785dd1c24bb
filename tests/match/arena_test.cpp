/*
 * Checks the board that holds the match's tiles: its measurements, the lookups from coordinates or
 * world positions to tiles, and the single load that fills it. Tests of pure geometry take a
 * loaded board from the shared fixture, while the loading tests call init_arena themselves, often
 * inside a small scene tree. There a waiting node counts its notifications and the tiles it finds
 * at that moment, which shows whether the board was complete when it spoke. Loading happens once:
 * a refused list leaves the board unloaded and silent, and a loaded board keeps its size, colours
 * and tiles.
 */
#include "game/match/arena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "support/board_fixture.h"

using qv::Arena;
using qv::QV;
using qv::QVTile;

namespace {

// A node that waits for the board, as the fog mask and the camera do.
class Waiter : public platform::Node, public qv::MapInitListener {
 public:
  using platform::Node::Node;
  int notified = 0;
  int tilesSeen = 0;
  const Arena* arena = nullptr;
  void map_initialized() override {
    ++notified;
    // -1 marks a waiter with no board to look at, so it cannot be confused with 0, a board that
    // notified before its tiles were in place.
    tilesSeen = arena ? static_cast<int>(arena->get_arena().size()) : -1;
  }
};

// The match scene's layout: "Game" holding "Arena" holding "FogControl", and a waiting node.
struct MatchTree {
  // Owns every node once the constructor has run; the pointers below are borrowed and last only as
  // long as this tree.
  platform::SceneTree tree;
  Arena* arena = nullptr;
  Waiter* waiter = nullptr;
  platform::Node* fog = nullptr;

  MatchTree() {
    // Built whole, then added, as a scene is instanced.
    auto game = std::make_unique<platform::Node>("Game");
    arena = game->add_child(std::make_unique<Arena>());
    fog = arena->add_child(std::make_unique<platform::Node>("FogControl"));
    // The waiter stands beside the board, not under it, so a walk through the board's own children
    // would not reach it.
    waiter = game->add_child(std::make_unique<Waiter>("Camera"));
    waiter->arena = arena;
    tree.get_root()->add_child(std::move(game));
    waiter->add_to_group("map_init_notify");
  }
};

}  // namespace

TEST(Arena, WorldAndTextureSizes) {
  auto arena = qvtest::make_arena(32, 16);
  // Columns are 12 apart and the last one adds 4 more: 32 * 12 + 4 = 388.
  EXPECT_DOUBLE_EQ(arena->get_world_width(), 388.0);
  // Odd columns sit half a tile lower, so 16 rows take 16.5 tile heights: 16.5 * 13.8564 =
  // 228.6306. The texture height follows the same rule, 16.5 * 10 = 165.
  EXPECT_NEAR(arena->get_world_height(), 228.6306, 1e-9);
  EXPECT_DOUBLE_EQ(arena->get_arena_tex_width(10.0, 0.0), 242.5);
  EXPECT_DOUBLE_EQ(arena->get_arena_tex_height(10.0, 0.0), 165.0);
  // A padding of 2 * TEX_PADDING keeps a margin of TEX_PADDING tiles on every side.
  EXPECT_DOUBLE_EQ(arena->get_arena_tex_width(10.0, 4.0), 282.5);
  EXPECT_DOUBLE_EQ(arena->get_arena_tex_height(10.0, 4.0), 205.0);
  const QVTile* last = arena->get_tile(31, 15);
  // Column 31 gives 20 + 31 * 7.5 + 5 = 257.5, the tile's centre with the left margin already
  // counted. Half a tile (5) and the right margin (2 tiles of 10) then reach the full width.
  EXPECT_DOUBLE_EQ(last->get_tex_x(10.0) + 5.0 + 20.0, 282.5);
  EXPECT_DOUBLE_EQ(last->get_tex_y(10.0) + 5.0 + 20.0, 205.0);
}

TEST(Arena, TilesAreKeptColumnByColumn) {
  auto arena = qvtest::make_arena(5, 3);
  ASSERT_EQ(arena->get_arena().size(), 15u);
  const QVTile* tile = arena->get_arena()[2 * 3 + 1].get();
  EXPECT_EQ(tile, arena->get_tile(2, 1));
  EXPECT_EQ(tile->x, 2);
  EXPECT_EQ(tile->y, 1);
}

TEST(Arena, GetTileOutsideTheBoardGivesNull) {
  auto arena = qvtest::make_arena(4, 3);
  // Both coordinates need their own range check. In a list kept by columns, (1, 5) would give
  // index 1 * 3 + 5 = 8, which is in range but belongs to tile (2, 2). The extreme values would
  // overflow if the index were computed before the check.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {3, 3}, {1, 5}, {-1, -1},
                      {std::numeric_limits<int>::max(), 0}, {0, std::numeric_limits<int>::min()}}) {
    EXPECT_EQ(arena->get_tile(x, y), nullptr) << x << "," << y;
  }
  EXPECT_NE(arena->get_tile(3, 2), nullptr);

  Arena empty;
  EXPECT_EQ(empty.get_tile(0, 0), nullptr);
  arena->cleanup();
  EXPECT_EQ(arena->get_tile(0, 0), nullptr);
  EXPECT_TRUE(arena->get_arena().empty());
}

TEST(Arena, WorldToTileGivesEveryTileForItsCentre) {
  auto arena = qvtest::make_arena(9, 7);
  for (const auto& tile : arena->get_arena()) {
    EXPECT_EQ(arena->world_to_tile(tile->get_world_loc_3d()), tile.get()) << tile->x << "," << tile->y;
  }
}

TEST(Arena, WorldToTileAtColumnEdgesAndOutside) {
  auto arena = qvtest::make_arena(4, 3);  // columns 0..3, the last one odd
  const double h = QV::TILE_HEIGHT;
  const float width = static_cast<float>(arena->get_world_width());
  const float height = static_cast<float>(arena->get_world_height());
  struct Case {
    const char* name;
    // World x and z; the table leaves out the height, which the loop fills in.
    float a;
    float b;
    int x;  // -1: none
    int y;
  };
  // The column is a / 12, and an odd column's rows start at h / 2. So a = 13, b = 1.5h + 0.01 is
  // column 1, row 1. At a = 48 the column would be 4, outside 0..3, although the world is 52 wide.
  // Slightly negative values must not truncate to 0, and huge or NaN values must be turned away
  // before conversion to int, which is undefined for them.
  const Case cases[] = {
      {"origin", 0.0f, 0.0f, 0, 0},
      {"just left of the first column edge", 11.99f, 1.0f, 0, 0},
      {"on the first column edge, above the shifted column", 12.0f, 1.0f, -1, -1},
      {"odd column, top half tile", 13.0f, static_cast<float>(h * 0.5) - 0.01f, -1, -1},
      {"odd column, first row starts half a tile down", 13.0f, static_cast<float>(h * 0.5) + 0.001f, 1, 0},
      {"odd column, second row", 13.0f, static_cast<float>(h * 1.5) + 0.01f, 1, 1},
      {"even column, second row", 30.0f, static_cast<float>(h) + 0.01f, 2, 1},
      {"even column, below the last row", 30.0f, static_cast<float>(h * 3) + 0.01f, -1, -1},
      {"odd column, last row bottom", 40.0f, height - 0.01f, 3, 2},
      {"odd column, below the board", 40.0f, height + 0.01f, -1, -1},
      {"negative a", -0.01f, 5.0f, -1, -1},
      {"negative b", 5.0f, -0.01f, -1, -1},
      {"beyond the columns", 48.0f, 10.0f, -1, -1},
      {"beyond the world width", width + 1.0f, 10.0f, -1, -1},
      {"very far", 1e30f, 1e30f, -1, -1},
      {"very far negative", -1e30f, 5.0f, -1, -1},
      {"not a number", std::nanf(""), 5.0f, -1, -1},
      {"not a number in b", 5.0f, std::nanf(""), -1, -1},
      {"infinite", std::numeric_limits<float>::infinity(), 5.0f, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QVTile* tile = arena->world_to_tile(glm::vec3(c.a, 123.0f, c.b));  // height is ignored
    if (c.x < 0) {
      EXPECT_EQ(tile, nullptr);
    } else {
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(tile->x, c.x);
      EXPECT_EQ(tile->y, c.y);
    }
  }
}

TEST(Arena, IsTheNodeArenaAndFindsItsFogMask) {
  MatchTree match;
  EXPECT_EQ(match.arena->get_path(), "/root/Game/Arena");
  // The fixture's fog node is a plain Node, so the lookup cannot depend on a special fog type.
  EXPECT_EQ(match.arena->get_fog_control(), match.fog);
  EXPECT_FALSE(match.arena->is_processing());
}

TEST(Arena, InitArenaNotifiesTheWaitingNodesOnceTheBoardIsReady) {
  MatchTree match;
  Arena& arena = *match.arena;
  ASSERT_TRUE(arena.init_arena(qvtest::make_tiles(4, 3), 4, 3, QV::ARENA_RED, QV::ARENA_GREEN));
  EXPECT_EQ(match.waiter->notified, 1);
  EXPECT_EQ(match.waiter->tilesSeen, 12);
  EXPECT_TRUE(arena.get_loaded());
  // Kept to compare by address after the second call: tiles that others already point to must not
  // be replaced.
  const QVTile* first = arena.get_tile(0, 0);

  // A second call changes nothing and does not notify again.
  EXPECT_TRUE(arena.init_arena(qvtest::make_tiles(6, 5), 6, 5, QV::ARENA_BLUE, QV::ARENA_BLUE));
  EXPECT_EQ(match.waiter->notified, 1);
  EXPECT_EQ(arena.get_map_width(), 4);
  EXPECT_EQ(arena.get_map_height(), 3);
  EXPECT_EQ(arena.get_color_int_scheme1(), QV::ARENA_RED);
  EXPECT_EQ(arena.get_color_int_scheme2(), QV::ARENA_GREEN);
  EXPECT_EQ(arena.get_tile(0, 0), first);
}

// The match keeps its board outside the tree: the nodes under the board that wait for it hear it
// all the same, at once and in their order, so that the next loading step finds them ready; a
// board in the tree tells each of them once.
TEST(Arena, InitArenaNotifiesTheNodesUnderABoardOutsideTheTree) {
  // Declared before the boards so that it outlives the recorders, which hold a reference to it.
  std::vector<std::string> order;
  class Recorder : public Waiter {
   public:
    Recorder(std::string name, std::vector<std::string>& order) : Waiter(std::move(name)), order_(order) {
      // Joined in the constructor, so the node is in the group before it has a parent or a tree.
      add_to_group("map_init_notify");
    }
    void map_initialized() override {
      Waiter::map_initialized();
      order_.push_back(get_name());
    }

   private:
    std::vector<std::string>& order_;
  };
  Arena board;
  auto* fog = board.add_child(std::make_unique<Recorder>("FogControl", order));
  fog->arena = &board;
  auto* holder = board.add_child(std::make_unique<platform::Node>("Holder"));
  // A grandchild of the board, so looking at direct children alone would miss it. Its arena stays
  // null, which is why only its count is checked.
  auto* stars = holder->add_child(std::make_unique<Recorder>("StarControl", order));
  board.add_child(std::make_unique<Waiter>("NotInTheGroup"));
  ASSERT_TRUE(board.init_arena(qvtest::make_tiles(4, 3), 4, 3, QV::ARENA_RED, QV::ARENA_GREEN));
  EXPECT_EQ(order, (std::vector<std::string>{"FogControl", "StarControl"}));
  EXPECT_EQ(fog->tilesSeen, 12) << "told once the tiles are in place";
  EXPECT_EQ(stars->notified, 1);

  MatchTree match;
  // This node can be reached both through the tree's group and as a child of the board; it must
  // still be told once.
  auto* under = match.arena->add_child(std::make_unique<Recorder>("UnderTheBoard", order));
  ASSERT_TRUE(match.arena->init_arena(qvtest::make_tiles(4, 3), 4, 3, QV::ARENA_RED, QV::ARENA_GREEN));
  EXPECT_EQ(under->notified, 1);
  EXPECT_EQ(match.waiter->notified, 1);
}

TEST(Arena, SizeAndColoursCannotChangeOnceLoaded) {
  Arena arena;
  arena.set_map_width(10);
  arena.set_map_height(8);
  arena.set_color_int_scheme1(QV::ARENA_BROWN);
  EXPECT_EQ(arena.get_map_width(), 10);
  EXPECT_EQ(arena.get_map_height(), 8);
  EXPECT_EQ(arena.get_color_int_scheme1(), QV::ARENA_BROWN);
  // Not set above, so this is the default second colour.
  EXPECT_EQ(arena.get_color_int_scheme2(), QV::ARENA_PURPLE);

  ASSERT_TRUE(arena.init_arena(qvtest::make_tiles(10, 8), 10, 8, QV::ARENA_CYAN, QV::ARENA_PURPLE));
  arena.set_map_width(64);
  arena.set_map_height(64);
  arena.set_color_int_scheme2(QV::ARENA_ORANGE);
  EXPECT_EQ(arena.get_map_width(), 10);
  EXPECT_EQ(arena.get_map_height(), 8);
  EXPECT_EQ(arena.get_color_int_scheme2(), QV::ARENA_PURPLE);
  // The height takes part in the index: 9 * 8 + 7 = 79 is the last of 80 tiles, while a height
  // changed to 64 would give 583.
  EXPECT_EQ(arena.get_tile(9, 7)->x, 9);
}

TEST(Arena, TileListsThatDoNotMatchTheSizeAreRefused) {
  auto swapped = qvtest::make_tiles(3, 3);
  // The count stays right, but (0, 1) and (1, 0) trade places, so only a check of each tile's own
  // coordinates can notice.
  std::swap(swapped[1], swapped[3]);
  auto withHole = qvtest::make_tiles(3, 3);
  withHole[4].reset();
  struct Case {
    const char* name;
    Arena::TileList tiles;
    int width;
    int height;
  };
  // Counting is not enough for most of these: 2 x 3 and 3 x 2 both have 6 tiles, and an empty list
  // matches 0 x 0. The array is not const because each list is moved into init_arena.
  Case cases[] = {
      {"too few tiles", qvtest::make_tiles(3, 2), 3, 3},
      {"rows for columns", qvtest::make_tiles(2, 3), 3, 2},
      {"out of order", std::move(swapped), 3, 3},
      {"missing tile", std::move(withHole), 3, 3},
      {"no size", {}, 0, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchTree match;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(match.arena->init_arena(std::move(c.tiles), c.width, c.height, 0, 1));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Arena: "), std::string::npos);
    EXPECT_FALSE(match.arena->get_loaded());
    // Waiting nodes take the notification to mean that the board is ready, so a refusal must not
    // send it.
    EXPECT_EQ(match.waiter->notified, 0);
    EXPECT_EQ(match.arena->get_tile(0, 0), nullptr);
  }
}

TEST(Arena, FixtureBuildsTheTerrainAsked) {
  auto arena = qvtest::make_arena_from_rows({
      ".cs",
      "aSA",
  });
  ASSERT_EQ(arena->get_map_width(), 3);
  ASSERT_EQ(arena->get_map_height(), 2);
  // Each string is a row and each character a column, so 'c' in the first string is tile (1, 0).
  // All six costs differ, so a transposed or shifted layout would show.
  EXPECT_DOUBLE_EQ(arena->get_tile(0, 0)->movementCost(), 1.0);
  EXPECT_DOUBLE_EQ(arena->get_tile(1, 0)->movementCost(), 1.2);
  EXPECT_DOUBLE_EQ(arena->get_tile(2, 0)->movementCost(), 1.5);
  EXPECT_DOUBLE_EQ(arena->get_tile(0, 1)->movementCost(), 2.0);
  EXPECT_DOUBLE_EQ(arena->get_tile(1, 1)->movementCost(), 1.3);
  EXPECT_DOUBLE_EQ(arena->get_tile(2, 1)->movementCost(), 1.8);
  EXPECT_EQ(arena->get_tile(1, 0)->get_color(), QV::ARENA_CYAN);
}
