#pragma once

#include <glm/vec2.hpp>

namespace platform {

// Our own key codes; the window backend translates its native codes into these.
enum class Key {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  Minus, Equal, Plus, Comma, Period, Slash, Semicolon, Apostrophe, BracketLeft, BracketRight,
  Backslash, Grave,
  KpPlus, KpMinus, KpEnter, KpMultiply, KpDivide, KpPeriod,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
  Shift, Control, Alt, Meta,
  Back,  // the system back button of mobile platforms
};

enum class MouseButton { None, Left, Right, Middle, X1, X2 };

struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
};

// Base of every input event; look at the concrete kind with as<T>().
class InputEvent {
 public:
  virtual ~InputEvent() = default;

  template <typename T>
  const T* as() const {
    return dynamic_cast<const T*>(this);
  }

  // True for a press (key, button, touch down); false for releases and for events without a state.
  virtual bool is_pressed() const { return false; }
  // True for a key repeat sent by the system while a key is held.
  virtual bool is_echo() const { return false; }
};

class InputEventKey : public InputEvent {
 public:
  InputEventKey() = default;
  InputEventKey(Key k, bool down, bool repeat = false) : key(k), pressed(down), echo(repeat) {}

  Key key = Key::Unknown;
  bool pressed = false;
  bool echo = false;
  KeyModifiers modifiers;
  char32_t unicode = 0;  // the character the key types, 0 when none

  bool is_pressed() const override { return pressed; }
  bool is_echo() const override { return echo; }
};

// Pointer events carry positions in window pixels.
class InputEventMouse : public InputEvent {
 public:
  glm::vec2 position{0.0f, 0.0f};
  KeyModifiers modifiers;
};

class InputEventMouseButton : public InputEventMouse {
 public:
  InputEventMouseButton() = default;
  InputEventMouseButton(MouseButton b, bool down, glm::vec2 at) : button(b), pressed(down) { position = at; }

  MouseButton button = MouseButton::None;
  bool pressed = false;
  bool double_click = false;

  bool is_pressed() const override { return pressed; }
};

class InputEventMouseMotion : public InputEventMouse {
 public:
  InputEventMouseMotion() = default;
  InputEventMouseMotion(glm::vec2 at, glm::vec2 moved) : relative(moved) { position = at; }

  glm::vec2 relative{0.0f, 0.0f};  // movement since the previous motion event
  bool left_held = false;
  bool right_held = false;
  bool middle_held = false;
};

// Wheel turns; positive y is away from the user (scrolling up), positive x to the right.
class InputEventMouseWheel : public InputEventMouse {
 public:
  InputEventMouseWheel() = default;
  InputEventMouseWheel(glm::vec2 at, glm::vec2 turned) : delta(turned) { position = at; }

  glm::vec2 delta{0.0f, 0.0f};
};

// A finger touching or leaving the screen. `index` tells the fingers apart, 0 for the first one down.
class InputEventScreenTouch : public InputEvent {
 public:
  InputEventScreenTouch() = default;
  InputEventScreenTouch(int finger, bool down, glm::vec2 at) : index(finger), pressed(down), position(at) {}

  int index = 0;
  bool pressed = false;
  glm::vec2 position{0.0f, 0.0f};

  bool is_pressed() const override { return pressed; }
};

// A finger moving on the screen.
class InputEventScreenDrag : public InputEvent {
 public:
  InputEventScreenDrag() = default;
  InputEventScreenDrag(int finger, glm::vec2 at, glm::vec2 moved) : index(finger), position(at), relative(moved) {}

  int index = 0;
  glm::vec2 position{0.0f, 0.0f};
  glm::vec2 relative{0.0f, 0.0f};
};

// A pinch recognised by the system (trackpads): factor above 1 zooms in, below 1 zooms out.
class InputEventMagnifyGesture : public InputEvent {
 public:
  InputEventMagnifyGesture() = default;
  InputEventMagnifyGesture(glm::vec2 at, float f) : position(at), factor(f) {}

  glm::vec2 position{0.0f, 0.0f};
  float factor = 1.0f;
};

}  // namespace platform
