// The keyboard in the match: while no window or dialog of the HUD is up, Enter and Space end the
// local turn whatever was clicked before, and no control of the match screen keeps the keyboard
// focus; windows and dialogs keep their keys while they are up, a stack of dialogs included.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/hud/build_window.h"
#include "game/hud/game_menu.h"
#include "game/hud/music_player.h"
#include "game/hud/side_panel.h"
#include "game/match/command_station.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using hudtest::TurnWatch;
using platform::Key;
using qv::QV;

// The fatal failures of the running test so far (a case of a table that failed is left early).
int fatal_failures() {
  const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
  int count = 0;
  for (int i = 0; i < result->total_part_count(); ++i) count += result->GetTestPartResult(i).fatally_failed() ? 1 : 0;
  return count;
}

void click(HudMatch& m, const platform::Control& c) {
  const platform::Rect2 r = c.get_global_rect();
  m.click_at(r.position + r.size * 0.5f);
}

// A match with a station and a Nighthawk of the local player, the side panel and its music player.
struct KeysMatch {
  KeysMatch() {
    m.place(1, QV::UNIT_NIGHTHAWK, 11, 9);
    m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
    station = dynamic_cast<qv::CommandStation*>(&m.place(0, QV::UNIT_COMMAND_STATION, 4, 4));
    m.hud->build_side_panel();
    m.frames(1);
  }
  HudMatch m{12, 10};
  qv::CommandStation* station = nullptr;

  qv::BuildMenu& window() const { return *m.hud->buildMenu.get(); }
  void open_build_window() {
    m.open_bar(4, 4);
    m.press("Build");
    m.settle_ui();
    ASSERT_TRUE(m.hud->build_menu_open());
  }
  // Enter ends the local turn and does nothing else: no action starts, no dialog opens.
  void expect_enter_ends_the_turn(const std::string& path) {
    SCOPED_TRACE(path);
    const std::size_t actions = m.initiated.size();
    TurnWatch turns(*m.match.game);
    m.key(Key::Enter);
    EXPECT_EQ(m.initiated.size(), actions) << "Enter started an action";
    EXPECT_EQ(m.hud->open_dialog_count(), 0);
    ASSERT_TRUE(m.match.run_until([&] { return !turns.started.empty(); })) << "the turn did not end";
    EXPECT_EQ(turns.started, (std::vector<int>{1}));
  }
};

TEST(EndTurnKey, EveryWayBackToTheMatchLeavesEnterToTheEndOfTheTurn) {
  struct Path {
    const char* name;
    std::function<void(KeysMatch&)> steps;
  };
  const std::vector<Path> paths = {
      {"the build window closed with its Close button",
       [](KeysMatch& k) {
         k.open_build_window();
         click(k.m, *k.window().closeButton);
       }},
      {"the build window closed with the bar's Build button",
       [](KeysMatch& k) {
         k.open_build_window();
         k.m.press("Build");
       }},
      {"the build window's help read, then the window closed",
       [](KeysMatch& k) {
         k.open_build_window();
         click(k.m, *k.window().help);
         k.m.settle_ui();
         ASSERT_EQ(k.m.hud->open_dialog_count(), 1);
         k.m.key(Key::Enter);  // the help's Dismiss has the keys
         k.m.settle_ui();
         ASSERT_EQ(k.m.hud->open_dialog_count(), 0);
         click(k.m, *k.window().closeButton);
       }},
      {"a bar button clicked",
       [](KeysMatch& k) {
         k.m.open_bar(3, 3);
         k.m.press("Move");
       }},
      {"the delete question answered with a click",
       [](KeysMatch& k) {
         k.m.open_bar(3, 3);
         k.m.press("Delete");
         k.m.settle_ui();
         qv::MessageDialog* question = k.m.only_dialog();
         ASSERT_NE(question, nullptr);
         click(k.m, *question->negative);
       }},
      {"the music player's buttons clicked",
       [](KeysMatch& k) {
         click(k.m, *k.m.hud->infoView->musicButton);
         k.m.settle_ui();
         ASSERT_TRUE(k.m.hud->musicPlayer->is_open());
         click(k.m, *k.m.hud->musicPlayer->stopButton);
         click(k.m, *k.m.hud->musicPlayer->forwardButton);
       }},
      {"the side panel's toggles clicked",
       [](KeysMatch& k) {
         click(k.m, *k.m.hud->infoView->gridToggle);
         click(k.m, *k.m.hud->infoView->infoToggle);
       }},
      {"a message box dismissed with a click",
       [](KeysMatch& k) {
         qv::MessageDialog* box = k.m.hud->message("A notice");
         k.m.settle_ui();
         click(k.m, *box->negative);
       }},
      {"a message box dismissed with Enter",
       [](KeysMatch& k) {
         k.m.hud->message("A notice");
         k.m.settle_ui();
         k.m.key(Key::Enter);
         k.m.settle_ui();
         ASSERT_EQ(k.m.hud->open_dialog_count(), 0) << "Enter dismissed the box";
       }},
      {"the in-game menu left with Resume",
       [](KeysMatch& k) {
         k.m.hud->launch_ingame_menu();
         k.m.settle_ui();
         auto* menu = k.m.hud->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
         ASSERT_NE(menu, nullptr);
         click(k.m, *dynamic_cast<platform::Control*>(menu->button_resume));
       }},
      {"the in-game menu left with Enter on Resume, pressed twice",
       [](KeysMatch& k) {
         k.m.hud->launch_ingame_menu();
         k.m.settle_ui();
         auto* menu = k.m.hud->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
         ASSERT_NE(menu, nullptr);
         ASSERT_TRUE(dynamic_cast<platform::Control*>(menu->button_resume)->has_focus());
         k.m.key(Key::Enter);
         ASSERT_FALSE(k.m.hud->is_disabled()) << "resumed";
         k.m.key(Key::Enter);  // while the menu wipes away
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    KeysMatch k;
    const int failed = fatal_failures();
    path.steps(k);
    if (fatal_failures() != failed) continue;
    k.m.settle_ui();
    ASSERT_FALSE(k.m.hud->is_disabled());
    EXPECT_EQ(k.m.gui.get_focus_owner(), nullptr) << "a control of the match screen kept the keyboard";
    k.expect_enter_ends_the_turn(path.name);
  }
}

TEST(EndTurnKey, AFocusedButtonOfTheMatchScreenIsNeverPressedByTheEndTurnKeys) {
  for (const Key key : {Key::Enter, Key::KpEnter, Key::Space}) {
    KeysMatch k;
    k.m.open_bar(3, 3);
    platform::Button* attack = k.m.button("Attack");
    ASSERT_NE(attack, nullptr);
    attack->set_focus_mode(platform::FocusMode::All);
    attack->grab_focus();
    ASSERT_TRUE(attack->has_focus());
    TurnWatch turns(*k.m.match.game);
    k.m.key(key);
    EXPECT_TRUE(k.m.initiated.empty()) << "the key pressed the focused Attack button";
    ASSERT_TRUE(k.m.match.run_until([&] { return !turns.started.empty(); }));
  }
}

TEST(EndTurnKey, AKeyThatDismissedADialogEndsNoTurnWhenItIsLetGoAfterTheDialogHasGone) {
  KeysMatch k;
  k.m.hud->message("A notice");
  k.m.settle_ui();
  TurnWatch turns(*k.m.match.game);
  k.m.match.tree.push_input(platform::InputEventKey(Key::Enter, true));
  k.m.settle_ui();  // held while the box wipes away
  ASSERT_EQ(k.m.hud->open_dialog_count(), 0);
  ASSERT_FALSE(k.m.hud->is_focused());
  k.m.match.tree.push_input(platform::InputEventKey(Key::Enter, false));
  k.m.frames(30);
  EXPECT_TRUE(turns.started.empty()) << "the release of the dismissing key ended the turn";
  EXPECT_EQ(k.m.match.game->playerTurn, 0);
  k.expect_enter_ends_the_turn("the next press");
}

TEST(EndTurnKey, WindowsAndDialogsKeepTheirKeysWhileTheyAreUp) {
  KeysMatch k;
  // The build window: Enter presses the focused queue slot, Tab moves on; the turn goes on.
  k.open_build_window();
  k.m.key(Key::Tab);
  ASSERT_NE(k.m.gui.get_focus_owner(), nullptr) << "the window has the keys";
  EXPECT_TRUE(k.window().is_ancestor_of(k.m.gui.get_focus_owner()));
  k.m.key(Key::Enter);
  k.m.frames(5);
  EXPECT_EQ(k.m.match.game->playerTurn, 0);
  EXPECT_TRUE(k.m.hud->build_menu_open());
  k.m.press("Build");
  k.m.settle_ui();

  // Two boxes, one over the other: Enter dismisses the top one, then the one under it, and only
  // then ends the turn.
  k.m.hud->message("First");
  k.m.settle_ui();
  k.m.hud->message("Second");
  k.m.settle_ui();
  ASSERT_EQ(k.m.hud->open_dialog_count(), 2);
  k.m.key(Key::Enter);
  k.m.settle_ui();
  ASSERT_EQ(k.m.hud->open_dialog_count(), 1);
  EXPECT_EQ(k.m.only_dialog()->get_message(), "First");
  k.m.key(Key::Space);
  k.m.settle_ui();
  EXPECT_EQ(k.m.hud->open_dialog_count(), 0);
  EXPECT_EQ(k.m.match.game->playerTurn, 0);
  k.expect_enter_ends_the_turn("after both boxes");
}

}  // namespace
