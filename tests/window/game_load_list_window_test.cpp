// The load list over a save folder holding odd files, in the game as the executable assembles it,
// driven through the X server: a FIFO is not listed and never freezes the game, a save named with
// characters the save window refuses is listed and loads.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "game/foundation/qvio.h"
#include "game/ui/load_save_menu.h"
#include "game/ui/dialogs.h"
#include "game_app_window.h"
#include "platform/ui/label.h"
#include "platform/ui/lists.h"
#include "support/message_boxes.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class GameLoadList : public qvtest::GameAppWindow {
 protected:
  std::vector<std::string> items(const qv::LoadSaveMenu& w) const {
    std::vector<std::string> out;
    for (int i = 0; i < w.list_files->get_item_count(); ++i) out.push_back(w.list_files->get_item_text(i));
    return out;
  }
  // Clicks the list's item of `index` as the player does.
  void click_item(const qv::LoadSaveMenu& w, int index) {
    const platform::Rect2 list = w.list_files->get_global_rect();
    click_at({list.position.x + list.size.x * 0.5f,
              list.position.y + 2.0f + w.list_files->item_height() * (static_cast<float>(index) + 0.5f)});
  }
  std::vector<qv::MessageDialog*> boxes() const { return qvtest::message_boxes_up(*menu_->dialogs); }
};

TEST_F(GameLoadList, AFifoInTheSaveFolderIsLeftOutAndOneSwappedInAfterListingFailsAtOnce) {
  write_settings();
  ASSERT_FALSE(HasFatalFailure());
  const fs::path folder = qv::QVIO::PATH_SAVE();
  const fs::path golden = fs::path(QV_GOLDEN_DIR) / "saved_match_v3.qvsav";
  const auto now = fs::file_time_type::clock::now();
  fs::copy_file(golden, folder / "Campaign.qvsav");
  fs::last_write_time(folder / "Campaign.qvsav", now - 1min);
  fs::copy_file(golden, folder / "Siege: turn 40?.qvsav");
  fs::last_write_time(folder / "Siege: turn 40?.qvsav", now - 2min);
  ASSERT_EQ(::mkfifo((folder / "pipe.qvsav").c_str(), 0600), 0);

  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  qv::LoadSaveMenu* loading = open_window<qv::LoadSaveMenu>(*menu_, *menu_->button_load);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(items(*loading), (std::vector<std::string>{"Campaign", "Siege: turn 40?"})) << "no entry for the FIFO";
  screenshot("load_list_odd_files");

  // The save becomes a FIFO after the list was made: choosing it reports the read error, and the
  // game goes on drawing frames.
  fs::rename(folder / "Campaign.qvsav", folder / "Campaign.bak");
  ASSERT_EQ(::mkfifo((folder / "Campaign.qvsav").c_str(), 0600), 0);
  const auto before = Clock::now();
  click_item(*loading, 0);
  ASSERT_TRUE(run_until([&] { return boxes().size() == 1; }, 5s)) << "an error box comes up";
  EXPECT_LT(Clock::now() - before, 5s);
  EXPECT_EQ(boxes()[0]->get_message(), "The saved game \"Campaign\" could not be read (error 6).");
  EXPECT_EQ(loading->label_mapsize->get_text(), "-x-");
  run_frames(30);
  screenshot("load_list_fifo_chosen");
  click(*boxes()[0]->negative);
  ASSERT_TRUE(run_until([&] { return boxes().empty() && !loading->is_disabled(); }, 5s)) << "the box is dismissed";

  // The save with the odd name previews and loads.
  click_item(*loading, 1);
  ASSERT_TRUE(loading->list_files->is_selected(1));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(loading->label_mapsize->get_text(), "10x7");
  click(*loading->button_load);
  ASSERT_TRUE(loaded_match_comes_up()) << "the saved match comes up";
  EXPECT_EQ(match_->get_arena()->get_map_width(), 10);
  screenshot("load_list_odd_name_loaded");
}

}  // namespace
