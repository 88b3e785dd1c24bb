// A saved game as the player makes and loads it: the game as the executable assembles it, in a
// real window driven through the X server. The view the player left is the view the load brings.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/cloud_control.h"
#include "game/board/fx/effect_scenes.h"
#include "game/board/star_control.h"
#include "game/foundation/qvio.h"
#include "game/hud/actions.h"
#include "game/hud/tile_details.h"
#include "game/match/arena.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/load_save_menu.h"
#include "game_app_window.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/lists.h"

namespace {

using namespace std::chrono_literals;

class GameSavedView : public qvtest::GameAppWindow {
 protected:
  qv::CameraControl* camera() { return match_->get_node_as<qv::CameraControl>("CameraControl"); }
  qv::BoardView* view() { return match_->get_node_as<qv::BoardView>("BoardView"); }
  // Waits until the camera has come to rest.
  bool camera_settles() {
    return run_until([&] { return glm::length(camera()->vel) < 1e-3f && !camera()->get_auto_move(); }, 5s);
  }
  qv::LoadSaveMenu* open_load_save(qv::MenuHost& host, platform::BaseButton& button) {
    return open_window<qv::LoadSaveMenu>(host, button);
  }

  // Saves the match from the in-game menu under a name typed in; the menu stays open.
  qv::InGameMenu* save_as(const std::string& name) {
    qv::InGameMenu* menu = open_ingame_menu();
    if (menu == nullptr) return nullptr;
    qv::LoadSaveMenu* saving = open_load_save(*menu, *menu->button_saveload);
    if (saving == nullptr) return nullptr;
    click(*saving->edit_filename);
    xdotool({"type", name});
    run_frames(4);
    EXPECT_EQ(saving->edit_filename->get_text(), name);
    click(*saving->button_save);
    const std::filesystem::path file = qv::QVIO::PATH_SAVE() / (name + ".qvsav");
    EXPECT_TRUE(run_until([&] { return menu->menu.get() == nullptr && std::filesystem::exists(file); }, 10s))
        << "the save is written and the window closes";
    return menu;
  }
  // Loads the first save of the list through the host's load window and waits until the player
  // can act in the rebuilt match.
  bool load_first_save(qv::MenuHost& host, platform::BaseButton& button) {
    qv::LoadSaveMenu* loading = open_load_save(host, button);
    if (loading == nullptr) return false;
    EXPECT_EQ(loading->list_files->get_item_count(), 1);
    const platform::Rect2 list = loading->list_files->get_global_rect();
    click_at({list.position.x + list.size.x * 0.5f, list.position.y + 2.0f + loading->list_files->item_height() * 0.5f});
    EXPECT_TRUE(loading->list_files->is_selected(0));
    click(*loading->button_load);
    return loaded_match_comes_up() &&
           run_until([&] { return !hud_->is_disabled() && !hud_->turnIndicator.get(); }, 60s);
  }

  // Waits until the effects of what was done have died away (the ships' engines and their sounds,
  // the path of the last move).
  bool effects_fade() {
    return run_until(
        [&] {
          if (match_->effects != nullptr && match_->effects->get_child_count() > 0) return false;
          const platform::Node* indicators = match_->get_arena()->get_node("ActionIndicators");
          if (indicators != nullptr && indicators->get_child_count() > 0) return false;
          for (const qv::Player* player : match_->get_players())
            for (const qv::Unit* unit : player->get_all_units())
              for (const platform::Node* child : unit->get_children())
                if (dynamic_cast<const qv::EngineFX*>(child) != nullptr) return false;
          return true;
        },
        20s);
  }

  // Where a tile's centre is in the frame.
  glm::vec2 tile_in_frame(const qv::QVTile& tile) {
    const glm::ivec2 size = app().render_size();
    return view()->camera->cam->get_camera3d().unproject_position(tile.get_world_loc_3d(), glm::vec2(size));
  }
  // A point of the board that no panel covers, away from the frame's edges and the action bar.
  bool on_open_board(glm::vec2 at) {
    const glm::vec2 size(app().render_size());
    if (at.x < 40.0f || at.y < 40.0f || at.x > size.x - 40.0f || at.y > size.y - 120.0f) return false;
    for (const platform::Control* panel : std::initializer_list<const platform::Control*>{
             hud_->infoView, hud_->selectedTileDisplay, hud_->hoveredTileDisplay}) {
      if (panel == nullptr || !panel->is_visible_in_tree()) continue;
      platform::Rect2 r = panel->get_global_rect();
      r.position -= glm::vec2(16.0f);
      r.size += glm::vec2(32.0f);
      if (r.has_point(at)) return false;
    }
    return true;
  }
  // Moves the unit onto `target` through its action bar, as the player does: the unit's tile
  // hovered and selected, Move, the target hovered and selected. True once it stands there.
  bool move_unit(qv::Unit& unit, qv::QVTile& target) {
    click_at(tile_in_frame(*unit.get_tile()));
    click_at(tile_in_frame(*unit.get_tile()));
    qv::Actions* bar = nullptr;
    if (!run_until(
            [&] {
              bar = hud_->get_action_buttons();
              return bar != nullptr && bar->unit() == &unit && !bar->isOpening;
            },
            5s))
      return false;
    platform::Button* move = bar->get_button("Move");
    if (move == nullptr) return false;
    click(*move);
    click_at(tile_in_frame(target));
    click_at(tile_in_frame(target));
    return run_until([&] { return unit.get_tile() == &target && !unit.is_animating(); }, 20s) && camera_settles();
  }

  // The frame with the stars' boiling and the clouds' drift held at one moment, which a save does
  // not keep, so that two frames of one view can be compared.
  platform::Image still_frame(const char* name) {
    qv::StarControl& stars = *view()->stars;
    float phase = 3.0f;
    for (qv::StarAnimation* driver : {&stars.star1noise1, &stars.star1noise2, &stars.star2noise1, &stars.star2noise2}) {
      driver->tme = phase;
      driver->reverse = false;
      driver->step(0.0);
      phase += 5.0f;
    }
    qv::CloudPlane& plane = *view()->clouds->plane;
    plane.offset = {120.0, 240.0};
    plane.tme = {150.0, 250.0};
    plane.xReverse = false;
    plane.yReverse = false;
    plane.highTme = 205.0;
    plane.highReverse = false;
    plane.drift(0.0);
    return screenshot(name);
  }
};

// The 16 x 16 blocks of two frames of one size whose mean colour differs by more than `levels` in
// a channel, as "x,y" of their top left corners: a star shining where the other frame shows it dark
// moves a block by tens of levels, while rounding of one level a pixel never moves it that far.
std::vector<std::string> differing_blocks(const platform::Image& a, const platform::Image& b, double levels = 4.0) {
  constexpr int BLOCK = 16;
  std::vector<std::string> out;
  for (int by = 0; by < a.height; by += BLOCK) {
    for (int bx = 0; bx < a.width; bx += BLOCK) {
      double sum[3] = {0.0, 0.0, 0.0};
      int count = 0;
      for (int y = by; y < std::min(by + BLOCK, a.height); ++y) {
        for (int x = bx; x < std::min(bx + BLOCK, a.width); ++x) {
          const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + x) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += double(a.rgba[at + c]) - double(b.rgba[at + c]);
          ++count;
        }
      }
      for (double s : sum) {
        if (std::abs(s / count) > levels) {
          out.push_back(std::to_string(bx) + "," + std::to_string(by));
          break;
        }
      }
    }
  }
  return out;
}

std::string listed(const std::vector<std::string>& blocks) {
  std::ostringstream out;
  out << blocks.size() << " blocks differ:";
  for (const std::string& b : blocks) out << ' ' << b;
  return out.str();
}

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
  ASSERT_NE(save_as("view"), nullptr);
  ASSERT_FALSE(HasFailure());

  // The next start: Load Game on the main menu, the save chosen from the list.
  start_at_menu();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(load_first_save(*menu_, *menu_->button_load)) << "the saved match comes up";
  ASSERT_TRUE(camera_settles());
  EXPECT_NEAR(camera()->position.x, place.x, 0.05f);
  EXPECT_NEAR(camera()->position.z, place.z, 0.05f);
  EXPECT_NEAR(camera()->zoom, zoom, 1e-6);
  screenshot("saved_view_loaded");
}

struct Screen {
  const char* name;
  glm::ivec2 size;
  int theme;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class GameSavedFog : public GameSavedView, public testing::WithParamInterface<Screen> {
 protected:
  // The loaded match, once its camera rests, shows the picture `saved` (written as `name`).
  void expect_view(const platform::Image& saved, const char* name) {
    ASSERT_TRUE(camera_settles());
    run_frames(30);
    const platform::Image loaded = still_frame(name);
    ASSERT_EQ(loaded.width, saved.width);
    ASSERT_EQ(loaded.height, saved.height);
    const std::vector<std::string> blocks = differing_blocks(saved, loaded);
    EXPECT_TRUE(blocks.empty()) << listed(blocks);
  }
};

// Under fog, the local ships sail east and leave explored tiles behind out of sight, while stars
// and asteroids further off were never explored. The match saved and loaded back, from the in-game
// menu and from the main menu, shows the same picture of the view: the selection is let go and the
// tile under the camera hovered first, as a load leaves them.
TEST_P(GameSavedFog, ALoadedMatchShowsTheFogOfWarAsItWasSaved) {
  const Screen screen = GetParam();
  start_match(7, [&](qv::Opts& s) { s.set_theme(screen.theme); }, screen.size);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(camera_settles());
  qv::Player* local = match_->get_player(match_->thisPlayer);
  ASSERT_NE(local, nullptr);
  for (qv::Unit* unit : local->get_units()) {
    qv::QVTile* target = nullptr;
    for (qv::QVTile* t : unit->get_movement_range()) {
      if (t->is_occupied() || !on_open_board(tile_in_frame(*t))) continue;
      if (target == nullptr || t->worldLoc.x > target->worldLoc.x) target = t;
    }
    ASSERT_NE(target, nullptr) << "the ship can move within the view";
    ASSERT_TRUE(move_unit(*unit, *target)) << "the ship moves";
  }
  // The view holds stars and asteroids explored but out of sight, and ones never explored.
  const int me = match_->thisPlayer;
  int remembered = 0;
  int unexplored = 0;
  for (const auto& tile : match_->get_arena()->get_arena()) {
    const glm::vec2 at = tile_in_frame(*tile);
    if (!(tile->has_star() || tile->has_asteroid()) || at.x < 0.0f || at.y < 0.0f ||
        at.x > app().render_size().x || at.y > app().render_size().y)
      continue;
    remembered += tile->is_mapped(me) && !tile->is_visible(me);
    unexplored += !tile->is_mapped(me);
  }
  ASSERT_GT(remembered, 0);
  ASSERT_GT(unexplored, 0);

  // As a load leaves them: nothing selected (the right button lets go), the camera's tile hovered.
  xdotool({"click", "3"});
  run_frames(10);
  const qv::QVTile* under = match_->get_arena()->world_to_tile(camera()->position);
  ASSERT_NE(under, nullptr);
  click_at(tile_in_frame(*under));
  ASSERT_TRUE(effects_fade());
  run_frames(10);
  const std::string prefix = std::string("saved_fog_") + screen.name;
  const platform::Image saved = still_frame((prefix + "_saved").c_str());

  qv::InGameMenu* menu = save_as("fog");
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(load_first_save(*menu, *menu->button_saveload)) << "the save comes up from the in-game menu";
  expect_view(saved, (prefix + "_loaded_in_match").c_str());

  start_at_menu(screen.size.x, screen.size.y);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(load_first_save(*menu_, *menu_->button_load)) << "the save comes up from the main menu";
  expect_view(saved, (prefix + "_loaded_from_menu").c_str());
}

INSTANTIATE_TEST_SUITE_P(Screens, GameSavedFog,
                         testing::Values(Screen{"light_1280x720", {1280, 720}, qv::Opts::THEME_LIGHT},
                                         Screen{"dark_800x450", {800, 450}, qv::Opts::THEME_DARK}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
