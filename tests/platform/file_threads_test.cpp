// Writes and the removal of stale temporary files at the same time: a writer's temporary file is
// never taken for a left-over, not even in the moment between making it and locking it.

#include "platform/io/file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/dir.h"
#include "support/temp_dir.h"

namespace {

using platform::File;

TEST(FileThreads, AWriteGoesThroughWhileTheFolderIsCleanedAgainAndAgain) {
  qvtest::TempDir dir;
  const std::filesystem::path target = dir.path() / "save.qvsav";
  std::atomic<bool> writing{true};
  std::thread cleaner([&] {
    while (writing.load()) File::remove_stale_temporaries(dir.path());
  });
  constexpr int WRITES = 3000;
  int failed = 0;
  for (int i = 0; i < WRITES; ++i) {
    File out(target, File::WRITE);
    out.store_32(static_cast<std::uint32_t>(i));
    if (out.close() != platform::OK) ++failed;
  }
  writing.store(false);
  cleaner.join();
  EXPECT_EQ(failed, 0) << "of " << WRITES << " writes";
  std::ifstream in(target, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8, WRITES - 1);
  std::vector<platform::DirEntry> entries;
  ASSERT_EQ(platform::list_dir(dir.path(), entries), platform::OK);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "save.qvsav");
}

}  // namespace
