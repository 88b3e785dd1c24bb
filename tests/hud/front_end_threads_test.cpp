// The whole road: the main menu, a new match from the new-game menu behind the loading curtain,
// and back to the main menu behind a scene-change curtain that waits for the match's workers.

#include <gtest/gtest.h>

#include "game/foundation/qvio.h"
#include "game/generation/loader.h"
#include "game/match/arena.h"
#include "game/hud/game_scenes.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/styles.h"
#include "hud/scene_world.h"
#include "support/data_home.h"

namespace {

using platform::Weak;

class FrontEnd : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    qv::QVIO::init_directories();
    settings.showTutorial = false;
    qv::set_interface_opts(&settings);
  }
  void TearDown() override { qv::set_interface_opts(nullptr); }
  qv::Opts settings{nullptr, "Linux"};
};

TEST_F(FrontEnd, NewGameOpensAGeneratedMatchAndLeavingItComesBackToTheMenu) {
  uitest::UiWorld w;
  qv::register_unit_models(w.tree.scenes());
  qv::register_game_scenes(w.tree, settings, 77u);
  qv::SceneLoader* loader = qv::SceneLoader::of(&w.tree);
  ASSERT_NE(loader, nullptr);
  w.tree.switch_scene_now([&] { return w.tree.scenes().instantiate(qv::SceneLoader::SCENE_MAIN_MENU); });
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
  auto* menu = dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene());
  ASSERT_NE(menu, nullptr);
  frames(30);
  menu->button_new->set_pressed(true);
  frames(45);
  auto* newGame = dynamic_cast<qv::NewGameMenu*>(menu->menu.get());
  ASSERT_NE(newGame, nullptr);
  newGame->map_dimensions->select(qv::Opts::MAP_SMALL);
  newGame->_start();

  ASSERT_TRUE(until([&] { return w.tree.get_root()->get_node_as<qv::Game>("Game") != nullptr; }, 600));
  auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
  EXPECT_EQ(w.tree.get_current_scene(), game);
  EXPECT_EQ(game->get_arena()->get_map_width(), 32);
  EXPECT_EQ(game->get_arena()->get_map_height(), 16);
  ASSERT_NE(game->get_node(qv::Loader::CURTAIN_PATH), nullptr) << "the match loads behind its curtain";
  ASSERT_TRUE(until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000));
  ASSERT_TRUE(until([&] { return !game->has_node(qv::Loader::CURTAIN_PATH); }, 120)) << "the curtain opened";

  // Play a little: the local player ends the turn, so the computer factions plan on their threads.
  game->end_turn();
  frames(3);

  // Leaving for the main menu, as the in-game menu does.
  auto* area = game->get_node_as<platform::Control>("HUDLayer/CurtainArea");
  ASSERT_NE(area, nullptr);
  area->add_child(qv::make_curtain_control(true));
  Weak<qv::Game> match(game);
  ASSERT_TRUE(until([&] { return !match.is_valid(); }, 20000));
  auto* back = dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene());
  ASSERT_NE(back, nullptr) << "back at the main menu";
  auto* curtain = back->get_node_as<qv::CurtainControl>("CurtainArea/CurtainControl");
  ASSERT_NE(curtain, nullptr);
  EXPECT_FALSE(curtain->initialIntro);
  EXPECT_EQ(loader->switches(), 2);
}

}  // namespace
