#pragma once

#include <string>

#include "platform/ui/control.h"

namespace platform {

// One line of editable text. Typing inserts at the caret; Backspace, Delete, Left, Right, Home
// and End edit and move as usual; Enter emits `text_entered`. `max_length` counts characters (0:
// no limit); text beyond it is cut off. A read-only field (not editable) shows its text only.
class LineEdit : public Control {
 public:
  explicit LineEdit(std::string name = "LineEdit");

  // UTF-8 text.
  std::string get_text() const;
  void set_text(std::string_view text);
  bool is_editable() const { return editable_; }
  void set_editable(bool editable);
  int get_max_length() const { return maxLength_; }
  void set_max_length(int length);
  const std::string& get_placeholder() const { return placeholder_; }
  void set_placeholder(std::string text) { placeholder_ = std::move(text); }
  // Caret position in characters.
  int get_caret_position() const { return caret_; }
  void set_caret_position(int position);

  Signal<const std::string&> text_changed;
  Signal<const std::string&> text_entered;

  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  void _gui_input(const InputEvent& event) override;
  std::string_view get_theme_type() const override { return "LineEdit"; }

 private:
  void changed();
  std::u32string text_;
  std::string placeholder_;
  int caret_ = 0;
  int maxLength_ = 0;
  bool editable_ = true;
};

// UTF-8 to code points and back; malformed bytes become U+FFFD.
std::u32string utf8_to_u32(std::string_view text);
std::string u32_to_utf8(std::u32string_view text);

}  // namespace platform
