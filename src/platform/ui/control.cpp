/*
 * Keeps a control's rectangle, visibility, theme lookups and focus. Anchors and offsets are the
 * lasting description of the rectangle; a layout pass turns them into position_ and size_ from the
 * top down, each parent before its children. Setters that move or resize the control at once also
 * rewrite the offsets, so that the next pass arrives at the same place. Focus and event handling
 * go through the Gui found from the tree, and those calls do nothing when there is none.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"
#include "platform/ui/viewport.h"

namespace platform {

namespace {

// Created on first use and kept until the program ends, so nearest_theme can hand out a pointer to
// it and never returns null.
const Theme& fallback_theme() {
  static const Theme theme;
  return theme;
}

}  // namespace

Control::Control(std::string name) : Node(std::move(name)) {}

Control::~Control() = default;

Gui* Control::get_gui() const { return Gui::of(get_tree()); }

// Adds up parent-relative positions. The walk ends at the first ancestor that is not a Control, or
// after adding a top-level one, whose position does not depend on its parent.
glm::vec2 Control::get_global_position() const {
  if (topLevel_) return position_;
  glm::vec2 pos = position_;
  for (Node* n = get_parent(); n != nullptr; n = n->get_parent()) {
    auto* c = dynamic_cast<Control*>(n);
    if (!c) break;
    pos += c->position_;
    if (c->topLevel_) break;
  }
  return pos;
}

// The area that anchors refer to: the parent control's size unless this one is top-level, then a
// parent Viewport, then the Gui's viewport. With none of these it is zero and only the offsets
// count.
glm::vec2 Control::parent_size() const {
  Node* parent = get_parent();
  if (!topLevel_) {
    if (auto* c = dynamic_cast<Control*>(parent)) return c->size_;
  }
  if (auto* target = dynamic_cast<Viewport*>(parent)) return target->get_size();
  if (Gui* gui = get_gui()) return gui->get_viewport_size();
  return {0.0f, 0.0f};
}

void Control::set_rect_internal(glm::vec2 position, glm::vec2 size) {
  position_ = position;
  // The minimum size wins over the requested one; the position stays, so the control grows to the
  // right and downwards.
  const glm::vec2 newSize = glm::max(size, get_combined_minimum_size());
  if (newSize != size_) {
    // The new size is stored before the hook and the signal, so handlers already read it. A mere
    // move notifies nobody.
    size_ = newSize;
    _resized();
    resized.emit();
  }
}

void Control::apply_anchors(glm::vec2 ps) {
  // In a parent 800 wide, anchors 0 and 1 with offsets 10 and -10 give the edges 10 and 790, so a
  // width of 780.
  const glm::vec2 pos{anchors_[SIDE_LEFT] * ps.x + offsets_[SIDE_LEFT], anchors_[SIDE_TOP] * ps.y + offsets_[SIDE_TOP]};
  const glm::vec2 end{anchors_[SIDE_RIGHT] * ps.x + offsets_[SIDE_RIGHT],
                      anchors_[SIDE_BOTTOM] * ps.y + offsets_[SIDE_BOTTOM]};
  set_rect_internal(pos, end - pos);
}

void Control::set_position(glm::vec2 position) {
  const glm::vec2 ps = parent_size();
  // Solves the anchor formula for the offsets, keeping the size. With a right anchor of 1 in a
  // parent 800 wide, position 100 and width 200 give a right offset of -500.
  offsets_[SIDE_LEFT] = position.x - anchors_[SIDE_LEFT] * ps.x;
  offsets_[SIDE_TOP] = position.y - anchors_[SIDE_TOP] * ps.y;
  offsets_[SIDE_RIGHT] = position.x + size_.x - anchors_[SIDE_RIGHT] * ps.x;
  offsets_[SIDE_BOTTOM] = position.y + size_.y - anchors_[SIDE_BOTTOM] * ps.y;
  position_ = position;
}

void Control::set_size(glm::vec2 size) {
  const glm::vec2 ps = parent_size();
  // Raised to the minimum before the offsets are computed, so they describe the size the control
  // really gets.
  const glm::vec2 s = glm::max(size, get_combined_minimum_size());
  offsets_[SIDE_RIGHT] = position_.x + s.x - anchors_[SIDE_RIGHT] * ps.x;
  offsets_[SIDE_BOTTOM] = position_.y + s.y - anchors_[SIDE_BOTTOM] * ps.y;
  set_rect_internal(position_, s);
}

void Control::set_rect(const Rect2& rect) {
  // The position must come first, because set_size measures the right and bottom offsets from
  // position_.
  set_position(rect.position);
  set_size(rect.size);
}

// Only stored; the rectangle follows when the anchors are next applied.
void Control::set_anchor(Side side, float anchor) { anchors_[side] = anchor; }

void Control::set_offset(Side side, float offset) { offsets_[side] = offset; }

void Control::set_offsets(float left, float top, float right, float bottom) {
  offsets_ = {left, top, right, bottom};
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset) {
  switch (preset) {
    case LayoutPreset::TopLeft: anchors_ = {0.0f, 0.0f, 0.0f, 0.0f}; break;
    case LayoutPreset::FullRect: anchors_ = {0.0f, 0.0f, 1.0f, 1.0f}; break;
    case LayoutPreset::Center: anchors_ = {0.5f, 0.5f, 0.5f, 0.5f}; break;
    case LayoutPreset::TopWide: anchors_ = {0.0f, 0.0f, 1.0f, 0.0f}; break;
    case LayoutPreset::BottomWide: anchors_ = {0.0f, 1.0f, 1.0f, 1.0f}; break;
    case LayoutPreset::LeftWide: anchors_ = {0.0f, 0.0f, 0.0f, 1.0f}; break;
    case LayoutPreset::RightWide: anchors_ = {1.0f, 0.0f, 1.0f, 1.0f}; break;
  }
  // With zero offsets the edges lie on the anchor lines. TopWide thus has no height of its own and
  // gets the minimum height from set_rect_internal.
  offsets_ = {0.0f, 0.0f, 0.0f, 0.0f};
  if (preset == LayoutPreset::Center) {
    // Centred on the anchor point at the minimum size.
    const glm::vec2 m = get_combined_minimum_size();
    // A minimum of 100 by 40 gives -50, -20, 50 and 20. It is read once, so a later change of the
    // minimum does not centre the control again.
    offsets_ = {-m.x / 2.0f, -m.y / 2.0f, m.x / 2.0f, m.y / 2.0f};
  }
}

glm::vec2 Control::get_combined_minimum_size() const { return glm::max(get_minimum_size(), customMinimum_); }

void Control::set_custom_minimum_size(glm::vec2 size) {
  customMinimum_ = size;
  minimum_size_changed_notify();
}

void Control::set_h_size_flags(int flags) { hFlags_ = flags; }
void Control::set_v_size_flags(int flags) { vFlags_ = flags; }
void Control::set_stretch_ratio(float ratio) { stretchRatio_ = ratio; }

void Control::minimum_size_changed_notify() { minimum_size_changed.emit(); }

void Control::update_layout() {
  auto* parentControl = dynamic_cast<Control*>(get_parent());
  // Below another control the rectangle is left alone, as the parent's layout sets it; only the
  // subtree is laid out again.
  if (!parentControl || topLevel_) apply_anchors(parent_size());
  _layout_children();
}

void Control::_layout_children() {
  for (Node* node : get_children()) {
    auto* child = dynamic_cast<Control*>(node);
    if (!child) continue;
    // The child needs its final size before the descent, since its own children's anchors refer to
    // it. The call below is virtual, so a Container goes on with its sort.
    child->apply_anchors(child->parent_size());
    child->_layout_children();
  }
}

void Control::fit_child_in_rect(Control& child, const Rect2& rect) {
  // Overwrites whatever anchors the child had. With all of them at zero the offsets are the
  // rectangle itself, independent of the parent's size.
  child.anchors_ = {0.0f, 0.0f, 0.0f, 0.0f};
  child.offsets_ = {rect.position.x, rect.position.y, rect.position.x + rect.size.x, rect.position.y + rect.size.y};
  child.set_rect_internal(rect.position, rect.size);
}

void Control::set_visible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) {
    // The Gui hears of it when visible_ is already false but before the signal is emitted.
    if (Gui* gui = get_gui()) gui->control_hidden(this);
  }
  visibility_changed.emit();
  // Containers leave hidden children out of their measurements, so showing or hiding one can
  // change their minimum size.
  minimum_size_changed_notify();
}

// The walk stops at the first ancestor that is not a Control, so a hidden control above such a
// node does not count.
bool Control::is_visible_in_tree() const {
  for (const Node* n = this; n != nullptr; n = n->get_parent()) {
    const auto* c = dynamic_cast<const Control*>(n);
    if (!c) break;
    if (!c->visible_) return false;
  }
  return true;
}

// A null box still counts as an override: get_stylebox returns it instead of asking the theme.
// Removing the override brings the theme's box back.
void Control::add_stylebox_override(const std::string& name, StyleBoxRef box) { styleOverrides_[name] = std::move(box); }
void Control::add_color_override(const std::string& name, Color color) { colorOverrides_[name] = color; }
void Control::add_constant_override(const std::string& name, float value) { constantOverrides_[name] = value; }
void Control::add_font_override(const std::string& name, FontRef font) { fontOverrides_[name] = std::move(font); }
void Control::remove_stylebox_override(const std::string& name) { styleOverrides_.erase(name); }
void Control::remove_color_override(const std::string& name) { colorOverrides_.erase(name); }
bool Control::has_stylebox_override(const std::string& name) const { return styleOverrides_.count(name) != 0; }

// Unlike the visibility check, this walk passes over nodes that are not controls. The nearest
// theme alone is asked; outer themes do not fill in what it lacks.
const Theme* Control::nearest_theme() const {
  for (const Node* n = this; n != nullptr; n = n->get_parent()) {
    const auto* c = dynamic_cast<const Control*>(n);
    if (c && c->theme_) return c->theme_.get();
  }
  if (Gui* gui = get_gui()) {
    if (gui->get_theme()) return gui->get_theme().get();
  }
  return &fallback_theme();
}

// Overrides apply to this control only and are not inherited by children. The theme is asked under
// the virtual get_theme_type, so each class can have its own look.
StyleBoxRef Control::get_stylebox(std::string_view name) const {
  auto it = styleOverrides_.find(name);
  if (it != styleOverrides_.end()) return it->second;
  return nearest_theme()->get_stylebox(get_theme_type(), name);
}

Color Control::get_color(std::string_view name) const {
  auto it = colorOverrides_.find(name);
  if (it != colorOverrides_.end()) return it->second;
  return nearest_theme()->get_color(get_theme_type(), name);
}

float Control::get_constant(std::string_view name) const {
  auto it = constantOverrides_.find(name);
  if (it != constantOverrides_.end()) return it->second;
  return nearest_theme()->get_constant(get_theme_type(), name);
}

FontRef Control::get_font(std::string_view name) const {
  auto it = fontOverrides_.find(name);
  if (it != fontOverrides_.end()) return it->second;
  return nearest_theme()->get_font(get_theme_type(), name);
}

bool Control::has_point(glm::vec2 local) const { return Rect2{{0.0f, 0.0f}, size_}.has_point(local); }

void Control::set_focus_mode(FocusMode mode) {
  focusMode_ = mode;
  if (mode == FocusMode::None && has_focus()) release_focus();
}

void Control::grab_focus() {
  if (focusMode_ == FocusMode::None) return;
  if (Gui* gui = get_gui()) gui->set_focus_owner(this);
}

void Control::release_focus() {
  // The owner is checked first so that another control's focus is not taken away.
  if (Gui* gui = get_gui(); gui && gui->get_focus_owner() == this) gui->set_focus_owner(nullptr);
}

void Control::release_focus_within() {
  Gui* gui = get_gui();
  Control* owner = gui ? gui->get_focus_owner() : nullptr;
  // Also covers focus held by a descendant. An owner exists only if gui does, so gui can be used
  // here.
  if (owner != nullptr && (owner == this || is_ancestor_of(owner))) gui->set_focus_owner(nullptr);
}

bool Control::has_focus() const {
  Gui* gui = get_gui();
  return gui && gui->get_focus_owner() == this;
}

bool Control::can_take_focus() const { return focusMode_ != FocusMode::None && is_inside_tree() && is_visible_in_tree(); }

void Control::accept_event() {
  if (Gui* gui = get_gui()) gui->accept_event();
}

void Control::_mouse_enter() {
  hovered_ = true;
  mouse_entered.emit();
}

void Control::_mouse_exit() {
  hovered_ = false;
  mouse_exited.emit();
}

void Control::_exit_tree() {
  if (Gui* gui = get_gui()) gui->control_exited(this);
  // Cleared directly, without going through _mouse_exit, so the control does not come back into a
  // tree still marked as hovered.
  hovered_ = false;
}

}  // namespace platform
