// The turn loop of the match root and the factions, stepped frame by frame: pending ends of turn,
// the next living faction, the end of the match, and the turn-record workers behind each change of
// turn (these tests also run under ThreadSanitizer).

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/generation/turn_snapshot.h"
#include "game/match/animations/unit_animation.h"
#include "game/match/game.h"
#include "game/match/match_hooks.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

// Hooks that count what the match asks of the HUD and the analysis, with a turn indicator that
// animates while told to.
class CountingHooks : public qv::HudHooks, public qv::TurnIndicatorHooks, public qv::AnalysisHooks {
 public:
  bool indicator = false;
  bool indicatorAnimating = false;
  int analysesStarted = 0;
  int analysisPolls = 0;
  int pollsUntilDone = 3;
  int debriefs = 0;
  int indicatorFinished = 0;

  bool has_turn_indicator() const override { return indicator; }
  bool turn_indicator_animating() const override { return indicatorAnimating; }
  void turn_indicator_finish() override { ++indicatorFinished; }
  bool start_analysis(const qv::Game& /*game*/) override {
    ++analysesStarted;
    return true;
  }
  bool poll_analysis() override { return ++analysisPolls >= pollsUntilDone; }
  void launch_debrief() override { ++debriefs; }
};

class TurnLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { build(2); }

  void build(int players) {
    match = std::make_unique<MatchFixture>(10, 10, players);
    game = match->game;
    auto owned = std::make_shared<CountingHooks>();
    hooks = owned.get();
    game->set_hud_hooks(owned);
    game->set_turn_indicator_hooks(owned);
    game->set_analysis_hooks(owned);
    game->end_turn_signal.connect([this](int num, qv::Game*) { ended.push_back(num); });
    game->start_turn.connect([this](int num, qv::Game*) { started.push_back(num); });
    game->end_game_signal.connect([this](qv::Game*) { ++gameEnded; });
  }

  // Steps until the faction in turn has reset its units and plays.
  void finish_turn_start() {
    ASSERT_TRUE(match->run_until([this] { return match->player(game->playerTurn).startingTurn < 0; }));
  }

  std::unique_ptr<MatchFixture> match;
  qv::Game* game = nullptr;
  CountingHooks* hooks = nullptr;
  std::vector<int> ended;
  std::vector<int> started;
  int gameEnded = 0;
};

TEST_F(TurnLoopTest, LocalEndOfTurnChecksTenUnitsAFrame) {
  for (int i = 0; i < 25; ++i) match->place(0, QV::UNIT_NIGHTHAWK, i % 5, i / 5);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  ASSERT_TRUE(game->is_local_turn());
  game->end_turn();
  EXPECT_EQ(game->finishingTurn, 0);
  EXPECT_FALSE(game->is_local_turn());
  const int expected[] = {10, 20, 25};
  for (int index : expected) {
    match->step();
    EXPECT_EQ(game->finishingTurn, index);
    EXPECT_TRUE(ended.empty());
  }
  match->step();
  EXPECT_EQ(game->finishingTurn, -1);
  EXPECT_EQ(ended, std::vector<int>{0});
  ASSERT_TRUE(match->run_until([this] { return !started.empty(); }));
  EXPECT_EQ(started, std::vector<int>{1});
  EXPECT_EQ(match->player(0).turns.size(), 1u);
}

TEST_F(TurnLoopTest, AnimatingUnitHoldsTheEndAndASecondRequestDoesNotSkipTheWait) {
  for (int i = 0; i < 4; ++i) match->place(0, QV::UNIT_NIGHTHAWK, i, 0);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  qv::Unit& busy = *match->player(0).unit_at(2);
  auto wait = std::make_shared<qv::NullAttack>();
  busy.set_animation(wait);
  game->end_turn();
  match->step(3);
  EXPECT_EQ(game->finishingTurn, 2);
  // Asking again while the end is pending must not end the turn under the animating unit.
  game->end_turn();
  match->step(2);
  EXPECT_EQ(game->finishingTurn, 2);
  EXPECT_TRUE(ended.empty());
  EXPECT_FALSE(game->is_local_turn());
  wait->set_finished(true);
  ASSERT_TRUE(match->run_until([this] { return !ended.empty(); }));
  EXPECT_EQ(ended, std::vector<int>{0});
  ASSERT_TRUE(match->run_until([this] { return !started.empty(); }));
  // Further requests during the next faction's record or turn end that turn once only.
  game->end_turn();
  game->end_turn();
  ASSERT_TRUE(match->run_until([this] { return started.size() == 2; }));
  EXPECT_EQ(ended, (std::vector<int>{0, 1}));
  EXPECT_EQ(started, (std::vector<int>{1, 0}));
  EXPECT_EQ(match->player(1).turns.size(), 1u);
}

TEST_F(TurnLoopTest, AnimatingTurnIndicatorHoldsEveryEnd) {
  match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  hooks->indicator = true;
  hooks->indicatorAnimating = true;
  game->end_turn();
  match->step(5);
  EXPECT_EQ(game->finishingTurn, 0);
  hooks->indicatorAnimating = false;
  ASSERT_TRUE(match->run_until([this] { return !started.empty(); }));
  finish_turn_start();
  // A computer faction's end waits for the indicator too, then completes at once.
  hooks->indicatorAnimating = true;
  game->end_turn();
  match->step(3);
  EXPECT_EQ(ended, std::vector<int>{0});
  hooks->indicatorAnimating = false;
  match->step();
  EXPECT_EQ(ended, (std::vector<int>{0, 1}));
}

TEST_F(TurnLoopTest, DeadFactionsAreSkippedBothWays) {
  build(3);
  match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  match->place(2, QV::UNIT_NIGHTHAWK, 9, 9);
  ASSERT_TRUE(match->pass_turn());
  EXPECT_EQ(started, std::vector<int>{2});
  finish_turn_start();
  ASSERT_TRUE(match->pass_turn());
  EXPECT_EQ(started, (std::vector<int>{2, 0}));
  EXPECT_FALSE(game->FIN);
  EXPECT_TRUE(match->player(1).turns.empty());
}

TEST_F(TurnLoopTest, UnitsAreResetAtTheStartOfATurnTheLocalPlayersFiveAFrame) {
  for (int i = 0; i < 12; ++i) match->place(0, QV::UNIT_NIGHTHAWK, i % 5, i / 5);
  for (int i = 0; i < 12; ++i) match->place(1, QV::UNIT_NIGHTHAWK, 5 + i % 5, 5 + i / 5);
  for (int p = 0; p < 2; ++p)
    for (qv::Unit* u : match->player(p).get_all_units()) u->set_attacks(0);
  auto reset_count = [&](int p) {
    int n = 0;
    for (qv::Unit* u : match->player(p).get_all_units()) n += u->get_moves();
    return n;
  };
  // A computer faction's units are all reset in the frame in which its turn starts (the faction
  // comes after the one whose record starts it); the next frame finishes the start.
  qv::Player& bot = match->player(1);
  ASSERT_TRUE(match->pass_turn());
  EXPECT_EQ(reset_count(1), 12);
  EXPECT_GE(bot.startingTurn, 0);
  match->step();
  EXPECT_EQ(bot.startingTurn, -1);
  for (qv::Unit* u : bot.get_all_units()) u->set_attacks(0);
  // The local player's go five a frame, from the frame after the start (the local faction comes
  // before the one whose record starts its turn): five, five and two, and the next frame finishes
  // the start.
  qv::Player& local = match->player(0);
  ASSERT_TRUE(match->pass_turn());
  ASSERT_EQ(game->playerTurn, 0);
  EXPECT_EQ(reset_count(0), 0);
  const int expected[] = {5, 10, 12};
  for (int count : expected) {
    match->step();
    EXPECT_EQ(reset_count(0), count);
    EXPECT_GE(local.startingTurn, 0);
  }
  match->step();
  EXPECT_EQ(local.startingTurn, -1);
}

TEST_F(TurnLoopTest, VictoryComesWhenTheLocalPlayerEndsTheTurnOfTheLastKill) {
  qv::Unit& mine = match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  qv::Unit& theirs = match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  theirs.damage_unit(50);
  match->step(2);
  EXPECT_FALSE(match->player(1).is_alive());
  // The faction that died outside its own turn leaves its last record at once.
  EXPECT_EQ(match->player(1).turns.size(), 1u);
  EXPECT_FALSE(game->FIN);
  EXPECT_TRUE(game->is_local_turn());
  EXPECT_TRUE(mine.is_alive());
  game->end_turn();
  ASSERT_TRUE(match->run_until([this] { return game->FIN; }));
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(match->player(0).turns.size(), 1u);
  EXPECT_FALSE(game->is_local_turn());
}

TEST_F(TurnLoopTest, DefeatInAnotherFactionsTurnEndsTheMatchWhenThatTurnEnds) {
  qv::Unit& mine = match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  ASSERT_TRUE(match->pass_turn());
  finish_turn_start();
  mine.damage_unit(50);
  match->step(3);
  EXPECT_FALSE(match->player(0).is_alive());
  EXPECT_EQ(match->player(0).turns.size(), 2u);  // its end of turn and its last record
  EXPECT_FALSE(game->FIN);
  game->end_turn();
  ASSERT_TRUE(match->run_until([this] { return game->FIN; }));
  EXPECT_EQ(ended, (std::vector<int>{0, 1}));
  EXPECT_EQ(started, std::vector<int>{1});
  EXPECT_EQ(gameEnded, 1);
}

TEST_F(TurnLoopTest, LosingTheLastUnitInTheOwnTurnEndsTurnAndMatch) {
  qv::Unit& mine = match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  mine.damage_unit(50);
  ASSERT_TRUE(match->run_until([this] { return game->FIN; }));
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(match->player(0).turns.size(), 1u);
}

// A cargo ship that founds a station leaves the faction without units for a moment; that neither
// ends the turn nor leaves a record.
TEST_F(TurnLoopTest, FoundingAStationFromTheLastShipKeepsTheTurn) {
  qv::Unit& cargo = match->place(0, QV::UNIT_CARGOSHIP, 3, 3);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
  qv::QVTile* site = cargo.get_tile();
  match->player(0).remove_unit(cargo, false);
  EXPECT_FALSE(match->player(0).is_alive());
  match->place(0, QV::UNIT_COMMAND_STATION, site->x, site->y);
  match->step(3);
  EXPECT_TRUE(game->is_local_turn());
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(match->player(0).turns.empty());
  EXPECT_FALSE(game->FIN);
}

TEST_F(TurnLoopTest, EndOfMatchRunsOneAnalysisAndOneDebrief) {
  match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9).damage_unit(50);
  match->step(2);
  game->end_turn();
  ASSERT_TRUE(match->run_until([this] { return game->FIN; }));
  EXPECT_EQ(hooks->analysesStarted, 1);
  ASSERT_TRUE(match->run_until([this] { return hooks->debriefs > 0; }));
  // Later calls, from the frame loop or from anyone, start nothing new.
  for (int i = 0; i < 5; ++i) {
    game->end_game();
    match->step();
  }
  game->end_turn();
  match->step(5);
  EXPECT_EQ(gameEnded, 1);
  EXPECT_EQ(hooks->analysesStarted, 1);
  EXPECT_EQ(hooks->debriefs, 1);
  EXPECT_TRUE(game->debrief_launched());
  EXPECT_TRUE(game->finish_threads());
}

TEST_F(TurnLoopTest, ShutDownDuringTheAnalysisNeverLaunchesTheDebrief) {
  hooks->pollsUntilDone = 1000000;
  match->place(0, QV::UNIT_NIGHTHAWK, 0, 0);
  match->place(1, QV::UNIT_NIGHTHAWK, 9, 9).damage_unit(50);
  match->step(2);
  game->end_turn();
  ASSERT_TRUE(match->run_until([this] { return game->FIN; }));
  EXPECT_FALSE(game->finish_threads());
  game->finish_threads_and_block();
  game->end_game();
  match->step(3);
  EXPECT_EQ(hooks->analysesStarted, 1);
  EXPECT_EQ(hooks->debriefs, 0);
}

// Every turn leaves one record per faction; a record taken while the match goes on never sees the
// changes that follow it.
TEST_F(TurnLoopTest, EveryTurnLeavesOneRecordWithTheStationChangesSinceTheLast) {
  match->place(0, QV::UNIT_COMMAND_STATION, 1, 1);
  match->place(1, QV::UNIT_COMMAND_STATION, 8, 8);
  ASSERT_EQ(game->turnStations.size(), 2u);
  for (int turn = 0; turn < 6; ++turn) {
    ASSERT_TRUE(match->pass_turn());
    finish_turn_start();
  }
  ASSERT_EQ(match->player(0).turns.size(), 3u);
  ASSERT_EQ(match->player(1).turns.size(), 3u);
  EXPECT_EQ(match->player(0).turns[0].size, 29 + 2 * 5);
  EXPECT_EQ(match->player(0).turns[1].size, 29);
  EXPECT_EQ(match->player(1).turns[0].size, 29);
  const qv::Turn_Snapshot first(match->player(0).turns[0]);
  EXPECT_EQ(first.stationsToAdd.size(), 2u);
  EXPECT_EQ(first.types.at(QV::UNIT_COMMAND_STATION), 1);
  EXPECT_TRUE(game->turnStations.empty());
}

// The match is left (its scene freed) while a faction's record is being taken: the worker ends with
// its faction, before the board goes.
TEST(TurnRecordWorkerTest, FreeingTheMatchDuringARecordIsSafe) {
  for (int round = 0; round < 20; ++round) {
    auto match = std::make_unique<MatchFixture>(12, 12, 2, static_cast<unsigned>(round));
    match->place(0, QV::UNIT_COMMAND_STATION, 2, 2);
    match->place(1, QV::UNIT_NIGHTHAWK, 9, 9);
    qv::Game* game = match->game;
    game->end_turn();
    match->step(round % 4);  // the end pending, the record started or polled, or the next turn begun
    if (round % 2 == 0) game->finish_threads();
    match.reset();
  }
}

TEST(TurnRecordWorkerTest, ShutDownPollEndsOnceTheRecordIsTaken) {
  MatchFixture match(8, 8, 2);
  match.place(0, QV::UNIT_NIGHTHAWK, 1, 1);
  match.place(1, QV::UNIT_NIGHTHAWK, 6, 6);
  match.game->end_turn();
  match.step(2);  // the end completes and the record is started
  // Polling never blocks; it reports the workers finished once the record has been taken.
  bool finished = false;
  for (int i = 0; i < 100000 && !finished; ++i) finished = match.game->finish_threads();
  EXPECT_TRUE(finished);
  // A record joined by the shut-down poll is still collected by the next frame.
  ASSERT_TRUE(match.run_until([&] { return match.game->playerTurn == 1; }));
  EXPECT_EQ(match.player(0).turns.size(), 1u);
}

}  // namespace
