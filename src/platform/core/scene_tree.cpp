/*
 * Runs the frame loop over a node tree and, at the end of each frame, does the work that was
 * postponed during it. Walks go through a cached snapshot of weak references, so callbacks may
 * free or move nodes while a walk is running. Deferred calls, deletes and scene switches wait in
 * their own queues until flush() drains them. Input arrives separately through push_input, which
 * walks the same snapshot backwards. Groups store raw pointers in the order of joining and are
 * sorted by tree position when read.
 */
#include "platform/core/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_event.h"
#include "platform/io/log.h"

namespace platform {

namespace {

// Tree order: compare the chains of child indices from the root.
std::vector<int> index_chain(const Node* node) {
  std::vector<int> chain;
  // The root gives an empty chain, and the first child of its second child gives {1, 0}. Comparing
  // chains as vectors puts a parent before its children, since a prefix sorts first.
  for (const Node* n = node; n && n->get_parent(); n = n->get_parent()) chain.push_back(n->get_index());
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
  root_->propagate_enter(this);
  root_->propagate_ready();
}

SceneTree::~SceneTree() {
  // Leaving the tree comes before marking and destroying, the same order as in free_now, so exit
  // callbacks run while the nodes and the tree's members still exist.
  order_.reset();
  root_->propagate_exit();
  root_->mark_subtree_freed();
  root_.reset();
}

// --- main loop ---

void SceneTree::iteration(double delta) {
  if (!(delta > 0.0)) delta = 0.0;  // also catches NaN
  physics_accum_ += delta;
  int steps = 0;
  // The small tolerance keeps a frame of exactly one step from losing it to rounding.
  constexpr double tolerance = 1e-9;
  // A delta of 0.05 runs three steps. A delta of 0.21 holds 12.6 steps: eight run, and the fmod
  // below cuts the remaining 4.6 down to 0.6 of a step, about 0.01 s.
  while (physics_accum_ + tolerance >= PHYSICS_STEP && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
    physics_accum_ -= PHYSICS_STEP;
    ++steps;
    physics_step();
  }
  if (physics_accum_ >= PHYSICS_STEP) physics_accum_ = std::fmod(physics_accum_, PHYSICS_STEP);
  // The tolerance can let a step run slightly early, which leaves a tiny negative remainder.
  if (physics_accum_ < 0.0) physics_accum_ = 0.0;

  process_step(delta);
  advance_timers(delta);
  flush();
  // Advanced last, so events pushed from now on are stamped with the number the next iteration
  // runs under.
  ++frame_;
  input_.set_frame(frame_);
}

std::shared_ptr<const SceneTree::Order> SceneTree::tree_order() {
  if (order_) return order_;
  auto order = std::make_shared<Order>();
  std::vector<Node*> stack{root_.get()};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    order->emplace_back(node);
    // Pushed in reverse so that the first child is popped first: a root with children A and B,
    // where A has a child C, gives root, A, C, B.
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) stack.push_back(it->get());
  }
  order_ = std::move(order);
  return order_;
}

void SceneTree::physics_step() {
  ++physics_frame_;
  const auto order = tree_order();
  for (const Weak<Node>& weak : *order) {
    Node* node = weak.get();
    // Checked again at each node, because an earlier callback in this walk may have freed it,
    // taken it out of the tree or paused the tree.
    if (node && node->tree_ == this && node->is_physics_processing() && node->can_process())
      node->_physics_process(PHYSICS_STEP);
  }
}

void SceneTree::process_step(double delta) {
  const auto order = tree_order();
  for (const Weak<Node>& weak : *order) {
    Node* node = weak.get();
    if (node && node->tree_ == this && node->is_processing() && node->can_process()) node->_process(delta);
  }
}

void SceneTree::advance_timers(double delta) {
  if (timers_.empty()) return;
  // Expired timers are collected first and emitted after erase_if has finished, since a handler
  // may call create_timer and grow timers_. A timer made by such a handler starts counting in the
  // next frame.
  std::vector<std::shared_ptr<SceneTreeTimer>> fired;
  std::erase_if(timers_, [&](const std::shared_ptr<SceneTreeTimer>& timer) {
    if (paused_ && !timer->process_always_) return false;
    timer->time_left_ -= delta;
    if (timer->time_left_ > 0.0) return false;
    timer->time_left_ = 0.0;
    fired.push_back(timer);
    return true;
  });
  for (const auto& timer : fired) timer->timeout.emit();
}

void SceneTree::flush() {
  for (;;) {
    bool worked = flush_deferred_calls();
    // The flush call stands left of || so that it runs even when worked is already true; the other
    // way round, it would be skipped.
    worked = flush_deletes() || worked;
    worked = flush_scene_switch() || worked;
    if (!worked) break;
  }
}

bool SceneTree::flush_deferred_calls() {
  if (deferred_.empty()) return false;
  // Calls deferred while flushing run in this same flush, after the ones already queued.
  while (!deferred_.empty()) {
    std::vector<DeferredCall> batch;
    // Swapping empties the queue before anything runs, so a call can append to deferred_ without
    // disturbing this loop.
    batch.swap(deferred_);
    for (DeferredCall& call : batch) {
      if (call.bound) {
        const auto life = call.target.lock();
        if (!life || !life->alive.load(std::memory_order_acquire)) continue;
      }
      call.call();
    }
  }
  return true;
}

bool SceneTree::flush_deletes() {
  if (delete_queue_.empty()) return false;
  while (!delete_queue_.empty()) {
    std::vector<Weak<Node>> batch;
    batch.swap(delete_queue_);
    // A node queued twice, or already freed along with an ancestor, reads as null here and is
    // passed over.
    for (const Weak<Node>& weak : batch)
      if (Node* node = weak.get()) free_now(node);
  }
  return true;
}

bool SceneTree::flush_scene_switch() {
  if (!switch_pending_) return false;
  // The request is cleared before the switch runs, so a change_scene made while the new scene is
  // being built is kept for the next pass of flush().
  switch_pending_ = false;
  auto make = std::move(pending_switch_);
  pending_switch_ = nullptr;
  switch_scene_now(make);
  return true;
}

// --- input ---

void SceneTree::push_input(const InputEvent& event) {
  input_.parse_event(event);
  // A handler may push another event from inside this one. Saving the flag keeps the inner event's
  // result from marking the outer event as handled.
  const bool outer_handled = input_handled_;
  input_handled_ = false;
  const auto order = tree_order();
  auto dispatch = [&](bool unhandled) {
    for (auto it = order->rbegin(); it != order->rend() && !input_handled_; ++it) {
      Node* node = it->get();
      if (!node || node->tree_ != this || !node->can_process()) continue;
      if (unhandled) {
        if (node->is_processing_unhandled_input()) node->_unhandled_input(event);
      } else if (node->is_processing_input()) {
        node->_input(event);
      }
    }
  };
  dispatch(false);
  if (!input_handled_ && gui_stage_ && gui_stage_(event)) input_handled_ = true;
  if (!input_handled_) dispatch(true);
  input_handled_ = outer_handled;
}

// --- deferred calls and timers ---

void SceneTree::call_deferred(std::function<void()> call) {
  if (call) deferred_.push_back(DeferredCall{std::move(call), {}, false});
}

void SceneTree::call_deferred(const Object& target, std::function<void()> call) {
  // The bound flag is needed because an expired weak_ptr and one that was never set both lock to
  // null; only the first means the call must be skipped.
  if (call) deferred_.push_back(DeferredCall{std::move(call), target.life(), true});
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always) {
  auto timer = std::make_shared<SceneTreeTimer>(seconds, process_always);
  // The tree shares ownership, so the timeout still fires if the caller drops the returned
  // pointer.
  timers_.push_back(timer);
  return timer;
}

// --- groups ---

void SceneTree::group_add(const std::string& group, Node* node) {
  auto& members = groups_[group];
  if (std::find(members.begin(), members.end(), node) == members.end()) members.push_back(node);
}

void SceneTree::group_remove(const std::string& group, Node* node) {
  const auto it = groups_.find(group);
  if (it == groups_.end()) return;
  std::erase(it->second, node);
  // Empty groups are erased, which lets has_group test only for the key.
  if (it->second.empty()) groups_.erase(it);
}

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) const {
  const auto it = groups_.find(std::string(group));
  if (it == groups_.end()) return {};
  std::vector<std::pair<std::vector<int>, Node*>> keyed;
  keyed.reserve(it->second.size());
  for (Node* node : it->second) keyed.emplace_back(index_chain(node), node);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Node*> out;
  out.reserve(keyed.size());
  for (auto& entry : keyed) out.push_back(entry.second);
  return out;
}

bool SceneTree::has_group(std::string_view group) const { return groups_.contains(std::string(group)); }

void SceneTree::for_each_in_group(std::string_view group, const std::function<void(Node&)>& fn) {
  // Weak copies are taken up front because fn may free members or change the group.
  std::vector<Weak<Node>> members;
  for (Node* node : get_nodes_in_group(group)) members.emplace_back(node);
  for (const Weak<Node>& weak : members) {
    Node* node = weak.get();
    if (node && node->tree_ == this && node->is_in_group(group)) fn(*node);
  }
}

// --- freeing and scenes ---

void SceneTree::queue_delete(Node* node) { delete_queue_.emplace_back(node); }

void SceneTree::free_now(Node* node) {
  if (!node) return;
  if (node == root_.get()) {
    log_line("SceneTree: the root cannot be freed");
    return;
  }
  Node* parent = node->get_parent();
  if (!parent) return;  // owned outside the tree
  // Watches the node across remove_child, whose exit callbacks may move or free it.
  Weak<Node> alive(node);
  std::unique_ptr<Node> owned = parent->remove_child(node);
  if (!owned) {
    // The exit callbacks moved it elsewhere; free it from where it is now.
    if (Node* moved = alive.get(); moved && moved->get_parent()) owned = moved->get_parent()->remove_child(moved);
    if (!owned) return;
  }
  owned->mark_subtree_freed();
  owned.reset();
}

bool SceneTree::change_scene(std::string_view path) {
  if (!scenes_.has(path)) {
    log_line("Unknown scene \"" + std::string(path) + "\"");
    return false;
  }
  // The path is copied because the view may not live until the switch. A later request before the
  // flush replaces this one.
  std::string key(path);
  pending_switch_ = [this, key] { return scenes_.instantiate(key); };
  switch_pending_ = true;
  return true;
}

void SceneTree::change_scene_to(std::unique_ptr<Node> scene) {
  // std::function needs a copyable callable, so the move-only scene pointer is held through a
  // shared_ptr.
  auto holder = std::make_shared<std::unique_ptr<Node>>(std::move(scene));
  pending_switch_ = [holder] { return std::move(*holder); };
  switch_pending_ = true;
}

void SceneTree::switch_scene_now(const std::function<std::unique_ptr<Node>()>& make) {
  if (Node* old = current_scene_.get()) {
    old->propagate_cleanup();
    // Read again rather than reusing old, as cleanup callbacks may have freed the scene; free_now
    // ignores null.
    free_now(current_scene_.get());
  }
  current_scene_.reset();
  std::unique_ptr<Node> scene = make ? make() : nullptr;
  // When nothing was built, the old scene is already gone and the tree has no current scene.
  if (!scene) return;
  current_scene_ = Weak<Node>(root_->add_child(std::move(scene)));
}

// --- quitting ---

void SceneTree::quit(int exit_code) {
  quit_requested_ = true;
  exit_code_ = exit_code;
}

// --- groups outside the tree ---

std::vector<Node*> group_members(const SceneTree* tree, std::string_view group, std::initializer_list<Node*> roots) {
  std::vector<Node*> members;
  auto add = [&members](Node* node) {
    if (std::find(members.begin(), members.end(), node) == members.end()) members.push_back(node);
  };
  if (tree != nullptr) {
    for (Node* node : tree->get_nodes_in_group(group)) add(node);
  }
  // A lambda cannot name itself, so it receives itself as an argument in order to recurse. Nodes
  // already found through the tree are filtered out by add.
  auto collect = [&](auto&& self, Node& node) -> void {
    if (node.is_in_group(group)) add(&node);
    for (Node* child : node.get_children()) self(self, *child);
  };
  for (Node* root : roots) {
    if (root != nullptr) collect(collect, *root);
  }
  return members;
}

}  // namespace platform
