#pragma once

#include "game/foundation/qv.h"

namespace qv {

// The game's version, as logged at start-up and stored in the settings file.
inline constexpr const char* GAME_VERSION = QV::VERSION;

}  // namespace qv
