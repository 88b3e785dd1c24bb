// A new match opened the way the game opens it, headless: the board's presentation nodes are in
// place, the camera and the board input start on the local player's start tile, and each frame
// submits the grid and asteroid blocks, the stars with their glows and the units that the local
// player sees.

#include "game/board/board_view.h"

#include <gtest/gtest.h>

#include "game/board/asteroid_control.h"
#include "game/board/camera_control.h"
#include "game/board/grid_control.h"
#include "game/hud/match_scene.h"
#include "game/board/mouse_control.h"
#include "game/board/resources.h"
#include "game/board/star_control.h"
#include "game/foundation/opts.h"
#include "game/match/arena.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"

namespace {

// Opens a complete small match without a display and checks what the board sets up and what it
// submits for drawing. The constructor builds the scene from a fixed seed, hands it to the tree
// and steps the tree until loading ends, so each test starts on a loaded board. Tests then read
// the nodes through the view, or draw into a server that records the mesh draws and sort these by
// material. The match's threads must be finished before the tree goes, which the destructor sees
// to.
class NewMatchOnScreen : public testing::Test {
 protected:
  NewMatchOnScreen() : settings(nullptr, "Linux") {
    settings.mapSize = qv::Opts::MAP_SMALL;
    settings.showTutorial = false;
    // The unit models are registered before the match scene is made and loaded, so that its units
    // can find them.
    qv::register_unit_models(tree.scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, 4242u);
    // Both pointers are taken before the root is moved into the tree, since scene.root is empty
    // afterwards. From then on the tree owns the game.
    game = scene.root.get();
    view = scene.view;
    tree.get_root()->add_child(std::move(scene.root));
    qv::run_until_loaded(tree, *game);
  }
  // A destructor's body runs before the members are destroyed, so the game is still alive here.
  ~NewMatchOnScreen() override { qv::finish_match_threads(*game); }

  qv::Opts settings;
  platform::SceneTree tree;
  qv::Game* game = nullptr;
  qv::BoardView* view = nullptr;
};

TEST_F(NewMatchOnScreen, PutsThePresentationNodesOnTheBoardAndStartsOnTheStartTile) {
  // The fixture's constructor drops the result of loading, because a fatal assertion cannot be
  // used in a constructor. This is where a failed load shows up.
  ASSERT_TRUE(game->LOADED);
  qv::Arena& arena = *game->get_arena();
  EXPECT_EQ(arena.get_node("GridControl"), view->grid);
  EXPECT_EQ(arena.get_node("AsteroidControl"), view->asteroids);
  EXPECT_EQ(arena.get_node("StarControl"), view->stars);
  EXPECT_EQ(arena.get_node("MouseControl"), view->mouse);
  EXPECT_EQ(game->get_node("CameraControl"), view->camera);
  EXPECT_EQ(view->grid->get_child_count(), 4 * 2) << "32 x 16 tiles in blocks of 8 x 8";

  const qv::QVTile* start = view->mouse->get_selected_tile();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(view->mouse->get_hovered_tile(), start);
  EXPECT_TRUE(view->mouse->input_on());
  ASSERT_NE(start->get_unit(), nullptr);
  EXPECT_EQ(start->get_unit()->get_player_number(), game->thisPlayer);
  // 107.5 is the camera's height at zoom 0.25.
  EXPECT_NEAR(view->camera->cam->position.y, 107.5f, 1e-3f);
  EXPECT_TRUE(view->camera->is_processing());
  // Clamped to the board, the rig stands over the start tile as near as the board allows.
  const glm::vec2 size = view->camera->world_size();
  EXPECT_FLOAT_EQ(view->camera->position.x, std::clamp(start->worldLoc.x, 0.0f, size.x));

  int starTiles = 0;
  // has_star adds 1 for each star tile, which gives the number of children the star control should
  // have.
  for (const auto& tile : arena.get_arena()) starTiles += tile->has_star();
  EXPECT_EQ(view->stars->get_child_count(), starTiles);
  EXPECT_TRUE(view->stars->is_initialized());
}

TEST_F(NewMatchOnScreen, EachFrameSubmitsTheBoardAndTheUnitsTheLocalPlayerSees) {
  platform::NullRenderingServer rendering;
  rendering.begin_frame(1280, 720);
  view->draw(rendering, {1280, 720});
  const std::vector<platform::RenderingServer::MeshDraw>& draws = rendering.get_mesh_draws();
  // The view's own count must agree with what reached the server, so no draw is lost or counted
  // twice.
  EXPECT_EQ(static_cast<int>(draws.size()), view->submitted());

  const qv::ResourceRegistry& resources = qv::ResourceRegistry::game();
  int grid = 0, rocks = 0, starBodies = 0, glows = 0, units = 0, markers = 0, outlines = 0, clouds = 0;
  for (const auto& d : draws) {
    // The order of these tests matters: shared materials are matched by identity first, then
    // shaders by name, then units by their paint parameter. Whatever matches nothing lands in
    // markers, so the exact count of 2 below also catches a stray draw.
    if (d.material == resources.get_material(qv::paths::GRID_MAT)) ++grid;
    else if (d.material == resources.get_material(view->asteroids->AST_MAT)) ++rocks;
    else if (d.material == view->stars->starMat1 || d.material == view->stars->starMat2) ++starBodies;
    else if (d.material->get_shader() == "glow") ++glows;
    else if (d.material->get_shader() == "territory") ++outlines;
    else if (d.material->get_shader() == "cloud") ++clouds;
    else if (d.material->has_shader_param("albedo_paint")) ++units;
    else if (d.material->get_shader() == "range_indicator") continue;  // the selected unit's highlight
    else ++markers;
  }
  // The 32 x 16 tiles make 4 * 2 = 8 blocks, and all of them are submitted whatever the camera
  // sees.
  EXPECT_EQ(grid, 8);
  EXPECT_GT(rocks, 0);
  EXPECT_EQ(starBodies, view->stars->get_child_count());
  EXPECT_EQ(glows, starBodies);
  EXPECT_EQ(markers, 2) << "the hover and the selection markers";
  EXPECT_EQ(clouds, 0) << "without a renderer the dust clouds have no image and draw nothing";
  EXPECT_LE(outlines, static_cast<int>(game->get_players().size())) << "one territory outline a faction";

  int seen = 0;
  for (qv::Player* player : game->get_players()) {
    for (qv::Unit* unit : player->get_all_units()) {
      // The local player's own units count without a look at the fog; those of other factions
      // count only on tiles in sight now.
      seen += player->is_local_player() || unit->get_tile()->is_visible(game->thisPlayer);
    }
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(units, seen) << "one hull a unit, and only where the local player sees";
  // Units wear their faction's colour.
  const qv::Player& local = *game->get_player(game->thisPlayer);
  const qv::Color c = qv::QV::get_player_color(local.color);
  bool found = false;
  for (const auto& d : draws) {
    // The match is exact, channel by channel, so the colour must reach the material unrounded. One
    // draw in the local colour is enough.
    found |= d.material->get_shader_param("albedo_paint") == platform::ShaderValue(platform::Color{c.r, c.g, c.b, c.a});
  }
  EXPECT_TRUE(found);
}

TEST_F(NewMatchOnScreen, AHiddenGridIsNotDrawnAndStarsAnimateEveryFrame) {
  view->grid->hide();
  const float before = view->stars->starMat1->get_float("time");
  tree.iteration(0.5);
  // Asks only for a change, not for a larger value, so a star clock that wraps round would pass as
  // well.
  EXPECT_NE(view->stars->starMat1->get_float("time"), before);
  platform::NullRenderingServer rendering;
  view->draw(rendering, {640, 360});
  for (const auto& d : rendering.get_mesh_draws()) {
    // The grid's blocks share one material, so its absence from the draws proves that none of them
    // was submitted.
    EXPECT_NE(d.material, qv::ResourceRegistry::game().get_material(qv::paths::GRID_MAT));
  }
  // Drawing also hands the viewport size on to the board's input, which therefore follows a change
  // of window size from the next draw on.
  EXPECT_EQ(view->mouse->get_viewport(), glm::vec2(640, 360));
}

}  // namespace
