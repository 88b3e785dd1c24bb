#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "game/ui/load_save_menu.h"
#include "game/ui/main_menu.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/options_menu.h"

namespace platform {
class SceneRegistry;
}

namespace qv {

// The layouts of the front-end menus, all in one place (menu_layouts.cpp). Each builds the menu
// with its controls and transitions, wired to its handlers.
//
// The main menu; `initialIntro`: its curtain plays the program's start-up intro (the scene
// switcher turns it off whenever it brings the menu back).
std::unique_ptr<MainMenu> make_main_menu(bool initialIntro = true);
std::unique_ptr<MenuWindow> make_prologue();
std::unique_ptr<Credits> make_credits();
std::unique_ptr<NewGameMenu> make_new_game_menu();
std::unique_ptr<OptionsMenu> make_options_menu();
std::unique_ptr<LoadSaveMenu> make_load_save_menu();

// The intros of the windows: column wipes for the option menus, checker wipes for the prologue
// and the credits; both start when the window enters the tree.
std::unique_ptr<ControlTrans_ColumnWipe> make_window_column_wipe();
std::unique_ptr<ControlTrans_CheckerWipe> make_window_checker_wipe();

// Where the main menu's parts stand on a screen of `screen`. The regular layout: the title in a
// band at the top, the button column at the left under it, the windows centred in the room right
// of the column. Where the column or the windows would not fit (the smallest window sizes), the
// compact one: a smaller title in a narrower band, shorter buttons nearer the edge, and a window
// room from under the title to the bottom of the screen.
struct MainMenuLayout {
  static constexpr float REGULAR_TITLE_FONT = 72.0f;
  static constexpr float COMPACT_TITLE_FONT = 44.0f;

  bool compact = false;
  // The title's band, across the screen.
  float titleTop = 0.0f;
  float titleBottom = 0.0f;
  int titleFont = 0;
  // The button column: its top left corner, one button's size and the space between two.
  glm::vec2 buttons{0.0f, 0.0f};
  glm::vec2 button{0.0f, 0.0f};
  float separation = 0.0f;
  // The room the windows are centred in: its top left and bottom right corners.
  glm::vec2 windowsFrom{0.0f, 0.0f};
  glm::vec2 windowsTo{0.0f, 0.0f};
  // The version's box (its text at the box's right edge, or with `versionLeft` at its left):
  // the bottom right corner, or under the compact column, out of the windows' way.
  glm::vec2 versionFrom{0.0f, 0.0f};
  glm::vec2 versionTo{0.0f, 0.0f};
  bool versionLeft = false;
  // The height of the column of `count` buttons.
  float column_height(int count) const { return static_cast<float>(count) * button.y + static_cast<float>(count - 1) * separation; }
};
MainMenuLayout lay_out_main_menu(glm::vec2 screen);
// Gives the buttons of a menu's column the layout's size and spacing.
void size_button_column(platform::Control& column, const MainMenuLayout& layout);

// Registers the main menu (SceneLoader::SCENE_MAIN_MENU) and the windows it opens that exist.
void register_menu_scenes(platform::SceneRegistry& scenes);

}  // namespace qv
