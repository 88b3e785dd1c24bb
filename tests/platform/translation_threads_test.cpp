/*
 * Runs four threads that look up one present and one missing key in a shared Translations table,
 * and checks that the missing key is logged only once.
 */
#include "platform/io/translation.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Translations, LookUpsFromSeveralThreadsLogAMissingKeyOnce) {
  platform::Translations table;
  table.add("label_turn", "Turn %d");
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own index, so no two threads
  // touch the same string.
  std::vector<std::string> results(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&table, &results, t] {
      for (int i = 0; i < 100; ++i) {
        results[static_cast<std::size_t>(t)] = table.format("label_turn", {i}) + table.get("label_absent");
      }
    });
  }
  // After the joins each slot holds the text of the last round, i = 99.
  for (auto& th : threads) th.join();
  const std::string log = testing::internal::GetCapturedStdout();
  for (const auto& r : results) EXPECT_EQ(r, "Turn 99label_absent");
  std::size_t count = 0;
  for (std::size_t pos = log.find("label_absent"); pos != std::string::npos; pos = log.find("label_absent", pos + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;
}
