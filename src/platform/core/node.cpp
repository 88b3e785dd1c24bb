/*
 * Keeps a tree of owned nodes in step with name lookup, sibling indices and the scene tree's
 * groups. Adding a child links it first and then runs the enter and ready passes; removing one
 * runs the exit pass first and unlinks it afterwards. The callbacks in these passes may free, move
 * or remove nodes, so the passes walk snapshots of weak handles and check again after a callback.
 * Each change to the child list must also update names_ and index_, which lookups and removal rely
 * on.
 */
#include "platform/core/node.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/core/scene_tree.h"
#include "platform/io/log.h"

namespace platform {

namespace {

std::string clean_name(std::string name) {
  for (char& c : name)
    if (c == '/' || c == ':' || c == '.' || c == '@' || c == '"') c = '_';
  if (name.empty()) name = "Node";
  return name;
}

// Splits "Star12" into "Star" and 12; a name without a trailing number gives 1.
std::pair<std::string, long long> split_number(const std::string& name) {
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  // Names made only of digits, or ending in more than 15 of them, stay whole; the limit keeps the
  // parsed number well inside long long.
  if (digits == name.size() || digits == 0 || name.size() - digits > 15) return {name, 1};
  long long number = 1;
  std::from_chars(name.data() + digits, name.data() + name.size(), number);
  return {name.substr(0, digits), number};
}

}  // namespace

Node::Node(std::string name) : name_(clean_name(std::move(name))) {}

Node::~Node() {
  // Weak handles must turn invalid before any teardown here; the base destructor would do it only
  // after the children are gone.
  mark_freed();
  // A node is normally out of the tree before it is destroyed; the tree's own teardown and owners
  // that drop a subtree directly still leave the registry consistent.
  if (tree_) {
    for (const auto& group : groups_) tree_->group_remove(group, this);
  }
  // The children are destroyed after this body, so their destructors must not find a way up into a
  // half-destroyed parent.
  for (auto& child : children_) child->parent_ = nullptr;
}

void Node::set_name(std::string name) {
  std::string wanted = clean_name(std::move(name));
  if (wanted == name_) return;
  if (parent_) {
    wanted = parent_->unique_child_name(wanted, this);
    // Erase comes before insert because the new name can equal the old: renaming "Star2" to "Star"
    // beside an existing "Star" yields "Star2" again, and the reverse order would drop the entry.
    parent_->names_.erase(name_);
    parent_->names_[wanted] = this;
  }
  name_ = std::move(wanted);
}

std::string Node::get_path() const {
  std::vector<const std::string*> parts;
  for (const Node* n = this; n; n = n->parent_) parts.push_back(&n->name_);
  std::string path = tree_ ? "/" : "";
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    path += **it;
    if (std::next(it) != parts.rend()) path += '/';
  }
  return path;
}

bool Node::is_ancestor_of(const Node* node) const {
  for (const Node* n = node ? node->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

Node* Node::add_child(std::unique_ptr<Node> child, int index) {
  if (!child) return nullptr;
  if (child.get() == this || child->is_ancestor_of(this)) {
    // The subtree owns this node: there is no owner left that could take it, and destroying it here
    // would destroy the caller. A plain programming error, stopped before it corrupts the tree.
    log_line("Node: cannot add \"" + child->name_ + "\" under its own descendant \"" + name_ + "\"");
    std::abort();
  }
  Node* raw = child.get();
  // The name is settled before it goes into names_, where a clash would overwrite a sibling's
  // entry.
  raw->name_ = unique_child_name(raw->name_, nullptr);
  raw->parent_ = this;
  names_[raw->name_] = raw;
  const std::size_t at =
      (index < 0 || static_cast<std::size_t>(index) > children_.size()) ? children_.size() : static_cast<std::size_t>(index);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
  renumber_from(at);
  if (tree_) {
    tree_->tree_changed();
    // The child is fully linked before its callbacks run. They may free it or take it out again,
    // so readiness is checked through a weak handle.
    Weak<Node> alive(raw);
    raw->propagate_enter(tree_);
    if (alive.is_valid() && raw->tree_) raw->propagate_ready();
  }
  return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  if (!child || child->parent_ != this) return nullptr;
  SceneTree* tree = child->tree_;
  // Exit callbacks run while the child is still linked, so they can still reach the parent and the
  // tree.
  if (tree) child->propagate_exit();
  // The exit callbacks may have moved or removed the child already.
  if (child->parent_ != this) return nullptr;
  if (tree) tree->tree_changed();
  // The index is read only now, since the callbacks may have shifted the siblings.
  const std::size_t at = static_cast<std::size_t>(child->index_);
  std::unique_ptr<Node> owned = std::move(children_[at]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  renumber_from(at);
  names_.erase(owned->name_);
  owned->parent_ = nullptr;
  owned->index_ = 0;
  return owned;
}

bool Node::reparent(Node* new_parent, int index) {
  // Cycles are refused here because add_child would stop the program on them.
  if (!parent_ || !new_parent || new_parent == this || is_ancestor_of(new_parent)) return false;
  std::unique_ptr<Node> self = parent_->remove_child(this);
  if (!self) return false;
  // The index applies after the removal: under the same parent, moving A of A, B, C to 1 gives B,
  // A, C.
  new_parent->add_child(std::move(self), index);
  return true;
}

void Node::move_child(Node* child, int to_index) {
  if (!child || child->parent_ != this) return;
  const std::size_t from = static_cast<std::size_t>(child->index_);
  std::size_t to = (to_index < 0 || static_cast<std::size_t>(to_index) >= children_.size())
                       ? children_.size() - 1
                       : static_cast<std::size_t>(to_index);
  if (from == to) return;
  std::unique_ptr<Node> owned = std::move(children_[from]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
  // to_index is the final position: moving A of A, B, C, D to 2 gives B, C, A, D. No enter or exit
  // callbacks run.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(to), std::move(owned));
  renumber_from(std::min(from, to));
  if (tree_) tree_->tree_changed();
}

Node* Node::get_child(int index) const {
  const int count = get_child_count();
  if (index < 0) index += count;
  if (index < 0 || index >= count) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

std::vector<Node*> Node::get_children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& child : children_) out.push_back(child.get());
  return out;
}

Node* Node::child_by_name(std::string_view name) const {
  const auto it = names_.find(std::string(name));
  return it == names_.end() ? nullptr : it->second;
}

Node* Node::get_node(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Node* at = this;
  if (path.front() == '/') {
    if (!tree_) return nullptr;
    at = tree_->get_root();
    path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    // The first part of an absolute path must be the root's own name, so "/root" gives the root
    // itself.
    if (path.substr(0, slash) != at->name_) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "Arena//Fog/" finds the same node as "Arena/Fog".
    if (part.empty() || part == ".") continue;
    // Going above the top makes this null, which ends the loop and the search.
    if (part == "..") at = at->parent_;
    else at = at->child_by_name(part);
  }
  return const_cast<Node*>(at);
}

Node* Node::find_node(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (Node* found = child->find_node(name)) return found;
  }
  return nullptr;
}

bool Node::can_process() const {
  if (!tree_) return false;
  if (!tree_->is_paused()) return true;
  // The nearest node upwards that is not Inherit decides, so a Process node keeps running under a
  // Stop parent.
  for (const Node* n = this; n; n = n->parent_) {
    if (n->pause_mode_ == PauseMode::Process) return true;
    if (n->pause_mode_ == PauseMode::Stop) return false;
  }
  return false;
}

void Node::add_to_group(const std::string& group) {
  if (is_in_group(group)) return;
  groups_.push_back(group);
  if (tree_) tree_->group_add(group, this);
}

void Node::remove_from_group(const std::string& group) {
  const auto it = std::find(groups_.begin(), groups_.end(), group);
  if (it == groups_.end()) return;
  groups_.erase(it);
  if (tree_) tree_->group_remove(group, this);
}

bool Node::is_in_group(std::string_view group) const {
  return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::queue_free() {
  if (queued_free_) return;
  if (!tree_) {
    log_line("Node: \"" + name_ + "\" is not inside the tree; its owner frees it");
    return;
  }
  if (!parent_) {
    log_line("Node: the root cannot be freed");
    return;
  }
  // The flag makes repeated calls harmless: the node is queued for deletion once.
  queued_free_ = true;
  tree_->queue_delete(this);
}

void Node::propagate_cleanup() {
  for (const Weak<Node>& child : weak_children())
    if (Node* c = child.get(); c && c->parent_ == this) c->propagate_cleanup();
  cleanup();
}

void Node::propagate_enter(SceneTree* tree) {
  // A node added by a parent's _enter_tree has already entered through add_child, so this pass
  // must not enter it twice.
  if (tree_) return;
  tree_ = tree;
  // Groups are registered before the callback, so _enter_tree can already find the node through
  // them.
  for (const auto& group : groups_) tree_->group_add(group, this);
  Weak<Node> alive(this);
  _enter_tree();
  // Validity is tested first, as tree_ may not be read once the callback has freed this node.
  if (!alive.is_valid() || tree_ != tree) return;
  for (const Weak<Node>& child : weak_children())
    if (Node* c = child.get(); c && c->parent_ == this && tree_ == tree) c->propagate_enter(tree);
}

void Node::propagate_ready() {
  const SceneTree* tree = tree_;
  for (const Weak<Node>& child : weak_children())
    if (Node* c = child.get(); c && c->parent_ == this && c->tree_ == tree) c->propagate_ready();
  if (!ready_done_ && tree_ == tree) {
    // Set before the call, so that a _ready which moves its own node does not run a second time.
    ready_done_ = true;
    _ready();
  }
}

void Node::propagate_exit() {
  if (!tree_) return;
  std::vector<Weak<Node>> children = weak_children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Node* c = it->get(); c && c->parent_ == this) c->propagate_exit();
  Weak<Node> alive(this);
  _exit_tree();
  // The tree pointer and the groups last through _exit_tree. A null tree_ here means a nested
  // removal has already finished this work.
  if (!alive.is_valid() || !tree_) return;
  for (const auto& group : groups_) tree_->group_remove(group, this);
  tree_ = nullptr;
}

void Node::mark_subtree_freed() {
  mark_freed();
  for (auto& child : children_) child->mark_subtree_freed();
}

// Removal and moving trust index_ instead of searching, so it must match the position after each
// shift.
void Node::renumber_from(std::size_t first) {
  for (std::size_t i = first; i < children_.size(); ++i) children_[i]->index_ = static_cast<int>(i);
}

std::string Node::unique_child_name(const std::string& wanted, const Node* ignore) const {
  const Node* holder = child_by_name(wanted);
  if (!holder || holder == ignore) return wanted;
  auto [base, number] = split_number(wanted);
  for (;;) {
    // The number is raised before use: a taken "Star" tries "Star2", a taken "Star12" tries
    // "Star13", and so on until a name is free.
    std::string candidate = base + std::to_string(++number);
    const Node* other = child_by_name(candidate);
    if (!other || other == ignore) return candidate;
  }
}

std::vector<Weak<Node>> Node::weak_children() const {
  std::vector<Weak<Node>> out;
  out.reserve(children_.size());
  for (const auto& child : children_) out.emplace_back(child.get());
  return out;
}

}  // namespace platform
