#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/render/canvas.h"
#include "platform/ui/shader_material.h"
#include "platform/ui/style_box.h"
#include "platform/ui/theme.h"

namespace platform {

class Gui;
class InputEvent;
class UiPainter;

// How a control takes the pointer: Stop takes the event and keeps it from everything below;
// Pass takes it and, when it does not use it, hands it to the control's parent (and in the end to
// the board); Ignore lets it go to whatever lies under the control (its children still take it).
enum class MouseFilter { Stop, Pass, Ignore };

// Whether a control can hold the keyboard focus: not at all, when clicked, or also by keys.
enum class FocusMode { None, Click, All };

// Size flags: how a control uses the room its container offers.
enum SizeFlags : int {
  SIZE_SHRINK_BEGIN = 0,
  SIZE_FILL = 1,
  SIZE_EXPAND = 2,
  SIZE_EXPAND_FILL = 3,
  SIZE_SHRINK_CENTER = 4,
  SIZE_SHRINK_END = 8,
};

enum class LayoutPreset { TopLeft, FullRect, Center, TopWide, BottomWide, LeftWide, RightWide };

// A rectangle of the interface: the base of every widget and container. Its rectangle follows the
// parent's by anchors (fractions of the parent's size, one per side) and offsets (pixels added to
// each anchor); inside a container the container places it instead. Coordinates are pixels, y down,
// relative to the parent control (to the screen for a control whose parent is no control).
//
// Controls draw in their own coordinates with _draw, children over parents, siblings in order of
// their z index and then of the tree. They take pointer and key events in _gui_input, through the
// Gui of their tree, which also holds the keyboard focus.
class Control : public Node {
 public:
  explicit Control(std::string name = "Control");
  ~Control() override;

  // --- rectangle ---
  glm::vec2 get_position() const { return position_; }
  glm::vec2 get_size() const { return size_; }
  Rect2 get_rect() const { return {position_, size_}; }
  // Position on the screen (or in the render target the control is drawn into).
  glm::vec2 get_global_position() const;
  Rect2 get_global_rect() const { return {get_global_position(), size_}; }
  glm::vec2 to_local(glm::vec2 global) const { return global - get_global_position(); }
  // Moves or resizes the control by changing its offsets (anchors stay).
  void set_position(glm::vec2 position);
  void set_size(glm::vec2 size);
  void set_rect(const Rect2& rect);

  float get_anchor(Side side) const { return anchors_[side]; }
  float get_offset(Side side) const { return offsets_[side]; }
  // With keep_offsets false the offsets are left as they are, so the rectangle moves with the anchor.
  void set_anchor(Side side, float anchor);
  void set_offset(Side side, float offset);
  void set_offsets(float left, float top, float right, float bottom);
  // Anchors of a preset, with offsets 0 (the control then covers exactly what the anchors say).
  void set_anchors_and_offsets_preset(LayoutPreset preset);

  // The smallest size the control accepts: the larger of its own content's (get_minimum_size) and
  // the custom minimum.
  glm::vec2 get_combined_minimum_size() const;
  void set_custom_minimum_size(glm::vec2 size);
  glm::vec2 get_custom_minimum_size() const { return customMinimum_; }
  // The room the content needs; widgets override it.
  virtual glm::vec2 get_minimum_size() const { return {0.0f, 0.0f}; }

  int get_h_size_flags() const { return hFlags_; }
  int get_v_size_flags() const { return vFlags_; }
  void set_h_size_flags(int flags);
  void set_v_size_flags(int flags);
  float get_stretch_ratio() const { return stretchRatio_; }
  void set_stretch_ratio(float ratio);

  // Lays the control's subtree out for the parent size: anchored children follow, containers place
  // theirs. The Gui does this before every pass over the interface.
  void update_layout();
  // Lays the subtree out without moving the control itself (its container has placed it).
  void update_layout_below() { _layout_children(); }

  // --- look ---
  bool is_visible() const { return visible_; }
  void set_visible(bool visible);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible, and every control above it too.
  bool is_visible_in_tree() const;

  // Colour the control and its children are multiplied by; self_modulate affects the control only.
  Color get_modulate() const { return modulate_; }
  void set_modulate(Color color) { modulate_ = color; }
  Color get_self_modulate() const { return selfModulate_; }
  void set_self_modulate(Color color) { selfModulate_ = color; }

  int get_z_index() const { return zIndex_; }
  void set_z_index(int z) { zIndex_ = z; }
  // Children are cut to the control's rectangle.
  bool is_clipping_contents() const { return clip_; }
  void set_clip_contents(bool clip) { clip_ = clip; }
  // A top-level control is placed by screen coordinates, ignores its parent's layout and clipping,
  // and is drawn (and hit) after every ordinary control: pop-up lists, tooltips.
  bool is_set_as_top_level() const { return topLevel_; }
  void set_as_top_level(bool topLevel) { topLevel_ = topLevel; }

  // An optional material: a named effect with parameters that controls which know it draw with.
  const std::shared_ptr<ShaderMaterial>& get_material() const { return material_; }
  void set_material(std::shared_ptr<ShaderMaterial> material) { material_ = std::move(material); }

  // --- theme ---
  // The theme of this subtree; without one the parent's, and at the top the Gui's.
  void set_theme(ThemeRef theme) { theme_ = std::move(theme); }
  const ThemeRef& get_theme() const { return theme_; }
  // Overrides of single theme items on this control.
  void add_stylebox_override(const std::string& name, StyleBoxRef box);
  void add_color_override(const std::string& name, Color color);
  void add_constant_override(const std::string& name, float value);
  void add_font_override(const std::string& name, FontRef font);
  void remove_stylebox_override(const std::string& name);
  void remove_color_override(const std::string& name);
  bool has_stylebox_override(const std::string& name) const;
  // Items by name for this control's theme type: the override, else the nearest theme.
  StyleBoxRef get_stylebox(std::string_view name) const;
  Color get_color(std::string_view name) const;
  float get_constant(std::string_view name) const;
  FontRef get_font(std::string_view name) const;
  // The type name under which the theme keeps this control's items ("Button", "Label", ...).
  virtual std::string_view get_theme_type() const { return "Control"; }

  // --- pointer ---
  MouseFilter get_mouse_filter() const { return mouseFilter_; }
  void set_mouse_filter(MouseFilter filter) { mouseFilter_ = filter; }
  // Whether a point in the control's own coordinates is on it.
  virtual bool has_point(glm::vec2 local) const;
  const std::string& get_tooltip() const { return tooltip_; }
  void set_tooltip(std::string text) { tooltip_ = std::move(text); }
  bool is_hovered() const { return hovered_; }

  // --- focus ---
  FocusMode get_focus_mode() const { return focusMode_; }
  void set_focus_mode(FocusMode mode);
  // Takes the keyboard focus (nothing for a control that cannot hold it or is outside a Gui).
  void grab_focus();
  void release_focus();
  // Lets go of the keyboard focus when this control or one below it holds it (a window that
  // closes leaves no focused button behind while it plays its outro).
  void release_focus_within();
  bool has_focus() const;
  // Explicit neighbours for the arrow keys and for Tab / Shift+Tab; an empty neighbour means the
  // Gui picks the nearest control in that direction (or the next in tree order).
  enum FocusDirection { FOCUS_LEFT = 0, FOCUS_TOP = 1, FOCUS_RIGHT = 2, FOCUS_BOTTOM = 3, FOCUS_NEXT = 4, FOCUS_PREVIOUS = 5 };
  void set_focus_neighbour(FocusDirection direction, Control* neighbour) { neighbours_[direction] = Weak<Control>(neighbour); }
  Control* get_focus_neighbour(FocusDirection direction) const { return neighbours_[direction].get(); }
  // Whether keys may move the focus here now: visible, focusable and not disabled.
  virtual bool can_take_focus() const;

  // The Gui of the tree this control is in, or null.
  Gui* get_gui() const;

  // --- signals ---
  Signal<> resized;
  Signal<> minimum_size_changed;
  Signal<> visibility_changed;
  Signal<> mouse_entered;
  Signal<> mouse_exited;
  Signal<> focus_entered;
  Signal<> focus_exited;

  // Draws the control's own look, in its coordinates. Called every frame it is visible.
  virtual void _draw(UiPainter& /*painter*/) {}
  // Pointer and key events for this control; call accept_event() to use one up.
  virtual void _gui_input(const InputEvent& /*event*/) {}
  void accept_event();

  // The Gui's notices.
  virtual void _mouse_enter();
  virtual void _mouse_exit();
  virtual void _focus_enter() {}
  virtual void _focus_exit() {}

  // Tells the parent container that this control's minimum size may have changed.
  void minimum_size_changed_notify();

 protected:
  // Containers place their children here; the default lays out anchored children.
  virtual void _layout_children();
  // Places a child in `rect` (in this control's coordinates), anchors cleared.
  void fit_child_in_rect(Control& child, const Rect2& rect);
  virtual void _resized() {}
  void _exit_tree() override;

 private:
  friend class Gui;
  void apply_anchors(glm::vec2 parentSize);
  glm::vec2 parent_size() const;
  void set_rect_internal(glm::vec2 position, glm::vec2 size);
  const Theme* nearest_theme() const;

  glm::vec2 position_{0.0f, 0.0f};
  glm::vec2 size_{0.0f, 0.0f};
  std::array<float, 4> anchors_{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 4> offsets_{0.0f, 0.0f, 0.0f, 0.0f};
  glm::vec2 customMinimum_{0.0f, 0.0f};
  int hFlags_ = SIZE_FILL;
  int vFlags_ = SIZE_FILL;
  float stretchRatio_ = 1.0f;
  bool visible_ = true;
  Color modulate_{1.0f, 1.0f, 1.0f, 1.0f};
  Color selfModulate_{1.0f, 1.0f, 1.0f, 1.0f};
  int zIndex_ = 0;
  bool clip_ = false;
  bool topLevel_ = false;
  std::shared_ptr<ShaderMaterial> material_;
  ThemeRef theme_;
  std::map<std::string, StyleBoxRef, std::less<>> styleOverrides_;
  std::map<std::string, Color, std::less<>> colorOverrides_;
  std::map<std::string, float, std::less<>> constantOverrides_;
  std::map<std::string, FontRef, std::less<>> fontOverrides_;
  MouseFilter mouseFilter_ = MouseFilter::Stop;
  std::string tooltip_;
  bool hovered_ = false;
  FocusMode focusMode_ = FocusMode::None;
  std::array<Weak<Control>, 6> neighbours_;
};

// A layer of the interface: controls under a layer with a higher number are drawn over (and take
// the pointer before) those under a lower one. Controls outside every layer are on layer 0.
class UiLayer : public Node {
 public:
  explicit UiLayer(std::string name = "UiLayer", int layer = 0) : Node(std::move(name)), layer_(layer) {}
  int get_layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

 private:
  int layer_;
};

}  // namespace platform
