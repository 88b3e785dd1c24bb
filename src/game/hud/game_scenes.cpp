#include "game/hud/game_scenes.h"

#include "game/board/match_scene.h"
#include "game/foundation/scene_loader.h"
#include "game/hud/curtain_control.h"
#include "game/ui/menu_layouts.h"
#include "platform/core/scene_tree.h"

namespace qv {

void register_game_scenes(platform::SceneTree& tree, const Opts& settings, std::optional<unsigned> seed,
                          platform::RenderingServer* rendering) {
  SceneLoader::ensure(tree);
  register_menu_scenes(tree.scenes());
  const Opts* opts = &settings;
  tree.scenes().add(SceneLoader::SCENE_GAME, [opts, seed, rendering]() -> std::unique_ptr<platform::Node> {
    MatchScene scene = make_new_match_scene(*opts, seed, rendering);
    add_loading_curtain(*scene.root);
    return std::move(scene.root);
  });
}

}  // namespace qv
