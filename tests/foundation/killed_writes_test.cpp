// A child process saves a match and writes the settings in a loop and is killed at random moments,
// again and again: every file left is whole, the previous or the new version, and the next start
// leaves no temporary file behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/foundation/qvio.h"
#include "game/generation/save_game.h"
#include "platform/io/dir.h"
#include "support/data_home.h"
#include "support/save_fixture.h"

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;
using qvtest::same_but_date;

// The child, started with its output on a pipe.
class Writer {
 public:
  explicit Writer(const std::filesystem::path& refs) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string program = QV_KILLED_WRITER;
    const std::string folder = refs.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Writer() {
    kill();
    if (out_ >= 0) ::close(out_);
  }

  pid_t pid() const { return pid_; }

  // Waits for the child's "ready"; false when it ended or did not say it in time.
  bool wait_ready() {
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (said.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[64];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) return false;
      said.append(buffer, static_cast<std::size_t>(got));
    }
    return said.find("ready\n") != std::string::npos;
  }

  // Kills the child at once and waits for it; true when it was still running.
  bool kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// The temporary files in a folder, whoever made them.
std::vector<std::string> temporaries(const std::filesystem::path& folder) {
  std::vector<platform::DirEntry> entries;
  platform::list_dir(folder, entries);
  std::vector<std::string> names;
  for (const platform::DirEntry& e : entries)
    if (e.name.front() == '.' && e.name.find(".tmp") != std::string::npos) names.push_back(e.name);
  return names;
}

class KilledWritesTest : public qvtest::DataHomeTest {};

TEST_F(KilledWritesTest, EveryFileLeftIsWholeAndTheNextStartLeavesNoTemporaryFile) {
  qvtest::TempDir refs;
  qv::QVIO::init_directories();
  const std::filesystem::path data = qv::QVIO::PATH_DATA();
  const std::filesystem::path saves = qv::QVIO::PATH_SAVE();
  std::mt19937 random(2024);
  std::vector<Bytes> saveVersions;
  std::vector<Bytes> settingsVersions;
  int leftOver = 0;
  constexpr int KILLS = 40;
  for (int k = 0; k < KILLS; ++k) {
    SCOPED_TRACE(k);
    Writer writer(refs.path());
    ASSERT_GT(writer.pid(), 0);
    ASSERT_TRUE(writer.wait_ready()) << "the child started and wrote both versions";
    if (saveVersions.empty()) {
      for (int v = 0; v < 2; ++v) {
        saveVersions.push_back(qvtest::read_bytes(refs.path() / ("save" + std::to_string(v))));
        settingsVersions.push_back(qvtest::read_bytes(refs.path() / ("settings" + std::to_string(v))));
      }
      ASSERT_FALSE(same_but_date(saveVersions[0], saveVersions[1]));
      ASSERT_NE(settingsVersions[0], settingsVersions[1]);
    }
    // Its start removed what the writer before it left; its own file may be under way.
    const std::string own = ".tmp" + std::to_string(writer.pid()) + "-";
    for (const auto& folder : {data, saves})
      for (const std::string& name : temporaries(folder)) EXPECT_NE(name.find(own), std::string::npos) << name;

    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ASSERT_TRUE(writer.kill()) << "killed while writing";
    leftOver += static_cast<int>(temporaries(data).size() + temporaries(saves).size());

    const Bytes settings = qvtest::read_bytes(data / qv::QVIO::FILE_CONFIG);
    EXPECT_TRUE(settings == settingsVersions[0] || settings == settingsVersions[1]) << "the settings are whole";
    const std::filesystem::path save = saves / "killed.qvsav";
    const Bytes saved = qvtest::read_bytes(save);
    EXPECT_TRUE(same_but_date(saved, saveVersions[0]) || same_but_date(saved, saveVersions[1])) << "the save is whole";
    EXPECT_EQ(qvtest::read_save(save)->get_error(), platform::OK);
  }
  // Some kills fell into a write.
  EXPECT_GT(leftOver, 0);
  testing::internal::CaptureStdout();
  qv::QVIO::init_directories();  // the next start
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(temporaries(data).empty());
  EXPECT_TRUE(temporaries(saves).empty());
  std::vector<qv::QVIO::SaveEntry> listed;
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].fileName, "killed.qvsav");
}

TEST_F(KilledWritesTest, ListingTheSavesRemovesWhatAKilledWriterLeft) {
  qv::QVIO::init_directories();
  const std::filesystem::path saves = qv::QVIO::PATH_SAVE();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string left = ".match.qvsav.tmp" + std::to_string(child) + "-0";
  qvtest::write_bytes(saves / left, {1, 2, 3});
  qvtest::write_bytes(saves / "mine.txt", {4});
  std::vector<qv::QVIO::SaveEntry> listed;
  testing::internal::CaptureStdout();
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(listed.empty());
  EXPECT_FALSE(std::filesystem::exists(saves / left));
  EXPECT_TRUE(std::filesystem::exists(saves / "mine.txt"));
}

}  // namespace
