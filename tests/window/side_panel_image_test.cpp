// The side panel and the build window on screen, on SDL's offscreen driver: a new match shows the
// panel in the top right corner with a minimap that draws the explored board (unexplored space in
// black, the local territory in colour), and the build window opens over the board for the local
// station.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <algorithm>
#include <set>
#include <vector>
#include <array>
#include <cstdint>

#include "game/board/board_view.h"
#include "game/hud/match_scene.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "game/hud/build_window.h"
#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/hud/minimap.h"
#include "game/hud/side_panel.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "game/ui/load_save_menu.h"
#include "game/ui/styles.h"
#include "match_window.h"
#include "support/data_home.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"

namespace {

constexpr int W = 960;
constexpr int H = 540;

class SidePanelOnScreen : public qvtest::MatchWindow {
 protected:
  static_assert(W == WIDTH && H == HEIGHT, "the window's size");

  void SetUp() override {
    open_game(4242u);
    if (HasFatalFailure()) return;
    hud_ = game_->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(hud_, nullptr);
    run(40);
  }

  // The board with the interface over it.
  platform::Image frame() { return screen(); }
  void run(int frames) { run_frames(frames); }
  static int brightness(const platform::Image& image, int x, int y) {
    const auto p = image.pixel(x, y);
    return int(p[0]) + int(p[1]) + int(p[2]);
  }

  qv::HUD* hud_ = nullptr;
};

TEST_F(SidePanelOnScreen, ThePanelShowsTheMinimapOfTheExploredBoardAndTheBuildWindowOpensOverTheBoard) {
  qv::InfoView* panel = hud_->infoView;
  ASSERT_NE(panel, nullptr) << "made when loading ended";
  qv::MapDisplay* map = panel->mapDisplay;
  ASSERT_NE(map->texture(), nullptr);
  platform::Image shot = frame();
  ASSERT_EQ(shot.width, W);

  const platform::Rect2 whole = panel->get_global_rect();
  EXPECT_GT(whole.position.x, W * 0.6f) << "in the top right corner";
  EXPECT_LT(whole.position.y, 20.0f);
  EXPECT_LE(whole.position.x + whole.size.x, float(W));

  // A station of the local faction beside its start units.
  qv::CommandStation* station = add_local_station_beside_start();
  ASSERT_NE(station, nullptr);
  const qv::Player& local = *game_->get_player(game_->thisPlayer);
  qv::QVTile* site = station->get_tile();
  run(10);
  shot = frame();
  

  // The minimap, painted whole from the start: most of a new board is unexplored and black, as
  // open space is; the explored start area shows stars, asteroids and the new station's territory
  // in the faction's colour.
  const platform::Rect2 r = map->get_global_rect();
  const std::array<std::uint8_t, 4> unexplored{0, 0, 0, 255};
  int dark = 0;
  int known = 0;
  for (int y = int(r.position.y) + 2; y < int(r.position.y + r.size.y) - 2; ++y) {
    for (int x = int(r.position.x) + 2; x < int(r.position.x + r.size.x) - 2; ++x) {
      const auto p = shot.pixel(x, y);
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && std::abs(int(p[c]) - int(unexplored[c])) <= 2;
      if (same) ++dark;
      else ++known;
    }
  }
  EXPECT_GT(dark, (dark + known) / 2) << "unexplored space";
  EXPECT_GT(known, 40) << "the explored start area";
  const glm::vec2 dot = r.position + map->scene->centre(*site);
  EXPECT_GT(brightness(shot, int(dot.x), int(dot.y)), 700) << "the station's white dot";
  qv::QVTile* plain = nullptr;
  for (qv::QVTile* t : site->get_surrounding())
    if (plain == nullptr && !t->has_star() && !t->has_asteroid() && t->ghostUnit == nullptr && !t->is_occupied()) plain = t;
  ASSERT_NE(plain, nullptr);
  const glm::vec2 beside = r.position + map->scene->centre(*plain);
  const platform::Color faction = qv::QV::get_player_color(local.color);
  const auto p = shot.pixel(int(beside.x), int(beside.y));
  const int expected = int(platform::to_byte(faction.r * 0.7f)) + int(platform::to_byte(faction.g * 0.7f)) +
                       int(platform::to_byte(faction.b * 0.7f));
  EXPECT_NEAR(int(p[0]) + int(p[1]) + int(p[2]), expected, 60) << "the territory colour";

  // The build window over the board.
  hud_->launch_build_menu(station);
  run(45);
  ASSERT_TRUE(hud_->build_menu_open());
  qv::BuildMenu* window = hud_->buildMenu.get();
  // 36 ore at 9 a turn: 4 turns for the Nighthawk in build.
  station->incomeOre = 9;
  station->incomeEnergy = 0;
  window->_set_new_item(qv::QV::UNIT_NIGHTHAWK);
  window->_add_to_queue();
  window->_add_to_queue();
  run(20);
  shot = frame();
  
  const platform::Rect2 wr = window->get_global_rect();
  // On the screen, beside the side panel.
  EXPECT_TRUE(platform::Rect2({0.0f, 0.0f}, {float(W), float(H)}).encloses(wr));
  EXPECT_FALSE(wr.intersects(panel->get_global_rect()));
  // The light window face, and distinct frames for the two queued items and the empty slots.
  const glm::vec2 corner = wr.position + glm::vec2(20.0f, wr.size.y - 12.0f);
  EXPECT_GT(brightness(shot, int(corner.x), int(corner.y)), 550);
  const platform::Rect2 slot0 = window->queueButtons[0].frame->get_global_rect();
  const platform::Rect2 slot3 = window->queueButtons[3].frame->get_global_rect();
  // The top edge of a frame: yellow for the item in build (4 turns), grey for an empty slot.
  const auto edge_of = [&](const platform::Rect2& f) {
    return shot.pixel(int(f.position.x + f.size.x / 2.0f), int(f.position.y + 1.0f));
  };
  const auto top0 = edge_of(slot0);
  const auto top3 = edge_of(slot3);
  EXPECT_GT(int(top0[0]), 200);
  EXPECT_GT(int(top0[1]), 180);
  EXPECT_LT(int(top0[2]), 100) << "yellow";
  EXPECT_NEAR(int(top3[0]), int(top3[2]), 30) << "grey";
}

// A save made from the in-game menu carries the minimap's picture, and the load menu shows it.
TEST_F(SidePanelOnScreen, AnInGameSaveCarriesTheMinimapsPictureIntoTheLoadMenu) {
  for (const int theme : {qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK}) {
    SCOPED_TRACE(theme);
    assembly_->settings().set_theme(theme);
    run(5);
    hud_->infoView->_launch_ingame_menu();
    run(45);
    auto* menu = hud_->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
    ASSERT_NE(menu, nullptr);
    menu->button_saveload->set_pressed(true);
    run(45);
    auto* saves = dynamic_cast<qv::LoadSaveMenu*>(menu->menu.get());
    ASSERT_NE(saves, nullptr);
    ASSERT_NE(saves->saver, nullptr);
    ASSERT_EQ(saves->saver->save_game("Preview.qvsav"), platform::OK);

    int w = 0;
    int h = 0;
    const std::vector<std::uint8_t> shown = hud_->infoView->mapDisplay->picture_rgb(w, h);
    std::unique_ptr<qv::SavedGame> header = qv::QVIOSaves::load_header("Preview.qvsav");
    ASSERT_EQ(header->get_error(), platform::OK);
    EXPECT_EQ(header->previewWidth, w);
    EXPECT_EQ(header->previewHeight, h);
    EXPECT_EQ(header->preview, shown) << "the minimap's picture as it stands";
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < shown.size(); i += 3)
      colours.insert(std::uint32_t(shown[i]) << 16 | std::uint32_t(shown[i + 1]) << 8 | shown[i + 2]);
    EXPECT_GE(colours.size(), 3u) << "a picture of the board, not one colour";

    saves->populate_files();
    ASSERT_GE(saves->list_files->get_item_count(), 1);
    saves->_on_filelist_item_selected(0);
    run(5);
    ASSERT_NE(saves->previewImg->get_texture(), nullptr) << "the load menu shows the preview";
    const platform::Image shot = frame();
    platform::sdl::write_png(theme == qv::Opts::THEME_LIGHT ? "load_menu_preview_light.png" : "load_menu_preview_dark.png",
                             shot);
    // On screen the preview shows the minimap's unexplored space over most of its area.
    const platform::Rect2 r = saves->previewImg->get_global_rect();
    ASSERT_GT(r.size.x, 8.0f);
    const qv::MapScene& scene = *hud_->infoView->mapDisplay->scene;
    const platform::Color unexplored = theme == qv::Opts::THEME_LIGHT ? scene.unmappedColor : scene.unmappedColorDark;
    int like = 0;
    int all = 0;
    for (int y = int(r.position.y) + 2; y < int(r.position.y + r.size.y) - 2; ++y) {
      for (int x = int(r.position.x) + 2; x < int(r.position.x + r.size.x) - 2; ++x, ++all) {
        const auto p = shot.pixel(x, y);
        like += std::abs(int(p[0]) - int(platform::to_byte(unexplored.r))) <= 3 &&
                std::abs(int(p[1]) - int(platform::to_byte(unexplored.g))) <= 3 &&
                std::abs(int(p[2]) - int(platform::to_byte(unexplored.b))) <= 3;
      }
    }
    EXPECT_GT(like, all / 3) << "the minimap's picture, not the placeholder";
    menu->_resume();
    run(45);
  }
}

}  // namespace

namespace {

// The side panel's framed area draws the theme's window background behind the minimap and the view
// toggles: around the toggles, and between them and the minimap, no pixel of the board shows.
TEST_F(SidePanelOnScreen, TheMinimapAndTheTogglesStandOnThePanelsBackgroundInBothThemes) {
  qv::InfoView* panel = hud_->infoView;
  for (const int theme : {qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK}) {
    SCOPED_TRACE(theme);
    assembly_->settings().set_theme(theme);
    run(5);
    // The fills of the light blue and the dark green window backgrounds.
    const std::array<int, 3> fill = theme == qv::Opts::THEME_LIGHT ? std::array<int, 3>{219, 232, 250}
                                                                    : std::array<int, 3>{13, 33, 23};
    const platform::Image shot = frame();
    platform::sdl::write_png(theme == qv::Opts::THEME_LIGHT ? "side_panel_light.png" : "side_panel_dark.png", shot);
    const platform::Rect2 framed = panel->mapFrame->get_global_rect();
    std::vector<platform::Rect2> drawn{panel->mapDisplay->get_global_rect()};
    for (const platform::Control* b : std::initializer_list<const platform::Control*>{panel->gridToggle, panel->infoToggle,
                                                                                       panel->cameraZoomToggle})
      drawn.push_back(b->get_global_rect());
    for (const platform::Rect2& r : drawn) EXPECT_TRUE(framed.encloses(r)) << "in the framed area";
    const auto on_a_control = [&](int x, int y) {
      return std::any_of(drawn.begin(), drawn.end(), [&](const platform::Rect2& r) {
        return x >= int(r.position.x) - 1 && x <= int(r.position.x + r.size.x) && y >= int(r.position.y) - 1 &&
               y <= int(r.position.y + r.size.y);
      });
    };
    // The area's inside, away from its border, where neither the minimap nor a toggle draws.
    int background = 0;
    int other = 0;
    for (int y = int(framed.position.y) + 4; y < int(framed.position.y + framed.size.y) - 4; ++y) {
      for (int x = int(framed.position.x) + 4; x < int(framed.position.x + framed.size.x) - 4; ++x) {
        if (on_a_control(x, y)) continue;
        const auto p = shot.pixel(x, y);
        const bool same = std::abs(int(p[0]) - fill[0]) <= 3 && std::abs(int(p[1]) - fill[1]) <= 3 &&
                          std::abs(int(p[2]) - fill[2]) <= 3;
        (same ? background : other) += 1;
      }
    }
    EXPECT_GT(background, 200) << "the panel's own ground around the toggles";
    EXPECT_LT(other, background / 50) << "the board shows through the side panel";
  }
}

}  // namespace
