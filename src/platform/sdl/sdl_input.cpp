/*
 * Turns SDL events into platform input events and hands them to a sink. A key press is not
 * delivered at once: translate() parks it in pendingKey_, a text event that follows adds its
 * character, and any other event or a call to flush() releases it as it stands. Touch events
 * maintain the list of fingers that are down, with positions from 0 to 1, and pinch() derives its
 * scale factor from that list. The free functions map SDL's key, button and modifier codes and are
 * used while the events are built.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

using platform::Key;

// The next code point of UTF-8 text, or 0 at its end; malformed bytes are skipped.
char32_t next_code_point(const unsigned char*& s) {
  // Moves s past the bytes it consumed, so repeated calls walk the text. The bytes C3 A9 give 3
  // from the lead, then (3 << 6) | 0x29 = 233, which is U+00E9.
  while (*s != 0) {
    const unsigned char lead = *s++;
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) return lead;
    // The lead's high bits tell how many continuation bytes follow; its remaining bits are the top
    // of the code point.
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      continue;  // a stray continuation byte or an invalid lead
    }
    int i = 0;
    // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
    // text stops there and the loop does not read beyond it.
    for (; i < extra && (s[i] & 0xC0) == 0x80; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    s += i;
    // A sequence that is too short is dropped, and scanning resumes at the byte that broke it.
    if (i == extra) return cp;
  }
  return 0;
}

}  // namespace

platform::Key key_from_sdl(SDL_Keycode key) {
  // The ranges are mapped by offset, so the platform's keys must run in the same unbroken order as
  // SDL's: SDLK_c is SDLK_a + 2 and becomes Key::A + 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  // SDL numbers keypad 0 after keypad 9, so it is not in this range and has its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Kp1) + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_RETURN2: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equal;
    case SDLK_PLUS: return Key::Plus;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_QUOTE: return Key::Apostrophe;
    case SDLK_LEFTBRACKET: return Key::BracketLeft;
    case SDLK_RIGHTBRACKET: return Key::BracketRight;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_BACKQUOTE: return Key::Grave;
    case SDLK_KP_PLUS: return Key::KpPlus;
    case SDLK_KP_MINUS: return Key::KpMinus;
    case SDLK_KP_ENTER: return Key::KpEnter;
    case SDLK_KP_MULTIPLY: return Key::KpMultiply;
    case SDLK_KP_DIVIDE: return Key::KpDivide;
    case SDLK_KP_PERIOD: return Key::KpPeriod;
    case SDLK_KP_0: return Key::Kp0;
    // Left and right modifier keys become one key, so the release of one says nothing of the
    // other; the event's modifiers still do.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Alt;
    case SDLK_LGUI:
    case SDLK_RGUI: return Key::Meta;
    // SDL also sends this code for Android's back button.
    case SDLK_AC_BACK: return Key::Back;
    default: return Key::Unknown;
  }
}

platform::MouseButton button_from_sdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return platform::MouseButton::Left;
    case SDL_BUTTON_RIGHT: return platform::MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return platform::MouseButton::Middle;
    case SDL_BUTTON_X1: return platform::MouseButton::X1;
    case SDL_BUTTON_X2: return platform::MouseButton::X2;
    // translate() still delivers a button it does not know, as None.
    default: return platform::MouseButton::None;
  }
}

platform::KeyModifiers modifiers_from_sdl(Uint16 mod) {
  platform::KeyModifiers m;
  // The KMOD masks used here cover the left and the right key, so either one sets the flag.
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.control = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.meta = (mod & KMOD_GUI) != 0;
  return m;
}

void InputTranslator::translate(const SDL_Event& event, glm::vec2 windowSize, const Sink& sink) {
  // Text is handled before the flush below, which would otherwise send the waiting press off
  // without its character.
  if (event.type == SDL_TEXTINPUT) {
    text(event.text.text, sink);
    return;
  }
  // Releasing the press before anything else is handled keeps events in the order SDL sent them.
  flush(sink);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      platform::InputEventKey key(key_from_sdl(event.key.keysym.sym), event.type == SDL_KEYDOWN, event.key.repeat != 0);
      key.modifiers = modifiers_from_sdl(event.key.keysym.mod);
      if (key.pressed) {
        // The flush above has emptied the slot, so a new press cannot overwrite one that is still
        // waiting.
        pendingKey_ = key;  // its text, if any, comes next
      } else {
        sink(key);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      platform::InputEventMouseButton button(button_from_sdl(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                             {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      // The third click of a quick series counts as well; a release does not.
      button.double_click = button.pressed && event.button.clicks >= 2;
      // SDL's mouse events carry no modifiers, so the keyboard's state at the time of handling is
      // used.
      button.modifiers = modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()));
      sink(button);
      break;
    }
    case SDL_MOUSEMOTION: {
      platform::InputEventMouseMotion motion(
          {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
          {static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)});
      motion.left_held = (event.motion.state & SDL_BUTTON_LMASK) != 0;
      motion.right_held = (event.motion.state & SDL_BUTTON_RMASK) != 0;
      motion.middle_held = (event.motion.state & SDL_BUTTON_MMASK) != 0;
      motion.modifiers = modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()));
      sink(motion);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // With flipped scrolling SDL reports the opposite sign, so multiplying by -1 turns it back.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      platform::InputEventMouseWheel wheel({static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)},
                                           {event.wheel.preciseX * flip, event.wheel.preciseY * flip});
      wheel.modifiers = modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()));
      sink(wheel);
      break;
    }
    case SDL_FINGERDOWN:
      finger_down(event.tfinger, windowSize, sink);
      break;
    case SDL_FINGERUP:
      finger_up(event.tfinger, windowSize, sink);
      break;
    case SDL_FINGERMOTION:
      finger_motion(event.tfinger, windowSize, sink);
      break;
    case SDL_MULTIGESTURE:
      pinch(event.mgesture, windowSize, sink);
      break;
    default:
      break;
  }
}

void InputTranslator::flush(const Sink& sink) {
  if (!pendingKey_) return;
  // The slot is emptied before the sink runs, so a sink that calls back into the translator cannot
  // deliver the same press twice.
  const platform::InputEventKey key = *pendingKey_;
  pendingKey_.reset();
  sink(key);
}

// The first character goes with the key press that typed it; text without a waiting press (an
// input method's result) comes as presses of no particular key, one per character.
void InputTranslator::text(const char* utf8, const Sink& sink) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  // With a press waiting, the text "ab" gives that key with 'a' and then a Key::Unknown press with
  // 'b', because flush() has cleared the slot. Empty text leaves the press waiting.
  for (char32_t cp = next_code_point(s); cp != 0; cp = next_code_point(s)) {
    if (pendingKey_) {
      pendingKey_->unicode = cp;
      flush(sink);
    } else {
      platform::InputEventKey typed(Key::Unknown, true);
      typed.unicode = cp;
      sink(typed);
    }
  }
}

// A finger's id is matched together with its touch device. The pointer leads into fingers_, so it
// is good only until the list next grows or shrinks.
InputTranslator::Finger* InputTranslator::find_finger(SDL_TouchID touch, SDL_FingerID id) {
  for (Finger& f : fingers_) {
    if (f.touch == touch && f.id == id) return &f;
  }
  return nullptr;
}

void InputTranslator::finger_down(const SDL_TouchFingerEvent& finger, glm::vec2 windowSize, const Sink& sink) {
  Finger* known = find_finger(finger.touchId, finger.fingerId);
  // A second press of a finger already in the list keeps its index and is reported again.
  if (known == nullptr) {
    // Finds the lowest free index: with 0 and 2 in use, the new finger gets 1.
    int index = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == index; })) ++index;
    fingers_.push_back({finger.touchId, finger.fingerId, index, {}});
    // Taken after push_back, which may move the list's storage.
    known = &fingers_.back();
  }
  // Positions are stored unscaled, because pinch() compares them with dDist in the same units;
  // only the event sent out is scaled to the window.
  known->position = {finger.x, finger.y};
  sink(platform::InputEventScreenTouch(known->index, true, known->position * windowSize));
}

void InputTranslator::finger_up(const SDL_TouchFingerEvent& finger, glm::vec2 windowSize, const Sink& sink) {
  Finger* known = find_finger(finger.touchId, finger.fingerId);
  if (known == nullptr) return;  // its press came before we were listening
  // Copied first, since after the erase the pointer no longer refers to this finger.
  const int index = known->index;
  // The finger leaves the list before the sink runs, so fingers_down() no longer counts it there.
  fingers_.erase(fingers_.begin() + (known - fingers_.data()));
  sink(platform::InputEventScreenTouch(index, false, glm::vec2(finger.x, finger.y) * windowSize));
}

void InputTranslator::finger_motion(const SDL_TouchFingerEvent& finger, glm::vec2 windowSize, const Sink& sink) {
  Finger* known = find_finger(finger.touchId, finger.fingerId);
  if (known == nullptr) return;
  // pinch() relies on this being up to date when the gesture event arrives.
  known->position = {finger.x, finger.y};
  sink(platform::InputEventScreenDrag(known->index, known->position * windowSize,
                                      glm::vec2(finger.dx, finger.dy) * windowSize));
}

// SDL reports a pinch step as dDist, the change of a moving finger's distance from the fingers'
// centre, in the 0-to-1 units of touch positions. SDL sends it after the finger's motion event,
// so the fingers' mean distance from their centre is the distance after the step; the factor is
// that distance over the one before.
void InputTranslator::pinch(const SDL_MultiGestureEvent& gesture, glm::vec2 windowSize, const Sink& sink) {
  if (gesture.numFingers < 2 || gesture.dDist == 0.0f) return;  // a turn without a pinch
  glm::vec2 centre{0.0f, 0.0f};
  int count = 0;
  for (const Finger& f : fingers_) {
    // Fingers on another touch device take no part in this gesture.
    if (f.touch != gesture.touchId) continue;
    centre += f.position;
    ++count;
  }
  // The gesture may count fingers whose press was not seen; with fewer than two in the list there
  // is no distance to measure.
  if (count < 2) return;
  centre /= static_cast<float>(count);
  float after = 0.0f;
  for (const Finger& f : fingers_) {
    if (f.touch == gesture.touchId) after += std::hypot(f.position.x - centre.x, f.position.y - centre.y);
  }
  after /= static_cast<float>(count);
  // Fingers at x 0.4 and 0.6 on one height have their centre at 0.5 and a mean distance of 0.1.
  // With a dDist of 0.02 the distance before was 0.08, and the factor is 1.25.
  const float before = after - gesture.dDist;
  // Keeps the division away from zero and negative distances; written as negations, the tests
  // reject NaN as well.
  if (!(before > 1e-6f) || !(after > 1e-6f)) return;
  sink(platform::InputEventMagnifyGesture(glm::vec2(gesture.x, gesture.y) * windowSize, after / before));
}

}  // namespace platform::sdl
