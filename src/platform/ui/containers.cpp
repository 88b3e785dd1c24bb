/*
 * Arranges child controls inside their containers. Minimum sizes travel up, as each
 * get_minimum_size asks the laid-out children for theirs; rectangles travel down, as
 * _sort_children splits the container's current size and hands each share on through fit_child or
 * fit_child_in_rect. A container must therefore have its own size before it is laid out. Child
 * positions are relative to the container's top left corner.
 */
#include "platform/ui/containers.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_event.h"
#include "platform/ui/painter.h"

namespace platform {

// --- Container ---

void Container::_layout_children() {
  // The sort comes first because the children's own subtrees are laid out against the sizes it
  // assigns. Top-level children are left out of the sort, so they go through update_layout, which
  // applies their anchors.
  _sort_children();
  for (Node* node : get_children()) {
    if (auto* child = dynamic_cast<Control*>(node)) {
      if (child->is_set_as_top_level()) child->update_layout();
      else child->update_layout_below();
    }
  }
}

// Measuring and placing both use this filter, so a hidden child adds neither size nor a separation
// gap. The order is that of the node's children, and the pointers are borrowed.
std::vector<Control*> Container::laid_out_children() const {
  std::vector<Control*> out;
  for (Node* node : get_children()) {
    auto* child = dynamic_cast<Control*>(node);
    if (child && child->is_visible() && !child->is_set_as_top_level()) out.push_back(child);
  }
  return out;
}

// Each axis is settled on its own. SIZE_FILL wins over the shrink flags; with none of them the
// child stays at the start at its minimum size. In a room 100 wide, a centred child with minimum
// 40 moves by 30. In a room of 30 the size is cut to 30 here, but set_rect_internal raises it to
// 40 again, so the child reaches past its room.
void Container::fit_child(Control& child, const Rect2& rect) {
  const glm::vec2 min = child.get_combined_minimum_size();
  Rect2 r = rect;
  auto axis = [&](int flags, float& pos, float& size, float minSize) {
    if (flags & SIZE_FILL) return;
    const float room = size;
    size = std::min(minSize, room);
    if (flags & SIZE_SHRINK_CENTER) pos += std::floor((room - size) / 2.0f);
    else if (flags & SIZE_SHRINK_END) pos += room - size;
  };
  axis(child.get_h_size_flags(), r.position.x, r.size.x, min.x);
  axis(child.get_v_size_flags(), r.position.y, r.size.y, min.y);
  fit_child_in_rect(child, r);
}

// --- BoxContainer ---

glm::vec2 BoxContainer::get_minimum_size() const {
  const auto children = laid_out_children();
  const float sep = get_constant("separation");
  glm::vec2 m{0.0f, 0.0f};
  for (const Control* c : children) {
    const glm::vec2 cm = c->get_combined_minimum_size();
    if (vertical_) {
      m.y += cm.y;
      m.x = std::max(m.x, cm.x);
    } else {
      m.x += cm.x;
      m.y = std::max(m.y, cm.y);
    }
  }
  // Gaps lie between children only: heights 30 and 50 with a separation of 4 give 84. The test
  // also keeps the unsigned size() - 1 from wrapping when there are no children.
  if (children.size() > 1) (vertical_ ? m.y : m.x) += sep * static_cast<float>(children.size() - 1);
  return m;
}

void BoxContainer::_sort_children() {
  const auto children = laid_out_children();
  // Past this point there is at least one child, so size() - 1 below cannot wrap.
  if (children.empty()) return;
  const float sep = get_constant("separation");
  const float length = vertical_ ? get_size().y : get_size().x;
  const float cross = vertical_ ? get_size().x : get_size().y;
  float minSum = sep * static_cast<float>(children.size() - 1);
  float ratioSum = 0.0f;
  for (const Control* c : children) {
    const glm::vec2 cm = c->get_combined_minimum_size();
    minSum += vertical_ ? cm.y : cm.x;
    const int flags = vertical_ ? c->get_v_size_flags() : c->get_h_size_flags();
    if (flags & SIZE_EXPAND) ratioSum += c->get_stretch_ratio();
  }
  // In a box that is too short the spare room is zero, so children keep their minimum and run past
  // the end instead of being squeezed.
  const float spare = std::max(0.0f, length - minSum);
  float pos = 0.0f;
  // Alignment counts only when nobody takes the spare room. Expanding children whose ratios add up
  // to zero are treated like none, which also keeps the division below away from zero.
  if (ratioSum <= 0.0f) {
    if (alignment_ == Alignment::Center) pos = std::floor(spare / 2.0f);
    else if (alignment_ == Alignment::End) pos = spare;
  }
  for (Control* c : children) {
    const glm::vec2 cm = c->get_combined_minimum_size();
    float extent = vertical_ ? cm.y : cm.x;
    const int flags = vertical_ ? c->get_v_size_flags() : c->get_h_size_flags();
    // With length 200, minimums 40 and 60, separation 10 and ratios 1 and 2, the spare room is 90
    // and the extents become 70 and 120. Rounding down can leave a few pixels unused at the end.
    if (ratioSum > 0.0f && (flags & SIZE_EXPAND)) extent += std::floor(spare * c->get_stretch_ratio() / ratioSum);
    const Rect2 room = vertical_ ? Rect2{{0.0f, pos}, {cross, extent}} : Rect2{{pos, 0.0f}, {extent, cross}};
    fit_child(*c, room);
    // Advances by the allotted room, not by the child's final size, so a child that shrinks within
    // its room does not pull the next one closer.
    pos += extent + sep;
  }
}

// --- MarginContainer ---

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
  // The margins are stored as overrides on this control, so get_constant finds them before the
  // theme's. Nothing is laid out here; the next sort reads them.
  add_constant_override("margin_left", left);
  add_constant_override("margin_top", top);
  add_constant_override("margin_right", right);
  add_constant_override("margin_bottom", bottom);
}

Rect2 MarginContainer::inner() const {
  const float l = get_constant("margin_left");
  const float t = get_constant("margin_top");
  const float r = get_constant("margin_right");
  const float b = get_constant("margin_bottom");
  // Margins wider than the control give an empty rectangle, never a negative size: width 10 with
  // margins of 8 and 8 gives 0.
  return {{l, t}, glm::max(get_size() - glm::vec2(l + r, t + b), glm::vec2(0.0f))};
}

glm::vec2 MarginContainer::get_minimum_size() const {
  glm::vec2 m{0.0f, 0.0f};
  // The children share one rectangle and overlap, so the largest width and the largest height
  // count, possibly from different children.
  for (const Control* c : laid_out_children()) m = glm::max(m, c->get_combined_minimum_size());
  return m + glm::vec2(get_constant("margin_left") + get_constant("margin_right"),
                       get_constant("margin_top") + get_constant("margin_bottom"));
}

void MarginContainer::_sort_children() {
  const Rect2 r = inner();
  for (Control* c : laid_out_children()) fit_child(*c, r);
}

// --- PanelContainer and Panel ---

glm::vec2 PanelContainer::get_minimum_size() const {
  glm::vec2 m{0.0f, 0.0f};
  for (const Control* c : laid_out_children()) m = glm::max(m, c->get_combined_minimum_size());
  if (StyleBoxRef box = get_stylebox("panel")) m += box->get_minimum_size();
  return m;
}

void PanelContainer::_sort_children() {
  Rect2 r{{0.0f, 0.0f}, get_size()};
  // Without a style box the children get the whole area, just as get_minimum_size then adds
  // nothing.
  if (StyleBoxRef box = get_stylebox("panel")) r = box->get_content_rect(r);
  for (Control* c : laid_out_children()) fit_child(*c, r);
}

void PanelContainer::_draw(UiPainter& painter) {
  if (StyleBoxRef box = get_stylebox("panel")) box->draw(painter, {{0.0f, 0.0f}, get_size()});
}

void Panel::_draw(UiPainter& painter) {
  if (StyleBoxRef box = get_stylebox("panel")) box->draw(painter, {{0.0f, 0.0f}, get_size()});
}

// --- CenterContainer ---

glm::vec2 CenterContainer::get_minimum_size() const {
  glm::vec2 m{0.0f, 0.0f};
  for (const Control* c : laid_out_children()) m = glm::max(m, c->get_combined_minimum_size());
  return m;
}

void CenterContainer::_sort_children() {
  for (Control* c : laid_out_children()) {
    const glm::vec2 m = c->get_combined_minimum_size();
    // Size flags play no part here. A child larger than the container gets a negative position and
    // sticks out on both sides: 130 in 100 starts at -15.
    fit_child_in_rect(*c, {glm::floor((get_size() - m) / 2.0f), m});
  }
}

// --- GridContainer ---

void GridContainer::measure(std::vector<float>& widths, std::vector<float>& heights) const {
  const auto children = laid_out_children();
  const auto cols = static_cast<std::size_t>(columns_);
  // Only columns in use are counted, and the row count rounds up: 5 children in 3 columns give 3
  // widths and 2 heights, while 2 children give 2 widths and 1 height. The divisions rely on
  // columns_ being at least 1, which the constructor and set_columns ensure.
  widths.assign(std::min(cols, children.size()), 0.0f);
  heights.assign((children.size() + cols - 1) / cols, 0.0f);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const glm::vec2 m = children[i]->get_combined_minimum_size();
    widths[i % cols] = std::max(widths[i % cols], m.x);
    heights[i / cols] = std::max(heights[i / cols], m.y);
  }
}

glm::vec2 GridContainer::get_minimum_size() const {
  std::vector<float> widths;
  std::vector<float> heights;
  measure(widths, heights);
  glm::vec2 m{0.0f, 0.0f};
  for (float w : widths) m.x += w;
  for (float h : heights) m.y += h;
  if (widths.size() > 1) m.x += get_constant("hseparation") * static_cast<float>(widths.size() - 1);
  if (heights.size() > 1) m.y += get_constant("vseparation") * static_cast<float>(heights.size() - 1);
  return m;
}

void GridContainer::_sort_children() {
  const auto children = laid_out_children();
  if (children.empty()) return;
  std::vector<float> widths;
  std::vector<float> heights;
  measure(widths, heights);
  const auto cols = static_cast<std::size_t>(columns_);
  // Columns (rows) with an expanding child share what is left over evenly.
  std::vector<bool> expandCol(widths.size(), false);
  std::vector<bool> expandRow(heights.size(), false);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i]->get_h_size_flags() & SIZE_EXPAND) expandCol[i % cols] = true;
    if (children[i]->get_v_size_flags() & SIZE_EXPAND) expandRow[i / cols] = true;
  }
  // This measures afresh and includes the separations, so what remains of the size is truly free
  // room.
  const glm::vec2 m = get_minimum_size();
  // Each expanding column or row gets the same share and stretch ratios are ignored: 100 spare
  // over 3 columns adds 33 to each and leaves 1 unused.
  auto share = [](std::vector<float>& sizes, const std::vector<bool>& expand, float spare) {
    const auto n = static_cast<float>(std::count(expand.begin(), expand.end(), true));
    if (n <= 0.0f || spare <= 0.0f) return;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      if (expand[i]) sizes[i] += std::floor(spare / n);
    }
  };
  share(widths, expandCol, get_size().x - m.x);
  share(heights, expandRow, get_size().y - m.y);
  const float hsep = get_constant("hseparation");
  const float vsep = get_constant("vseparation");
  float y = 0.0f;
  for (std::size_t row = 0; row < heights.size(); ++row) {
    float x = 0.0f;
    for (std::size_t col = 0; col < widths.size(); ++col) {
      const std::size_t i = row * cols + col;
      // The last row may be shorter than the others.
      if (i >= children.size()) break;
      fit_child(*children[i], {{x, y}, {widths[col], heights[row]}});
      x += widths[col] + hsep;
    }
    y += heights[row] + vsep;
  }
}

// --- ScrollContainer ---

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) { set_clip_contents(true); }

// Only the first laid-out child is scrolled; further ones are not placed.
Control* ScrollContainer::content() const {
  const auto children = laid_out_children();
  return children.empty() ? nullptr : children.front();
}

glm::vec2 ScrollContainer::get_minimum_size() const {
  glm::vec2 m{0.0f, 0.0f};
  if (const Control* c = content()) {
    const glm::vec2 cm = c->get_combined_minimum_size();
    // A scrolling axis asks for no room, since its content may be cut; an axis that does not
    // scroll must pass on the child's minimum.
    if (!hEnabled_) m.x = cm.x;
    if (!vEnabled_) m.y = cm.y;
  }
  return m;
}

glm::vec2 ScrollContainer::get_max_scroll() const {
  const Control* c = content();
  if (!c) return {0.0f, 0.0f};
  return glm::max(c->get_combined_minimum_size() - get_size(), glm::vec2(0.0f));
}

// Only the stored offset changes; the child moves at the next sort. Without content the range is
// empty and the offset becomes 0.
void ScrollContainer::set_v_scroll(float value) { scroll_.y = std::clamp(value, 0.0f, get_max_scroll().y); }
void ScrollContainer::set_h_scroll(float value) { scroll_.x = std::clamp(value, 0.0f, get_max_scroll().x); }

void ScrollContainer::_sort_children() {
  Control* c = content();
  if (!c) return;
  // The content may have shrunk or the container grown since the offset was set, so it is brought
  // back into range before use.
  scroll_ = glm::clamp(scroll_, glm::vec2(0.0f), get_max_scroll());
  const glm::vec2 size = glm::max(c->get_combined_minimum_size(), get_size());
  glm::vec2 s{hEnabled_ ? size.x : get_size().x, vEnabled_ ? size.y : get_size().y};
  fit_child_in_rect(*c, {-scroll_, s});
}

void ScrollContainer::_draw(UiPainter& painter) {
  const glm::vec2 max = get_max_scroll();
  // Leaving here when nothing overflows also protects the division by max.y below.
  if (max.y <= 0.0f || !vEnabled_) return;
  const float width = get_constant("scrollbar_width");
  const Rect2 bar{{get_size().x - width, 0.0f}, {width, get_size().y}};
  if (StyleBoxRef box = get_stylebox("scroll")) box->draw(painter, bar);
  const float total = get_size().y + max.y;
  // The grabber takes the visible share of the content but is never shorter than the bar is wide.
  // With height 300 and content 600 it is 150 long, and at offset 150 of 300 it starts at 75.
  const float grabLength = std::max(width, get_size().y * get_size().y / total);
  const float grabPos = (get_size().y - grabLength) * (scroll_.y / max.y);
  if (StyleBoxRef grab = get_stylebox("grabber")) grab->draw(painter, {{bar.position.x, grabPos}, {width, grabLength}});
}

void ScrollContainer::_gui_input(const InputEvent& event) {
  if (const auto* wheel = event.as<InputEventMouseWheel>()) {
    // The event is accepted only if the axis has something to scroll, even when it already stands
    // at its limit. Vertical movement goes first, so one event never scrolls both axes.
    if (vEnabled_ && wheel->delta.y != 0.0f && get_max_scroll().y > 0.0f) {
      set_v_scroll(scroll_.y - wheel->delta.y * scroll_step);
      accept_event();
    } else if (hEnabled_ && wheel->delta.x != 0.0f && get_max_scroll().x > 0.0f) {
      set_h_scroll(scroll_.x + wheel->delta.x * scroll_step);
      accept_event();
    }
  }
}

}  // namespace platform
