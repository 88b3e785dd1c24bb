/*
 * Four threads log 50 lines each while stdout is captured, and the text is then split at its
 * newlines to check that 4 * 50 = 200 whole lines came out.
 */
#include "platform/io/log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Log, LinesFromSeveralThreadsDoNotInterleave) {
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) platform::log_format("thread %d line %d", t, i);
    });
  }
  // The capture may be read only after all writers have finished.
  for (auto& th : threads) th.join();
  const std::string out = testing::internal::GetCapturedStdout();
  int lines = 0;
  std::size_t start = 0;
  for (std::size_t pos; (pos = out.find('\n', start)) != std::string::npos; start = pos + 1) {
    const std::string line = out.substr(start, pos - start);
    EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
    ++lines;
  }
  EXPECT_EQ(lines, 200);
}
