#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/ai/sorting.h"
#include "platform/core/random.h"

namespace {

using qv::ai_sort::CandidateKey;

// The merge sort as it was first written (a swap per insertion step, every element moved): the
// planner's orders must stay exactly what it gives, whatever the comparator.
template <typename T, typename Less>
void reference_merge_sort(std::vector<T>& list, Less less) {
  const std::size_t n = list.size();
  if (n < 2) return;
  constexpr std::size_t kRun = 16;
  for (std::size_t lo = 0; lo < n; lo += kRun) {
    const std::size_t hi = std::min(lo + kRun, n);
    for (std::size_t i = lo + 1; i < hi; ++i)
      for (std::size_t j = i; j > lo && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
  }
  std::vector<T> buffer;
  for (std::size_t width = kRun; width < n; width *= 2) {
    buffer.clear();
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t i = lo;
      std::size_t j = mid;
      while (i < mid && j < hi) {
        if (less(list[j], list[i])) buffer.push_back(list[j++]);
        else buffer.push_back(list[i++]);
      }
      while (i < mid) buffer.push_back(list[i++]);
      while (j < hi) buffer.push_back(list[j++]);
    }
    list.swap(buffer);
  }
}

std::vector<std::uint32_t> reference_order(const std::vector<CandidateKey>& keys) {
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < keys.size(); ++i) order.push_back(i);
  reference_merge_sort(order, [&](std::uint32_t a, std::uint32_t b) { return qv::ai_sort::candidate_before(keys[a], keys[b]); });
  return order;
}

TEST(Sorting, MergeSortGivesTheFirstVersionsOrderWithAnyComparator) {
  // Near values count as equal: not transitive, so the order depends on every step.
  auto near_greater = [](double a, double b) { return std::abs(a - b) >= 0.001 && a > b; };
  std::mt19937 rng(7);
  for (const std::size_t n : {2u, 15u, 16u, 17u, 100u, 1000u, 4099u}) {
    struct Plain {
      double value;
      int id;
      bool operator==(const Plain&) const = default;
    };
    std::vector<Plain> plain;
    std::vector<std::pair<double, std::string>> boxed;  // not trivially copyable
    for (std::size_t i = 0; i < n; ++i) {
      const double v = static_cast<double>(rng() % 40) * 0.0004;
      plain.push_back({v, static_cast<int>(i)});
      boxed.emplace_back(v, std::to_string(i));
    }
    auto expectedPlain = plain;
    auto expectedBoxed = boxed;
    auto byPlain = [&](const Plain& a, const Plain& b) { return near_greater(a.value, b.value); };
    auto byBoxed = [&](const auto& a, const auto& b) { return near_greater(a.first, b.first); };
    reference_merge_sort(expectedPlain, byPlain);
    reference_merge_sort(expectedBoxed, byBoxed);
    qv::ai_sort::merge_sort(plain, byPlain);
    qv::ai_sort::merge_sort(boxed, byBoxed);
    EXPECT_EQ(plain, expectedPlain) << n;
    EXPECT_EQ(boxed, expectedBoxed) << n;
  }
}

// Candidate lists as the planner makes them: explorations in blocks that share a task's
// priorityMod, other candidates (attacks, repairs) before, between or after them.
struct ListCase {
  const char* name;
  std::size_t tasks;
  std::size_t units;
  std::size_t othersFront;
  std::size_t othersBetween;  // after every few tasks
  std::size_t othersBack;
  double modStep;    // priorityMods are whole multiples of it
  bool drawnTies;    // tie-breaks drawn by the planner's source, else from a handful of values
};

std::vector<CandidateKey> make_list(const ListCase& c, std::uint64_t seed) {
  std::mt19937 rng(static_cast<std::uint32_t>(seed));
  platform::Random draws(seed);
  std::vector<CandidateKey> keys;
  auto other = [&] {
    keys.push_back({static_cast<double>(rng() % 2000) / 1000.0 - 0.2, 1.0, 0.0, false});
  };
  for (std::size_t i = 0; i < c.othersFront; ++i) other();
  for (std::size_t t = 0; t < c.tasks; ++t) {
    const double mod = static_cast<double>(3 + rng() % 22) * c.modStep;
    for (std::size_t u = 0; u < c.units; ++u) {
      const double tie = c.drawnTies ? draws.randf() : static_cast<double>(rng() % 4) * 0.1;
      keys.push_back({mod / (1.0 + static_cast<double>(rng() % 50)), mod, tie, true});
    }
    if (c.othersBetween > 0 && t % 5 == 4)
      for (std::size_t i = 0; i < c.othersBetween; ++i) other();
  }
  for (std::size_t i = 0; i < c.othersBack; ++i) other();
  return keys;
}

TEST(Sorting, CandidateOrderIsTheMergeSortOfThePlannersRule) {
  const double step = 0.25 / 7.0;  // an exploration's priorityMod: a quarter-tile count over 7
  const std::vector<ListCase> cases{
      {"explorations only", 300, 40, 0, 0, 0, step, true},
      {"others at both ends", 300, 40, 25, 0, 30, step, true},
      {"others throughout", 200, 33, 5, 3, 5, step, true},
      {"a short list", 1, 13, 2, 0, 1, step, true},
      {"block edges", 16, 16, 1, 0, 0, step, true},
      {"near priorityMods", 100, 20, 4, 2, 4, 0.0004, true},      // within 0.001: not packed
      {"tie-breaks not drawn", 100, 20, 4, 2, 4, step, false},  // equal ties, not 32-bit draws
      {"equal ties drawn", 120, 20, 4, 0, 4, 1.0, true},
  };
  for (const ListCase& c : cases) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const std::vector<CandidateKey> keys = make_list(c, seed);
      EXPECT_EQ(qv::ai_sort::candidate_order(keys), reference_order(keys)) << c.name << ", seed " << seed;
    }
  }
}

TEST(Sorting, CandidateOrderKeepsEqualDrawsInListOrder) {
  // The same priorityMod and the same draw: the earlier candidate stays first.
  std::vector<CandidateKey> keys;
  for (int i = 0; i < 40; ++i) keys.push_back({0.1, 0.5, (i % 2) * 0.5, true});
  const std::vector<std::uint32_t> order = qv::ai_sort::candidate_order(keys);
  ASSERT_EQ(order.size(), keys.size());
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(order[i], 2 * i);
    EXPECT_EQ(order[20 + i], 2 * i + 1);
  }
}

}  // namespace
