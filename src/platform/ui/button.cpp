/*
 * Turns mouse and key input into button signals and draws the text, texture and check box variants
 * from one shared state. _gui_input() follows the held mouse button and calls press(), which flips
 * a toggle button and runs each virtual hook before its signal. get_draw_mode() reduces the
 * disabled, held, hovered and toggled flags to one mode, from which the drawing code picks styles,
 * colours and textures. CheckBox reuses Button's layout by reserving space through leading_room()
 * and painting its box over the result. Handlers may destroy the button, so the input path checks
 * a weak reference before it goes on.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/ui/gui.h"
#include "platform/ui/painter.h"

namespace platform {

// --- BaseButton ---

BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

void BaseButton::set_disabled(bool disabled) {
  if (disabled_ == disabled) return;
  disabled_ = disabled;
  if (disabled) {
    // Forgetting the hold means that a button enabled again before the mouse comes up does not
    // fire on that release.
    held_ = false;
    if (has_focus()) release_focus();
  }
}

void BaseButton::set_pressed(bool value) {
  // Returning on an unchanged value stops handlers that set each other's state from looping.
  // Unlike press(), this also works while disabled and does not emit pressed.
  if (!toggleMode_ || pressed_ == value) return;
  pressed_ = value;
  _toggled(value);
  toggled.emit(value);
}

void BaseButton::set_pressed_no_signal(bool value) {
  if (toggleMode_) pressed_ = value;
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
  if (disabled_) return DrawMode::Disabled;
  // A held button looks pressed only under the pointer, because letting go elsewhere does not
  // press it. A toggle button that is on goes to the next test and stays Pressed.
  if (held_ && is_hovered()) return DrawMode::Pressed;
  if (pressed_) return is_hovered() ? DrawMode::HoverPressed : DrawMode::Pressed;
  if (is_hovered()) return DrawMode::Hover;
  return DrawMode::Normal;
}

void BaseButton::press() {
  if (disabled_) return;
  // Keep this button alive through the handlers only as long as they keep it.
  Weak<BaseButton> self(this);
  if (toggleMode_) {
    pressed_ = !pressed_;
    _toggled(pressed_);
    // The hook or a handler may have destroyed the button, so no member may be touched before this
    // test; the same holds after each call below.
    if (!self) return;
    toggled.emit(pressed_);
    if (!self) return;
  }
  _pressed();
  if (!self) return;
  pressed.emit();
}

void BaseButton::_gui_input(const InputEvent& event) {
  if (disabled_) return;
  if (const auto* b = event.as<InputEventMouseButton>()) {
    if (b->button != MouseButton::Left) return;
    accept_event();
    Weak<BaseButton> self(this);
    if (b->pressed) {
      held_ = true;
      button_down.emit();
    } else if (held_) {
      // Cleared before the signal, so handlers already see the button as released.
      held_ = false;
      // Worked out before button_up, whose handlers may move or destroy the button.
      const bool over = has_point(to_local(b->position));
      button_up.emit();
      if (self && over) press();
    }
    return;
  }
  if (event.as<InputEventKey>()) {
    SceneTree* tree = get_tree();
    if (!tree) return;
    if (tree->get_input().event_is_action_pressed(event, "ui_accept")) {
      // Comes before press(), after which this object may be gone. Keys have no held state: the
      // button fires on the key's press.
      accept_event();
      press();
    }
  }
}

// --- Button ---

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string text) {
  text_ = std::move(text);
  // The minimum size depends on the text, so the layout has to be told.
  minimum_size_changed_notify();
}

void Button::set_icon(ImageTextureRef icon) {
  icon_ = std::move(icon);
  minimum_size_changed_notify();
}

StyleBoxRef Button::current_style() const {
  switch (get_draw_mode()) {
    case DrawMode::Disabled: return get_stylebox("disabled");
    case DrawMode::Pressed:
    case DrawMode::HoverPressed: return get_stylebox("pressed");
    case DrawMode::Hover: return get_stylebox("hover");
    case DrawMode::Normal: break;
  }
  // Normal leaves the switch to reach this line, which also serves as the function's final return.
  return get_stylebox("normal");
}

Color Button::text_color() const {
  switch (get_draw_mode()) {
    case DrawMode::Disabled: return get_color("font_color_disabled");
    case DrawMode::Pressed:
    case DrawMode::HoverPressed: return get_color("font_color_pressed");
    case DrawMode::Hover: return get_color("font_color_hover");
    case DrawMode::Normal: break;
  }
  return get_color("font_color");
}

glm::vec2 Button::get_minimum_size() const {
  glm::vec2 m{leading_room(), 0.0f};
  // Without a font the text takes no room, and _draw() leaves it out too.
  if (const FontRef font = get_font("font"); font && !text_.empty()) {
    const glm::vec2 t = font->get_string_size(text_);
    m.x += t.x;
    m.y = std::max(m.y, font->get_height());
  }
  if (icon_) {
    // Widths add up and heights take the larger: text 60 wide, an icon of 16 and a separation of 4
    // make 80. The separation counts only when there is text beside the icon.
    m.x += icon_->get_size().x + (text_.empty() ? 0.0f : get_constant("hseparation"));
    m.y = std::max(m.y, icon_->get_size().y);
  }
  // Measured with the normal style in every state, so hovering or pressing does not change the
  // layout.
  if (StyleBoxRef box = get_stylebox("normal")) m += box->get_minimum_size();
  return m;
}

void Button::_draw(UiPainter& painter) {
  const Rect2 whole{{0.0f, 0.0f}, get_size()};
  const StyleBoxRef box = current_style();
  // A flat button skips only the painting; the style's margins still place the content below.
  if (box && !flat_) box->draw(painter, whole);
  Rect2 content = box ? box->get_content_rect(whole) : whole;
  content.position.x += leading_room();
  content.size.x = std::max(0.0f, content.size.x - leading_room());
  const FontRef font = get_font("font");
  const float textWidth = (font && !text_.empty()) ? font->get_string_size(text_).x : 0.0f;
  const float iconWidth = icon_ ? icon_->get_size().x : 0.0f;
  const float gap = (icon_ && !text_.empty()) ? get_constant("hseparation") : 0.0f;
  const float total = textWidth + iconWidth + gap;
  float x = content.position.x;
  // Content 100 wide with a total of 80 starts 10 in. A total wider than the content gives a
  // negative offset and spills over both sides; floor keeps the offset whole.
  if (align_ == HAlign::Center) x += std::floor((content.size.x - total) / 2.0f);
  else if (align_ == HAlign::Right) x += content.size.x - total;
  if (icon_) {
    const glm::vec2 s = icon_->get_size();
    // White leaves the icon's own colours as they are; an untinted icon on a disabled button is
    // drawn at half opacity.
    const Color tint = iconTinted_ ? text_color() : get_draw_mode() == DrawMode::Disabled ? Color{1.0f, 1.0f, 1.0f, 0.5f} : WHITE;
    painter.draw_texture(*icon_, {{x, content.position.y + std::floor((content.size.y - s.y) / 2.0f)}, s}, {}, tint);
    x += s.x + gap;
  }
  if (font && !text_.empty()) {
    // The text is placed by its baseline: in content 20 high, a font of height 16 and ascent 12
    // gives 2 + 12 = 14.
    const float y = content.position.y + std::floor((content.size.y - font->get_height()) / 2.0f) + font->get_ascent();
    painter.draw_string(*font, {x, y}, text_, text_color());
  }
  // Drawn last, so that it lies over the content, and on flat buttons too.
  if (has_focus()) {
    if (StyleBoxRef focus = get_stylebox("focus")) focus->draw(painter, whole);
  }
}

// --- TextureButton ---

TextureButton::TextureButton(std::string name) : BaseButton(std::move(name)) {}

// A state without its own texture falls back to the normal one, which may itself be null, so
// callers must test the result.
const ImageTextureRef& TextureButton::current_texture() const {
  switch (get_draw_mode()) {
    case DrawMode::Disabled:
      if (texture_disabled) return texture_disabled;
      break;
    case DrawMode::Pressed:
    case DrawMode::HoverPressed:
      if (texture_pressed) return texture_pressed;
      break;
    case DrawMode::Hover:
      if (texture_hover) return texture_hover;
      break;
    case DrawMode::Normal: break;
  }
  return texture_normal;
}

glm::vec2 TextureButton::get_minimum_size() const {
  // With expand set the texture does not force a size, and _draw() fits it to whatever the layout
  // gives.
  if (expand || !texture_normal) return {0.0f, 0.0f};
  return texture_normal->get_size();
}

void TextureButton::_draw(UiPainter& painter) {
  const Rect2 whole{{0.0f, 0.0f}, get_size()};
  if (const ImageTextureRef& t = current_texture()) painter.draw_texture(*t, whole);
  if (texture_focused && has_focus()) painter.draw_texture(*texture_focused, whole);
}

// --- CheckBox ---

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
  // Without toggle mode set_pressed() would do nothing and the box could not be ticked.
  set_toggle_mode(true);
  set_text_align(HAlign::Left);
}

float CheckBox::leading_room() const {
  // A box of 20 and a separation of 4 reserve 24 to the left of the text; without text only the 20
  // remain.
  return get_constant("check_size") + (get_text().empty() ? 0.0f : get_constant("hseparation"));
}

glm::vec2 CheckBox::get_minimum_size() const {
  glm::vec2 m = Button::get_minimum_size();
  // Button's result already includes the box's width through leading_room(), so only the height
  // may need raising.
  m.y = std::max(m.y, get_constant("check_size"));
  return m;
}

void CheckBox::_draw(UiPainter& painter) {
  Button::_draw(painter);
  const float s = get_constant("check_size");
  const Rect2 box{{0.0f, std::floor((get_size().y - s) / 2.0f)}, {s, s}};
  if (StyleBoxRef style = get_stylebox("box")) style->draw(painter, box);
  if (is_pressed()) {
    // A box of 18 gives an inset of 4 and a mark 10 wide; the mark stays centred because the inset
    // is taken off both sides.
    const float inset = std::floor(s / 4.0f);
    painter.draw_rect({box.position + glm::vec2(inset), box.size - glm::vec2(2.0f * inset)},
                      is_disabled() ? get_color("font_color_disabled") : get_color("accent_color"));
  }
}

}  // namespace platform
