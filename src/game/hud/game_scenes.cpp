/*
 * Registers the match and menu scenes with the tree and teaches the scene loader to read saved
 * games. A match scene is built afresh on each request; for a save, the reader then swaps its
 * "Loader" child for a driver that rebuilds the saved match.
 */
#include "game/hud/game_scenes.h"

#include "game/hud/match_scene.h"
#include "game/foundation/scene_loader.h"
#include "game/generation/loader.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "game/generation/save_loader.h"
#include "game/ui/curtain_control.h"
#include "game/ui/menu_layouts.h"
#include "platform/core/scene_tree.h"

namespace qv {

void register_game_scenes(platform::SceneTree& tree, Opts& settings, std::optional<unsigned> seed,
                          platform::RenderingServer* rendering) {
  Opts* opts = &settings;
  // A saved game replaces the new match's loading driver by one that rebuilds the save.
  SceneLoader::ensure(tree).saveReader = [opts](const std::string& fileName, platform::Node& scene) {
    std::shared_ptr<SavedGame> saved = QVIOSaves::load_file(fileName);
    if (!saved) return platform::FAILED;
    const platform::Error read = saved->get_error();
    // Closed before the result is judged, so a save that failed to read is closed too.
    saved->close();
    if (read != platform::OK) return read;
    // Reached only once the save has been read without error; a bad file leaves the scene's own
    // driver in place.
    if (platform::Node* driver = scene.get_node("Loader")) (void)scene.remove_child(driver);
    scene.add_child(make_save_loader(std::move(saved), opts));
    return platform::OK;
  };
  register_menu_scenes(tree.scenes());
  tree.scenes().add(SceneLoader::SCENE_GAME, [opts, seed, rendering]() -> std::unique_ptr<platform::Node> {
    MatchScene scene = make_new_match_scene(*opts, seed, rendering);
    add_loading_curtain(*scene.root);
    return std::move(scene.root);
  });
}

}  // namespace qv
