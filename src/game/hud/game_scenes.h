#pragma once

#include <optional>

namespace platform {
class RenderingServer;
class SceneTree;
}

namespace qv {

class Opts;

// Registers the game's scenes in the tree's registry: the match scene (SceneLoader::SCENE_GAME, a
// new match from `settings`, read when the scene is built, behind its loading curtain), the main
// menu and its windows; and puts the scene switcher under the root, reading saved games for it
// (a save's visibility options go into `settings`). `settings` must outlive the tree's scenes.
// `seed` fixes the seed of every new match (tests, reproducible runs); `rendering` makes the
// matches' render targets (none in headless runs).
void register_game_scenes(platform::SceneTree& tree, Opts& settings, std::optional<unsigned> seed = std::nullopt,
                          platform::RenderingServer* rendering = nullptr);

}  // namespace qv
