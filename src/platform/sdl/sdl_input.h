#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/input/input_event.h"

namespace platform::sdl {

// SDL's key codes (layout-aware, not scancodes) as the platform's keys; Unknown for the rest.
platform::Key key_from_sdl(SDL_Keycode key);
platform::MouseButton button_from_sdl(Uint8 button);
platform::KeyModifiers modifiers_from_sdl(Uint16 mod);

// Turns SDL events into the platform's input events, keeping what single SDL events lack: the
// index of each finger (0 for the first finger down, a lifted finger's index is reused), where the
// fingers are (for the pinch factor), and a key press waiting for the text it types, which SDL
// sends as a separate event right after it.
//
// Mouse events that SDL makes up from touches pass through as mouse events: the board input
// ignores them itself while fingers are down.
class InputTranslator {
 public:
  using Sink = std::function<void(const platform::InputEvent&)>;

  // Hands the events made from one SDL event to sink. windowSize is the window's size in the units
  // of mouse coordinates; SDL gives touch positions from 0 to 1 across the window.
  void translate(const SDL_Event& event, glm::vec2 windowSize, const Sink& sink);
  // Hands on a key press still waiting for its text. Call after the last event of a frame.
  void flush(const Sink& sink);

  int fingers_down() const { return static_cast<int>(fingers_.size()); }

 private:
  struct Finger {
    SDL_TouchID touch = 0;
    SDL_FingerID id = 0;
    int index = 0;
    glm::vec2 position{0.0f, 0.0f};  // 0 to 1 across the window
  };

  void text(const char* utf8, const Sink& sink);
  void finger_down(const SDL_TouchFingerEvent& finger, glm::vec2 windowSize, const Sink& sink);
  void finger_up(const SDL_TouchFingerEvent& finger, glm::vec2 windowSize, const Sink& sink);
  void finger_motion(const SDL_TouchFingerEvent& finger, glm::vec2 windowSize, const Sink& sink);
  void pinch(const SDL_MultiGestureEvent& gesture, glm::vec2 windowSize, const Sink& sink);
  Finger* find_finger(SDL_TouchID touch, SDL_FingerID id);

  std::optional<platform::InputEventKey> pendingKey_;
  std::vector<Finger> fingers_;
};

}  // namespace platform::sdl
