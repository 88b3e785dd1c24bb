/*
 * Tests key and mouse events mapped to named actions, first through the default map, then through
 * a running SceneTree, then on a bare Input. In the tree tests, events go in with push_input and
 * iteration then runs one frame, in which a Sampler node records the held, pressed and released
 * flags of its action. The order of pushes and iterations therefore decides which sample an event
 * shows up in. EndTurnListener covers the other path, where a handler judges the event it is given
 * instead of the state of the frame.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_tree.h"

namespace {

using platform::Input;
using platform::InputBinding;
using platform::InputEvent;
using platform::InputEventKey;
using platform::InputEventMouseButton;
using platform::InputMap;
using platform::Key;
using platform::MouseButton;
using platform::Node;
using platform::SceneTree;

constexpr double FRAME = 1.0 / 60.0;

// Samples one action during each frame's per-frame call.
class Sampler : public Node {
 public:
  explicit Sampler(std::string action) : Node("Sampler"), action_(std::move(action)) {}
  struct Sample {
    bool held, pressed, released;
    // The defaulted comparison lets a whole run of samples be checked against one expected vector.
    bool operator==(const Sample&) const = default;
  };
  std::vector<Sample> samples;

 protected:
  // Runs once per iteration, so the index of a sample is the number of the frame it was taken in.
  void _process(double) override {
    const Input& in = get_tree()->get_input();
    samples.push_back({in.is_action_pressed(action_), in.is_action_just_pressed(action_), in.is_action_just_released(action_)});
  }

 private:
  std::string action_;
};

using Sample = Sampler::Sample;

TEST(Input, DefaultMapHasTheGameActions) {
  const InputMap map = InputMap::with_defaults();
  for (const char* action : {"camera_left", "camera_right", "camera_up", "camera_down", "camera_zoom_in",
                             "camera_zoom_out", "end_turn", "game_menu", "ui_cancel"}) {
    EXPECT_TRUE(map.has_action(action)) << action;
    EXPECT_FALSE(map.get_bindings(action).empty()) << action;
  }
  const InputEventKey escape(Key::Escape, true);
  // One key may serve several actions: Escape is bound to both, and the names must come back in
  // this order.
  EXPECT_EQ(map.actions_of(escape), (std::vector<std::string>{"game_menu", "ui_cancel"}));
  EXPECT_TRUE(map.event_is_action(InputEventKey(Key::A, true), "camera_left"));
  EXPECT_FALSE(map.event_is_action(InputEventKey(Key::A, true), "camera_right"));
  EXPECT_TRUE(map.get_bindings("no_such_action").empty());
}

TEST(Input, PressedReleasedAndHeldAcrossFrames) {
  SceneTree tree;
  auto* sampler = tree.get_root()->add_child(std::make_unique<Sampler>("camera_left"));
  tree.push_input(InputEventKey(Key::Left, true));
  tree.iteration(FRAME);  // frame 0: pressed
  // The third argument marks a key repeat. It must not count as a new press, so frame 1 reads held
  // without the pressed flag.
  tree.push_input(InputEventKey(Key::Left, true, true));  // a key repeat
  tree.iteration(FRAME);  // frame 1: held only
  tree.push_input(InputEventKey(Key::A, true));  // a second key of the same action
  // A goes down before Left comes up, so the action has a key holding it throughout and frame 2
  // shows neither a press nor a release.
  tree.push_input(InputEventKey(Key::Left, false));
  tree.iteration(FRAME);  // frame 2: still held through A
  tree.push_input(InputEventKey(Key::A, false));
  tree.iteration(FRAME);  // frame 3: released
  tree.iteration(FRAME);  // frame 4: nothing
  tree.push_input(InputEventKey(Key::A, true));
  // Both events land before the frame runs, so the key is already up when sampled. The sample is
  // {false, true, true}: not held, yet both edges are reported, and a quick tap is not lost.
  tree.push_input(InputEventKey(Key::A, false));
  tree.iteration(FRAME);  // frame 5: a tap within one frame
  tree.push_input(InputEventKey(Key::D, true));  // another action's key
  // Left already came up before frame 2, so this release must not raise the released flag for
  // camera_left.
  tree.push_input(InputEventKey(Key::Left, false));  // a release of nothing held
  tree.iteration(FRAME);  // frame 6
  EXPECT_EQ(sampler->samples, (std::vector<Sample>{{true, true, false},
                                                   {true, false, false},
                                                   {true, false, false},
                                                   {false, false, true},
                                                   {false, false, false},
                                                   {false, true, true},
                                                   {false, false, false}}));
  EXPECT_TRUE(tree.get_input().is_key_pressed(Key::D));
  EXPECT_TRUE(tree.get_input().is_action_pressed("camera_right"));
}

TEST(Input, ReleaseAllLetsGoOfHeldActions) {
  SceneTree tree;
  auto* sampler = tree.get_root()->add_child(std::make_unique<Sampler>("camera_up"));
  tree.push_input(InputEventKey(Key::W, true));
  tree.iteration(FRAME);
  // Called between frames, it must look like a real key release: the next sample has the released
  // flag set, and the key itself reads as up.
  tree.get_input().release_all();
  tree.iteration(FRAME);
  EXPECT_EQ(sampler->samples, (std::vector<Sample>{{true, true, false}, {false, false, true}}));
  EXPECT_FALSE(tree.get_input().is_key_pressed(Key::W));
}

// Acts on a released action and marks the event handled, as the in-match HUD does.
class EndTurnListener : public Node {
 public:
  EndTurnListener() : Node("HUD") {}
  int end_turns = 0;

 protected:
  void _unhandled_input(const InputEvent& event) override {
    // Asks about the event in hand, not the frame's state, so two releases arriving in the same
    // frame count as two.
    if (get_tree()->get_input().event_is_action_released(event, "end_turn")) {
      ++end_turns;
      get_tree()->set_input_as_handled();
    }
  }
};

TEST(Input, HandlersTestTheEventItself) {
  SceneTree tree;
  auto* hud = tree.get_root()->add_child(std::make_unique<EndTurnListener>());
  tree.push_input(InputEventKey(Key::Enter, true));
  // No iteration has run here, so the count also relies on push_input delivering the event to the
  // handlers at once.
  EXPECT_EQ(hud->end_turns, 0) << "acts on the release only";
  tree.push_input(InputEventKey(Key::Enter, false));
  tree.push_input(InputEventKey(Key::KpEnter, false));  // a release of a key never pressed still reads as one
  EXPECT_EQ(hud->end_turns, 2);

  const Input& in = tree.get_input();
  EXPECT_TRUE(in.event_is_action_pressed(InputEventKey(Key::Space, true), "end_turn"));
  // A repeat is refused as a press by default; the extra true argument on the next call lets it
  // through.
  EXPECT_FALSE(in.event_is_action_pressed(InputEventKey(Key::Space, true, true), "end_turn"));
  EXPECT_TRUE(in.event_is_action_pressed(InputEventKey(Key::Space, true, true), "end_turn", true));
  EXPECT_FALSE(in.event_is_action_released(InputEventKey(Key::Space, true), "end_turn"));
}

TEST(Input, MouseButtonsCanBeBound) {
  Input in;
  in.map().action_add_binding("select", InputBinding::of_mouse(MouseButton::Left));
  // Adding the same binding twice must leave one entry, so the size below is 1 and not 2.
  in.map().action_add_binding("select", InputBinding::of_mouse(MouseButton::Left));
  EXPECT_EQ(in.map().get_bindings("select").size(), 1u);
  // With no SceneTree here, the test numbers the frames itself. The press is parsed in frame 7, so
  // it is "just pressed" only there; moving on to frame 8 ends that while the action stays held.
  in.set_frame(7);
  in.parse_event(InputEventMouseButton(MouseButton::Left, true, {12.0f, 30.0f}));
  EXPECT_TRUE(in.is_action_just_pressed("select"));
  EXPECT_TRUE(in.is_mouse_button_pressed(MouseButton::Left));
  EXPECT_EQ(in.get_mouse_position(), glm::vec2(12.0f, 30.0f));
  in.set_frame(8);
  EXPECT_FALSE(in.is_action_just_pressed("select"));
  EXPECT_TRUE(in.is_action_pressed("select"));
}

}  // namespace
