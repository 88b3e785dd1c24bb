#pragma once

// Checks of a window's layout on the screen, for the layout tests of the menus and the match:
// a window lies whole on the screen, every control of it that takes the pointer lies inside it,
// over no other such control, and is the one a click at its middle reaches; every text of it lies
// inside it too (none cut off by the window's edge).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/foundation/opts.h"
#include "game/ui/control_transition.h"
#include "platform/render/canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/lists.h"
#include "platform/ui/range.h"

namespace qvtest {

// The window sizes the options offer on a screen of `screen` (the screen's own size first, then
// the common heights below it at the screen's proportions).
inline std::vector<glm::ivec2> offered_sizes(glm::ivec2 screen) {
  class Screen : public qv::OptsHost {
   public:
    explicit Screen(glm::ivec2 size) : size_(size) {}
    qv::OptsVector2i screen_size() override { return {size_.x, size_.y}; }

   private:
    glm::ivec2 size_;
  } host(screen);
  const qv::Opts settings(&host, "Linux");
  std::vector<glm::ivec2> out;
  for (const qv::OptsVector2i& s : settings.get_resolution_options()) out.push_back({s.x, s.y});
  return out;
}

// Every size offered on a 1280 x 720 and on a 1920 x 1080 screen, smallest first, each once.
inline std::vector<glm::ivec2> every_offered_size() {
  std::vector<glm::ivec2> out;
  for (const glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
    for (const glm::ivec2 s : offered_sizes(screen)) {
      bool known = false;
      for (const glm::ivec2 k : out) known = known || k == s;
      if (!known) out.push_back(s);
    }
  }
  std::sort(out.begin(), out.end(), [](glm::ivec2 a, glm::ivec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return out;
}

inline std::string size_name(glm::ivec2 s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }

inline std::string describe(const platform::Rect2& r) {
  return "at " + std::to_string(int(r.position.x)) + ", " + std::to_string(int(r.position.y)) + " size " +
         std::to_string(int(r.size.x)) + " x " + std::to_string(int(r.size.y));
}

// Whether `inner` lies inside `outer`, give or take the half pixel of a rounded position.
inline bool lies_inside(const platform::Rect2& outer, const platform::Rect2& inner) {
  constexpr float slack = 0.5f;
  return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
         inner.end().x <= outer.end().x + slack && inner.end().y <= outer.end().y + slack;
}

inline bool takes_pointer(const platform::Control& c) {
  return dynamic_cast<const platform::BaseButton*>(&c) != nullptr || dynamic_cast<const platform::HSlider*>(&c) != nullptr ||
         dynamic_cast<const platform::LineEdit*>(&c) != nullptr || dynamic_cast<const platform::ItemList*>(&c) != nullptr;
}

inline bool shows_text(const platform::Control& c) {
  if (const auto* l = dynamic_cast<const platform::Label*>(&c)) return !l->get_text().empty();
  if (const auto* r = dynamic_cast<const platform::RichTextLabel*>(&c)) return !r->get_parsed_text().empty();
  return false;
}

inline std::string control_name(const platform::Control& c) {
  std::string name(c.get_name());
  if (const auto* b = dynamic_cast<const platform::Button*>(&c); b && !b->get_text().empty()) name += " \"" + b->get_text() + "\"";
  if (const auto* l = dynamic_cast<const platform::Label*>(&c)) name += " \"" + l->get_text() + "\"";
  return name;
}

struct WindowParts {
  // Controls that take the pointer, each with the rectangle it is cut to (the window's, or that of
  // the nearest control above it that clips its children).
  std::vector<std::pair<platform::Control*, platform::Rect2>> inputs;
  std::vector<platform::Control*> texts;
};

// The shown controls below `root` that take the pointer and those that show a text, leaving out
// what a transition holds and the texts inside a clipping frame (the credits roll through theirs).
inline WindowParts window_parts(platform::Control& root) {
  WindowParts out;
  std::function<void(platform::Node&, const platform::Rect2&, bool)> walk = [&](platform::Node& node, const platform::Rect2& clip,
                                                                            bool clipped) {
    auto* c = dynamic_cast<platform::Control*>(&node);
    platform::Rect2 inner = clip;
    bool innerClipped = clipped;
    if (c != nullptr && &node != &root) {
      if (!c->is_visible_in_tree() || dynamic_cast<qv::ControlTransition*>(c)) return;
      if (takes_pointer(*c)) out.inputs.push_back({c, clip});
      else if (shows_text(*c) && !clipped) out.texts.push_back(c);
      if (c->is_clipping_contents()) {
        inner = c->get_global_rect();
        innerClipped = true;
      }
    }
    for (platform::Node* child : node.get_children()) walk(*child, inner, innerClipped);
  };
  walk(root, root.get_global_rect(), false);
  return out;
}

// The window lies whole on the screen; its controls and texts lie inside it, no two controls
// over each other, each reached by a click at its middle.
inline void expect_whole_and_reachable(platform::Control& window, platform::Gui& gui, glm::vec2 screen,
                                       const std::string& where) {
  SCOPED_TRACE(where);
  const platform::Rect2 w = window.get_global_rect();
  EXPECT_GT(w.size.x, 0.0f);
  EXPECT_TRUE(lies_inside({{0.0f, 0.0f}, screen}, w)) << "the window " << describe(w) << " lies off the screen";
  const WindowParts parts = window_parts(window);
  EXPECT_FALSE(parts.inputs.empty() && parts.texts.empty()) << "the window shows nothing";
  for (platform::Control* c : parts.texts) {
    EXPECT_TRUE(lies_inside(w, c->get_global_rect()))
        << control_name(*c) << " " << describe(c->get_global_rect()) << " is cut by the window " << describe(w);
  }
  for (std::size_t i = 0; i < parts.inputs.size(); ++i) {
    platform::Control& c = *parts.inputs[i].first;
    const platform::Rect2 r = c.get_global_rect();
    EXPECT_TRUE(lies_inside(w, r)) << control_name(c) << " " << describe(r) << " lies outside the window " << describe(w);
    EXPECT_TRUE(lies_inside(parts.inputs[i].second, r))
        << control_name(c) << " " << describe(r) << " is cut by its frame " << describe(parts.inputs[i].second);
    const platform::Control* hit = gui.get_control_at(r.position + r.size * 0.5f);
    EXPECT_TRUE(hit == &c || (hit != nullptr && c.is_ancestor_of(hit)))
        << "a click on " << control_name(c) << " " << describe(r) << " reaches "
        << (hit != nullptr ? control_name(*hit) : std::string("nothing"));
    for (std::size_t j = i + 1; j < parts.inputs.size(); ++j) {
      EXPECT_FALSE(r.intersects(parts.inputs[j].first->get_global_rect()))
          << control_name(c) << " lies over " << control_name(*parts.inputs[j].first);
    }
  }
}

struct Placed {
  std::string name;
  platform::Rect2 rect;
};

// The panels lie on the screen and over none of each other.
inline void expect_apart(const std::vector<Placed>& panels, glm::vec2 screen, const std::string& where) {
  SCOPED_TRACE(where);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    EXPECT_TRUE(lies_inside({{0.0f, 0.0f}, screen}, panels[i].rect))
        << panels[i].name << " " << describe(panels[i].rect) << " lies off the screen";
    for (std::size_t j = i + 1; j < panels.size(); ++j) {
      EXPECT_FALSE(panels[i].rect.intersects(panels[j].rect))
          << panels[i].name << " " << describe(panels[i].rect) << " lies over " << panels[j].name << " "
          << describe(panels[j].rect);
    }
  }
}

// Where a label's text stands: its lines' extent, aligned in the label's rectangle.
inline platform::Rect2 text_extent(const platform::Label& label) {
  const platform::Rect2 r = label.get_global_rect();
  const platform::FontRef font = label.get_font("font");
  if (!font) return r;
  glm::vec2 size{0.0f, 0.0f};
  for (const std::string& line : label.get_lines()) size.x = std::max(size.x, font->get_string_size(line).x);
  size.y = font->get_height() * static_cast<float>(label.get_lines().size());
  glm::vec2 at = r.position;
  if (label.get_align() == platform::HAlign::Center) at.x += (r.size.x - size.x) * 0.5f;
  else if (label.get_align() == platform::HAlign::Right) at.x += r.size.x - size.x;
  if (label.get_valign() == platform::VAlign::Center) at.y += (r.size.y - size.y) * 0.5f;
  else if (label.get_valign() == platform::VAlign::Bottom) at.y += r.size.y - size.y;
  return {at, size};
}

}  // namespace qvtest
