// Loading a saved game from the main menu through the scene switcher: a real save is rebuilt into
// a match, a truncated one lands on a fresh main menu with the read error.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/board/match_scene.h"
#include "game/generation/loader.h"
#include "game/hud/game_scenes.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "game/ui/styles.h"
#include "hud/scene_world.h"
#include "support/data_home.h"
#include "support/save_fixture.h"

namespace {

using qv::QV;

class LoadFromMenu : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    qv::QVIO::init_directories();
    settings.showTutorial = false;
    qv::set_interface_opts(&settings);
    qvtest::AiMatchFixture match(12, 8, 2);
    match.place(0, QV::UNIT_COMMAND_STATION, 2, 2);
    match.place(0, QV::UNIT_NIGHTHAWK, 3, 4);
    match.place(1, QV::UNIT_COMMAND_STATION, 9, 5);
    for (qv::Player* p : match.game->get_players()) p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
    ASSERT_EQ(qvtest::save_match(*match.game, qv::QVIO::PATH_SAVE() / "Trip.qvsav"), platform::OK);
  }
  void TearDown() override { qv::set_interface_opts(nullptr); }

  // The main menu of a tree with every game scene; a load of `name` asked from it.
  void load(const std::string& name) {
    qv::register_unit_models(w.tree.scenes());
    qv::register_game_scenes(w.tree, settings, 3u);
    w.tree.switch_scene_now([&] { return w.tree.scenes().instantiate(qv::SceneLoader::SCENE_MAIN_MENU); });
    auto* menu = dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene());
    ASSERT_NE(menu, nullptr);
    frames(30);
    menu->instance_curtain()->savedFilename = name;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      w.tree.iteration(scenetest::FRAME);
      w.draw();
    }
  }
  template <typename F>
  bool until(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) frames(1);
    return done();
  }

  qv::Opts settings{nullptr, "Linux"};
  uitest::UiWorld w;
};

TEST_F(LoadFromMenu, ASavedGameIsRebuiltBehindTheCurtain) {
  load("Trip");
  ASSERT_TRUE(until([&] { return w.tree.get_root()->get_node_as<qv::Game>("Game") != nullptr; }, 600));
  auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
  ASSERT_TRUE(until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000));
  EXPECT_EQ(game->arena->get_map_width(), 12) << "the saved board, not a generated one";
  EXPECT_EQ(game->arena->get_map_height(), 8);
  ASSERT_EQ(game->get_players().size(), 2u);
  EXPECT_EQ(game->get_player(0)->get_all_units().size(), 2u);
  qv::finish_match_threads(*game);
}

TEST_F(LoadFromMenu, ATruncatedSaveLandsOnAFreshMenuWithTheEndOfFileError) {
  const std::filesystem::path file = qv::QVIO::PATH_SAVE() / "Trip.qvsav";
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  load("Trip.qvsav");
  ASSERT_TRUE(until([&] { return qv::SceneLoader::of(&w.tree)->switches() == 1; }, 600));
  auto* menu = dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene());
  ASSERT_NE(menu, nullptr) << "a fresh main menu instead of the match";
  frames(90);
  const auto boxes = scenetest::SceneWorld::boxes(*menu);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->get_message(),
            "The saved game \"Trip.qvsav\" could not be read (error " + std::to_string(int(platform::ERR_FILE_EOF)) + ").");
}

}  // namespace
