#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class InputEvent;
class SceneTree;

// How a node behaves while the tree is paused.
enum class PauseMode {
  Inherit,  // as the parent; the root counts as Stop
  Stop,     // no per-frame, fixed-rate or input calls while paused
  Process,  // keeps running while paused
};

// A node of the scene tree. A node owns its children; freeing a node frees its subtree.
//
// Life of a node: when it enters a tree (it or an ancestor is added under a node that is inside the
// tree), _enter_tree runs top-down over the subtree, then _ready runs bottom-up, children before their
// parents, once in the node's life. Leaving the tree runs _exit_tree bottom-up, children (last first)
// before their parents. While inside the tree, and unless switched off, the tree calls _process once a
// frame, _physics_process at the fixed rate, and _input / _unhandled_input for input events; all four
// are on by default.
//
// Sibling names are unique: a clashing name gets a number appended ("Star", "Star2", "Star3", ...).
// The characters / : . @ " are not allowed in names and become '_'.
class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // --- names and paths ---
  const std::string& get_name() const { return name_; }
  void set_name(std::string name);
  // "/root/Game/Arena" inside the tree; outside it the path from the top of the subtree ("Game/Arena").
  std::string get_path() const;

  // --- hierarchy ---
  Node* get_parent() const { return parent_; }
  SceneTree* get_tree() const { return tree_; }
  bool is_inside_tree() const { return tree_ != nullptr; }
  bool is_ancestor_of(const Node* node) const;

  // Adds `child` at `index` (-1 or past the end: last) and returns it; nullptr for a null child.
  // Adding an ancestor of this node under it is a programming error that stops the program.
  Node* add_child(std::unique_ptr<Node> child, int index = -1);
  template <std::derived_from<Node> T>
    requires(!std::same_as<T, Node>)
  T* add_child(std::unique_ptr<T> child, int index = -1) {
    T* raw = child.get();
    return add_child(std::unique_ptr<Node>(std::move(child)), index) ? raw : nullptr;
  }
  // Builds a child in place and adds it last.
  template <std::derived_from<Node> T, typename... A>
  T* create_child(A&&... args) {
    return add_child(std::make_unique<T>(std::forward<A>(args)...));
  }

  // Takes `child` out (it leaves the tree) and hands over its ownership; nullptr when not a child.
  std::unique_ptr<Node> remove_child(Node* child);
  // Moves this node under `new_parent` at `index`; it leaves and re-enters the tree but is not made
  // ready again. False (nothing changes) without a parent, or when `new_parent` is this node or below it.
  bool reparent(Node* new_parent, int index = -1);
  // Moves a child to `to_index` among its siblings (-1 or past the end: last).
  void move_child(Node* child, int to_index);

  int get_child_count() const { return static_cast<int>(children_.size()); }
  Node* get_child(int index) const;  // nullptr out of range; negative indices count from the end
  std::vector<Node*> get_children() const;
  int get_index() const { return parent_ ? index_ : -1; }

  // Relative paths ("FogControl", "Arena/FogControl", "..", "../HUDLayer") or absolute ones
  // ("/root/Game"). nullptr when nothing is there.
  Node* get_node(std::string_view path) const;
  bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
  template <typename T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node(path));
  }
  // First descendant with this name, depth first in child order; nullptr when none.
  Node* find_node(std::string_view name) const;
  template <typename T>
  T* find_node_as(std::string_view name) const {
    return dynamic_cast<T*>(find_node(name));
  }

  // --- per-frame switches ---
  void set_process(bool on) { process_ = on; }
  bool is_processing() const { return process_; }
  void set_physics_process(bool on) { physics_process_ = on; }
  bool is_physics_processing() const { return physics_process_; }
  void set_process_input(bool on) { input_ = on; }
  bool is_processing_input() const { return input_; }
  void set_process_unhandled_input(bool on) { unhandled_input_ = on; }
  bool is_processing_unhandled_input() const { return unhandled_input_; }

  // --- pausing ---
  void set_pause_mode(PauseMode mode) { pause_mode_ = mode; }
  PauseMode get_pause_mode() const { return pause_mode_; }
  // Inside the tree and either the tree is not paused or this node keeps running while paused.
  bool can_process() const;

  // --- groups ---
  void add_to_group(const std::string& group);
  void remove_from_group(const std::string& group);
  bool is_in_group(std::string_view group) const;
  const std::vector<std::string>& get_groups() const { return groups_; }

  // --- freeing ---
  // Frees the node (and its subtree) at the end of the frame. Only nodes inside a tree can be queued;
  // a node outside one is owned by whoever holds it (a log line says so).
  void queue_free();
  bool is_queued_for_deletion() const { return queued_free_; }
  bool is_ready() const { return ready_done_; }

  // The scene-wide clean-up before a scene is freed: nodes that hold resources outside the tree of
  // nodes release them here. propagate_cleanup runs it on the subtree, children before parents.
  virtual void cleanup() {}
  void propagate_cleanup();

 protected:
  virtual void _enter_tree() {}
  virtual void _ready() {}
  virtual void _exit_tree() {}
  virtual void _process(double /*delta*/) {}
  virtual void _physics_process(double /*delta*/) {}
  virtual void _input(const InputEvent& /*event*/) {}
  virtual void _unhandled_input(const InputEvent& /*event*/) {}

 private:
  friend class SceneTree;

  void propagate_enter(SceneTree* tree);
  void propagate_ready();
  void propagate_exit();
  void mark_subtree_freed();
  void renumber_from(std::size_t first);
  std::string unique_child_name(const std::string& wanted, const Node* ignore) const;
  Node* child_by_name(std::string_view name) const;
  std::vector<Weak<Node>> weak_children() const;

  std::string name_;
  Node* parent_ = nullptr;
  int index_ = 0;
  SceneTree* tree_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::unordered_map<std::string, Node*> names_;
  std::vector<std::string> groups_;
  PauseMode pause_mode_ = PauseMode::Inherit;
  bool process_ = true;
  bool physics_process_ = true;
  bool input_ = true;
  bool unhandled_input_ = true;
  bool ready_done_ = false;
  bool queued_free_ = false;
};

}  // namespace platform
