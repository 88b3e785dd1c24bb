#pragma once

#include <memory>
#include <optional>

#include "game/match/game.h"

namespace platform {
class RenderingServer;
class SceneTree;
}

namespace qv {

class BoardView;
class HUD;
class Opts;

// A new match as the game opens it: the match root with its board, the board's presentation
// (BoardView), the in-game interface (HUD) and the loading driver for the settings' new match. The match is generated frame
// by frame once the root is in a tree; computer factions are played by the computer player.
struct MatchScene {
  std::unique_ptr<Game> root;
  BoardView* view = nullptr;
  HUD* hud = nullptr;
};

// The match follows `settings` while it runs (Game::follow_settings), so they must outlive its
// frames. `rendering` makes the fog mask's targets (none in headless runs).
MatchScene make_new_match_scene(const Opts& settings, std::optional<unsigned> seed = std::nullopt,
                                platform::RenderingServer* rendering = nullptr);

// Runs frames of 1/60 s until the match has loaded and its loading driver is gone, giving the
// generator's worker time between frames; false when `timeoutSeconds` of real time pass first.
// For headless runs (tests, benchmarks) that need a finished match.
bool run_until_loaded(platform::SceneTree& tree, const Game& game, double timeoutSeconds = 120.0);

// Stops and joins every worker of the match, the map generator's included (a generator freed while
// its worker runs would have that worker call into a half-destroyed generator); call before the
// match is freed.
void finish_match_threads(Game& game);

}  // namespace qv
