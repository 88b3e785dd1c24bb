/*
 * Animates the change from one control to another by moving both into off-screen viewports and
 * blending their pictures. set_control and set_from_control note the controls and their places,
 * play captures them and puts the transition in their container, frame_step advances "perc", and
 * _end puts the controls back and reports. For each frame _draw asks the virtual shade for the mix
 * in each cell; the wipes differ mainly in how they feed front_shade. Ownership moves along: a
 * control belongs to its container, a viewport or owned_, and the transition to its parent or,
 * between places, to selfHold_.
 */
#include "game/ui/control_transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/ui/ui_random.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/math/open_simplex.h"
#include "platform/ui/painter.h"

namespace qv {

using platform::Color;
using platform::Control;
using platform::ImageTexture;
using platform::ImageTextureRef;
using platform::Node;
using platform::Viewport;

namespace {

// Frees a node that has left its parent: at the end of the frame when there is a tree (the node may
// be running a call right now), else at once.
void dispose(std::unique_ptr<Node> node, platform::SceneTree* tree) {
  if (!node) return;
  if (tree) {
    // A unique_ptr cannot be captured by a callable that must be copyable, so a shared holder
    // carries it.
    auto holder = std::make_shared<std::unique_ptr<Node>>(std::move(node));
    tree->call_deferred([holder] { holder->reset(); });
  } else {
    node.reset();
  }
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float fract(float v) { return v - std::floor(v); }

// The byte a picture holds at a place (its red channel), 0 outside it or without one.
std::uint8_t byte_at(const ImageTextureRef& texture, int x, int y) {
  const platform::Image* image = texture ? texture->image() : nullptr;
  if (!image || image->empty()) return 0;
  // A place beyond the border reads the nearest edge pixel.
  x = std::clamp(x, 0, image->width - 1);
  y = std::clamp(y, 0, image->height - 1);
  return image->pixel(x, y)[0];
}

ImageTextureRef single_channel_texture(int width, int height, const std::vector<std::uint8_t>& bytes,
                                       ImageTexture::Repeat repeat) {
  platform::Image image(width, height);
  // Bytes fill the picture row by row: with a width of 4, byte 6 goes to column 2 of row 1. If
  // there are too few bytes, the remaining pixels keep the value the image started with.
  for (int i = 0; i < width * height && static_cast<std::size_t>(i) < bytes.size(); ++i) {
    const std::uint8_t b = bytes[static_cast<std::size_t>(i)];
    image.set_pixel(i % width, i / width, {b, b, b, 255});
  }
  return ImageTexture::from_image(std::move(image), false, repeat);
}

}  // namespace

// Stands in where the shader wants a texture but there is no picture. _draw recognises it by its
// width of 1 and leaves it out.
platform::ImageTextureRef get_blank_texture() {
  platform::Image image(1, 1);  // every channel 0
  return ImageTexture::from_image(std::move(image), false);
}

// Stretches the values so that the lowest becomes 0 and the highest 255, cutting off fractions: 2,
// 4, 6 give 0, 127, 255. The scale of the input therefore does not matter to callers.
std::vector<std::uint8_t> normalize_to_bytes(const std::vector<double>& values) {
  std::vector<std::uint8_t> out(values.size(), 0);
  if (values.empty()) return out;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const double range = *hi - *lo;
  // Written as a negation so that a range that is not a number also ends here.
  if (!(range > 0.0)) return out;  // all equal: nothing to spread
  for (std::size_t i = 0; i < values.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(std::clamp((values[i] - *lo) / range * 255.0, 0.0, 255.0));
  }
  return out;
}

// With 3 columns and 2 rows the result is 0, 255, 0 and then 255, 0, 255. Counts below 1 are
// raised to 1, so the result is never empty.
std::vector<std::uint8_t> checker_bytes(int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(columns * rows));
  // Each row of the picture starts with the opposite of the row above.
  for (int i = 0; i < columns * rows; ++i) out[static_cast<std::size_t>(i)] = ((i % columns + i / columns) % 2) ? 255 : 0;
  return out;
}

// --- ControlTransition ---

ControlTransition::ControlTransition(bool installShader, std::string name) : platform::TextureRect(std::move(name)) {
  // The material comes first because the calls through material() below write into it.
  set_material(std::make_shared<platform::ShaderMaterial>());
  set_expand(true);
  set_mouse_filter(platform::MouseFilter::Ignore);
  // Nothing runs per frame until play turns processing on.
  set_process(false);
  (void)installShader;  // the base has no effect of its own; its layout gives the material
  material().set_shader_param("perc", 0.0f);
  material().set_shader_param("reverse", false);
}

ControlTransition::~ControlTransition() = default;

int ControlTransition::index_in_parent(const Node& node) { return node.get_parent() ? node.get_index() : -1; }

glm::vec2 ControlTransition::laid_out_size(Control& control) const {
  // A control that came into the tree in this frame (a dialog whose intro plays on start) has not
  // been through a layout pass yet: lay out its place now, so that the capture has its real size
  // and position rather than nothing.
  Node* parent = control.get_parent();
  // A control that is already in one of our viewports was laid out before its capture and needs no
  // new pass.
  const bool inOurs = parent && (parent == vpTo_.get() || parent == vpFrom_.get());
  if (!inOurs && control.is_inside_tree()) {
    if (auto* container = dynamic_cast<Control*>(parent)) container->update_layout_below();
    else control.update_layout();
  }
  // A control that is still smaller than its minimum gets the minimum: size 0 x 0 with a minimum
  // of 200 x 80 gives 200 x 80.
  return glm::max(control.get_size(), control.get_combined_minimum_size());
}

platform::Viewport* ControlTransition::create_viewport(glm::vec2 size) {
  auto target = std::make_unique<Viewport>("Viewport", size);
  // A transparent background keeps the parts that the control leaves uncovered see-through in the
  // capture.
  target->set_clear_color({0.0f, 0.0f, 0.0f, 0.0f});
  // The viewport belongs to the transition as its child, so vpTo_ and vpFrom_ are only weak
  // references to it.
  return add_child(std::move(target));
}

void ControlTransition::set_viewport(Viewport* target) {
  vpTo_ = platform::Weak<Viewport>(target);
  set_texture(target ? target->get_texture() : nullptr);
}

void ControlTransition::set_viewport2(Viewport* target) {
  vpFrom_ = platform::Weak<Viewport>(target);
  // The parameter gets a texture in either case, so the second picture is never unset after this
  // call.
  material().set_shader_param("TEXTURE2", target ? target->get_texture() : get_blank_texture());
}

void ControlTransition::set_reverse(bool value) {
  // The value is kept twice: the field steers _draw and _end, the parameter the shader.
  reverse_ = value;
  material().set_shader_param("reverse", value);
}

// Clears what earlier controls left in a viewport. The callers name both current controls, as
// either of them may stand in this target.
void ControlTransition::free_children_except(Viewport& target, const Control* keep1, const Control* keep2) {
  for (Node* child : target.get_children()) {
    if (child == keep1 || child == keep2) continue;
    dispose(target.remove_child(child), get_tree());
  }
}

// Takes ownership of a control from wherever it is held: its parent first, then owned_. The result
// is null if neither has it, and then nothing has changed.
std::unique_ptr<Control> ControlTransition::detach(Control& control) {
  if (Node* p = control.get_parent()) {
    std::unique_ptr<Node> node = p->remove_child(&control);
    return std::unique_ptr<Control>(static_cast<Control*>(node.release()));
  }
  for (auto it = owned_.begin(); it != owned_.end(); ++it) {
    if (it->get() == &control) {
      std::unique_ptr<Control> out = std::move(*it);
      owned_.erase(it);
      return out;
    }
  }
  return nullptr;
}

// Moves a control into a viewport. If the transition stands inside that control, it is taken out
// first and handed over in self. The caller must then attach or keep self, for letting it go would
// destroy the running object.
void ControlTransition::capture_into(Control& control, Viewport& target, std::unique_ptr<Node>& self) {
  if (control.get_parent() == &target) return;
  // The transition may stand inside the control it captures (an intro placed in its window).
  if (control.is_ancestor_of(this) && !self) self = get_parent()->remove_child(this);
  std::unique_ptr<Control> owned = detach(control);
  if (!owned) {
    platform::log_line("ControlTransition: a control without an owner cannot be captured");
    return;
  }
  target.add_child(std::move(owned));
  // The capture starts at the corner of the viewport. The place on screen was stored before in
  // contPos_ or contPos2_.
  control.set_position({0.0f, 0.0f});
}

void ControlTransition::set_control(std::unique_ptr<Control> control, Node* container, int childIndex, float width,
                                    float height) {
  Control* raw = control.get();
  // Held here until the capture; detach finds it in this list.
  if (raw) owned_.push_back(std::move(control));
  set_control(raw, container, childIndex, width, height);
}

// Sets the incoming control and lets the transition take over its place. A null control clears
// this side. A negative width, height or childIndex means that the control's own value is used.
void ControlTransition::set_control(Control* control, Node* container, int childIndex, float width, float height) {
  if (!control) {
    // The viewport goes with everything in it, including a control that is still captured.
    if (Viewport* vp = vpTo_.get()) dispose(remove_child(vp), get_tree());
    set_viewport(nullptr);
    controlTo_.reset();
    parent_.reset();
    childIndex_ = 0;
    pause();
    return;
  }
  Node* current = control->get_parent();
  // Once captured, a control has a viewport as its parent. That parent and index say nothing about
  // where it belongs, so the values stored earlier are kept.
  const bool inOurs = current && (current == vpTo_.get() || current == vpFrom_.get());
  if (container) parent_ = platform::Weak<Node>(container);
  else if (current && !inOurs) parent_ = platform::Weak<Node>(current);
  if (childIndex >= 0) childIndex_ = childIndex;
  else if (current && !inOurs) childIndex_ = control->get_index();
  controlTo_ = platform::Weak<Control>(control);

  glm::vec2 size = laid_out_size(*control);
  if (width >= 0.0f) size.x = width;
  if (height >= 0.0f) size.y = height;
  // _end puts the control back at this position.
  contPos_ = control->get_position();
  captureSize_ = size;
  // The transition takes the control's place: its anchors, position and size.
  if (!inOurs) {
    for (auto side : {platform::SIDE_LEFT, platform::SIDE_TOP, platform::SIDE_RIGHT, platform::SIDE_BOTTOM}) {
      set_anchor(side, control->get_anchor(side));
      set_offset(side, control->get_offset(side));
    }
  }
  set_custom_minimum_size(size);
  set_position(contPos_);
  set_size(size);

  Viewport* vp = vpTo_.get();
  // The first call only creates the viewport. Clearing initialized_ makes the next play capture
  // the control.
  if (!vp) {
    set_viewport(create_viewport(size));
    initialized_ = false;
    return;
  }
  vp->set_size(size);
  free_children_except(*vp, control, controlFrom_.get());
  // During a running animation no further play will capture the new control, so it has to happen
  // now.
  if (is_playing()) {
    std::unique_ptr<Node> self;
    capture_into(*control, *vp, self);
    // The capture may have taken the transition out of the tree along with the control, so it
    // needs its place back.
    if (self) attach_to_container(std::move(self));
    vp->request_update();
  }
  set_viewport(vp);
}

void ControlTransition::set_from_control(std::unique_ptr<Control> control, float width, float height) {
  Control* raw = control.get();
  if (raw) owned_.push_back(std::move(control));
  set_from_control(raw, width, height);
}

// The counterpart of set_control for the outgoing control. It neither moves nor resizes the
// transition, and it sets the container only if there is none yet, so the incoming control decides
// the place.
void ControlTransition::set_from_control(Control* control, float width, float height) {
  if (!control) {
    if (Viewport* vp = vpFrom_.get()) dispose(remove_child(vp), get_tree());
    set_viewport2(nullptr);
    controlFrom_.reset();
    return;
  }
  Node* current = control->get_parent();
  const bool inOurs = current && (current == vpTo_.get() || current == vpFrom_.get());
  if (!parent_.get() && current && !inOurs) parent_ = platform::Weak<Node>(current);
  controlFrom_ = platform::Weak<Control>(control);
  glm::vec2 size = laid_out_size(*control);
  if (width >= 0.0f) size.x = width;
  if (height >= 0.0f) size.y = height;
  // Needed when the transition runs in reverse, where the outgoing control is the one that
  // returns.
  contPos2_ = control->get_position();

  Viewport* vp = vpFrom_.get();
  if (!vp) {
    set_viewport2(create_viewport(size));
    return;
  }
  vp->set_size(size);
  free_children_except(*vp, control, controlTo_.get());
  if (is_playing()) {
    std::unique_ptr<Node> self;
    capture_into(*control, *vp, self);
    if (self) attach_to_container(std::move(self));
    vp->request_update();
  }
  set_viewport2(vp);
}

void ControlTransition::set_transition(Control* outgoing, Control* incoming, Node* container, int childIndex, float width,
                                       float height) {
  // Controls still inside our targets leave them first (they are captured again on play).
  for (Control* c : {outgoing, incoming}) {
    if (c && c->get_parent() && (c->get_parent() == vpTo_.get() || c->get_parent() == vpFrom_.get())) {
      // Between viewports the control has no parent, and owned_ keeps it alive until the next
      // capture.
      if (std::unique_ptr<Control> taken = detach(*c)) owned_.push_back(std::move(taken));
    }
  }
  // The incoming control inherits the place of the outgoing one: if that is child 2 of a box, the
  // new one becomes child 2. An outgoing control that was just taken out of a viewport has no
  // parent, so the index stays -1 and set_control keeps the place it knew.
  if (childIndex < 0 && outgoing) childIndex = index_in_parent(*outgoing);
  if (!container && outgoing) container = outgoing->get_parent();
  // The incoming side goes first, as it fixes the container that set_from_control then leaves
  // alone.
  set_control(incoming, container, childIndex, width, height);
  set_from_control(outgoing, width, height);
}

// Puts the transition into the container. Ownership comes from self, else from selfHold_, else
// from the present parent; without any of these it cannot be handed over.
void ControlTransition::attach_to_container(std::unique_ptr<Node> self) {
  Node* container = parent_.get();
  if (!self && selfHold_) self = std::move(selfHold_);
  if (!container) {
    // Without a container the object keeps itself alive, since dropping self would delete it in
    // the middle of the call.
    if (self) selfHold_ = std::move(self);
    return;
  }
  if (!self) {
    if (get_parent() == container) return;
    if (get_parent()) self = get_parent()->remove_child(this);
  }
  if (!self) {
    platform::log_line("ControlTransition: a transition that stands nowhere must be started with play_owned");
    return;
  }
  // An index that is not below the number of children is replaced by -1, for example 5, or 3, with
  // 3 children.
  const int index = childIndex_ < container->get_child_count() ? childIndex_ : -1;
  container->add_child(std::move(self), index);
}

// Captures only if that has not happened since set_control last made a viewport; later plays use
// the same captures again.
void ControlTransition::play(bool play) { this->play(play, !initialized_, true); }

void ControlTransition::play(bool play, bool capture, bool attach) {
  if (!play) {
    // Only halts: tme and "perc" stay, so a later play goes on from there.
    set_process(false);
    return;
  }
  if (!vpFrom_.get() && !material().has_shader_param("TEXTURE2")) {
    material().set_shader_param("TEXTURE2", get_blank_texture());
  }
  // From the capture on, this may be the sole owner of the transition, so it must be passed on
  // before the function returns.
  std::unique_ptr<Node> self;
  Control* in = controlTo_.get();
  Control* out = controlFrom_.get();
  if (capture) {
    // Set before attaching, because entering the tree runs _enter_tree, which would otherwise go
    // on to set up from the fields.
    initialized_ = true;
    if (Viewport* vp = vpTo_.get()) vp->request_update();
    if (Viewport* vp = vpFrom_.get()) vp->request_update();
    if (in && vpTo_.get()) capture_into(*in, *vpTo_.get(), self);
    if (out && vpFrom_.get()) capture_into(*out, *vpFrom_.get(), self);
  }
  if (copySizeFlags) {
    // The outgoing control comes first, since its space in the container is the one being taken
    // over.
    if (Control* source = out ? out : in) {
      set_h_size_flags(source->get_h_size_flags());
      set_v_size_flags(source->get_v_size_flags());
    }
  }
  if (attach) attach_to_container(std::move(self));
  else if (self) selfHold_ = std::move(self);
  // Comes after attaching, as _enter_tree may turn processing off.
  set_process(true);
}

ControlTransition* ControlTransition::play_owned(std::unique_ptr<ControlTransition> transition) {
  if (!transition) return nullptr;
  ControlTransition* raw = transition.get();
  // Checked before the transition is given to itself. Without a container it would have nowhere to
  // go and would keep itself alive; here it is simply freed on return.
  if (!raw->parent_.get()) {
    platform::log_line("ControlTransition: no container to play in");
    return nullptr;
  }
  // The object owns itself only for a moment: play passes selfHold_ on to the container through
  // attach_to_container.
  raw->selfHold_ = std::move(transition);
  raw->play();
  return raw;
}

void ControlTransition::discard(ControlTransition* transition) {
  if (transition == nullptr) return;
  // The tree is asked of the holder, which is still in it after the transition has left. A
  // transition without a parent is left as it is.
  if (Node* holder = transition->get_parent()) dispose(holder->remove_child(transition), holder->get_tree());
}

// Also rewinds, which _end does not do. Playing a finished transition again without this would end
// it at the first frame, as tme is still at length.
void ControlTransition::stop() {
  pause();
  tme = 0.0;
  material().set_shader_param("perc", 0.0f);
}

void ControlTransition::_enter_tree() {
  platform::TextureRect::_enter_tree();
  material().set_shader_param("perc", 0.0f);
  if (initialized_) return;
  // Here the setup waits for the first frame_step; only processing is turned on, so that this step
  // comes.
  if (playOnStart) {
    set_process(true);
    return;
  }
  setup_from_fields();
  set_process(false);
}

// Fills from the exported paths only what code has not set: a control given through the setters
// wins over toControl or fromControl. If no incoming control is named, the parent of the
// transition is taken. With both sides already set nothing is changed.
void ControlTransition::setup_from_fields() {
  // Noted before the paths are resolved, because below it matters whether a control was set by a
  // call and not just whether one was found.
  const bool toSet = controlTo_.is_valid();
  const bool fromSet = controlFrom_.is_valid();
  Control* out = controlFrom_.get();
  if (!out && !fromControl.empty()) out = dynamic_cast<Control*>(get_node(fromControl));
  Control* in = controlTo_.get();
  if (!in && !toControl.empty()) in = dynamic_cast<Control*>(get_node(toControl));
  Node* container = parent_.get();
  if (!container && !controlParent.empty()) container = get_node(controlParent);
  if (!in) in = dynamic_cast<Control*>(get_parent());
  // Without a place given, the control goes back where it stands (a dialog opened over another
  // stays over it).
  const int index = childIndexGiven_ ? childIndex_ : -1;
  if (!out) {
    if (!toSet) set_control(in, container, index);
  } else if (!toSet) {
    if (!fromSet) set_transition(out, in, container, index);
    else set_control(in, container, index);
  } else if (!fromSet) {
    set_from_control(out);
  }
}

void ControlTransition::frame_step(double delta) {
  // Starting or ending may destroy the transition, so its fields may be touched after play only if
  // this reference still holds.
  platform::Weak<ControlTransition> self(this);
  if (playOnStart) {
    // Cleared first so that the setup happens once.
    playOnStart = false;
    setup_from_fields();
    play();
    if (!self) return;
  }
  tme += delta;
  // The time is capped so that the last picture is exact. With a length of 0.5, a time of 0.48 and
  // a frame of 0.033, the step gets 0.5 and "perc" is 1, and then _end follows.
  step(std::min(length, tme), delta);
  if (tme >= length) _end();
}

void ControlTransition::step(double time, double /*delta*/) {
  // A length of 0 jumps to the finished picture and avoids a division by zero.
  material().set_shader_param("perc", length > 0.0 ? static_cast<float>(time / length) : 1.0f);
}

// Returns a control to the container at the stored index. One that is already there only gets its
// position.
void ControlTransition::place_in_container(Control& control, glm::vec2 position) {
  Node* container = parent_.get();
  if (!container) return;
  if (control.get_parent() != container) {
    std::unique_ptr<Control> owned = detach(control);
    if (!owned) return;
    const int index = childIndex_ < container->get_child_count() ? childIndex_ : -1;
    container->add_child(std::move(owned), index);
  }
  control.set_position(position);
}

// Takes a control out of a viewport before that is freed and passes ownership to the released
// handler, or to owned_ if there is none. A control that stands elsewhere is not touched.
void ControlTransition::release_from(Control* control, Viewport* target) {
  if (!control || !target || control->get_parent() != target) return;
  std::unique_ptr<Node> node = target->remove_child(control);
  std::unique_ptr<Control> owned(static_cast<Control*>(node.release()));
  if (released) released(std::move(owned));
  else owned_.push_back(std::move(owned));
}

void ControlTransition::_end() { _end(reattach, freeOnEnd); }

// Ends the animation: the transition leaves the container, the controls go back, the callback is
// told, and last the transition is freed or kept. The order matters, since the object lives in the
// local self from the removal on.
void ControlTransition::_end(bool reattachControl, bool free) {
  set_process(false);
  // Fetched now, because after the removal get_tree may no longer find the tree that dispose
  // needs.
  platform::SceneTree* tree = get_tree();
  std::unique_ptr<Node> self;
  Node* container = parent_.get();
  // Leaving first frees the index, so that the returning control can take the same place.
  if (container && get_parent() == container) self = container->remove_child(this);
  Control* in = controlTo_.get();
  Control* out = controlFrom_.get();
  if (reattachControl) {
    // In reverse the outgoing control is the one visible at the end, so it returns and the
    // incoming one counts as left over.
    if (reverse_ && out) {
      if (container && out->get_parent() != container) place_in_container(*out, contPos2_);
      else release_from(out, vpFrom_.get());
      if (keepOutControl) release_from(in, vpTo_.get());
    } else if (in) {
      if (container && in->get_parent() != container) place_in_container(*in, contPos_);
      else release_from(in, vpTo_.get());
      if (keepOutControl) release_from(out, vpFrom_.get());
    }
  } else if (keepOutControl) {
    // Controls that are neither put back nor released stay in their viewports and are freed with
    // the transition.
    if (reverse_) release_from(in, vpTo_.get());
    else release_from(out, vpFrom_.get());
  }
  if (callback_.is_valid()) {
    // Cleared during the call, so that an end from inside the callback calls nobody.
    MethodRef callback = callback_;
    callback_ = MethodRef();
    platform::Weak<ControlTransition> alive(this);
    callback.call({MethodArg(this)});
    // The callback may have destroyed the transition; its field may be written only while the
    // object exists.
    if (alive) callback_ = callback;
  }
  if (free) {
    if (self) {
      // Without a tree this deletes the object at once, so nothing after it may use a member.
      dispose(std::move(self), tree);
    } else if (selfHold_) {
      dispose(std::move(selfHold_), tree);
    } else if (is_inside_tree()) {
      queue_free();
    }
  } else if (self) {
    // Not freed but out of the container: it owns itself so that it can be played again.
    selfHold_ = std::move(self);
  }
}

// Copies settings, not the running state: controls, container, callback and elapsed time stay
// behind.
void ControlTransition::copy_base_to(ControlTransition& copy) const {
  copy.length = length;
  copy.freeOnEnd = freeOnEnd;
  copy.reattach = reattach;
  copy.keepOutControl = keepOutControl;
  copy.copySizeFlags = copySizeFlags;
  copy.set_reverse(reverse_);
  *copy.get_material() = *get_material();
  // The material brings the current progress along, and the copy has to start at 0.
  copy.material().set_shader_param("perc", 0.0f);
  copy.set_mouse_filter(get_mouse_filter());
}

std::unique_ptr<ControlTransition> ControlTransition::duplicate() const {
  auto copy = std::make_unique<ControlTransition>(false, get_name());
  copy_base_to(*copy);
  return copy;
}

// A plain cross-fade: at t 0.25 the incoming picture has weight 0.25 and the outgoing one 0.75,
// with no edge colour.
TransitionShade ControlTransition::shade(float, float, float t) const { return {t, 1.0f - t, {}}; }

void ControlTransition::_draw(platform::UiPainter& painter) {
  const glm::vec2 size = get_size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  const ImageTextureRef to = vpTo_.get() ? vpTo_.get()->get_texture() : nullptr;
  // Read from the material and not from vpFrom_, so a texture set directly as the parameter is
  // shown too.
  const ImageTextureRef from = material().get_param_or<ImageTextureRef>("TEXTURE2", nullptr);
  // A width of 1 is taken to be the blank texture, which is not worth drawing.
  const bool hasFrom = from && from->get_width() > 1;
  const bool hasTo = to && to->get_width() > 0;
  const float perc = clamp01(get_perc());
  // Reverse runs the same picture backwards: "perc" 0.25 is drawn as t 0.75.
  const float t = reverse_ ? 1.0f - perc : perc;
  const glm::ivec2 cells = glm::max(shade_cells(), glm::ivec2(1));
  const glm::vec2 cell = size / glm::vec2(cells);
  for (int cy = 0; cy < cells.y; ++cy) {
    for (int cx = 0; cx < cells.x; ++cx) {
      // The shade is taken at the middle of the cell: column 1 of 4 gives u 0.375. One value holds
      // for the whole cell, so more cells give a finer front.
      const float u = (static_cast<float>(cx) + 0.5f) / static_cast<float>(cells.x);
      const float v = (static_cast<float>(cy) + 0.5f) / static_cast<float>(cells.y);
      const TransitionShade s = shade(u, v, t);
      const platform::Rect2 rect{glm::vec2(static_cast<float>(cx), static_cast<float>(cy)) * cell, cell};
      // The cell covers the same fraction of the texture as of the control, so a capture of
      // another size is stretched to fit.
      const glm::vec2 uv0{static_cast<float>(cx) / static_cast<float>(cells.x), static_cast<float>(cy) / static_cast<float>(cells.y)};
      const glm::vec2 uvSize{1.0f / static_cast<float>(cells.x), 1.0f / static_cast<float>(cells.y)};
      if (hasFrom && s.from > 0.0f) {
        painter.draw_texture(*from, rect, {uv0 * from->get_size(), uvSize * from->get_size()}, {1.0f, 1.0f, 1.0f, s.from});
      }
      if (hasTo && s.to > 0.0f) {
        painter.draw_texture(*to, rect, {uv0 * to->get_size(), uvSize * to->get_size()}, {1.0f, 1.0f, 1.0f, s.to});
      }
      // The edge colour goes over both pictures, so it is drawn last.
      if (s.edge.a > 0.0f) painter.draw_rect(rect, s.edge);
    }
  }
}

// --- ControlTrans_Wipe ---

ControlTrans_Wipe::ControlTrans_Wipe(bool installShader, std::string name) : ControlTransition(false, std::move(name)) {
  // Every wipe has a material of its own.
  set_material(std::make_shared<platform::ShaderMaterial>());
  if (installShader) material().set_shader("shaders/UI/control_animation/control_simple_wipe");
  // The new material has none of the parameters the base constructor set, so they are written
  // again, followed by the defaults of the wipe through its setters.
  material().set_shader_param("perc", 0.0f);
  material().set_shader_param("reverse", false);
  set_offset(offset);
  set_edge_color(color);
  set_edge_size(edgeSize);
  set_leading_fade(leadingFade);
  set_trailing_fade(trailingFade);
  set_angle(angle);
}

void ControlTrans_Wipe::set_offset(float value) {
  offset = clamp01(value);
  material().set_shader_param("offset", offset);
}
void ControlTrans_Wipe::set_edge_color(Color value) {
  color = value;
  material().set_shader_param("color", color);
}
void ControlTrans_Wipe::set_edge_size(float value) {
  edgeSize = value;
  material().set_shader_param("colorSize", edgeSize);
}
void ControlTrans_Wipe::set_leading_fade(float value) {
  leadingFade = value;
  material().set_shader_param("leadingFade", leadingFade);
}
void ControlTrans_Wipe::set_trailing_fade(float value) {
  trailingFade = value;
  material().set_shader_param("trailingFade", trailingFade);
}
void ControlTrans_Wipe::set_angle(float value) {
  angle = value;
  material().set_shader_param("angle", angle);
}

// The fields are written directly and not through the setters, because copy_base_to has already
// copied the material with the matching parameters.
void ControlTrans_Wipe::copy_wipe_to(ControlTrans_Wipe& copy) const {
  copy_base_to(copy);
  copy.offset = offset;
  copy.color = color;
  copy.edgeSize = edgeSize;
  copy.leadingFade = leadingFade;
  copy.trailingFade = trailingFade;
  copy.angle = angle;
}

std::unique_ptr<ControlTransition> ControlTrans_Wipe::duplicate() const {
  auto copy = std::make_unique<ControlTrans_Wipe>(false, get_name());
  copy_wipe_to(*copy);
  return copy;
}

// Gives the place of a point along the direction of the wipe, from 0 at the start to 1 at the far
// end. At angle 0 it is just u; at 45 degrees the corner (0,0) gives 0, (1,0) gives 0.5 and (1,1)
// gives 1.
float ControlTrans_Wipe::along(float u, float v) const {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Half the length of the unit square's shadow on the direction; dividing by it makes the range 0
  // to 1 at any angle.
  const float half = 0.5f * (std::abs(c) + std::abs(s));
  const float proj = (u - 0.5f) * c + (v - 0.5f) * s;
  float pos = half > 0.0f ? (proj + half) / (2.0f * half) : u;
  if (offset > 0.0f) {
    // The position across the wipe. Mixing it in slants the front: at angle 0 with offset 0.5 the
    // result is 0.5 * u + 0.5 * v.
    const float cross = clamp01((-(u - 0.5f) * s + (v - 0.5f) * c) / std::max(half, 1e-6f) * 0.5f + 0.5f);
    pos = pos * (1.0f - offset) + cross * offset;
  }
  return clamp01(pos);
}

// Decides the mix at place s for a front that has come as far as progress says. Behind the front
// lie the solid edge, then the trailing fade, then the incoming picture; ahead lie the leading
// fade and the outgoing picture.
TransitionShade ControlTrans_Wipe::front_shade(float s, float progress, Color edgeColor) const {
  const float e = std::max(edgeSize, 0.0f);
  const float trail = std::max(trailingFade, 0.0f);
  const float lead = std::max(leadingFade, 0.0f);
  TransitionShade out;
  // The ends are whole: nothing of the front is left at either.
  if (progress >= 1.0f) {
    out.to = 1.0f;
    return out;
  }
  // Without this case a leading fade would already tint the first cells before the wipe has begun.
  if (progress <= 0.0f) {
    out.from = 1.0f;
    return out;
  }
  // The way is longer than 1 so that edge and trailing fade leave the far end by progress 1. With
  // edge 0.1, trail 0.2 and progress 0.5 the front is at 0.65: below 0.35 all is incoming, up to
  // 0.55 it blends, and up to 0.65 it is edge.
  const float front = progress * (1.0f + e + trail);
  if (s < front - e - trail) {
    out.to = 1.0f;
  } else if (s < front - e) {
    // In the example above s 0.45 gives (0.65 - 0.1 - 0.45) / 0.2 = 0.5, an even mix.
    out.to = trail > 0.0f ? (front - e - s) / trail : 1.0f;
    out.from = 1.0f - out.to;
  } else if (s < front) {
    out.edge = edgeColor;
  } else if (lead > 0.0f && s < front + lead) {
    out.from = 1.0f;
    out.edge = edgeColor;
    // The edge colour thins out from full strength at the front to nothing at front + lead, over
    // the outgoing picture.
    out.edge.a *= 1.0f - (s - front) / lead;
  } else {
    out.from = 1.0f;
  }
  return out;
}

TransitionShade ControlTrans_Wipe::shade(float u, float v, float t) const {
  return front_shade(along(u, v), t, color);
}

// --- ControlTrans_Blinds ---

ControlTrans_Blinds::ControlTrans_Blinds(bool installShader, std::string name) : ControlTrans_Wipe(false, std::move(name)) {
  // Each subclass passes false up to its base, so only the shader of the class being created is
  // installed.
  if (installShader) material().set_shader("shaders/UI/control_animation/control_blinds");
  set_num_blades(num_blades);
  set_blade_length(blade_length);
}

void ControlTrans_Blinds::set_num_blades(int value) {
  // At least one blade, as shade uses num_blades - 1 as the highest index.
  num_blades = std::max(value, 1);
  material().set_shader_param("numBlades", num_blades);
}

void ControlTrans_Blinds::set_blade_length(float value) {
  blade_length = clamp01(value);
  material().set_shader_param("bladeLength", blade_length);
}

void ControlTrans_Blinds::copy_blinds_to(ControlTrans_Blinds& copy) const {
  copy_wipe_to(copy);
  copy.num_blades = num_blades;
  copy.blade_length = blade_length;
}

std::unique_ptr<ControlTransition> ControlTrans_Blinds::duplicate() const {
  auto copy = std::make_unique<ControlTrans_Blinds>(false, get_name());
  copy_blinds_to(*copy);
  return copy;
}

// Spreads the starts of the blades so that the last one finishes at t 1. With 5 blades and
// blade_length 0.2, blade 2 starts at 2 / 4 * 0.8 = 0.4 and is done at 0.6. A single blade starts
// at 0.
float ControlTrans_Blinds::blade_progress(int k, float t) const {
  const float start = num_blades > 1 ? static_cast<float>(k) / static_cast<float>(num_blades - 1) * (1.0f - blade_length) : 0.0f;
  // With no length a blade flips at its start, and the division below is avoided.
  if (blade_length <= 0.0f) return t >= start ? 1.0f : 0.0f;
  return clamp01((t - start) / blade_length);
}

TransitionShade ControlTrans_Blinds::shade(float u, float v, float t) const {
  const float s = along(u, v) * static_cast<float>(num_blades);
  // The far end gives s equal to num_blades, which would be one blade too many; it is counted to
  // the last one. With 4 blades a position of 0.6 gives 2.4, so blade 2 at local 0.4.
  const int k = std::min(static_cast<int>(s), num_blades - 1);
  const float local = s - static_cast<float>(k);
  return front_shade(local, blade_progress(k, t), color);
}

// --- ControlTrans_ContraBlinds ---

ControlTrans_ContraBlinds::ControlTrans_ContraBlinds(bool installShader, std::string name)
    : ControlTrans_Blinds(false, std::move(name)) {
  if (installShader) material().set_shader("shaders/UI/control_animation/control_contra_blinds");
  set_color2(color2);
}

void ControlTrans_ContraBlinds::set_color2(Color value) {
  color2 = value;
  material().set_shader_param("color2", color2);
}

std::unique_ptr<ControlTransition> ControlTrans_ContraBlinds::duplicate() const {
  auto copy = std::make_unique<ControlTrans_ContraBlinds>(false, get_name());
  copy_blinds_to(*copy);
  // Its parameter has already come with the copied material.
  copy->color2 = color2;
  return copy;
}

TransitionShade ControlTrans_ContraBlinds::shade(float u, float v, float t) const {
  const float s = along(u, v) * static_cast<float>(num_blades);
  const int k = std::min(static_cast<int>(s), num_blades - 1);
  float local = s - static_cast<float>(k);
  const bool odd = (k % 2) == 1;
  // Every second blade is measured from its far end, so neighbours run toward each other, and
  // these use color2.
  if (odd) local = 1.0f - local;
  return front_shade(local, blade_progress(k, t),
                     odd ? color2 : color);
}

// --- ControlTrans_ContraWipe ---

ControlTrans_ContraWipe::ControlTrans_ContraWipe(bool installShader, std::string name)
    : ControlTrans_Wipe(false, std::move(name)) {
  if (installShader) material().set_shader("shaders/UI/control_animation/control_contra_wipe");
  set_color2(color2);
}

void ControlTrans_ContraWipe::set_color2(Color value) {
  color2 = value;
  material().set_shader_param("color2", color2);
}

std::unique_ptr<ControlTransition> ControlTrans_ContraWipe::duplicate() const {
  auto copy = std::make_unique<ControlTrans_ContraWipe>(false, get_name());
  copy_wipe_to(*copy);
  copy->color2 = color2;
  return copy;
}

TransitionShade ControlTrans_ContraWipe::shade(float u, float v, float t) const {
  const float s = along(u, v);
  const bool second = s >= 0.5f;
  // Two fronts start at both ends and meet in the middle: s 0.25 and s 0.75 both give 0.5, and s
  // 0.5 gives 1.
  const float local = second ? (1.0f - s) * 2.0f : s * 2.0f;
  return front_shade(local, t, second ? color2 : color);
}

// --- ControlTrans_CheckerWipe ---

ControlTrans_CheckerWipe::ControlTrans_CheckerWipe(bool installShader, std::string name)
    : ControlTrans_Wipe(false, std::move(name)) {
  if (installShader) material().set_shader("shaders/UI/control_animation/control_checker_wipe");
  set_square_length(squareLength);
  // A fresh material has no grid, so the default one is made here.
  if (!material().has_shader_param("grid")) set_grid(glm::vec2(grid));
}

void ControlTrans_CheckerWipe::set_square_length(float value) {
  squareLength = clamp01(value);
  material().set_shader_param("squareLength", squareLength);
}

// Keeps the field, the texture and the row count in step; shade uses the field to find its square
// in the texture.
void ControlTrans_CheckerWipe::store_grid(int columns, int rows, const std::vector<std::uint8_t>& bytes) {
  grid = {columns, rows};
  material().set_shader_param("grid", single_channel_texture(columns, rows, bytes, ImageTexture::Repeat::None));
  material().set_shader_param("rows", rows);
}

void ControlTrans_CheckerWipe::set_grid(glm::vec2 value) {
  if (!random) {
    set_checker(value);
    return;
  }
  const int columns = std::max(static_cast<int>(value.x), 1);
  const int rows = std::max(static_cast<int>(value.y), 1);
  std::vector<double> draws(static_cast<std::size_t>(columns * rows));
  // The range of the draws has no influence, as they are normalised: the lowest draw makes the
  // first square to start, the highest the last.
  for (double& d : draws) d = ui_randf(0.0, 100.0);
  store_grid(columns, rows, normalize_to_bytes(draws));
}

// Sets the checker pattern even if random is on.
void ControlTrans_CheckerWipe::set_checker(glm::vec2 value) {
  const int columns = std::max(static_cast<int>(value.x), 1);
  const int rows = std::max(static_cast<int>(value.y), 1);
  store_grid(columns, rows, checker_bytes(columns, rows));
}

std::vector<std::uint8_t> ControlTrans_CheckerWipe::grid_bytes() const {
  const auto texture = material().get_param_or<ImageTextureRef>("grid", nullptr);
  std::vector<std::uint8_t> out;
  if (!texture || !texture->image()) return out;
  for (int y = 0; y < texture->get_height(); ++y)
    for (int x = 0; x < texture->get_width(); ++x) out.push_back(byte_at(texture, x, y));
  return out;
}

std::unique_ptr<ControlTransition> ControlTrans_CheckerWipe::duplicate() const {
  auto copy = std::make_unique<ControlTrans_CheckerWipe>(false, get_name());
  copy_wipe_to(*copy);
  copy->random = random;
  // The copied material brings the grid texture, so the copy shows the same random pattern instead
  // of a new one; only the size has to follow.
  copy->grid = grid;
  copy->squareLength = squareLength;
  return copy;
}

// Four cells per square let the front be seen moving inside it, up to 128 on each axis: a grid of
// 8 gives 32, one of 40 gives 128.
glm::ivec2 ControlTrans_CheckerWipe::shade_cells() const { return glm::min(grid * 4, glm::ivec2(128)); }

TransitionShade ControlTrans_CheckerWipe::shade(float u, float v, float t) const {
  const auto texture = material().get_param_or<ImageTextureRef>("grid", nullptr);
  const int cx = std::min(static_cast<int>(u * static_cast<float>(grid.x)), grid.x - 1);
  const int cy = std::min(static_cast<int>(v * static_cast<float>(grid.y)), grid.y - 1);
  const float delay = static_cast<float>(byte_at(texture, cx, cy)) / 255.0f;
  // The byte of a square delays its start, yet leaves time to finish. With squareLength 0.25, byte
  // 0 runs from 0 to 0.25 and byte 255 from 0.75 to 1.
  const float start = delay * (1.0f - squareLength);
  const float local = squareLength > 0.0f ? clamp01((t - start) / squareLength) : (t >= start ? 1.0f : 0.0f);
  // Inside a square the front runs along u from left to right, so angle and offset have no effect
  // here.
  return front_shade(fract(u * static_cast<float>(grid.x)),
                     local, color);
}

// --- ControlTrans_ColumnWipe ---

ControlTrans_ColumnWipe::ControlTrans_ColumnWipe(bool installShader, std::string name)
    : ControlTrans_Wipe(false, std::move(name)) {
  if (installShader) material().set_shader("shaders/UI/control_animation/control_column_wipe");
  set_column_length(columnLength);
  // The number of columns that share one colour. The noise texture is not made here; play adds it
  // if it is missing.
  material().set_shader_param("colorScale", static_cast<float>(columns) / static_cast<float>(num_colors));
}

void ControlTrans_ColumnWipe::set_columns(int count) {
  set_columns(count, randomStart, period, octaves, lacunarity, persistence);
}

// The noise settings hold for this call only and are not stored in the fields, unlike the number
// of columns. A new seed is drawn each time, so equal arguments give a different pattern.
void ControlTrans_ColumnWipe::set_columns(int count, bool randomStartValue, double periodValue, int octavesValue,
                                          double lacunarityValue, double persistenceValue) {
  columns = std::max(count, 1);
  std::vector<double> values(static_cast<std::size_t>(columns));
  if (!randomStartValue) {
    platform::OpenSimplexNoise noise(static_cast<std::int64_t>(ui_random()()));
    // The period is a share of the width: 0.5 with 40 columns means 20 columns. The waves thus
    // look alike for any number of columns.
    noise.set_period(static_cast<double>(columns) * periodValue);
    noise.set_octaves(octavesValue);
    noise.set_lacunarity(lacunarityValue);
    noise.set_persistence(persistenceValue);
    for (int i = 0; i < columns; ++i) values[static_cast<std::size_t>(i)] = (noise.get_noise_2d(i, 0.0) + 1.0) / 2.0;
  } else {
    // Independent draws make neighbouring columns start without any relation, while noise lets
    // them follow each other in waves.
    for (double& v : values) v = ui_randf(0.0, 100.0);
  }
  material().set_shader_param("noise", single_channel_texture(columns, 1, normalize_to_bytes(values),
                                                              ImageTexture::Repeat::Mirrored));
  material().set_shader_param("colorScale", static_cast<float>(columns) / static_cast<float>(num_colors));
}

// Builds a palette one pixel high with one pixel per colour. An empty list removes the palette.
void ControlTrans_ColumnWipe::set_colors(const std::vector<Color>& colorList) {
  if (colorList.empty()) {
    set_color_texture(nullptr);
    return;
  }
  platform::Image image(static_cast<int>(colorList.size()), 1);
  for (std::size_t i = 0; i < colorList.size(); ++i) {
    const Color& c = colorList[i];
    image.set_pixel(static_cast<int>(i), 0, {platform::to_byte(c.r), platform::to_byte(c.g), platform::to_byte(c.b), platform::to_byte(c.a)});
  }
  set_color_texture(ImageTexture::from_image(std::move(image), false, ImageTexture::Repeat::Repeat));
}

void ControlTrans_ColumnWipe::set_color_texture(ImageTextureRef texture) {
  if (!texture) {
    // With no palette column_color falls back to the single edge colour.
    colors = nullptr;
    material().set_shader_param("colors", get_blank_texture());
    material().set_shader_param("colorScale", 1.0f);
    num_colors = 1;
    return;
  }
  colors = texture;
  num_colors = std::max(texture->get_width(), 1);
  material().set_shader_param("colors", texture);
  material().set_shader_param("colorScale", static_cast<float>(columns) / static_cast<float>(num_colors));
}

void ControlTrans_ColumnWipe::set_column_length(float value) {
  columnLength = clamp01(value);
  material().set_shader_param("columnLength", columnLength);
}

std::vector<std::uint8_t> ControlTrans_ColumnWipe::column_bytes() const {
  const auto texture = material().get_param_or<ImageTextureRef>("noise", nullptr);
  std::vector<std::uint8_t> out;
  if (!texture || !texture->image()) return out;
  for (int x = 0; x < texture->get_width(); ++x) out.push_back(byte_at(texture, x, 0));
  return out;
}

void ControlTrans_ColumnWipe::play(bool play, bool capture, bool attach) {
  // The base may put the transition into the tree; the textures that are still missing are added
  // after that.
  ControlTrans_Wipe::play(play, capture, attach);
  if (!play) return;
  if (!material().has_shader_param("colors")) {
    material().set_shader_param("colors", colors ? colors : get_blank_texture());
  }
  // A single column needs no noise: byte_at then returns 0 and the column starts at once.
  if (columns > 1 && !material().has_shader_param("noise")) set_columns(columns);
}

void ControlTrans_ColumnWipe::copy_columns_to(ControlTrans_ColumnWipe& copy) const {
  copy_wipe_to(copy);
  copy.randomStart = randomStart;
  copy.period = period;
  copy.octaves = octaves;
  copy.lacunarity = lacunarity;
  copy.persistence = persistence;
  copy.columns = columns;
  copy.columnLength = columnLength;
  copy.colors = colors;
  copy.num_colors = num_colors;
}

std::unique_ptr<ControlTransition> ControlTrans_ColumnWipe::duplicate() const {
  auto copy = std::make_unique<ControlTrans_ColumnWipe>(false, get_name());
  copy_columns_to(*copy);
  return copy;
}

// One cell per column across, within 8 to 128, and 24 rows so that the front can be seen moving
// down a column.
glm::ivec2 ControlTrans_ColumnWipe::shade_cells() const { return {std::clamp(columns, 8, 128), 24}; }

float ControlTrans_ColumnWipe::column_progress(float u, float /*v*/, float t) const {
  const auto texture = material().get_param_or<ImageTextureRef>("noise", nullptr);
  const int i = std::min(static_cast<int>(u * static_cast<float>(columns)), columns - 1);
  // The noise byte delays the column. With columnLength 0.4, byte 128 starts it at about 0.3 and
  // it is done at about 0.7, while byte 255 ends exactly at 1.
  const float start = static_cast<float>(byte_at(texture, i, 0)) / 255.0f * (1.0f - columnLength);
  if (columnLength <= 0.0f) return t >= start ? 1.0f : 0.0f;
  return clamp01((t - start) / columnLength);
}

Color ControlTrans_ColumnWipe::column_color(float u) const {
  if (!colors || !colors->image()) return color;
  const int i = std::min(static_cast<int>(u * static_cast<float>(columns)), columns - 1);
  // Spreads the palette evenly over the columns: with 12 columns and 3 colours, column 5 gets 5 *
  // 3 / 12 = 1, the second colour.
  const int k = std::clamp(i * num_colors / std::max(columns, 1), 0, num_colors - 1);
  const auto px = colors->image()->pixel(std::min(k, colors->get_width() - 1), 0);
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

TransitionShade ControlTrans_ColumnWipe::shade(float u, float v, float t) const {
  // The front runs along v within each column, so the angle of the wipe is not used.
  return front_shade(v, column_progress(u, v, t),
                     column_color(u));
}

// --- ControlTrans_ColumnSwirl ---

ControlTrans_ColumnSwirl::ControlTrans_ColumnSwirl(bool installShader, std::string name)
    : ControlTrans_ColumnWipe(false, std::move(name)) {
  if (installShader) material().set_shader("shaders/UI/control_animation/control_column_swirl");
  set_swirl_amount(swirlAmount);
}

void ControlTrans_ColumnSwirl::set_swirl_amount(float value) {
  swirlAmount = value;
  material().set_shader_param("swirlAmount", swirlAmount);
}

std::unique_ptr<ControlTransition> ControlTrans_ColumnSwirl::duplicate() const {
  auto copy = std::make_unique<ControlTrans_ColumnSwirl>(false, get_name());
  copy_columns_to(*copy);
  copy->swirlAmount = swirlAmount;
  return copy;
}

TransitionShade ControlTrans_ColumnSwirl::shade(float u, float v, float t) const {
  // The columns lean as they come: each row starts a little earlier or later along a wave.
  const float a = 0.15f * (1.0f - columnLength);
  // A swirlAmount of 2 gives one full wave while u + v grows by 1.
  const float shift = a * std::sin((u + v) * swirlAmount * std::numbers::pi_v<float>);
  // Stretches the time so that no row starts early or ends late: as shift stays within -a and a,
  // te is at most 0 at t 0 and at least 1 at t 1. With columnLength 0.5, a is 0.075 and the time
  // runs over a span of 1.15.
  const float te = t * (1.0f + 2.0f * a) - a - shift;
  return front_shade(v, column_progress(u, v, clamp01(te)),
                     column_color(u));
}

}  // namespace qv
