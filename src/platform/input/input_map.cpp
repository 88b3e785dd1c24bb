/*
 * Maps action names to the keys and mouse buttons that trigger them and finds which actions an
 * input event stands for. Both event queries first reduce the event to an InputBinding through
 * binding_of, then compare it by value with the stored lists, so kind, key and button must all
 * agree. Nothing here stops one input from serving several actions.
 */
#include "platform/input/input_map.h"

#include <algorithm>

namespace platform {

InputMap InputMap::with_defaults() {
  InputMap map;
  auto bind = [&map](const char* action, std::initializer_list<Key> keys) {
    map.add_action(action);
    for (Key key : keys) map.action_add_binding(action, InputBinding::of_key(key));
  };
  bind("camera_left", {Key::Left, Key::A});
  bind("camera_right", {Key::Right, Key::D});
  bind("camera_up", {Key::Up, Key::W});
  bind("camera_down", {Key::Down, Key::S});
  bind("camera_zoom_in", {Key::Plus, Key::Equal, Key::KpPlus});
  bind("camera_zoom_out", {Key::Minus, Key::KpMinus});
  bind("end_turn", {Key::Enter, Key::KpEnter, Key::Space});
  bind("game_menu", {Key::Escape});
  // Escape is bound twice on purpose of the table's shape: with these defaults actions_of gives
  // "game_menu" and then "ui_cancel" for it, in the map's name order.
  bind("ui_cancel", {Key::Escape});
  return map;
}

// An action that exists already keeps its bindings, since try_emplace does not overwrite.
void InputMap::add_action(const std::string& action) { actions_.try_emplace(action); }

bool InputMap::has_action(std::string_view action) const { return actions_.find(action) != actions_.end(); }

void InputMap::erase_action(std::string_view action) {
  if (const auto it = actions_.find(action); it != actions_.end()) actions_.erase(it);
}

void InputMap::action_add_binding(const std::string& action, InputBinding binding) {
  auto& bindings = actions_[action];
  if (std::find(bindings.begin(), bindings.end(), binding) == bindings.end()) bindings.push_back(binding);
}

void InputMap::action_erase_binding(std::string_view action, InputBinding binding) {
  // Erasing the last binding leaves the action in place with an empty list, so has_action still
  // finds it.
  if (const auto it = actions_.find(action); it != actions_.end()) std::erase(it->second, binding);
}

const std::vector<InputBinding>& InputMap::get_bindings(std::string_view action) const {
  // Static, so that the reference returned for an unknown action stays valid after the call. A
  // caller cannot tell such an action from one without bindings.
  static const std::vector<InputBinding> none;
  const auto it = actions_.find(action);
  return it == actions_.end() ? none : it->second;
}

std::vector<std::string> InputMap::get_actions() const {
  std::vector<std::string> out;
  for (const auto& entry : actions_) out.push_back(entry.first);
  return out;
}

bool InputMap::binding_of(const InputEvent& event, InputBinding& out) {
  if (const auto* key = event.as<InputEventKey>()) {
    // An unidentified key is refused, or it would equal a default-constructed InputBinding. On a
    // false return `out` is left untouched.
    if (key->key == Key::Unknown) return false;
    out = InputBinding::of_key(key->key);
    return true;
  }
  if (const auto* button = event.as<InputEventMouseButton>()) {
    if (button->button == MouseButton::None) return false;
    out = InputBinding::of_mouse(button->button);
    return true;
  }
  return false;
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view action) const {
  InputBinding binding;
  if (!binding_of(event, binding)) return false;
  const auto& bindings = get_bindings(action);
  return std::find(bindings.begin(), bindings.end(), binding) != bindings.end();
}

std::vector<std::string> InputMap::actions_of(const InputEvent& event) const {
  std::vector<std::string> out;
  InputBinding binding;
  if (!binding_of(event, binding)) return out;
  for (const auto& [action, bindings] : actions_)
    if (std::find(bindings.begin(), bindings.end(), binding) != bindings.end()) out.push_back(action);
  return out;
}

}  // namespace platform
