#pragma once

#include <string>
#include <vector>

#include "game/ui/dialogs.h"
#include "game/ui/menu_window.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/lists.h"
#include "platform/ui/picture.h"

namespace qv {

class SavedGame;

// The window of saved games: lists them newest first, previews the header of the one selected,
// and saves (asking before overwriting), loads and deletes them. Each item keeps the real name of
// its file, whatever the case of its extension. The main menu opens it for loading only.
// Built by make_load_save_menu.
class LoadSaveMenu : public MenuWindow, public SaveMenuClient {
 public:
  explicit LoadSaveMenu(std::string name = "LoadSaveMenu");

  platform::ItemList* list_files = nullptr;
  platform::Control* row_filename = nullptr;
  platform::LineEdit* edit_filename = nullptr;
  platform::TextureRect* previewImg = nullptr;
  platform::Label* label_date = nullptr;
  platform::Label* label_time = nullptr;
  platform::Label* label_players = nullptr;
  platform::Label* label_alliedai = nullptr;
  platform::Label* label_mapsize = nullptr;
  platform::Label* label_turn = nullptr;
  platform::ColorRect* color_player = nullptr;
  platform::Button* button_save = nullptr;
  platform::Button* button_load = nullptr;
  platform::Button* button_delete = nullptr;
  platform::Button* button_cancel = nullptr;
  int selected_file_index = -1;
  // What writes the match; the saving notice finds the match itself when none is set.
  GameSaver* saver = nullptr;

  // The real file names of the list's items, in the list's order.
  const std::vector<std::string>& file_names() const { return fileNames_; }

  void set_load_only(bool on) override;
  void set_disabled(bool value) override;
  void populate_files();
  void delete_file(const std::string& fileName, platform::Control* dialog);

  // Handlers.
  void _on_filelist_item_selected(int index);
  void _on_filelist_nothing_selected();
  void _preview_resized();
  void _on_save(bool checkOverwrite = true, platform::Control* dialogToClose = nullptr);
  void _on_load();
  void _on_delete();
  void _cancel();

  // --- saving notice ---
  DialogHost* dialog_host() override { return menuControl; }
  void close() override { MenuWindow::close(); }

 protected:
  void _ready() override;

 private:
  void show_header(const SavedGame& save);
  void clear_preview();
  std::vector<std::string> fileNames_;
};

}  // namespace qv
