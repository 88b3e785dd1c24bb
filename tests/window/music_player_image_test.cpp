// The music player on screen, on SDL's offscreen driver at 1280 x 720: the side panel's music button
// wipes it in under the panel, its title and time stand out from its own opaque background by at
// least 4.5 : 1 in both themes, and it wipes out again. With QV_TEST_IMAGES set to a folder the
// frames are written there ("music_player_light.png", "music_player_dark.png").

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/hud/build_window.h"
#include "game/hud/hud.h"
#include "game/hud/music_player.h"
#include "game/hud/side_panel.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "game/ui/styles.h"
#include "match_window.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"

namespace {

constexpr int W = 1280;
constexpr int H = 720;

// Relative luminance of an sRGB pixel, from 0 for black to 1 for white. Each byte is made linear
// before the weighted sum, because the weights (which add up to 1) hold only for linear light. The
// fourth byte, alpha, is ignored.
double luminance(const std::array<std::uint8_t, 4>& p) {
  const auto channel = [](std::uint8_t v) {
    const double c = v / 255.0;
    // Near black the sRGB curve is a straight line: byte 10 (0.039) takes the division, byte 11
    // (0.043) the power.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

double contrast(const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // runs from 1 (equal) to 21 (black on white). The 0.05 also keeps black from dividing by zero.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class MusicPlayerOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override {
    open_game(4242u, W, H);
    // A fatal assertion inside open_game() only leaves that function, so without this check the
    // next line could dereference a game that was never set up.
    if (HasFatalFailure()) return;
    music_ = qv::Music::find(*game_);
    ASSERT_NE(music_, nullptr);
    music_->play_game();  // as the curtain does when it has opened
    hud_ = game_->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(hud_, nullptr);
    ASSERT_NE(hud_->musicPlayer, nullptr);
    run(5);
  }

  // Captures the screen, and writes a file only when QV_TEST_IMAGES is set and a name is given; a
  // repeated name targets the same path again.
  platform::Image shot(const char* name = nullptr) {
    platform::Image image = screen();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && name != nullptr)
      platform::sdl::write_png((std::filesystem::path(folder) / (std::string(name) + ".png")).string(), image);
    return image;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // A fixed step, so waits are counted in tree time rather than real time: run(45) is 0.75 s
      // however slow the machine is.
      app_->scene_tree().iteration(1.0 / 60.0);
      shot();
    }
  }
  // The best contrast of a pixel of the control's rectangle against `background`.
  static double text_contrast(const platform::Image& image, const platform::Control& c,
                              const std::array<std::uint8_t, 4>& background) {
    const platform::Rect2 r = c.get_global_rect();
    // 1.0 is the lowest contrast there is, so an empty rectangle returns it and fails the 4.5
    // checks instead of passing by accident.
    double best = 1.0;
    for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y)
      for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x)
        best = std::max(best, contrast(image.pixel(x, y), background));
    return best;
  }

  // Pixels of the rectangle in the light panel's fill.
  static int panel_pixels(const platform::Image& image, const platform::Rect2& r) {
    int n = 0;
    for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y)
      for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x) {
        const auto p = image.pixel(x, y);
        // 219, 232, 250 is the light fill (0.86, 0.91, 0.98) in bytes, with a difference of up to
        // 2 allowed per channel. The conditional applies to the whole && chain, so a pixel counts
        // once, when all three channels match.
        n += std::abs(p[0] - 219) < 3 && std::abs(p[1] - 232) < 3 && std::abs(p[2] - 250) < 3 ? 1 : 0;
      }
    return n;
  }

  qv::HUD* hud_ = nullptr;
  qv::Music* music_ = nullptr;
};

TEST_F(MusicPlayerOnScreen, OpensUnderTheSidePanelReadableAndOpaqueInBothThemesAndCloses) {
  qv::MusicPlayer* panel = hud_->musicPlayer;
  panel->place_at(panel->get_place());
  // Kept for the last check too, so that the closed states before and after are measured over the
  // same area.
  const platform::Rect2 spot = panel->get_global_rect();
  EXPECT_LT(panel_pixels(shot(), spot), int(spot.size.x * spot.size.y) / 10) << "closed at the start";

  hud_->infoView->musicButton->press();
  run(10);
  // The wipe must still be running after 10 frames (about 0.17 s) and be over after 50 (about 0.83
  // s); a change to its duration has to stay between these.
  ASSERT_TRUE(panel->opening);
  run(40);
  ASSERT_TRUE(panel->is_open());
  ASSERT_FALSE(panel->opening);

  // Light comes round again to test the way back from dark, and because the closing check counts
  // pixels of the light fill: with the dark theme left on, it would pass even if the panel had
  // stayed open.
  for (const int theme : {qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK, qv::Opts::THEME_LIGHT}) {
    assembly_->settings().set_theme(theme);  // the settings restyle the interface
    run(2);
    const platform::Image image = shot(theme == qv::Opts::THEME_DARK ? "music_player_dark" : "music_player_light");
    const platform::Rect2 r = panel->get_global_rect();
    const platform::Rect2 side = hud_->infoView->get_global_rect();
    EXPECT_GE(r.position.y, side.position.y + side.size.y) << "under the side panel";
    EXPECT_LE(r.position.x + r.size.x, float(W));
    // The background: the style's fill, whatever the board behind it shows.
    const auto background = image.pixel(int(r.position.x) + 7, int(r.position.y + r.size.y) - 7);
    const platform::Color fill = theme == qv::Opts::THEME_DARK ? platform::Color{0.05f, 0.13f, 0.09f, 1.0f}
                                                               : platform::Color{0.86f, 0.91f, 0.98f, 1.0f};
    EXPECT_NEAR(background[0], platform::to_byte(fill.r), 2) << "opaque";
    EXPECT_NEAR(background[1], platform::to_byte(fill.g), 2) << "opaque";
    EXPECT_NEAR(background[2], platform::to_byte(fill.b), 2) << "opaque";
    // The best pixel counts, so the softened edges of glyphs do not lower the result.
    EXPECT_GE(text_contrast(image, *panel->track, background), 4.5) << "the title, theme " << theme;
    EXPECT_GE(text_contrast(image, *panel->position, background), 4.5) << "the time, theme " << theme;
    EXPECT_GE(text_contrast(image, *panel->stopButton, background), 4.5) << "the stop icon, theme " << theme;
    if (theme == qv::Opts::THEME_LIGHT) {
      EXPECT_GT(panel_pixels(image, r), int(r.size.x * r.size.y) / 2);
    }
  }

  hud_->infoView->musicButton->press();
  run(45);
  EXPECT_FALSE(panel->is_visible());
  EXPECT_LT(panel_pixels(shot(), spot), int(spot.size.x * spot.size.y) / 10) << "gone again";
}

// The build window over the board in both themes, with its statistics changing through the
// matrix wipe and its emblem in the theme's colours ("build_window_light.png",
// "build_window_change.png", "build_window_dark.png").
TEST_F(MusicPlayerOnScreen, TheBuildWindowChangesItsStatisticsAndEmblemInBothThemes) {
  qv::CommandStation* station = add_local_station_beside_start();
  ASSERT_NE(station, nullptr);
  station->incomeOre = 9;
  station->incomeEnergy = 2;
  hud_->launch_build_menu(station);
  run(45);
  qv::BuildMenu* window = hud_->buildMenu.get();
  ASSERT_TRUE(window != nullptr && hud_->build_menu_open());
  window->_set_new_item(qv::QV::UNIT_NIGHTHAWK);
  window->_add_to_queue();
  run(40);
  const platform::Image light = shot("build_window_light");
  // Measured once and used for both themes, so the window must not move between the two pictures.
  const platform::Rect2 emblem = window->background->get_global_rect();
  const auto blue = light.pixel(int(emblem.position.x + emblem.size.x / 2.0f), int(emblem.position.y + emblem.size.y / 2.0f - 35.0f));
  EXPECT_GT(int(blue[2]), int(blue[1]) + 40) << "the light theme's blue emblem";

  window->_set_new_item(qv::QV::UNIT_AURORA);
  // The transition has to exist as soon as a different item is chosen, and be gone again 40 frames
  // later; the picture at frame 10 catches it midway.
  ASSERT_NE(window->statTrans.get(), nullptr);
  run(10);
  shot("build_window_change");
  run(30);
  EXPECT_EQ(window->statTrans.get(), nullptr);

  assembly_->settings().set_theme(qv::Opts::THEME_DARK);
  run(2);
  const platform::Image dark = shot("build_window_dark");
  const auto green = dark.pixel(int(emblem.position.x + emblem.size.x / 2.0f), int(emblem.position.y + emblem.size.y / 2.0f - 35.0f));
  EXPECT_GT(int(green[1]), int(green[2]) + 40) << "the dark theme's green emblem";
  EXPECT_EQ(window->background->get_region().position, qv::BuildMenu::BACKGROUND_DARK.position);
}

}  // namespace
