/*
 * Runs the interface of one scene tree: it lays controls out, draws them, finds the one under the
 * pointer and routes events and keyboard focus. input() and draw() both begin with layout(),
 * because picking and painting read the rectangles stored in the controls. Events then go to a
 * picked, captured or focused control and climb towards its parents, with accepted_ reset before
 * each _gui_input to learn whether that control used the event. Hover, focus and the pressed
 * control are held as Weak handles between events, so each use must first check for null.
 */
#include "platform/ui/gui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/control.h"
#include "platform/ui/painter.h"
#include "platform/ui/viewport.h"

namespace platform {

namespace {

// Lets Gui::of find the Gui from a tree pointer alone. As a function-local static the map is built
// on first use, so it exists whenever a constructor or lookup needs it.
std::unordered_map<const SceneTree*, Gui*>& registry() {
  static std::unordered_map<const SceneTree*, Gui*> guis;
  return guis;
}

// Children that are controls, in drawing order: by z index, then by tree order.
std::vector<Control*> drawing_order(const Node& node) {
  std::vector<Control*> out;
  for (Node* child : node.get_children()) {
    if (auto* c = dynamic_cast<Control*>(child)) out.push_back(c);
  }
  // The sort must be stable: siblings with equal z index keep their tree order, so z values 0, 1,
  // 0 for A, B, C give A, C, B.
  std::stable_sort(out.begin(), out.end(), [](const Control* a, const Control* b) { return a->get_z_index() < b->get_z_index(); });
  return out;
}

}  // namespace

Gui::Gui(SceneTree& tree, RenderingServer& server, glm::vec2 viewportSize)
    : tree_(tree), server_(server), viewportSize_(viewportSize), theme_(Theme::make_light(server)) {
  registry()[&tree_] = this;
  // The callback captures this, so it must not outlive the object; the destructor takes it off the
  // tree again.
  tree_.set_gui_input_stage([this](const InputEvent& event) { return input(event); });
  ensure_ui_actions();
}

Gui::~Gui() {
  tree_.set_gui_input_stage(nullptr);
  auto it = registry().find(&tree_);
  // A Gui created later for the same tree replaces the entry, so it is erased only while it still
  // points to this one.
  if (it != registry().end() && it->second == this) registry().erase(it);
}

Gui* Gui::of(const SceneTree* tree) {
  if (tree == nullptr) return nullptr;
  auto it = registry().find(tree);
  return it != registry().end() ? it->second : nullptr;
}

// An action that already exists is left alone, so bindings set up before the Gui is built win over
// these defaults.
void Gui::ensure_ui_actions() {
  InputMap& map = tree_.get_input().map();
  auto add = [&](const char* action, std::initializer_list<Key> keys) {
    if (map.has_action(action)) return;
    for (Key k : keys) map.action_add_binding(action, InputBinding::of_key(k));
  };
  add("ui_accept", {Key::Enter, Key::KpEnter, Key::Space});
  add("ui_left", {Key::Left});
  add("ui_right", {Key::Right});
  add("ui_up", {Key::Up});
  add("ui_down", {Key::Down});
  add("ui_focus_next", {Key::Tab});
  add("ui_cancel", {Key::Escape});
}

// --- walking the tree ---

void Gui::collect_roots(Node& node, int layer, std::vector<Root>& out) {
  for (Node* child : node.get_children()) {
    if (auto* c = dynamic_cast<Control*>(child)) {
      // The walk does not go below a control: its child controls are reached through it when it is
      // drawn or picked, and listing them here too would handle them twice.
      out.push_back({c, layer});
    } else if (dynamic_cast<Viewport*>(child)) {
      // What lies under a Viewport is drawn into that viewport's own texture by render_target, so
      // it is no root of the screen.
      continue;
    } else if (auto* l = dynamic_cast<UiLayer*>(child)) {
      // The layer's number replaces the inherited one and is not added to it: a layer 2 nested in
      // a layer 5 puts its controls on 2.
      collect_roots(*child, l->get_layer(), out);
    } else {
      collect_roots(*child, layer, out);
    }
  }
}

std::vector<Gui::Root> Gui::collect_roots() {
  std::vector<Root> roots;
  if (Node* root = tree_.get_root()) collect_roots(*root, 0, roots);
  // The layer counts before the z index, so a root on layer 1 with z -5 still comes after one on
  // layer 0 with z 100. Full ties keep tree order, which the stable sort preserves.
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.control->get_z_index() < b.control->get_z_index();
  });
  return roots;
}

// Adds a node after its children, so a viewport nested in another comes first in the list and its
// texture is rendered before the outer one is drawn.
void Gui::collect_targets(Node& node, std::vector<Viewport*>& out) {
  for (Node* child : node.get_children()) collect_targets(*child, out);
  if (auto* target = dynamic_cast<Viewport*>(&node)) out.push_back(target);
}

void Gui::layout() {
  for (const Root& root : collect_roots()) root.control->update_layout();
  // Top-level controls below the roots follow the screen, not their parents.
  std::vector<Viewport*> targets;
  if (Node* root = tree_.get_root()) collect_targets(*root, targets);
  for (Viewport* target : targets) {
    for (Node* child : target->get_children()) {
      if (auto* c = dynamic_cast<Control*>(child)) c->update_layout();
    }
  }
}

// --- drawing ---

void Gui::draw_control(Control& control, UiPainter& painter, bool topLevelPass, std::vector<Control*>& deferred) {
  if (!control.visible_) return;
  // A top-level control is put off until the ordinary pass is over. By then the offsets, clips and
  // modulates of its parents have been popped, so its position counts from the screen and no
  // parent cuts it.
  if (control.topLevel_ && !topLevelPass) {
    deferred.push_back(&control);
    return;
  }
  painter.push_offset(control.position_);
  painter.push_modulate(control.modulate_);
  if (control.clip_) painter.push_clip({{0.0f, 0.0f}, control.size_});
  // Pushed on top of modulate_ and popped before the children are drawn, so it tints this control
  // alone, while modulate_ stays in force for the whole subtree.
  painter.push_modulate(control.selfModulate_);
  control._draw(painter);
  painter.pop_modulate();
  // Children go in with topLevelPass false even when this control is itself top-level, so a
  // top-level child is deferred again and lands at the end of the list.
  for (Control* child : drawing_order(control)) draw_control(*child, painter, false, deferred);
  if (control.clip_) painter.pop_clip();
  painter.pop_modulate();
  painter.pop_offset();
}

void Gui::render_target(Viewport& target) {
  const glm::vec2 size = target.get_size();
  // A size that rounds to zero still gives a texture of one pixel: 0.3 becomes 0 and then 1.
  const int w = std::max(1, static_cast<int>(std::lround(size.x)));
  const int h = std::max(1, static_cast<int>(std::lround(size.y)));
  TextureRef texture = server_.render_to_texture(w, h, target.get_clear_color(), [&](Canvas& canvas) {
    UiPainter painter(canvas, server_);
    std::vector<Control*> deferred;
    for (Control* c : drawing_order(target)) {
      c->update_layout();
      draw_control(*c, painter, false, deferred);
    }
    // Goes by index and reads size() each round because draw_control may append to deferred, which
    // could invalidate iterators.
    for (std::size_t i = 0; i < deferred.size(); ++i) draw_control(*deferred[i], painter, true, deferred);
  });
  target.rendered(std::move(texture));
}

void Gui::draw(Canvas& canvas) {
  layout();
  std::vector<Viewport*> targets;
  if (Node* root = tree_.get_root()) collect_targets(*root, targets);
  // Viewport textures are brought up to date before the screen is painted, so controls that show
  // them get this frame's picture.
  for (Viewport* target : targets) {
    if (target->is_update_pending()) render_target(*target);
  }
  UiPainter painter(canvas, server_);
  std::vector<Control*> deferred;
  for (const Root& root : collect_roots()) draw_control(*root.control, painter, false, deferred);
  // Top-level controls are drawn at their own screen position; ones they hold are deferred further.
  for (std::size_t i = 0; i < deferred.size(); ++i) draw_control(*deferred[i], painter, true, deferred);
  draw_tooltip(painter);
}

void Gui::draw_tooltip(UiPainter& painter) {
  if (tooltipText_.empty() || !theme_) return;
  const FontRef font = theme_->get_font("TooltipLabel", "font");
  const StyleBoxRef box = theme_->get_stylebox("TooltipPanel", "panel");
  const glm::vec2 textSize = font ? font->get_string_size(tooltipText_) : glm::vec2(0.0f);
  const glm::vec2 margin = box ? box->get_minimum_size() : glm::vec2(0.0f);
  Rect2 rect{tooltipPos_, textSize + margin};
  // Kept on the screen.
  rect.position = glm::min(rect.position, viewportSize_ - rect.size);
  // The order of the two clamps matters. On an 800 wide screen a 200 wide tooltip at 700 moves to
  // 600; one 900 wide gets -100 from the first clamp and 0 from this one, so its start stays
  // readable.
  rect.position = glm::max(rect.position, glm::vec2(0.0f));
  if (box) box->draw(painter, rect);
  if (font) {
    const Rect2 content = box ? box->get_content_rect(rect) : rect;
    painter.draw_string(*font, content.position + glm::vec2(0.0f, font->get_ascent()), tooltipText_,
                        theme_->get_color("TooltipLabel", "font_color"));
  }
}

// Draws one control with its subtree into a texture of its own. A size with a zero or negative
// side means the control's present size. No layout is run here, so the stored rectangles are used
// as they are, and a hidden control leaves the texture transparent.
ImageTextureRef Gui::render_control(Control& control, glm::vec2 size) {
  if (size.x <= 0.0f || size.y <= 0.0f) size = control.get_size();
  const int w = std::max(1, static_cast<int>(std::lround(size.x)));
  const int h = std::max(1, static_cast<int>(std::lround(size.y)));
  TextureRef texture = server_.render_to_texture(w, h, TRANSPARENT, [&](Canvas& canvas) {
    UiPainter painter(canvas, server_);
    std::vector<Control*> deferred;
    const glm::vec2 saved = control.position_;
    const bool top = control.topLevel_;
    // The control must land in the corner of the texture and must not be deferred, so its position
    // and top-level flag are overridden for the draw and put back straight after.
    control.position_ = {0.0f, 0.0f};
    control.topLevel_ = false;
    draw_control(control, painter, false, deferred);
    control.position_ = saved;
    control.topLevel_ = top;
    for (std::size_t i = 0; i < deferred.size(); ++i) draw_control(*deferred[i], painter, true, deferred);
  });
  return ImageTexture::from_texture(std::move(texture));
}

// --- picking ---

Control* Gui::pick(Control& control, glm::vec2 local) {
  if (!control.visible_) return nullptr;
  const bool inside = control.has_point(local);
  if (control.clip_ && !inside) return nullptr;
  const std::vector<Control*> children = drawing_order(control);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // Top-level children are placed by screen coordinates, so the parent-relative point would be
    // wrong for them; pick_screen tries them separately.
    if ((*it)->topLevel_) continue;
    if (Control* hit = pick(**it, local - (*it)->position_)) return hit;
  }
  if (control.mouseFilter_ != MouseFilter::Ignore && inside) return &control;
  return nullptr;
}

Control* Gui::pick_screen(glm::vec2 point) {
  const std::vector<Root> roots = collect_roots();
  // Top-level controls lie over everything else.
  std::vector<Control*> tops;
  std::vector<Control*> stack;
  for (const Root& r : roots) stack.push_back(r.control);
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    // Dropping a hidden control here also drops everything below it, since its children are never
    // pushed.
    if (!c->visible_) continue;
    for (Node* child : c->get_children()) {
      auto* cc = dynamic_cast<Control*>(child);
      if (!cc) continue;
      if (cc->topLevel_) tops.push_back(cc);
      stack.push_back(cc);
    }
  }
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (!(*it)->is_visible_in_tree()) continue;
    if (Control* hit = pick(**it, point - (*it)->get_global_position())) return hit;
  }
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (Control* hit = pick(*it->control, point - it->control->position_)) return hit;
  }
  return nullptr;
}

Control* Gui::get_control_at(glm::vec2 point) {
  layout();
  return pick_screen(point);
}

bool Gui::is_point_over_gui(glm::vec2 point) {
  // Climbs from the hit control to the first one that stops the pointer. If there are only Pass
  // controls up to the top, or up to a top-level control, the point counts as free for the board.
  for (Control* c = get_control_at(point); c != nullptr; c = dynamic_cast<Control*>(c->get_parent())) {
    if (c->mouseFilter_ == MouseFilter::Stop) return true;
    if (c->topLevel_) break;
  }
  return false;
}

// --- input ---

bool Gui::deliver(Control* target, const InputEvent& event, bool bubble) {
  Weak<Control> current(target);
  bool stopped = false;
  while (Control* c = current.get()) {
    // The parent is looked up before the handler runs, so a handler that moves its control to
    // another parent does not change the route of this event.
    Control* parent = c->topLevel_ ? nullptr : dynamic_cast<Control*>(c->get_parent());
    Weak<Control> next(parent);
    if (c->mouseFilter_ != MouseFilter::Ignore) {
      accepted_ = false;
      c->_gui_input(event);
      if (accepted_) return true;
      if (c->mouseFilter_ == MouseFilter::Stop) {
        if (!bubble) return true;
        stopped = true;
      }
    }
    current = next;
  }
  return stopped;
}

void Gui::set_hovered(Control* control) {
  Control* old = hovered_.get();
  // Motion within the same control returns here and leaves hoverTime_ running, so the tooltip
  // delay counts from entering the control, not from the last movement.
  if (old == control) return;
  // The new state is stored before the notices go out, so a notice that leads back into the Gui
  // finds it already in place.
  hovered_ = Weak<Control>(control);
  hoverTime_ = 0.0;
  tooltipText_.clear();
  if (old) old->_mouse_exit();
  if (control) control->_mouse_enter();
}

bool Gui::mouse_button(const InputEvent& event, glm::vec2 position, bool pressed) {
  mousePos_ = position;
  tooltipText_.clear();
  hoverTime_ = 0.0;
  if (pressed) {
    // The first press captures the control under the pointer and later buttons go to the same one.
    // With left down, right down, left up, the capture holds until right is up too, wherever the
    // pointer is by then.
    Control* target = pressedOn_.get();
    if (!target) {
      target = pick_screen(position);
      pressedOn_ = Weak<Control>(target);
    }
    ++buttonsHeld_;
    if (!target) return false;
    if (target->get_focus_mode() != FocusMode::None) target->grab_focus();
    return deliver(target, event);
  }
  // Clamped so that a release whose press was not counted cannot make the count negative and upset
  // the next capture.
  buttonsHeld_ = std::max(0, buttonsHeld_ - 1);
  Control* target = pressedOn_.get();
  if (buttonsHeld_ == 0) pressedOn_.reset();
  if (!target) return false;
  const bool used = deliver(target, event);
  // During the capture only the pressed control could be hovered, so the control now under the
  // pointer has to be looked up afresh.
  if (buttonsHeld_ == 0) set_hovered(pick_screen(position));
  return used;
}

bool Gui::mouse_motion(const InputEvent& event, glm::vec2 position) {
  mousePos_ = position;
  if (Control* captured = pressedOn_.get()) {
    // While a button is held no other control lights up: hover is either on the captured control
    // or on none. The motion counts as used in both cases, even if no control accepts it.
    set_hovered(captured->has_point(captured->to_local(position)) ? captured : nullptr);
    deliver(captured, event);
    return true;
  }
  Control* target = pick_screen(position);
  set_hovered(target);
  if (!target) return false;
  return deliver(target, event);
}

// Lists the controls that keys may reach, parents before children and siblings in tree order. The
// stack hands back the last entry first, so roots and children are pushed in reverse.
std::vector<Control*> Gui::focusable_controls() {
  std::vector<Control*> out;
  std::vector<Control*> stack;
  const std::vector<Root> roots = collect_roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->control);
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    if (c->get_focus_mode() == FocusMode::All && c->can_take_focus()) out.push_back(c);
    const auto children = c->get_children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (auto* cc = dynamic_cast<Control*>(*it)) stack.push_back(cc);
    }
  }
  return out;
}

bool Gui::move_focus(int direction) {
  Control* current = get_focus_owner();
  if (!current) return false;
  if (Control* explicitNext = current->get_focus_neighbour(static_cast<Control::FocusDirection>(direction))) {
    // An explicit neighbour that cannot take the focus ends the move; no other control is searched
    // for in its place.
    if (!explicitNext->can_take_focus()) return false;
    set_focus_owner(explicitNext);
    return true;
  }
  const std::vector<Control*> all = focusable_controls();
  if (direction == Control::FOCUS_NEXT || direction == Control::FOCUS_PREVIOUS) {
    if (all.empty()) return false;
    auto it = std::find(all.begin(), all.end(), current);
    // A current control that is not in the list, such as one focused by click only, gets -1: next
    // then starts at 0 and previous at the last. Otherwise both wrap, so with three controls next
    // from 2 gives 0 and previous from 0 gives 2.
    std::ptrdiff_t i = it == all.end() ? -1 : it - all.begin();
    const auto n = static_cast<std::ptrdiff_t>(all.size());
    i = direction == Control::FOCUS_NEXT ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
    if (all[static_cast<std::size_t>(i)] == current) return false;
    set_focus_owner(all[static_cast<std::size_t>(i)]);
    return true;
  }
  const Rect2 from = current->get_global_rect();
  const glm::vec2 centre = from.position + from.size * 0.5f;
  // Indexed by FocusDirection, so the order must stay left, top, right, bottom as in the enum; y
  // grows downwards, hence -1 for top.
  static constexpr glm::vec2 dirs[4] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
  const glm::vec2 d = dirs[direction];
  Control* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Control* c : all) {
    if (c == current) continue;
    const Rect2 r = c->get_global_rect();
    const glm::vec2 delta = r.position + r.size * 0.5f - centre;
    const float along = delta.x * d.x + delta.y * d.y;
    if (along <= 0.0f) continue;
    const float across = std::abs(delta.x * d.y - delta.y * d.x);
    // Sideways distance counts double, favouring controls in line with the current one. Moving
    // right, a centre at (100, 0) scores 100 and beats a nearer one at (60, 30), which scores 60 +
    // 2 * 30 = 120. On equal scores the earlier control in the list stays.
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  if (!best) return false;
  set_focus_owner(best);
  return true;
}

bool Gui::key(const InputEvent& event) {
  const auto* k = event.as<InputEventKey>();
  // The release of a key whose press the interface used is the interface's too, so that actions
  // that fire on release (end of turn, the menu key) do not fire behind a pressed button.
  if (k && !k->pressed) {
    // The record is kept by key, not by control, so this works even when the press moved or
    // removed the focus.
    if (keysUsed_.erase(k->key) > 0) return true;
  }
  const bool used = key_to_focus(event);
  if (used && k && k->pressed) keysUsed_.insert(k->key);
  return used;
}

bool Gui::key_to_focus(const InputEvent& event) {
  Control* owner = get_focus_owner();
  if (!owner) return false;
  // The focused control first, then the controls above it.
  Weak<Control> current(owner);
  while (Control* c = current.get()) {
    // Unlike the pointer path this climb does not look at mouse filters; it ends after a top-level
    // control, so keys do not leave a pop-up for the control that holds it.
    Weak<Control> next(dynamic_cast<Control*>(c->get_parent()));
    accepted_ = false;
    c->_gui_input(event);
    if (accepted_) return true;
    if (c->topLevel_) break;
    current = next;
  }
  // Focus moves only if no control accepted the event, so a focused control can keep the arrows or
  // Tab for itself.
  if (!event.is_pressed()) return false;
  const Input& input = tree_.get_input();
  const auto* k = event.as<InputEventKey>();
  if (input.event_is_action_pressed(event, "ui_focus_next", true)) {
    return move_focus(k && k->modifiers.shift ? Control::FOCUS_PREVIOUS : Control::FOCUS_NEXT);
  }
  if (input.event_is_action_pressed(event, "ui_left", true)) return move_focus(Control::FOCUS_LEFT);
  if (input.event_is_action_pressed(event, "ui_right", true)) return move_focus(Control::FOCUS_RIGHT);
  if (input.event_is_action_pressed(event, "ui_up", true)) return move_focus(Control::FOCUS_TOP);
  if (input.event_is_action_pressed(event, "ui_down", true)) return move_focus(Control::FOCUS_BOTTOM);
  return false;
}

bool Gui::input(const InputEvent& event) {
  layout();
  accepted_ = false;
  if (const auto* b = event.as<InputEventMouseButton>()) return mouse_button(event, b->position, b->pressed);
  if (const auto* m = event.as<InputEventMouseMotion>()) return mouse_motion(event, m->position);
  if (const auto* w = event.as<InputEventMouseWheel>()) {
    // The wheel goes up past stopping controls to a parent that scrolls.
    Control* target = pick_screen(w->position);
    return target && deliver(target, event, true);
  }
  if (const auto* t = event.as<InputEventScreenTouch>()) {
    // Touches also arrive as emulated mouse events; here they are only kept from the board.
    if (t->pressed) {
      // The answer at touch-down is kept per finger and decides its drags and release too: a
      // finger that starts on the board stays the board's even when it slides over a panel.
      const bool onGui = is_point_over_gui(t->position);
      fingersOnGui_[t->index] = onGui;
      return onGui;
    }
    const bool onGui = fingersOnGui_[t->index];
    fingersOnGui_.erase(t->index);
    return onGui;
  }
  if (const auto* d = event.as<InputEventScreenDrag>()) {
    auto it = fingersOnGui_.find(d->index);
    return it != fingersOnGui_.end() && it->second;
  }
  if (const auto* g = event.as<InputEventMagnifyGesture>()) return is_point_over_gui(g->position);
  if (event.as<InputEventKey>()) return key(event);
  return false;
}

// --- focus and notices ---

Control* Gui::get_focus_owner() const {
  // A holder that is hidden or out of the tree counts as no owner, so keys are not sent to it.
  Control* c = focus_.get();
  if (c && (!c->is_inside_tree() || !c->is_visible_in_tree())) return nullptr;
  return c;
}

// Does not check whether the control can take the focus; that is up to the caller, as move_focus
// does. Null clears the focus.
void Gui::set_focus_owner(Control* control) {
  Control* old = get_focus_owner();
  if (old == control) return;
  focus_ = Weak<Control>(control);
  if (old) {
    old->_focus_exit();
    old->focus_exited.emit();
  }
  if (control) {
    control->_focus_enter();
    control->focus_entered.emit();
  }
}

void Gui::control_hidden(Control* control) {
  if (Control* f = focus_.get(); f && (f == control || control->is_ancestor_of(f))) set_focus_owner(nullptr);
  // Hiding a parent hides what is below it, so ancestors are checked too. set_hovered reads the
  // old control straight from hovered_, so it still gets its _mouse_exit.
  if (Control* h = hovered_.get(); h && (h == control || control->is_ancestor_of(h))) set_hovered(nullptr);
}

void Gui::control_exited(Control* control) {
  if (focus_.get() == control) {
    // Cleared directly and not through set_focus_owner, which learns the old holder from
    // get_focus_owner and would send no exit notices for a control that is hidden or already out
    // of the tree.
    focus_.reset();
    control->_focus_exit();
    control->focus_exited.emit();
  }
  if (hovered_.get() == control) {
    hovered_.reset();
    tooltipText_.clear();
  }
  if (pressedOn_.get() == control) pressedOn_.reset();
}

void Gui::process(double delta) {
  Control* h = hovered_.get();
  if (!h || !h->is_inside_tree() || h->get_tooltip().empty() || pressedOn_.get()) {
    tooltipText_.clear();
    return;
  }
  hoverTime_ += delta;
  // The text is set once per hover, which also fixes the position: with the mouse at (100, 50) the
  // tooltip stays at (112, 66) while the pointer moves on within the control.
  if (hoverTime_ >= TOOLTIP_DELAY && tooltipText_.empty()) {
    tooltipText_ = h->get_tooltip();
    tooltipPos_ = mousePos_ + glm::vec2(12.0f, 16.0f);
  }
}

}  // namespace platform
