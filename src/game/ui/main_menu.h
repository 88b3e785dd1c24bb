#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ui/control_transition.h"
#include "game/ui/menu_window.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"

namespace qv {

class CurtainControl;
struct MainMenuLayout;

// The first screen of the program and the one a match returns to ("/root/MainMenu"): five window
// buttons (new game, prologue, load, options, credits), quit, the maker's web address, the
// version and, after a delay, the title. It hosts the windows and dialogs these open and is the
// host its curtains report to. Built by make_main_menu.
class MainMenu : public platform::Control, public MenuHost {
 public:
  static constexpr const char* WEB_ADDRESS = "https://quenvar.example.org";
  // The windows, by scene path in the tree's scene registry.
  static constexpr const char* SCENE_NEW_GAME = "scenes/NewGameMenu";
  static constexpr const char* SCENE_PROLOGUE = "scenes/Prologue";
  static constexpr const char* SCENE_LOAD = "scenes/LoadSaveMenu";
  static constexpr const char* SCENE_OPTIONS = "scenes/OptionsMenu";
  static constexpr const char* SCENE_CREDITS = "scenes/Credits";

  explicit MainMenu(std::string name = "MainMenu");

  double titleDelay = 2.5;
  double titleTme = 0.0;

  // Parts of the layout.
  platform::BaseButton* button_new = nullptr;
  platform::BaseButton* button_prologue = nullptr;
  platform::BaseButton* button_load = nullptr;
  platform::BaseButton* button_options = nullptr;
  platform::BaseButton* button_credits = nullptr;
  platform::Control* buttonColumn = nullptr;
  platform::Control* windowArea = nullptr;
  platform::Control* dialogs = nullptr;
  platform::Control* curtainArea = nullptr;
  platform::Label* title = nullptr;
  platform::Label* version = nullptr;

  // Opens a web address in the system's browser (set by the application; none in tests).
  static std::function<void(const std::string&)>& web_opener();

  // --- host contract ---
  void set_disabled(bool value) override;
  bool is_disabled() const override { return disabled_; }
  CurtainControl* instance_curtain() override;
  platform::Object& host_object() override { return *this; }
  bool is_title_shown() const { return titleShown_; }

  // Saves the settings (the result only logged) and ends the program.
  void quit_game();

  // Button handlers.
  void _new(bool pressed);
  void _prologue(bool pressed);
  void _load(bool pressed);
  void _options(bool pressed);
  void _credits(bool pressed);
  void _quit();
  void _on_Web_Address_pressed();

 protected:
  void _ready() override;
  void _process(double delta) override;
  void _input(const platform::InputEvent& event) override;
  // Lays the parts out for the screen's size (lay_out_main_menu) whenever it changes.
  void _layout_children() override;
  platform::Control& dialog_area() override { return *dialogs; }

 private:
  void window_button(platform::BaseButton* button, bool pressed, const char* scene);
  void apply_layout(const MainMenuLayout& layout);
  bool disabled_ = false;
  bool titleShown_ = false;
  glm::vec2 laidOutFor_{-1.0f, -1.0f};
  int titleFontSize_ = 0;
};

// The credits window: after its intro, and a second more, the credits roll upwards.
class Credits : public MenuWindow {
 public:
  explicit Credits(std::string name = "Credits");

  // The rolling part of the layout and its speed in pixels a second.
  platform::Control* roll = nullptr;
  double rollSpeed = 28.0;
  bool is_rolling() const { return rolling_; }

  void _display(ControlTransition* transition) override;
  void close() override;
  void _on_address_pressed();

 protected:
  void _process(double delta) override;

 private:
  double wait_ = -1.0;
  bool rolling_ = false;
  double offset_ = 0.0;
};

}  // namespace qv
