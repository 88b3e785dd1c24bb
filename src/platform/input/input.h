#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/input/input_map.h"

namespace platform {

// The state of keys, buttons and actions as the input events of the tree have left it. The scene
// tree owns one, feeds it every event before the nodes see it, and tells it the running frame:
// "just pressed" and "just released" hold during the frame whose events caused them.
class Input {
 public:
  explicit Input(InputMap map = InputMap::with_defaults());

  InputMap& map() { return map_; }
  const InputMap& map() const { return map_; }

  void set_frame(std::uint64_t frame) { frame_ = frame; }
  void parse_event(const InputEvent& event);
  // Lets go of everything held (the window lost focus): held actions count as just released.
  void release_all();

  // Held now.
  bool is_action_pressed(std::string_view action) const;
  // Went from not held to held during this frame.
  bool is_action_just_pressed(std::string_view action) const;
  // Went from held to not held during this frame.
  bool is_action_just_released(std::string_view action) const;

  bool is_key_pressed(Key key) const;
  bool is_mouse_button_pressed(MouseButton button) const;
  glm::vec2 get_mouse_position() const { return mouse_position_; }

  // For handlers: whether this very event presses (or releases) a binding of the action. Key repeats
  // count as presses only when `allow_echo` is set.
  bool event_is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false) const;
  bool event_is_action_released(const InputEvent& event, std::string_view action) const;

 private:
  static constexpr std::uint64_t NEVER = UINT64_MAX;

  struct ActionState {
    bool held = false;
    std::uint64_t pressed_frame = NEVER;
    std::uint64_t released_frame = NEVER;
  };

  bool binding_held(const InputBinding& binding) const;
  void update_action(const std::string& action);

  InputMap map_;
  std::vector<InputBinding> held_;
  std::map<std::string, ActionState, std::less<>> actions_;
  glm::vec2 mouse_position_{0.0f, 0.0f};
  std::uint64_t frame_ = 0;
};

}  // namespace platform
