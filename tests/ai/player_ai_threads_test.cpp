#include <gtest/gtest.h>

#include "ai/ai_fixture.h"

using qv::QV;
using aitest::AiMatch;

namespace {

// Two computer factions with stations and fleets facing each other, the local player far away.
void populate(AiMatch& m) {
  m.place(0, QV::UNIT_NIGHTHAWK, 1, 1);
  m.station(1, 6, 6);
  m.station(2, 26, 8);
  const int types[] = {QV::UNIT_NIGHTHAWK, QV::UNIT_GAUMOND, QV::UNIT_THANANOS, QV::UNIT_AURORA};
  for (int i = 0; i < 8; ++i) {
    m.place(1, types[i % 4], 10 + i % 4, 3 + i);
    m.place(2, types[(i + 1) % 4], 18 + i % 4, 3 + i);
  }
}

TEST(Player_AI_Threads, CancelledInTheMiddleOfATurnAndJoined) {
  for (int frames : {0, 1, 3, 10, 40}) {
    AiMatch m(32, 16, 3);
    populate(m);
    m.begin_turn(1);
    m.step(frames);
    m.game->finish_threads_and_block();
    EXPECT_FALSE(m.ai(1).ai_thread.joinable()) << frames << " frames";
  }
}

TEST(Player_AI_Threads, LeavingPollsWithoutBlockingUntilThePlannerHasStopped) {
  for (int frames : {1, 5, 20}) {
    AiMatch m(32, 16, 3);
    populate(m);
    m.begin_turn(1);
    m.step(frames);
    ASSERT_TRUE(m.run_until([&] { return m.game->finish_threads(); }, 10000)) << frames << " frames";
    EXPECT_FALSE(m.ai(1).ai_thread.joinable());
  }
}

TEST(Player_AI_Threads, WholeTurnsOfTwoComputerFactions) {
  AiMatch m(32, 16, 3);
  populate(m);
  m.begin_turn(1);
  for (int turn = 0; turn < 6 && !m.game->FIN; ++turn) {
    const int num = m.game->playerTurn;
    if (num == 0) {
      m.game->end_turn();
      ASSERT_TRUE(m.run_until([&] { return m.game->playerTurn != 0 || m.game->FIN; }));
      continue;
    }
    ASSERT_TRUE(m.finish_turn_of(num)) << "turn " << turn << " of faction " << num;
  }
}

}  // namespace
