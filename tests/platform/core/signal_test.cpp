/*
 * Checks how a signal calls its handlers: in connection order, once for one-shot connections, and
 * not at all for targets that are gone. Handlers change the signal or free targets while an
 * emission is running, and counters or call lists show who was reached. Connections bound to a
 * node follow that node's life, while plain lambdas stay until disconnected.
 */
#include "platform/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/node.h"

namespace {

using platform::Connection;
using platform::ConnectMode;
using platform::Node;
using platform::Signal;

// A target with a member function as handler, for the form of connect that takes an object and a
// method.
class Tutorial : public Node {
 public:
  Tutorial() : Node("Tutorial") {}
  void on_turn(int player, const std::string& who) { seen.push_back(std::to_string(player) + who); }
  std::vector<std::string> seen;
};

TEST(Signal, HandlersGetTheArgumentsInConnectionOrder) {
  Signal<int, const std::string&> start_turn;
  std::vector<std::string> calls;
  start_turn.connect([&](int p, const std::string& s) { calls.push_back("first " + std::to_string(p) + s); });
  Tutorial tutorial;
  start_turn.connect(&tutorial, &Tutorial::on_turn);
  start_turn.connect([&](int p, const std::string& s) { calls.push_back("last " + std::to_string(p) + s); });
  start_turn.emit(2, "game");
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2game", "last 2game"}));
  EXPECT_EQ(tutorial.seen, (std::vector<std::string>{"2game"}));
  EXPECT_EQ(start_turn.connection_count(), 3u);
}

TEST(Signal, OneShotConnectionsRunOnce) {
  Signal<int> tile_selected;
  int once = 0;
  int always = 0;
  const Connection c = tile_selected.connect([&](int) { ++once; }, ConnectMode::OneShot);
  tile_selected.connect([&](int) { ++always; });
  EXPECT_TRUE(tile_selected.is_connected(c));
  tile_selected.emit(1);
  tile_selected.emit(2);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
  EXPECT_FALSE(tile_selected.is_connected(c));
  EXPECT_FALSE(tile_selected.disconnect(c));
  EXPECT_EQ(tile_selected.connection_count(), 1u);

  // A one-shot handler that emits again does not run a second time.
  Signal<> again;
  int runs = 0;
  // The inner emit runs while the handler is still active, so the connection has to be spent
  // before the handler is called; otherwise this would recurse without end.
  again.connect([&] { ++runs; again.emit(); }, ConnectMode::OneShot);
  again.emit();
  EXPECT_EQ(runs, 1);
}

TEST(Signal, ChangesDuringAnEmissionAreSafe) {
  Signal<> sig;
  std::vector<std::string> calls;
  // Both are captured by reference and assigned after the first handler is connected, so they are
  // filled in by the time emit runs it.
  Connection second;
  Connection third;
  sig.connect([&] {
    calls.push_back("first");
    sig.disconnect(third);  // removed before its turn: not called
    sig.connect([&] { calls.push_back("added"); });  // not called by this emission
  });
  second = sig.connect([&] {
    calls.push_back("second");
    sig.disconnect(second);  // removing itself while running
  });
  third = sig.connect([&] { calls.push_back("third"); });
  sig.emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  // The first handler connects another one in this emission too, but that one has to wait for the
  // next, so "added" appears once.
  sig.emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Signal, FreedTargetsAreSkippedAndDropped) {
  Signal<int, const std::string&> sig;
  auto tutorial = std::make_unique<Tutorial>();
  auto other = std::make_unique<Tutorial>();
  int plain = 0;
  sig.connect(tutorial.get(), &Tutorial::on_turn);
  sig.connect(*other, [&](int, const std::string&) { ++plain; });
  // A handler that frees the other target before its turn comes.
  sig.connect([&](int, const std::string&) { other.reset(); }, ConnectMode::Persistent);
  // The lambda bound to other was connected before the one that frees it, so it still runs and
  // plain becomes 1. Its connection is then dropped, which takes the count from 3 to 2.
  sig.emit(1, "a");
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(sig.connection_count(), 2u);
  tutorial.reset();
  sig.emit(2, "b");  // would crash if the freed target were called
  EXPECT_EQ(sig.connection_count(), 1u);
}

TEST(Signal, FreeingATargetMidEmissionSkipsIt) {
  Signal<> sig;
  auto target = std::make_unique<Tutorial>();
  int calls = 0;
  // Connected ahead of the target's own handler, so the target is already destroyed when that
  // handler's turn comes.
  sig.connect([&] { target.reset(); });
  sig.connect(*target, [&] { ++calls; });
  sig.emit();
  EXPECT_EQ(calls, 0);
}

TEST(Signal, DisconnectAllOfATarget) {
  Signal<> sig;
  Tutorial a;
  Tutorial b;
  int from_a = 0;
  int from_b = 0;
  sig.connect(a, [&] { ++from_a; });
  sig.connect(a, [&] { ++from_a; });
  sig.connect(b, [&] { ++from_b; });
  // Drops both connections bound to a in one call and leaves the one bound to b.
  sig.disconnect_all(a);
  sig.emit();
  EXPECT_EQ(from_a, 0);
  EXPECT_EQ(from_b, 1);
}

}  // namespace
