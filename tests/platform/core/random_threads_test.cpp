#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/random.h"

namespace {

// Several threads drawing from one source get exactly the values one thread would have drawn, each
// once: no draw is lost or repeated.
TEST(RandomThreads, SharedSourceHandsOutEachDrawOnce) {
  constexpr int THREADS = 4;
  constexpr int DRAWS = 5000;
  auto shared = std::make_shared<platform::Random>(2024);
  std::vector<std::vector<std::uint32_t>> drawn(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([shared, &out = drawn[static_cast<std::size_t>(t)]] {
      for (int i = 0; i < DRAWS; ++i) {
        if (i % 2 == 0) out.push_back(shared->randi());
        else out.push_back(static_cast<std::uint32_t>(shared->randi_range(0, 0xFFFFFFFFLL)));
      }
    });
  }
  for (auto& th : threads) th.join();

  std::vector<std::uint32_t> all;
  for (const auto& part : drawn) all.insert(all.end(), part.begin(), part.end());
  platform::Random single(2024);
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < THREADS * DRAWS; ++i) expected.push_back(single.randi());
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

}  // namespace
