// The smallest size the options offer, 800 x 450, on the real window under Xvfb (a 1280 x 720
// screen): the game as the executable assembles it, driven through the X server. A player starts a
// new match there by clicking the main menu's "New Game" and then the new-game window's Start, in a
// window of that size and in full screen, where the frame is drawn at that size and scaled up to
// the screen.

#include <gtest/gtest.h>

#include "game/match/game.h"
#include "game/ui/new_game_menu.h"
#include "game_app_window.h"
#include "platform/ui/button.h"

namespace {

using namespace std::chrono_literals;

class GameSmallWindow : public qvtest::GameAppWindow, public testing::WithParamInterface<bool> {
 protected:
  static constexpr int W = 800;
  static constexpr int H = 450;

  bool full_screen() const { return GetParam(); }

  // Clicks "New Game", then Start in the window that comes in, and waits until the new match has
  // loaded and its curtain has gone.
  void start_new_game_by_clicks() {
    const glm::vec2 frame(app().render_size());
    const platform::Rect2 screen{{0.0f, 0.0f}, frame};
    ASSERT_TRUE(screen.encloses(menu_->button_new->get_global_rect()));
    auto* window = open_window<qv::NewGameMenu>(*menu_, *menu_->button_new);
    ASSERT_NE(window, nullptr);
    screenshot(full_screen() ? "small_full_screen_new_game" : "small_window_new_game");
    ASSERT_TRUE(screen.encloses(window->get_global_rect())) << "the new-game window lies on the screen";
    auto* start = window->buttonRow->get_node_as<platform::Button>("Start");
    ASSERT_NE(start, nullptr);
    click(*start);
    ASSERT_TRUE(wait_for_match(90s)) << "the Start button's click opens the new match";
    screenshot(full_screen() ? "small_full_screen_match" : "small_window_match");
  }
};

TEST_P(GameSmallWindow, ANewGameStartsFromTheMenusButtons) {
  write_settings([&](qv::Opts& s) {
    s.mapSize = qv::Opts::MAP_SMALL;
    s.fullscreen = full_screen();
    if (full_screen()) s.resolution = {W, H};
  });
  ASSERT_FALSE(HasFatalFailure());
  start_at_menu(W, H);
  ASSERT_FALSE(HasFatalFailure());
  if (full_screen()) {
    ASSERT_TRUE(run_until([&] { return app().is_fullscreen() && app().render_size() == glm::ivec2(W, H); }, 5s))
        << "the frame is drawn at the stored size";
    EXPECT_EQ(x_window_geometry(), glm::ivec4(0, 0, SCREEN_W, SCREEN_H)) << "and scaled up to the screen";
  } else {
    EXPECT_EQ(x_window_geometry(), glm::ivec4((SCREEN_W - W) / 2, (SCREEN_H - H) / 2, W, H));
  }
  start_new_game_by_clicks();
}

INSTANTIATE_TEST_SUITE_P(WindowedAndFullScreen, GameSmallWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "full_screen" : "windowed"; });

}  // namespace
