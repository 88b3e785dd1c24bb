// Loading a saved game through the scene switcher: a real save is rebuilt into a match with the
// view it was saved with; a truncated one leaves the player where they were, on the main menu or
// in the running match, with the read error.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/grid_control.h"
#include "game/hud/match_scene.h"
#include "game/board/mouse_control.h"
#include "game/hud/build_window.h"
#include "game/hud/game_menu.h"
#include "game/ui/load_save_menu.h"
#include "game/hud/hud.h"
#include "game/hud/side_panel.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/unit_table.h"
#include "platform/io/translation.h"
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

// Fixture for loading saves: each test starts with a fresh two-faction save called Trip on disk,
// and load() opens the main menu in a tree that the tests then step frame by frame until a Game
// node or an error dialog turns up.
class LoadFromMenu : public qvtest::DataHomeTest {
 protected:
  // The directories must exist before write_save puts a file under PATH_SAVE.
  void SetUp() override {
    qv::QVIO::init_directories();
    settings.showTutorial = false;
    qv::set_interface_opts(&settings);
    write_save("Trip", {});
  }
  // A small match of two factions, the local station building a Nighthawk with 3 ore left to pay.
  static void write_save(const std::string& name, const qv::SaveView& view) {
    // The 12 by 8 board and the units placed here are what the tests look for after a load, so
    // changing them means changing those checks too.
    qvtest::AiMatchFixture match(12, 8, 2);
    auto& station = dynamic_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 2, 2));
    auto item = std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_NIGHTHAWK));
    // This is the ore still to be paid; the view test expects get_ore() to give the same 3 after
    // the load.
    item->dossier.oreCost = 3;
    station.buildQueue.push_back(std::move(item));
    match.place(0, QV::UNIT_NIGHTHAWK, 3, 4);
    match.place(1, QV::UNIT_COMMAND_STATION, 9, 5);
    for (qv::Player* p : match.game->get_players()) p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
    // ASSERT_EQ requires a function returning void, and a failure here leaves only this helper,
    // not the test that called it.
    ASSERT_EQ(qvtest::save_match(*match.game, qv::QVIO::PATH_SAVE() / (name + ".qvsav"), view), platform::OK);
  }
  // The interface options point at the settings member, so the pointer is cleared before the
  // fixture and its settings are destroyed.
  void TearDown() override { qv::set_interface_opts(nullptr); }

  // The main menu of a tree with every game scene; a load of `name` asked from it.
  void load(const std::string& name) {
    // One test may call load() several times on the same tree, as the view test does for its three
    // cases, but the models and scenes are registered only the first time.
    if (!registered_) {
      qv::register_unit_models(w.tree.scenes());
      qv::register_game_scenes(w.tree, settings, 3u);
      registered_ = true;
    }
    w.tree.switch_scene_now([&] { return w.tree.scenes().instantiate(qv::SceneLoader::SCENE_MAIN_MENU); });
    auto* menu = dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene());
    ASSERT_NE(menu, nullptr);
    frames(30);
    // Naming the file on the curtain is what asks for the load. It goes on while frames run, so
    // callers wait with until(). The name may come with or without the .qvsav ending.
    menu->instance_curtain()->savedFilename = name;
  }
  void frames(int n) { w.frames(n); }
  template <typename F>
  bool until(F done, int limit) {
    return w.until(done, limit);
  }

  // Declared before the world because members are destroyed in reverse order: the game scenes are
  // registered with these settings, which therefore outlive the tree.
  qv::Opts settings{nullptr, "Linux"};
  scenetest::FrameWorld w;
  bool registered_ = false;
};

TEST_F(LoadFromMenu, ASavedGameIsRebuiltBehindTheCurtain) {
  load("Trip");
  ASSERT_TRUE(until([&] { return w.tree.get_root()->get_node_as<qv::Game>("Game") != nullptr; }, 600));
  auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
  // A Game node in the tree is not yet a finished match; the load is done once LOADED is set and
  // the Loader child is gone.
  ASSERT_TRUE(until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000));
  EXPECT_EQ(game->get_arena()->get_map_width(), 12) << "the saved board, not a generated one";
  EXPECT_EQ(game->get_arena()->get_map_height(), 8);
  ASSERT_EQ(game->get_players().size(), 2u);
  // The local station at (2, 2) and the Nighthawk at (3, 4).
  EXPECT_EQ(game->get_player(0)->get_all_units().size(), 2u);
  // The match's threads are finished while the game still exists, before the fixture takes the
  // tree down.
  qv::finish_match_threads(*game);
}

// The view a player saved comes back: camera place and zoom, zoom-to-attacks, grid and badges (the
// side panel's toggles show them), the tile under the camera hovered; the station's queued item is
// named in the player's language like a freshly queued one.
TEST_F(LoadFromMenu, ALoadedGameKeepsItsViewAndNamesItsQueuedItems) {
  struct Case {
    const char* name;
    qv::SaveView view;
    double zoom;  // as restored
  };
  auto saved = [](bool grid, bool badges, int zoomToAttacks, float x, float z, double zoom) {
    qv::SaveView view;
    view.gridVisible = grid;
    view.quickInfoVisible = badges;
    view.zoomToAttacks = zoomToAttacks;
    view.camLoc = {x, 0.0f, z};
    view.camZoom = zoom;
    return view;
  };
  // Near and Far turn off badges and grid in turn. Odd holds values out of range: zoomToAttacks 7
  // is expected back as 2 and zoom 4.0 as 1.0.
  const Case cases[] = {
      {"Near", saved(true, false, 2, 100.0f, 60.0f, 0.7), 0.7},
      {"Far", saved(false, true, 0, 20.0f, 90.0f, 0.0), 0.0},
      {"Odd", saved(true, true, 7, 50.0f, 30.0f, 4.0), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_save(c.name, c.view);
    load(c.name);
    ASSERT_TRUE(until([&] { return w.tree.get_root()->get_node_as<qv::Game>("Game") != nullptr; }, 600));
    auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
    ASSERT_TRUE(until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000));
    frames(5);
    auto* view = game->get_node_as<qv::BoardView>("BoardView");
    auto* hud = game->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(hud, nullptr);

    EXPECT_FLOAT_EQ(view->camera->position.x, c.view.camLoc.x);
    EXPECT_FLOAT_EQ(view->camera->position.z, c.view.camLoc.z);
    EXPECT_DOUBLE_EQ(view->camera->zoom, c.zoom);
    // The height is not part of the SaveView built here; it has to match the restored zoom, 1.0
    // rather than 4.0 for Odd.
    EXPECT_NEAR(view->camera->cam->position.y, qv::CameraControl::height_for(c.zoom), 1e-3);
    EXPECT_EQ(view->camera->zoomToAttacks, std::clamp(c.view.zoomToAttacks, 0, 2));
    EXPECT_EQ(view->grid->is_visible(), c.view.gridVisible);
    auto* badges = game->get_node_as<platform::Control>("QuickInfo");
    ASSERT_NE(badges, nullptr);
    EXPECT_EQ(badges->is_visible(), c.view.quickInfoVisible);
    ASSERT_NE(hud->infoView, nullptr);
    EXPECT_EQ(hud->infoView->gridToggle->is_toggled(), c.view.gridVisible);
    EXPECT_EQ(hud->infoView->infoToggle->is_toggled(), c.view.quickInfoVisible);
    // One toggle shows three modes with two flags: 0 sets neither, 1 only toggled, 2 both toggled
    // and triggled.
    const int mode = std::clamp(c.view.zoomToAttacks, 0, 2);
    EXPECT_EQ(hud->infoView->cameraZoomToggle->is_toggled(), mode != 0);
    EXPECT_EQ(hud->infoView->cameraZoomToggle->is_triggled(), mode == 2);
    EXPECT_EQ(view->mouse->get_hovered_tile(), game->get_arena()->world_to_tile(c.view.camLoc));
    EXPECT_EQ(view->mouse->get_selected_tile(), nullptr);

    // The cast gives null for an empty tile as well as for another kind of unit, so the next check
    // covers both.
    auto* station = dynamic_cast<qv::CommandStation*>(game->get_arena()->get_tile(2, 2)->get_unit());
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(station->buildQueue.size(), 1u);
    const std::string shown = platform::tr("unit_name_nighthawk");
    // If the key came back untranslated, the name comparison below could pass without any
    // translation having taken place.
    ASSERT_NE(shown, "unit_name_nighthawk");
    EXPECT_EQ(station->buildQueue[0]->get_name(), shown);
    EXPECT_EQ(station->buildQueue[0]->get_description(), platform::tr("unit_description_nighthawk"));
    EXPECT_EQ(station->buildQueue[0]->get_ore(), 3);
    hud->launch_build_menu(station);
    frames(2);
    qv::BuildMenu* menu = hud->buildMenu.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->statName->get_text(), shown);
    qv::finish_match_threads(*game);
  }
}

TEST_F(LoadFromMenu, ATruncatedSaveLeavesTheMainMenuWithTheEndOfFileError) {
  const std::filesystem::path file = qv::QVIO::PATH_SAVE() / "Trip.qvsav";
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  load("Trip.qvsav");
  auto* menu = dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(until([&] { return !scenetest::SceneWorld::boxes(*menu).empty(); }, 600));
  EXPECT_EQ(w.tree.get_current_scene(), menu) << "the same menu, nothing switched";
  // load() has already put the menu in place with switch_scene_now, which this counter leaves out;
  // a switch made by the loader would raise it.
  EXPECT_EQ(qv::SceneLoader::of(&w.tree)->switches(), 0);
  const auto boxes = scenetest::SceneWorld::boxes(*menu);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->get_message(),
            "The saved game \"Trip.qvsav\" could not be read (error " + std::to_string(int(platform::ERR_FILE_EOF)) + ").");
}

// A damaged save loaded from the in-game menu leaves the running match as it was: the menu shows
// the read error and the match goes on.
TEST_F(LoadFromMenu, ADamagedSaveLoadedDuringAMatchKeepsTheMatch) {
  const std::filesystem::path broken = qv::QVIO::PATH_SAVE() / "Broken.qvsav";
  std::filesystem::copy_file(qv::QVIO::PATH_SAVE() / "Trip.qvsav", broken);
  // Only the last 10 bytes go, so the start of the file is intact and the end is missed late in
  // the read. Trip itself stays whole, as it provides the running match.
  std::filesystem::resize_file(broken, std::filesystem::file_size(broken) - 10);
  load("Trip");
  ASSERT_TRUE(until([&] { return w.tree.get_root()->get_node_as<qv::Game>("Game") != nullptr; }, 600));
  auto* game = w.tree.get_root()->get_node_as<qv::Game>("Game");
  ASSERT_TRUE(until([&] { return game->LOADED && !game->has_node("Loader"); }, 20000));
  frames(60);
  // If the load did replace the match, the raw game pointer would dangle; this weak one is checked
  // before game is used again.
  platform::Weak<qv::Game> alive(game);
  // Taken once the match has run for 60 frames and compared at the end, so a change made by the
  // menu or the failed load would show.
  const std::string before = qvtest::match_fingerprint(*game);
  auto* hud = game->get_node_as<qv::HUD>("HUDLayer");
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->infoView, nullptr);
  hud->infoView->_launch_ingame_menu();
  frames(60);
  auto* menu = hud->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
  ASSERT_NE(menu, nullptr);
  menu->button_saveload->set_pressed(true);
  frames(60);
  auto* saves = dynamic_cast<qv::LoadSaveMenu*>(menu->menu.get());
  ASSERT_NE(saves, nullptr);
  const auto& names = saves->file_names();
  // The list selects by index and the folder also holds Trip, so the position is looked up by
  // name.
  const auto at = std::find(names.begin(), names.end(), "Broken.qvsav");
  ASSERT_NE(at, names.end());
  saves->_on_filelist_item_selected(static_cast<int>(at - names.begin()));
  saves->_on_load();
  const platform::Weak<qv::InGameMenu> menuAlive(menu);
  // Collects the open error dialogs, whether they are direct children or sit inside a wrapper
  // node, and skips those already closing. The menu would vanish along with a replaced match,
  // hence the weak check first.
  const auto errors = [&] {
    std::vector<qv::MessageDialog*> out;
    if (!menuAlive.is_valid()) return out;
    for (platform::Node* child : menu->dialogs->get_children()) {
      auto* d = dynamic_cast<qv::MessageDialog*>(child);
      if (!d) d = child->find_node_as<qv::MessageDialog>("MessageDialog");
      if (d && !d->is_closing()) out.push_back(d);
    }
    return out;
  };
  // The wait ends on either outcome, a lost match or an error; its result is ignored because the
  // checks below tell the two apart.
  until([&] { return !alive.is_valid() || !errors().empty(); }, 600);
  ASSERT_TRUE(alive.is_valid()) << "the running match stays";
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(w.tree.get_current_scene(), game);
  EXPECT_EQ(qv::SceneLoader::of(&w.tree)->switches(), 1) << "only the switch into the first match";
  EXPECT_EQ(errors()[0]->get_message(),
            "The saved game \"Broken.qvsav\" could not be read (error " + std::to_string(int(platform::ERR_FILE_EOF)) + ").");
  EXPECT_EQ(qvtest::match_fingerprint(*game), before);
  qv::finish_match_threads(*game);
}

}  // namespace
