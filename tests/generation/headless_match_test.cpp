#include <gtest/gtest.h>

#include "game/generation/headless_match.h"
#include "game/foundation/opts.h"

namespace {

std::vector<std::tuple<int, int, int, int, int, int>> figures(const qv::HeadlessResult& r) {
  std::vector<std::tuple<int, int, int, int, int, int>> out;
  for (const auto& t : r.turns) out.emplace_back(t.round, t.faction, t.incomeOre, t.incomeEnergy, t.ships, t.stations);
  return out;
}

// The same settings and seed play the same match, whatever the frame rate and however the planner
// threads are timed against the main thread.
TEST(HeadlessMatch, ReproducibleFromTheSeedAtAnyFrameRate) {
  for (int map : {qv::Opts::MAP_SMALL, qv::Opts::MAP_MEDIUM}) {
    qv::HeadlessSettings s;
    s.mapSize = map;
    s.difficulty = qv::Opts::AI_HARD;
    s.seed = 21;
    s.turnLimit = 30;
    const qv::HeadlessResult first = qv::run_headless_match(s);
    ASSERT_FALSE(first.hung);
    ASSERT_FALSE(first.turns.empty());
    s.delta = 1.0 / 7.0;
    const qv::HeadlessResult slow = qv::run_headless_match(s);
    s.delta = 1.0 / 240.0;
    const qv::HeadlessResult fast = qv::run_headless_match(s);
    EXPECT_EQ(figures(first), figures(slow)) << "map " << map;
    EXPECT_EQ(first.fingerprint, slow.fingerprint) << "map " << map;
    EXPECT_EQ(first.fingerprint, fast.fingerprint) << "map " << map;
    EXPECT_EQ(first.winner, slow.winner);
    s.seed = 22;
    s.delta = 1.0 / 60.0;
    EXPECT_NE(qv::run_headless_match(s).fingerprint, first.fingerprint);
  }
}

TEST(HeadlessMatch, StopsAtTheTurnLimitAndReportsEveryTurn) {
  qv::HeadlessSettings s;
  s.mapSize = qv::Opts::MAP_LARGE;
  s.seed = 4;
  s.turnLimit = 6;
  int calls = 0;
  const qv::HeadlessResult r = qv::run_headless_match(s, [&](const qv::HeadlessTurn&) { ++calls; });
  EXPECT_FALSE(r.hung);
  EXPECT_EQ(r.rounds, 6);
  EXPECT_EQ(calls, static_cast<int>(r.turns.size()));
  // Five factions: each of faction 0's turns is followed by the others' (one round less at the end).
  EXPECT_GE(r.turns.size(), 6u * 5u - 4u);
  for (const auto& t : r.turns) {
    EXPECT_GE(t.planningSeconds, 0.0);
    EXPECT_GE(t.stations, 0);
  }
}

// A turn that takes longer than its time stops the match as hung (not as finished), and the planner
// threads are still cancelled and joined.
TEST(HeadlessMatch, TurnOverItsTimeStopsTheMatchAsHung) {
  qv::HeadlessSettings s;
  s.seed = 2;
  s.maxSecondsPerTurn = 0.0;
  const qv::HeadlessResult r = qv::run_headless_match(s);
  EXPECT_TRUE(r.hung);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.winner, -1);
  EXPECT_EQ(r.rounds, 0);
}

}  // namespace
