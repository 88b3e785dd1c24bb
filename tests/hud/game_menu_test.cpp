/*
 * Drives the in-game menu over a headless 12 x 12 match and checks the pause, the locking of its
 * buttons, its single sub window, quitting and the way back to the main menu. The tests build a
 * HudMatch, open the menu with Escape and find it by node name in the HUD, so a null result means
 * that it has left the tree. Its buttons are driven through their signals and pressed state, not
 * by pointer. Transitions take frames, so checks that need a finished intro or outro come after
 * settle_ui(). The last test uses the registered load and save window and writes a save file.
 */
#include "game/hud/game_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/foundation/qvio.h"
#include "game/generation/qvio_saves.h"
#include "game/ui/curtain_control.h"
#include "game/match/game.h"
#include "game/generation/save_game.h"
#include "game/hud/minimap.h"
#include "game/hud/side_panel.h"
#include "game/ui/load_save_menu.h"
#include "game/ui/menu_layouts.h"
#include "game/ui/options_menu.h"
#include "game/ui/styles.h"
#include "hud/hud_fixture.h"
#include "support/data_home.h"
#include "support/message_boxes.h"

namespace {

using hudtest::HudMatch;
using platform::Key;
using qv::InGameMenu;

// A window standing in for the load and save menu: a column wipe over a small panel.
std::unique_ptr<qv::MenuWindow> stand_in(const char* name) {
  auto window = std::make_unique<qv::MenuWindow>(name);
  window->set_custom_minimum_size({200.0f, 120.0f});
  window->add_child(qv::make_window_column_wipe());
  return window;
}

class GameMenuTest : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    qv::QVIO::init_directories();
    qv::set_interface_opts(&settings);
  }
  // The interface is given a pointer to the `settings` member, so it is taken back before the
  // fixture and its settings are destroyed.
  void TearDown() override { qv::set_interface_opts(nullptr); }

  // A 12 x 12 match with the menu scenes; the load and save window is a stand-in.
  std::unique_ptr<HudMatch> make_match() {
    auto m = std::make_unique<HudMatch>(12, 12);
    qv::register_menu_scenes(m->match.tree.scenes());
    m->match.tree.scenes().add(InGameMenu::SCENE_LOAD_SAVE, [] { return stand_in("LoadSaveMenu"); });
    m->match.game->LOADED = true;
    return m;
  }
  // Null once the menu has left the HUD's menu area, which the tests take as the sign that the
  // outro is over.
  InGameMenu* menu_of(HudMatch& m) const {
    return m.hud->gameMenu->find_node_as<InGameMenu>("InGameMenu");
  }
  // Escape, then the intro.
  InGameMenu* open(HudMatch& m) {
    m.key(Key::Escape);
    m.settle_ui();
    return menu_of(m);
  }
  // The menu's questions go into its own `dialogs` node, not into the HUD's dialog area that
  // HudMatch::dialogs() searches.
  std::vector<qv::MessageDialog*> boxes(const InGameMenu& menu) const { return qvtest::message_boxes_up(*menu.dialogs); }

  qv::Opts settings{nullptr, "Linux"};
};

TEST_F(GameMenuTest, TheMenuKeyPausesTheMatchAndResumesIt) {
  auto m = make_match();
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(m->match.tree.is_paused());
  EXPECT_TRUE(m->hud->is_disabled());
  EXPECT_FALSE(menu->animating) << "the intro played while the tree is paused";
  EXPECT_FALSE(menu->button_saveload->is_disabled()) << "the local player's turn";
  m->key(Key::Escape);
  // The key's own frame already ends the pause and frees the HUD, while the menu node stays for
  // its outro. That is why its absence is checked only after settle_ui().
  EXPECT_FALSE(m->match.tree.is_paused());
  EXPECT_FALSE(m->hud->is_disabled());
  m->settle_ui();
  EXPECT_EQ(menu_of(*m), nullptr) << "gone after its outro";

  // Open again and resume with the button.
  menu = open(*m);
  // The first menu is gone and its pointer with it, so the new one had to be fetched by opening
  // again.
  ASSERT_NE(menu, nullptr);
  menu->button_resume->pressed.emit();
  m->settle_ui();
  EXPECT_EQ(menu_of(*m), nullptr);
  EXPECT_FALSE(m->match.tree.is_paused());
}

// Outside the local turn save and load stays locked, even when a dialog closes and re-enables
// the menu; a dialog locks the menu, and the menu key does nothing until it has gone.
TEST_F(GameMenuTest, SaveAndLoadOnlyOnTheLocalTurnAndDialogsLockTheMenu) {
  auto m = make_match();
  // Faction 0 is the local one here, so turn 1 belongs to the other faction. It is set before the
  // menu opens, so the lock must hold from the start.
  m->match.game->playerTurn = 1;
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->button_saveload->is_disabled());
  menu->button_quit->pressed.emit();
  const auto up = boxes(*menu);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->get_message(), "Quit Quenvar?");
  // The main menu asks the same question with the same words.
  EXPECT_EQ(up[0]->positive->get_text(), "Yes");
  EXPECT_EQ(up[0]->negative->get_text(), "Cancel");
  EXPECT_TRUE(menu->is_disabled());
  EXPECT_TRUE(menu->button_resume->is_disabled());
  // Lets the box finish its intro first, so that the ignored Escape is down to the open dialog and
  // not to a transition still playing.
  m->settle_ui();
  m->key(Key::Escape);
  EXPECT_TRUE(m->match.tree.is_paused()) << "the menu key does nothing while a dialog is up";
  up[0]->_on_negative();
  m->settle_ui();
  EXPECT_FALSE(menu->is_disabled());
  EXPECT_FALSE(menu->button_resume->is_disabled());
  EXPECT_TRUE(menu->button_saveload->is_disabled()) << "still not the local turn";
  // Cancel only closes the question; it must not leave a quit request behind in the tree.
  EXPECT_FALSE(m->match.tree.is_quit_requested());
  m->key(Key::Escape);
  EXPECT_FALSE(m->match.tree.is_paused());
}

TEST_F(GameMenuTest, OneSubWindowAtATime) {
  auto m = make_match();
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  menu->button_saveload->set_pressed(true);
  ASSERT_NE(menu->menu.get(), nullptr);
  EXPECT_EQ(menu->menu->get_name(), "LoadSaveMenu");
  m->settle_ui();
  // Pressing one toggle has to release the other and replace `menu->menu` at once. The old window
  // may still be playing its outro in windowArea, so its absence is checked after the next
  // settle_ui().
  menu->button_options->set_pressed(true);
  EXPECT_FALSE(menu->button_saveload->is_pressed());
  auto* options = dynamic_cast<qv::OptionsMenu*>(menu->menu.get());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->get_parent(), menu->windowArea);
  m->settle_ui();
  EXPECT_EQ(menu->windowArea->find_node("LoadSaveMenu"), nullptr) << "the load and save window went";
  // A dialog of the options window locks it with the menu.
  options->_on_help_button_button_up();
  EXPECT_TRUE(options->is_disabled());
  EXPECT_TRUE(options->okay_button->is_disabled());
  options->_cancel();
  m->settle_ui();
  // The window and its toggle go together: a toggle left pressed would stand for a window that is
  // no longer there.
  EXPECT_EQ(menu->menu.get(), nullptr);
  EXPECT_FALSE(menu->button_options->is_pressed());
}

TEST_F(GameMenuTest, EscapeOverAnOpenListClosesOnlyTheList) {
  auto m = make_match();
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  menu->button_options->set_pressed(true);
  auto* options = dynamic_cast<qv::OptionsMenu*>(menu->menu.get());
  ASSERT_NE(options, nullptr);
  m->settle_ui();
  options->button_theme->get_popup().open();
  m->key(Key::Escape);
  m->settle_ui();
  EXPECT_FALSE(options->button_theme->get_popup().is_open());
  // Comparing pointers shows that the same window survived, not that another one was opened in its
  // place.
  EXPECT_EQ(menu->menu.get(), options) << "the options window stays";
  EXPECT_EQ(menu_of(*m), menu) << "and so does the menu";
  EXPECT_TRUE(m->match.tree.is_paused());
  m->key(Key::Escape);
  m->settle_ui();
  EXPECT_EQ(menu->menu.get(), nullptr) << "then the key closes the options window";
}

TEST_F(GameMenuTest, QuittingStopsTheWorkersSavesTheSettingsAndEnds) {
  auto m = make_match();
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  settings.set_theme(qv::Opts::THEME_DARK);
  // Called directly, which skips the question. No frame runs afterwards, so the settings file must
  // be written before the call returns.
  menu->quit_game();
  EXPECT_TRUE(m->match.tree.is_quit_requested());
  EXPECT_TRUE(std::filesystem::exists(qv::QVIO::PATH_DATA() / qv::QVIO::FILE_CONFIG));
  // A second object loaded from disk, so the theme read back cannot come from the memory of
  // `settings`.
  qv::Opts again{nullptr, "Linux"};
  again.load_options();
  EXPECT_EQ(again.theme(), qv::Opts::THEME_DARK);
}

TEST_F(GameMenuTest, ReturningToTheMainMenuPutsAPausedCurtainWithTheLogo) {
  auto m = make_match();
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  menu->button_mainmenu->pressed.emit();
  auto up = boxes(*menu);
  ASSERT_EQ(up.size(), 1u);
  up[0]->_on_positive();
  // No frame runs after the Yes, so the curtain must be in place, and the menu locked, as soon as
  // the answer is handled.
  auto* curtain = m->hud->curtainArea->find_node_as<qv::CurtainControl>("CurtainControl");
  ASSERT_NE(curtain, nullptr);
  EXPECT_NE(curtain->logo(), nullptr);
  EXPECT_TRUE(menu->is_disabled());
  EXPECT_EQ(curtain->menuControl, menu);
}

}  // namespace

namespace {

TEST_F(GameMenuTest, TheSaveWindowWritesTheRunningMatch) {
  auto m = std::make_unique<HudMatch>(12, 12);
  qv::register_menu_scenes(m->match.tree.scenes());
  m->match.game->LOADED = true;
  // The side panel holds the minimap whose picture goes into the save header, so it is built and
  // drawn before the match is saved.
  m->hud->build_side_panel();
  m->frames(2);
  InGameMenu* menu = open(*m);
  ASSERT_NE(menu, nullptr);
  menu->button_saveload->set_pressed(true);
  auto* saves = dynamic_cast<qv::LoadSaveMenu*>(menu->menu.get());
  ASSERT_NE(saves, nullptr);
  ASSERT_NE(saves->saver, nullptr) << "the window writes through the menu's match";
  ASSERT_EQ(saves->saver->save_game("first.qvsav"), platform::OK);
  auto header = qv::QVIOSaves::load_header("first.qvsav");
  ASSERT_NE(header, nullptr);
  // A header object can come back and still carry an error, so both are checked.
  EXPECT_EQ(header->get_error(), platform::OK);
  EXPECT_EQ(header->mapWidth, 12);
  // The header carries the minimap's picture, at its size.
  const auto& target = m->hud->infoView->mapDisplay->get_target();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(header->previewWidth, target->get_width());
  EXPECT_EQ(header->previewHeight, target->get_height());
  EXPECT_GT(header->previewWidth, 100);
  // Three bytes per pixel with no padding between rows: a 128 x 64 picture would take 24576 bytes.
  EXPECT_EQ(header->preview.size(), static_cast<std::size_t>(header->previewWidth * header->previewHeight * 3));
  // The size counts the picture too: with those 24576 bytes it would be 24625.
  EXPECT_EQ(header->headerSize, 49 + static_cast<int>(header->preview.size()));
}

}  // namespace
