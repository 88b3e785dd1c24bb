#pragma once

// The contrast of the text that a window draws against the pixels around it: the window is drawn
// once as it is and once with every text of it made invisible, the pixels that differ are the
// text's, and the text's colour there is compared with the background under it by the usual
// contrast ratio of relative luminances ((L1 + 0.05) / (L2 + 0.05)).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"

namespace qvtest {

inline double channel_luminance(std::uint8_t byte) {
  const double c = byte / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(const std::array<std::uint8_t, 4>& p) {
  return 0.2126 * channel_luminance(p[0]) + 0.7152 * channel_luminance(p[1]) + 0.0722 * channel_luminance(p[2]);
}

inline double contrast_ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Every text control below `root` that is shown and has text.
inline std::vector<platform::Control*> text_controls(platform::Node& root) {
  std::vector<platform::Control*> out;
  std::function<void(platform::Node&)> walk = [&](platform::Node& node) {
    if (auto* c = dynamic_cast<platform::Control*>(&node); c != nullptr && !c->is_visible_in_tree()) return;
    if (auto* label = dynamic_cast<platform::Label*>(&node); label && !label->get_text().empty()) out.push_back(label);
    else if (auto* rich = dynamic_cast<platform::RichTextLabel*>(&node); rich && !rich->get_parsed_text().empty()) out.push_back(rich);
    else if (auto* button = dynamic_cast<platform::Button*>(&node); button && !button->get_text().empty()) out.push_back(button);
    else if (auto* edit = dynamic_cast<platform::LineEdit*>(&node); edit && !edit->get_text().empty()) out.push_back(edit);
    for (platform::Node* child : node.get_children()) walk(*child);
  };
  walk(root);
  return out;
}

// Makes the text of the controls invisible while it lives (labels draw nothing but their text;
// buttons and fields keep their face). An outlined label keeps its outline: that is what its
// text stands on.
class TextHidden {
 public:
  explicit TextHidden(const std::vector<platform::Control*>& controls) {
    const platform::Color none{0.0f, 0.0f, 0.0f, 0.0f};
    for (platform::Control* c : controls) {
      if (dynamic_cast<platform::Label*>(c) && c->get_constant("outline_size") > 0.0f) {
        colors_.push_back({c, "font_color", c->get_color("font_color")});
        c->add_color_override("font_color", none);
      } else if (dynamic_cast<platform::Label*>(c) || dynamic_cast<platform::RichTextLabel*>(c)) {
        selfModulated_.push_back({c, c->get_self_modulate()});
        c->set_self_modulate(none);
      } else {
        for (const char* name : {"font_color", "font_color_hover", "font_color_pressed", "font_color_disabled",
                                 "font_color_focus", "font_outline_color"}) {
          colors_.push_back({c, name, c->get_color(name)});
          c->add_color_override(name, none);
        }
      }
    }
  }
  ~TextHidden() {
    for (auto& [c, m] : selfModulated_) c->set_self_modulate(m);
    for (auto& [c, name, color] : colors_) c->add_color_override(name, color);
  }

 private:
  struct Colored {
    platform::Control* control;
    std::string name;
    platform::Color color;
  };
  std::vector<std::pair<platform::Control*, platform::Color>> selfModulated_;
  std::vector<Colored> colors_;
};

struct TextContrast {
  std::string text;
  double ratio = 0.0;
  int pixels = 0;
};

// The contrast of one text control's pixels: `with` drawn with the text, `without` without.
inline TextContrast measure_contrast(const platform::Control& c, const platform::Image& with, const platform::Image& without) {
  TextContrast out;
  if (const auto* l = dynamic_cast<const platform::Label*>(&c)) out.text = l->get_text();
  else if (const auto* r = dynamic_cast<const platform::RichTextLabel*>(&c)) out.text = r->get_parsed_text();
  else if (const auto* b = dynamic_cast<const platform::Button*>(&c)) out.text = b->get_text();
  else if (const auto* e = dynamic_cast<const platform::LineEdit*>(&c)) out.text = e->get_text();
  const platform::Rect2 r = c.get_global_rect();
  std::vector<double> ratios;
  for (int y = std::max(0, int(r.position.y)); y < std::min(with.height, int(r.position.y + r.size.y)); ++y) {
    for (int x = std::max(0, int(r.position.x)); x < std::min(with.width, int(r.position.x + r.size.x)); ++x) {
      const auto a = with.pixel(x, y);
      const auto b = without.pixel(x, y);
      const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      if (d < 24) continue;
      ratios.push_back(contrast_ratio(luminance(a), luminance(b)));
    }
  }
  out.pixels = static_cast<int>(ratios.size());
  if (ratios.empty()) return out;
  // The glyphs' cores: the text's own colour over the background (edges are blends of the two).
  std::sort(ratios.begin(), ratios.end());
  out.ratio = ratios[static_cast<std::size_t>(0.9 * static_cast<double>(ratios.size() - 1))];
  return out;
}

// Checks every text of `root` in a pair of frames drawn by `draw(true)` (with the text; the frame
// to keep) and `draw(false)` (without).
template <typename Draw>
void expect_readable(platform::Node& root, Draw draw, const std::string& where, double least = 4.5) {
  const std::vector<platform::Control*> texts = text_controls(root);
  ASSERT_FALSE(texts.empty()) << where;
  const platform::Image with = draw(true);
  platform::Image without;
  {
    TextHidden hidden(texts);
    without = draw(false);
  }
  int measured = 0;
  for (platform::Control* c : texts) {
    const TextContrast t = measure_contrast(*c, with, without);
    if (t.pixels < 6) continue;  // clipped or scrolled away
    ++measured;
    EXPECT_GE(t.ratio, least) << where << ": \"" << t.text << "\" (" << c->get_name() << ")";
  }
  EXPECT_GT(measured, 0) << where;
}

}  // namespace qvtest
