// The end of a match in the interface: the analysis started once, polled and handed to the debrief,
// the debrief's graphs, replay toggle, transitions and way out, and leaving during the analysis.

#include "game/hud/debrief.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/foundation/scene_loader.h"
#include "game/generation/turn_snapshot.h"
#include "game/hud/curtain_control.h"
#include "game/hud/replay.h"
#include "game/ui/control_transition.h"
#include "hud/hud_fixture.h"

namespace {

using qv::Debrief;
using qv::QV;

qv::TurnRecord record(int ore, int energy, int ships, int stations) {
  int types[qv::Turn_Snapshot::TYPE_COUNT] = {};
  types[QV::UNIT_COMMAND_STATION] = stations;
  return qv::Turn_Snapshot::encode(ore, energy, ships, types, {});
}

class DebriefTest : public ::testing::Test {
 protected:
  hudtest::HudMatch m{12, 10, 2};
  qv::Game& game() { return *m.match.game; }
  qv::HudMatchHooks& hooks() { return dynamic_cast<qv::HudMatchHooks&>(game().analysis_hooks()); }
  Debrief* debrief() { return m.hud->debrief.get(); }

  // Faction 0 (local) keeps a station; faction 1 has lost everything after two recorded turns.
  void won_match(std::size_t turns = 2) {
    m.place(0, QV::UNIT_COMMAND_STATION, 3, 3);
    for (std::size_t i = 0; i < turns; ++i) {
      m.match.player(0).turns.push_back(record(10 * static_cast<int>(i + 1), 5, 1, 1));
      m.match.player(1).turns.push_back(record(4, 2 * static_cast<int>(i), 1, 1));
    }
    m.frames(1);
  }
  // The local player ends the turn in which the last other faction died; frames until the
  // analysis has started.
  void end_match() {
    game().end_turn();
    for (int i = 0; i < 600 && !game().analysis_started(); ++i) {
      m.match.join_workers();
      m.frames(1);
    }
    ASSERT_TRUE(game().FIN);
    ASSERT_TRUE(game().analysis_started());
  }
  // Frames until the debrief is handed over (the analysis runs on its own thread).
  void until_debrief() {
    for (int i = 0; i < 5000 && !game().debrief_launched(); ++i) {
      if (hooks().analyzer() != nullptr && !hooks().analyzer()->is_finished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      m.frames(1);
    }
    ASSERT_TRUE(game().debrief_launched());
    ASSERT_NE(debrief(), nullptr);
  }
  void open_debrief() {
    won_match();
    end_match();
    until_debrief();
    m.settle_ui();
    ASSERT_FALSE(debrief()->opening);
  }
  // The transitions in the popup area that are still running.
  int running_transitions() {
    int n = 0;
    for (platform::Node* child : m.hud->popupsGame->get_children()) {
      if (auto* t = dynamic_cast<qv::ControlTransition*>(child); t && t->is_playing()) ++n;
    }
    return n;
  }
  void press(platform::BaseButton* button) {
    ASSERT_NE(button, nullptr);
    button->press();
    m.frames(1);
  }
  bool shown(const qv::GraphLine* line) { return debrief()->displayArea->is_line_visible(*line); }
};

TEST_F(DebriefTest, TheAnalysisStartsOnceAndItsResultsReachTheDebrief) {
  won_match();
  end_match();
  ASSERT_NE(hooks().analyzer(), nullptr);
  EXPECT_TRUE(m.hud->is_disabled());
  until_debrief();
  // Handed over and dropped; calling the end again starts nothing more.
  EXPECT_EQ(hooks().analyzer(), nullptr);
  Debrief* first = debrief();
  game().end_game();
  m.frames(3);
  EXPECT_EQ(debrief(), first);
  EXPECT_EQ(hooks().analyzer(), nullptr);
  ASSERT_NE(m.hud->endGameButton.get(), nullptr);
  EXPECT_TRUE(m.hud->has_debrief());
  // Both factions have three or two records: one line each in every series, the local one last.
  ASSERT_EQ(debrief()->players.size(), 2u);
  EXPECT_EQ(debrief()->players.back(), &m.match.player(0));
  for (const std::string& key : qv::SnapshotAnalyzer::series_keys()) {
    ASSERT_EQ(debrief()->lines[key].size(), 2u) << key;
    for (const qv::GraphLine* line : debrief()->lines[key]) EXPECT_EQ(line->get_parent(), debrief()->displayArea);
  }
  EXPECT_EQ(debrief()->replay->frames.size(), 5u) << "three turn indices, faction 1 without the last";
  EXPECT_TRUE(debrief()->replayFrames.empty());
  // Opened without a click: once its transition has played it shows the ore graph.
  EXPECT_TRUE(debrief()->opening);
  m.settle_ui();
  EXPECT_FALSE(debrief()->opening);
  EXPECT_EQ(debrief()->get_parent(), m.hud->popupsGame);
  EXPECT_EQ(debrief()->display, Debrief::DISPLAY_ORE);
  EXPECT_EQ(debrief()->activeLines, debrief()->lines["incomeOre"]);
  for (const qv::GraphLine* line : debrief()->lines["incomeEnergy"]) EXPECT_FALSE(shown(line));
  EXPECT_FALSE(debrief()->highlighted());
  EXPECT_EQ(debrief()->get_background(), QV::get_window_background_style(false, 0).path());
}

TEST_F(DebriefTest, TheEndGameButtonAppearsWithItsWipeInItsOwnPlace) {
  won_match();
  end_match();
  until_debrief();
  platform::Button* button = m.hud->endGameButton.get();
  ASSERT_NE(button, nullptr);
  auto* wipe = dynamic_cast<qv::ControlTrans_ColumnWipe*>(m.hud->hud->get_node("ColumnWipe_ActionButton"));
  ASSERT_NE(wipe, nullptr) << "the small wipe stands in the panel";
  EXPECT_EQ(wipe->get_control(), button);
  EXPECT_NE(button->get_parent(), m.hud->hud) << "captured while the wipe runs";
  m.frames(1);
  const platform::Rect2 during = wipe->get_global_rect();
  m.settle_ui();
  EXPECT_EQ(button->get_parent(), m.hud->hud);
  EXPECT_EQ(m.hud->hud->get_node("ColumnWipe_ActionButton"), nullptr) << "gone when it ended";
  const platform::Rect2 after = button->get_global_rect();
  EXPECT_NEAR(after.position.x, during.position.x, 1.0f);
  EXPECT_NEAR(after.position.y, during.position.y, 1.0f);
  const platform::Rect2 side = m.hud->get_layout().sidePanel;
  EXPECT_NEAR(after.position.x + after.size.x, side.position.x + side.size.x, 1.0f) << "under the side panel's right end";
  EXPECT_GT(after.position.y, side.position.y + side.size.y);
  EXPECT_TRUE(button->is_visible_in_tree());
}

TEST_F(DebriefTest, LinesRevealOneAfterAnotherEachTimeAGraphIsShown) {
  won_match();
  end_match();
  until_debrief();
  // Frames until the opening has ended: the ore lines start together with their delays.
  for (int i = 0; i < 120 && debrief()->opening; ++i) m.frames(1);
  ASSERT_FALSE(debrief()->opening);
  const auto ore = debrief()->lines["incomeOre"];
  ASSERT_EQ(ore.size(), 2u);
  EXPECT_DOUBLE_EQ(ore[0]->delay, 0.0);
  EXPECT_DOUBLE_EQ(ore[1]->delay, 0.1);
  m.frames(3);  // 0.05 s
  EXPECT_GT(ore[0]->perc, 0.0);
  EXPECT_EQ(ore[1]->perc, 0.0);
  m.frames(6);  // 0.15 s
  EXPECT_GT(ore[1]->perc, 0.0);
  EXPECT_LT(ore[1]->perc, ore[0]->perc);
  m.frames(40);
  EXPECT_FALSE(ore[0]->is_playing());
  // The energy graph: the ore lines go, the energy lines reveal from the start.
  press(debrief()->toggles[Debrief::DISPLAY_ENERGY]);
  EXPECT_EQ(debrief()->display, Debrief::DISPLAY_ENERGY);
  for (const qv::GraphLine* line : ore) EXPECT_FALSE(shown(line));
  for (const qv::GraphLine* line : debrief()->lines["incomeEnergy"]) {
    EXPECT_TRUE(shown(line));
    EXPECT_LT(line->perc, 0.1);
  }
  EXPECT_TRUE(debrief()->toggles[Debrief::DISPLAY_ENERGY]->is_pressed());
  EXPECT_FALSE(debrief()->toggles[Debrief::DISPLAY_ORE]->is_pressed());
  // Pressing the shown graph's toggle again keeps it pressed and shown.
  press(debrief()->toggles[Debrief::DISPLAY_ENERGY]);
  EXPECT_TRUE(debrief()->toggles[Debrief::DISPLAY_ENERGY]->is_pressed());
  EXPECT_EQ(debrief()->activeLines, debrief()->lines["incomeEnergy"]);
}

TEST_F(DebriefTest, TheReplayShowsItsFirstFrameOnceAndAGraphPausesIt) {
  open_debrief();
  qv::Replay* replay = debrief()->replay;
  EXPECT_FALSE(replay->is_visible());
  ASSERT_TRUE(replay->firstFrameVP) << "the targets are made when the replay enters the tree";
  press(debrief()->toggles[Debrief::DISPLAY_REPLAY]);
  EXPECT_EQ(debrief()->display, Debrief::DISPLAY_REPLAY);
  EXPECT_TRUE(replay->is_visible());
  EXPECT_TRUE(debrief()->activeLines.empty());
  EXPECT_FALSE(replay->firstFrameVP) << "the first frame is rendered once";
  replay->_play();
  m.frames(15);
  const int at = replay->frame;
  EXPECT_GT(at, 0);
  // Pressed again while shown: nothing changes, and the toggle stays down.
  press(debrief()->toggles[Debrief::DISPLAY_REPLAY]);
  EXPECT_TRUE(replay->is_visible());
  EXPECT_TRUE(debrief()->toggles[Debrief::DISPLAY_REPLAY]->is_pressed());
  // A graph pauses and hides the replay; back on the replay it stands where it stopped.
  press(debrief()->toggles[Debrief::DISPLAY_SHIPS]);
  EXPECT_FALSE(replay->is_visible());
  EXPECT_FALSE(replay->is_playing());
  const int stopped = replay->frame;
  m.frames(30);
  press(debrief()->toggles[Debrief::DISPLAY_REPLAY]);
  EXPECT_EQ(replay->frame, stopped);
  EXPECT_FALSE(replay->is_playing());
}

TEST_F(DebriefTest, TheEndGameButtonReversesTransitionsWithoutLeavingTwoRunning) {
  open_debrief();
  platform::Button* button = m.hud->endGameButton.get();
  ASSERT_NE(button, nullptr);
  press(debrief()->toggles[Debrief::DISPLAY_STATIONS]);
  m.frames(30);
  // Twice quickly: the closing is turned back into an opening.
  press(button);
  EXPECT_TRUE(debrief()->closing);
  press(button);
  EXPECT_TRUE(debrief()->opening);
  EXPECT_FALSE(debrief()->closing);
  for (int i = 0; i < 45; ++i) {
    EXPECT_LE(running_transitions(), 1) << i;
    m.frames(1);
  }
  EXPECT_FALSE(debrief()->opening);
  EXPECT_EQ(debrief()->get_parent(), m.hud->popupsGame);
  EXPECT_EQ(m.hud->popupsGame->get_child_count(), 1);

  // Closed, the window leaves the popup area and the board takes input again.
  press(button);
  m.settle_ui();
  ASSERT_NE(debrief(), nullptr) << "kept while closed";
  EXPECT_FALSE(debrief()->is_inside_tree());
  EXPECT_FALSE(debrief()->closing);
  EXPECT_EQ(m.hud->popupsGame->get_child_count(), 0);
  EXPECT_FALSE(m.hud->is_focused());
  EXPECT_TRUE(debrief()->button_opens());

  // Opened again: the same graph, revealed again.
  press(button);
  EXPECT_TRUE(debrief()->is_inside_tree());
  m.settle_ui();
  EXPECT_EQ(debrief()->get_parent(), m.hud->popupsGame);
  EXPECT_EQ(debrief()->display, Debrief::DISPLAY_STATIONS);
  EXPECT_EQ(debrief()->activeLines, debrief()->lines["totalStations"]);
  // Open then close at once: the opening is cut short and the window still goes away.
  press(button);
  press(button);
  press(button);
  m.settle_ui();
  EXPECT_FALSE(debrief()->is_inside_tree());
  EXPECT_EQ(m.hud->popupsGame->get_child_count(), 0);
}

TEST_F(DebriefTest, ALostMatchHasTheHighlightedBackground) {
  // Faction 0 has nothing left; faction 1 ends its turn and the match is over.
  m.place(1, QV::UNIT_NIGHTHAWK, 7, 7);
  for (int i = 0; i < 2; ++i) {
    m.match.player(0).turns.push_back(record(3, 3, 1, 1));
    m.match.player(1).turns.push_back(record(5, 5, 2, 1));
  }
  game().playerTurn = 1;
  end_match();
  until_debrief();
  EXPECT_TRUE(debrief()->highlighted());
  EXPECT_EQ(debrief()->get_background(), QV::get_window_background_style(true, 0).path());
  // A theme change keeps it highlighted.
  debrief()->change_theme(0, 1);
  EXPECT_EQ(debrief()->get_background(), QV::get_window_background_style(true, 1).path());
}

TEST_F(DebriefTest, TheMainMenuButtonLeavesOnlyOnce) {
  open_debrief();
  int curtains = 0;
  debrief()->leave_to_main_menu = [&](Debrief&) {
    ++curtains;
    return true;
  };
  press(debrief()->mainMenuButton);
  press(debrief()->mainMenuButton);
  EXPECT_EQ(curtains, 1);
  EXPECT_TRUE(debrief()->is_leaving());
}

TEST_F(DebriefTest, TheMainMenuButtonClosesOneCurtainOverTheMatchAndTheMenuComesUp) {
  open_debrief();
  qv::SceneLoader& loader = qv::SceneLoader::ensure(m.match.tree);
  m.match.tree.scenes().add(qv::SceneLoader::SCENE_MAIN_MENU, [] { return std::make_unique<platform::Node>("MainMenu"); });
  m.match.tree.set_current_scene(&game());
  press(debrief()->mainMenuButton);
  press(debrief()->mainMenuButton);
  ASSERT_EQ(m.hud->curtainArea->get_child_count(), 1);
  // The curtain stands in its closing blinds for now.
  auto* curtain = m.hud->curtainArea->find_node_as<qv::CurtainControl>("CurtainControl");
  ASSERT_NE(curtain, nullptr);
  EXPECT_EQ(curtain->label, nullptr) << "the debrief's curtain has no label and no bar";
  EXPECT_EQ(curtain->progress, nullptr);
  platform::Weak<qv::Game> match(&game());
  for (int i = 0; i < 600 && match.is_valid(); ++i) m.match.tree.iteration(qvtest::MatchFixture::DELTA);
  ASSERT_FALSE(match.is_valid()) << "the match is left";
  EXPECT_EQ(loader.switches(), 1);
  ASSERT_NE(m.match.tree.get_current_scene(), nullptr);
  EXPECT_EQ(m.match.tree.get_current_scene()->get_name(), "MainMenu");
  // The fixture stops the workers of a match when it ends: give it an empty one.
  m.match.game = m.match.tree.get_root()->add_child(std::make_unique<qv::Game>());
}

TEST_F(DebriefTest, LeavingDuringTheAnalysisCancelsAndJoinsIt) {
  for (bool blocking : {false, true}) {
    SCOPED_TRACE(blocking ? "blocking" : "polled");
    hudtest::HudMatch match{12, 10, 2};
    match.place(0, QV::UNIT_COMMAND_STATION, 3, 3);
    for (int i = 0; i < 4000; ++i) {
      match.match.player(0).turns.push_back(record(i % 50, 5, 1, 1));
      match.match.player(1).turns.push_back(record(4, i % 30, 1, 1));
    }
    qv::Game& g = *match.match.game;
    auto& h = dynamic_cast<qv::HudMatchHooks&>(g.analysis_hooks());
    g.end_turn();
    for (int i = 0; i < 600 && !g.analysis_started(); ++i) {
      match.match.join_workers();
      match.frames(1);
    }
    ASSERT_TRUE(g.analysis_started());
    ASSERT_NE(h.analyzer(), nullptr);
    if (blocking) {
      g.finish_threads_and_block();
    } else {
      bool done = false;
      // Polled as the curtain polls it, a frame apart (the worker may not even have started yet).
      for (int i = 0; i < 10000 && !done; ++i) {
        done = g.finish_threads();
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(done);
    }
    // Stopped and joined: no debrief follows.
    ASSERT_NE(h.analyzer(), nullptr);
    EXPECT_TRUE(h.analyzer()->is_finished());
    match.frames(5);
    EXPECT_FALSE(g.debrief_launched());
    EXPECT_EQ(match.hud->debrief.get(), nullptr);
  }
}

}  // namespace
