// The keyboard in a running match as the player uses it: the game as the executable assembles it,
// in a real window, driven through the X server. Enter ends the turn after the build window has
// been closed, and the first match's tutorial dialogs are dismissed one after the other with it.

#include <gtest/gtest.h>

#include <vector>

#include "game/hud/actions.h"
#include "game/hud/build_window.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/dialogs.h"
#include "game_app_window.h"
#include "platform/io/translation.h"

namespace {

using namespace std::chrono_literals;

class GameKeys : public qvtest::GameAppWindow {
 protected:
  // The open action bar once its wipe has ended and its buttons take clicks, for a unit of `type`.
  qv::Actions* bar_for(int type) {
    qv::Actions* bar = nullptr;
    EXPECT_TRUE(run_until(
        [&] {
          bar = hud_->get_action_buttons();
          return bar != nullptr && !bar->isOpening && bar->unit() != nullptr && bar->unit()->type == type;
        },
        5s))
        << "the bar of a unit of type " << type << " opens";
    return bar;
  }
  // The tutorial dialogs standing in the HUD (not those on their way out).
  std::vector<qv::TutorialDialog*> tutorial_dialogs() {
    std::vector<qv::TutorialDialog*> out;
    collect(*hud_->dialogGame, out);
    return out;
  }
  static void collect(platform::Node& node, std::vector<qv::TutorialDialog*>& out) {
    for (platform::Node* child : node.get_children()) {
      if (auto* d = dynamic_cast<qv::TutorialDialog*>(child); d && !d->is_closing()) out.push_back(d);
      collect(*child, out);
    }
  }
};

TEST_F(GameKeys, EnterEndsTheTurnAfterTheBuildWindowWasClosedWithItsCloseButton) {
  start_match(7);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<int> started;
  std::vector<int> actions;
  match_->start_turn.connect([&](int num, qv::Game*) { started.push_back(num); });
  match_->action_initiated.connect([&](int action) { actions.push_back(action); });

  // The start cargo ship, selected by the loading, founds the first station: its bar opens.
  qv::Actions* cargo = bar_for(qv::QV::UNIT_CARGOSHIP);
  ASSERT_NE(cargo, nullptr);
  click(*cargo->get_button("CommandStation"));
  qv::Actions* station = bar_for(qv::QV::UNIT_COMMAND_STATION);
  ASSERT_NE(station, nullptr) << "the station is founded (no refusal: " << hud_->open_dialog_count() << " dialogs)";

  click(*station->get_button("Build"));
  ASSERT_TRUE(run_until([&] { return hud_->build_menu_open() && hud_->build_menu_animator() == nullptr; }, 5s))
      << "the build window opens";
  screenshot("keys_build_window");
  click(*hud_->buildMenu.get()->closeButton);
  ASSERT_FALSE(hud_->build_menu_open());
  actions.clear();

  // At once, while the window still wipes away, as a player presses it.
  key("Return");
  ASSERT_TRUE(run_until([&] { return !started.empty(); }, 5s)) << "Enter ended the turn";
  EXPECT_NE(started.front(), 0) << "a computer faction's turn";
  EXPECT_TRUE(actions.empty()) << "Enter pressed a button of the bar (action " << (actions.empty() ? 0 : actions[0]) << ")";
  ASSERT_TRUE(run_until([&] { return match_->is_local_turn(); }, 90s)) << "the turn comes back";
  screenshot("keys_turn_back");
}

TEST_F(GameKeys, TheFirstMatchExplainsTheStartUnitUnderTheWelcomeAndEnterDismissesBoth) {
  write_settings([](qv::Opts& s) {
    s.mapSize = qv::Opts::MAP_SMALL;
    s.showTutorial = true;
  });
  ASSERT_FALSE(HasFatalFailure());
  start(SCREEN_W, SCREEN_H, 7u);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<qv::TutorialDialog*> dialogs;
  ASSERT_TRUE(run_until(
      [&] {
        match_ = game().tree().get_root()->get_node_as<qv::Game>("Game");
        hud_ = match_ ? match_->get_node_as<qv::HUD>("HUDLayer") : nullptr;
        if (hud_ == nullptr || !match_->LOADED || hud_->curtainArea->get_child_count() != 0) return false;
        dialogs = tutorial_dialogs();
        return dialogs.size() == 2 && dialogs[0]->is_shown() && dialogs[1]->is_shown();
      },
      60s))
      << "the match comes up with two tutorial dialogs";
  std::vector<int> started;
  match_->start_turn.connect([&](int num, qv::Game*) { started.push_back(num); });
  // Drawn last, over the start unit's dialog, the welcome has the keys.
  qv::TutorialDialog* welcome = dialogs[1];
  qv::TutorialDialog* cargo = dialogs[0];
  ASSERT_EQ(welcome->get_title(), platform::tr("label_welcome"));
  ASSERT_EQ(cargo->get_title(), platform::tr("label_cargoships"));
  for (qv::TutorialDialog* d : dialogs) EXPECT_EQ(d->negative->get_text(), "Dismiss") << d->get_title();
  EXPECT_TRUE(welcome->negative->has_focus());
  screenshot("keys_tutorial_welcome");

  key("Return");
  ASSERT_TRUE(run_until([&] { return tutorial_dialogs().size() == 1; }, 5s)) << "Enter dismissed the welcome";
  ASSERT_EQ(tutorial_dialogs().front(), cargo);
  EXPECT_TRUE(cargo->negative->has_focus()) << "the dialog under it has the keys";
  run_for(0.5);
  screenshot("keys_tutorial_cargo");
  key("Return");
  ASSERT_TRUE(run_until([&] { return tutorial_dialogs().empty() && !hud_->is_disabled(); }, 5s))
      << "Enter dismissed the second";
  run_for(0.5);
  EXPECT_TRUE(started.empty()) << "the keys that dismissed the dialogs ended no turn";
  EXPECT_TRUE(match_->is_local_turn());

  key("Return");
  ASSERT_TRUE(run_until([&] { return !started.empty(); }, 5s)) << "then Enter ends the turn";
}

}  // namespace
