// SDL events as the platform's input events: keys with the text they type, mouse buttons, motion
// and wheel, fingers with stable indices, and the pinch factor.

#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::Key;
using platform::sdl::InputTranslator;

// SDL gives finger and gesture positions as fractions of the window, so the expected positions
// below are those fractions times this size: 0.25 across is 200 and 0.5 down is 300. Mouse
// positions are expected to come through unscaled.
const glm::vec2 WINDOW{800.0f, 600.0f};

// Copies of the translated events, in order.
struct Recorder {
  // The sink sees each event only by const reference, so the recorder owns copies that can still
  // be examined after translate() has returned.
  std::vector<std::unique_ptr<platform::InputEvent>> events;
  // The returned sink holds a pointer to this recorder, which must therefore stay in place while
  // the sink is in use. Tests ask for a new sink on each call, and all of them append to the same
  // list.
  InputTranslator::Sink sink() {
    return [this](const platform::InputEvent& e) {
      // Each copy is made through the concrete type, because copying through the base would slice
      // off the fields the tests read. An event that matches none of these kinds is not recorded,
      // so a size check would not notice it.
      if (auto* k = e.as<platform::InputEventKey>()) events.push_back(std::make_unique<platform::InputEventKey>(*k));
      if (auto* b = e.as<platform::InputEventMouseButton>()) events.push_back(std::make_unique<platform::InputEventMouseButton>(*b));
      if (auto* m = e.as<platform::InputEventMouseMotion>()) events.push_back(std::make_unique<platform::InputEventMouseMotion>(*m));
      if (auto* w = e.as<platform::InputEventMouseWheel>()) events.push_back(std::make_unique<platform::InputEventMouseWheel>(*w));
      if (auto* t = e.as<platform::InputEventScreenTouch>()) events.push_back(std::make_unique<platform::InputEventScreenTouch>(*t));
      if (auto* d = e.as<platform::InputEventScreenDrag>()) events.push_back(std::make_unique<platform::InputEventScreenDrag>(*d));
      if (auto* g = e.as<platform::InputEventMagnifyGesture>()) events.push_back(std::make_unique<platform::InputEventMagnifyGesture>(*g));
    };
  }
  // The reference stays valid while more events are recorded, since the vector holds pointers to
  // them, but not after events.clear().
  template <typename T>
  const T& at(std::size_t i) const {
    // A missing event makes vector::at throw, and one of another kind gives null and throws below,
    // so a wrong sequence fails the test instead of reading through a bad pointer.
    const T* e = events.at(i)->as<T>();
    if (e == nullptr) throw std::logic_error("unexpected event kind");
    return *e;
  }
};

SDL_Event key_event(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event text_event(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event holds a fixed array, and a longer string would be cut to fit, perhaps in the middle
  // of a character, so test strings must stay short.
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

SDL_Event finger_event(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0.0f, float dy = 0.0f) {
  SDL_Event e{};
  e.type = type;
  // All fingers share one touch device, the same one the pinch test's gesture names.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.dx = dx;
  e.tfinger.dy = dy;
  return e;
}

TEST(SdlKeys, TranslateToThePlatformsKeys) {
  struct Case {
    SDL_Keycode sdl;
    Key key;
  };
  // SDL numbers keypad 0 after keypad 9, and F13 apart from F12, so the ends of those ranges are
  // checked separately. The modifiers are given from one side or the other because the platform
  // key does not tell left from right. The last two have no platform key and must give Unknown.
  const Case cases[] = {
      {SDLK_a, Key::A},           {SDLK_z, Key::Z},           {SDLK_0, Key::Num0},         {SDLK_9, Key::Num9},
      {SDLK_F1, Key::F1},         {SDLK_F12, Key::F12},       {SDLK_KP_0, Key::Kp0},       {SDLK_KP_1, Key::Kp1},
      {SDLK_KP_9, Key::Kp9},      {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::KpEnter}, {SDLK_SPACE, Key::Space},
      {SDLK_ESCAPE, Key::Escape}, {SDLK_LEFT, Key::Left},     {SDLK_DOWN, Key::Down},      {SDLK_EQUALS, Key::Equal},
      {SDLK_PLUS, Key::Plus},     {SDLK_MINUS, Key::Minus},   {SDLK_KP_PLUS, Key::KpPlus}, {SDLK_KP_MINUS, Key::KpMinus},
      {SDLK_BACKQUOTE, Key::Grave}, {SDLK_RSHIFT, Key::Shift}, {SDLK_LCTRL, Key::Control}, {SDLK_RALT, Key::Alt},
      {SDLK_LGUI, Key::Meta},     {SDLK_AC_BACK, Key::Back},  {SDLK_CAPSLOCK, Key::Unknown}, {SDLK_F13, Key::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::sdl::key_from_sdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(SdlInput, AKeyPressCarriesTheTextItTypes) {
  InputTranslator input;
  Recorder r;
  input.translate(key_event(SDLK_a, true, KMOD_LSHIFT), WINDOW, r.sink());
  EXPECT_TRUE(r.events.empty()) << "the press waits for its text";
  input.translate(text_event("A"), WINDOW, r.sink());
  // The release has no text to wait for and arrives without a flush, which makes two events in
  // all.
  input.translate(key_event(SDLK_a, false, KMOD_LSHIFT), WINDOW, r.sink());
  ASSERT_EQ(r.events.size(), 2u);
  const auto& press = r.at<platform::InputEventKey>(0);
  EXPECT_EQ(press.key, Key::A);
  EXPECT_TRUE(press.pressed);
  EXPECT_EQ(press.unicode, U'A');
  EXPECT_TRUE(press.modifiers.shift);
  EXPECT_FALSE(press.modifiers.control);
  const auto& release = r.at<platform::InputEventKey>(1);
  EXPECT_FALSE(release.pressed);
  EXPECT_EQ(release.unicode, 0u);
}

TEST(SdlInput, KeysWithoutTextAreNotHeldBack) {
  InputTranslator input;
  Recorder r;
  // A press followed by another event, a repeat, and a press at the end of the frame.
  input.translate(key_event(SDLK_LEFT, true), WINDOW, r.sink());
  // The repeat pushes out the first press, which was still waiting for text, and the release in
  // turn pushes out the repeat. Order is kept: press, echo, release, then Escape.
  input.translate(key_event(SDLK_LEFT, true, KMOD_NONE, true), WINDOW, r.sink());
  input.translate(key_event(SDLK_LEFT, false), WINDOW, r.sink());
  input.translate(key_event(SDLK_ESCAPE, true, KMOD_LCTRL), WINDOW, r.sink());
  // No event follows Escape to push it out, so only the flush delivers it.
  input.flush(r.sink());
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_FALSE(r.at<platform::InputEventKey>(0).echo);
  EXPECT_TRUE(r.at<platform::InputEventKey>(1).echo);
  EXPECT_TRUE(r.at<platform::InputEventKey>(1).pressed);
  EXPECT_FALSE(r.at<platform::InputEventKey>(2).pressed);
  EXPECT_EQ(r.at<platform::InputEventKey>(3).key, Key::Escape);
  EXPECT_TRUE(r.at<platform::InputEventKey>(3).modifiers.control);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.at<platform::InputEventKey>(i).unicode, 0u);
  input.flush(r.sink());
  EXPECT_EQ(r.events.size(), 4u) << "a flushed press is handed on once";
}

TEST(SdlInput, TextWithoutAKeyComesAsOneEventPerCharacter) {
  InputTranslator input;
  Recorder r;
  input.translate(key_event(SDLK_e, true), WINDOW, r.sink());
  // The bytes split into characters of two, three and four bytes. The first completes the waiting
  // E press; the other two have no key left to join and come as presses of Unknown, with no
  // releases.
  input.translate(text_event("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80"), WINDOW, r.sink());  // é € and a rocket
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_EQ(r.at<platform::InputEventKey>(0).key, Key::E);
  EXPECT_EQ(r.at<platform::InputEventKey>(0).unicode, U'\u00E9');
  EXPECT_EQ(r.at<platform::InputEventKey>(1).key, Key::Unknown);
  EXPECT_EQ(r.at<platform::InputEventKey>(1).unicode, U'\u20AC');
  EXPECT_TRUE(r.at<platform::InputEventKey>(1).pressed);
  EXPECT_EQ(r.at<platform::InputEventKey>(2).unicode, U'\U0001F680');

  r.events.clear();
  // Malformed bytes give no event, not even a replacement character, and decoding picks up again
  // at the x. No key press is waiting here, so the x comes alone.
  input.translate(text_event("\x80x\xE2\x82"), WINDOW, r.sink());  // a stray byte, x, a cut-off character
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.at<platform::InputEventKey>(0).unicode, U'x');
}

TEST(SdlInput, MouseButtonsMotionAndWheel) {
  InputTranslator input;
  Recorder r;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 120;
  e.button.y = 45;
  e.button.clicks = 2;
  input.translate(e, WINDOW, r.sink());
  // The click count is still 2 in the reused event, yet the release must not report a double
  // click.
  e.type = SDL_MOUSEBUTTONUP;
  input.translate(e, WINDOW, r.sink());

  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 130;
  m.motion.y = 40;
  m.motion.xrel = 10;
  m.motion.yrel = -5;
  // Left and middle are held but right is not, which shows that each button is read from its own
  // bit.
  m.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
  input.translate(m, WINDOW, r.sink());

  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  // The whole-number wheel fields stay zero, so the expected delta can only come from the precise
  // ones.
  w.wheel.preciseY = 1.5f;
  w.wheel.preciseX = -0.5f;
  w.wheel.mouseX = 7;
  w.wheel.mouseY = 9;
  input.translate(w, WINDOW, r.sink());
  // The same amounts marked as flipped must come out with both signs reversed: (-0.5, 1.5) becomes
  // (0.5, -1.5).
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  input.translate(w, WINDOW, r.sink());

  ASSERT_EQ(r.events.size(), 5u);
  const auto& down = r.at<platform::InputEventMouseButton>(0);
  EXPECT_EQ(down.button, platform::MouseButton::Right);
  EXPECT_TRUE(down.pressed);
  EXPECT_TRUE(down.double_click);
  EXPECT_EQ(down.position, glm::vec2(120.0f, 45.0f));
  EXPECT_FALSE(r.at<platform::InputEventMouseButton>(1).pressed);
  EXPECT_FALSE(r.at<platform::InputEventMouseButton>(1).double_click);
  const auto& motion = r.at<platform::InputEventMouseMotion>(2);
  EXPECT_EQ(motion.position, glm::vec2(130.0f, 40.0f));
  EXPECT_EQ(motion.relative, glm::vec2(10.0f, -5.0f));
  EXPECT_TRUE(motion.left_held);
  EXPECT_FALSE(motion.right_held);
  EXPECT_TRUE(motion.middle_held);
  EXPECT_EQ(r.at<platform::InputEventMouseWheel>(3).delta, glm::vec2(-0.5f, 1.5f));
  EXPECT_EQ(r.at<platform::InputEventMouseWheel>(3).position, glm::vec2(7.0f, 9.0f));
  EXPECT_EQ(r.at<platform::InputEventMouseWheel>(4).delta, glm::vec2(0.5f, -1.5f)) << "natural scrolling";
}

TEST(SdlInput, FingersKeepTheirIndexAndFreedIndicesAreReused) {
  InputTranslator input;
  Recorder r;
  input.translate(finger_event(SDL_FINGERDOWN, 501, 0.25f, 0.5f), WINDOW, r.sink());
  input.translate(finger_event(SDL_FINGERDOWN, 777, 0.75f, 0.5f), WINDOW, r.sink());
  // Lifting 501 frees index 0 while 777 keeps index 1, so 900, going down later, takes 0.
  input.translate(finger_event(SDL_FINGERUP, 501, 0.25f, 0.5f), WINDOW, r.sink());
  input.translate(finger_event(SDL_FINGERMOTION, 777, 0.8f, 0.25f, 0.05f, -0.25f), WINDOW, r.sink());
  input.translate(finger_event(SDL_FINGERDOWN, 900, 0.5f, 0.5f), WINDOW, r.sink());
  input.translate(finger_event(SDL_FINGERUP, 12345, 0.5f, 0.5f), WINDOW, r.sink());      // never went down
  input.translate(finger_event(SDL_FINGERMOTION, 12345, 0.5f, 0.5f), WINDOW, r.sink());  // never went down
  ASSERT_EQ(r.events.size(), 5u);

  const auto& first = r.at<platform::InputEventScreenTouch>(0);
  EXPECT_EQ(first.index, 0);
  EXPECT_TRUE(first.pressed);
  EXPECT_EQ(first.position, glm::vec2(200.0f, 300.0f));
  EXPECT_EQ(r.at<platform::InputEventScreenTouch>(1).index, 1);
  EXPECT_EQ(r.at<platform::InputEventScreenTouch>(2).index, 0);
  EXPECT_FALSE(r.at<platform::InputEventScreenTouch>(2).pressed);
  const auto& drag = r.at<platform::InputEventScreenDrag>(3);
  EXPECT_EQ(drag.index, 1);
  EXPECT_EQ(drag.position, glm::vec2(640.0f, 150.0f));
  // Movement is scaled like position: 0.05 * 800 is 40 and -0.25 * 600 is -150.
  EXPECT_EQ(drag.relative, glm::vec2(40.0f, -150.0f));
  EXPECT_EQ(r.at<platform::InputEventScreenTouch>(4).index, 0) << "the lifted finger's index is free again";
  // Three fingers went down and one of them was lifted; the unknown finger's release must not
  // lower the count.
  EXPECT_EQ(input.fingers_down(), 2);
}

TEST(SdlInput, APinchStepBecomesAMagnifyFactor) {
  InputTranslator input;
  Recorder r;
  input.translate(finger_event(SDL_FINGERDOWN, 1, 0.4f, 0.5f), WINDOW, r.sink());
  input.translate(finger_event(SDL_FINGERDOWN, 2, 0.6f, 0.5f), WINDOW, r.sink());
  // The second finger moves out; the fingers' distance from their centre grows from 0.1 to 0.15.
  input.translate(finger_event(SDL_FINGERMOTION, 2, 0.7f, 0.5f, 0.1f, 0.0f), WINDOW, r.sink());
  SDL_Event g{};
  g.type = SDL_MULTIGESTURE;
  g.mgesture.touchId = 1;
  g.mgesture.numFingers = 2;
  // SDL reports the change in distance, not a ratio. With the fingers now at 0.4 and 0.7 the
  // distance is 0.15, so it was 0.15 - 0.05 = 0.1 before, and the factor is 0.15 / 0.1 = 1.5. The
  // finger's motion has to be translated before the gesture for these numbers to fit.
  g.mgesture.dDist = 0.05f;
  g.mgesture.x = 0.55f;
  g.mgesture.y = 0.5f;
  input.translate(g, WINDOW, r.sink());
  // A turn without a change of distance is no pinch.
  g.mgesture.dDist = 0.0f;
  g.mgesture.dTheta = 0.3f;
  input.translate(g, WINDOW, r.sink());

  // Two touches, one drag and one pinch; the turn adds nothing, not even a factor of 1.
  ASSERT_EQ(r.events.size(), 4u);
  const auto& pinch = r.at<platform::InputEventMagnifyGesture>(3);
  EXPECT_NEAR(pinch.factor, 1.5f, 1e-4f);
  // The centre of the two fingers in window units: 0.55 * 800 is 440 and 0.5 * 600 is 300.
  EXPECT_NEAR(pinch.position.x, 440.0f, 1e-3f);
  EXPECT_NEAR(pinch.position.y, 300.0f, 1e-3f);
}

}  // namespace
