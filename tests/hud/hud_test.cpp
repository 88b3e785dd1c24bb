// The HUD as the hub of the match's interface: the end-turn key, the interface held disabled by
// dialogs and by the end of the match, and the board's input held while a dialog is up.

#include <gtest/gtest.h>

#include "game/match/player.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using platform::Key;
using qv::QV;

using hudtest::TurnWatch;

TEST(Hud, TheEndTurnKeyEndsTheLocalTurnOnlyWhenTheInterfaceIsFree) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.place(1, QV::UNIT_NIGHTHAWK, 8, 6);
  m.frames(1);
  // Connected after the match is set up, so the list holds only turns that start from here on.
  TurnWatch turns(*m.match.game);

  // Not before the match has loaded.
  m.match.game->LOADED = false;
  m.key(Key::Enter);
  m.match.game->LOADED = true;
  // A key pressed before loading must be dropped, not kept for later. LOADED is true again by now,
  // and finishingTurn at -1 with playerTurn still 0 shows that no end of turn began.
  ASSERT_TRUE(m.match.run_until([&] { return m.match.game->finishingTurn == -1; }, 30));
  EXPECT_EQ(m.match.game->playerTurn, 0);

  // Not while a dialog holds the interface.
  qv::MessageDialog* box = m.hud->message("A notice");
  m.settle_ui();
  ASSERT_TRUE(m.hud->is_disabled());
  m.key(Key::Enter);
  // Gives a wrongly accepted key time to start the next turn before the list is checked.
  m.frames(10);
  EXPECT_TRUE(turns.started.empty());
  EXPECT_EQ(m.match.game->playerTurn, 0);
  m.hud->close_dialog(box);
  m.settle_ui();
  EXPECT_FALSE(m.hud->is_disabled());

  // Space ends the turn just as Enter does.
  m.key(Key::Space);
  ASSERT_TRUE(m.match.run_until([&] { return !turns.started.empty(); }));
  EXPECT_EQ(turns.started, (std::vector<int>{1}));

  // In another faction's turn the key does nothing.
  m.key(Key::Enter);
  m.frames(30);
  EXPECT_EQ(turns.started, (std::vector<int>{1}));
  EXPECT_EQ(m.match.game->playerTurn, 1);
}

TEST(Hud, AfterClickingTheBarTheEndTurnKeyStillEndsTheTurn) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.place(1, QV::UNIT_NIGHTHAWK, 8, 6);
  m.open_bar(3, 3);
  // The click lands on the button itself, which could then hold the keyboard focus. Enter must
  // still end the turn and not press the button again.
  m.press("Move");
  ASSERT_TRUE(m.bar()->is_action_active());
  TurnWatch turns(*m.match.game);
  m.key(Key::Enter);
  EXPECT_EQ(m.bar(), nullptr) << "ending the turn closes the bar";
  ASSERT_TRUE(m.match.run_until([&] { return !turns.started.empty(); }));
  EXPECT_EQ(turns.started, (std::vector<int>{1}));
}

TEST(Hud, ClosingTheFirstOfTwoMessageBoxesKeepsTheInterfaceDisabledAndTheSecondFreesIt) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.open_bar(3, 3);
  ASSERT_FALSE(m.button("Move")->is_disabled());
  qv::MessageDialog* first = m.hud->message("First");
  qv::MessageDialog* second = m.hud->message("Second");
  m.settle_ui();
  EXPECT_TRUE(m.hud->is_disabled());
  EXPECT_TRUE(m.hud->is_focused()) << "the board takes no input while a dialog is up";
  EXPECT_TRUE(m.button("Move")->is_disabled()) << "the bar's buttons wait for the dialogs";

  // One of two boxes is left, so the interface must stay held; closing a box may free it only when
  // no other is up.
  m.hud->close_dialog(first);
  m.settle_ui();
  EXPECT_TRUE(m.hud->is_disabled());
  EXPECT_TRUE(m.button("Move")->is_disabled());
  m.hud->close_dialog(second);
  m.settle_ui();
  EXPECT_FALSE(m.hud->is_disabled());
  EXPECT_FALSE(m.hud->is_focused());
  EXPECT_FALSE(m.button("Move")->is_disabled()) << "the bar recomputes its buttons";
}

TEST(Hud, TheLastDialogClosedAfterTheEndOfTheMatchLeavesTheInterfaceDisabled) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.frames(1);
  m.match.game->end_game();
  ASSERT_TRUE(m.hud->is_disabled());
  qv::MessageDialog* box = m.hud->message("The match is over");
  m.settle_ui();
  m.hud->close_dialog(box);
  m.settle_ui();
  EXPECT_TRUE(m.hud->is_disabled()) << "the end of the match still holds the interface";
  // Even a direct call is refused, so the end of the match holds the interface by itself and not
  // merely through the closing of dialogs.
  m.hud->enable_hud();
  EXPECT_TRUE(m.hud->is_disabled());
}

TEST(Hud, ClicksOnTheBoardAreHeldWhileADialogIsUp) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.frames(1);
  qv::MessageDialog* box = m.hud->message("Wait");
  m.settle_ui();
  // These clicks must neither select the tile nor open the bar, as the box still holds the board's
  // input.
  m.select_tile(3, 3);
  EXPECT_EQ(m.bar(), nullptr);
  EXPECT_NE(m.view->mouse->get_selected_tile(), &m.tile(3, 3));
  ASSERT_NE(box->negative, nullptr);
  box->negative->press();
  m.settle_ui();
  EXPECT_TRUE(m.dialogs().empty());
  // The same clicks work once the box has gone, which shows that the earlier ones failed because
  // of the dialog and not for want of aim.
  m.select_tile(3, 3);
  EXPECT_NE(m.bar(), nullptr);
}

}  // namespace
