#pragma once

#include <string>

#include "game/ui/menu_window.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/lists.h"

namespace qv {

class Opts;

// The window in which the player sets up a new match and starts it. It opens with the choices of
// the last match, read from the settings; starting stores every choice back, writes the settings
// file and hands over to the scene-change curtain, which builds the match from the settings.
// Built by make_new_game_menu.
class NewGameMenu : public MenuWindow {
 public:
  // The longest faction handle the text field takes.
  static constexpr int HANDLE_LENGTH = 10;

  explicit NewGameMenu(std::string name = "NewGameMenu");

  // The settings edited; the interface's settings when none is set before the window enters the tree.
  Opts* settings = nullptr;

  // Parts of the layout, by the settings they edit.
  platform::OptionButton* map_dimensions = nullptr;
  platform::Label* players = nullptr;
  platform::OptionButton* cloud_colors = nullptr;
  platform::CheckBox* allvis = nullptr;
  platform::CheckBox* nofog = nullptr;
  platform::CheckBox* alliedai = nullptr;
  platform::OptionButton* difficulty = nullptr;
  platform::OptionButton* asteroid_amount = nullptr;
  platform::OptionButton* star_amount = nullptr;
  platform::OptionButton* player = nullptr;
  platform::LineEdit* playerHandle = nullptr;
  platform::CheckBox* showtutorial = nullptr;
  platform::Control* buttonRow = nullptr;

  void set_disabled(bool value) override;

  // Handlers.
  void _start();
  void _randomize();
  void _cancel();
  void _on_help_button_button_up();
  void _on_dimension_selected(int index);
  void _click();

 protected:
  void _ready() override;

 private:
  void fill();
  void show_players();
};

}  // namespace qv
