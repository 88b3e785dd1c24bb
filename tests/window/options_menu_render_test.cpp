// The options window on screen, on SDL's offscreen driver, opened from the main menu: a themed
// panel with its lists, sliders and buttons in the middle of the screen.
//
// With QV_TEST_IMAGES set to a folder, the frame is also written there as a PNG file to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/foundation/opts.h"
#include "game/foundation/scene_loader.h"
#include "game/hud/game_scenes.h"
#include "game/ui/main_menu.h"
#include "game/ui/options_menu.h"
#include "game/ui/styles.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"
#include "support/data_home.h"
#include "window/main_menu_window.h"

namespace {

class OptionsMenuOnScreen : public qvtest::MainMenuWindowTest {
 protected:
  template <typename F>
  static int count(const platform::Image& image, platform::Rect2 r, F test) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.position.x));
    const int y0 = std::max(0, static_cast<int>(r.position.y));
    const int x1 = std::min(image.width, static_cast<int>(r.position.x + r.size.x));
    const int y1 = std::min(image.height, static_cast<int>(r.position.y + r.size.y));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
  }
  static bool dark(Pixel p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; }
};

TEST_F(OptionsMenuOnScreen, TheWindowShowsItsControls) {
  frames(420);  // the start-up intro and the title
  menu_->button_options->set_pressed(true);
  frames(60);
  auto* window = dynamic_cast<qv::OptionsMenu*>(menu_->menu.get());
  ASSERT_NE(window, nullptr);
  const platform::Image shot = frame("options_menu");
  const platform::Rect2 r = window->get_global_rect();
  EXPECT_GT(r.size.x, 400.0f);
  EXPECT_GT(r.size.y, 250.0f);
  EXPECT_GT(count(shot, r, light), static_cast<int>(r.size.x * r.size.y) / 3) << "the light panel";
  // Text and control frames inside the panel.
  EXPECT_GT(count(shot, window->button_theme->get_global_rect(), dark), 20) << "the theme list's text";
  EXPECT_GT(count(shot, window->okay_button->get_global_rect(), dark), 10) << "the okay button's caption";
  const platform::Rect2 slider = window->slider_music->get_global_rect();
  EXPECT_GT(slider.size.x, 150.0f);
  EXPECT_GT(count(shot, slider, [](Pixel p) { return !light(p); }), 10) << "the slider's track";
}

}  // namespace
