/*
 * Drives the load and save window inside a real match HUD, with real files in the save folder, and
 * checks what the list, the labels, the message boxes and the curtain show afterwards. The fixture
 * makes a 12 by 12 match and gives its game to the Saver, which writes the files and records their
 * names. Tests put files in the folder before open(), because a file added later is listed only
 * after the list is rebuilt. They call the window's handlers directly, and answers to boxes are
 * followed by settle_ui() where a closed box must be gone before the next count.
 */
#include "game/ui/load_save_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/foundation/qvio.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "game/ui/curtain_control.h"
#include "game/hud/game_menu.h"
#include "game/ui/hud_pictures.h"
#include "game/match/game.h"
#include "game/ui/menu_layouts.h"
#include "game/ui/styles.h"
#include "hud/hud_fixture.h"
#include "support/data_home.h"
#include "support/message_boxes.h"

namespace {

using hudtest::HudMatch;
using qv::LoadSaveMenu;
namespace fs = std::filesystem;

// Writes the match through the save folder, with a tiny preview.
struct Saver : qv::GameSaver {
  // Not owned. SetUp() points it at the match's game, and save_game() uses it without a check, so
  // it must be set before the first write().
  qv::Game* game = nullptr;
  // Holds the name of each save_game() call in order, including those made by the fixture's
  // write(). Tests that look at the window's own saves therefore clear it after preparing their
  // files.
  std::vector<std::string> names;
  bool withPreview = true;
  platform::Error save_game(const std::string& fileName) override {
    names.push_back(fileName);
    qv::SaveView view;
    if (withPreview) {
      view.previewWidth = 2;
      view.previewHeight = 1;
      // Two pixels of three bytes each, red then blue: 2 x 1 x 3 = 6 values, matching the width
      // and height set above.
      view.previewRGB = {255, 0, 0, 0, 0, 255};
    }
    return qv::QVIOSaves::save_file(*game, fileName, view);
  }
};

class LoadSaveMenuTest : public qvtest::DataHomeTest {
 protected:
  // The save folder has to exist before a test writes to it, and the menu scenes have to be
  // registered before open() launches the in-game menu that is built from them.
  void SetUp() override {
    qv::QVIO::init_directories();
    qv::set_interface_opts(&settings);
    m = std::make_unique<HudMatch>(12, 12);
    qv::register_menu_scenes(m->match.tree.scenes());
    m->match.game->LOADED = true;
    saver.game = m->match.game;
  }
  // The HUD goes first, while the interface options are still set; clearing the pointer afterwards
  // keeps it from outliving the fixture's settings.
  void TearDown() override {
    m.reset();
    qv::set_interface_opts(nullptr);
  }
  // The in-game menu with its load and save window open.
  LoadSaveMenu* open() {
    m->hud->launch_ingame_menu();
    m->settle_ui();
    host = m->hud->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
    if (!host) return nullptr;
    // Pressing the toggle button is what puts the window in host->menu. The cast gives null when
    // something else, or nothing, is open there, so every test asserts on the result of open().
    host->button_saveload->set_pressed(true);
    auto* window = dynamic_cast<LoadSaveMenu*>(host->menu.get());
    // From here the window's saves go through the fixture's Saver, so a test can see exactly which
    // file names it asked for.
    if (window) window->saver = &saver;
    m->settle_ui();
    return window;
  }
  // A failed ASSERT_EQ returns only from this helper: the test is marked as failed but carries on
  // after the call.
  void write(const std::string& name) { ASSERT_EQ(saver.save_game(name), platform::OK); }
  // Uses host, which open() sets, so it may be called only after a successful open().
  std::vector<qv::MessageDialog*> boxes() const { return qvtest::message_boxes_up(*host->dialogs); }
  // Saves under the name `typed` and gives the message of the one box that refuses it (closed
  // again); empty when there was not exactly one box.
  std::string refusal(LoadSaveMenu& w, const std::string& typed) {
    w.edit_filename->set_text(typed);
    w._on_save();
    const std::vector<qv::MessageDialog*> up = boxes();
    // The empty result makes the callers fail, since none of the texts they search for can be
    // found in an empty string.
    if (up.size() != 1) return {};
    const std::string message = up[0]->get_message();
    // The box must be gone before the next refusal; left open, it would make two boxes the next
    // time and the count above would fail.
    host->close_dialog(up[0]);
    m->settle_ui();
    return message;
  }
  // Gives the texts as shown, which lack the extension: "Loud" for the file "Loud.QVSAV". The
  // names on disk come from file_names(), in the same order.
  std::vector<std::string> items(const LoadSaveMenu& w) const {
    std::vector<std::string> out;
    for (int i = 0; i < w.list_files->get_item_count(); ++i) out.push_back(w.list_files->get_item_text(i));
    return out;
  }

  qv::Opts settings{nullptr, "Linux"};
  std::unique_ptr<HudMatch> m;
  Saver saver;
  qv::InGameMenu* host = nullptr;
};

// Names with the extension in capitals are listed, and loaded and deleted by their real names.
TEST_F(LoadSaveMenuTest, ListsSavesByTheirRealFileNamesWithAPreview) {
  write("Older.qvsav");
  // The list runs from newest to oldest. Setting this file back an hour fixes the order even when
  // both saves are written within one tick of the file clock.
  fs::last_write_time(qv::QVIO::PATH_SAVE() / "Older.qvsav", fs::file_time_type::clock::now() - std::chrono::hours(1));
  write("Loud.QVSAV");
  // Two entries the list must skip: a file with another extension, and a folder whose name ends
  // like a save.
  std::ofstream(qv::QVIO::PATH_SAVE() / "notes.txt") << "x";
  fs::create_directory(qv::QVIO::PATH_SAVE() / "folder.qvsav");
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(items(*w), (std::vector<std::string>{"Loud", "Older"}));
  EXPECT_EQ(w->file_names(), (std::vector<std::string>{"Loud.QVSAV", "Older.qvsav"}));
  EXPECT_EQ(w->label_mapsize->get_text(), "-x-");
  w->list_files->select(0);
  w->_on_filelist_item_selected(0);
  EXPECT_TRUE(boxes().empty()) << "the capitals file's header was read";
  EXPECT_EQ(w->edit_filename->get_text(), "Loud");
  EXPECT_EQ(w->label_mapsize->get_text(), "12x12");
  EXPECT_EQ(w->label_players->get_text(), "2");
  EXPECT_NE(w->previewImg->get_texture(), nullptr);
  EXPECT_EQ(w->color_player->get_frame_color().a, 1.0f);

  // Clicking empty space clears the name only while it still holds the file's name.
  w->edit_filename->set_text("Mine");
  // The field holds "Mine" while the selected file gave "Loud", so the text counts as typed by the
  // player and stays, although the selection and its details are dropped.
  w->_on_filelist_nothing_selected();
  EXPECT_EQ(w->edit_filename->get_text(), "Mine");
  EXPECT_EQ(w->selected_file_index, -1);
  EXPECT_EQ(w->label_turn->get_text(), "-");

  w->_on_filelist_item_selected(0);
  w->_on_delete();
  auto up = boxes();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->get_message(), "Delete the saved game \"Loud\"?");
  // The file and its row are gone as soon as the answer is given, without a frame in between, and
  // the selection goes back to -1 so that no index points at a removed row.
  up[0]->_on_positive();
  EXPECT_FALSE(fs::exists(qv::QVIO::PATH_SAVE() / "Loud.QVSAV"));
  EXPECT_EQ(items(*w), (std::vector<std::string>{"Older"}));
  EXPECT_EQ(w->selected_file_index, -1);
  EXPECT_EQ(w->label_mapsize->get_text(), "-x-");
}

// A header that does not read is reported and leaves no preview of the file selected before.
TEST_F(LoadSaveMenuTest, AnUnreadableHeaderIsReportedAndClearsThePreview) {
  write("Good.qvsav");
  // The right extension is enough to be listed. The content is read only on selection, which is
  // when the error has to appear.
  std::ofstream(qv::QVIO::PATH_SAVE() / "Broken.qvsav") << "not a saved game";
  // Puts "Broken" second, so that "Good" can be selected first and leave a preview that the failed
  // read must clear.
  fs::last_write_time(qv::QVIO::PATH_SAVE() / "Broken.qvsav", fs::file_time_type::clock::now() - std::chrono::hours(1));
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(items(*w), (std::vector<std::string>{"Good", "Broken"}));
  w->_on_filelist_item_selected(0);
  EXPECT_EQ(w->label_mapsize->get_text(), "12x12");
  w->_on_filelist_item_selected(1);
  auto up = boxes();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_NE(up[0]->get_message().find("\"Broken\" could not be read"), std::string::npos) << up[0]->get_message();
  EXPECT_EQ(w->label_mapsize->get_text(), "-x-");
  EXPECT_EQ(w->previewImg->get_texture(), qv::hud_picture(qv::NIGHTHAWK_SILHOUETTE)) << "the placeholder";
  EXPECT_EQ(w->color_player->get_frame_color().a, 0.0f);
}

// The silhouette stands in for a preview while nothing is selected and for a save without one.
TEST_F(LoadSaveMenuTest, ASaveWithoutAPreviewShowsTheSilhouette) {
  write("Pictured.qvsav");
  // Affects only saves written from here on: "Pictured" already has its preview, "Plain" gets
  // none.
  saver.withPreview = false;
  write("Plain.qvsav");
  fs::last_write_time(qv::QVIO::PATH_SAVE() / "Plain.qvsav", fs::file_time_type::clock::now() - std::chrono::hours(1));
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(items(*w), (std::vector<std::string>{"Pictured", "Plain"}));
  const platform::ImageTextureRef silhouette = qv::hud_picture(qv::NIGHTHAWK_SILHOUETTE);
  // Without this check a picture that failed to load would let the comparisons below pass as null
  // against null.
  ASSERT_NE(silhouette, nullptr);
  EXPECT_GT(silhouette->get_size().x, 0.0f);
  EXPECT_EQ(w->previewImg->get_texture(), silhouette) << "nothing selected";
  w->_on_filelist_item_selected(0);
  EXPECT_NE(w->previewImg->get_texture(), silhouette);
  EXPECT_NE(w->previewImg->get_texture(), nullptr);
  w->_on_filelist_item_selected(1);
  EXPECT_EQ(w->label_mapsize->get_text(), "12x12") << "the header itself reads";
  EXPECT_EQ(w->previewImg->get_texture(), silhouette);
}

TEST_F(LoadSaveMenuTest, SavingChecksTheNameAndAsksBeforeOverwriting) {
  write("Taken.qvsav");
  saver.names.clear();
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  // The extension is taken off before the name is judged, so ".qvsav" is left with nothing and
  // gets the same message as an empty field. A leading space, a slash and a question mark share
  // one message.
  const struct {
    std::string name;
    const char* error;
  } bad[] = {{"", "Type a name"},       {" lead", "cannot start"},  {"a/b", "cannot start"},
             {"what?", "cannot start"}, {".qvsav", "Type a name"}, {std::string(240, 'n'), "too long"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    const std::string refused = refusal(*w, c.name);
    EXPECT_NE(refused.find(c.error), std::string::npos) << refused;
  }
  EXPECT_TRUE(saver.names.empty());

  // Typed with its extension: not given a second one; it exists, so the question comes first.
  w->edit_filename->set_text("Taken.qvsav");
  w->_on_save();
  auto up = boxes();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->get_title(), "Overwrite");
  up[0]->_on_negative();
  m->settle_ui();
  EXPECT_TRUE(saver.names.empty());
  EXPECT_EQ(host->menu.get(), w) << "no leaves the menu as it was";
  // Without its extension the name leads to the same question, and the saver then receives
  // "Taken.qvsav", with the extension added once.
  w->edit_filename->set_text("Taken");
  w->_on_save();
  up = boxes();
  ASSERT_EQ(up.size(), 1u);
  up[0]->_on_positive();
  m->settle_ui();
  EXPECT_EQ(saver.names, (std::vector<std::string>{"Taken.qvsav"})) << "saved without asking again";
  EXPECT_EQ(host->menu.get(), nullptr) << "a successful save closes the window";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(LoadSaveMenuTest, LoadingHandsTheRealFileNameToTheCurtain) {
  write("Caps.QVSAV");
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  // With no row selected, loading must do nothing; the curtain area stays empty until the second
  // call.
  w->_on_load();
  EXPECT_EQ(m->hud->curtainArea->get_child_count(), 0) << "nothing selected";
  w->_on_filelist_item_selected(0);
  w->_on_load();
  auto* curtain = m->hud->curtainArea->find_node_as<qv::CurtainControl>("CurtainControl");
  ASSERT_NE(curtain, nullptr);
  EXPECT_EQ(curtain->savedFilename, "Caps.QVSAV");
  EXPECT_TRUE(w->is_disabled());
}

TEST_F(LoadSaveMenuTest, LoadOnlyHidesTheNameRowAndTheSaveButton) {
  // Made straight from its factory and never opened through the in-game menu, because
  // set_load_only() changes only the window's own controls.
  auto window = qv::make_load_save_menu();
  window->set_load_only(true);
  EXPECT_FALSE(window->row_filename->is_visible());
  EXPECT_FALSE(window->button_save->is_visible());
  EXPECT_TRUE(window->button_load->is_visible());
  EXPECT_TRUE(window->button_delete->is_visible());
}

}  // namespace

namespace {

// Saves named elsewhere, with characters the save window refuses: the list shows them, and each
// previews, loads and deletes as any other.
TEST_F(LoadSaveMenuTest, SavesWithNamesTheWindowWouldRefuseStillPreviewLoadAndDelete) {
  write("model.qvsav");
  const fs::path folder = qv::QVIO::PATH_SAVE();
  // The file system has to accept these names. Windows, for one, forbids characters such as the
  // colon, star and question mark, and reads a backslash as a separator.
  const std::vector<std::string> names = {"colon: 2", "back\\slash", "what?", "star*", "quote\"", "pipe|", "100%",
                                          "<angle>", " leading", "trailing "};
  // One valid save is copied under each name, so the odd names never pass through save_file().
  for (const std::string& name : names) fs::copy_file(folder / "model.qvsav", folder / (name + ".qvsav"));
  fs::remove(folder / "model.qvsav");
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<std::string> shown = items(*w);
    // The row is looked up again on each pass, since every delete shortens the list and copies
    // made at nearly the same moment have no dependable order.
    const auto at = std::find(shown.begin(), shown.end(), name);
    ASSERT_NE(at, shown.end()) << "listed";
    const int index = static_cast<int>(at - shown.begin());
    w->_on_filelist_item_selected(index);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    ASSERT_TRUE(boxes().empty()) << boxes().front()->get_message();
    EXPECT_EQ(w->label_mapsize->get_text(), "12x12");
    w->_on_delete();
    auto up = boxes();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]->get_message(), "Delete the saved game \"" + name + "\"?");
    up[0]->_on_positive();
    m->settle_ui();
    EXPECT_TRUE(boxes().empty()) << "deleted without an error";
    EXPECT_FALSE(fs::exists(folder / (name + ".qvsav")));
    const std::vector<std::string> left = items(*w);
    EXPECT_EQ(std::count(left.begin(), left.end(), name), 0);
  }
  EXPECT_TRUE(items(*w).empty());
}

TEST_F(LoadSaveMenuTest, LoadingASaveWithAnOddNameHandsItsNameToTheCurtain) {
  write("model.qvsav");
  fs::rename(qv::QVIO::PATH_SAVE() / "model.qvsav", qv::QVIO::PATH_SAVE() / "odd: one?.qvsav");
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(items(*w), std::vector<std::string>{"odd: one?"});
  w->_on_filelist_item_selected(0);
  w->_on_load();
  auto* curtain = m->hud->curtainArea->find_node_as<qv::CurtainControl>("CurtainControl");
  ASSERT_NE(curtain, nullptr);
  EXPECT_EQ(curtain->savedFilename, "odd: one?.qvsav");
}

// A delete the folder refuses is reported, and the list shows what the folder holds.
TEST_F(LoadSaveMenuTest, AFailedDeleteSaysSo) {
  write("Stuck.qvsav");
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(items(*w), std::vector<std::string>{"Stuck"});
  w->_on_filelist_item_selected(0);
  w->_on_delete();
  auto up = boxes();
  ASSERT_EQ(up.size(), 1u);
  // Meanwhile something else took the name: a folder, which no delete of a save removes.
  const fs::path file = qv::QVIO::PATH_SAVE() / "Stuck.qvsav";
  fs::remove(file);
  fs::create_directory(file);
  // The file inside matters: an empty folder could be removed by a plain delete, while one with
  // content makes the delete fail.
  std::ofstream(file / "inside") << "x";
  up[0]->_on_positive();
  m->settle_ui();
  up = boxes();
  ASSERT_EQ(up.size(), 1u) << "the question went and the error came";
  EXPECT_EQ(up[0]->get_title(), "Error");
  EXPECT_EQ(up[0]->get_message(), "The saved game \"Stuck\" could not be deleted (error 2).");
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(items(*w).empty()) << "the list is rebuilt from the folder";

  // A save gone already is what the player asked for: nothing to report.
  host->close_dialog(up[0]);
  m->settle_ui();
  write("Gone.qvsav");
  // The window was already open when "Gone.qvsav" was written. Rebuilding the list makes row 0
  // that save, as the folder "Stuck.qvsav" is not listed.
  w->populate_files();
  w->_on_filelist_item_selected(0);
  w->_on_delete();
  up = boxes();
  ASSERT_EQ(up.size(), 1u);
  // The file vanishes while the question is up, so the confirmed delete finds nothing to remove.
  fs::remove(qv::QVIO::PATH_SAVE() / "Gone.qvsav");
  up[0]->_on_positive();
  m->settle_ui();
  EXPECT_TRUE(boxes().empty());
}

// With "qv.QVSAV" in the folder, "qv" is that save: the list shows it once, saving under "qv" asks
// first and writes over that very file.
TEST_F(LoadSaveMenuTest, SavingUnderANameListedWithItsExtensionInCapitalsWritesOverThatFile) {
  write("qv.QVSAV");
  saver.names.clear();
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(items(*w), std::vector<std::string>{"qv"});
  // Both spellings must find the listed file whatever the case of its extension, and the question
  // names it as it is on disk. Declining each time leaves the saver uncalled.
  for (const char* typed : {"qv", "qv.qvsav"}) {
    SCOPED_TRACE(typed);
    w->edit_filename->set_text(typed);
    w->_on_save();
    auto up = boxes();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]->get_title(), "Overwrite");
    EXPECT_EQ(up[0]->get_message(), "A saved game \"qv.QVSAV\" exists already. Overwrite it?");
    up[0]->_on_negative();
    m->settle_ui();
  }
  EXPECT_TRUE(saver.names.empty());
  w->edit_filename->set_text("qv");
  w->_on_save();
  auto up = boxes();
  ASSERT_EQ(up.size(), 1u);
  up[0]->_on_positive();
  m->settle_ui();
  EXPECT_EQ(saver.names, std::vector<std::string>{"qv.QVSAV"});
  std::vector<std::string> inFolder;
  // On a file system that tells capitals apart, saving as "qv.qvsav" would add a second entry
  // here, which the recorded name alone would not prove absent from the folder.
  for (const auto& entry : fs::directory_iterator(qv::QVIO::PATH_SAVE())) inFolder.push_back(entry.path().filename());
  EXPECT_EQ(inFolder, std::vector<std::string>{"qv.QVSAV"}) << "no second file beside it";
}

// Names of nothing but blanks are refused as no name at all; blanks at the ends as spaces are.
TEST_F(LoadSaveMenuTest, ANameOfInvisibleCharactersIsRefusedForWhatItIs) {
  saver.names.clear();
  LoadSaveMenu* w = open();
  ASSERT_NE(w, nullptr);
  // The escapes are the no-break space, the ideographic space and the zero-width space. A name
  // made only of these, even before an extension, gets the first message; one with visible letters
  // and a blank at either end gets the second.
  const struct {
    std::string typed;
    const char* message;
  } cases[] = {
      {"\u00a0", "at least one visible character"},       {"\u3000\u3000", "at least one visible character"},
      {"\u200b", "at least one visible character"},       {"   ", "at least one visible character"},
      {"\u00a0\u200b.qvsav", "at least one visible character"},
      {"\u00a0lead", "cannot start or end with a space or an invisible character"},
      {"trail\u200b", "cannot start or end with a space or an invisible character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string refused = refusal(*w, c.typed);
    EXPECT_NE(refused.find(c.message), std::string::npos) << refused;
  }
  EXPECT_TRUE(saver.names.empty());
  // Only the ends are checked: the no-break space between the words is kept, and with no such file
  // in the folder the save goes ahead without a question.
  w->edit_filename->set_text("two\u00a0words");
  w->_on_save();
  m->settle_ui();
  EXPECT_EQ(saver.names, std::vector<std::string>{"two\u00a0words.qvsav"});
}

}  // namespace
