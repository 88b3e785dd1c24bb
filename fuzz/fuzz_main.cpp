// One libFuzzer target: QV_FUZZ_BODY names the check of fuzz_bodies.h that it runs on each input.
// A check that reports a problem aborts, so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // The settings and saves of the game go to a folder of this process, never the user's.
  const std::filesystem::path home = std::filesystem::path(qvfuzz::scratch_folder()) / "home";
  std::filesystem::create_directories(home);
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = qvfuzz::QV_FUZZ_BODY(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
