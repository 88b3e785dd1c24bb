// The match screen's layout, on SDL's offscreen driver: for every map size, at 1280 x 720 and at
// the smallest window the options offer, every panel of the HUD that can be up at once (the side
// panel with its minimap, the two tile windows, the action bar, the turn banner, the attack
// prediction and the build window) lies on the screen and over no other panel, and the side
// panel's own buttons lie over neither each other nor the minimap.
//
// With QV_TEST_IMAGES set to a folder, each screen is written there as a PNG file to look at.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/foundation/opts.h"
#include "game/hud/actions.h"
#include "game/hud/attack_prediction.h"
#include "game/hud/build_window.h"
#include "game/hud/hud.h"
#include "game/hud/minimap.h"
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

class HudLayout : public testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(HudLayout, NoTwoPanelsOverlap) {
  const int mapSize = GetParam().first;
  const glm::ivec2 screen = GetParam().second ? glm::ivec2(1280, 720) : smallest_window();
  const auto [w, h] = Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)];
  qvtest::HudScreen s(w, h, screen);
  qv::HUD& hud = *s.hud;

  // A station of the local faction with a ship beside it, and an enemy in reach.
  auto& station = static_cast<qv::CommandStation&>(s.match.place(0, QV::UNIT_COMMAND_STATION, 8, 8));
  s.match.place(0, QV::UNIT_NIGHTHAWK, 8, 7);
  s.match.place(1, QV::UNIT_AURORA, 9, 7);
  s.frames(2);
  hud.show_selected_tile(s.match.tile(8, 8));
  hud.show_hovered_tile(s.match.tile(9, 7));
  hud.display_action_buttons(s.match.tile(8, 8));
  hud.launch_turn_indicator(s.match.player(1));
  s.settle_ui();
  ASSERT_NE(hud.get_action_buttons(), nullptr) << "the station's action bar";
  ASSERT_NE(hud.turnIndicator.get(), nullptr);

  const auto side_and_tiles = [&] {
    std::vector<Panel> panels{{"the side panel", hud.infoView->get_global_rect()}};
    for (qv::TileDetails* window : {hud.selectedTileDisplay, hud.hoveredTileDisplay})
      if (window->is_visible_in_tree()) panels.push_back({std::string(window->get_name()), window->get_global_rect()});
    return panels;
  };

  // The board's windows and the banner, with the attack prediction over targets all over the screen.
  {
    std::vector<Panel> panels = side_and_tiles();
    panels.push_back({"the action bar", hud.get_action_buttons()->get_global_rect()});
    panels.push_back({"the turn banner", hud.turnIndicator->get_global_rect()});
    s.frame("hud_layout_" + std::to_string(mapSize) + "_" + std::to_string(screen.x));
    expect_apart(panels, screen);
  }
  for (const qv::QVTile* target : {&s.match.tile(9, 7), &s.match.tile(w - 1, 0), &s.match.tile(0, 0),
                                   &s.match.tile(w - 1, h - 1), &s.match.tile(0, h - 1), &s.match.tile(w / 2, 2)}) {
    for (const glm::vec3 at : {target->get_world_loc_3d()}) {
      s.view->camera->move_to(at);
      qv::AttackEstimate estimate;
      estimate.tile = const_cast<qv::QVTile*>(target);
      estimate.attackerPlayer = 0;
      estimate.attackerType = QV::UNIT_NIGHTHAWK;
      estimate.defenderPlayer = 1;
      estimate.defenderType = QV::UNIT_AURORA;
      hud.show_attack_prediction(estimate);
      s.frames(3);
      std::vector<Panel> panels = side_and_tiles();
      panels.push_back({"the action bar", hud.get_action_buttons()->get_global_rect()});
      panels.push_back({"the turn banner", hud.turnIndicator->get_global_rect()});
      for (platform::Node* child : hud.attackPredictionDisplay->get_children())
        if (auto* p = dynamic_cast<qv::AttackPrediction*>(child); p && !p->closing && !p->is_queued_for_deletion())
          panels.push_back({"the attack prediction", p->get_global_rect()});
      ASSERT_EQ(panels.size(), side_and_tiles().size() + 3);
      SCOPED_TRACE(testing::Message() << "prediction over tile " << target->x << ", " << target->y);
      expect_apart(panels, screen);
      hud.close_attack_predictions();
    }
  }

  // The build window with the action bar that stays usable beside it.
  hud.turnIndicator->finish();
  hud.launch_build_menu(&station);
  s.settle_ui();
  ASSERT_TRUE(hud.build_menu_open());
  {
    std::vector<Panel> panels = side_and_tiles();
    panels.push_back({"the action bar", hud.get_action_buttons()->get_global_rect()});
    panels.push_back({"the build window", hud.buildMenu->get_global_rect()});
    s.frame("hud_layout_build_" + std::to_string(mapSize) + "_" + std::to_string(screen.x));
    expect_apart(panels, screen);
  }

  // Inside the side panel: its buttons and the minimap.
  qv::InfoView& side = *hud.infoView;
  std::vector<Panel> parts{{"the minimap", side.mapDisplay->get_global_rect()}};
  for (platform::Control* b : std::initializer_list<platform::Control*>{side.optionsButton, side.turnButton, side.musicButton,
                                                                        side.gridToggle, side.infoToggle, side.cameraZoomToggle})
    parts.push_back({std::string(b->get_name()), b->get_global_rect()});
  expect_apart(parts, screen);
  for (const Panel& part : parts) EXPECT_TRUE(side.get_global_rect().encloses(part.rect)) << part.name;
}

INSTANTIATE_TEST_SUITE_P(EveryMapSizeAtBothWindowSizes, HudLayout,
                         testing::Values(std::pair{0, true}, std::pair{1, true}, std::pair{2, true}, std::pair{3, true},
                                         std::pair{0, false}, std::pair{1, false}, std::pair{2, false},
                                         std::pair{3, false}),
                         [](const testing::TestParamInfo<std::pair<int, bool>>& info) {
                           return "map" + std::to_string(info.param.first) + (info.param.second ? "_1280x720" : "_smallest");
                         });

}  // namespace
