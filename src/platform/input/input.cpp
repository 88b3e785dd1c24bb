/*
 * Turns events into a list of held bindings and derives the state of each affected action from it.
 * Changes are stamped with the current frame, and the "just" queries compare that stamp with
 * frame_, so they lapse on their own once set_frame moves on.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace platform {

Input::Input(InputMap map) : map_(std::move(map)) {}

void Input::parse_event(const InputEvent& event) {
  if (const auto* mouse = event.as<InputEventMouse>()) mouse_position_ = mouse->position;
  InputBinding binding;
  if (!InputMap::binding_of(event, binding) || event.is_echo()) return;
  const bool held_before = binding_held(binding);
  if (event.is_pressed() == held_before) return;  // a repeated press or a release of nothing held
  if (event.is_pressed()) held_.push_back(binding);
  else std::erase(held_, binding);
  // Must follow the change to held_, which update_action reads.
  for (const std::string& action : map_.actions_of(event)) update_action(action);
}

void Input::release_all() {
  // A release event that arrives later for one of these bindings finds nothing held and is ignored
  // by parse_event.
  held_.clear();
  for (auto& [action, state] : actions_) {
    if (!state.held) continue;
    state.held = false;
    state.released_frame = frame_;
  }
}

bool Input::binding_held(const InputBinding& binding) const {
  return std::find(held_.begin(), held_.end(), binding) != held_.end();
}

void Input::update_action(const std::string& action) {
  const auto& bindings = map_.get_bindings(action);
  // With two bindings held for one action, letting go of one leaves the action held and stamps no
  // release.
  const bool held = std::any_of(bindings.begin(), bindings.end(), [this](const InputBinding& b) { return binding_held(b); });
  ActionState& state = actions_[action];
  if (held == state.held) return;
  state.held = held;
  (held ? state.pressed_frame : state.released_frame) = frame_;
}

bool Input::is_action_pressed(std::string_view action) const {
  const auto it = actions_.find(action);
  return it != actions_.end() && it->second.held;
}

bool Input::is_action_just_pressed(std::string_view action) const {
  const auto it = actions_.find(action);
  // Compares only the stamp, so an action pressed and released within one frame still counts as
  // just pressed, and as just released too.
  return it != actions_.end() && it->second.pressed_frame == frame_;
}

bool Input::is_action_just_released(std::string_view action) const {
  const auto it = actions_.find(action);
  return it != actions_.end() && it->second.released_frame == frame_;
}

bool Input::is_key_pressed(Key key) const { return binding_held(InputBinding::of_key(key)); }

bool Input::is_mouse_button_pressed(MouseButton button) const { return binding_held(InputBinding::of_mouse(button)); }

bool Input::event_is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo) const {
  if (!event.is_pressed() || (event.is_echo() && !allow_echo)) return false;
  return map_.event_is_action(event, action);
}

bool Input::event_is_action_released(const InputEvent& event, std::string_view action) const {
  if (event.is_pressed()) return false;
  InputBinding binding;
  // Events without a press state also report not pressed, so a binding is required before one can
  // count as a release.
  return InputMap::binding_of(event, binding) && map_.event_is_action(event, action);
}

}  // namespace platform
