/*
 * Finds the match around an effect node by walking up its parents, and answers the effect's
 * questions with fallbacks when there is no match. find_env() fills the pointers that the other
 * calls read, and it sets a random source in either case.
 */
#include "game/board/fx/fx_env.h"

#include "game/board/camera_control.h"
#include "game/board/fx/fx_control.h"
#include "game/match/game.h"

namespace qv {

namespace {

// Effects outside a match draw from a source of their own.
platform::Random& standalone_random() {
  static platform::Random random(7, 11);
  return random;
}

}  // namespace

FxEnv find_env(const platform::Node& node) {
  FxEnv env;
  for (const platform::Node* n = &node; n; n = n->get_parent()) {
    if (auto* game = dynamic_cast<const Game*>(n)) {
      env.game = const_cast<Game*>(game);
      break;
    }
  }
  if (env.game) {
    env.random = &env.game->cosmeticRandom;
    // Stays null when the match has no such node; fog() then returns empty parameters.
    env.control = dynamic_cast<FxControl*>(env.game->get_node(FxControl::NODE_NAME));
  } else {
    env.random = &standalone_random();
  }
  return env;
}

glm::vec3 FxEnv::camera_position(const glm::vec3& fallbackBelow) const {
  if (game)
    if (auto* rig = dynamic_cast<CameraControl*>(game->get_node("CameraControl")); rig && rig->cam)
      return rig->cam->get_global_position();
  return fallbackBelow + glm::vec3(0.0f, 100.0f, 0.0f);
}

FogMaskParams FxEnv::fog() const { return control ? control->get_fog() : FogMaskParams{}; }

int FxEnv::particle_detail() const { return game ? game->particleDetail : Game::QUALITY_MED; }

int FxEnv::local_player() const { return game ? game->thisPlayer : 0; }

void free_effect(platform::Node& node) {
  // Stops the per-frame calls at once, since a queued node lives on for a while.
  node.set_process(false);
  if (node.is_inside_tree()) node.queue_free();
}

}  // namespace qv
