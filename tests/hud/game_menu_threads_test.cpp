// Leaving a generated match from the in-game menu while the computer factions plan on their
// threads: the curtain waits for them, the main menu comes back and the tree runs again.

#include <gtest/gtest.h>

#include "game/foundation/qvio.h"
#include "game/generation/loader.h"
#include "game/hud/game_menu.h"
#include "game/hud/game_scenes.h"
#include "game/hud/hud.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/styles.h"
#include "hud/scene_world.h"
#include "support/data_home.h"

namespace {

using platform::Weak;

class GameMenuLeaving : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    qv::QVIO::init_directories();
    settings.showTutorial = false;
    settings.mapSize = qv::Opts::MAP_SMALL;
    qv::set_interface_opts(&settings);
  }
  void TearDown() override { qv::set_interface_opts(nullptr); }
  qv::Opts settings{nullptr, "Linux"};
};

TEST_F(GameMenuLeaving, BackToTheMainMenuWaitsForTheWorkersAndUnpauses) {
  uitest::UiWorld w;
  qv::register_unit_models(w.tree.scenes());
  qv::register_game_scenes(w.tree, settings, 91u);
  w.tree.switch_scene_now([&] { return w.tree.scenes().instantiate(qv::SceneLoader::SCENE_GAME); });
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      w.tree.iteration(scenetest::FRAME);
      w.draw();
    }
  };
  const auto until = [&](auto done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) frames(1);
    return done();
  };
  auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000));
  ASSERT_TRUE(until([&] { return !game->has_node(qv::Loader::CURTAIN_PATH); }, 120));
  game->end_turn();
  frames(3);

  auto* hud = game->get_node_as<qv::HUD>("HUDLayer");
  ASSERT_NE(hud, nullptr);
  hud->launch_ingame_menu();
  frames(45);
  auto* menu = hud->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(w.tree.is_paused());
  menu->_mainmenu();
  frames(30);
  auto* box = menu->dialogs->find_node_as<qv::MessageDialog>("MessageDialog");
  ASSERT_NE(box, nullptr);
  box->_on_positive();
  Weak<qv::Game> match(game);
  ASSERT_TRUE(until([&] { return !match.is_valid(); }, 20000));
  EXPECT_NE(dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene()), nullptr) << "back at the main menu";
  EXPECT_FALSE(w.tree.is_paused());
}

}  // namespace
