/*
 * Checks the node tree: the order of the enter, ready and exit callbacks, how paths and names find
 * nodes, and how adding, moving and removing children keep names and indices in step. Recorder
 * nodes write their callbacks to a journal that is compared whole, so a missing, extra or
 * misplaced call shows up. Ownership travels in unique_ptr: add_child takes the node and returns a
 * plain pointer, and remove_child hands the node back. The plain pointers the tests hold are good
 * only while the node's owner lives.
 */
#include "platform/core/node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"

namespace {

using platform::Node;
using platform::SceneTree;
using platform::Weak;

using Journal = std::vector<std::string>;

// Writes a journal line for each callback before running the matching hook, so whatever the hook
// causes is listed after the node's own line. The journal is not owned and must outlive the node,
// because leaving the tree still writes to it.
class Recorder : public Node {
 public:
  Recorder(std::string name, Journal* journal) : Node(std::move(name)), journal_(journal) {}

  std::function<void(Recorder&)> on_ready;
  std::function<void(Recorder&)> on_exit;

 protected:
  void _enter_tree() override { journal_->push_back("enter " + get_name()); }
  void _ready() override {
    journal_->push_back("ready " + get_name());
    if (on_ready) on_ready(*this);
  }
  void _exit_tree() override {
    journal_->push_back("exit " + get_name());
    if (on_exit) on_exit(*this);
  }

 private:
  Journal* journal_;
};

// Game
// +- Arena
// |  +- FogControl
// |  +- Grid
// +- HUDLayer
std::unique_ptr<Node> make_scene(Journal* journal) {
  auto game = std::make_unique<Recorder>("Game", journal);
  auto* arena = game->add_child(std::make_unique<Recorder>("Arena", journal));
  arena->add_child(std::make_unique<Recorder>("FogControl", journal));
  arena->add_child(std::make_unique<Recorder>("Grid", journal));
  game->add_child(std::make_unique<Recorder>("HUDLayer", journal));
  return game;
}

TEST(Node, EnterTopDownReadyChildrenFirstExitChildrenFirst) {
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  Node* game = tree.get_root()->add_child(make_scene(&journal));
  EXPECT_EQ(journal, (Journal{"enter Game", "enter Arena", "enter FogControl", "enter Grid", "enter HUDLayer",
                              "ready FogControl", "ready Grid", "ready Arena", "ready HUDLayer", "ready Game"}));

  journal.clear();
  std::unique_ptr<Node> taken = tree.get_root()->remove_child(game);
  ASSERT_TRUE(taken);
  // Exit is the exact reverse of enter: the last sibling goes first, and a parent goes after its
  // children.
  EXPECT_EQ(journal, (Journal{"exit HUDLayer", "exit Grid", "exit FogControl", "exit Arena", "exit Game"}));
  EXPECT_FALSE(taken->is_inside_tree());
  // The removed branch stays whole, so relative paths inside it still resolve.
  EXPECT_FALSE(taken->get_node("Arena/Grid")->is_inside_tree());

  // Coming back runs enter again but not ready.
  journal.clear();
  tree.get_root()->add_child(std::move(taken));
  EXPECT_EQ(journal, (Journal{"enter Game", "enter Arena", "enter FogControl", "enter Grid", "enter HUDLayer"}));
}

TEST(Node, NothingRunsOutsideTheTree) {
  Journal journal;
  std::unique_ptr<Node> scene = make_scene(&journal);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(scene->is_ready());
}

TEST(Node, ChildAddedInReadyEntersAndIsReadiedOnce) {
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  auto parent = std::make_unique<Recorder>("Parent", &journal);
  parent->on_ready = [&journal](Recorder& self) {
    self.add_child(std::make_unique<Recorder>("Late", &journal));
  };
  tree.get_root()->add_child(std::move(parent));
  // "Late" arrives while its parent's ready is running. It enters and is readied on the spot, and
  // the walk that readied the parent must not ready it again.
  EXPECT_EQ(journal, (Journal{"enter Parent", "ready Parent", "enter Late", "ready Late"}));
}

TEST(Node, PathsResolveRelativeParentAndAbsolute) {
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  Node* game = tree.get_root()->add_child(make_scene(&journal));
  Node* arena = game->get_node("Arena");
  ASSERT_NE(arena, nullptr);
  Node* fog = game->get_node("Arena/FogControl");
  ASSERT_NE(fog, nullptr);

  struct Case {
    const Node* from;
    std::string path;
    const Node* expected;
  };
  // An absolute path begins with the root's own name, so "/Game" finds nothing. A step that leads
  // nowhere, an empty path or going above the root gives null rather than an error.
  const std::vector<Case> cases = {
      {game, "Arena", arena},
      {game, "Arena/FogControl", fog},
      {arena, "FogControl", fog},
      {fog, "..", arena},
      {fog, "../../HUDLayer", game->get_node("HUDLayer")},
      {fog, ".", fog},
      {fog, "/root/Game", game},
      {fog, "/root/Game/Arena/Grid", game->get_node("Arena/Grid")},
      {fog, "/root", tree.get_root()},
      {game, "Missing", nullptr},
      {game, "Arena/Missing/Deeper", nullptr},
      {fog, "/Game", nullptr},
      {game, "", nullptr},
      {tree.get_root(), "..", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from->get_node(c.path), c.expected) << c.path;

  EXPECT_EQ(fog->get_path(), "/root/Game/Arena/FogControl");
  EXPECT_EQ(tree.get_root()->get_path(), "/root");
  EXPECT_EQ(game->get_node_as<Recorder>("Arena"), arena);
}

TEST(Node, PathsOutsideTheTreeAreRelativeToTheTop) {
  Journal journal;
  std::unique_ptr<Node> scene = make_scene(&journal);
  Node* fog = scene->get_node("Arena/FogControl");
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->get_path(), "Game/Arena/FogControl");
  // Absolute paths need a tree to start from, so this one fails even though "Game" is the top
  // node.
  EXPECT_EQ(fog->get_node("/root/Game"), nullptr);
}

TEST(Node, FindNodeSearchesDepthFirstInChildOrder) {
  Journal journal;
  std::unique_ptr<Node> scene = make_scene(&journal);
  Node* hud = scene->get_node("HUDLayer");
  hud->add_child(std::make_unique<Node>("Grid"));  // a second "Grid", later in tree order
  EXPECT_EQ(scene->find_node("Grid"), scene->get_node("Arena/Grid"));
  EXPECT_EQ(scene->find_node("FogControl"), scene->get_node("Arena/FogControl"));
  EXPECT_EQ(scene->find_node("Game"), nullptr);  // the node itself is not searched
  EXPECT_EQ(scene->find_node("StarControl"), nullptr);
  // The typed search gives null when the node it finds has another type.
  EXPECT_EQ(hud->find_node_as<Recorder>("Grid"), nullptr);  // a plain node, not a Recorder
}

TEST(Node, SiblingNamesStayUnique) {
  Node parent("Parent");
  // The rows build on each other, as all the children share one parent. A taken name has its
  // trailing number counted up to the next free one: "Star2" is taken and so is "Star3", which
  // gives "Star4". The characters "/" and "." are replaced by underscores, and an empty name
  // becomes "Node".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Star", "Star"},   {"Star", "Star2"}, {"Star", "Star3"}, {"Star2", "Star4"},
      {"Ship9", "Ship9"}, {"Ship9", "Ship10"}, {"a/b.c", "a_b_c"}, {"", "Node"},
  };
  for (const auto& [wanted, got] : cases) {
    Node* child = parent.add_child(std::make_unique<Node>(wanted));
    EXPECT_EQ(child->get_name(), got) << wanted;
    EXPECT_EQ(parent.get_node(got), child);
  }
  // Renaming into a taken name also gets a number; the old name is free again.
  Node* first = parent.get_node("Star");
  first->set_name("Ship9");
  EXPECT_EQ(first->get_name(), "Ship11") << "Ship9 and Ship10 are taken";
  // Lookup must follow the rename: the old name may no longer lead to the node.
  EXPECT_EQ(parent.get_node("Star"), nullptr);
  Node* fresh = parent.add_child(std::make_unique<Node>("Star"));
  EXPECT_EQ(fresh->get_name(), "Star");
}

TEST(Node, InsertMoveAndIndices) {
  Node parent("Parent");
  Node* a = parent.add_child(std::make_unique<Node>("A"));
  Node* c = parent.add_child(std::make_unique<Node>("C"));
  // The second argument is the index to insert at, and later siblings move up by one.
  Node* b = parent.add_child(std::make_unique<Node>("B"), 1);
  Node* first = parent.add_child(std::make_unique<Node>("First"), 0);
  auto names = [&] {
    std::string out;
    for (Node* n : parent.get_children()) out += n->get_name() + " ";
    return out;
  };
  EXPECT_EQ(names(), "First A B C ");
  for (int i = 0; i < parent.get_child_count(); ++i) EXPECT_EQ(parent.get_child(i)->get_index(), i);
  // Negative indexes count from the end; one past the last gives null.
  EXPECT_EQ(parent.get_child(-1), c);
  EXPECT_EQ(parent.get_child(4), nullptr);

  parent.move_child(first, -1);
  EXPECT_EQ(names(), "A B C First ");
  // The index is the node's place after the move, and the others close up behind it.
  parent.move_child(c, 0);
  EXPECT_EQ(names(), "C A B First ");
  EXPECT_EQ(b->get_index(), 2);
  EXPECT_EQ(a->get_index(), 1);

  std::unique_ptr<Node> taken = parent.remove_child(a);
  EXPECT_EQ(names(), "C B First ");
  EXPECT_EQ(taken->get_parent(), nullptr);
  EXPECT_EQ(taken->get_index(), -1);
  EXPECT_EQ(b->get_index(), 1);
  // The node is still alive because "taken" owns it, so passing the pointer again is valid and
  // simply finds no such child.
  EXPECT_EQ(parent.remove_child(a), nullptr) << "no longer a child";
}

TEST(Node, ReparentKeepsReadyAndRefusesCycles) {
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  Node* game = tree.get_root()->add_child(make_scene(&journal));
  Node* grid = game->get_node("Arena/Grid");
  Node* hud = game->get_node("HUDLayer");
  journal.clear();
  ASSERT_TRUE(grid->reparent(hud, 0));
  EXPECT_EQ(grid->get_parent(), hud);
  EXPECT_EQ(grid->get_path(), "/root/Game/HUDLayer/Grid");
  // The node leaves and enters again, but there is no second ready.
  EXPECT_EQ(journal, (Journal{"exit Grid", "enter Grid"}));

  Node* arena = game->get_node("Arena");
  // A node moved under itself or its own descendant would be cut off from the root. The call
  // returns false and leaves the parent as it was.
  EXPECT_FALSE(arena->reparent(arena->get_node("FogControl")));
  EXPECT_FALSE(arena->reparent(arena));
  EXPECT_EQ(arena->get_parent(), game);
}

TEST(NodeDeathTest, AddingAnAncestorUnderItsDescendantStops) {
  auto top = std::make_unique<Node>("Top");
  Node* child = top->add_child(std::make_unique<Node>("Child"));
  // The child belongs to "top", so this would make the two own each other and neither would ever
  // be freed. The process must stop instead; the empty pattern accepts any message.
  EXPECT_DEATH(child->add_child(std::move(top)), "");
}

}  // namespace
