#pragma once

// The contrast of the text that a window draws against the pixels around it: the window is drawn
// once as it is and once with every text of it made invisible, the pixels that differ are the
// text's, and the text's colour there is compared with the background under it by the usual
// contrast ratio of relative luminances ((L1 + 0.05) / (L2 + 0.05)). The icons of buttons are
// measured the same way against what lies under them (the button's face and whatever shows
// through it), for the contrast of a graphical object (3 : 1).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/picture.h"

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

// The contrast of the pixels of `area` that differ between `with` and `without` with what lies
// under them in `without`: the share of them that stands out most (the solid cores of glyphs or
// shapes; their edges are blends with the background). `out.text` is left as it is.
inline void measure_pixels(const platform::Rect2& r, const platform::Image& with, const platform::Image& without, TextContrast& out) {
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
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  out.ratio = ratios[static_cast<std::size_t>(0.9 * static_cast<double>(ratios.size() - 1))];
}

// The contrast of one text control's pixels: `with` drawn with the text, `without` without.
inline TextContrast measure_contrast(const platform::Control& c, const platform::Image& with, const platform::Image& without) {
  TextContrast out;
  if (const auto* l = dynamic_cast<const platform::Label*>(&c)) out.text = l->get_text();
  else if (const auto* r = dynamic_cast<const platform::RichTextLabel*>(&c)) out.text = r->get_parsed_text();
  else if (const auto* b = dynamic_cast<const platform::Button*>(&c)) out.text = b->get_text();
  else if (const auto* e = dynamic_cast<const platform::LineEdit*>(&c)) out.text = e->get_text();
  measure_pixels(c.get_global_rect(), with, without, out);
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

// --- Icons ---

// An icon a button shows: a Button's own icon (`picture` null) or the picture named "Icon" that an
// image button or a framed button carries.
struct ButtonIcon {
  platform::Control* button = nullptr;
  platform::TextureRect* picture = nullptr;
};

// Every icon shown on a button at or below `root`.
inline std::vector<ButtonIcon> button_icons(platform::Node& root) {
  std::vector<ButtonIcon> out;
  std::function<void(platform::Node&)> walk = [&](platform::Node& node) {
    if (auto* c = dynamic_cast<platform::Control*>(&node); c != nullptr && !c->is_visible_in_tree()) return;
    if (auto* b = dynamic_cast<platform::Button*>(&node); b && b->get_icon()) out.push_back({b, nullptr});
    if (auto* b = dynamic_cast<platform::BaseButton*>(&node)) {
      if (auto* icon = dynamic_cast<platform::TextureRect*>(b->get_node("Icon")); icon && icon->is_visible_in_tree() && icon->get_texture())
        out.push_back({b, icon});
    }
    for (platform::Node* child : node.get_children()) walk(*child);
  };
  walk(root);
  return out;
}

// Makes the icons invisible while it lives, every size and place kept: a picture draws nothing,
// a button's own icon becomes a blank one of its size.
class IconsHidden {
 public:
  explicit IconsHidden(const std::vector<ButtonIcon>& icons) {
    for (const ButtonIcon& i : icons) {
      if (i.picture) {
        pictures_.push_back({i.picture, i.picture->get_self_modulate()});
        i.picture->set_self_modulate({1.0f, 1.0f, 1.0f, 0.0f});
      } else if (auto* b = dynamic_cast<platform::Button*>(i.button)) {
        const platform::ImageTextureRef& icon = b->get_icon();
        buttons_.push_back({b, icon});
        b->set_icon(platform::ImageTexture::from_image(platform::Image(icon->get_width(), icon->get_height()), false));
      }
    }
  }
  ~IconsHidden() {
    for (auto& [picture, m] : pictures_) picture->set_self_modulate(m);
    for (auto& [button, icon] : buttons_) button->set_icon(icon);
  }

 private:
  std::vector<std::pair<platform::TextureRect*, platform::Color>> pictures_;
  std::vector<std::pair<platform::Button*, platform::ImageTextureRef>> buttons_;
};

// The contrast of one icon's pixels with what lies under them (the button's face and whatever
// shows through it), `with` drawn with the icons and `without` without.
inline TextContrast measure_icon(const ButtonIcon& icon, const platform::Image& with, const platform::Image& without) {
  TextContrast out;
  out.text = std::string(icon.button->get_name());
  const platform::Control& area = icon.picture ? static_cast<const platform::Control&>(*icon.picture) : *icon.button;
  measure_pixels(area.get_global_rect(), with, without, out);
  return out;
}

// Checks every icon of the buttons at or below `root` (at least one) in a pair of frames drawn
// by `draw(true)` (with the icons; the frame to keep) and `draw(false)` (without).
template <typename Draw>
void expect_icons_stand_out(platform::Node& root, Draw draw, const std::string& where, double least = 3.0) {
  const std::vector<ButtonIcon> icons = button_icons(root);
  ASSERT_FALSE(icons.empty()) << where;
  const platform::Image with = draw(true);
  platform::Image without;
  {
    IconsHidden hidden(icons);
    without = draw(false);
  }
  for (const ButtonIcon& icon : icons) {
    const TextContrast t = measure_icon(icon, with, without);
    // An icon that draws nothing, or nothing that differs from what lies under it, is lost.
    EXPECT_GE(t.pixels, 6) << where << ": " << t.text;
    if (t.pixels >= 6) {
      EXPECT_GE(t.ratio, least) << where << ": " << t.text;
    }
  }
}

// Draws `button` in each of its states, one after the other, calling `check(state)` in each: as
// it stands ("normal"), under the pointer ("hover"), held down under it ("pressed") and disabled
// ("disabled"). The pointer's events go through `tree`; the button is left as it was, unpressed.
template <typename Check>
void in_every_state(platform::SceneTree& tree, platform::BaseButton& button, Check check) {
  const platform::Rect2 r = button.get_global_rect();
  const glm::vec2 centre = r.position + r.size * 0.5f;
  const glm::vec2 away{-50.0f, -50.0f};
  check(std::string("normal"));
  tree.push_input(platform::InputEventMouseMotion(centre, {1.0f, 1.0f}));
  if (!button.is_disabled()) {
    EXPECT_EQ(button.get_draw_mode(), button.is_pressed() ? platform::BaseButton::DrawMode::HoverPressed
                                                           : platform::BaseButton::DrawMode::Hover)
        << button.get_name() << " under the pointer";
  }
  check(std::string("hover"));
  tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, true, centre));
  if (!button.is_disabled()) {
    EXPECT_EQ(button.get_draw_mode(), platform::BaseButton::DrawMode::Pressed) << button.get_name() << " held";
  }
  check(std::string("pressed"));
  // Released away from it: no press.
  tree.push_input(platform::InputEventMouseMotion(away, {1.0f, 1.0f}));
  tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, false, away));
  if (!button.is_disabled()) {
    button.set_disabled(true);
    check(std::string("disabled"));
    button.set_disabled(false);
  }
}

// Checks the icons of every button at or below `root` (at least one) in every state of each
// button; `draw(name)` draws a frame, to be kept as `name` when that is not empty.
template <typename Draw>
void expect_icons_stand_out_in_every_state(platform::SceneTree& tree, platform::Node& root, Draw draw,
                                           const std::string& where) {
  const std::vector<ButtonIcon> icons = button_icons(root);
  ASSERT_FALSE(icons.empty()) << where;
  for (const ButtonIcon& icon : icons) {
    auto& button = static_cast<platform::BaseButton&>(*icon.button);
    in_every_state(tree, button, [&](const std::string& state) {
      const std::string name = where + "_" + std::string(button.get_name()) + "_" + state;
      expect_icons_stand_out(button, [&](bool keep) { return draw(keep ? name : std::string()); }, name);
    });
  }
}

}  // namespace qvtest
