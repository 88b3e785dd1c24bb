#pragma once

namespace qv {

// The game's version, as logged at start-up and stored in the settings file.
inline constexpr const char* GAME_VERSION = "0.1.0";

}  // namespace qv
