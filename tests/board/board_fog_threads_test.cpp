// A generated match opened the way the game opens it, under each fog option: the board draws the
// units of other factions only where the local player sees them now.

#include <gtest/gtest.h>

#include "game/board/board_view.h"
#include "game/hud/match_scene.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"

namespace {

// The whole map visible alone shows the explored board, not what stands on it out of sight.
TEST(BoardFog, OtherFactionsUnitsAreDrawnOnlyWhereTheLocalPlayerSees) {
  struct Case {
    const char* name;
    bool allVis;
    bool noFog;
    bool everyEnemyShown;
  };
  const Case cases[] = {
      {"fog", false, false, false},
      {"whole map visible", true, false, false},
      {"no fog", false, true, false},
      {"whole map visible, no fog", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Opts settings(nullptr, "Linux");
    settings.mapSize = qv::Opts::MAP_SMALL;
    settings.showTutorial = false;
    settings.allVis = c.allVis;
    settings.noFog = c.noFog;
    platform::SceneTree tree;
    qv::register_unit_models(tree.scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, 4242u);
    qv::Game* game = scene.root.get();
    qv::BoardView* view = scene.view;
    tree.get_root()->add_child(std::move(scene.root));
    ASSERT_TRUE(qv::run_until_loaded(tree, *game));
    ASSERT_EQ(game->allVis, c.allVis);
    ASSERT_EQ(game->noFog, c.noFog);

    platform::NullRenderingServer rendering;
    rendering.begin_frame(1280, 720);
    view->draw(rendering, {1280, 720});
    int enemies = 0, enemiesSeen = 0, enemiesDrawn = 0;
    for (qv::Player* player : game->get_players()) {
      if (player->is_local_player()) continue;
      for (qv::Unit* unit : player->get_all_units()) {
        ++enemies;
        enemiesSeen += unit->get_tile()->is_visible(game->thisPlayer);
      }
      // A unit's hull wears its faction's colour.
      const qv::Color color = qv::QV::get_player_color(player->color);
      const platform::ShaderValue paint(platform::Color{color.r, color.g, color.b, color.a});
      for (const auto& d : rendering.get_mesh_draws()) enemiesDrawn += d.material->get_shader_param("albedo_paint") == paint;
    }
    ASSERT_GT(enemies, 0);
    EXPECT_EQ(enemiesDrawn, enemiesSeen);
    if (c.everyEnemyShown) EXPECT_EQ(enemiesDrawn, enemies);
    else EXPECT_LT(enemiesDrawn, enemies) << "the start positions lie out of each other's sight";
    qv::finish_match_threads(*game);
  }
}

}  // namespace
