#include "game/hud/replay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/foundation/qv.h"
#include "game/match/arena.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"
#include "platform/ui/gui.h"
#include "platform/ui/recording_server.h"
#include "support/board_fixture.h"

namespace {

using qv::QV;
using qv::Replay;
using Frame = qv::SnapshotAnalyzer::ReplayFrame;
using Entry = qv::SnapshotAnalyzer::StationEntry;

constexpr glm::vec2 DISPLAY{640.0f, 260.0f};
constexpr double DELTA = 1.0 / 60.0;

Frame adds(std::vector<std::array<int, 3>> list) {
  Frame f;
  for (const auto& [x, y, color] : list) f.stationsAdd.push_back(Entry{0, color, qv::make_vector2i(x, y)});
  return f;
}
Frame removes(std::vector<std::array<int, 2>> list) {
  Frame f;
  for (const auto& [x, y] : list) f.stationsRem.push_back(Entry{0, -1, qv::make_vector2i(x, y)});
  return f;
}

struct ReplayBoard {
  explicit ReplayBoard(int w = 14, int h = 12, const qvtest::TerrainAt& terrain = {})
      : board(qvtest::make_arena(w, h, terrain)), replay(board.get(), DISPLAY) {}
  std::unique_ptr<qv::Arena> board;
  Replay replay;
  qv::ReplayTile& at(int x, int y) { return replay.arena[replay.index_of(x, y)]; }
  // Steps the replay as its per-frame call would run.
  void run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9 && replay.is_playing(); t += DELTA) replay._process(DELTA);
  }
};

TEST(Replay, RangeIsEveryTileWithinThreeStepsCutAtTheEdges) {
  ReplayBoard b;
  struct Case {
    int x, y;
    std::size_t count;
  };
  // 37 tiles away from the edges (both column parities), fewer in a corner.
  for (const Case c : {Case{6, 6, 37}, Case{7, 6, 37}, Case{0, 0, 12}}) {
    const auto range = b.replay.range_of(b.replay.index_of(c.x, c.y));
    EXPECT_EQ(range.size(), c.count) << c.x << "," << c.y;
    EXPECT_EQ(range.front(), b.replay.index_of(c.x, c.y));
    std::vector<std::size_t> sorted = range;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each tile once";
  }
  // Odd columns are shifted down: (7, 6)'s neighbours reach row 7 in the columns beside it.
  const auto near = b.replay.range_of(b.replay.index_of(7, 6));
  const auto has = [&](int x, int y) { return std::find(near.begin(), near.begin() + 7, b.replay.index_of(x, y)) != near.begin() + 7; };
  EXPECT_TRUE(has(6, 7));
  EXPECT_TRUE(has(8, 7));
  EXPECT_FALSE(has(6, 5));
}

TEST(Replay, OverlappingStationsKeepTheFirstColourUntilItIsRemoved) {
  ReplayBoard b;
  b.replay.frames = {Frame{}, adds({{4, 4, QV::PLAYER_RED}}), adds({{6, 4, QV::PLAYER_GREEN}}), removes({{4, 4}})};
  b.replay.apply_frames(2);
  // (5, 4) lies in both ranges: it stays red, and it lists both stations, earliest first.
  EXPECT_EQ(b.at(5, 4).color, QV::PLAYER_RED);
  EXPECT_EQ(b.at(5, 4).collectors.size(), 2u);
  EXPECT_EQ(b.at(8, 4).color, QV::PLAYER_GREEN);
  // Removing the first hands the overlap to the second; tiles only the first claimed go empty.
  const auto changed = b.replay.apply_frames(1);
  EXPECT_EQ(b.at(5, 4).color, QV::PLAYER_GREEN);
  EXPECT_EQ(b.at(1, 4).color, -1);
  EXPECT_TRUE(b.at(1, 4).collectors.empty());
  EXPECT_NE(std::find(changed.begin(), changed.end(), b.replay.index_of(5, 4)), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), b.replay.index_of(4, 4)), changed.end());
  EXPECT_EQ(b.replay.frame, 3);
}

TEST(Replay, StationFoundedInsideAnotherTerritoryShowsItsOwnColourOnceTheOtherIsGone) {
  ReplayBoard b;
  // Green founds on a tile red already claims; red's station is lost afterwards.
  b.replay.frames = {Frame{}, adds({{4, 4, QV::PLAYER_RED}}), adds({{5, 5, QV::PLAYER_GREEN}}), removes({{4, 4}})};
  b.replay.apply_frames(3);
  EXPECT_EQ(b.at(5, 5).color, QV::PLAYER_GREEN);
  EXPECT_EQ(qv::ReplayScene::tile_color(b.at(5, 5), b.replay.arena).r,
            QV::get_player_color(QV::PLAYER_GREEN).r * 0.7f);
}

TEST(Replay, RemovalsOfStationsNeverAddedOrAlreadyGoneOnlyClearTheirRange) {
  ReplayBoard b;
  b.replay.frames = {Frame{}, adds({{8, 6, QV::PLAYER_BLUE}}), removes({{3, 3}}), removes({{8, 6}}),
                     removes({{8, 6}}), adds({{9, 6, QV::PLAYER_CYAN}}), removes({{8, 6}})};
  b.replay.apply_frames(2);
  // A station that no addition claimed still marks its range; blue's territory is untouched.
  EXPECT_EQ(b.at(3, 3).color, -1);
  EXPECT_EQ(b.at(8, 6).color, QV::PLAYER_BLUE);
  b.replay.apply_frames(2);  // removed, then removed again
  EXPECT_TRUE(b.at(8, 6).collectors.empty());
  EXPECT_EQ(b.at(8, 6).color, -1);
  b.replay.apply_frames(2);  // a new station beside it, then a third removal of the old one
  EXPECT_EQ(b.at(8, 6).color, QV::PLAYER_CYAN);
  EXPECT_EQ(b.at(8, 6).collectors.size(), 1u);
  // Steps never pass the last frame.
  EXPECT_TRUE(b.replay.apply_frames(5).empty());
  EXPECT_EQ(b.replay.frame, 6);
}

TEST(Replay, StepsFollowTheClockAndASlowFrameAppliesSeveralAtOnce) {
  ReplayBoard b;
  for (int i = 0; i < 12; ++i) b.replay.frames.push_back(i == 0 ? Frame{} : adds({{i, 3, QV::PLAYER_RED}}));
  b.replay._play();
  b.replay._process(0.19);
  EXPECT_EQ(b.replay.frame, 0);
  b.replay._process(0.01);
  EXPECT_EQ(b.replay.frame, 1);
  EXPECT_NEAR(b.replay.tme, 0.0, 1e-9);
  // 1.3 s at five steps a second: six frames, 0.1 s left over.
  b.replay._process(1.3);
  EXPECT_EQ(b.replay.frame, 7);
  EXPECT_NEAR(b.replay.tme, 0.1, 1e-9);
  EXPECT_NEAR(b.replay.progress->get_value(), 7.0 / 11.0, 1e-9);
  // At the last frame it pauses by itself.
  b.run(2.0);
  EXPECT_EQ(b.replay.frame, 11);
  EXPECT_FALSE(b.replay.is_playing());
  EXPECT_DOUBLE_EQ(b.replay.progress->get_value(), 1.0);
}

TEST(Replay, PlayAtTheEndRestartsAndStopAtTheStartChangesNothing) {
  ReplayBoard b;
  b.replay.frames = {Frame{}, adds({{4, 4, QV::PLAYER_RED}}), adds({{9, 4, QV::PLAYER_BLUE}})};
  b.replay._stop();
  EXPECT_EQ(b.replay.frame, 0);
  EXPECT_TRUE(b.replay.firstFrameShown);
  b.replay._play();
  EXPECT_EQ(b.replay.button_play->get_text(), platform::tr("label_replay_pause"));
  b.run(1.0);
  ASSERT_EQ(b.replay.frame, 2);
  EXPECT_FALSE(b.replay.firstFrameShown);
  EXPECT_EQ(b.replay.button_play->get_text(), platform::tr("label_replay_play"));
  // Play at the end: back to the first-frame image with an empty board, then on again.
  b.replay._play();
  EXPECT_EQ(b.replay.frame, 0);
  EXPECT_TRUE(b.replay.firstFrameShown);
  EXPECT_EQ(b.at(4, 4).color, -1);
  EXPECT_TRUE(b.replay.frameScene.clear);
  b.run(0.25);
  EXPECT_EQ(b.replay.frame, 1);
  // Pausing keeps the place; stop goes back to the start.
  b.replay._pause();
  b.run(1.0);
  EXPECT_EQ(b.replay.frame, 1);
  b.replay._stop();
  EXPECT_EQ(b.replay.frame, 0);
  EXPECT_EQ(b.at(4, 4).color, -1);
}

TEST(Replay, ReplaysOfOneFrameOrNoneEndAtOnceWithoutDividingByZero) {
  for (std::size_t count : {std::size_t{0}, std::size_t{1}}) {
    ReplayBoard b;
    b.replay.frames.assign(count, Frame{});
    b.replay._play();
    b.run(0.5);
    EXPECT_FALSE(b.replay.is_playing()) << count;
    EXPECT_EQ(b.replay.frame, 0) << count;
    EXPECT_DOUBLE_EQ(b.replay.progress->get_value(), 1.0) << count;
  }
}

TEST(Replay, TilesArePaintedInTheirTerritoryStarOrAsteroidColour) {
  ReplayBoard b(14, 12, [](int x, int y) {
    qvtest::TileTerrain t;
    t.star = x == 5 && y == 4;
    t.asteroid = x == 3 && y == 4;
    return t;
  });
  const auto colour = [&](int x, int y) { return qv::ReplayScene::tile_color(b.at(x, y), b.replay.arena); };
  EXPECT_EQ(colour(5, 4), (platform::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(colour(3, 4), (platform::Color{0.6f, 0.6f, 0.6f, 1.0f}));
  EXPECT_EQ(colour(9, 9), (platform::Color{0.0f, 0.0f, 0.0f, 1.0f}));
  b.replay.frames = {Frame{}, adds({{4, 4, QV::PLAYER_BLUE}})};
  b.replay.apply_frames(1);
  const platform::Color blue = QV::get_player_color(QV::PLAYER_BLUE);
  const platform::Color open = colour(4, 5);
  EXPECT_FLOAT_EQ(open.b, blue.b * 0.7f);
  EXPECT_FLOAT_EQ(open.a, 1.0f);
  EXPECT_FLOAT_EQ(colour(5, 4).r, std::min(blue.r * 0.7f + 0.7f, 1.0f));
  EXPECT_FLOAT_EQ(colour(3, 4).g, std::min(blue.g * 0.7f + 0.2f, 1.0f));

  // The painter: the station's own tile carries a dot.
  uitest::RecordingServer::RecordingCanvas canvas;
  b.replay.frameScene.tilesToUpdate = {b.replay.index_of(4, 4), b.replay.index_of(4, 5)};
  b.replay.frameScene.paint(canvas, b.replay.arena);
  EXPECT_EQ(canvas.of_kind("polygon").size(), 2u);
  ASSERT_EQ(canvas.of_kind("circle").size(), 1u);
  EXPECT_NEAR(canvas.of_kind("circle")[0].rect.size.x, 0.35 * b.replay.frameScene.pix_width, 1e-4);
  EXPECT_TRUE(b.replay.frameScene.tilesToUpdate.empty());
}

// Draws the targets that are due, as a backend does at the start of a frame (first made, first drawn).
void draw_due(std::initializer_list<platform::RenderTarget*> targets, platform::Canvas& canvas) {
  for (platform::RenderTarget* t : targets) {
    if (t != nullptr && t->take_pass().draw && t->draw) t->draw(canvas);
  }
}

TEST(Replay, FirstFrameIsRenderedOnceAndStepsRepaintOnlyWhatChanged) {
  platform::SceneTree tree;
  uitest::RecordingServer server;
  platform::Gui gui(tree, server, {1280.0f, 720.0f});
  auto board = qvtest::make_arena(14, 12, [](int x, int y) {
    qvtest::TileTerrain t;
    t.star = (x + y) % 7 == 0;
    t.asteroid = !t.star && (x * y) % 11 == 1;
    return t;
  });
  int terrain = 0;
  for (const auto& tile : board->get_arena()) terrain += tile->has_star() || tile->has_asteroid();
  auto* replay = tree.get_root()->add_child(std::make_unique<Replay>(board.get(), DISPLAY));
  ASSERT_TRUE(replay->vpFrame);
  ASSERT_TRUE(replay->firstFrameVP);
  // The image keeps the board's proportions within the display.
  const glm::vec2 size = replay->image_size();
  EXPECT_NEAR(size.x / size.y, board->get_world_width() / board->get_world_height(), 0.01);
  EXPECT_LE(size.x, DISPLAY.x);
  platform::RenderTarget* map = replay->firstFrameVP.get();
  platform::RenderTarget* shown = replay->vpFrame.get();

  replay->render_first_frame();
  EXPECT_FALSE(replay->firstFrameVP);
  uitest::RecordingServer::RecordingCanvas first;
  draw_due({map, shown}, first);
  EXPECT_EQ(replay->mapScene.lastPainted, static_cast<std::size_t>(terrain));
  EXPECT_EQ(first.of_kind("texture").size(), 1u) << "the frame target shows the first-frame image";
  // Nothing more is drawn until something changes.
  uitest::RecordingServer::RecordingCanvas idle;
  draw_due({map, shown}, idle);
  EXPECT_TRUE(idle.calls.empty());

  replay->frames = {Frame{}, adds({{6, 6, QV::PLAYER_RED}}), Frame{}};
  replay->_play();
  replay->_process(0.2);
  uitest::RecordingServer::RecordingCanvas step;
  draw_due({map, shown}, step);
  EXPECT_EQ(replay->frameScene.lastPainted, 37u);
  EXPECT_TRUE(step.of_kind("texture").empty()) << "painted over the kept image";
  EXPECT_EQ(shown->clearMode, platform::RenderTarget::ClearMode::NEVER);
  // A step that changes nothing asks for no drawing.
  replay->_process(0.2);
  uitest::RecordingServer::RecordingCanvas none;
  draw_due({map, shown}, none);
  EXPECT_TRUE(none.calls.empty());
}

}  // namespace
