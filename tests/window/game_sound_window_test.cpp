// The game's sound as the player hears it: the game as the executable assembles it, in a real
// window, the pointer moved and clicked through the X server, and what the audio device mixed read
// back from SDL's disk driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/audio.h"
#include "game/foundation/music.h"
#include "game/hud/music_player.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/main_menu.h"
#include "game/ui/options_menu.h"
#include "game_app_window.h"
#include "platform/audio/audio_stream.h"
#include "platform/sdl/mixer_voice.h"
#include "platform/ui/label.h"
#include "platform/ui/range.h"

namespace {

using namespace std::chrono_literals;

// Full scale of the 16-bit output.
constexpr double FULL = 32767.0;
// The click peaks at 0.7 of full scale.
constexpr double CLICK_PEAK = 0.7;
// How long a stretch of music the levels are measured over.
constexpr double STRETCH = 2.0;

// The root mean square of a track's own samples over [from, from + seconds), decoded as the mixer
// decodes it, in full-scale units.
double track_level(const std::string& path, double from, double seconds) {
  const auto stream = platform::OggStream::open(qv::Music::track_file(path));
  const std::unique_ptr<platform::sdl::PcmSource> source = platform::sdl::PcmSource::open(stream);
  if (!source) return 0.0;
  source->seek(static_cast<std::int64_t>(from * source->rate()));
  const int channels = source->channels();
  const int wanted = static_cast<int>(seconds * source->rate());
  std::vector<float> block(static_cast<std::size_t>(1024 * channels));
  double sum = 0.0;
  int got = 0;
  while (got < wanted) {
    const int n = source->read(block.data(), std::min(1024, wanted - got));
    if (n <= 0) break;
    for (int i = 0; i < n * channels; ++i) sum += double(block[static_cast<std::size_t>(i)]) * block[static_cast<std::size_t>(i)];
    got += n;
  }
  return got > 0 ? std::sqrt(sum / (static_cast<double>(got) * channels)) : 0.0;
}

class GameSound : public qvtest::GameAppWindow {
 protected:
  // Clicks the slider's track at `ratio` of its width.
  void click_slider(const platform::HSlider& slider, float ratio) {
    const platform::Rect2 r = slider.get_global_rect();
    click_at({r.position.x + ratio * r.size.x, r.position.y + r.size.y * 0.5f});
  }
  qv::Music& music() { return *qv::Music::find(*game().tree().get_root()); }
  // The gain the music is mixed at: the level of what the device mixed over a stretch, over the
  // level of the same stretch of the track.
  double music_gain() {
    qv::MusicStreamPlayer* player = music().player;
    EXPECT_NE(player, nullptr) << "music plays";
    if (!player) return 0.0;
    const std::string track = player->track;
    const std::size_t from = sound_frames();
    const double at = player->get_playback_position();
    EXPECT_TRUE(mix_for(STRETCH));
    const double own = track_level(track, at, STRETCH);
    EXPECT_GT(own, 0.01) << "the track is not silent at " << at << " s";
    return sound_since(from).rms(0, sound_since(from).seconds_to_frames(STRETCH)) / FULL / own;
  }
};

TEST_F(GameSound, PressingAMenuButtonMixesTheClickIntoTheOutputOverTheMusicAtItsStoredLevel) {
  write_settings();
  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(qv::Audio::find(*game().tree().get_root()), nullptr) << "the Audio node is under the root";

  // Before the press only the menu music plays, at the stored music volume (0.3), not full.
  EXPECT_EQ(music().track, qv::Music::TRACK_MAINMENU);
  EXPECT_NEAR(music_gain(), 0.3, 0.3 * 0.12);

  const std::size_t pressed = sound_frames();
  click(*menu_->button_options);
  ASSERT_TRUE(mix_for(0.5));
  const qvtest::MixedSound heard = sound_since(pressed);
  // The click over the music: louder than the music alone can be.
  EXPECT_GT(heard.peak(), 0.9 * CLICK_PEAK * FULL);
}

TEST_F(GameSound, TheVolumesChosenInTheOptionsChangeTheLevelOfWhatIsMixed) {
  write_settings();
  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NEAR(music_gain(), 0.3, 0.3 * 0.12);

  qv::OptionsMenu* window = open_options();
  ASSERT_NE(window, nullptr);
  // The music follows its slider at once.
  click_slider(*window->slider_music, 0.9f);
  ASSERT_TRUE(run_until([&] { return game().settings().vol_music() > 0.8; }, 3s));
  const double raised = game().settings().vol_music();
  ASSERT_TRUE(mix_for(0.3));  // past the sound of the click
  EXPECT_NEAR(music_gain(), raised, 0.12 * raised);

  click_slider(*window->slider_music, 0.0f);
  ASSERT_TRUE(run_until([&] { return game().settings().vol_music() == 0.0; }, 3s));
  ASSERT_TRUE(mix_for(0.3));
  const std::size_t silent = sound_frames();
  ASSERT_TRUE(mix_for(1.0));
  EXPECT_EQ(sound_since(silent).peak(), 0) << "music volume 0 is silence";

  // The effects volume takes effect when the window is confirmed: the okay button's own click
  // already sounds at half the level.
  click_slider(*window->slider_sfx, 0.5f);
  ASSERT_TRUE(mix_for(0.3));
  const std::size_t confirmed = sound_frames();
  click(*window->okay_button);
  ASSERT_TRUE(run_until([&] { return menu_->menu.get() == nullptr; }, 5s)) << "the window closes";
  ASSERT_TRUE(mix_for(0.3));
  const double sfx = game().settings().vol_sfx();
  EXPECT_NEAR(sfx, 0.5, 0.02);
  EXPECT_NEAR(sound_since(confirmed).peak(), sfx * CLICK_PEAK * FULL, 0.06 * sfx * CLICK_PEAK * FULL);
}

// The music of a match as a player meets it, in the game as it is assembled, with the device told
// to wait only a millisecond between buffers, so that a whole track plays in seconds: the music
// player shows one title for the whole track, its time counts on through the minutes, the track
// resumes where it was after the in-game menu, and at its end the next track starts, with its own
// title and the time from zero.
class GameMusic : public GameSound {
 protected:
  qvtest::ScopedEnv fast_{"SDL_DISKAUDIODELAY", "1"};
};

TEST_F(GameMusic, AMatchTrackKeepsItsTitleForItsWholeLengthThenTheNextStartsFromZero) {
  start_match(7);
  ASSERT_FALSE(HasFatalFailure());
  qv::MusicPlayer* panel = hud_->musicPlayer;
  ASSERT_NE(panel, nullptr);
  click(*hud_->infoView->musicButton);
  ASSERT_TRUE(run_until([&] { return panel->is_open() && !panel->opening; }, 5s)) << "the music player opens";
  ASSERT_TRUE(run_until([&] { return music().track == music().gameTrack && music().player != nullptr; }, 5s));
  const std::string first = music().gameTrack;
  const std::string title = panel->trackName;
  EXPECT_EQ(title, qv::Music::track_title(first));
  const double length = music().player->get_stream()->get_length();
  EXPECT_GE(length, 120.0);

  // Well past ten seconds: the same title, the time counting on.
  std::string shown = panel->position->get_text();
  const auto same_track_until = [&](double seconds) {
    return run_until(
        [&] {
          EXPECT_EQ(music().gameTrack, first);
          EXPECT_EQ(panel->trackName, title);
          EXPECT_GE(panel->position->get_text(), shown) << "the time never runs back";
          shown = panel->position->get_text();
          return music().player != nullptr && music().player->get_playback_position() > seconds;
        },
        60s);
  };
  ASSERT_TRUE(same_track_until(25.0));
  ASSERT_FALSE(HasFailure());
  EXPECT_GE(shown, "00:24");

  // The in-game menu's music and back: the track resumes where it was, with its title.
  qv::InGameMenu* menu = open_ingame_menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(run_until([&] { return music().gamePosition > 20.0; }, 5s)) << "the game track's place is kept";
  EXPECT_EQ(music().track, qv::Music::TRACK_INGAMEMENU);
  const double kept = music().gamePosition;
  click(*menu->button_resume);
  ASSERT_TRUE(run_until([&] { return music().track == first && music().player != nullptr; }, 5s)) << "resumed";
  // From where it was left, not from its start (the device has played on a little since).
  EXPECT_GE(music().player->get_playback_position(), kept - 0.1);
  EXPECT_LT(music().player->get_playback_position(), kept + 30.0);
  EXPECT_EQ(panel->trackName, title);

  // Through its last minute to its end.
  ASSERT_TRUE(same_track_until(length - 60.0));
  ASSERT_TRUE(run_until(
      [&] {
        if (music().gameTrack != first) return true;
        shown = panel->position->get_text();
        return false;
      },
      60s))
      << "the track ends";
  EXPECT_GE(shown, "02:00") << "the time went on to the end";
  EXPECT_EQ(panel->trackName, qv::Music::track_title(music().gameTrack));
  EXPECT_NE(panel->trackName, title);
  // The device runs on quickly, so the new track may be a few seconds in already.
  EXPECT_LT(panel->position->get_text(), "00:10") << "the time starts again";
  EXPECT_TRUE(panel->playOn->is_visible());
  ASSERT_NE(music().player, nullptr);
  EXPECT_EQ(music().prevTracks.back(), first);
  const std::size_t heard = sound_frames();
  ASSERT_TRUE(mix_for(2.0));
  EXPECT_GT(sound_since(heard).peak(), 500) << "the next track is heard";
}

TEST_F(GameMusic, StartingANewMatchCrossFadesFromTheMainMenuTrackToAGameTrack) {
  write_settings([](qv::Opts& s) { s.mapSize = qv::Opts::MAP_SMALL; });
  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(music().track, qv::Music::TRACK_MAINMENU);
  ASSERT_NE(music().player, nullptr);
  EXPECT_EQ(music().player->get_bus(), "UIMusic");
  EXPECT_TRUE(music().player->get_loop());
  // Past its own length (the device runs fast): the menu track loops and plays on.
  qv::MusicStreamPlayer* menuPlayer = music().player;
  double last = 0.0;
  int wraps = 0;
  ASSERT_TRUE(run_until(
      [&] {
        if (music().player != menuPlayer || !menuPlayer->is_playing()) return true;
        const double p = menuPlayer->get_playback_position();
        if (p < last) ++wraps;
        last = p;
        return wraps > 0 && p > 5.0;
      },
      60s));
  EXPECT_EQ(music().player, menuPlayer) << "the same player, looping";
  EXPECT_EQ(wraps, 1);
  EXPECT_EQ(music().track, qv::Music::TRACK_MAINMENU);

  auto* window = open_window<qv::NewGameMenu>(*menu_, *menu_->button_new);
  ASSERT_NE(window, nullptr);
  auto* startButton = window->buttonRow->get_node_as<platform::BaseButton>("Start");
  ASSERT_NE(startButton, nullptr);
  click(*startButton);
  // Both play while they cross: the menu track going out on its bus, the game track coming in on its own.
  int mostPlayers = 0;
  ASSERT_TRUE(run_until(
      [&] {
        int players = 0;
        for (platform::Node* child : music().get_children())
          if (auto* p = dynamic_cast<qv::MusicStreamPlayer*>(child); p && !p->is_queued_for_deletion()) ++players;
        mostPlayers = std::max(mostPlayers, players);
        return music().track == music().gameTrack && !music().gameTrack.empty() && music().player != nullptr &&
               !music().player->is_fading() && players == 1;
      },
      60s))
      << "a game track plays alone";
  EXPECT_EQ(mostPlayers, 2) << "the two tracks crossed";
  EXPECT_EQ(music().player->get_bus(), "Music");
  EXPECT_FALSE(music().player->get_loop());
  EXPECT_FALSE(qv::Music::track_title(music().gameTrack).empty());
  const std::size_t heard = sound_frames();
  ASSERT_TRUE(mix_for(2.0));
  EXPECT_GT(sound_since(heard).peak(), 500) << "the game track is heard";
}

}  // namespace
