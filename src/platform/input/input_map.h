#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"

namespace platform {

// One physical input that can trigger an action: a key or a mouse button.
struct InputBinding {
  enum class Kind { Key, MouseButton };

  Kind kind = Kind::Key;
  platform::Key key = platform::Key::Unknown;
  platform::MouseButton button = platform::MouseButton::None;

  static InputBinding of_key(platform::Key k) { return {Kind::Key, k, platform::MouseButton::None}; }
  static InputBinding of_mouse(platform::MouseButton b) { return {Kind::MouseButton, platform::Key::Unknown, b}; }

  bool operator==(const InputBinding&) const = default;
};

// Named actions and the inputs bound to them.
class InputMap {
 public:
  // The game's actions with their default bindings:
  //   camera_left   Left, A          camera_right    Right, D
  //   camera_up     Up, W            camera_down     Down, S
  //   camera_zoom_in  +, =, keypad + camera_zoom_out -, keypad -
  //   end_turn      Enter, keypad Enter, Space
  //   game_menu     Escape           ui_cancel       Escape
  static InputMap with_defaults();

  void add_action(const std::string& action);
  bool has_action(std::string_view action) const;
  void erase_action(std::string_view action);
  // Adds the action when it is missing; a binding already there is not added twice.
  void action_add_binding(const std::string& action, InputBinding binding);
  void action_erase_binding(std::string_view action, InputBinding binding);
  const std::vector<InputBinding>& get_bindings(std::string_view action) const;
  std::vector<std::string> get_actions() const;

  // The binding an event presses or releases, if it is a key or mouse button event.
  static bool binding_of(const InputEvent& event, InputBinding& out);
  // Whether the event's key or button is bound to the action.
  bool event_is_action(const InputEvent& event, std::string_view action) const;
  // The actions the event's key or button is bound to.
  std::vector<std::string> actions_of(const InputEvent& event) const;

 private:
  std::map<std::string, std::vector<InputBinding>, std::less<>> actions_;
};

}  // namespace platform
