#pragma once

#include <memory>
#include <string>

#include "game/ui/dialogs.h"
#include "game/ui/menu_window.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"

namespace qv {

class Game;
class HUD;

// The menu over a running match ("GameMenu" of the HUD): resume, save and load (only during the
// local player's turn), the options, back to the main menu, and quit. While it is open the match is
// paused, the HUD disabled and the in-game-menu music plays. Save/load and the options open inside
// its window area, one at a time; its dialogs stack in its dialog area and lock its buttons.
// Built by make_ingame_menu; keeps running while the tree is paused.
class InGameMenu : public MenuWindow, public MenuHost {
 public:
  static constexpr const char* SCENE_LOAD_SAVE = "scenes/LoadSaveMenu";
  static constexpr const char* SCENE_OPTIONS = "scenes/OptionsMenu";

  explicit InGameMenu(std::string name = "InGameMenu");

  platform::BaseButton* button_resume = nullptr;
  platform::BaseButton* button_saveload = nullptr;
  platform::BaseButton* button_options = nullptr;
  platform::BaseButton* button_mainmenu = nullptr;
  platform::BaseButton* button_quit = nullptr;
  platform::Control* buttons = nullptr;
  platform::Control* windowArea = nullptr;
  platform::Control* dialogs = nullptr;

  // The HUD above ("GameMenu" is its child), and its match; none outside a match.
  HUD* hud() const;
  Game* game() const;

  // --- host contract ---
  void set_disabled(bool value) override;
  bool is_disabled() const override { return disabled_; }
  CurtainControl* instance_curtain() override;
  platform::Object& host_object() override { return *this; }

  void return_to_mainmenu(platform::Control* dialog);
  // Stops every worker of the match, saves the settings (the result only logged) and ends the program.
  void quit_game();
  void close() override;
  void _display(ControlTransition* transition) override;

  // Button handlers.
  void _resume();
  void _saveload(bool pressed);
  void _options(bool pressed);
  void _mainmenu();
  void _quit();

 protected:
  void _ready() override;
  // The menu key resumes the match (as for the windows, not when its press closed an open list).
  const char* leave_action() const override { return "game_menu"; }
  void leave() override { _resume(); }
  platform::Control& dialog_area() override { return *dialogs; }
  // The button column follows the screen as the main menu's does: shorter and narrower buttons,
  // closer to the windows, on the smallest screens.
  void _sort_children() override;

 private:
  // Writes the running match with what the board shows (camera, grid, badges, music) into a save.
  class MatchSaver : public GameSaver {
   public:
    explicit MatchSaver(InGameMenu& menu) : menu_(&menu) {}
    platform::Error save_game(const std::string& fileName) override;

   private:
    InGameMenu* menu_;
  };
  MatchSaver saver_{*this};

  void window_button(platform::BaseButton* button, platform::BaseButton* other, bool pressed, const char* scene);
  bool local_turn() const;
  bool disabled_ = false;
};

// The menu with its button column, window area, dialog area and column-wipe intro.
std::unique_ptr<InGameMenu> make_ingame_menu();

}  // namespace qv
