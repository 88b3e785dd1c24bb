// The menus' layout, on SDL's offscreen driver, at every window size the options offer on a
// 1280 x 720 and on a 1920 x 1080 screen (down to 800 x 450), in both themes: the main menu and
// every window and dialog it opens (new game, prologue, load, options, credits, the help windows,
// the quit question, an error, the keep-or-revert question) lie whole on the screen with every
// control inside them and reached by a click at its middle, no two controls over each other, and
// the main menu's title, button column, version and open window over none of each other.
//
//
// In a match (the assembled game, its frame drawn at each offered size in turn as a change of the
// full-screen resolution does, with the windows open through the change): the in-game menu with its
// load and save window, its options and their dialogs, the build window and its help, the
// tutorial's dialog and, once the match has ended, the debrief, the same way; the in-game menu's
// buttons over none of its open window.
//
// With QV_TEST_IMAGES set to a folder, each screen is written there as a PNG file to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/foundation/opts.h"
#include "game/hud/build_window.h"
#include "game/hud/debrief.h"
#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/hud/side_panel.h"
#include "game/hud/tutorial.h"
#include "game/match/command_station.h"
#include "game/ui/load_save_menu.h"
#include "game/ui/dialogs.h"
#include "game/ui/layouts.h"
#include "game/ui/main_menu.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/options_menu.h"
#include "platform/io/translation.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"
#include "window/main_menu_window.h"
#include "window/match_window.h"
#include "window/window_layout.h"

namespace {

using qv::Opts;

const char* theme_name(int theme) { return theme == Opts::THEME_DARK ? "dark" : "light"; }

// The main menu at 1280 x 720 unless a test opens it at a size of its own.
class MenuScreen : public qvtest::MainMenuWindowTest {
 protected:
  // The start-up intro and the title, drawn only at its ends (drawing takes long at the larger sizes).
  void wait_for_title() {
    step(2);
    frames(416);
    step(2);
    ASSERT_TRUE(menu_->is_title_shown());
  }
  // The frame drawn at `size` from now on, as the full-screen resolution sets it.
  void draw_at(glm::ivec2 size) {
    game_->app().set_render_size(size);
    size_ = size;
    step(3);
  }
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

class MenuLayout : public MenuScreen, public testing::WithParamInterface<glm::ivec2> {
 protected:
  void SetUp() override { open_at(GetParam().x, GetParam().y); }
};

TEST_P(MenuLayout, EveryWindowLiesWholeOnTheScreen) {
  wait_for_title();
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

// The size changing under open windows, as a change of the full-screen resolution from the options
// does: the main menu lays itself out again and the windows take the form that fits.
TEST_F(MenuScreen, TheWindowsFollowAChangeOfSize) {
  wait_for_title();
  std::vector<glm::ivec2> sizes = qvtest::every_offered_size();
  qv::MenuWindow* newGame = open(*menu_->button_new);
  ASSERT_NE(newGame, nullptr);
  for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
    draw_at(*size);
    check(*newGame, "resized_new_game");
    check_menu_panels("resized_new_game");
  }
  close(*newGame);
  qv::MenuWindow* options = open(*menu_->button_options);
  ASSERT_NE(options, nullptr);
  menu_->add_dialog(qv::make_display_change_dialog());
  auto* keep = dialog_up<qv::Message_DisplayChange>("Message_DisplayChange");
  ASSERT_NE(keep, nullptr);
  // The question stops the pointer over the window under it: the window lies whole on the
  // screen, the question's buttons take the clicks.
  for (const glm::ivec2 size : sizes) {
    draw_at(size);
    check(*keep, "resized_display_change");
    check_menu_panels("resized_options");
  }
}

class MatchLayout : public qvtest::MatchWindow, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    open_game(4242u, 1280, 720);
    if (HasFatalFailure()) return;
    hud_ = game_->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(hud_, nullptr);
    theme_ = GetParam();
    assembly_->settings().set_theme(theme_);
    run_frames(5);
  }
  // The frame drawn at `size` from now on, as the full-screen resolution sets it.
  void draw_at(glm::ivec2 size) {
    app_->set_render_size(size);
    width_ = size.x;
    height_ = size.y;
    run_frames(3);
  }
  glm::vec2 screen_size() const { return {float(width_), float(height_)}; }
  platform::Gui& gui() { return *platform::Gui::of(&app_->scene_tree()); }
  std::string shot(const std::string& what) const {
    return "match_layout_" + what + "_" + qvtest::size_name({width_, height_}) + "_" + theme_name(theme_);
  }
  void check(platform::Control& window, const std::string& what) {
    platform::Image image = screen();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr)
      platform::sdl::write_png((std::filesystem::path(folder) / (shot(what) + ".png")).string(), image);
    qvtest::expect_whole_and_reachable(window, gui(), screen_size(), shot(what));
  }
  template <typename Done>
  bool run_until(Done done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) run_frames(1);
    return done();
  }
  static bool intro_done(platform::Node& dialog) {
    for (platform::Node* child : dialog.get_children())
      if (dynamic_cast<qv::ControlTransition*>(child)) return false;
    return true;
  }
  // The one dialog in `area`, once its intro has played.
  template <typename Dialog>
  Dialog* dialog_up(platform::Control& area) {
    Dialog* dialog = nullptr;
    EXPECT_TRUE(run_until([&] {
      dialog = area.get_child_count() == 1 ? dynamic_cast<Dialog*>(area.get_child(0)) : nullptr;
      return dialog != nullptr && intro_done(*dialog);
    }));
    return dialog;
  }
  void wait_closed(platform::Control& area) {
    EXPECT_TRUE(run_until([&] { return area.get_child_count() == 0; }));
  }
  // The dialog just opened in the host's `area`: checked once its intro has played, then closed.
  template <typename Dialog>
  void check_dialog(qv::DialogHost& host, platform::Control& area, const std::string& what) {
    auto* dialog = dialog_up<Dialog>(area);
    ASSERT_NE(dialog, nullptr) << what;
    check(*dialog, what);
    host.close_dialog(dialog);
    wait_closed(area);
  }
  qv::InGameMenu* open_menu() {
    hud_->infoView->_launch_ingame_menu();
    qv::InGameMenu* menu = nullptr;
    EXPECT_TRUE(run_until([&] {
      menu = hud_->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
      return menu != nullptr && !menu->animating;
    }));
    return menu;
  }
  template <typename Window>
  Window* open_window(qv::InGameMenu& menu, platform::BaseButton& button) {
    button.set_pressed(true);
    Window* window = nullptr;
    EXPECT_TRUE(run_until([&] {
      window = dynamic_cast<Window*>(menu.menu.get());
      return window != nullptr && !window->animating;
    }));
    return window;
  }
  // The in-game menu's buttons beside its open window.
  void check_menu_panels(qv::InGameMenu& menu, const std::string& what) {
    std::vector<qvtest::Placed> panels{{"the button column", menu.buttons->get_global_rect()}};
    if (qv::MenuWindow* window = menu.menu.get()) panels.push_back({"the window", window->get_global_rect()});
    qvtest::expect_apart(panels, screen_size(), shot(what));
  }

  qv::HUD* hud_ = nullptr;
  int theme_ = Opts::THEME_LIGHT;
};

TEST_P(MatchLayout, EveryWindowLiesWholeOnTheScreenAtEveryOfferedSize) {
  const std::vector<glm::ivec2> sizes = qvtest::every_offered_size();
  qv::CommandStation* station = add_local_station_beside_start();
  ASSERT_NE(station, nullptr);
  run_frames(2);

  // The in-game menu, its windows and dialogs, the size changing under them.
  qv::InGameMenu* menu = open_menu();
  ASSERT_NE(menu, nullptr);
  // A save, with the notice that shows while it is written (at the smallest size), then the window
  // again with that save selected.
  draw_at(sizes.front());
  auto* saves = open_window<qv::LoadSaveMenu>(*menu, *menu->button_saveload);
  ASSERT_NE(saves, nullptr);
  saves->edit_filename->set_text("A saved game");
  saves->_on_save();
  auto* notice = dialog_up<qv::Message_Saving>(*menu->dialogs);
  ASSERT_NE(notice, nullptr);
  check(*notice, "saving");
  wait_closed(*menu->dialogs);
  ASSERT_TRUE(run_until([&] { return menu->menu.get() == nullptr && menu->windowArea->get_child_count() == 0; }))
      << "the saved game closes the window";
  saves = open_window<qv::LoadSaveMenu>(*menu, *menu->button_saveload);
  ASSERT_NE(saves, nullptr);
  ASSERT_EQ(saves->list_files->get_item_count(), 1);
  saves->list_files->select(0);
  saves->_on_filelist_item_selected(0);
  // The widest the header's values get: a date late in the year, the largest map.
  saves->label_date->set_text(platform::format_text(platform::tr("label_formatted_date"), {12, 30, 2027}));
  saves->label_mapsize->set_text("64x64");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    draw_at(sizes[i]);
    check(*menu, "ingame_menu_saves");
    check(*saves, "saves");
    check_menu_panels(*menu, "saves");
  }
  auto* options = open_window<qv::OptionsMenu>(*menu, *menu->button_options);
  ASSERT_NE(options, nullptr);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    draw_at(sizes[sizes.size() - 1 - i]);
    check(*options, "options");
    check_menu_panels(*menu, "options");
    options->_on_help_button_button_up();
    check_dialog<qv::HelpDialog>(*menu, *menu->dialogs, "options_help");
    menu->add_dialog(qv::make_display_change_dialog());
    check_dialog<qv::Message_DisplayChange>(*menu, *menu->dialogs, "display_change");
    menu->_mainmenu();
    check_dialog<qv::MessageDialog>(*menu, *menu->dialogs, "return_to_main_menu");
  }
  menu->_resume();
  ASSERT_TRUE(run_until([&] { return hud_->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu") == nullptr; }));

  // The build window with its help, and the tutorial's first dialog.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    draw_at(sizes[i]);
    hud_->launch_build_menu(station);
    ASSERT_TRUE(run_until([&] { return hud_->build_menu_open() && hud_->buildMenu->get_parent() == hud_->popupsGame; }));
    run_frames(30);
    check(*hud_->buildMenu.get(), "build_window");
    hud_->buildMenu->_on_Help();
    check_dialog<qv::HelpDialog>(*hud_, *hud_->dialogGame, "build_help");
    hud_->close_build_menu();
    run_frames(40);
  }
  assembly_->settings().showTutorial = true;
  qv::launch_tutorial(*game_);
  // The welcome, over the dialog of the unit standing selected at the start: each is checked while
  // it is the one on top.
  platform::Control& dialogs = *hud_->dialogGame;
  const auto settled_dialogs = [&] {
    std::vector<qv::TutorialDialog*> up;
    for (platform::Node* child : dialogs.get_children()) {
      auto* dialog = dynamic_cast<qv::TutorialDialog*>(child);
      if (dialog == nullptr || !intro_done(*dialog)) return std::vector<qv::TutorialDialog*>{};
      up.push_back(dialog);
    }
    return up;
  };
  std::vector<qv::TutorialDialog*> up;
  ASSERT_TRUE(run_until([&] { return !(up = settled_dialogs()).empty(); })) << "the tutorial's first dialogs";
  while (!up.empty()) {
    qv::TutorialDialog* top = up.back();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      draw_at(sizes[i]);
      check(*top, "tutorial");
    }
    const std::size_t left = up.size() - 1;
    hud_->close_dialog(top);
    ASSERT_TRUE(run_until([&] { return static_cast<std::size_t>(dialogs.get_child_count()) == left && (up = settled_dialogs()).size() == left; }));
  }

  // The debrief at the end of the match.
  draw_at({1280, 720});
  ASSERT_TRUE(end_after_recorded_turns(8));
  qv::Debrief* debrief = hud_->debrief.get();
  ASSERT_NE(debrief, nullptr);
  ASSERT_TRUE(run_until([&] { return !debrief->opening; }));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    draw_at(sizes[i]);
    check(*debrief, "debrief");
    // The replay in the same room, with its buttons.
    debrief->toggles[qv::Debrief::DISPLAY_REPLAY]->set_pressed(true);
    run_frames(2);
    check(*debrief, "debrief_replay");
    debrief->toggles[qv::Debrief::DISPLAY_ORE]->set_pressed(true);
    run_frames(2);
    if (const platform::Button* button = hud_->endGameButton.get())
      qvtest::expect_apart({{"the debrief", debrief->get_global_rect()}, {"the end-game button", button->get_global_rect()}},
                           screen_size(), shot("debrief"));
  }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, MatchLayout, testing::Values(Opts::THEME_LIGHT, Opts::THEME_DARK),
                         [](const testing::TestParamInfo<int>& info) { return std::string(theme_name(info.param)); });

}  // namespace
