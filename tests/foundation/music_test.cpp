// The music director on the silent audio server, which keeps the time itself: tracks end when their
// length has passed.

#include "game/foundation/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream.h"
#include "platform/core/scene_tree.h"

namespace {

using qv::Music;
using qv::MusicStreamPlayer;

constexpr double FRAME = 1.0 / 60.0;

// Holds everything one test needs. The server is declared first, so it is built before the tree
// and destroyed after it; `music` follows `tree` because its initialiser needs the tree's root.
struct MusicTree {
  platform::NullAudioServer server;
  platform::SceneTree tree;
  Music* music = tree.get_root()->create_child<Music>();
  std::vector<std::string> titles;

  MusicTree() {
    // A fixed seed gives the same random tracks on each run.
    music->seed(11);
    // The handler keeps `this`, so a MusicTree has to stay where it was built and must not be
    // copied or moved.
    music->GameTrackChanged.connect([this](const std::string& title) { titles.push_back(title); });
  }
  // The audio clock moves first and the nodes are processed after it, so the director can see a
  // track that ended in this frame during the same frame.
  void frames(int n, double delta = FRAME) {
    for (int i = 0; i < n; ++i) {
      server.update(delta);
      tree.iteration(delta);
    }
  }
  // Rounds up, so at least the given time passes: 1.01 s is 60.6 frames, and 61 are run.
  void seconds(double s) { frames(static_cast<int>(std::ceil(s / FRAME))); }
  // A released player can still be a child until its queued deletion is carried out, so those are
  // left out of the list.
  std::vector<MusicStreamPlayer*> players() const {
    std::vector<MusicStreamPlayer*> out;
    for (platform::Node* child : music->get_children())
      if (auto* p = dynamic_cast<MusicStreamPlayer*>(child); p && !p->is_queued_for_deletion()) out.push_back(p);
    return out;
  }
  int voices() const { return server.get_voice_count(); }
};

TEST(Music, TrackTableHasFifteenPlayableRowsInThreeFoldersOfTwoToFourMinutes) {
  // Each length is read from the file's own last page, as the game reads it.
  const auto lasts_two_to_four_minutes = [](const std::string& path) {
    platform::Error error = platform::OK;
    const auto stream = platform::OggStream::open(Music::track_file(path), &error);
    if (!stream) return ::testing::AssertionFailure() << path << " does not open (error " << error << ")";
    const double length = stream->get_length();
    if (length < 120.0 || length > 240.0) return ::testing::AssertionFailure() << path << " lasts " << length << " s";
    return ::testing::AssertionSuccess();
  };
  const auto& rows = Music::TRACKS();
  ASSERT_EQ(rows.size(), 15u);
  std::map<std::string, int> perFolder;
  std::set<std::string> titles;
  for (const auto& [path, title] : rows) {
    const std::filesystem::path p(path);
    ++perFolder[p.parent_path().string()];
    // The title shown is the folder's artist and the file's name.
    EXPECT_EQ(title, p.parent_path().filename().string() + " - " + p.stem().string());
    EXPECT_TRUE(titles.insert(title).second) << title;
    EXPECT_TRUE(lasts_two_to_four_minutes(path));
  }
  // The multiset sorts the counts, so the check does not depend on folder names, and it keeps
  // equal counts apart. 2 + 6 + 7 gives the 15 rows.
  std::multiset<int> sizes;
  for (const auto& [folder, n] : perFolder) sizes.insert(n);
  EXPECT_EQ(sizes, (std::multiset<int>{2, 6, 7}));
  for (const char* menu : {Music::TRACK_MAINMENU, Music::TRACK_INGAMEMENU}) EXPECT_TRUE(lasts_two_to_four_minutes(menu));
}

TEST(Music, CrossFadesFromTheMainMenuToAGameTrackAndResumesTheMenuWhereItWasLeft) {
  MusicTree t;
  t.music->play_mainmenu();
  ASSERT_EQ(t.players().size(), 1u);
  EXPECT_EQ(t.players()[0]->get_bus(), "UIMusic");
  EXPECT_TRUE(t.players()[0]->get_loop());
  EXPECT_FALSE(t.players()[0]->is_fading());  // nothing held: starts at full level
  t.seconds(2.0);

  // No frame runs between this call and the checks below: the title signal and the switch of
  // `track` and `player` have to happen inside the call.
  t.music->play_game();
  ASSERT_EQ(t.titles.size(), 1u);
  EXPECT_EQ(t.titles[0], Music::track_title(t.music->gameTrack));
  EXPECT_EQ(t.music->track, t.music->gameTrack);
  EXPECT_EQ(t.players().size(), 2u);  // both play during the cross-fade
  // `player` points at the incoming track while the outgoing one still fades, and the two use
  // different buses.
  EXPECT_EQ(t.music->player->get_bus(), "Music");
  t.seconds(Music::FADE_LENGTH + 0.1);
  ASSERT_EQ(t.players().size(), 1u);
  EXPECT_EQ(t.music->player, t.players()[0]);
  EXPECT_DOUBLE_EQ(t.music->player->get_volume_db(), 0.0);
  // Leaving the match: back to the menu, where its fade-out left it; the game position is forgotten.
  EXPECT_GT(t.music->mainmenuPosition, 2.0);
  t.seconds(1.0);
  t.music->play_mainmenu();
  EXPECT_EQ(t.music->gamePosition, 0.0);
  EXPECT_NEAR(t.music->player->get_playback_position(), t.music->mainmenuPosition, 1e-6);
}

TEST(Music, PlayingTheMainMenuDuringItsFadeOutRestoresFullLevel) {
  MusicTree t;
  t.music->play_mainmenu();
  t.seconds(1.0);
  t.music->pause_mainmenu();  // the credits open
  t.seconds(0.5);
  MusicStreamPlayer* menu = t.music->player;
  ASSERT_NE(menu, nullptr);
  EXPECT_LT(menu->get_volume_db(), -3.0);
  t.music->play_mainmenu();  // closed at once
  // The fade-out is taken back on the same player. A new one here would mean two copies of the
  // menu music at once.
  EXPECT_EQ(t.music->player, menu);
  EXPECT_DOUBLE_EQ(menu->get_volume_db(), 0.0);
  t.seconds(2.0);
  EXPECT_EQ(t.players().size(), 1u);

  // A fade-out left to its end stores the position and lets the player go.
  t.music->pause_mainmenu();
  t.seconds(Music::FADE_LENGTH + 0.1);
  EXPECT_EQ(t.music->player, nullptr);
  EXPECT_TRUE(t.players().empty());
  // The menu had played 1.0 + 0.5 + 2.0 = 3.5 s before this fade-out began, so a value under 3
  // would mean that played time was lost.
  EXPECT_GT(t.music->mainmenuPosition, 3.0);
}

TEST(Music, PauseHoldsThroughTheInGameMenuAndPlayResumesWhereItWasPaused) {
  MusicTree t;
  t.music->play_game();
  t.seconds(3.0);
  t.music->pause_game_track();
  // From here the two calls below start no music; play_game_track ends that state and clears the
  // flag.
  EXPECT_TRUE(t.music->gameStopped);
  const double paused = t.music->gamePosition;
  EXPECT_GT(paused, 2.9);
  EXPECT_EQ(t.music->player, nullptr);
  t.music->play_ingamemenu();  // no music plays, so none starts
  EXPECT_EQ(t.music->player, nullptr);
  t.music->play_game();  // resume: silent
  EXPECT_EQ(t.music->player, nullptr);
  EXPECT_EQ(t.voices(), 0);
  t.music->play_game_track();
  ASSERT_NE(t.music->player, nullptr);
  EXPECT_FALSE(t.music->gameStopped);
  EXPECT_NEAR(t.music->player->get_playback_position(), paused, 1e-6);
}

TEST(Music, InGameMenuCrossFadesAndResumingBringsTheGameTrackBackAtItsPosition) {
  MusicTree t;
  t.music->play_game();
  const std::string game = t.music->gameTrack;
  t.seconds(2.0);
  t.music->play_ingamemenu();
  EXPECT_EQ(t.music->track, Music::TRACK_INGAMEMENU);
  t.seconds(Music::FADE_LENGTH + 0.1);
  // The game track went on playing while it faded, so its stored position lies past the 2 s of the
  // wait.
  EXPECT_GT(t.music->gamePosition, 2.0);
  t.music->play_game();
  EXPECT_EQ(t.music->gameTrack, game);  // a held position keeps the track
  EXPECT_NEAR(t.music->player->get_playback_position(), t.music->gamePosition, 1e-6);
  t.seconds(Music::FADE_LENGTH + 0.1);
  EXPECT_GT(t.music->ingamemenuPosition, 0.9);
}

TEST(Music, StoppedThenBackPlaysThePreviousTrackAndCountsAsPlaying) {
  MusicTree t;
  t.music->play_game();
  const std::string first = t.music->gameTrack;
  t.music->play_next_game_track();  // Forward at the newest end: a new random track
  const std::string second = t.music->gameTrack;
  EXPECT_NE(second, first);
  EXPECT_EQ(t.music->prevTracks, (std::vector<std::string>{first}));
  t.music->stop_game_track();
  EXPECT_TRUE(t.music->gameStopped);
  // Back starts playing even from the stopped state and clears the flag. Were the state left as
  // stopped, the later play_game would stay silent, as it does after a pause.
  t.music->play_previous_game_track();
  EXPECT_EQ(t.music->gameTrack, first);
  EXPECT_FALSE(t.music->gameStopped);
  // Out through the in-game menu and back: that track again.
  t.music->play_ingamemenu();
  t.seconds(Music::FADE_LENGTH + 0.1);
  t.music->play_game();
  EXPECT_EQ(t.music->track, first);
  ASSERT_NE(t.music->player, nullptr);
}

TEST(Music, BackWithAnEmptyHistoryRestartsTheCurrentTrack) {
  MusicTree t;
  t.music->play_game();
  const std::string current = t.music->gameTrack;
  t.seconds(2.0);
  t.music->play_previous_game_track();
  EXPECT_EQ(t.music->gameTrack, current);
  EXPECT_NEAR(t.music->player->get_playback_position(), 0.0, 1e-9);
  EXPECT_EQ(t.voices(), 1);  // the old player was let go at once
}

TEST(Music, BackBackForwardForwardReturnsAndOneMoreForwardChoosesANewTrack) {
  MusicTree t;
  t.music->play_game();
  t.music->play_next_game_track();
  t.music->play_next_game_track();
  // After two Forwards the history is {a, b} and c is current. Two Backs walk to b and then a, two
  // Forwards return by b to c without a new choice, and the next Forward leaves c in the history.
  const std::string a = t.music->prevTracks[0];
  const std::string b = t.music->prevTracks[1];
  const std::string c = t.music->gameTrack;
  t.music->play_previous_game_track();
  EXPECT_EQ(t.music->gameTrack, b);
  t.music->play_previous_game_track();
  EXPECT_EQ(t.music->gameTrack, a);
  t.music->play_next_game_track();
  EXPECT_EQ(t.music->gameTrack, b);
  t.music->play_next_game_track();
  EXPECT_EQ(t.music->gameTrack, c);
  t.music->play_next_game_track();
  EXPECT_NE(t.music->gameTrack, c);
  EXPECT_EQ(t.music->prevTracks, (std::vector<std::string>{a, b, c}));
  // 3 is the size of the history, one past its last entry: the newest end, where Forward chooses a
  // new track.
  EXPECT_EQ(t.music->queuePos, 3u);
}

TEST(Music, RandomChoicesHoldOutTheLastTwoTracks) {
  MusicTree t;
  std::string previous;
  for (int choice = 1; choice <= 200; ++choice) {
    const std::string current = t.music->gameTrack;
    const std::string next = t.music->get_random_game_track();
    EXPECT_NE(next, current) << choice;
    if (!previous.empty()) {
      EXPECT_NE(next, previous) << choice;
    }
    if (choice >= 3) {
      // From the third choice on, two of the 15 tracks are held out, which leaves 13 to draw from.
      EXPECT_EQ(t.music->gameTracks.size(), 13u) << choice;
    }
    previous = current;
    // Makes the drawn track current, so that the next draw has to leave it out.
    t.music->set_game_track(next);
  }
}

TEST(Music, HistoryStaysAtAHundredAndBackAtItsEndShowsTheTrackBefore) {
  MusicTree t;
  t.music->play_game();
  // 120 steps pass the limit of 100, so the history is full before Back is tried.
  for (int i = 0; i < 120; ++i) t.music->play_next_game_track();
  EXPECT_EQ(t.music->prevTracks.size(), Music::HISTORY_LENGTH);
  const std::string before = t.music->prevTracks.back();
  t.music->play_previous_game_track();
  // Back must keep the current track for a later Forward although the list is full. If the oldest
  // entry goes to make room, the rest move down by one and the index must follow, or another track
  // would play.
  EXPECT_EQ(t.music->prevTracks.size(), Music::HISTORY_LENGTH);
  EXPECT_EQ(t.music->gameTrack, before);
}

TEST(Music, AGameTrackThatEndsIsFollowedAtOnceAndGoesIntoTheHistory) {
  MusicTree t;
  t.music->play_game();
  const std::string first = t.music->gameTrack;
  const double length = t.music->player->get_stream()->get_length();
  // Guards the wait below: with a length of 0 it would prove nothing about a track that ends.
  ASSERT_GT(length, 1.0);
  t.seconds(length + 0.2);
  EXPECT_NE(t.music->gameTrack, first);
  EXPECT_EQ(t.music->track, t.music->gameTrack);
  EXPECT_EQ(t.music->prevTracks, (std::vector<std::string>{first}));
  ASSERT_NE(t.music->player, nullptr);
  EXPECT_TRUE(t.music->player->is_playing());
  EXPECT_EQ(t.players().size(), 1u);
}

TEST(Music, PlaysThroughThePause) {
  MusicTree t;
  t.music->play_mainmenu();
  t.tree.set_pause(true);
  t.frames(30);
  t.music->play_game();
  t.seconds(Music::FADE_LENGTH + 0.1);
  EXPECT_EQ(t.players().size(), 1u);  // the fade went on while paused
  // Asks the server about the voice itself, since a player can exist while its voice is held.
  EXPECT_FALSE(t.server.is_paused(t.music->player->get_voice()));
}

}  // namespace
