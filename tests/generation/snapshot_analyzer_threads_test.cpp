#include "game/generation/snapshot_analyzer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/match/turn_snapshot.h"
#include "support/match_fixture.h"
#include "support/worker_gate.h"

namespace {

using qv::QV;
using qv::SnapshotAnalyzer;
using qv::Turn_Snapshot;

const glm::vec2 DISPLAY{400.0f, 210.0f};
constexpr int PADDING = 5;

class AnalyzerTest : public ::testing::Test {
 protected:
  qvtest::MatchFixture match{10, 10, 3};

  // A record with the given incomes, ships and stations, and the station changes.
  qv::TurnRecord record(int ore, int energy, int ships, int stations, const std::vector<qv::StationChange>& changes = {}) {
    int types[Turn_Snapshot::TYPE_COUNT] = {};
    types[QV::UNIT_COMMAND_STATION] = stations;
    return Turn_Snapshot::encode(ore, energy, ships, types, changes);
  }
  std::vector<qv::Player*> factions() {
    return {&match.player(0), &match.player(1), &match.player(2)};
  }
  // Polls until the worker has stopped (false after a minute) and joins it.
  static bool wait_for(SnapshotAnalyzer& analyzer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!analyzer.is_finished()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    analyzer.join();
    return true;
  }
  static std::vector<int> order(const SnapshotAnalyzer& analyzer) {
    std::vector<int> numbers;
    for (const qv::Player* p : analyzer.players) numbers.push_back(p->get_player_number());
    return numbers;
  }
};

TEST_F(AnalyzerTest, OrderEndsWithTheLocalPlayerAndReadsBackwardsAsThePlayOrder) {
  struct Case {
    int thisPlayer;
    std::vector<int> order;
  };
  for (const Case& c : {Case{0, {2, 1, 0}}, Case{1, {0, 2, 1}}, Case{2, {1, 0, 2}}}) {
    SnapshotAnalyzer analyzer(factions(), c.thisPlayer, DISPLAY, PADDING);
    ASSERT_TRUE(wait_for(analyzer));
    EXPECT_EQ(order(analyzer), c.order) << c.thisPlayer;
  }
}

TEST_F(AnalyzerTest, PointsSpanTheDisplayAndLinesRevealOneAfterAnother) {
  // Faction 0 (local) and 1 play three turns; faction 2 is eliminated after two.
  match.player(0).turns = {record(10, 0, 2, 1), record(20, 0, 3, 1), record(40, 0, 4, 2)};
  match.player(1).turns = {record(0, 0, 1, 0), record(10, 0, 1, 1), record(0, 0, 0, 0)};
  match.player(2).turns = {record(5, 0, 2, 1), record(5, 0, 1, 0)};
  SnapshotAnalyzer analyzer(factions(), 0, DISPLAY, PADDING);
  ASSERT_TRUE(wait_for(analyzer));

  // Ore: maximum 40, scale (210 - 10) / 40 = 5; x at 0, 200 and 400.
  const auto& ore = analyzer.dataPoints.at(SnapshotAnalyzer::INCOME_ORE).players;
  ASSERT_EQ(ore.at(0).size(), 3u);
  EXPECT_EQ(ore.at(0)[0], glm::vec2(0.0f, 160.0f));
  EXPECT_EQ(ore.at(0)[1], glm::vec2(200.0f, 110.0f));
  EXPECT_EQ(ore.at(0)[2], glm::vec2(400.0f, 10.0f));
  ASSERT_EQ(ore.at(2).size(), 2u);
  EXPECT_EQ(ore.at(2)[1], glm::vec2(200.0f, 185.0f));
  // The energy series stays 0 for everyone: its maximum stays 1 and every point lies on the bottom.
  for (const auto& [num, points] : analyzer.dataPoints.at(SnapshotAnalyzer::INCOME_ENERGY).players)
    for (const glm::vec2& p : points) EXPECT_EQ(p.y, DISPLAY.y) << num;

  // maxLength is the longest polyline of the series.
  double longest = 0.0;
  for (const auto& [num, points] : ore) {
    double length = 0.0;
    for (std::size_t k = 1; k < points.size(); ++k) length += glm::length(glm::dvec2(points[k] - points[k - 1]));
    longest = std::max(longest, length);
  }
  EXPECT_DOUBLE_EQ(analyzer.dataPoints.at(SnapshotAnalyzer::INCOME_ORE).maxLength, longest);

  // One line per faction and series, in list order (2, 1, 0): the local player's last, 0.2 s late.
  for (const std::string& key : SnapshotAnalyzer::series_keys()) {
    const auto& lines = analyzer.lines.at(key);
    ASSERT_EQ(lines.size(), 3u) << key;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_DOUBLE_EQ(lines[i]->delay, 0.1 * static_cast<double>(i)) << key;
      EXPECT_EQ(lines[i]->position, glm::vec2(0.0f, -PADDING));
      ASSERT_TRUE(lines[i]->mesh) << key;
    }
    EXPECT_EQ(lines[2]->color, QV::get_player_color(match.player(0).color));
  }
  // The faction eliminated early gets no right extension: its ribbon ends at its last point.
  auto right_end = [](const qv::GraphLine& line) {
    float x = -1e9f;
    for (const glm::vec3& p : line.mesh->get_surface_arrays(0).positions) x = std::max(x, p.x);
    return x;
  };
  const auto& oreLines = analyzer.lines.at(SnapshotAnalyzer::INCOME_ORE);
  EXPECT_NEAR(right_end(*oreLines[0]), 200.0f, 3.0f);   // faction 2
  EXPECT_GT(right_end(*oreLines[2]), 404.0f);           // faction 0, to the last turn and beyond

  // The records are used up.
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(match.player(p).turns.empty()) << p;
}

TEST_F(AnalyzerTest, ReplayFramesFollowThePlayOrderTurnByTurn) {
  const std::vector<qv::StationChange> founded{{true, &match.tile(3, 4), 1, 5}};
  const std::vector<qv::StationChange> lost{{false, &match.tile(3, 4), 1, 5}};
  match.player(0).turns = {record(1, 1, 1, 1), record(1, 1, 1, 1)};
  match.player(1).turns = {record(1, 1, 1, 0), record(1, 1, 1, 1, founded)};
  match.player(2).turns = {record(1, 1, 1, 0), record(1, 1, 1, 0, lost)};
  SnapshotAnalyzer analyzer(factions(), 0, DISPLAY, PADDING);
  ASSERT_TRUE(wait_for(analyzer));
  // Two turn indices × three factions, each index in the order of play 0, 1, 2.
  ASSERT_EQ(analyzer.replayFrames.size(), 6u);
  const auto& add = analyzer.replayFrames[4].stationsAdd;
  ASSERT_EQ(add.size(), 1u);
  EXPECT_EQ(add[0].player, 1);
  EXPECT_EQ(add[0].color, 5);
  EXPECT_EQ(add[0].tile->x, 3);
  EXPECT_EQ(add[0].tile->y, 4);
  ASSERT_EQ(analyzer.replayFrames[5].stationsRem.size(), 1u);
  EXPECT_EQ(analyzer.replayFrames[5].stationsRem[0].player, 2);
}

TEST_F(AnalyzerTest, OneTurnOrNoRecordsGivesNoLines) {
  // Turn-0 records only: one empty frame per faction that has one, no lines; a faction without
  // records gets no points.
  match.player(0).turns = {record(3, 3, 3, 1)};
  match.player(1).turns = {record(2, 2, 2, 1)};
  SnapshotAnalyzer analyzer(factions(), 0, DISPLAY, PADDING);
  ASSERT_TRUE(wait_for(analyzer));
  EXPECT_EQ(analyzer.replayFrames.size(), 2u);
  for (const auto& [key, lines] : analyzer.lines) EXPECT_TRUE(lines.empty()) << key;
  EXPECT_TRUE(analyzer.dataPoints.at(SnapshotAnalyzer::TOTAL_SHIPS).players.at(2).empty());
  EXPECT_EQ(analyzer.dataPoints.at(SnapshotAnalyzer::TOTAL_SHIPS).players.at(0).size(), 1u);
}

TEST_F(AnalyzerTest, CancelledOrDroppedAnalyzersStopInTheMiddleAndLeaveTheRecords) {
  // The worker is held before turn HELD_AT of many; it is cancelled (or its analyzer freed) while it
  // stands there, and stops at its next check: the turns before it read, the rest never, the
  // records left whole for whoever asks again and no lines made.
  constexpr std::size_t TURNS = 4000;
  constexpr std::size_t HELD_AT = 10;
  const std::vector<qv::TurnRecord> many(TURNS, record(9, 9, 9, 1));
  enum class Stop { Cancel, CancelAndBlock, Drop };
  for (const Stop how : {Stop::Cancel, Stop::CancelAndBlock, Stop::Drop}) {
    SCOPED_TRACE(static_cast<int>(how));
    for (int p = 0; p < 3; ++p) match.player(p).turns = many;
    qvtest::WorkerGate gate;
    std::atomic<std::size_t> turnsStarted{0};
    std::atomic<SnapshotAnalyzer*> self{nullptr};
    auto hook = [&](std::size_t turn) {
      turnsStarted = turn + 1;
      if (turn != HELD_AT) return;
      if (how != Stop::Drop) {
        gate.hold();
        return;
      }
      // Freed: let go only once the destructor has asked the worker to stop.
      gate.hold_until([&] {
        SnapshotAnalyzer* analyzer = self.load();
        return analyzer != nullptr && analyzer->cancel_requested();
      });
    };
    auto analyzer = std::make_unique<SnapshotAnalyzer>(factions(), 0, DISPLAY, PADDING, hook);
    self = analyzer.get();
    ASSERT_TRUE(gate.wait_reached());
    EXPECT_EQ(turnsStarted.load(), HELD_AT + 1);
    EXPECT_FALSE(analyzer->is_finished());
    switch (how) {
      case Stop::Cancel:
        EXPECT_TRUE(analyzer->cancel());  // the worker holds no lock while it is held
        break;
      case Stop::CancelAndBlock: analyzer->cancel_and_block(); break;
      case Stop::Drop: analyzer.reset(); break;
    }
    EXPECT_TRUE(gate.holding() || how == Stop::Drop);
    gate.open();
    if (analyzer) {
      ASSERT_TRUE(wait_for(*analyzer));
      EXPECT_EQ(analyzer->replayFrames.size(), HELD_AT * 3);
      EXPECT_TRUE(analyzer->lines.empty());
      analyzer.reset();
    }
    EXPECT_FALSE(gate.gave_up());
    EXPECT_EQ(turnsStarted.load(), HELD_AT + 1);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(match.player(p).turns.size(), TURNS) << p;
  }
}

}  // namespace
