/*
 * Breaks text into lines, measures it and paints it, once for plain labels and once for text with
 * markup. Label works out its lines afresh from the text and the current width for each
 * measurement and drawing, so there is no stored layout to keep in step. RichTextLabel parses its
 * markup once into runs, and each layout then places the words of those runs as pieces. In both,
 * the minimum height can depend on the current width, and a changed text sends a minimum-size
 * notice.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/painter.h"

namespace platform {

namespace {

// The views point into `text`, which must outlive them. Empty text gives one empty line, and a
// trailing break adds one: "a\n" gives "a" and "".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

}  // namespace

std::vector<std::string> wrap_text(const Font& font, std::string_view text, float width) {
  std::vector<std::string> out;
  for (std::string_view line : split_lines(text)) {
    // A line that fits is kept exactly, with its leading spaces; only a line that is too wide is
    // rebuilt word by word.
    if (width <= 0.0f || font.get_string_size(line).x <= width) {
      out.emplace_back(line);
      continue;
    }
    std::string current;
    std::size_t pos = 0;
    while (pos < line.size()) {
      std::size_t end = line.find(' ', pos);
      if (end == std::string_view::npos) end = line.size();
      const std::string_view word = line.substr(pos, end - pos);
      const std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // The check on `current` lets a word wider than the width stand alone instead of pushing an
      // empty line before it. If widths simply add up, with a limit of 10, a space of 1 and words
      // of 6, 3 and 4: 6 + 1 + 3 = 10 still fits, 10 + 1 + 4 = 15 does not, so the third word
      // starts a new line.
      if (!current.empty() && font.get_string_size(candidate).x > width) {
        out.push_back(current);
        current = std::string(word);
      } else {
        current = candidate;
      }
      pos = end + 1;
    }
    out.push_back(current);
  }
  return out;
}

// --- Label ---

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
  set_mouse_filter(MouseFilter::Ignore);
}

void Label::set_text(std::string text) {
  // An unchanged text returns early, so setting the same text again and again causes no new layout
  // notices.
  if (text == text_) return;
  text_ = std::move(text);
  minimum_size_changed_notify();
}

void Label::set_autowrap(bool on) {
  autowrap_ = on;
  minimum_size_changed_notify();
}

void Label::set_outline(float size, Color color) {
  add_constant_override("outline_size", size);
  add_color_override("font_outline_color", color);
}

std::vector<std::string> Label::get_lines() const {
  const FontRef font = get_font("font");
  if (!font) return {};
  // Width 0 turns wrapping off in wrap_text, so a wrapped label that has no width yet also breaks
  // only at its line breaks.
  return wrap_text(*font, text_, autowrap_ ? get_size().x : 0.0f);
}

glm::vec2 Label::get_minimum_size() const {
  const FontRef font = get_font("font");
  if (!font || text_.empty()) return {0.0f, 0.0f};
  const auto lines = get_lines();
  float width = 0.0f;
  for (const auto& line : lines) width = std::max(width, font->get_string_size(line).x);
  const float outline = get_constant("outline_size");
  // A wrapped label asks for no width, since its lines follow from the width it was given. The
  // outline counts on both sides: two lines of height 20 with an outline of 2 need 2 * 20 + 4 =
  // 44.
  return {autowrap_ ? 0.0f : width + 2.0f * outline,
          font->get_height() * static_cast<float>(lines.size()) + 2.0f * outline};
}

void Label::_draw(UiPainter& painter) {
  const FontRef font = get_font("font");
  if (!font || text_.empty()) return;
  const auto lines = get_lines();
  const float outline = get_constant("outline_size");
  const float lineHeight = font->get_height();
  const float total = lineHeight * static_cast<float>(lines.size());
  float y = outline;
  // Rounded down to keep centred text on whole pixels: a label 50 high with 35 of text starts at
  // 7, not 7.5. Text taller than the label gets a negative start and spills out above and below.
  if (valign_ == VAlign::Center) y = std::floor((get_size().y - total) / 2.0f);
  else if (valign_ == VAlign::Bottom) y = get_size().y - total - outline;
  const Color color = get_color("font_color");
  const Color outlineColor = get_color("font_outline_color");
  for (const auto& line : lines) {
    const float w = font->get_string_size(line).x;
    float x = outline;
    if (align_ == HAlign::Center) x = std::floor((get_size().x - w) / 2.0f);
    else if (align_ == HAlign::Right) x = get_size().x - w - outline;
    const glm::vec2 baseline{x, y + font->get_ascent()};
    // One drawing of the grown glyphs, then the text over it.
    if (outline > 0.0f) painter.draw_string_outline(*font, baseline, line, outline, outlineColor);
    painter.draw_string(*font, baseline, line, color);
    y += lineHeight;
  }
}

// --- RichTextLabel ---

namespace {

// `out` is written only on success. Names must match exactly, in lower case.
bool parse_color(std::string_view value, Color& out) {
  static const std::pair<const char*, Color> named[] = {
      {"red", {1.0f, 0.0f, 0.0f, 1.0f}},       {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
      {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},      {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}},     {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
      {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},      {"orange", {1.0f, 0.55f, 0.0f, 1.0f}},
      {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},      {"purple", {0.6f, 0.2f, 1.0f, 1.0f}},
  };
  for (const auto& [name, color] : named) {
    if (value == name) {
      out = color;
      return true;
    }
  }
  if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9)) return false;
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Each pass reads two hex digits after the '#': 7 characters give three passes, 9 give four, and
  // without the fourth alpha stays 1. In "#ff8000" the second pass reads "80", 8 * 16 + 0 = 128,
  // so green becomes 128 / 255, about 0.5.
  for (std::size_t i = 0; i * 2 + 1 < value.size(); ++i) {
    int byte = 0;
    for (std::size_t k = 0; k < 2; ++k) {
      const char c = value[1 + i * 2 + k];
      int digit = 0;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return false;
      byte = byte * 16 + digit;
    }
    channels[i] = static_cast<float>(byte) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) {}

// Walks the text once, collecting characters in `current` and closing a run at each known tag.
// "a[b]c[/b]" gives a plain "a" and a bold "c". A tag left open lasts to the end of the text, and
// a closing tag without its opener changes no style.
std::vector<RichTextLabel::Run> RichTextLabel::parse(std::string_view text) {
  std::vector<Run> runs;
  // A depth rather than a flag, so that closing an inner [b] leaves the outer one in force.
  int bold = 0;
  std::vector<Color> colors;
  std::string current;
  // Must run before a tag changes `bold` or `colors`, because the text collected so far belongs to
  // the old style. Tags that follow each other directly make no empty runs.
  auto flush = [&] {
    if (current.empty()) return;
    Run run;
    run.text = std::move(current);
    run.bold = bold > 0;
    run.hasColor = !colors.empty();
    if (run.hasColor) run.color = colors.back();
    runs.push_back(std::move(run));
    // A moved-from string has unspecified contents, so it is cleared before more text is
    // collected.
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        Color c;
        bool known = true;
        if (tag == "b") { flush(); ++bold; }
        else if (tag == "/b") { flush(); bold = std::max(0, bold - 1); }
        else if (tag.substr(0, 6) == "color=" && parse_color(tag.substr(6), c)) { flush(); colors.push_back(c); }
        else if (tag == "/color") { flush(); if (!colors.empty()) colors.pop_back(); }
        else if (tag == "center" || tag == "/center") { flush(); }
        else known = false;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // Also reached by a '[' that starts no known tag. Only that one character is taken, so in
    // "[x[b]" the real tag behind it is still found.
    current += text[i];
    ++i;
  }
  flush();
  return runs;
}

void RichTextLabel::set_text(std::string text) {
  source_ = text;
  runs_.clear();
  if (!text.empty()) runs_.push_back({std::move(text), false, {}, false});
  // Centring from earlier markup must not carry over to plain text.
  centered_ = false;
  minimum_size_changed_notify();
}

void RichTextLabel::set_bbcode(std::string text) {
  source_ = std::move(text);
  runs_ = parse(source_);
  // Centring applies to the whole text: one [center] anywhere centres every line, wherever it is
  // closed.
  centered_ = source_.find("[center]") != std::string::npos;
  minimum_size_changed_notify();
}

std::string RichTextLabel::get_parsed_text() const {
  std::string out;
  for (const Run& run : runs_) out += run.text;
  return out;
}

// Places words with one pen shared by all runs, so that a change of style continues on the same
// line. The pieces point into `runs_` and are valid only until the text is set again. `height`
// receives the total, 0 without a regular font; a width of 0 or less means no wrapping.
std::vector<RichTextLabel::Piece> RichTextLabel::layout(float width, float& height) const {
  std::vector<Piece> pieces;
  const FontRef regular = get_font("font");
  const FontRef boldFont = get_font("bold_font");
  height = 0.0f;
  if (!regular) return pieces;
  const float lineHeight = regular->get_height();
  glm::vec2 pen{0.0f, 0.0f};
  std::size_t lineStart = 0;
  // Shifts the finished line when centring is on, then moves the pen down. The line's width is the
  // furthest right edge of its pieces, trailing space included: 61 in a width of 100 shifts by
  // floor(19.5) = 19.
  auto end_line = [&] {
    if (centered_ && width > 0.0f) {
      float lineWidth = 0.0f;
      for (std::size_t k = lineStart; k < pieces.size(); ++k) {
        const Font& f = (pieces[k].run->bold && boldFont) ? *boldFont : *regular;
        lineWidth = std::max(lineWidth, pieces[k].at.x + f.get_string_size(pieces[k].text).x);
      }
      const float shift = std::floor((width - lineWidth) / 2.0f);
      for (std::size_t k = lineStart; k < pieces.size(); ++k) pieces[k].at.x += shift;
    }
    lineStart = pieces.size();
    pen = {0.0f, pen.y + lineHeight};
  };
  for (const Run& run : runs_) {
    const Font& font = (run.bold && boldFont) ? *boldFont : *regular;
    std::size_t pos = 0;
    while (pos <= run.text.size()) {
      // Words with the space that follows them; line breaks end the line.
      std::size_t end = run.text.find_first_of(" \n", pos);
      if (end == std::string::npos) end = run.text.size();
      std::string word = run.text.substr(pos, end - pos);
      const bool space = end < run.text.size() && run.text[end] == ' ';
      if (space) word += ' ';
      const float w = font.get_string_size(word).x;
      // A word at the start of a line stays there however wide it is. The space after a word
      // counts, so a word may wrap although its letters alone would fit.
      if (width > 0.0f && pen.x > 0.0f && pen.x + w > width) end_line();
      if (!word.empty()) {
        pieces.push_back({word, &run, pen});
        pen.x += w;
      }
      if (end < run.text.size() && run.text[end] == '\n') end_line();
      pos = end + 1;
    }
  }
  // Closes the last line so that it is centred and its height counted. After a trailing break
  // nothing is open, so no extra line is added.
  if (pen.x > 0.0f || pieces.size() > lineStart) end_line();
  height = pen.y;
  return pieces;
}

glm::vec2 RichTextLabel::get_minimum_size() const {
  if (!fit_content_height) return {0.0f, 0.0f};
  float height = 0.0f;
  layout(get_size().x, height);
  return {0.0f, height};
}

void RichTextLabel::_draw(UiPainter& painter) {
  const FontRef regular = get_font("font");
  const FontRef boldFont = get_font("bold_font");
  if (!regular) return;
  float height = 0.0f;
  const Color base = get_color("font_color");
  for (const Piece& piece : layout(get_size().x, height)) {
    const Font& font = (piece.run->bold && boldFont) ? *boldFont : *regular;
    // The regular font's ascent serves both fonts, so plain and bold words on a line share one
    // baseline.
    painter.draw_string(font, piece.at + glm::vec2(0.0f, regular->get_ascent()), piece.text,
                        piece.run->hasColor ? piece.run->color : base);
  }
}

}  // namespace platform
