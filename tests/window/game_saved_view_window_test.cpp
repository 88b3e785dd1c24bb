// A saved game as the player makes and loads it: the game as the executable assembles it, in a
// real window driven through the X server. The view the player left is the view the load brings.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/board/camera_control.h"
#include "game/foundation/qvio.h"
#include "game/ui/load_save_menu.h"
#include "game_app_window.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/lists.h"

namespace {

using namespace std::chrono_literals;

class GameSavedView : public qvtest::GameAppWindow {
 protected:
  qv::CameraControl* camera() { return match_->get_node_as<qv::CameraControl>("CameraControl"); }
  // Waits until the camera has come to rest.
  bool camera_settles() {
    return run_until([&] { return glm::length(camera()->vel) < 1e-3f && !camera()->get_auto_move(); }, 5s);
  }
  qv::LoadSaveMenu* open_load_save(qv::MenuHost& host, platform::BaseButton& button) {
    return open_window<qv::LoadSaveMenu>(host, button);
  }
};

TEST_F(GameSavedView, ASaveLoadedFromTheMenuComesBackWithItsCameraPlaceAndZoom) {
  start_match(7);
  ASSERT_FALSE(HasFatalFailure());
  qv::CameraControl* cam = camera();
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(camera_settles());
  const glm::vec3 startPlace = cam->position;
  const double startZoom = cam->zoom;

  // The player pans with the arrow keys and zooms out with the wheel over the board.
  xdotool({"mousemove", std::to_string(on_screen({300.0f, 420.0f}).x), std::to_string(on_screen({300.0f, 420.0f}).y)});
  xdotool({"keydown", "Left"});
  run_for(0.6);
  xdotool({"keyup", "Left"});
  for (int i = 0; i < 3; ++i) {
    xdotool({"click", "5"});
    run_frames(3);
  }
  ASSERT_TRUE(camera_settles());
  const glm::vec3 place = cam->position;
  const double zoom = cam->zoom;
  ASSERT_GT(glm::length(place - startPlace), 1.0f) << "the keys moved the camera";
  ASSERT_NE(zoom, startZoom) << "the wheel zoomed";

  // Saved from the in-game menu under a name typed in.
  qv::InGameMenu* menu = open_ingame_menu();
  ASSERT_NE(menu, nullptr);
  qv::LoadSaveMenu* saving = open_load_save(*menu, *menu->button_saveload);
  ASSERT_NE(saving, nullptr);
  click(*saving->edit_filename);
  xdotool({"type", "view"});
  run_frames(4);
  ASSERT_EQ(saving->edit_filename->get_text(), "view");
  click(*saving->button_save);
  const std::filesystem::path file = qv::QVIO::PATH_SAVE() / "view.qvsav";
  ASSERT_TRUE(run_until([&] { return menu->menu.get() == nullptr && std::filesystem::exists(file); }, 10s))
      << "the save is written and the window closes";

  // The next start: Load Game on the main menu, the save chosen from the list.
  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  qv::LoadSaveMenu* loading = open_load_save(*menu_, *menu_->button_load);
  ASSERT_NE(loading, nullptr);
  ASSERT_EQ(loading->list_files->get_item_count(), 1);
  const platform::Rect2 list = loading->list_files->get_global_rect();
  click_at({list.position.x + list.size.x * 0.5f, list.position.y + 2.0f + loading->list_files->item_height() * 0.5f});
  ASSERT_TRUE(loading->list_files->is_selected(0));
  click(*loading->button_load);
  ASSERT_TRUE(loaded_match_comes_up()) << "the saved match comes up";
  ASSERT_TRUE(camera_settles());
  EXPECT_NEAR(camera()->position.x, place.x, 0.05f);
  EXPECT_NEAR(camera()->position.z, place.z, 0.05f);
  EXPECT_NEAR(camera()->zoom, zoom, 1e-6);
  screenshot("saved_view_loaded");
}

}  // namespace
