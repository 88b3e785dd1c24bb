#pragma once

#include <memory>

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

// Registers the main menu (SceneLoader::SCENE_MAIN_MENU) and the windows it opens that exist.
void register_menu_scenes(platform::SceneRegistry& scenes);

}  // namespace qv
