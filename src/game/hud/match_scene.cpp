/*
 * Builds a match scene, runs it until it has loaded, and ends its worker threads. The Game root
 * owns the nodes added below it, and its Loader child does the loading while the tree runs frames.
 * finish_match_threads() belongs at the end, before the root is freed.
 */
#include "game/hud/match_scene.h"

#include "game/ai/player_ai.h"
#include "game/board/board_view.h"
#include "game/board/mouse_control.h"
#include "game/board/resources.h"
#include "game/foundation/opts.h"
#include "game/generation/loader.h"
#include "game/hud/hud.h"
#include "game/hud/tutorial.h"
#include "game/match/arena.h"
#include "platform/core/scene_tree.h"

#include <chrono>
#include <thread>

namespace qv {

MatchScene make_new_match_scene(const Opts& settings, std::optional<unsigned> seed,
                                platform::RenderingServer* rendering) {
  MatchScene scene;
  scene.root = std::make_unique<Game>(seed.value_or(0));
  Game& game = *scene.root;
  game.follow_settings(&settings);
  game.set_arena(std::make_unique<Arena>());
  scene.view = game.add_child(std::make_unique<BoardView>(game, settings, rendering));
  scene.hud = attach_hud(game);
  auto driver = std::make_unique<Loader>(settings);
  // The root falls back to seed 0, but the loader gets the optional itself, so it can tell a
  // missing seed from a 0.
  driver->seed = seed;
  driver->launchTutorial = launch_tutorial;
  driver->computerFactory = [](Game& g, int num, int color, int difficulty) -> std::unique_ptr<Player> {
    auto player = std::make_unique<Player_AI>(&g, num, color);
    player->difficulty = difficulty;
    return player;
  };
  game.add_child(std::move(driver));
  return scene;
}

bool run_until_loaded(platform::SceneTree& tree, const Game& game, double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(timeoutSeconds));
  // Checked before the deadline, so a loaded match gives true even with a timeout of 0.
  while (!game.LOADED || game.has_node("Loader")) {
    if (Clock::now() >= deadline) return false;
    tree.iteration(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void finish_match_threads(Game& game) {
  // A Loader that has already left the tree is skipped.
  if (auto* driver = game.get_node_as<Loader>("Loader"); driver && driver->loader) driver->loader->join_worker();
  game.finish_threads_and_block();
}

}  // namespace qv
