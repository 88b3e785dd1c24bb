// The match screen's layout, on SDL's offscreen driver: for every map size, at 1280 x 720 and at
// the smallest window the options offer, every panel of the HUD that can be up at once (the side
// panel with its minimap, the two tile windows, the action bar, the turn banner, the music player,
// the end-game button, the attack prediction and the build window) lies on the screen and over no
// other panel, and the side panel's own buttons lie over neither each other nor the minimap.
//
// With QV_TEST_IMAGES set to a folder, each screen is written there as a PNG file to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/foundation/opts.h"
#include "game/hud/actions.h"
#include "game/hud/attack_prediction.h"
#include "game/hud/build_window.h"
#include "game/hud/hud.h"
#include "game/hud/minimap.h"
#include "game/hud/music_player.h"
#include "game/hud/side_panel.h"
#include "game/hud/tile_details.h"
#include "game/hud/turn_indicator.h"
#include "game/match/command_station.h"
#include "game/match/player.h"
#include "window/hud_screen.h"

namespace {

using qv::Opts;
using qv::QV;

struct Panel {
  std::string name;
  platform::Rect2 rect;
};

// The smallest window size the options offer on a 1280 x 720 screen: the lowest common height at
// the screen's proportions.
glm::ivec2 smallest_window() {
  const int height = Opts::COMMON_HEIGHTS.back();
  return {static_cast<int>(std::lround(height * 1280.0 / 720.0)), height};
}

void expect_apart(const std::vector<Panel>& panels, glm::ivec2 screen) {
  const platform::Rect2 whole{{0.0f, 0.0f}, glm::vec2(screen)};
  for (std::size_t i = 0; i < panels.size(); ++i) {
    EXPECT_GT(panels[i].rect.size.x, 0.0f) << panels[i].name;
    EXPECT_TRUE(whole.encloses(panels[i].rect))
        << panels[i].name << " at " << panels[i].rect.position.x << ", " << panels[i].rect.position.y << " size "
        << panels[i].rect.size.x << " x " << panels[i].rect.size.y << " lies off the screen";
    for (std::size_t j = i + 1; j < panels.size(); ++j) {
      EXPECT_FALSE(panels[i].rect.intersects(panels[j].rect)) << panels[i].name << " lies over " << panels[j].name;
    }
  }
}

// Every panel of the HUD that is up now.
std::vector<Panel> shown_panels(qv::HUD& hud) {
  std::vector<Panel> panels{{"the side panel", hud.infoView->get_global_rect()}};
  for (qv::TileDetails* window : {hud.selectedTileDisplay, hud.hoveredTileDisplay})
    if (window->is_visible_in_tree()) panels.push_back({std::string(window->get_name()), window->get_global_rect()});
  if (const qv::Actions* bar = hud.get_action_buttons()) panels.push_back({"the action bar", bar->get_global_rect()});
  if (const qv::TurnIndicator* banner = hud.turnIndicator.get(); banner && banner->is_visible_in_tree())
    panels.push_back({"the turn banner", banner->get_global_rect()});
  if (hud.musicPlayer->is_open()) panels.push_back({"the music player", hud.musicPlayer->get_global_rect()});
  if (const platform::Button* button = hud.endGameButton.get())
    panels.push_back({"the end-game button", button->get_global_rect()});
  if (hud.build_menu_open()) panels.push_back({"the build window", hud.buildMenu->get_global_rect()});
  for (platform::Node* child : hud.attackPredictionDisplay->get_children())
    if (auto* p = dynamic_cast<qv::AttackPrediction*>(child); p && !p->closing && !p->is_queued_for_deletion())
      panels.push_back({"the attack prediction", p->get_global_rect()});
  return panels;
}

bool has_panel(const std::vector<Panel>& panels, const std::string& name) {
  return std::any_of(panels.begin(), panels.end(), [&](const Panel& p) { return p.name == name; });
}

// The smallest window is looked at in the dark theme, 1280 x 720 in the light one.
class HudLayout : public testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(HudLayout, NoTwoPanelsOverlap) {
  const int mapSize = GetParam().first;
  const bool large = GetParam().second;
  const glm::ivec2 screen = large ? glm::ivec2(1280, 720) : smallest_window();
  const auto [w, h] = Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)];
  qvtest::HudScreen s(w, h, screen, 2, large ? Opts::THEME_LIGHT : Opts::THEME_DARK);
  qv::HUD& hud = *s.hud;
  const std::string shot = std::string(1, '_').append(std::to_string(mapSize)).append("_").append(std::to_string(screen.x));

  // A station of the local faction with a ship beside it, and an enemy in reach.
  auto& station = static_cast<qv::CommandStation&>(s.match.place(0, QV::UNIT_COMMAND_STATION, 8, 8));
  s.match.place(0, QV::UNIT_NIGHTHAWK, 8, 7);
  s.match.place(1, QV::UNIT_AURORA, 9, 7);
  s.frames(2);
  hud.show_selected_tile(s.match.tile(8, 8));
  hud.show_hovered_tile(s.match.tile(9, 7));
  hud.display_action_buttons(s.match.tile(8, 8));
  hud.launch_turn_indicator(s.match.player(1));
  hud.infoView->musicButton->press();
  s.settle_ui();
  ASSERT_NE(hud.get_action_buttons(), nullptr) << "the station's action bar";
  ASSERT_NE(hud.turnIndicator.get(), nullptr);
  ASSERT_TRUE(hud.musicPlayer->is_open());

  // The attack prediction over targets all over the screen, with every panel that can be up beside it.
  const auto predict_over = [&](std::initializer_list<const qv::QVTile*> targets) {
    for (const qv::QVTile* target : targets) {
      s.view->camera->move_to(target->get_world_loc_3d());
      qv::AttackEstimate estimate;
      estimate.tile = const_cast<qv::QVTile*>(target);
      estimate.attackerPlayer = 0;
      estimate.attackerType = QV::UNIT_NIGHTHAWK;
      estimate.defenderPlayer = 1;
      estimate.defenderType = QV::UNIT_AURORA;
      hud.show_attack_prediction(estimate);
      s.frames(3);
      const std::vector<Panel> panels = shown_panels(hud);
      ASSERT_TRUE(has_panel(panels, "the attack prediction"));
      SCOPED_TRACE(testing::Message() << "prediction over tile " << target->x << ", " << target->y);
      expect_apart(panels, screen);
      hud.close_attack_predictions();
    }
  };

  // The board's windows, the banner and the music player.
  {
    const std::vector<Panel> panels = shown_panels(hud);
    EXPECT_EQ(panels.size(), 6u) << "side panel, tile windows, action bar, banner, music player";
    s.frame("hud_layout" + shot);
    expect_apart(panels, screen);
  }
  predict_over({&s.match.tile(9, 7), &s.match.tile(w - 1, 0), &s.match.tile(0, 0), &s.match.tile(w - 1, h - 1),
                &s.match.tile(0, h - 1), &s.match.tile(w / 2, 2)});

  // The build window with the action bar that stays usable beside it.
  hud.turnIndicator->finish();
  hud.launch_build_menu(&station);
  s.settle_ui();
  ASSERT_TRUE(hud.build_menu_open());
  {
    const std::vector<Panel> panels = shown_panels(hud);
    ASSERT_TRUE(has_panel(panels, "the build window"));
    EXPECT_TRUE(has_panel(panels, "the music player"));
    s.frame("hud_layout_build" + shot);
    expect_apart(panels, screen);
  }

  // The end of the match: the end-game button beside the banner, the music player and the rest.
  hud.close_build_menu();
  hud.launch_turn_indicator(s.match.player(1));
  hud.add_end_game_button();
  s.settle_ui();
  {
    const std::vector<Panel> panels = shown_panels(hud);
    EXPECT_TRUE(has_panel(panels, "the end-game button"));
    EXPECT_TRUE(has_panel(panels, "the turn banner"));
    s.frame("hud_layout_end" + shot);
    expect_apart(panels, screen);
  }
  predict_over({&s.match.tile(w / 2, 0), &s.match.tile(w - 1, 2), &s.match.tile(9, 7)});

  // Inside the side panel: its buttons and the minimap, the minimap and its toggles on the panel's
  // framed background.
  qv::InfoView& side = *hud.infoView;
  std::vector<Panel> parts{{"the minimap", side.mapDisplay->get_global_rect()}};
  for (platform::Control* b : std::initializer_list<platform::Control*>{side.optionsButton, side.turnButton, side.musicButton,
                                                                        side.gridToggle, side.infoToggle, side.cameraZoomToggle})
    parts.push_back({std::string(b->get_name()), b->get_global_rect()});
  expect_apart(parts, screen);
  for (const Panel& part : parts) EXPECT_TRUE(side.get_global_rect().encloses(part.rect)) << part.name;
  for (platform::Control* framed : std::initializer_list<platform::Control*>{side.mapDisplay, side.gridToggle, side.infoToggle,
                                                                             side.cameraZoomToggle})
    EXPECT_TRUE(side.mapFrame->get_global_rect().encloses(framed->get_global_rect())) << framed->get_name();
}

INSTANTIATE_TEST_SUITE_P(EveryMapSizeAtBothWindowSizes, HudLayout,
                         testing::Values(std::pair{0, true}, std::pair{1, true}, std::pair{2, true}, std::pair{3, true},
                                         std::pair{0, false}, std::pair{1, false}, std::pair{2, false},
                                         std::pair{3, false}),
                         [](const testing::TestParamInfo<std::pair<int, bool>>& info) {
                           return "map" + std::to_string(info.param.first) + (info.param.second ? "_1280x720" : "_smallest");
                         });

}  // namespace
