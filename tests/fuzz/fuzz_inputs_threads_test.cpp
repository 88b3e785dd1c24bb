// Every seed of the fuzz targets and every input that once made one fail, run through the same
// checks in the plain suite (a rebuilt match starts the territory worker, hence the thread build).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_bodies.h"
#include "support/data_home.h"
#include "support/save_fixture.h"

namespace {

namespace fs = std::filesystem;

using Check = std::function<std::string(const std::uint8_t*, std::size_t)>;

// The inputs kept for a target: its seeds and its regressions.
std::vector<fs::path> inputs_of(const std::string& name) {
  std::vector<fs::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(QV_FUZZ_DIR) / kind / name;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzInputs : public qvtest::DataHomeTest {
 protected:
  void run_all(const std::string& name, const Check& check, std::size_t leastSeeds) {
    const std::vector<fs::path> files = inputs_of(name);
    EXPECT_GE(files.size(), leastSeeds) << "seeds of " << name;
    testing::internal::CaptureStdout();
    for (const fs::path& file : files) {
      const std::vector<std::uint8_t> bytes = qvtest::read_bytes(file);
      EXPECT_EQ(check(bytes.data(), bytes.size()), "") << file;
    }
    testing::internal::GetCapturedStdout();
  }
};

TEST_F(FuzzInputs, SavedGameHeaders) { run_all("save_header", qvfuzz::save_header, 3); }
TEST_F(FuzzInputs, WholeSavedGamesAndTheirRebuild) { run_all("save_game", qvfuzz::save_game, 3); }
TEST_F(FuzzInputs, SettingsFiles) { run_all("settings", qvfuzz::settings, 3); }
TEST_F(FuzzInputs, TranslationTables) { run_all("translation", qvfuzz::translation, 2); }

// The seeds of the whole game are real saves that load (so that the fuzzer starts from the rebuild).
TEST_F(FuzzInputs, TheSeedSavesAreWholeAndLoad) {
  for (const auto& entry : fs::directory_iterator(fs::path(QV_FUZZ_DIR) / "corpus" / "save_game")) {
    const fs::path& file = entry.path();
    SCOPED_TRACE(file.filename().string());
    testing::internal::CaptureStdout();
    EXPECT_EQ(qvtest::read_save(file)->get_error(), platform::OK);
    testing::internal::GetCapturedStdout();
  }
}

}  // namespace
