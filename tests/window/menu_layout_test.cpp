// The menus' layout, on SDL's offscreen driver, at every window size the options offer on a
// 1280 x 720 and on a 1920 x 1080 screen (down to 800 x 450), in both themes: the main menu and
// every window and dialog it opens (new game, prologue, load, options, credits, the help windows,
// the quit question, an error, the keep-or-revert question) lie whole on the screen with every
// control inside them and reached by a click at its middle, no two controls over each other, and
// the main menu's title, button column, version and open window over none of each other.
//
// With QV_TEST_IMAGES set to a folder, each screen is written there as a PNG file to look at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/opts.h"
#include "game/ui/dialogs.h"
#include "game/ui/layouts.h"
#include "game/ui/main_menu.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/options_menu.h"
#include "platform/io/translation.h"
#include "platform/ui/gui.h"
#include "window/main_menu_window.h"
#include "window/window_layout.h"

namespace {

using qv::Opts;

const char* theme_name(int theme) { return theme == Opts::THEME_DARK ? "dark" : "light"; }

class MenuLayout : public qvtest::MainMenuWindowTest, public testing::WithParamInterface<glm::ivec2> {
 protected:
  void SetUp() override { open_at(GetParam().x, GetParam().y); }

  glm::vec2 screen() const { return glm::vec2(size_); }
  platform::Gui& gui() { return *platform::Gui::of(&game_->tree()); }
  // Steps and draws frames (the interface is laid out as a frame is drawn).
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      frame();
    }
  }
  template <typename Done>
  bool step_until(Done done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) step(1);
    return done();
  }
  std::string shot(const std::string& what) const { return "menu_layout_" + what + "_" + qvtest::size_name(size_) + "_" + theme_name(theme_); }
  void check(platform::Control& window, const std::string& what) {
    frame(shot(what).c_str());
    qvtest::expect_whole_and_reachable(window, gui(), screen(), shot(what));
  }
  // The main menu's own panels, with the open window if any.
  void check_menu_panels(const std::string& what) {
    std::vector<qvtest::Placed> panels{{"the button column", menu_->buttonColumn->get_global_rect()},
                                       {"the version", qvtest::text_extent(*menu_->version)}};
    if (menu_->title->is_visible_in_tree()) panels.push_back({"the title", qvtest::text_extent(*menu_->title)});
    if (qv::MenuWindow* window = menu_->menu.get()) panels.push_back({"the window", window->get_global_rect()});
    qvtest::expect_apart(panels, screen(), shot(what));
  }
  // Presses a window button of the main menu and waits until its window has come in.
  qv::MenuWindow* open(platform::BaseButton& button) {
    button.set_pressed(true);
    qv::MenuWindow* window = nullptr;
    EXPECT_TRUE(step_until([&] {
      window = menu_->menu.get();
      return window != nullptr && !window->animating;
    }));
    return window;
  }
  void close(qv::MenuWindow& window) {
    window.close();
    step_until([&] { return menu_->menu.get() == nullptr && menu_->windowArea->get_child_count() == 0; });
  }
  // The newest dialog of the main menu, once its intro has played.
  template <typename Dialog>
  Dialog* dialog_up(const char* name) {
    Dialog* dialog = nullptr;
    EXPECT_TRUE(step_until([&] {
      dialog = menu_->dialogs->find_node_as<Dialog>(name);
      return dialog != nullptr && dialog->get_parent() == menu_->dialogs && menu_->dialogs->get_child_count() == 1 &&
             dialog->get_child_count() > 0 && qvtest::window_parts(*dialog).inputs.size() > 0 && intro_done(*dialog);
    })) << name;
    return dialog;
  }
  static bool intro_done(platform::Node& dialog) {
    for (platform::Node* child : dialog.get_children())
      if (dynamic_cast<qv::ControlTransition*>(child)) return false;
    return true;
  }
  void close_dialog(platform::Control& dialog) {
    menu_->close_dialog(&dialog);
    step_until([&] { return menu_->dialogs->get_child_count() == 0; });
  }

  int theme_ = Opts::THEME_LIGHT;
};

TEST_P(MenuLayout, EveryWindowLiesWholeOnTheScreen) {
  // The start-up intro and the title, drawn only at its ends (drawing takes long at the larger sizes).
  step(2);
  frames(416);
  step(2);
  for (const int theme : {Opts::THEME_LIGHT, Opts::THEME_DARK}) {
    theme_ = theme;
    game_->settings().set_theme(theme);
    step(2);
    check(*menu_, "main_menu");
    check_menu_panels("main_menu");

    const struct {
      platform::BaseButton* button;
      const char* name;
    } windows[] = {{menu_->button_new, "new_game"},
                   {menu_->button_prologue, "prologue"},
                   {menu_->button_load, "load"},
                   {menu_->button_options, "options"},
                   {menu_->button_credits, "credits"}};
    for (const auto& w : windows) {
      qv::MenuWindow* window = open(*w.button);
      ASSERT_NE(window, nullptr) << w.name;
      check(*window, w.name);
      check_menu_panels(w.name);
      // The window's help, over it.
      if (auto* newGame = dynamic_cast<qv::NewGameMenu*>(window)) newGame->_on_help_button_button_up();
      else if (auto* options = dynamic_cast<qv::OptionsMenu*>(window)) options->_on_help_button_button_up();
      if (dynamic_cast<qv::NewGameMenu*>(window) || dynamic_cast<qv::OptionsMenu*>(window)) {
        auto* help = dialog_up<qv::HelpDialog>("HelpDialog");
        ASSERT_NE(help, nullptr);
        check(*help, std::string(w.name) + "_help");
        close_dialog(*help);
      }
      // The question that keeps or reverts a display change, over the options.
      if (dynamic_cast<qv::OptionsMenu*>(window)) {
        menu_->add_dialog(qv::make_display_change_dialog());
        auto* keep = dialog_up<qv::Message_DisplayChange>("Message_DisplayChange");
        ASSERT_NE(keep, nullptr);
        check(*keep, "display_change");
        close_dialog(*keep);
      }
      close(*window);
    }

    menu_->_quit();
    auto* quit = dialog_up<qv::MessageDialog>("MessageDialog");
    ASSERT_NE(quit, nullptr);
    check(*quit, "quit");
    close_dialog(*quit);
    menu_->error(platform::tr_format("error_file_noread", {"a saved game with a long name", 7}));
    auto* error = dialog_up<qv::MessageDialog>("MessageDialog");
    ASSERT_NE(error, nullptr);
    check(*error, "error");
    close_dialog(*error);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedSize, MenuLayout, testing::ValuesIn(qvtest::every_offered_size()),
                         [](const testing::TestParamInfo<glm::ivec2>& info) { return qvtest::size_name(info.param); });

}  // namespace
