#pragma once

#include <memory>
#include <optional>

#include "game/match/game.h"

namespace platform {
class RenderingServer;
}

namespace qv {

class BoardView;
class Opts;

// A new match as the game opens it: the match root with its board, the board's presentation
// (BoardView) and the loading driver for the settings' new match. The match is generated frame
// by frame once the root is in a tree; computer factions are played by the computer player.
struct MatchScene {
  std::unique_ptr<Game> root;
  BoardView* view = nullptr;
};

// `rendering` makes the fog mask's targets (none in headless runs).
MatchScene make_new_match_scene(const Opts& settings, std::optional<unsigned> seed = std::nullopt,
                                platform::RenderingServer* rendering = nullptr);

// Stops and joins every worker of the match, the map generator's included (a generator freed while
// its worker runs would have that worker call into a half-destroyed generator); call before the
// match is freed.
void finish_match_threads(Game& game);

}  // namespace qv
