#pragma once

#include <glm/vec2.hpp>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/input/input_event.h"
#include "platform/ui/image_texture.h"
#include "platform/ui/theme.h"

namespace platform {

class Canvas;
class Control;
class InputEvent;
class Node;
class Viewport;
class RenderingServer;
class SceneTree;
class UiPainter;

// The interface of one scene tree: it lays out, draws and feeds the controls in the tree, holds the
// keyboard focus, the pointer's hover and the control that a pressed button belongs to, shows
// tooltips and draws the render targets that asked for a drawing.
//
// Input order: the tree hands each event to the nodes' _input first, then to this interface stage,
// then to _unhandled_input, where the board reads it. An event that the interface used (a control
// took it, or it landed on a control whose mouse filter is Stop, or it moved the focus) never
// reaches _unhandled_input: the board sees only what the interface left.
//
// Named actions: the Gui adds "ui_accept" (Enter, keypad Enter, Space), "ui_left", "ui_right",
// "ui_up", "ui_down" (the arrows) and "ui_focus_next" (Tab; with Shift it goes back) to the
// tree's input map when they are missing.
//
// One Gui per tree; the controls find it through their tree. Main thread only.
class Gui : public Object {
 public:
  // Seconds the pointer rests on a control before its tooltip shows.
  static constexpr double TOOLTIP_DELAY = 0.5;

  Gui(SceneTree& tree, RenderingServer& server, glm::vec2 viewportSize = {1280.0f, 720.0f});
  ~Gui() override;
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  static Gui* of(const SceneTree* tree);

  SceneTree& tree() { return tree_; }
  RenderingServer& server() { return server_; }

  glm::vec2 get_viewport_size() const { return viewportSize_; }
  void set_viewport_size(glm::vec2 size) { viewportSize_ = size; }

  // The theme of every control without one of its own.
  const ThemeRef& get_theme() const { return theme_; }
  void set_theme(ThemeRef theme) { theme_ = std::move(theme); }
  // Style boxes by resource name.
  StyleLibrary& styles() { return styles_; }
  const StyleLibrary& styles() const { return styles_; }

  // --- per frame ---
  // Counts the tooltip's delay; call once a frame after the tree's iteration.
  void process(double delta);
  // Lays out every control in the tree.
  void layout();
  // Draws the render targets that asked for a drawing (inner ones first), then every visible
  // control onto `canvas`, layer by layer, then the tooltip.
  void draw(Canvas& canvas);

  // --- input ---
  // The interface stage; true when the event was used (see above).
  bool input(const InputEvent& event);
  // Marks the event being delivered as used; controls call it through Control::accept_event.
  void accept_event() { accepted_ = true; }
  // The control that would take the pointer at a screen point, or null.
  Control* get_control_at(glm::vec2 point);
  // Whether a pointer event at the point would be kept from the board.
  bool is_point_over_gui(glm::vec2 point);
  Control* get_hovered() const { return hovered_.get(); }

  // --- focus ---
  Control* get_focus_owner() const;
  void set_focus_owner(Control* control);
  // Moves the focus one step (the rules of Control's focus neighbours); false when it stayed.
  bool move_focus(int direction);

  // --- tooltips ---
  // The text shown now, empty while none is.
  const std::string& get_tooltip_text() const { return tooltipText_; }
  glm::vec2 get_tooltip_position() const { return tooltipPos_; }

  // --- pictures ---
  // Draws a control's subtree into a new texture of `size` (the control's own size when empty),
  // now, at the control's origin.
  ImageTextureRef render_control(Control& control, glm::vec2 size = {0.0f, 0.0f});

  // Notices from the controls.
  void control_hidden(Control* control);
  void control_exited(Control* control);

 private:
  struct Root {
    Control* control;
    int layer;
  };
  std::vector<Root> collect_roots();
  void collect_roots(Node& node, int layer, std::vector<Root>& out);
  void collect_targets(Node& node, std::vector<Viewport*>& out);
  void render_target(Viewport& target);
  void draw_control(Control& control, UiPainter& painter, bool topLevelPass, std::vector<Control*>& deferred);
  void draw_tooltip(UiPainter& painter);
  Control* pick(Control& control, glm::vec2 local);
  Control* pick_screen(glm::vec2 point);
  bool deliver(Control* target, const InputEvent& event, bool bubble = false);
  bool mouse_button(const InputEvent& event, glm::vec2 position, bool pressed);
  bool mouse_motion(const InputEvent& event, glm::vec2 position);
  bool key(const InputEvent& event);
  bool key_to_focus(const InputEvent& event);
  void set_hovered(Control* control);
  std::vector<Control*> focusable_controls();
  void ensure_ui_actions();

  SceneTree& tree_;
  RenderingServer& server_;
  glm::vec2 viewportSize_;
  ThemeRef theme_;
  StyleLibrary styles_;
  Weak<Control> focus_;
  Weak<Control> hovered_;
  Weak<Control> pressedOn_;
  int buttonsHeld_ = 0;
  std::map<int, bool> fingersOnGui_;
  std::set<Key> keysUsed_;
  bool accepted_ = false;
  double hoverTime_ = 0.0;
  std::string tooltipText_;
  glm::vec2 tooltipPos_{0.0f, 0.0f};
  glm::vec2 mousePos_{0.0f, 0.0f};
};

}  // namespace platform
