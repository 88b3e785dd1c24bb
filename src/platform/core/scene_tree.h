#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/scene_registry.h"
#include "platform/core/signal.h"
#include "platform/input/input.h"

namespace platform {

class InputEvent;

// A one-shot timer of the tree: counts down in frame time and emits `timeout` once, then is dropped.
// It stands still while the tree is paused unless it was made to process always.
class SceneTreeTimer : public Object {
 public:
  SceneTreeTimer(double seconds, bool process_always) : time_left_(seconds), process_always_(process_always) {}

  Signal<> timeout;

  double get_time_left() const { return time_left_; }
  void set_time_left(double seconds) { time_left_ = seconds; }
  bool is_process_always() const { return process_always_; }

 private:
  friend class SceneTree;
  double time_left_;
  bool process_always_;
};

// The tree of nodes and the main-loop step. The root node is named "root", so the scene "Game" under
// it is "/root/Game". All of it belongs to the main thread.
//
// One frame, iteration(delta):
//   1. fixed-rate steps: the frame time is accumulated and every whole 1/60 s runs _physics_process
//      on the tree (in tree order);
//   2. _process(delta) on the tree, in tree order;
//   3. timers count down and time out;
//   4. deferred calls run (calls they defer run in the same flush);
//   5. queued frees happen;
//   6. a requested scene switch happens; 4 to 6 repeat until nothing is left;
//   7. the frame counter moves on.
// Input events are handed over with push_input between frames.
class SceneTree {
 public:
  static constexpr int PHYSICS_TICKS_PER_SECOND = 60;
  static constexpr double PHYSICS_STEP = 1.0 / PHYSICS_TICKS_PER_SECOND;
  // A slow frame runs at most this many fixed-rate steps; the rest of the backlog is dropped.
  static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  Node* get_root() const { return root_.get(); }

  // --- main loop ---
  void iteration(double delta);
  // The number of the running frame; input events pushed before iteration() belong to it.
  std::uint64_t get_frame() const { return frame_; }
  std::uint64_t get_physics_frame() const { return physics_frame_; }

  // --- input ---
  // Key, button and action state, updated by every pushed event before the nodes see it.
  Input& get_input() { return input_; }
  const Input& get_input() const { return input_; }
  // Dispatches one event: _input on the nodes in reverse tree order, then the interface stage (when
  // set), then _unhandled_input in reverse tree order; set_input_as_handled stops it.
  void push_input(const InputEvent& event);
  void set_input_as_handled() { input_handled_ = true; }
  bool is_input_handled() const { return input_handled_; }
  // The interface toolkit's turn between _input and _unhandled_input; returns true when it used the event.
  void set_gui_input_stage(std::function<bool(const InputEvent&)> stage) { gui_stage_ = std::move(stage); }

  // --- pausing ---
  void set_pause(bool paused) { paused_ = paused; }
  bool is_paused() const { return paused_; }

  // --- deferred calls and timers ---
  void call_deferred(std::function<void()> call);
  // Skipped when `target` has been freed by the time the call would run.
  void call_deferred(const Object& target, std::function<void()> call);
  std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = false);

  // --- groups ---
  // Members in tree order.
  std::vector<Node*> get_nodes_in_group(std::string_view group) const;
  bool has_group(std::string_view group) const;
  // Calls `fn` on every member in tree order; members that leave the group or are freed during the
  // walk are skipped.
  void for_each_in_group(std::string_view group, const std::function<void(Node&)>& fn);
  // Calls `method` with `args` on every member that is an `Iface`; the others are skipped.
  //   tree.call_group<MapInitListener>("map_init_notify", &MapInitListener::map_initialized, arena);
  template <typename Iface, typename Method, typename... A>
  void call_group(std::string_view group, Method method, const A&... args) {
    for_each_in_group(group, [&](Node& node) {
      if (auto* target = dynamic_cast<Iface*>(&node)) (target->*method)(args...);
    });
  }

  // --- scenes ---
  SceneRegistry& scenes() { return scenes_; }
  const SceneRegistry& scenes() const { return scenes_; }
  Node* get_current_scene() const { return current_scene_.get(); }
  // Adds nothing: marks a node already under the root as the current scene.
  void set_current_scene(Node* scene) { current_scene_ = Weak<Node>(scene); }
  // Switches to the scene at `path` at the end of the frame. False (with the registry's log line) when
  // no scene is registered there; the current scene then stays.
  bool change_scene(std::string_view path);
  // Switches to a scene built by the caller, at the end of the frame.
  void change_scene_to(std::unique_ptr<Node> scene);
  // The switch itself, at once: cleanup over the current scene (children before parents), free it,
  // build the new scene with `make`, add it under the root and make it current. For deferred calls
  // that must do work between freeing and building; never call it from inside the current scene's
  // own per-frame or input calls.
  void switch_scene_now(const std::function<std::unique_ptr<Node>()>& make);

  // Frees `node` and its subtree at once (it leaves the tree first). The same restriction applies.
  void free_now(Node* node);

  // --- quitting ---
  void quit(int exit_code = 0);
  bool is_quit_requested() const { return quit_requested_; }
  int get_exit_code() const { return exit_code_; }

 private:
  friend class Node;

  struct DeferredCall {
    std::function<void()> call;
    std::weak_ptr<ObjectLife> target;
    bool bound = false;
  };

  void group_add(const std::string& group, Node* node);
  void group_remove(const std::string& group, Node* node);
  void queue_delete(Node* node);
  void physics_step();
  void process_step(double delta);
  void advance_timers(double delta);
  void flush();
  bool flush_deferred_calls();
  bool flush_deletes();
  bool flush_scene_switch();
  using Order = std::vector<Weak<Node>>;
  // Every node in tree order, rebuilt only after the tree's shape changed. Walks hold the snapshot, so
  // changes made during a walk neither disturb it nor join it.
  std::shared_ptr<const Order> tree_order();
  void tree_changed() { order_.reset(); }

  Input input_;
  std::unique_ptr<Node> root_;
  std::shared_ptr<const Order> order_;
  SceneRegistry scenes_;
  Weak<Node> current_scene_;
  std::unordered_map<std::string, std::vector<Node*>> groups_;
  std::vector<DeferredCall> deferred_;
  std::vector<Weak<Node>> delete_queue_;
  std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
  std::function<bool(const InputEvent&)> gui_stage_;
  std::function<std::unique_ptr<Node>()> pending_switch_;
  bool switch_pending_ = false;
  double physics_accum_ = 0.0;
  std::uint64_t frame_ = 0;
  std::uint64_t physics_frame_ = 0;
  bool paused_ = false;
  bool input_handled_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

// The members of `group` in the tree (none without a tree), in tree order, then those in the
// subtrees of `roots` that the tree does not reach (nodes kept outside it), each once.
std::vector<Node*> group_members(const SceneTree* tree, std::string_view group, std::initializer_list<Node*> roots);

}  // namespace platform
