#pragma once

#include <string>

#include "platform/ui/control.h"
#include "platform/ui/label.h"

namespace platform {

// The behaviour every button shares. A press of the left mouse button on it holds it down; the
// release over it triggers it (signal `pressed`, and for a toggle button a flip of the pressed state
// with `toggled`). With the focus, "ui_accept" triggers it too. A disabled button ignores all of it.
class BaseButton : public Control {
 public:
  enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };

  explicit BaseButton(std::string name = "BaseButton");

  bool is_disabled() const { return disabled_; }
  virtual void set_disabled(bool disabled);
  bool is_toggle_mode() const { return toggleMode_; }
  void set_toggle_mode(bool on) { toggleMode_ = on; }
  // The toggled state of a toggle button (never set for plain buttons).
  bool is_pressed() const { return pressed_; }
  // Sets the toggled state and, when it changes, emits `toggled`.
  void set_pressed(bool pressed);
  void set_pressed_no_signal(bool pressed);
  // Held down by the pointer right now.
  bool is_held() const { return held_; }
  DrawMode get_draw_mode() const;

  // Triggers the button as a completed click would (nothing when disabled).
  void press();

  Signal<> pressed;
  Signal<bool> toggled;
  Signal<> button_down;
  Signal<> button_up;

  void _gui_input(const InputEvent& event) override;
  bool can_take_focus() const override { return !disabled_ && Control::can_take_focus(); }

 protected:
  // Hooks run before the signals.
  virtual void _pressed() {}
  virtual void _toggled(bool /*pressed*/) {}

 private:
  bool disabled_ = false;
  bool toggleMode_ = false;
  bool pressed_ = false;
  bool held_ = false;
};

// A button with a text and an optional icon over the style box of its state: "normal", "hover",
// "pressed", "disabled", plus "focus" drawn over while it has the focus. Each state's box can be
// given on the button itself with add_stylebox_override.
class Button : public BaseButton {
 public:
  explicit Button(std::string name = "Button", std::string text = {});

  const std::string& get_text() const { return text_; }
  void set_text(std::string text);
  const ImageTextureRef& get_icon() const { return icon_; }
  void set_icon(ImageTextureRef icon);
  // A picture drawn in white (a plain shape) can take the text's colour of each state, so that
  // it stands out from the button's face as its text does. Otherwise the icon keeps its own
  // colours, faded when disabled.
  bool is_icon_tinted() const { return iconTinted_; }
  void set_icon_tinted(bool on) { iconTinted_ = on; }
  bool is_flat() const { return flat_; }
  void set_flat(bool flat) { flat_ = flat; }
  HAlign get_text_align() const { return align_; }
  void set_text_align(HAlign align) { align_ = align; }

  // The style box for the current state.
  StyleBoxRef current_style() const;
  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "Button"; }

 protected:
  // Room left of the text (a check box puts its box there).
  virtual float leading_room() const { return 0.0f; }
  Color text_color() const;

 private:
  std::string text_;
  ImageTextureRef icon_;
  bool iconTinted_ = false;
  bool flat_ = false;
  HAlign align_ = HAlign::Center;
};

// A button drawn with a picture per state: normal, pressed, hover, disabled, and focused over it;
// a missing picture falls back to the normal one. Without `expand` it takes the normal picture's size.
class TextureButton : public BaseButton {
 public:
  explicit TextureButton(std::string name = "TextureButton");

  ImageTextureRef texture_normal;
  ImageTextureRef texture_pressed;
  ImageTextureRef texture_hover;
  ImageTextureRef texture_disabled;
  ImageTextureRef texture_focused;
  bool expand = false;

  // The picture drawn in the current state.
  const ImageTextureRef& current_texture() const;
  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "TextureButton"; }
};

// A toggle button drawn as a box (ticked while pressed) followed by its text.
class CheckBox : public Button {
 public:
  explicit CheckBox(std::string name = "CheckBox", std::string text = {});
  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "CheckBox"; }

 protected:
  float leading_room() const override;
};

}  // namespace platform
