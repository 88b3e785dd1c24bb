// Full screen and the sizes the options offer, on the real window under Xvfb (a 1280 x 720 screen
// with no window manager): the game as the executable assembles it, driven through the X server.

#include <gtest/gtest.h>

#include "game/ui/dialogs.h"
#include "game_app_window.h"
#include "platform/ui/button.h"

namespace {

using namespace std::chrono_literals;

class GameDisplay : public qvtest::GameAppWindow {
 protected:
  static constexpr int W = 960;
  static constexpr int H = 540;

  // The window's size as the X server has it.
  glm::ivec2 window_size() {
    const glm::ivec4 g = x_window_geometry();
    return {g.z, g.w};
  }
  qv::Message_DisplayChange* display_dialog() {
    for (platform::Node* child : menu_->dialogs->get_children()) {
      if (auto* dialog = dynamic_cast<qv::Message_DisplayChange*>(child)) return dialog;
    }
    return nullptr;
  }
  // Confirms the options window and waits until the keep-or-revert question has come in.
  qv::Message_DisplayChange* confirm_and_wait_for_question(qv::OptionsMenu& window) {
    click(*window.okay_button);
    qv::Message_DisplayChange* dialog = nullptr;
    EXPECT_TRUE(run_until(
        [&] {
          dialog = display_dialog();
          return dialog != nullptr && dialog->is_processing();  // counting down: its intro has ended
        },
        5s))
        << "the keep-or-revert question comes in";
    return dialog;
  }
};

TEST_F(GameDisplay, AFullScreenSwitchChangesTheWindowAndTheCountdownsRevertRestoresIt) {
  write_settings();
  start_at_menu(W, H);
  ASSERT_FALSE(HasFatalFailure());
  const glm::ivec4 windowed = x_window_geometry();
  ASSERT_EQ(windowed, glm::ivec4((SCREEN_W - W) / 2, (SCREEN_H - H) / 2, W, H));
  qv::OptionsMenu* window = open_options();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->button_fullscreen->is_pressed()) << "the box shows the window as it is";
  EXPECT_TRUE(window->button_resolution->is_disabled());
  // The sizes on offer come from the screen the window is on.
  ASSERT_FALSE(game().settings().resolution_opts.empty());
  EXPECT_EQ(game().settings().resolution_opts.front(), (qv::OptsVector2i{SCREEN_W, SCREEN_H}));

  click(*window->button_fullscreen);
  ASSERT_TRUE(window->button_fullscreen->is_pressed());
  qv::Message_DisplayChange* dialog = confirm_and_wait_for_question(*window);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(run_until([&] { return app().is_fullscreen() && x_window_geometry() == glm::ivec4(0, 0, SCREEN_W, SCREEN_H); }, 5s))
      << "the window covers the screen while the question counts down";
  EXPECT_EQ(app().render_size(), glm::ivec2(SCREEN_W, SCREEN_H));
  screenshot("display_change_question");

  // Nobody answers: after ten seconds the window goes back to what it was.
  ASSERT_TRUE(run_until([&] { return !app().is_fullscreen() && x_window_geometry() == windowed; }, 15s))
      << "the countdown's revert restores the window";
  ASSERT_TRUE(run_until([&] { return display_dialog() == nullptr; }, 5s)) << "the question goes away";
  EXPECT_EQ(app().render_size(), glm::ivec2(W, H));
  EXPECT_FALSE(game().settings().fullscreen);
  EXPECT_EQ(menu_->menu.get(), window) << "the options window stays open with its choices";
}

TEST_F(GameDisplay, AKeptFullScreenAndSizeAreStoredAndAppliedAtTheNextStart) {
  write_settings();
  start_at_menu(W, H);
  ASSERT_FALSE(HasFatalFailure());
  qv::OptionsMenu* window = open_options();
  ASSERT_NE(window, nullptr);
  click(*window->button_fullscreen);
  qv::Message_DisplayChange* dialog = confirm_and_wait_for_question(*window);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(run_until([&] { return app().is_fullscreen(); }, 5s));
  click(*dialog->button_yes);
  ASSERT_TRUE(run_until([&] { return menu_->menu.get() == nullptr; }, 5s)) << "keeping saves and closes the window";
  EXPECT_TRUE(game().settings().fullscreen);

  // In full screen a smaller size draws the frame at that size, scaled up to the screen.
  window = open_options();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->button_fullscreen->is_pressed());
  ASSERT_FALSE(window->button_resolution->is_disabled());
  const qv::OptsVector2i smaller = game().settings().resolution_opts.at(1);
  choose(*window->button_resolution, 1);
  dialog = confirm_and_wait_for_question(*window);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(run_until([&] { return app().render_size() == glm::ivec2(smaller.x, smaller.y); }, 5s));
  EXPECT_EQ(window_size(), glm::ivec2(SCREEN_W, SCREEN_H));
  const platform::Image scaled = screenshot("display_change_smaller");
  EXPECT_EQ(scaled.width, smaller.x);
  // The pointer reaches the buttons of the scaled frame where they are shown.
  click(*dialog->button_yes);
  ASSERT_TRUE(run_until([&] { return menu_->menu.get() == nullptr; }, 5s)) << "the keep button took the click";
  EXPECT_EQ(game().settings().resolution, smaller);

  // The next start opens in full screen at the stored size.
  start_at_menu(W, H);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(app().is_fullscreen());
  EXPECT_TRUE(run_until([&] { return app().render_size() == glm::ivec2(smaller.x, smaller.y); }, 5s));
  screenshot("menu_at_stored_size");
  // Leaving full screen from the options goes back to the window, at its own size.
  window = open_options();
  ASSERT_NE(window, nullptr);
  click(*window->button_fullscreen);
  click(*window->okay_button);
  ASSERT_TRUE(run_until([&] { return !app().is_fullscreen() && window_size() == glm::ivec2(W, H); }, 5s));
  EXPECT_EQ(app().render_size(), glm::ivec2(W, H));
  EXPECT_FALSE(game().settings().fullscreen);
}

}  // namespace
