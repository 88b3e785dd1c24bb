/*
 * Makes a uniquely named temporary directory for as long as the object lives and removes it with
 * its contents.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <random>
#include <string>
#include <unistd.h>

namespace qvtest {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("quenvar-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Failures land in ec, because a destructor must not throw.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace qvtest
