/*
 * Checks how the new game window turns stored settings into controls and back again. The fixture
 * registers one Opts as the interface options, and open() reaches the window through the main
 * menu's button, so settings must be filled in before that call. _start() copies the controls into
 * the same Opts, writes qv.cfg and raises the curtain that leads to the match. The other tests
 * cover random choices, the limit on the handle, and which of the help, an open list or the window
 * itself answers the cancel key.
 */
#include "game/ui/new_game_menu.h"

#include <gtest/gtest.h>

#include <set>

#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/ui/styles.h"
#include "game/ui/ui_random.h"
#include "hud/scene_world.h"
#include "support/data_home.h"

namespace {

using qv::NewGameMenu;
using qv::Opts;
using scenetest::SceneWorld;

class NewGameMenuTest : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    qv::QVIO::init_directories();
    qv::set_interface_opts(&settings);
  }
  // The settings are a member of the fixture, so the registered pointer is cleared before they are
  // destroyed.
  void TearDown() override { qv::set_interface_opts(nullptr); }

  // Opens the menu from the main menu's button and lets its intro end.
  NewGameMenu* open(SceneWorld& w) {
    // Kept in the fixture because tests go on to check the main menu as well: its current window,
    // its buttons and its curtain.
    menu = w.open_menu(false);
    w.frames(60);
    menu->button_new->set_pressed(true);
    // Null when the button opened something else, so each test asserts on the result before using
    // it.
    auto* window = dynamic_cast<NewGameMenu*>(menu->menu.get());
    w.frames(45);
    return window;
  }

  Opts settings{nullptr, "Linux"};
  qv::MainMenu* menu = nullptr;
};

TEST_F(NewGameMenuTest, OpensWithTheStoredChoices) {
  settings.mapSize = Opts::MAP_XLARGE;
  settings.mapColor1 = qv::QV::ARENA_ORANGE;
  settings.mapColor2 = qv::QV::ARENA_RED;
  settings.allVis = true;
  settings.noFog = true;
  settings.alliedAI = true;
  settings.aiDifficulty = Opts::AI_HARD;
  settings.asteroidAmount = Opts::QUANTITY_LOW;
  settings.starAmount = Opts::QUANTITY_HIGH;
  settings.playerColor = 5;
  settings.playerHandle = "Vega";
  settings.showTutorial = false;
  SceneWorld w;
  NewGameMenu* ng = open(w);
  ASSERT_NE(ng, nullptr);
  EXPECT_EQ(ng->map_dimensions->get_item_count(), 4);
  EXPECT_EQ(ng->map_dimensions->get_item_text(0), "32 x 16");
  EXPECT_EQ(ng->map_dimensions->get_item_text(3), "64 x 64");
  EXPECT_EQ(ng->map_dimensions->get_selected_id(), Opts::MAP_XLARGE);
  EXPECT_EQ(ng->players->get_text(), "7");
  EXPECT_EQ(ng->cloud_colors->get_item_count(), 11);
  // Two stored colours become one row: orange with red is row 8 of the 11 pairs, while orange with
  // cyan, used in a later test, is row 6.
  EXPECT_EQ(ng->cloud_colors->get_selected(), 8);
  EXPECT_TRUE(ng->allvis->is_pressed());
  // The box is the reverse of the setting despite its name: noFog set to true shows as unticked,
  // and _start() has to turn it round again.
  EXPECT_FALSE(ng->nofog->is_pressed()) << "ticked means fog on";
  EXPECT_TRUE(ng->alliedai->is_pressed());
  EXPECT_EQ(ng->difficulty->get_selected_id(), Opts::AI_HARD);
  EXPECT_EQ(ng->difficulty->get_item_text(1), "Challenging");
  EXPECT_EQ(ng->asteroid_amount->get_selected_id(), Opts::QUANTITY_LOW);
  EXPECT_EQ(ng->star_amount->get_selected_id(), Opts::QUANTITY_HIGH);
  EXPECT_EQ(ng->player->get_selected_id(), 5);
  EXPECT_EQ(ng->playerHandle->get_text(), "Vega");
  EXPECT_FALSE(ng->showtutorial->is_pressed());
}

TEST_F(NewGameMenuTest, StoredValuesOutOfRangeOpenOnTheFirstItems) {
  settings.mapColor1 = qv::QV::ARENA_BROWN;
  settings.mapColor2 = qv::QV::ARENA_BLUE;  // no such pair
  // Only four map sizes are listed, so 9 matches none of them. The other values miss their lists
  // too, QUANTITY_NONE because the star list starts at the low amount.
  settings.mapSize = 9;
  settings.aiDifficulty = -1;
  settings.starAmount = Opts::QUANTITY_NONE;
  settings.playerColor = 12;
  SceneWorld w;
  NewGameMenu* ng = open(w);
  ASSERT_NE(ng, nullptr);
  EXPECT_EQ(ng->cloud_colors->get_selected(), 0) << "blue and cyan";
  EXPECT_EQ(ng->map_dimensions->get_selected(), 0);
  EXPECT_EQ(ng->players->get_text(), "2");
  EXPECT_EQ(ng->difficulty->get_selected(), 0);
  EXPECT_EQ(ng->star_amount->get_selected(), 0);
  EXPECT_EQ(ng->player->get_selected(), 0);
  // Starting stores what the controls show, so the bad values are replaced in the settings by
  // those of the first rows.
  ng->_start();
  EXPECT_EQ(settings.mapSize, Opts::MAP_SMALL);
  EXPECT_EQ(settings.aiDifficulty, Opts::AI_EASY);
  EXPECT_EQ(settings.starAmount, Opts::QUANTITY_LOW);
  EXPECT_EQ(settings.playerColor, 0);
  EXPECT_EQ(settings.mapColor1, qv::QV::ARENA_BLUE);
  EXPECT_EQ(settings.mapColor2, qv::QV::ARENA_CYAN);
}

TEST_F(NewGameMenuTest, StartStoresEveryChoiceWritesTheFileAndStartsTheCurtain) {
  SceneWorld w;
  NewGameMenu* ng = open(w);
  ASSERT_NE(ng, nullptr);
  ng->map_dimensions->select(2);
  // The test calls the handler itself after select(), since that is what updates the player count:
  // 5 for the large map.
  ng->_on_dimension_selected(2);
  EXPECT_EQ(ng->players->get_text(), "5");
  ng->cloud_colors->select(6);
  ng->allvis->set_pressed(true);
  ng->nofog->set_pressed(false);
  ng->alliedai->set_pressed(true);
  ng->difficulty->select(1);
  ng->asteroid_amount->select(2);
  ng->star_amount->select(0);
  ng->player->select(3);
  ng->playerHandle->set_text("");
  ng->showtutorial->set_pressed(false);
  ng->_start();
  EXPECT_EQ(settings.mapSize, Opts::MAP_LARGE);
  EXPECT_EQ(settings.mapColor1, qv::QV::ARENA_ORANGE);
  EXPECT_EQ(settings.mapColor2, qv::QV::ARENA_CYAN);
  EXPECT_TRUE(settings.allVis);
  EXPECT_TRUE(settings.noFog) << "unticking fog of war starts a match without it";
  EXPECT_TRUE(settings.alliedAI);
  EXPECT_EQ(settings.aiDifficulty, Opts::AI_MEDIUM);
  EXPECT_EQ(settings.asteroidAmount, Opts::QUANTITY_HIGH);
  EXPECT_EQ(settings.starAmount, Opts::QUANTITY_LOW);
  EXPECT_EQ(settings.playerColor, 3);
  EXPECT_EQ(settings.playerHandle, "") << "an empty handle is allowed";
  EXPECT_FALSE(settings.showTutorial);
  EXPECT_TRUE(std::filesystem::exists(qv::QVIO::PATH_DATA() / "qv.cfg"));
  // A second Opts filled from disk proves that the choices reached the file and not just the
  // registered object.
  Opts reread(nullptr, "Linux");
  reread.load_options();
  EXPECT_EQ(reread.mapSize, Opts::MAP_LARGE);
  EXPECT_TRUE(reread.noFog);
  EXPECT_TRUE(menu->is_disabled());
  EXPECT_TRUE(ng->is_disabled());
  EXPECT_TRUE(ng->map_dimensions->is_disabled());
  EXPECT_TRUE(menu->curtainArea->get_child_count() == 1) << "the scene-change curtain is up";
  // The scene changes some frames after _start(), behind the curtain, so the test runs until the
  // loader has switched once; a negative result fails it.
  ASSERT_GE(w.frames_until([&] { return w.loader->switches() == 1; }), 0);
  EXPECT_EQ(w.tree.get_current_scene()->get_name(), "Match");
  EXPECT_EQ(w.matchesBuilt, 1);
}

// The limit counts letters, not bytes: a cut never splits a letter, so the stored handle reads back
// from the settings file at the next start.
TEST_F(NewGameMenuTest, TheHandleIsCutToTenCharacters) {
  // The accented handle keeps ten letters that take 12 bytes in UTF-8, the Japanese one ten that
  // take 30. A cut at ten bytes would leave three whole Japanese letters and one stray byte. A
  // short handle stays as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"AVeryLongHandleIndeed", "AVeryLongH"},
      {"ÉowynÄrwenÖsterreich", "ÉowynÄrwen"},
      {"日本語のハンドルです長い", "日本語のハンドルです"},
      {"Zoë", "Zoë"},
  };
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(stored);
    settings.playerHandle = stored;
    SceneWorld w;
    NewGameMenu* ng = open(w);
    ASSERT_NE(ng, nullptr);
    EXPECT_EQ(ng->playerHandle->get_text(), shown);
    ng->_start();
    EXPECT_EQ(settings.playerHandle, shown);
    Opts again{nullptr, "Linux"};
    again.load_options();
    EXPECT_EQ(again.playerHandle, shown) << "the next start reads the handle back";
  }
}

TEST_F(NewGameMenuTest, RandomizeNeverTouchesTheHandleOrTheTutorial) {
  settings.playerHandle = "Keep";
  settings.showTutorial = true;
  SceneWorld w;
  NewGameMenu* ng = open(w);
  ASSERT_NE(ng, nullptr);
  // The fixed seed makes the 40 draws the same on every run, so the check that all four sizes turn
  // up cannot fail by chance.
  qv::seed_ui_random(5);
  std::set<int> sizes;
  for (int i = 0; i < 40; ++i) {
    ng->_randomize();
    sizes.insert(ng->map_dimensions->get_selected_id());
    // The player count must follow the map size on every draw, just as it does when the player
    // picks a size.
    EXPECT_EQ(ng->players->get_text(), std::to_string(Opts::get_players_for_map_size(ng->map_dimensions->get_selected_id())));
    EXPECT_EQ(ng->playerHandle->get_text(), "Keep");
    EXPECT_TRUE(ng->showtutorial->is_pressed());
  }
  EXPECT_EQ(sizes.size(), 4u) << "every map size comes up";
}

TEST_F(NewGameMenuTest, TheCancelKeyDoesNothingWhileTheHelpIsOpen) {
  SceneWorld w;
  NewGameMenu* ng = open(w);
  ASSERT_NE(ng, nullptr);
  ng->_on_help_button_button_up();
  EXPECT_TRUE(ng->is_disabled());
  EXPECT_FALSE(ng->playerHandle->is_editable());
  w.frames(30);
  w.key(platform::Key::Escape);
  w.frames(2);
  EXPECT_EQ(menu->menu.get(), ng) << "still open under the help";
  // Calling _cancel() directly still closes the window and releases its button, so the help holds
  // back only the key.
  ng->_cancel();
  EXPECT_EQ(menu->menu.get(), nullptr);
  EXPECT_FALSE(menu->button_new->is_pressed());
}

TEST_F(NewGameMenuTest, TheCancelKeyClosesAnOpenListFirstAndKeepsTheChoices) {
  SceneWorld w;
  NewGameMenu* ng = open(w);
  ASSERT_NE(ng, nullptr);
  // Changed from the opening state so that the first Escape has something to lose: closing the
  // list must not undo the picked size or the typed handle.
  ng->map_dimensions->choose(Opts::MAP_XLARGE);
  ng->playerHandle->set_text("Keep");
  ng->map_dimensions->get_popup().open();
  ASSERT_TRUE(ng->map_dimensions->get_popup().is_open());
  // One press is used up by the open list, and the same key reaches the window only at the second
  // press.
  w.key(platform::Key::Escape);
  w.frames(2);
  EXPECT_FALSE(ng->map_dimensions->get_popup().is_open()) << "the list closed";
  ASSERT_EQ(menu->menu.get(), ng) << "the window stays";
  EXPECT_EQ(ng->map_dimensions->get_selected_id(), Opts::MAP_XLARGE);
  EXPECT_EQ(ng->playerHandle->get_text(), "Keep");
  w.key(platform::Key::Escape);
  w.frames(2);
  EXPECT_EQ(menu->menu.get(), nullptr) << "then the key closes the window";
}

}  // namespace
