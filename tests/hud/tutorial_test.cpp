// The first match's tutorial: each dialog once, the first time the player meets its subject, in
// the HUD's dialog area; silence once the tutorial switch is off; and the tutorial of a new match
// started by its loading driver (never with the switch off).

#include "game/hud/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/hud/match_scene.h"
#include "game/match/unit_models.h"
#include "game/ui/styles.h"
#include "hud/hud_fixture.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"

namespace {

using hudtest::HudMatch;
using qv::QV;
using qv::Tutorial;
using qv::TutorialDialog;

void collect_dialogs(platform::Node& node, std::vector<TutorialDialog*>& out) {
  for (platform::Node* child : node.get_children()) {
    if (auto* d = dynamic_cast<TutorialDialog*>(child); d && !d->is_closing()) out.push_back(d);
    collect_dialogs(*child, out);
  }
}

std::vector<std::string> sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

// The titles of the tutorial dialogs standing in the HUD, in name order (an intro puts its dialog
// under a transition, so the area's order is not the order of showing; the tests check each step).
std::vector<std::string> titles(const qv::HUD& hud) {
  std::vector<TutorialDialog*> found;
  collect_dialogs(*hud.dialogGame, found);
  std::vector<std::string> out;
  for (TutorialDialog* d : found) out.push_back(d->get_title());
  return sorted(out);
}

TutorialDialog* dialog_titled(const qv::HUD& hud, const std::string& titleKey) {
  std::vector<TutorialDialog*> found;
  collect_dialogs(*hud.dialogGame, found);
  for (TutorialDialog* d : found)
    if (d->get_title() == platform::tr(titleKey)) return d;
  return nullptr;
}

class TutorialTest : public testing::Test {
 protected:
  TutorialTest() : m(14, 10) {
    qv::set_interface_opts(&m.settings);
    m.settings.showTutorial = true;
    cargo = &m.place(0, QV::UNIT_CARGOSHIP, 2, 2);
    m.place(0, QV::UNIT_CARGOSHIP, 2, 4);
    m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
    m.place(0, QV::UNIT_AURORA, 3, 5);
    m.place(0, QV::UNIT_COMMAND_STATION, 4, 2);
    m.place(1, QV::UNIT_GAUMOND, 11, 7);  // out of the local player's sight
    m.frames(1);
    baseSelected = game().tile_selected.connection_count();
    baseHovered = game().tile_hovered.connection_count();
    baseActions = game().action_initiated.connection_count();
    qv::launch_tutorial(game());
    tutorial = static_cast<Tutorial*>(game().tutorial.get());
    m.frames(1);
  }
  ~TutorialTest() override { qv::set_interface_opts(nullptr); }

  qv::Game& game() { return *m.match.game; }
  // Each emission in a frame of its own, as the board input and the action bar send them.
  void hover(int x, int y) {
    game().tile_hovered.emit(&m.tile(x, y));
    m.frames(1);
  }
  void select(int x, int y) {
    game().tile_selected.emit(&m.tile(x, y));
    m.frames(1);
  }
  void act(int action) {
    game().action_initiated.emit(action);
    m.frames(1);
  }
  std::vector<std::string> shown() const { return titles(*m.hud); }
  static std::vector<std::string> keys(std::initializer_list<const char*> list) {
    std::vector<std::string> out;
    for (const char* k : list) out.push_back(platform::tr(k));
    return sorted(out);
  }

  HudMatch m;
  qv::Unit* cargo = nullptr;
  Tutorial* tutorial = nullptr;
  std::size_t baseSelected = 0;
  std::size_t baseHovered = 0;
  std::size_t baseActions = 0;
};

TEST_F(TutorialTest, EachDialogComesOnceWhenThePlayerFirstMeetsItsSubject) {
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(shown(), keys({"label_welcome"}));
  EXPECT_TRUE(m.hud->is_disabled()) << "the welcome dialog holds the interface";

  // Only the first hover counts; the hover dialog stands beside the welcome dialog.
  hover(5, 5);
  hover(6, 6);
  EXPECT_EQ(shown(), keys({"label_welcome", "label_hud"}));
  EXPECT_EQ(game().tile_hovered.connection_count(), baseHovered);

  struct Step {
    int x, y;
    const char* newTitle;  // none: nothing new
  };
  const Step steps[] = {
      {7, 7, nullptr},                   // an empty tile: nothing, the hook stays
      {2, 2, "label_cargoships"},        // the first cargo ship
      {2, 4, nullptr},                   // a second cargo ship
      {3, 3, "label_combat_units"},      // a Nighthawk
      {3, 5, nullptr},                   // an Aurora: combat units were explained
      {11, 7, "label_opposing_units"},   // an enemy unseen by the local player
      {4, 2, "label_command_stations"},  // the station: the last unit segment
  };
  std::vector<std::string> expected = keys({"label_welcome", "label_hud"});
  for (const Step& step : steps) {
    EXPECT_EQ(game().tile_selected.connection_count(), baseSelected + 1) << step.x << "," << step.y;
    select(step.x, step.y);
    if (step.newTitle) expected.push_back(platform::tr(step.newTitle));
    EXPECT_EQ(shown(), sorted(expected)) << step.x << "," << step.y;
  }
  EXPECT_EQ(game().tile_selected.connection_count(), baseSelected) << "nothing left to explain on selection";
  select(2, 2);
  EXPECT_EQ(shown(), sorted(expected));

  // Launch and "none" (founding a station, delete with no action running) explain nothing.
  const struct {
    int action;
    const char* newTitle;
  } actions[] = {
      {qv::Actions::LAUNCH, nullptr},        {qv::Actions::NO_ACTION, nullptr},
      {qv::Actions::ATTACK, "label_attacking_units"}, {qv::Actions::ATTACK, nullptr},
      {qv::Actions::MOVE, "label_moving_units"},      {qv::Actions::BUILD, "label_build_window"},
      {qv::Actions::MPA, "label_mpa_transferring"},
  };
  for (const auto& step : actions) {
    EXPECT_EQ(game().action_initiated.connection_count(), baseActions + 1) << step.action;
    act(step.action);
    if (step.newTitle) expected.push_back(platform::tr(step.newTitle));
    EXPECT_EQ(shown(), sorted(expected)) << step.action;
  }
  EXPECT_EQ(game().action_initiated.connection_count(), baseActions);
  EXPECT_TRUE(tutorial->tutorialSegments.empty());
}

TEST_F(TutorialTest, DialogsCarryTheirTranslatedTextsWithTheValuesFilledIn) {
  TutorialDialog* welcome = dialog_titled(*m.hud, "label_welcome");
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->get_message(), platform::tr("tutorial_welcome"));
  EXPECT_FALSE(welcome->introSound);
  EXPECT_EQ(welcome->tutorialHost, static_cast<qv::DialogHost*>(m.hud));

  select(2, 2);
  select(4, 2);
  act(qv::Actions::MPA);
  const struct {
    const char* title;
    std::string message;
  } cases[] = {
      // An MPA costs 3 energy and 24 ore, as the build window shows it.
      {"label_cargoships", platform::tr_format("tutorial_cargo_units", {4, 3, 24, 4, 2})},
      {"label_command_stations", platform::tr_format("tutorial_command_units", {10, 4, 1})},
      {"label_mpa_transferring", platform::tr_format("tutorial_mpa", {2, 4, 3, 24})},
  };
  for (const auto& c : cases) {
    TutorialDialog* d = dialog_titled(*m.hud, c.title);
    ASSERT_NE(d, nullptr) << c.title;
    EXPECT_EQ(d->get_message(), c.message);
    EXPECT_EQ(d->get_message().find('%'), std::string::npos) << c.title;
  }
  // Each has one button, the dismiss button, and it says so.
  m.settle_ui();
  std::vector<TutorialDialog*> all;
  collect_dialogs(*m.hud->dialogGame, all);
  ASSERT_EQ(all.size(), 4u);
  for (TutorialDialog* d : all) {
    EXPECT_EQ(d->negative->get_text(), TutorialDialog::default_dismiss_text()) << d->get_title();
    EXPECT_EQ(d->negative->get_text(), "Dismiss");
    EXPECT_TRUE(d->negative->is_visible_in_tree()) << d->get_title();
    EXPECT_FALSE(d->positive->is_visible()) << d->get_title();
    EXPECT_FALSE(d->neutral->is_visible()) << d->get_title();
  }
}

// The loading hovers and selects the start tile before the tutorial starts: that selection counts
// as the first (its dialog waits under the welcome), the hover does not.
TEST(TutorialAtLaunch, TheSelectionStandingThenCountsAsThePlayersFirst) {
  const struct {
    const char* name;
    int x, y;          // the tile selected at launch; -1: none
    const char* title;  // the dialog it brings with the welcome; none: only the welcome
    Tutorial::Segment segment;
  } cases[] = {
      {"a cargo ship", 2, 2, "label_cargoships", Tutorial::CARGO_UNIT},
      {"a station", 4, 2, "label_command_stations", Tutorial::COMMAND_UNIT},
      {"a Nighthawk", 3, 3, "label_combat_units", Tutorial::COMBAT_UNIT},
      {"an empty tile", 7, 7, nullptr, Tutorial::CARGO_UNIT},
      {"nothing", -1, -1, nullptr, Tutorial::CARGO_UNIT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HudMatch m(14, 10);
    qv::set_interface_opts(&m.settings);
    m.settings.showTutorial = true;
    m.place(0, QV::UNIT_CARGOSHIP, 2, 2);
    m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
    m.place(0, QV::UNIT_COMMAND_STATION, 4, 2);
    m.place(1, QV::UNIT_GAUMOND, 11, 7);
    m.frames(1);
    if (c.x >= 0) {
      m.hud->set_hovered_tile(&m.tile(c.x, c.y));
      m.hud->set_selected_tile(&m.tile(c.x, c.y));
    }
    m.frames(1);
    const std::size_t selectedHooks = m.match.game->tile_selected.connection_count();
    qv::launch_tutorial(*m.match.game);
    auto* tutorial = static_cast<Tutorial*>(m.match.game->tutorial.get());
    m.frames(1);
    std::vector<std::string> expected{platform::tr("label_welcome")};
    if (c.title) expected.push_back(platform::tr(c.title));
    EXPECT_EQ(titles(*m.hud), sorted(expected));
    if (c.title) {
      EXPECT_FALSE(tutorial->has_segment(c.segment));
      EXPECT_FALSE(dialog_titled(*m.hud, c.title)->introSound) << "it comes in with the welcome, silently";
    }
    EXPECT_TRUE(tutorial->has_segment(Tutorial::HUD)) << "the hover of the loading explains nothing";
    EXPECT_EQ(m.match.game->tile_selected.connection_count(), selectedHooks + 1) << "selections are still followed";

    // The welcome stands on top with the keys; dismissed, it hands them to the dialog under it.
    m.settle_ui();
    TutorialDialog* welcome = dialog_titled(*m.hud, "label_welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->negative->has_focus());
    m.key(platform::Key::Enter);
    m.settle_ui();
    EXPECT_EQ(titles(*m.hud).size(), expected.size() - 1);
    if (c.title) {
      TutorialDialog* standing = dialog_titled(*m.hud, c.title);
      ASSERT_NE(standing, nullptr);
      EXPECT_TRUE(standing->negative->has_focus());
      m.key(platform::Key::Enter);
      m.settle_ui();
    }
    EXPECT_TRUE(titles(*m.hud).empty());
    EXPECT_FALSE(m.hud->is_disabled());
    // Selecting the same unit again brings nothing more.
    if (c.title) {
      m.hud->set_selected_tile(nullptr);
      m.hud->set_selected_tile(&m.tile(c.x, c.y));
      m.frames(1);
      EXPECT_TRUE(titles(*m.hud).empty());
    }
    m.match.game->tutorial.reset();
    qv::set_interface_opts(nullptr);
  }
}

TEST_F(TutorialTest, UntickingTheBoxSilencesEveryHookThatFiresWhileItIsOff) {
  TutorialDialog* welcome = dialog_titled(*m.hud, "label_welcome");
  ASSERT_NE(welcome, nullptr);
  m.settle_ui();
  welcome->showTutorial->set_pressed(false);
  EXPECT_FALSE(m.settings.showTutorial);

  // The first hover and a selection while the switch is off: never shown, hooks gone.
  hover(5, 5);
  select(2, 2);
  EXPECT_EQ(shown(), keys({"label_welcome"}));
  EXPECT_EQ(game().tile_hovered.connection_count(), baseHovered);
  EXPECT_EQ(game().tile_selected.connection_count(), baseSelected);

  // Switched on again (the options): selections stay silent for the match, but the action hook,
  // which has not fired meanwhile, still explains.
  m.settings.showTutorial = true;
  hover(6, 6);
  select(3, 3);
  select(2, 2);
  EXPECT_EQ(shown(), keys({"label_welcome"}));
  act(qv::Actions::MOVE);
  EXPECT_EQ(shown(), keys({"label_welcome", "label_moving_units"}));

  // Off again: the next action hook call drops the action hook too.
  m.settings.showTutorial = false;
  act(qv::Actions::ATTACK);
  m.settings.showTutorial = true;
  act(qv::Actions::ATTACK);
  EXPECT_EQ(shown(), keys({"label_welcome", "label_moving_units"}));
  EXPECT_EQ(game().action_initiated.connection_count(), baseActions);
}

TEST_F(TutorialTest, DismissingADialogClosesItThroughTheHudAndEndsItsSegment) {
  hover(5, 5);
  m.settle_ui();
  ASSERT_EQ(shown(), keys({"label_welcome", "label_hud"}));
  TutorialDialog* hudDialog = dialog_titled(*m.hud, "label_hud");
  ASSERT_NE(hudDialog, nullptr);
  int finished = 0;
  hudDialog->segment_finished.connect([&](TutorialDialog*) { ++finished; });
  hudDialog->negative->press();
  EXPECT_EQ(finished, 1);
  m.settle_ui();
  EXPECT_EQ(shown(), keys({"label_welcome"}));
  EXPECT_TRUE(m.hud->is_disabled()) << "the welcome dialog still stands";

  dialog_titled(*m.hud, "label_welcome")->negative->press();
  m.settle_ui();
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(m.hud->is_disabled());
  EXPECT_TRUE(m.settings.showTutorial) << "dismissing leaves the switch as it is";
}

TEST_F(TutorialTest, ATutorialFreedWithItsMatchLeavesNoHookBehind) {
  game().tile_selected.emit(&m.tile(7, 7));  // reconnection due at the end of this frame
  game().tutorial.reset();
  m.frames(1);
  EXPECT_EQ(game().tile_selected.connection_count(), baseSelected);
  game().action_initiated.emit(qv::Actions::ATTACK);
  game().tile_hovered.emit(&m.tile(5, 5));
  m.frames(1);
  EXPECT_EQ(shown(), keys({"label_welcome"}));
}

// A new match opened as the game opens it: its loading driver starts the tutorial with the switch
// on, and none with it off.
TEST(TutorialOfANewMatch, StartsWithTheWelcomeOnlyWhenSwitchedOn) {
  for (const bool on : {true, false}) {
    qv::Opts settings(nullptr, "Linux");
    settings.mapSize = qv::Opts::MAP_SMALL;
    settings.showTutorial = on;
    qv::set_interface_opts(&settings);
    platform::SceneTree tree;
    qv::register_unit_models(tree.scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, 4242u);
    qv::Game* game = scene.root.get();
    qv::HUD* hud = scene.hud;
    tree.get_root()->add_child(std::move(scene.root));
    ASSERT_TRUE(qv::run_until_loaded(tree, *game));
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(game->tutorial != nullptr, on);
    if (on) {
      // The start tile stands selected: the start unit is explained with the welcome.
      const qv::QVTile* start = hud->get_selected_tile();
      ASSERT_NE(start, nullptr);
      ASSERT_NE(start->get_unit(), nullptr);
      ASSERT_EQ(start->get_unit()->type, QV::UNIT_CARGOSHIP);
      EXPECT_EQ(titles(*hud), sorted({platform::tr("label_welcome"), platform::tr("label_cargoships")}));
      EXPECT_TRUE(hud->is_disabled());
    } else {
      EXPECT_TRUE(titles(*hud).empty());
    }
    qv::finish_match_threads(*game);
    qv::set_interface_opts(nullptr);
  }
}

}  // namespace
