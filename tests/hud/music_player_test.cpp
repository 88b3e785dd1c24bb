// The music player panel of the match screen: its title window swings over long titles one
// character (not byte) every 0.7 s and stands still while the in-game menu's music plays, it follows
// the game track's changes, its buttons drive the game music and its play indicator, and it opens
// and closes with its wipes from the side panel's music button, a close reversing into an open.

#include "game/hud/music_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/music.h"
#include "game/hud/side_panel.h"
#include "game/ui/control_transition.h"
#include "game/ui/styles.h"
#include "hud/hud_fixture.h"
#include "platform/audio/audio_server.h"

namespace {

using hudtest::HudMatch;
using qv::Music;
using qv::MusicPlayer;

// Puts a playing Music node into the match's tree before the side panel is built, because the new
// panel shows the current game track from the start. A failed check in SetUp() keeps the test body
// from running, so the tests can use `panel` without checking it again.
class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    music = m.match.tree.get_root()->create_child<Music>();
    // A fixed seed keeps the choice of tracks the same from run to run.
    music->seed(5);
    music->play_game();
    m.hud->build_side_panel();
    m.frames(2);
    panel = m.hud->musicPlayer;
    ASSERT_NE(panel, nullptr);
  }
  // One step of the tree of `seconds`.
  void step(double seconds) { m.match.tree.iteration(seconds); }
  // Clicks the middle of the control through the tree's input, so the control has to be laid out
  // and showing on the screen.
  void click(const platform::Control& c) {
    const platform::Rect2 r = c.get_global_rect();
    m.click_at(r.position + r.size * 0.5f);
  }
  // A failed ASSERT in here leaves only this helper; the calling test goes on.
  void open_fully() {
    panel->open();
    m.settle_ui();
    ASSERT_TRUE(panel->is_open());
    ASSERT_FALSE(panel->opening);
  }

  // Declared before `m`, so it is built first and destroyed last: the audio server outlives the
  // match and the music in its tree.
  platform::NullAudioServer audio;
  HudMatch m{12, 10};
  Music* music = nullptr;
  MusicPlayer* panel = nullptr;
};

TEST(MusicPlayerText, SlicesCountCharactersNotBytes) {
  EXPECT_EQ(qv::utf8_slice("Tharsis Drift", 0, 11), "Tharsis Dri");
  EXPECT_EQ(qv::utf8_slice("Tharsis Drift", 2, 11), "arsis Drift");
  EXPECT_EQ(qv::utf8_slice("Short", 0, 11), "Short");
  // "Š" takes two bytes, so counting bytes would start in the middle of it. Counting characters
  // starts at the "k".
  EXPECT_EQ(qv::utf8_slice("Škoda Ünïcode", 1, 4), "koda");
  // Three characters from the third on, of two, three and two bytes.
  EXPECT_EQ(qv::utf8_slice("ÄÖÜ—ÅØ", 2, 3), "Ü—Å");
  // A start beyond the end gives an empty string.
  EXPECT_EQ(qv::utf8_slice("abc", 5, 2), "");
}

TEST_F(MusicPlayerTest, CreatedHiddenWithTheCurrentGameTrackAndItsPlayIndicator) {
  EXPECT_FALSE(panel->is_visible());
  EXPECT_FALSE(panel->is_open());
  EXPECT_EQ(panel->get_parent(), m.hud->hud);
  EXPECT_EQ(panel->get_name(), "MusicPlayer");
  EXPECT_EQ(panel->trackName, Music::track_title(music->gameTrack));
  EXPECT_EQ(panel->track->get_text(), qv::utf8_slice(panel->trackName, 0, MusicPlayer::TRACK_CHARS));
  EXPECT_EQ(panel->position->get_text(), "00:00");
  // The indicator and the play button take turns: while the music plays the indicator shows, and
  // while it is stopped the button does.
  EXPECT_TRUE(panel->playOn->is_visible());
  EXPECT_FALSE(panel->playButton->is_visible());
}

TEST_F(MusicPlayerTest, TheTitleWindowSwingsOneCharacterEveryStepAndTurnsAtBothEnds) {
  struct Case {
    std::string title;
    std::vector<int> offsets;  // after each 0.7 s step
  };
  // The window shows 11 characters, so a title of 15 moves through offsets 0 to 4 and back,
  // stopping only one step at each end. A title of exactly 11 has nowhere to go and stays at 0.
  const Case cases[] = {
      {"Exactly 11!", {0, 0, 0, 0}},
      {"Fifteen chars!!", {1, 2, 3, 4, 3, 2, 1, 0, 1}},
      // Fifteen characters in more than fifteen bytes: the window moves by characters.
      {"Ünïcödé Tïtlé Ø", {1, 2, 3, 4, 3, 2, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // Setting a title must start the window over: the second title ends at offset 1, yet the third
    // has to begin from 0 again.
    panel->set_track(c.title);
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      // The tiny surplus keeps a step from falling short of the delay through rounding.
      step(MusicPlayer::MARQUEE_DELAY + 1e-6);
      ASSERT_EQ(panel->trackNameOffset, c.offsets[i]) << c.title << " step " << i;
      EXPECT_EQ(panel->track->get_text(), qv::utf8_slice(c.title, c.offsets[i], MusicPlayer::TRACK_CHARS));
    }
  }
  // A stall of 2.2 s: three characters at once, turning at the end it meets.
  panel->set_track("Fifteen chars!!");
  // 2.2 s hold three delays of 0.7 s, which move the offset from 0 to 3. The 0.1 s left over is
  // kept in marqTme for the next step.
  step(0.7 * 3 + 0.1);
  EXPECT_EQ(panel->trackNameOffset, 3);
  EXPECT_NEAR(panel->marqTme, 0.1, 1e-9);
  // With the 0.1 s kept from before this makes 2.3 s, again three delays. The turn at offset 4
  // falls inside this single step, so the direction has to be checked for each character moved.
  step(2.2);
  EXPECT_EQ(panel->trackNameOffset, 2) << "4, then back to 3 and 2";
  EXPECT_FALSE(panel->marqForward);
}

TEST_F(MusicPlayerTest, TitleAndTimeStandStillWhileTheInGameMenuMusicPlays) {
  panel->set_track("Fifteen chars!!");
  music->play_ingamemenu();
  // Five seconds hold seven delays, which would have left a moving window at offset 1.
  for (int i = 0; i < 5; ++i) step(1.0);
  EXPECT_EQ(panel->trackNameOffset, 0);
  EXPECT_EQ(panel->position->get_text(), "00:00");
  music->play_game();
  // One delay and a little more. Had the five seconds been saved up, eight delays would be due and
  // the window would be back at 0, so offset 1 also shows that the time under the menu's music is
  // not counted.
  step(0.75);
  EXPECT_EQ(panel->trackNameOffset, 1) << "moving again with the game track";
}

TEST_F(MusicPlayerTest, FollowsGameTrackChangesAndShowsTheTimePlayed) {
  const std::string before = music->gameTrack;
  music->play_next_game_track();
  ASSERT_NE(music->gameTrack, before);
  EXPECT_EQ(panel->trackName, Music::track_title(music->gameTrack));
  EXPECT_EQ(panel->trackNameOffset, 0);
  for (int i = 0; i < 20; ++i) {
    // The audio server and the tree have separate clocks. The server goes first, so that the panel
    // reads the new playback position in the same round.
    audio.update(0.1);
    m.match.tree.iteration(0.1);
  }
  ASSERT_EQ(music->track, music->gameTrack);
  ASSERT_NE(music->player, nullptr);
  const double p = music->player->get_playback_position();
  const int mins = static_cast<int>(p / 60.0);
  const int secs = static_cast<int>(p - 60.0 * mins);
  char expected[8];
  std::snprintf(expected, sizeof expected, "%02d:%02d", mins, secs);
  EXPECT_EQ(panel->position->get_text(), expected);
  // Without this a player that never moved would pass as well, with 00:00 on both sides. Twenty
  // rounds of 0.1 s make 2 s, and the limit leaves one round of slack.
  EXPECT_GE(p, 1.9);
}

TEST_F(MusicPlayerTest, AWholeTrackKeepsItsTitleCountsItsMinutesAndTheNextOneStartsAtZero) {
  const std::string first = music->gameTrack;
  const std::string title = panel->trackName;
  ASSERT_EQ(title, Music::track_title(first));
  const double length = music->player->get_stream()->get_length();
  // The track must be long enough for the check on "02:00" further down to mean something.
  ASSERT_GT(length, 120.0);
  // Half a second a frame, over the whole track: the title stays and the time shown is always the
  // player's, in minutes and seconds.
  std::string shown = "00:00";
  double played = 0.0;
  while (music->gameTrack == first) {
    audio.update(0.5);
    step(0.5);
    played += 0.5;
    // Also bounds the loop: a track that never ended would fail here and not run forever.
    ASSERT_LT(played, length + 5.0) << "the track ends";
    // The track can change within the step above, and then the old title and time no longer apply.
    if (music->gameTrack != first) break;
    ASSERT_EQ(panel->trackName, title) << played;
    const double p = music->player->get_playback_position();
    char expected[8];
    // Whole seconds, cut and not rounded: 125.5 s reads 02:05.
    std::snprintf(expected, sizeof expected, "%02d:%02d", static_cast<int>(p / 60.0), static_cast<int>(p) % 60);
    ASSERT_EQ(panel->position->get_text(), expected) << played;
    // Comparing the texts works as comparing times because both fields are padded to two digits,
    // so "00:59" sorts before "01:00".
    ASSERT_GE(panel->position->get_text(), shown) << "the time never runs back within a track";
    shown = panel->position->get_text();
  }
  EXPECT_GE(shown, "02:00");
  EXPECT_GE(played, length);
  // The next track: its own title from its start, the time from zero.
  EXPECT_EQ(panel->trackName, Music::track_title(music->gameTrack));
  EXPECT_NE(panel->trackName, title);
  EXPECT_EQ(panel->trackNameOffset, 0);
  // Only the tree moves here, not the audio server, so the new track is still in its first second.
  step(0.5);
  EXPECT_EQ(panel->position->get_text(), "00:00");
  EXPECT_EQ(music->prevTracks.back(), first);
}

TEST_F(MusicPlayerTest, ButtonsDriveTheGameMusicAndThePlayIndicator) {
  open_fully();
  // Pause keeps the time shown; Stop shows 00:00 at once.
  panel->position->set_text("01:07");
  // The time shown was set by hand, so a text that stays can be told from one that is reset.
  // Pausing drops the player just as stopping does, and the panel must not take the missing player
  // for position zero.
  click(*panel->pauseButton);
  EXPECT_TRUE(music->gameStopped);
  EXPECT_EQ(music->player, nullptr);
  EXPECT_FALSE(panel->playOn->is_visible());
  EXPECT_TRUE(panel->playButton->is_visible());
  EXPECT_EQ(panel->position->get_text(), "01:07");

  click(*panel->playButton);
  EXPECT_FALSE(music->gameStopped);
  ASSERT_NE(music->player, nullptr);
  EXPECT_TRUE(panel->playOn->is_visible());
  EXPECT_FALSE(panel->playButton->is_visible());

  click(*panel->stopButton);
  EXPECT_TRUE(music->gameStopped);
  EXPECT_EQ(music->player, nullptr);
  // Stopping also forgets the position, so that the track would start from its beginning.
  EXPECT_DOUBLE_EQ(music->gamePosition, 0.0);
  EXPECT_EQ(panel->position->get_text(), "00:00");
  EXPECT_TRUE(panel->playButton->is_visible());

  const std::string first = music->gameTrack;
  // Pressed while the music is stopped: going forward changes the track and starts playing too.
  click(*panel->forwardButton);
  EXPECT_NE(music->gameTrack, first);
  EXPECT_NE(music->player, nullptr);
  EXPECT_TRUE(panel->playOn->is_visible());
  EXPECT_EQ(panel->trackName, Music::track_title(music->gameTrack));

  // Stopped again first, so that going back is also shown to start the music.
  click(*panel->stopButton);
  click(*panel->backButton);
  EXPECT_EQ(music->gameTrack, first) << "back to the track before";
  EXPECT_NE(music->player, nullptr);
  EXPECT_TRUE(panel->playOn->is_visible());
  EXPECT_EQ(panel->trackName, Music::track_title(first));
}

TEST_F(MusicPlayerTest, AStoppedGameMusicShowsThePlayButtonOnANewPanel) {
  music->stop_game_track();
  // No click or track change reaches this panel after it is made, so it must read the stopped
  // state while it is being set up.
  MusicPlayer* second = m.hud->hud->add_child(std::make_unique<MusicPlayer>("SecondPlayer"));
  EXPECT_TRUE(second->playButton->is_visible());
  EXPECT_FALSE(second->playOn->is_visible());
}

TEST_F(MusicPlayerTest, TheMusicButtonOpensAndClosesItThroughItsWipes) {
  qv::InfoView& side = *m.hud->infoView;
  click(*side.musicButton);
  EXPECT_TRUE(panel->opening);
  EXPECT_TRUE(panel->is_open());
  // The click ran a single frame, so the opening wipe is still playing and can be inspected.
  auto* wipe = dynamic_cast<qv::ControlTrans_CheckerWipe*>(panel->running());
  ASSERT_NE(wipe, nullptr);
  EXPECT_DOUBLE_EQ(wipe->length, 0.5);
  EXPECT_EQ(wipe->get_grid(), glm::ivec2(8, 4));
  EXPECT_FLOAT_EQ(wipe->get_square_length(), 0.12f);
  EXPECT_FLOAT_EQ(wipe->get_trailing_fade(), 0.95f);
  EXPECT_FLOAT_EQ(wipe->get_edge_size(), 0.05f);
  EXPECT_EQ(wipe->get_edge_color(), (platform::Color{0.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_FALSE(wipe->get_reverse());
  m.settle_ui();
  EXPECT_FALSE(panel->opening);
  EXPECT_TRUE(panel->is_visible_in_tree());
  EXPECT_EQ(panel->get_parent(), m.hud->hud);
  const platform::Rect2 shown = panel->get_global_rect();
  // The panel ends 8 pixels short of the screen's right edge, at x = 1272 on the 1280 wide screen.
  EXPECT_NEAR(shown.position.x + shown.size.x, hudtest::SCREEN.x - 8.0f, 1.0f) << "at the right edge";
  EXPECT_GE(shown.position.y, side.get_global_rect().position.y + side.get_global_rect().size.y)
      << "under the side panel";

  click(*side.musicButton);
  EXPECT_TRUE(panel->closing);
  // is_open() follows the last request and not what is on the screen: it turns false while the
  // closing wipe still shows the panel.
  EXPECT_FALSE(panel->is_open());
  auto* out = dynamic_cast<qv::ControlTrans_CheckerWipe*>(panel->running());
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->get_reverse());
  EXPECT_TRUE(out->keepOutControl);
  EXPECT_FLOAT_EQ(out->get_angle(), std::numbers::pi_v<float>);
  m.settle_ui();
  EXPECT_FALSE(panel->closing);
  EXPECT_FALSE(panel->is_visible());
  EXPECT_EQ(panel->get_parent(), m.hud->hud) << "back in the panel, hidden";
  EXPECT_EQ(panel->running(), nullptr);
}

TEST_F(MusicPlayerTest, OpeningWhileClosingReversesIntoTheOpeningAndClosingWhileOpeningTheOther) {
  open_fully();
  panel->close();
  // Far enough into the closing wipe to reverse it, but not to its end, as the next check makes
  // sure.
  m.frames(10);
  ASSERT_TRUE(panel->closing);
  EXPECT_FALSE(panel->is_open());
  panel->open();
  EXPECT_FALSE(panel->closing);
  EXPECT_TRUE(panel->opening);
  EXPECT_TRUE(panel->is_open());
  m.settle_ui();
  EXPECT_TRUE(panel->is_visible_in_tree());
  EXPECT_FALSE(panel->opening);

  panel->close();
  // Close, open and close within five frames: the last request wins, and the panel must end hidden
  // in its own parent with neither flag set.
  m.frames(2);
  panel->open();
  m.frames(3);
  panel->close();
  m.settle_ui();
  EXPECT_FALSE(panel->is_visible());
  EXPECT_FALSE(panel->opening || panel->closing);
  EXPECT_EQ(panel->get_parent(), m.hud->hud);
  // Nothing of the transitions is left in the panel's area.
  for (platform::Node* child : m.hud->hud->get_children())
    EXPECT_EQ(dynamic_cast<qv::ControlTransition*>(child), nullptr) << child->get_name();
}

TEST_F(MusicPlayerTest, TheThemeSetsThePanelStyleAndTheHighlight) {
  // The second argument is the theme that gets applied.
  panel->change_theme(qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK);
  EXPECT_EQ(panel->get_stylebox("panel"), qv::game_styles().get(MusicPlayer::STYLE_DARK));
  EXPECT_EQ(panel->playOnHighlight->get_texture(), qv::music_player_picture("play_green"));
  panel->change_theme(qv::Opts::THEME_DARK, qv::Opts::THEME_LIGHT);
  EXPECT_EQ(panel->get_stylebox("panel"), qv::game_styles().get(MusicPlayer::STYLE_LIGHT));
  EXPECT_EQ(panel->playOnHighlight->get_texture(), qv::music_player_picture("play_blue"));
}

TEST_F(MusicPlayerTest, CleanupLetsGoOfTheTrackSignal) {
  const std::size_t before = music->GameTrackChanged.connection_count();
  panel->cleanup();
  // Exactly one connection goes, so whatever else listens to the track change keeps its own.
  EXPECT_EQ(music->GameTrackChanged.connection_count(), before - 1);
  const std::string shown = panel->trackName;
  music->play_next_game_track();
  // The track has moved on, but the panel keeps its old title because it no longer hears of the
  // change.
  EXPECT_EQ(panel->trackName, shown);
}

}  // namespace
