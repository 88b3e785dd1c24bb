/*
 * Runs the window of saved games. populate_files reads the folder into two parallel lists, the
 * shown names in list_files and the real file names in fileNames_, and selected_file_index
 * addresses both, so they must be filled and cleared together. Selecting an item loads the save's
 * header and fills the preview from it. The larger jobs are handed on through menuControl: a save
 * goes to a Message_Saving notice, a load to a curtain, and a delete or an overwrite waits for the
 * answer to a question box.
 */
#include "game/ui/load_save_menu.h"

#include <memory>
#include <optional>

#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "game/ui/curtain_control.h"
#include "game/ui/hud_pictures.h"
#include "game/ui/layouts.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/dir.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

constexpr float PREVIEW_MAX_HEIGHT = 128.0f;
// The transition colours of the two questions that can cost the player a file, overwrite and
// delete.
constexpr platform::Color QUESTION_FIRST{1.0f, 0.0f, 0.83f, 0.79f};
constexpr platform::Color QUESTION_SECOND{1.0f, 0.0f, 0.0f, 0.79f};

// Gives null when the size is not positive or the data is too short, and show_header then falls
// back to the silhouette. A 4x3 preview needs at least 4 * 3 * 3 = 36 bytes. The casts come before
// the multiplication so that it is not done in int, where large sizes could overflow.
platform::ImageTextureRef preview_picture(const SavedGame& save) {
  const int w = save.previewWidth;
  const int h = save.previewHeight;
  if (w <= 0 || h <= 0 || save.preview.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
    return nullptr;
  }
  platform::Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Pixels lie row by row with three bytes each: at width 4, pixel (1, 2) starts at (2 * 4 +
      // 1) * 3 = 27. There is no alpha in the data, so 255 makes it opaque.
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
      image.set_pixel(x, y, {save.preview[at], save.preview[at + 1], save.preview[at + 2], 255});
    }
  }
  return platform::ImageTexture::from_image(std::move(image), false);
}

}  // namespace

LoadSaveMenu::LoadSaveMenu(std::string name) : MenuWindow(std::move(name)) {}

void LoadSaveMenu::_ready() {
  MenuWindow::_ready();
  populate_files();
}

// Acts only on controls already assigned and remembers nothing for later ones, so the layout has
// to be built before this call.
void LoadSaveMenu::set_load_only(bool on) {
  if (row_filename) row_filename->set_visible(!on);
  if (button_save) button_save->set_visible(!on);
}

// Reaches only the items in the list at this moment; populate_files disables later ones itself.
void LoadSaveMenu::set_disabled(bool value) {
  MenuWindow::set_disabled(value);
  if (edit_filename) edit_filename->set_editable(!value);
  if (list_files) {
    for (int i = 0; i < list_files->get_item_count(); ++i) list_files->set_item_disabled(i, value);
  }
  for (platform::Button* button : {button_save, button_load, button_delete, button_cancel}) {
    if (button) button->set_disabled(value);
  }
}

void LoadSaveMenu::populate_files() {
  // Must run before the lists are cleared: it compares the name field with the text of the item
  // still selected.
  _on_filelist_nothing_selected();
  fileNames_.clear();
  if (!list_files) return;
  list_files->clear();
  std::vector<QVIO::SaveEntry> entries;
  // A folder that does not open leaves the list empty; saving and loading report it.
  QVIO::list_saves(entries);
  for (const QVIO::SaveEntry& entry : entries) {
    fileNames_.push_back(entry.fileName);
    list_files->add_item(entry.name);
    // MainMenu::window_button may disable the window before it enters the tree, when _ready has
    // not yet filled the list. Without this line those items would come up enabled.
    if (is_disabled()) list_files->set_item_disabled(list_files->get_item_count() - 1, true);
  }
}

void LoadSaveMenu::clear_preview() {
  if (previewImg) previewImg->set_texture(hud_picture(NIGHTHAWK_SILHOUETTE));
  for (platform::Label* label : {label_date, label_time, label_players, label_alliedai, label_turn}) {
    if (label) label->set_text("-");
  }
  if (label_mapsize) label_mapsize->set_text("-x-");
  // Zero alpha makes the colour frame invisible; show_header sets it back to 1.
  if (color_player) color_player->set_frame_color({0.0f, 0.0f, 0.0f, 0.0f});
}

// Empties the name field only if it still holds the selected item's text. After selecting "alpha"
// the field is emptied, but if the player has changed it to "alpha2" the typed name stays.
void LoadSaveMenu::_on_filelist_nothing_selected() {
  if (selected_file_index >= 0 && edit_filename && list_files && selected_file_index < list_files->get_item_count() &&
      edit_filename->get_text() == list_files->get_item_text(selected_file_index)) {
    edit_filename->set_text("");
  }
  selected_file_index = -1;
  clear_preview();
  if (list_files) list_files->unselect_all();
}

void LoadSaveMenu::_on_filelist_item_selected(int index) {
  ui_click(*this);
  if (!list_files || index < 0 || index >= list_files->get_item_count()) return;
  selected_file_index = index;
  const std::string& item = list_files->get_item_text(index);
  if (edit_filename) edit_filename->set_text(item);
  std::unique_ptr<SavedGame> save = QVIOSaves::load_header(fileNames_[static_cast<std::size_t>(index)]);
  // A null result counts as a file that cannot be opened. The error is read before close, and the
  // object outlives the close because show_header still reads its fields.
  const platform::Error err = save ? save->get_error() : platform::ERR_FILE_CANT_OPEN;
  if (save) save->close();
  if (err != platform::OK || !save) {
    // No preview rather than the previous file's.
    clear_preview();
    if (menuControl) {
      menuControl->error(platform::format_text(platform::tr("error_file_noread"), {item, static_cast<int>(err)}));
    }
    // The item stays selected although it could not be read, so it can still be deleted.
    return;
  }
  show_header(*save);
}

void LoadSaveMenu::show_header(const SavedGame& save) {
  if (previewImg) {
    platform::ImageTextureRef picture = preview_picture(save);
    previewImg->set_texture(picture ? std::move(picture) : hud_picture(NIGHTHAWK_SILHOUETTE));
  }
  if (label_date) {
    label_date->set_text(platform::format_text(platform::tr("label_formatted_date"),
                                               {save.date.month, save.date.day, save.date.year}));
  }
  // Both numbers are padded to two digits: 9 and 5 give "09:05".
  if (label_time) label_time->set_text(platform::format_text("%02d:%02d", {save.date.hour, save.date.minute}));
  if (label_players) label_players->set_text(std::to_string(save.numPlayers));
  if (label_alliedai) label_alliedai->set_text(platform::tr(save.alliedAI ? "label_yes" : "label_no"));
  if (label_mapsize) label_mapsize->set_text(platform::format_text("%dx%d", {save.mapWidth, save.mapHeight}));
  if (color_player) {
    platform::Color c = QV::get_player_color(save.playerColor);
    c.a = 1.0f;
    color_player->set_frame_color(c);
  }
  if (label_turn) label_turn->set_text(std::to_string(save.turn));
}

// Caps the height and leaves the width alone. Should set_size report another resize, the second
// pass finds exactly 128, which is not above the limit, and ends there.
void LoadSaveMenu::_preview_resized() {
  if (!previewImg) return;
  glm::vec2 size = previewImg->get_size();
  if (size.y > PREVIEW_MAX_HEIGHT) {
    size.y = PREVIEW_MAX_HEIGHT;
    previewImg->set_size(size);
  }
}

// Overwriting takes two passes. The first, with checkOverwrite set, asks and returns; the answer
// "yes" calls again with false and the question box, which is closed first. The second pass reads
// and checks the name field anew.
void LoadSaveMenu::_on_save(bool checkOverwrite, platform::Control* dialogToClose) {
  ui_click(*this);
  if (!menuControl) return;
  if (dialogToClose) menuControl->close_dialog(dialogToClose);
  const std::string text = edit_filename ? edit_filename->get_text() : std::string();
  // Every name the file system cannot take is refused here, before anything is written.
  if (const std::string problem = QVIO::save_name_error(text); !problem.empty()) {
    menuControl->error(platform::tr(problem));
    return;
  }
  // A save listed under this name is written over, whatever the case of its extension.
  platform::Error listed = platform::OK;
  const std::optional<QVIO::SaveEntry> existing = QVIO::find_save(text, &listed);
  const std::string fileName = existing ? existing->fileName : QVIO::with_save_extension(text);
  if (checkOverwrite) {
    // Without a listing there is no telling whether the name is taken, so the checked pass stops
    // here rather than overwrite unasked.
    if (listed != platform::OK) {
      menuControl->error(platform::format_text(platform::tr("error_dir_noopen"),
                                               {QVIO::PATH_SAVE().string(), static_cast<int>(listed)}));
      return;
    }
    if (existing) {
      MessageDialog* box = menuControl->message(platform::format_text(platform::tr("message_overwrite"), {fileName}),
                                                platform::tr("label_overwrite"));
      box->set_positive_button(
          MethodRef(this, "_on_save", [this, box](const MethodArgs&) { _on_save(false, box); }), platform::tr("label_yes"));
      box->set_negative_button(
          MethodRef(this, "close_dialog", [this, box](const MethodArgs&) { if (menuControl) menuControl->close_dialog(box); }),
          platform::tr("label_no"));
      box->set_transition_colors(QUESTION_FIRST, QUESTION_SECOND);
      return;
    }
  }
  // Nothing is written in this function. The notice receives the window, the file name and the
  // saver, and they must be set before add_dialog, since the move leaves this pointer empty.
  std::unique_ptr<Message_Saving> notice = make_saving_notice();
  notice->saveMenu = this;
  notice->saveFileName = fileName;
  notice->game = saver;
  menuControl->add_dialog(std::move(notice));
}

// Loads the selected item; text typed into the name field plays no part.
void LoadSaveMenu::_on_load() {
  ui_click(*this);
  if (selected_file_index < 0 || static_cast<std::size_t>(selected_file_index) >= fileNames_.size()) return;
  const std::string fileName = fileNames_[static_cast<std::size_t>(selected_file_index)];
  std::vector<QVIO::SaveEntry> entries;
  // Only the error code matters here, the entries are not used. It separates a folder that cannot
  // be opened, which is reported, from a file that has gone, which ends quietly.
  const platform::Error listed = QVIO::list_saves(entries);
  if (listed != platform::OK) {
    if (menuControl) {
      menuControl->error(platform::format_text(platform::tr("error_dir_noopen"),
                                               {QVIO::PATH_SAVE().string(), static_cast<int>(listed)}));
    }
    return;
  }
  // A file gone since the list was built: nothing to load.
  if (!QVIO::save_exists(fileName) || !menuControl) return;
  CurtainControl* curtain = menuControl->instance_curtain();
  if (!curtain) return;
  // MainMenu::instance_curtain returns a curtain that is already in the tree, so the file name
  // reaches it only after it has been added.
  curtain->savedFilename = fileName;
  curtain->set_label(platform::tr("label_reading_save"));
}

void LoadSaveMenu::_on_delete() {
  ui_click(*this);
  if (!menuControl || selected_file_index < 0 || static_cast<std::size_t>(selected_file_index) >= fileNames_.size()) {
    return;
  }
  // The handler below captures this copy, so the answer deletes the file the question named even
  // if the selection has changed by then. The question shows the item's text instead of the file
  // name.
  const std::string fileName = fileNames_[static_cast<std::size_t>(selected_file_index)];
  const std::string& item = list_files->get_item_text(selected_file_index);
  MessageDialog* box = menuControl->message(platform::format_text(platform::tr("message_delete_file"), {item}),
                                            platform::tr("label_delete"));
  box->set_positive_button(
      MethodRef(this, "delete_file", [this, box, fileName](const MethodArgs&) { delete_file(fileName, box); }),
      platform::tr("label_yes"));
  box->set_negative_button(
      MethodRef(this, "close_dialog", [this, box](const MethodArgs&) { if (menuControl) menuControl->close_dialog(box); }),
      platform::tr("label_no"));
  box->set_transition_colors(QUESTION_FIRST, QUESTION_SECOND);
}

// Runs as the "yes" of the delete question. Rebuilding the list also drops the selection and the
// preview, which belonged to the deleted file, and this happens even without a menuControl.
void LoadSaveMenu::delete_file(const std::string& fileName, platform::Control* dialog) {
  const platform::Error removed = QVIO::delete_save(fileName);
  // The list is rebuilt from the folder either way; a file that is gone already was deleted.
  populate_files();
  if (!menuControl) return;
  menuControl->close_dialog(dialog);
  if (removed != platform::OK && removed != platform::ERR_FILE_NOT_FOUND) {
    menuControl->error(platform::format_text(platform::tr("error_file_nodelete"),
                                             {QVIO::shown_name(fileName), static_cast<int>(removed)}));
  }
}

void LoadSaveMenu::_cancel() {
  ui_click(*this);
  close();
}

}  // namespace qv
