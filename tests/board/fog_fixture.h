#pragma once

#include <memory>

#include "game/board/fog_control.h"
#include "game/match/arena.h"
#include "game/match/game.h"

namespace platform {
class RenderingServer;
}

namespace qvtest {

// Puts a fog mask under the match's board, made with `rendering` (none: no targets), and builds
// it at once unless asked not to.
inline qv::FogControl* add_fog_mask(qv::Game& game, platform::RenderingServer* rendering = nullptr,
                                    bool build = true) {
  auto* fog = game.get_arena()->add_child(std::make_unique<qv::FogControl>());
  fog->set_game(&game);
  fog->set_arena(game.get_arena());
  fog->set_rendering(rendering);
  if (build) fog->map_initialized();
  return fog;
}

}  // namespace qvtest
