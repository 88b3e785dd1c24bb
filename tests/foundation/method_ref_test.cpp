/*
 * Tests stored calls: a MethodRef keeps a target node, a name, an operation and a shared argument
 * list, and runs the operation on exec(). Receiver writes down what reached it, and the tests
 * compare that record with the expected one. Arguments travel as std::any values; a call whose
 * arguments do not fit, or whose target has been freed, is dropped. The last test covers shared
 * number pairs, which can travel as such arguments.
 */
#include "game/foundation/method_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/vector2i.h"
#include "platform/core/node.h"

namespace {

using qv::MethodArg;
using qv::MethodArgs;
using qv::MethodRef;

struct Tile {
  int col = 0;
};

// Records what each of its operations received.
class Receiver : public platform::Node {
 public:
  Receiver() : Node("Receiver") {}
  std::vector<std::string> calls;

  void none() { calls.push_back("none"); }
  void one(Tile* tile) { calls.push_back("one " + std::to_string(tile->col)); }
  void two(int a, const std::string& b) { calls.push_back("two " + std::to_string(a) + " " + b); }
  void three(int a, int b, int c) { calls.push_back("three " + std::to_string(a + b + c)); }
  // Takes the whole list as one parameter; any_cast<int> throws when an entry is not an int.
  void list(const MethodArgs& all) {
    std::string out = "list";
    for (const MethodArg& arg : all) {
      out += ' ';
      out += std::to_string(std::any_cast<int>(arg));
    }
    calls.push_back(out);
  }
  // Takes the wrapper itself, so an empty value can reach it.
  void raw(const MethodArg& arg) { calls.push_back(arg.has_value() ? "raw value" : "raw empty"); }
  void count() const { ++const_calls; }
  mutable int const_calls = 0;
};

// Values keep the exact type they are given in, so text is passed as std::string: a bare literal
// would be held as const char*.
std::shared_ptr<MethodArgs> args_of(std::initializer_list<MethodArg> values) {
  return std::make_shared<MethodArgs>(values);
}

TEST(MethodRef, UpToThreeArgumentsArePassedOneByOneFourOrMoreAsOneList) {
  Receiver r;
  Tile tile{7};
  struct Case {
    MethodRef ref;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {MethodRef(&r, "none", &Receiver::none), "none"},
      {MethodRef(&r, "one", &Receiver::one, args_of({&tile})), "one 7"},
      {MethodRef(&r, "two", &Receiver::two, args_of({1, std::string("b")})), "two 1 b"},
      {MethodRef(&r, "three", &Receiver::three, args_of({1, 2, 3})), "three 6"},
      {MethodRef(&r, "list", &Receiver::list, args_of({1, 2, 3, 4})), "list 1 2 3 4"},
      {MethodRef(&r, "list", &Receiver::list, args_of({5, 6, 7, 8, 9})), "list 5 6 7 8 9"},
  };
  for (const Case& c : cases) {
    r.calls.clear();
    c.ref.exec();
    EXPECT_EQ(r.calls, std::vector<std::string>{c.expected}) << c.ref.method;
  }
  // Four arguments never reach a four-parameter operation one by one.
  r.calls.clear();
  testing::internal::CaptureStdout();
  // With four values the list counts as one argument, so three() is refused and the message sets 3
  // against 1.
  MethodRef(&r, "three", &Receiver::three, args_of({1, 2, 3, 4})).exec();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(r.calls.empty());
  EXPECT_NE(log.find("MethodRef: three takes 3 argument(s), not 1"), std::string::npos) << log;
}

TEST(MethodRef, TheArgumentListIsLiveAndShared) {
  Receiver r;
  auto list = args_of({1, std::string("x")});
  MethodRef ref(&r, "two", &Receiver::two, list);
  EXPECT_EQ(ref.args, list) << "the given list itself is stored";
  const MethodRef copy = ref;
  EXPECT_EQ(copy.args, ref.args);

  ref.exec();
  list->push_back(3);
  list->at(1) = std::string("y");
  MethodRef as_three(&r, "three", &Receiver::three, list);
  as_three.exec();  // [1, "y", 3] does not fit three ints: not called
  (*list)[1] = 2;
  // The same stored call runs now, because the list it shares has become [1, 2, 3], and 1 + 2 + 3
  // = 6.
  as_three.exec();
  list->push_back(4);
  MethodRef(&r, "list", &Receiver::list, list).exec();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"two 1 x", "three 6", "list 1 2 3 4"}));
}

TEST(MethodRef, HolderAppendsTheTileCallsAndTakesItOff) {
  // The board's selection mode: a bound argument list gets the tile for one call.
  Receiver r;
  Tile tile{3};
  auto bound = args_of({});
  MethodRef ref(&r, "one", &Receiver::one, bound);
  if (ref.args->empty()) {
    // Passes the tile for this one call. Were it left in the list, the exec() below would find two
    // tiles and not fit one().
    ref.call({&tile});
  }
  ref.args->push_back(&tile);
  ref.exec();
  // The list is shared with bound, so the tile has to come off again before the next use.
  ref.args->pop_back();
  EXPECT_TRUE(bound->empty());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"one 3", "one 3"}));
}

TEST(MethodRef, AFreedTargetIsNotCalled) {
  auto r = std::make_unique<Receiver>();
  int invoked = 0;
  MethodRef typed(r.get(), "none", &Receiver::none);
  // The lambda does not touch the receiver, so a count that stays at 1 after the reset shows that
  // the MethodRef itself noticed the freed target.
  MethodRef loose(r.get(), "custom", [&invoked](const MethodArgs&) { ++invoked; });
  loose.exec();
  EXPECT_EQ(invoked, 1);
  EXPECT_TRUE(typed.targets(r.get()));
  r.reset();
  typed.exec();
  loose.exec();
  loose.call({1});
  EXPECT_EQ(invoked, 1);
  EXPECT_FALSE(typed.is_valid());
  EXPECT_FALSE(MethodRef().is_valid());
  MethodRef().exec();  // an empty call does nothing
}

TEST(MethodRef, WrongTypesAreRefusedAndConstOperationsWork) {
  Receiver r;
  testing::internal::CaptureStdout();
  // Messages count arguments from 1, so the text given for the int is argument 1.
  MethodRef(&r, "two", &Receiver::two, args_of({std::string("a"), std::string("b")})).exec();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(r.calls.empty());
  EXPECT_NE(log.find("argument 1 of two has the wrong type"), std::string::npos) << log;

  MethodRef(&r, "raw", &Receiver::raw, args_of({MethodArg()})).exec();
  MethodRef(&r, "count", &Receiver::count).exec();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"raw empty"}));
  EXPECT_EQ(r.const_calls, 1);
  Receiver other;
  // The question is about the object, not its class: another Receiver is not the target.
  EXPECT_FALSE(MethodRef(&r, "none", &Receiver::none).targets(&other));
}

TEST(Vector2i, PairsAreSharedObjectsWithIdentity) {
  const qv::Vector2iRef a = qv::make_vector2i(1920, 1080);
  const qv::Vector2iRef b = qv::make_vector2i(1920, 1080);
  // Compares the references, not the components.
  EXPECT_NE(a, b) << "different objects";
  EXPECT_TRUE(a->x == b->x && a->y == b->y) << "with equal components";
  const qv::Vector2iRef shared = a;
  shared->x = 1280;
  EXPECT_EQ(a->x, 1280) << "copying the reference shares the pair";
  const qv::Vector2iRef zero = qv::make_vector2i();
  EXPECT_EQ(zero->x, 0);
  EXPECT_EQ(zero->y, 0);
  // Pairs as arguments of stored calls keep their identity.
  MethodArgs list{a};
  // any_cast gives back the stored reference, so this holds for the same object and not merely for
  // equal numbers.
  EXPECT_EQ(std::any_cast<qv::Vector2iRef>(list[0]), a);
}

}  // namespace
