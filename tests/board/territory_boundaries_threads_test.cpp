// The factions' territory outlines on the board, fed by the territory worker (also run under
// ThreadSanitizer): a faction's ribbon appears with one surface per boundary curve once the worker
// has delivered them, is rebuilt when the territory changes, leaves the board when the territory
// is gone, carries the fog mask, and the worker is joined when the match shuts down.

#include "game/board/territory_boundaries.h"

#include <gtest/gtest.h>

#include "game/board/fog_control.h"
#include "game/foundation/qv.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "platform/render/rendering_server.h"
#include "board/fog_fixture.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

class BoundariesOnTheBoard : public ::testing::Test {
 protected:
  BoundariesOnTheBoard() {
    fog = qvtest::add_fog_mask(*match.game, &rendering, false);
    boundaries = match.game->get_arena()->add_child(std::make_unique<qv::TerritoryBoundaries>(match.game));
  }

  qv::CommandStation& station(int playerNum, int x, int y) {
    return static_cast<qv::CommandStation&>(match.place(playerNum, QV::UNIT_COMMAND_STATION, x, y));
  }
  // Frames (the board is outside the tree, so its node is stepped by hand) until `done`.
  bool run_until(const std::function<bool()>& done) {
    return match.run_until([&] {
      boundaries->refresh();
      return done();
    });
  }

  platform::NullRenderingServer rendering;
  MatchFixture match{20, 16, 2};
  qv::FogControl* fog = nullptr;
  qv::TerritoryBoundaries* boundaries = nullptr;
};

TEST_F(BoundariesOnTheBoard, RibbonsFollowTheTerritoryFromTheWorkerOntoAndOffTheBoard) {
  fog->map_initialized();
  qv::CommandStation& home = station(0, 4, 4);
  qv::CommandStation& far = station(0, 14, 10);
  match.place(0, QV::UNIT_CARGOSHIP, 10, 2);  // the faction outlives its stations
  station(1, 14, 2);
  qv::Player& player = match.player(0);
  player.calc_boundaries();
  match.player(1).calc_boundaries();
  ASSERT_TRUE(run_until([&] { return boundaries->on_board(0) && boundaries->on_board(1); }));
  qv::CyclicCurve* ribbon = boundaries->get_boundary(0);
  ASSERT_NE(ribbon, nullptr);
  ASSERT_NE(ribbon->mesh, nullptr);
  EXPECT_EQ(ribbon->mesh->get_surface_count(), static_cast<int>(player.territoryCurves.size()));
  EXPECT_EQ(ribbon->mesh->get_surface_count(), 2) << "two separate patches";
  for (int i = 0; i < ribbon->mesh->get_surface_count(); ++i) {
    const int points = player.territoryCurves[static_cast<std::size_t>(i)].get_point_count();
    EXPECT_EQ(ribbon->mesh->get_surface_arrays(i).positions.size(), static_cast<std::size_t>(24 * (points - 1)));
  }
  // Each faction's ribbon wears its own colour and the mask; the local one shows everywhere.
  EXPECT_EQ(ribbon->material->get_shader_param("albedo"), platform::ShaderValue(QV::get_player_color(player.color)));
  EXPECT_EQ(ribbon->material->get_shader_param("mask_tex"), platform::ShaderValue(fog->get_mask()));
  EXPECT_EQ(ribbon->material->get_float("alpha_mod"), 1.0f);
  EXPECT_FALSE(boundaries->get_boundary(1)->material->has_shader_param("alpha_mod"));
  EXPECT_NE(boundaries->get_boundary(1)->material, ribbon->material);

  // A change of territory rebuilds the ribbon: one patch left.
  far.damage_unit(1000);
  ASSERT_TRUE(match.settle());
  ASSERT_TRUE(run_until([&] { return ribbon->mesh && ribbon->mesh->get_surface_count() == 1; }));
  EXPECT_TRUE(boundaries->on_board(0));

  // No territory: the ribbon leaves the board (kept for later), the other faction's stays.
  home.damage_unit(1000);
  ASSERT_TRUE(match.settle());
  ASSERT_TRUE(run_until([&] { return !boundaries->on_board(0); }));
  EXPECT_EQ(boundaries->get_boundary(0), ribbon);
  EXPECT_EQ(ribbon->get_parent(), nullptr);
  EXPECT_TRUE(boundaries->on_board(1));

  // A new station brings it back.
  station(0, 8, 12);
  player.calc_boundaries();
  ASSERT_TRUE(run_until([&] { return boundaries->on_board(0); }));
  EXPECT_EQ(boundaries->get_boundary(0), ribbon);
  EXPECT_EQ(ribbon->mesh->get_surface_count(), 1);

  // Shut-down: the worker is cancelled and joined.
  match.player(1).calc_boundaries();
  match.step();
  match.game->finish_threads_and_block();
  EXPECT_FALSE(match.game->TERRITORY_GEN.thread_active());
}

TEST_F(BoundariesOnTheBoard, RibbonsMadeBeforeTheMaskGetItWhenItComes) {
  station(1, 6, 6);
  match.player(1).calc_boundaries();
  ASSERT_TRUE(run_until([&] { return boundaries->on_board(1); }));
  const platform::MaterialRef material = boundaries->get_boundary(1)->material;
  EXPECT_FALSE(material->has_shader_param("mask_tex"));
  fog->map_initialized();
  EXPECT_EQ(material->get_shader_param("mask_tex"), platform::ShaderValue(fog->get_mask()));
  EXPECT_EQ(material->get_shader_param("mask_offset"), platform::ShaderValue(fog->get_mask_offset()));
  EXPECT_EQ(material->get_shader_param("mask_scale"), platform::ShaderValue(fog->get_mask_world_scale()));
  EXPECT_FALSE(material->has_shader_param("alpha_mod"));
}

}  // namespace
