#pragma once

#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/foundation/scene_loader.h"
#include "game/generation/loader.h"
#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/hud/game_scenes.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "game/ui/styles.h"
#include "hud/scene_world.h"
#include "support/data_home.h"

namespace scenetest {

// A small generated match opened the way the game opens it (its scenes registered, the match scene
// switched to, behind its curtain), with the tutorial off and `settings` as the interface's.
class GeneratedMatchTest : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    qv::QVIO::init_directories();
    settings.showTutorial = false;
    settings.mapSize = qv::Opts::MAP_SMALL;
    qv::set_interface_opts(&settings);
  }
  void TearDown() override { qv::set_interface_opts(nullptr); }

  // The match once loaded and its curtain gone; none when that takes too long.
  qv::Game* open_match(unsigned seed = 91u) {
    qv::register_unit_models(w.tree.scenes());
    qv::register_game_scenes(w.tree, settings, seed);
    w.tree.switch_scene_now([&] { return w.tree.scenes().instantiate(qv::SceneLoader::SCENE_GAME); });
    auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
    if (!game) return nullptr;
    if (!w.until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000)) return nullptr;
    if (!w.until([&] { return !game->has_node(qv::Loader::CURTAIN_PATH); }, 120)) return nullptr;
    return game;
  }

  // The in-game menu opened over the match, its intro done; none when it did not open.
  qv::InGameMenu* open_ingame_menu(qv::Game& game) {
    auto* hud = game.get_node_as<qv::HUD>("HUDLayer");
    if (!hud) return nullptr;
    hud->launch_ingame_menu();
    w.frames(45);
    return hud->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
  }

  qv::Opts settings{nullptr, "Linux"};
  FrameWorld w;
};

}  // namespace scenetest
