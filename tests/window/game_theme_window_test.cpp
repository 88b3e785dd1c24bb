// A change of theme as the player makes it in a running match: the game as the executable
// assembles it, in a real window driven through the X server, seen in its frames.

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/hud/build_window.h"
#include "game/hud/tile_details.h"
#include "game_app_window.h"

namespace {

using namespace std::chrono_literals;

// The mean of red, green and blue over the rect (0 to 255).
double mean_brightness(const platform::Image& image, const platform::Rect2& r) {
  double sum = 0.0;
  int n = 0;
  for (int y = std::max(0, int(r.position.y)); y < std::min(image.height, int(r.position.y + r.size.y)); ++y) {
    for (int x = std::max(0, int(r.position.x)); x < std::min(image.width, int(r.position.x + r.size.x)); ++x, ++n) {
      const auto p = image.pixel(x, y);
      sum += (p[0] + p[1] + p[2]) / 3.0;
    }
  }
  return n > 0 ? sum / n : 0.0;
}

class GameTheme : public qvtest::GameAppWindow {};

TEST_F(GameTheme, TheDarkThemeRestylesTheOpenMenuAndTheHudAtOnce) {
  start_match(7);
  ASSERT_FALSE(HasFatalFailure());
  qv::TileDetails* tileWindow = hud_->selectedTileDisplay;
  ASSERT_NE(tileWindow, nullptr);
  ASSERT_TRUE(run_until([&] { return tileWindow->is_visible_in_tree(); }, 5s)) << "the start tile is selected";
  const platform::Image light = screenshot("theme_light_match");
  const platform::Rect2 panelRect = hud_->infoView->mapFrame->get_global_rect();
  const platform::Rect2 tileRect = tileWindow->get_global_rect();

  qv::InGameMenu* menu = open_ingame_menu();
  ASSERT_NE(menu, nullptr);
  const platform::Rect2 menuRect = menu->get_global_rect();
  const double menuLight = mean_brightness(screenshot("theme_light_ingame_menu"), menuRect);

  qv::OptionsMenu* options = open_options(*menu, *menu->button_options);
  ASSERT_NE(options, nullptr);
  screenshot("theme_light_options");
  choose(*options->button_theme, qv::Opts::THEME_DARK);
  click(*options->okay_button);
  ASSERT_TRUE(run_until([&] { return menu->menu.get() == nullptr; }, 5s)) << "the options window closes";
  EXPECT_EQ(game().settings().theme(), qv::Opts::THEME_DARK);

  // The menu that stayed open has its dark background at once.
  const platform::Image dark = screenshot("theme_dark_ingame_menu");
  EXPECT_LT(mean_brightness(dark, menuRect), menuLight - 60.0) << "the in-game menu's panel";
  EXPECT_EQ(menu->get_background(), qv::QV::get_window_background_style(false, qv::Opts::THEME_DARK).path());

  click(*menu->button_resume);
  ASSERT_TRUE(run_until([&] { return hud_->gameMenu->find_node("InGameMenu") == nullptr && !hud_->is_disabled(); }, 5s));
  const platform::Image match = screenshot("theme_dark_match");
  EXPECT_LT(mean_brightness(match, tileRect), mean_brightness(light, tileRect) - 60.0) << "the tile window";
  EXPECT_LT(mean_brightness(match, panelRect), mean_brightness(light, panelRect) - 30.0) << "the side panel";
  // The build window, kept outside the tree while closed, is dark when it opens.
  ASSERT_NE(hud_->buildMenu.get(), nullptr);
  EXPECT_EQ(hud_->buildMenu->get_background(), qv::QV::get_window_background_style(false, qv::Opts::THEME_DARK).path());
}

}  // namespace
