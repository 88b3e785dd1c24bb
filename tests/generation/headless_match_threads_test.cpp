#include <gtest/gtest.h>

#include "game/generation/headless_match.h"
#include "game/foundation/opts.h"

namespace {

// Whole turns of every faction with the planner threads running beside the main thread: the small
// match to its end, the medium one for a few dozen rounds.
TEST(HeadlessMatchThreads, ShortMatchesOnTheSmallMaps) {
  for (int map : {qv::Opts::MAP_SMALL, qv::Opts::MAP_MEDIUM}) {
    qv::HeadlessSettings s;
    s.mapSize = map;
    s.difficulty = map == qv::Opts::MAP_SMALL ? qv::Opts::AI_EASY : qv::Opts::AI_HARD;
    s.seed = 31;
    s.turnLimit = map == qv::Opts::MAP_SMALL ? 300 : 40;
    const qv::HeadlessResult r = qv::run_headless_match(s);
    EXPECT_FALSE(r.hung) << "map " << map;
    EXPECT_FALSE(r.turns.empty());
  }
}

}  // namespace
