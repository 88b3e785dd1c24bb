/*
 * Pushes input events into a scene tree and checks who uses them: the controls, or a board node
 * that counts what is left unhandled. The tests lay buttons, panels and layers over each other,
 * then click, touch or press keys and compare counters. An event taken by a control does not reach
 * the board, so the board's counters show what got through. Keyboard focus and the tooltip delay
 * are checked with the same world.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "platform/ui/recording_server.h"

namespace {

using namespace platform;

// Stands for the board: counts what reaches the unhandled stage.
class Board : public Node {
 public:
  Board() : Node("Board") {}
  int presses = 0;
  int motions = 0;
  int keys = 0;

 protected:
  // Mouse buttons count on the press only, while keys count on press and release alike, so one
  // unused key adds 2.
  void _unhandled_input(const InputEvent& event) override {
    if (event.as<InputEventMouseButton>() && event.is_pressed()) ++presses;
    if (event.as<InputEventMouseMotion>()) ++motions;
    if (event.as<InputEventKey>()) ++keys;
  }
};

// The base is built before the members, so add() can already use the tree when board is
// initialised. The tree owns the board; this pointer only refers to it.
struct InputWorld : uitest::UiWorld {
  Board* board = add(std::make_unique<Board>());
  Button* make_button(Node* parent, const char* name, Rect2 rect) {
    auto* b = parent->add_child(std::make_unique<Button>(name, name));
    b->set_rect(rect);
    return b;
  }
};

TEST(UiInput, TheBoardGetsOnlyWhatTheInterfaceLeaves) {
  InputWorld w;
  auto* button = w.make_button(w.tree.get_root(), "Ok", {{10.0f, 10.0f}, {100.0f, 40.0f}});
  int clicks = 0;
  button->pressed.connect([&] { ++clicks; });

  w.click({50.0f, 30.0f});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(w.board->presses, 0);

  w.click({500.0f, 500.0f});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(w.board->presses, 1);

  // Motion over a stopping control is kept from the board too.
  w.tree.push_input(InputEventMouseMotion({50.0f, 30.0f}, {1.0f, 0.0f}));
  w.tree.push_input(InputEventMouseMotion({500.0f, 30.0f}, {1.0f, 0.0f}));
  // The button spans x from 10 to 110, so only the second motion, at 500, gets through.
  EXPECT_EQ(w.board->motions, 1);
  EXPECT_TRUE(w.gui.is_point_over_gui({50.0f, 30.0f}));
  EXPECT_FALSE(w.gui.is_point_over_gui({500.0f, 30.0f}));
}

TEST(UiInput, MouseFiltersDecideWhoTakesThePointer) {
  struct Case {
    MouseFilter filter;
    bool buttonUnder;
    int clicks;
    int boardPresses;
  };
  const Case cases[] = {
      {MouseFilter::Stop, true, 0, 0},    // a stopping panel over the button hides it
      {MouseFilter::Ignore, true, 1, 0},  // an ignoring one lets the button take it
      {MouseFilter::Pass, false, 0, 1},   // a passing one that does not use it lets it through to the board
      {MouseFilter::Stop, false, 0, 0},
  };
  for (const Case& c : cases) {
    InputWorld w;
    int clicks = 0;
    if (c.buttonUnder) {
      w.make_button(w.tree.get_root(), "Under", {{0.0f, 0.0f}, {200.0f, 200.0f}})->pressed.connect([&] { ++clicks; });
    }
    // Added after the button, so the cover lies above it and meets the pointer first.
    auto* cover = w.add(std::make_unique<Control>("Cover"));
    cover->set_rect({{0.0f, 0.0f}, {200.0f, 200.0f}});
    cover->set_mouse_filter(c.filter);
    w.click({100.0f, 100.0f});
    EXPECT_EQ(clicks, c.clicks) << static_cast<int>(c.filter);
    EXPECT_EQ(w.board->presses, c.boardPresses) << static_cast<int>(c.filter);
  }
}

TEST(UiInput, PassingControlsHandTheEventToTheirParent) {
  struct Catcher : Control {
    int seen = 0;
    void _gui_input(const InputEvent& e) override {
      if (e.as<InputEventMouseButton>() && e.is_pressed()) {
        ++seen;
        accept_event();
      }
    }
  };
  InputWorld w;
  auto* parent = w.add(std::make_unique<Catcher>());
  parent->set_rect({{0.0f, 0.0f}, {100.0f, 100.0f}});
  auto* child = parent->add_child(std::make_unique<Control>());
  child->set_rect({{10.0f, 10.0f}, {20.0f, 20.0f}});
  child->set_mouse_filter(MouseFilter::Pass);
  // The point lies in the child, which covers 10 to 30 on both axes. The child passes the press
  // on, and the parent counts it and accepts it.
  w.click({15.0f, 15.0f});
  EXPECT_EQ(parent->seen, 1);
  EXPECT_EQ(w.board->presses, 0);
}

TEST(UiInput, AClickCountsOnlyWhenReleasedOverAnEnabledVisibleButton) {
  InputWorld w;
  auto* button = w.make_button(w.tree.get_root(), "B", {{0.0f, 0.0f}, {100.0f, 50.0f}});
  int clicks = 0;
  button->pressed.connect([&] { ++clicks; });
  // Press and release are sent apart, so the pointer can leave the button in between: the button
  // is held from the press on, but the place of the release decides whether it was a click.
  w.tree.push_input(InputEventMouseButton(MouseButton::Left, true, {10.0f, 10.0f}));
  EXPECT_TRUE(button->is_held());
  w.tree.push_input(InputEventMouseButton(MouseButton::Left, false, {300.0f, 300.0f}));
  EXPECT_EQ(clicks, 0) << "released elsewhere";
  EXPECT_EQ(w.board->presses, 0) << "the press belonged to the button";

  button->set_disabled(true);
  w.click({10.0f, 10.0f});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(w.board->presses, 0) << "a disabled button still covers the board";

  button->set_disabled(false);
  button->hide();
  w.click({10.0f, 10.0f});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(w.board->presses, 1);
}

TEST(UiInput, HigherZAndLaterLayersTakeThePointerFirst) {
  InputWorld w;
  char last = 0;  // the button pressed last
  auto* a = w.make_button(w.tree.get_root(), "A", {{0.0f, 0.0f}, {100.0f, 100.0f}});
  auto* b = w.make_button(w.tree.get_root(), "B", {{0.0f, 0.0f}, {100.0f, 100.0f}});
  a->pressed.connect([&] { last = 'A'; });
  b->pressed.connect([&] { last = 'B'; });
  w.click({50.0f, 50.0f});
  EXPECT_EQ(last, 'B') << "later sibling is on top";
  // Both buttons fill the same area, so the z index alone now lifts A above its later sibling.
  a->set_z_index(1);
  w.click({50.0f, 50.0f});
  EXPECT_EQ(last, 'A');

  auto* layer = w.add(std::make_unique<UiLayer>("Top", 5));
  auto* c = w.make_button(layer, "C", {{0.0f, 0.0f}, {100.0f, 100.0f}});
  c->pressed.connect([&] { last = 'C'; });
  // Added after Top but with a lower number, so the layer's number has to win over the order of
  // adding.
  auto* low = w.add(std::make_unique<UiLayer>("Low", -1));
  w.make_button(low, "D", {{0.0f, 0.0f}, {100.0f, 100.0f}})->pressed.connect([&] { last = 'D'; });
  w.click({50.0f, 50.0f});
  EXPECT_EQ(last, 'C');

  const auto& drawn = w.draw();
  std::vector<std::string> order;
  for (const auto& call : drawn.calls)
    if (call.kind == "string") order.push_back(call.text);
  // Drawing runs from back to front, the reverse of who gets the pointer first: layer -1, then the
  // plain tree with B below the raised A, then layer 5.
  EXPECT_EQ(order, (std::vector<std::string>{"D", "B", "A", "C"}));
}

TEST(UiFocus, ExplicitNeighboursTabOrderAndAccept) {
  InputWorld w;
  auto* row = w.add(std::make_unique<HBoxContainer>());
  auto* left = w.make_button(row, "Left", {});
  auto* middle = w.make_button(row, "Middle", {});
  auto* right = w.make_button(row, "Right", {});
  int middlePresses = 0;
  middle->pressed.connect([&] { ++middlePresses; });

  left->grab_focus();
  EXPECT_TRUE(left->has_focus());
  w.key(Key::Right);
  EXPECT_TRUE(middle->has_focus()) << "the nearest control to the right";
  w.key(Key::Enter);
  EXPECT_EQ(middlePresses, 1);
  EXPECT_EQ(w.board->keys, 0) << "the keys were used by the interface, their releases too";

  // Left lies on the other side of middle, so landing there shows that the neighbour set here
  // replaces the search by position.
  middle->set_focus_neighbour(Control::FOCUS_RIGHT, left);
  w.key(Key::Right);
  EXPECT_TRUE(left->has_focus()) << "an explicit neighbour wins";

  w.key(Key::Tab);
  EXPECT_TRUE(middle->has_focus());
  w.key(Key::Tab, true);
  EXPECT_TRUE(left->has_focus());
  w.key(Key::Tab, true);
  EXPECT_TRUE(right->has_focus()) << "backwards from the first wraps to the last";

  middle->set_disabled(true);
  right->set_focus_neighbour(Control::FOCUS_LEFT, middle);
  w.key(Key::Left);
  EXPECT_TRUE(right->has_focus()) << "a disabled neighbour takes no focus";
  // The press and the release of the failed move both reach the board, 2 so far; the unused Enter
  // below adds 2 more.
  EXPECT_EQ(w.board->keys, 2) << "a move that went nowhere was not used";

  right->hide();
  EXPECT_EQ(w.gui.get_focus_owner(), nullptr) << "hiding drops the focus";
  w.key(Key::Enter);
  EXPECT_EQ(w.board->keys, 4) << "without focus keys reach the board";
}

TEST(UiFocus, FreedOrDetachedControlsLoseTheFocus) {
  InputWorld w;
  auto* button = w.make_button(w.tree.get_root(), "B", {{0.0f, 0.0f}, {10.0f, 10.0f}});
  button->grab_focus();
  // remove_child hands the button's ownership to taken. The focus has to be gone as soon as the
  // button is detached, while the object still exists, or the Gui could be left pointing at a
  // freed control.
  std::unique_ptr<Node> taken = w.tree.get_root()->remove_child(button);
  EXPECT_EQ(w.gui.get_focus_owner(), nullptr);
  taken.reset();
  w.key(Key::Enter);  // nothing left to deliver to
  EXPECT_EQ(w.board->keys, 2);
}

TEST(UiTooltip, ShowsAfterTheDelayWhileThePointerRests) {
  InputWorld w;
  auto* button = w.make_button(w.tree.get_root(), "B", {{0.0f, 0.0f}, {100.0f, 100.0f}});
  button->set_tooltip("Help text");
  w.tree.push_input(InputEventMouseMotion({20.0f, 20.0f}, {}));
  // Two steps of 0.3: the text is still empty after the first and there after the second, so the
  // delay lies between 0.3 and 0.6.
  w.gui.process(0.3);
  EXPECT_EQ(w.gui.get_tooltip_text(), "");
  w.gui.process(0.3);
  EXPECT_EQ(w.gui.get_tooltip_text(), "Help text");
  EXPECT_TRUE(w.draw().drew_text("Help text"));
  w.tree.push_input(InputEventMouseMotion({500.0f, 20.0f}, {}));
  EXPECT_EQ(w.gui.get_tooltip_text(), "");
}

TEST(UiInput, TouchesOnTheInterfaceAreKeptFromTheBoard) {
  struct TouchBoard : Node {
    int touches = 0;
    void _unhandled_input(const InputEvent& e) override {
      if (e.as<InputEventScreenTouch>() || e.as<InputEventScreenDrag>()) ++touches;
    }
  };
  InputWorld w;
  auto* board = w.add(std::make_unique<TouchBoard>());
  w.make_button(w.tree.get_root(), "B", {{0.0f, 0.0f}, {100.0f, 100.0f}});
  w.tree.push_input(InputEventScreenTouch(0, true, {50.0f, 50.0f}));
  // A finger belongs to whoever it went down on: this drag and the release lie outside the button,
  // yet they stay with the interface.
  w.tree.push_input(InputEventScreenDrag(0, {300.0f, 300.0f}, {250.0f, 250.0f}));
  w.tree.push_input(InputEventScreenTouch(0, false, {300.0f, 300.0f}));
  EXPECT_EQ(board->touches, 0) << "the finger went down on the interface";
  // The other way round: finger 1 starts outside, so its drag onto the button at (50, 50) still
  // goes to the board. Press and drag make 2.
  w.tree.push_input(InputEventScreenTouch(1, true, {300.0f, 300.0f}));
  w.tree.push_input(InputEventScreenDrag(1, {50.0f, 50.0f}, {-250.0f, -250.0f}));
  EXPECT_EQ(board->touches, 2) << "the finger went down on the board";
}

}  // namespace
