#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Splits text into lines at line breaks and, when `width` is positive, between words so that no
// line is wider than `width` (a single word wider than that keeps a line of its own).
std::vector<std::string> wrap_text(const Font& font, std::string_view text, float width);

// A text in the theme's font and "font_color", aligned in the label's rectangle, optionally with an
// outline of "outline_size" pixels in "font_outline_color". It lets the pointer through.
class Label : public Control {
 public:
  explicit Label(std::string name = "Label", std::string text = {});

  const std::string& get_text() const { return text_; }
  void set_text(std::string text);
  HAlign get_align() const { return align_; }
  void set_align(HAlign align) { align_ = align; }
  VAlign get_valign() const { return valign_; }
  void set_valign(VAlign valign) { valign_ = valign; }
  // Wrapped labels take the width they are given and grow downwards.
  bool has_autowrap() const { return autowrap_; }
  void set_autowrap(bool on);

  // Shorthands for the overrides.
  void set_font_color(Color color) { add_color_override("font_color", color); }
  void set_outline(float size, Color color);

  // The lines as laid out for the current width.
  std::vector<std::string> get_lines() const;
  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "Label"; }

 private:
  std::string text_;
  HAlign align_ = HAlign::Left;
  VAlign valign_ = VAlign::Top;
  bool autowrap_ = false;
};

// Text with markup: [b]bold[/b], [color=#rrggbb]colour[/color] (also #rrggbbaa and the names
// red, green, blue, yellow, white, black, gray, orange, cyan, purple), nested; a [center] tag
// centres the lines. Unknown tags are shown as text. It wraps at its width.
class RichTextLabel : public Control {
 public:
  struct Run {
    std::string text;
    bool bold = false;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool hasColor = false;
  };

  explicit RichTextLabel(std::string name = "RichTextLabel");

  // Plain text, shown as it is.
  void set_text(std::string text);
  // Text with markup.
  void set_bbcode(std::string text);
  const std::string& get_bbcode() const { return source_; }
  // The text without its markup.
  std::string get_parsed_text() const;
  const std::vector<Run>& get_runs() const { return runs_; }
  // The height grows with the content.
  bool fit_content_height = true;

  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "RichTextLabel"; }

  static std::vector<Run> parse(std::string_view bbcode);

 private:
  struct Piece {
    std::string text;
    const Run* run;
    glm::vec2 at;
  };
  std::vector<Piece> layout(float width, float& height) const;
  std::string source_;
  std::vector<Run> runs_;
  bool centered_ = false;
};

}  // namespace platform
