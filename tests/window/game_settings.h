#pragma once

// Settings files written for a game process before it starts.

#include <filesystem>

#include <gtest/gtest.h>

#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "support/data_home.h"

namespace qvtest {

// Writes "qv.cfg" with the defaults but the tutorial off into the data folder a GameProcess in
// `folder` uses, so that a new match opens without the tutorial's welcome over the board.
inline void write_settings_without_tutorial(const std::filesystem::path& folder) {
  const ScopedEnv home("XDG_DATA_HOME", (folder / "data").string());
  qv::QVIO::init_directories();
  qv::Opts settings(nullptr, "Linux");
  settings.showTutorial = false;
  ASSERT_EQ(settings.save_settings(), platform::OK);
}

}  // namespace qvtest
