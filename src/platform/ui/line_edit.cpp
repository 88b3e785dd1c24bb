/*
 * Edits one line of text kept as code points, so the caret, the length limit and erasing count
 * code points rather than bytes. Text is decoded from UTF-8 when it is set and encoded again for
 * reading, signals and drawing. Events arrive in _gui_input, which edits `text_` at `caret_` and
 * reports the edit through changed(). Every change keeps the caret between 0 and the text's
 * length, which inserting and erasing rely on.
 */
#include "platform/ui/line_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_event.h"
#include "platform/ui/painter.h"

namespace platform {

// The lead byte tells how many bytes follow, and each of those adds 6 bits: C3 A9 gives (3 << 6) |
// 0x29 = 0xE9.
std::u32string utf8_to_u32(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // The lead byte asks for more bytes than remain, so one U+FFFD stands for the rest. This also
    // keeps the reads below inside the text.
    if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a valid character right behind it is still decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The value's range picks one to four bytes, highest bits first: 0x20AC lies below 0x10000 and
// becomes E2 82 AC.
std::string u32_to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

LineEdit::LineEdit(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

std::string LineEdit::get_text() const { return u32_to_utf8(text_); }

// Emits no `text_changed`, unlike typing or a new limit that cuts the text. The caret stays put
// unless it would lie past the new end.
void LineEdit::set_text(std::string_view text) {
  text_ = utf8_to_u32(text);
  if (maxLength_ > 0 && static_cast<int>(text_.size()) > maxLength_) text_.resize(static_cast<std::size_t>(maxLength_));
  caret_ = std::min(caret_, static_cast<int>(text_.size()));
}

void LineEdit::set_editable(bool editable) { editable_ = editable; }

void LineEdit::set_max_length(int length) {
  maxLength_ = std::max(0, length);
  if (maxLength_ > 0 && static_cast<int>(text_.size()) > maxLength_) {
    text_.resize(static_cast<std::size_t>(maxLength_));
    caret_ = std::min(caret_, maxLength_);
    changed();
  }
}

void LineEdit::set_caret_position(int position) { caret_ = std::clamp(position, 0, static_cast<int>(text_.size())); }

// Called last in each edit, when text and caret agree again, because a listener may read or set
// either.
void LineEdit::changed() { text_changed.emit(get_text()); }

glm::vec2 LineEdit::get_minimum_size() const {
  glm::vec2 m{0.0f, 0.0f};
  // Room for four wide letters. The width does not follow the text, so typing does not ask for a
  // larger field.
  if (const FontRef font = get_font("font")) m = {font->get_string_size("M").x * 4.0f, font->get_height()};
  if (StyleBoxRef box = get_stylebox("normal")) m += box->get_minimum_size();
  return m;
}

void LineEdit::_draw(UiPainter& painter) {
  const Rect2 whole{{0.0f, 0.0f}, get_size()};
  const StyleBoxRef box = get_stylebox(editable_ ? "normal" : "read_only");
  if (box) box->draw(painter, whole);
  const Rect2 content = box ? box->get_content_rect(whole) : whole;
  const FontRef font = get_font("font");
  if (!font) return;
  // Centres the line in the content: content at y 4 and 30 high, with a font height of 20 and an
  // ascent of 15, gives 4 + 5 + 15 = 24.
  const float baseline = content.position.y + std::floor((content.size.y - font->get_height()) / 2.0f) + font->get_ascent();
  const std::string text = get_text();
  // Cuts off text longer than the field. The clip is popped before the focus box, which is drawn
  // over the whole control.
  painter.push_clip(content);
  if (text.empty() && !placeholder_.empty()) {
    painter.draw_string(*font, {content.position.x, baseline}, placeholder_, get_color("font_color_disabled"));
  } else {
    painter.draw_string(*font, {content.position.x, baseline}, text,
                        get_color(editable_ ? "font_color" : "font_color_disabled"));
  }
  if (has_focus() && editable_) {
    const float x = content.position.x +
                    font->get_string_size(u32_to_utf8(std::u32string_view(text_).substr(0, static_cast<std::size_t>(caret_)))).x;
    painter.draw_rect({{x, content.position.y}, {1.0f, content.size.y}}, get_color("caret_color"));
  }
  painter.pop_clip();
  if (has_focus()) {
    if (StyleBoxRef focus = get_stylebox("focus")) focus->draw(painter, whole);
  }
}

void LineEdit::_gui_input(const InputEvent& event) {
  if (const auto* b = event.as<InputEventMouseButton>()) {
    if (b->pressed && b->button == MouseButton::Left) {
      accept_event();
      // A click puts the caret at the end, whichever character was hit.
      caret_ = static_cast<int>(text_.size());
    }
    return;
  }
  const auto* k = event.as<InputEventKey>();
  if (!k || !k->pressed) return;
  const auto size = static_cast<int>(text_.size());
  // Moving the caret and Enter come before the editable check, so they work in a read-only field
  // too.
  switch (k->key) {
    case Key::Left: caret_ = std::max(0, caret_ - 1); accept_event(); return;
    case Key::Right: caret_ = std::min(size, caret_ + 1); accept_event(); return;
    case Key::Home: caret_ = 0; accept_event(); return;
    case Key::End: caret_ = size; accept_event(); return;
    case Key::Enter:
    case Key::KpEnter:
      accept_event();
      text_entered.emit(get_text());
      return;
    default: break;
  }
  if (!editable_) return;
  if (k->key == Key::Backspace) {
    // Accepted even when there is nothing to erase, so the key does not travel on to
    // _unhandled_input.
    accept_event();
    if (caret_ > 0) {
      text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
      --caret_;
      changed();
    }
    return;
  }
  if (k->key == Key::Delete) {
    accept_event();
    if (caret_ < size) {
      text_.erase(static_cast<std::size_t>(caret_), 1);
      changed();
    }
    return;
  }
  // Control codes lie below 0x20 and 0x7F is delete, so neither is inserted. Keys held with Ctrl
  // or Alt stay unaccepted and remain free for shortcuts.
  if (k->unicode >= 0x20 && k->unicode != 0x7F && !k->modifiers.control && !k->modifiers.alt) {
    accept_event();
    // A full field still uses the key but drops the character.
    if (maxLength_ > 0 && size >= maxLength_) return;
    text_.insert(static_cast<std::size_t>(caret_), 1, k->unicode);
    ++caret_;
    changed();
  }
}

}  // namespace platform
