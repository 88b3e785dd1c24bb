// The game's sound as the player hears it: the game as the executable assembles it, in a real
// window, the pointer moved and clicked through the X server, and what the audio device mixed read
// back from SDL's disk driver.

#include <gtest/gtest.h>

#include <cmath>

#include "game/foundation/audio.h"
#include "game/ui/main_menu.h"
#include "game/ui/options_menu.h"
#include "game_app_window.h"
#include "platform/ui/range.h"

namespace {

using namespace std::chrono_literals;

// Full scale of the 16-bit output.
constexpr double FULL = 32767.0;
// The main-menu track peaks at half of full scale, and swells and fades back every 2 s.
constexpr double MENU_TRACK_PEAK = 0.5;
constexpr double SWELL_SECONDS = 2.0;
// The click peaks at 0.7 of full scale.
constexpr double CLICK_PEAK = 0.7;

class GameSound : public qvtest::GameAppWindow {
 protected:
  // Clicks the slider's track at `ratio` of its width.
  void click_slider(const platform::HSlider& slider, float ratio) {
    const platform::Rect2 r = slider.get_global_rect();
    click_at({r.position.x + ratio * r.size.x, r.position.y + r.size.y * 0.5f});
  }
  // The music's level over a whole swell, from now on.
  double music_level() {
    const std::size_t from = sound_frames();
    EXPECT_TRUE(mix_for(SWELL_SECONDS));
    return sound_since(from).rms(0, static_cast<std::size_t>(SWELL_SECONDS * rate_));
  }
};

TEST_F(GameSound, PressingAMenuButtonMixesTheClickIntoTheOutputOverTheMusicAtItsStoredLevel) {
  write_settings();
  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(qv::Audio::find(*game().tree().get_root()), nullptr) << "the Audio node is under the root";

  // Before the press only the menu music plays, at the stored music volume (0.3), not full.
  const std::size_t quiet = sound_frames();
  ASSERT_TRUE(mix_for(SWELL_SECONDS));
  const qvtest::MixedSound music = sound_since(quiet);
  EXPECT_NEAR(music.peak(), MENU_TRACK_PEAK * 0.3 * FULL, 0.06 * MENU_TRACK_PEAK * 0.3 * FULL);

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
  const double stored = music_level();
  ASSERT_GT(stored, 0.0);

  qv::OptionsMenu* window = open_options();
  ASSERT_NE(window, nullptr);
  // The music follows its slider at once.
  click_slider(*window->slider_music, 0.9f);
  ASSERT_TRUE(run_until([&] { return game().settings().vol_music() > 0.8; }, 3s));
  const double raised = game().settings().vol_music();
  ASSERT_TRUE(mix_for(0.3));  // past the sound of the click
  EXPECT_NEAR(music_level() / stored, raised / 0.3, 0.1 * raised / 0.3);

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

}  // namespace
