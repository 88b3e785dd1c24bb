#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qvtest {

// Sets an environment variable (or unsets it, for std::nullopt) for the lifetime of the object and
// restores the previous value afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fixture whose per-user data folder is inside a fresh temporary folder: XDG_DATA_HOME points
// at home.path(), so the game's data folder is home.path()/"quenvar".
class DataHomeTest : public ::testing::Test {
 protected:
  TempDir home;
  ScopedEnv dataHome{"XDG_DATA_HOME", home.path().string()};
};

}  // namespace qvtest
