#include <gtest/gtest.h>

#include "game/ai/headless_match.h"
#include "game/foundation/opts.h"

namespace {

// Whole turns of every faction with the planner threads running beside the main thread.
TEST(HeadlessMatchThreads, ShortMatchesOnTheSmallMaps) {
  for (int map : {qv::Opts::MAP_SMALL, qv::Opts::MAP_MEDIUM}) {
    qv::HeadlessSettings s;
    s.mapSize = map;
    s.difficulty = map == qv::Opts::MAP_SMALL ? qv::Opts::AI_EASY : qv::Opts::AI_HARD;
    s.seed = 31;
    s.turnLimit = 8;
    const qv::HeadlessResult r = qv::run_headless_match(s);
    EXPECT_FALSE(r.hung) << "map " << map;
    EXPECT_FALSE(r.turns.empty());
  }
}

}  // namespace
