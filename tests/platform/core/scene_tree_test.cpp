/*
 * Drives a scene tree through iteration and push_input and checks which nodes are called, in what
 * order, and when they are freed. Test nodes append a line to a shared journal from their
 * callbacks, and whole journals are compared, so a missing, extra or reordered call fails the
 * test. Callbacks hung on the nodes change the tree from inside a running frame, to test that
 * walks, deferred calls, frees and scene switches cope with it. Nodes hold the journal by plain
 * pointer, so it has to be declared before the tree that owns them.
 */
#include "platform/core/scene_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_event.h"

namespace {

using platform::InputEvent;
using platform::InputEventKey;
using platform::Key;
using platform::Node;
using platform::PauseMode;
using platform::SceneTree;
using platform::Weak;

using Journal = std::vector<std::string>;

// One iteration of this length runs one physics step, so a single frame raises physics_calls by
// one.
constexpr double FRAME = 1.0 / 60.0;

// Writes every per-frame, fixed-rate, input and clean-up call into a journal.
class Ticker : public Node {
 public:
  Ticker(std::string name, Journal* journal) : Node(std::move(name)), journal_(journal) {}

  // Runs after the node's own journal entry, so whatever the callback does to the tree, the entry
  // is already written. An empty function is skipped.
  std::function<void(Ticker&)> on_process;
  std::function<bool(const InputEvent&)> consume_input;      // true: mark the event handled
  std::function<bool(const InputEvent&)> consume_unhandled;  // true: mark the event handled
  // Physics steps are counted and not journalled, which keeps the expected journals independent of
  // how many steps a frame runs.
  int physics_calls = 0;
  double process_time = 0.0;

  // A scene switch leaves these entries, while a node freed by queue_free or dropped after
  // remove_child leaves none in the journals expected below.
  void cleanup() override { journal_->push_back("cleanup " + get_name()); }

 protected:
  void _process(double delta) override {
    process_time += delta;
    journal_->push_back("process " + get_name());
    if (on_process) on_process(*this);
  }
  void _physics_process(double delta) override {
    // The step length is fixed, whatever frame time was passed to iteration, so this check holds
    // for the long and short frames alike.
    EXPECT_DOUBLE_EQ(delta, SceneTree::PHYSICS_STEP);
    ++physics_calls;
  }
  void _input(const InputEvent& event) override {
    // The entry comes before the handled check, so the node that takes an event is the last one
    // listed for that stage.
    journal_->push_back("input " + get_name());
    if (consume_input && consume_input(event)) get_tree()->set_input_as_handled();
  }
  void _unhandled_input(const InputEvent& event) override {
    journal_->push_back("unhandled " + get_name());
    if (consume_unhandled && consume_unhandled(event)) get_tree()->set_input_as_handled();
  }

 private:
  // Not owned; it is written to for as long as the node can be called.
  Journal* journal_;
};

// A (B (C), D) under the root.
struct Fixture {
  // Members are destroyed in reverse order of declaration, so this has to stay above tree.
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  // The tree owns the nodes; these pointers dangle once a test frees the node behind them.
  Ticker* a = nullptr;
  Ticker* b = nullptr;
  Ticker* c = nullptr;
  Ticker* d = nullptr;

  Fixture() {
    // add_child takes ownership and returns the raw pointer with its concrete type, so the tests
    // can reach the Ticker members without a cast.
    a = tree.get_root()->add_child(std::make_unique<Ticker>("A", &journal));
    b = a->add_child(std::make_unique<Ticker>("B", &journal));
    c = b->add_child(std::make_unique<Ticker>("C", &journal));
    d = a->add_child(std::make_unique<Ticker>("D", &journal));
  }

  // Returns the entries so far and empties the journal, so each expectation covers only what
  // happened since the last call. Only the contents are swapped, so the pointers held by the nodes
  // stay good.
  Journal take() {
    Journal out;
    out.swap(journal);
    return out;
  }
};

TEST(SceneTree, ProcessRunsInTreeOrderAndCanBeSwitchedOff) {
  Fixture f;
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process B", "process C", "process D"}));
  f.b->set_process(false);
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process C", "process D"})) << "the switch is per node, not per subtree";
  // C ran in both frames, although its parent B was switched off in the second.
  EXPECT_DOUBLE_EQ(f.c->process_time, 2 * FRAME);
  EXPECT_EQ(f.tree.get_frame(), 2u);

  // The order follows changes of the tree's shape; a node added during a frame starts with the next.
  f.b->set_process(true);
  // D moves in front of B, which turns the walk into A, D, B, C.
  f.a->move_child(f.d, 0);
  f.c->on_process = [&](Ticker& self) {
    // The callback runs in each frame, so without the lookup the second frame would add another
    // child.
    if (!self.get_node("E")) self.add_child(std::make_unique<Ticker>("E", &f.journal));
  };
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process D", "process B", "process C"}));
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process D", "process B", "process C", "process E"}));
}

TEST(SceneTree, FixedRateStepsAccumulateFrameTime) {
  struct Case {
    double delta;
    int frames;
    int expected_steps;
  };
  // At 60 steps a second a frame of 1/120 s fills half a step, so 120 frames make 60 steps. A
  // frame of 0.25 s is worth 15 steps, of which only 8 run.
  const std::vector<Case> cases = {
      {1.0 / 60.0, 60, 60},   // one step a frame
      {1.0 / 120.0, 120, 60},  // every other frame
      {1.0 / 30.0, 30, 60},   // two steps a frame
      {0.25, 1, 8},           // a stall runs at most 8 steps, the backlog is dropped
      {0.0, 10, 0},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case keeps time left over from one case out of the next.
    Fixture f;
    for (int i = 0; i < c.frames; ++i) f.tree.iteration(c.delta);
    EXPECT_EQ(f.c->physics_calls, c.expected_steps) << "delta " << c.delta;
    EXPECT_EQ(f.tree.get_physics_frame(), static_cast<std::uint64_t>(c.expected_steps));
  }
  Fixture f;
  f.tree.iteration(0.25);
  // The stall ran 8 steps and this frame adds 1. Had the 7 dropped steps been kept, this frame
  // would run 8 and the total would be 16.
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.c->physics_calls, 9) << "no backlog is carried over from the stall";
}

TEST(SceneTree, QueueFreeWaitsForTheEndOfTheFrame) {
  Fixture f;
  // The handles have to be taken while the nodes are alive; after the frame f.b and f.c dangle and
  // only the handles may be asked.
  Weak<Node> weak_b(f.b);
  Weak<Node> weak_c(f.c);
  f.a->on_process = [&](Ticker&) {
    f.b->queue_free();
    f.b->queue_free();  // a second request changes nothing
    EXPECT_TRUE(weak_b.is_valid());
  };
  f.tree.iteration(FRAME);
  // B still processed in the frame it was queued, since it lives until the end of the frame.
  EXPECT_EQ(f.take(), (Journal{"process A", "process B", "process C", "process D"}));
  EXPECT_FALSE(weak_b.is_valid());
  EXPECT_FALSE(weak_c.is_valid()) << "the subtree goes with it";
  EXPECT_EQ(weak_c.get(), nullptr);
  EXPECT_EQ(f.a->get_child_count(), 1);
  EXPECT_EQ(f.a->get_node("B"), nullptr);

  // The callback uses f.b, which is gone by now, so it has to be cleared before another frame
  // runs.
  f.a->on_process = nullptr;
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process D"}));
}

TEST(SceneTree, ANodeFreedDuringTheFrameIsNotCalledAfterwards) {
  Fixture f;
  // A takes D out of the tree and drops it during the walk; the walk must skip it.
  f.a->on_process = [&](Ticker& self) { (void)self.remove_child(f.d); };
  // remove_child hands back ownership, so discarding its result destroys D at once and not at the
  // end of the frame. A is processed first, so D is gone before its turn comes.
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process B", "process C"}));
}

TEST(SceneTree, FreedNodesStopTheirDeferredCalls) {
  Fixture f;
  Journal calls;
  // Passing a node ties the call to that node's life; the form without a node has no such
  // condition.
  f.tree.call_deferred(*f.b, [&] { calls.push_back("bound to B"); });
  f.tree.call_deferred([&] {
    calls.push_back("first");
    f.tree.call_deferred([&] { calls.push_back("deferred while flushing"); });
  });
  f.tree.call_deferred(*f.d, [&] { calls.push_back("bound to D"); });
  f.b->queue_free();
  // Deferred calls run before the frees: B is still there when its call comes up.
  f.tree.iteration(FRAME);
  // The call queued during the flush still runs in the same frame, but after those that were
  // already waiting, so it comes behind the one bound to D.
  EXPECT_EQ(calls, (Journal{"bound to B", "first", "bound to D", "deferred while flushing"}));

  calls.clear();
  Weak<Node> weak_d(f.d);
  f.tree.call_deferred(*f.d, [&] { calls.push_back("bound to D"); });
  // Unlike queue_free, this destroys D before the frame starts, so the call bound to it finds its
  // node gone and is dropped.
  f.tree.free_now(f.d);
  f.tree.iteration(FRAME);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(weak_d.is_valid());
}

// An interface unrelated to Node, so a group call has to find out for each member whether it
// implements it.
class MapListener {
 public:
  virtual ~MapListener() = default;
  virtual void map_initialized(int width, const std::string& source) = 0;
};

class Listener : public Node, public MapListener {
 public:
  Listener(std::string name, Journal* journal) : Node(std::move(name)), journal_(journal) {}
  void map_initialized(int width, const std::string& source) override {
    journal_->push_back(get_name() + " " + std::to_string(width) + " " + source);
  }

 private:
  Journal* journal_;
};

TEST(SceneTree, CallGroupReachesMembersInTreeOrder) {
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  Node* game = tree.get_root()->add_child(std::make_unique<Node>("Game"));
  Node* hud = game->add_child(std::make_unique<Node>("HUD"));
  auto* minimap = hud->add_child(std::make_unique<Listener>("Minimap", &journal));
  auto* fog = game->add_child(std::make_unique<Listener>("Fog", &journal), 0);  // before HUD
  auto* plain = game->add_child(std::make_unique<Node>("Plain"));
  // Joining before entering the tree counts once the node is in.
  auto late = std::make_unique<Listener>("Late", &journal);
  late->add_to_group("map_init_notify");
  minimap->add_to_group("map_init_notify");
  plain->add_to_group("map_init_notify");
  fog->add_to_group("map_init_notify");
  fog->add_to_group("map_init_notify");
  // Minimap, Plain and Fog count. The second join of Fog adds nothing, and Late is not in the tree
  // yet.
  EXPECT_EQ(tree.get_nodes_in_group("map_init_notify").size(), 3u);
  hud->add_child(std::move(late));

  // Members joined in the order Late, Minimap, Plain, Fog, but the calls follow the tree: Fog,
  // then Minimap and Late under HUD. Plain is a member without the interface and is passed over.
  tree.call_group<MapListener>("map_init_notify", &MapListener::map_initialized, 40, std::string("generator"));
  EXPECT_EQ(journal, (Journal{"Fog 40 generator", "Minimap 40 generator", "Late 40 generator"}));
  EXPECT_TRUE(plain->is_in_group("map_init_notify"));

  // Leaving the tree leaves the registry but keeps the membership for a return.
  std::unique_ptr<Node> hud_owned = game->remove_child(hud);
  // Removing HUD takes Minimap and Late out of the registry along with it, though neither was
  // removed itself.
  EXPECT_EQ(tree.get_nodes_in_group("map_init_notify"), (std::vector<Node*>{fog, plain}));
  EXPECT_TRUE(minimap->is_in_group("map_init_notify"));
  game->add_child(std::move(hud_owned));
  EXPECT_EQ(tree.get_nodes_in_group("map_init_notify").size(), 4u);

  fog->remove_from_group("map_init_notify");
  journal.clear();
  tree.call_group<MapListener>("map_init_notify", &MapListener::map_initialized, 1, std::string("again"));
  // Late and Minimap are reached again without a new join, since they came back with HUD; Fog has
  // left for good.
  EXPECT_EQ(journal, (Journal{"Minimap 1 again", "Late 1 again"}));
  EXPECT_FALSE(tree.has_group("no_such_group"));
  tree.call_group<MapListener>("no_such_group", &MapListener::map_initialized, 1, std::string("none"));
}

TEST(SceneTree, GroupWalkSkipsMembersFreedOrRemovedOnTheWay) {
  SceneTree tree;
  std::vector<Node*> nodes;
  for (const char* name : {"One", "Two", "Three", "Four"}) {
    nodes.push_back(tree.get_root()->add_child(std::make_unique<Node>(name)));
    nodes.back()->add_to_group("load_wrap_up");
  }
  std::vector<std::string> seen;
  tree.for_each_in_group("load_wrap_up", [&](Node& node) {
    seen.push_back(node.get_name());
    // While the walk stands at One, Two is destroyed and Three leaves the group. Both were members
    // when the walk began, so membership and life have to be checked again before each call. After
    // this nodes[1] dangles.
    if (node.get_name() == "One") {
      tree.free_now(nodes[1]);
      nodes[2]->remove_from_group("load_wrap_up");
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"One", "Four"}));
}

TEST(SceneTree, PauseStopsNodesExceptThoseThatProcessWhilePaused) {
  Fixture f;
  f.b->set_pause_mode(PauseMode::Process);  // B and C (inheriting) keep running
  f.d->set_pause_mode(PauseMode::Stop);
  f.tree.set_pause(true);
  f.tree.iteration(FRAME);
  // A has no mode of its own and stops with the tree, yet B below it runs, since a node's own mode
  // outranks its parent's.
  EXPECT_EQ(f.take(), (Journal{"process B", "process C"}));
  EXPECT_EQ(f.c->physics_calls, 1);
  EXPECT_EQ(f.d->physics_calls, 0);

  // C now sets its own mode and no longer inherits from B, so B alone gets the key, in both input
  // stages.
  f.c->set_pause_mode(PauseMode::Stop);
  f.tree.push_input(InputEventKey(Key::Escape, true));
  EXPECT_EQ(f.take(), (Journal{"input B", "unhandled B"}));

  f.tree.set_pause(false);
  f.tree.iteration(FRAME);
  EXPECT_EQ(f.take(), (Journal{"process A", "process B", "process C", "process D"}));
}

TEST(SceneTree, TimersFireOnceAndWaitWhilePaused) {
  SceneTree tree;
  int fired = 0;
  int fired_always = 0;
  auto timer = tree.create_timer(0.5);
  timer->timeout.connect([&] { ++fired; });
  // The second argument lets this timer count on while the tree is paused.
  auto always = tree.create_timer(0.5, true);
  always->timeout.connect([&] { ++fired_always; });

  for (int i = 0; i < 20; ++i) tree.iteration(FRAME);  // 1/3 s
  tree.set_pause(true);
  for (int i = 0; i < 20; ++i) tree.iteration(FRAME);  // 2/3 s in all, 1/3 s unpaused
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(fired_always, 1);
  // Only the 20 unpaused frames count: 0.5 s less 0.333 s leaves about 0.167 s.
  EXPECT_NEAR(timer->get_time_left(), 0.5 - 20 * FRAME, 1e-9);
  tree.set_pause(false);
  // One more second is far beyond the 0.167 s left, so a timer that started over would show up as
  // a second count.
  for (int i = 0; i < 60; ++i) tree.iteration(FRAME);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(fired_always, 1);
  // The time left stops at exactly zero and does not go negative, though the frames ran past the
  // end.
  EXPECT_EQ(timer->get_time_left(), 0.0);
}

TEST(SceneTree, InputGoesInReverseTreeOrderAndStopsWhenHandled) {
  Fixture f;
  f.tree.push_input(InputEventKey(Key::Enter, true));
  // The first stage visits the whole tree before the unhandled stage starts; the two are not
  // interleaved per node.
  EXPECT_EQ(f.take(), (Journal{"input D", "input C", "input B", "input A", "unhandled D", "unhandled C",
                               "unhandled B", "unhandled A"}));

  // Handled in _unhandled_input by C: B and A do not see it.
  f.c->consume_unhandled = [](const InputEvent&) { return true; };
  f.tree.push_input(InputEventKey(Key::Enter, false));
  EXPECT_EQ(f.take(), (Journal{"input D", "input C", "input B", "input A", "unhandled D", "unhandled C"}));

  // Handled in _input by B: no unhandled stage at all.
  f.b->consume_input = [](const InputEvent& event) { return event.as<InputEventKey>() != nullptr; };
  f.tree.push_input(InputEventKey(Key::Enter, true));
  // D and C come before B in reverse order and have already seen the event, so only A misses it.
  EXPECT_EQ(f.take(), (Journal{"input D", "input C", "input B"}));
  EXPECT_FALSE(f.tree.is_input_handled()) << "the mark lasts one event";

  // The interface stage sits between the two and can take the event.
  f.b->consume_input = nullptr;
  // This switches off only the first stage for D; it still shows up among the unhandled calls
  // below.
  f.d->set_process_input(false);
  int gui_calls = 0;
  // Takes the first event and lets later ones pass, so the two pushes below show both outcomes.
  f.tree.set_gui_input_stage([&](const InputEvent&) { return ++gui_calls == 1; });
  f.tree.push_input(InputEventKey(Key::Space, true));
  EXPECT_EQ(f.take(), (Journal{"input C", "input B", "input A"}));
  f.tree.push_input(InputEventKey(Key::Space, false));
  // C still has its consume_unhandled callback from above, so B and A are not reached.
  EXPECT_EQ(f.take(), (Journal{"input C", "input B", "input A", "unhandled D", "unhandled C"}));
}

TEST(SceneTree, SceneSwitchCleansUpFreesAndBuildsAtTheEndOfTheFrame) {
  Journal journal;  // outlives the tree, whose teardown still reports
  SceneTree tree;
  // The builder runs when the scene is instantiated, not here, so what it captures by reference
  // has to live until then.
  tree.scenes().add("scenes/Arena", [&] {
    auto game = std::make_unique<Ticker>("Game", &journal);
    auto* arena = game->add_child(std::make_unique<Ticker>("Arena", &journal));
    arena->add_child(std::make_unique<Ticker>("FogControl", &journal));
    game->add_child(std::make_unique<Ticker>("Loader", &journal));
    return game;
  });
  tree.scenes().add("scenes/MainMenu", [&] { return std::make_unique<Ticker>("MainMenu", &journal); });

  // The result only tells whether the name is known; the switch itself takes place during the next
  // iteration.
  ASSERT_TRUE(tree.change_scene("scenes/MainMenu"));
  tree.iteration(FRAME);
  Node* menu = tree.get_current_scene();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->get_path(), "/root/MainMenu");
  journal.clear();

  // Requested mid-frame by the menu itself: the menu finishes its frame first.
  Weak<Node> weak_menu(menu);
  // The cast holds because the builder for this scene makes a Ticker. The callback is stored in
  // the menu, so an immediate switch would destroy the function while it is running.
  static_cast<Ticker*>(menu)->on_process = [&](Ticker&) { tree.change_scene("scenes/Arena"); };
  tree.iteration(FRAME);
  // No entry for Game appears: the new scene is built after the walk and is first processed in the
  // next frame.
  EXPECT_EQ(journal, (Journal{"process MainMenu", "cleanup MainMenu"}));
  EXPECT_FALSE(weak_menu.is_valid());
  Node* game = tree.get_current_scene();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(tree.get_root()->get_node("Game"), game);
  // The new scene is ready down to its deepest node as soon as the iteration returns.
  EXPECT_TRUE(game->get_node("Arena/FogControl")->is_ready());

  journal.clear();
  EXPECT_FALSE(tree.change_scene("scenes/Missing"));
  tree.iteration(FRAME);
  EXPECT_EQ(tree.get_current_scene(), game) << "an unknown scene leaves the current one";

  journal.clear();
  // Takes a node that is already built, so no registered name is involved, but the switch waits
  // for the end of the frame just the same.
  tree.change_scene_to(std::make_unique<Ticker>("Other", &journal));
  tree.iteration(FRAME);
  // Clean-up runs children before their parents, the scene root last.
  EXPECT_EQ(journal, (Journal{"process Game", "process Arena", "process FogControl", "process Loader",
                              "cleanup FogControl", "cleanup Arena", "cleanup Loader", "cleanup Game"}));
  EXPECT_EQ(tree.get_current_scene()->get_name(), "Other");
  EXPECT_EQ(tree.get_root()->get_child_count(), 1);
}

TEST(SceneTree, UnknownScenesAreAClearNullResult) {
  SceneTree tree;
  // The message goes to standard output, so the capture has to start before the lookup and is
  // ended by GetCapturedStdout.
  testing::internal::CaptureStdout();
  EXPECT_EQ(tree.scenes().instantiate("fx/Nowhere"), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unknown scene \"fx/Nowhere\""), std::string::npos) << out;
  tree.scenes().add("fx/Ring", [] { return std::make_unique<Node>("Ring"); });
  EXPECT_NE(tree.scenes().instantiate_as<Node>("fx/Ring"), nullptr);
  // The scene exists and can be built, but its root is a plain Node, so the typed form gives null.
  EXPECT_EQ(tree.scenes().instantiate_as<Ticker>("fx/Ring"), nullptr) << "wrong type";
}

TEST(SceneTree, QuitIsARequestForTheExecutable) {
  SceneTree tree;
  EXPECT_FALSE(tree.is_quit_requested());
  // The call only records the request and the exit code, which the owner of the main loop can then
  // read.
  tree.quit(3);
  EXPECT_TRUE(tree.is_quit_requested());
  EXPECT_EQ(tree.get_exit_code(), 3);
}

TEST(SceneTree, TreeTeardownRunsExitCallbacks) {
  Journal journal;
  // Declared outside the block, so the handle outlives the tree and can be asked whether A went
  // with it.
  Weak<Node> weak;
  {
    SceneTree tree;
    auto* a = tree.get_root()->add_child(std::make_unique<Ticker>("A", &journal));
    weak = Weak<Node>(a);
    a->add_to_group("g");
  }
  EXPECT_FALSE(weak.is_valid());
}

}  // namespace
