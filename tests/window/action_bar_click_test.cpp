// The game under Xvfb with real X input (xdotool): the start unit's action bar moves it across the
// board, and the end-turn key hands the turn to the computer factions, which play and hand it back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/hud/match_scene.h"
#include "game/foundation/opts.h"
#include "game/hud/actions.h"
#include "game/hud/hud.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "game_process.h"
#include "game_settings.h"
#include "platform/core/scene_tree.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr auto LOAD_TIMEOUT = 90s;

bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

bool wait_for(const qvtest::GameProcess& game, const std::string& line, std::size_t count,
              std::chrono::milliseconds timeout = 30s) {
  return game.wait_for_lines(line, count, timeout);
}

constexpr int W = 1280;
constexpr int H = 720;
constexpr unsigned SEED = 5;

// Where to click in the game's window: the start unit's Move button and an empty tile it can
// reach. Found from the same match, made here from the same settings and seed.
struct Plan {
  glm::ivec2 move{0};
  glm::ivec2 target{0};
};

std::optional<Plan> plan_clicks() {
  platform::SceneTree tree;
  qv::register_unit_models(tree.scenes());
  const qv::Opts settings;
  qv::MatchScene scene = qv::make_new_match_scene(settings, SEED);
  qv::Game* game = scene.root.get();
  qv::BoardView* view = scene.view;
  qv::HUD* hud = scene.hud;
  tree.get_root()->add_child(std::move(scene.root));
  qv::run_until_loaded(tree, *game);
  std::optional<Plan> plan;
  qv::Actions* bar = hud->get_action_buttons();
  qv::Unit* unit = bar ? bar->unit() : nullptr;
  if (unit != nullptr && bar->get_button("Move") != nullptr) {
    Plan p;
    const int n = bar->get_child_count();
    const float separation = 4.0f;  // the light theme's
    const float width = n * qv::Actions::BUTTON_WIDTH + (n - 1) * separation;
    const int index = bar->get_button("Move")->get_index();
    p.move = glm::ivec2(int(W / 2.0f - width / 2.0f + index * (qv::Actions::BUTTON_WIDTH + separation) +
                            qv::Actions::BUTTON_WIDTH / 2.0f),
                        int(H - qv::Actions::BAR_MARGIN - qv::Actions::BUTTON_HEIGHT / 2.0f));
    const platform::Camera3D camera = view->camera->cam->get_camera3d();
    for (qv::QVTile* t : unit->get_movement_range()) {
      if (t->is_occupied() || t == unit->get_tile()) continue;
      const glm::vec2 at = camera.unproject_position(t->get_world_loc_3d(), {float(W), float(H)});
      if (at.x < 150 || at.x > W - 150 || at.y < 150 || at.y > H - 150) continue;
      if (glm::distance(at, glm::vec2(W / 2.0f, H / 2.0f)) < 120.0f) continue;
      p.target = glm::ivec2(at);
      plan = p;
      break;
    }
  }
  qv::finish_match_threads(*game);
  return plan;
}

int click(int x, int y) {
  const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1";
  return std::system(command.c_str());
}

TEST(ActionBarClicks, MoveThroughTheBarThenEndTheTurnAndTheComputerFactionsPlay) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  const std::optional<Plan> plan = plan_clicks();
  ASSERT_TRUE(plan.has_value()) << "the start unit can move somewhere on screen";
  qvtest::TempDir dir;
  qvtest::write_settings_without_tutorial(dir.path());
  qvtest::GameProcess game({"--seed", std::to_string(SEED), "--size", std::to_string(W) + "x" + std::to_string(H)},
                           {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}}, dir.path());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_for_output("Level Loaded", LOAD_TIMEOUT)) << game.output() << game.errors();
  ASSERT_TRUE(wait_for(game, "Selected tile ", 1)) << game.output();
  // The loading curtain keeps the pointer until it has gone, the bar's buttons until its wipe ends.
  ASSERT_TRUE(wait_for(game, "Curtain gone", 1)) << game.output();
  ASSERT_TRUE(wait_for(game, "Action bar shown", 1)) << game.output();

  ASSERT_EQ(click(plan->move.x, plan->move.y), 0);
  ASSERT_TRUE(wait_for(game, "Action started 0", 1)) << game.output();
  ASSERT_EQ(click(plan->target.x, plan->target.y), 0);  // hovers the target: the path is drawn
  ASSERT_EQ(click(plan->target.x, plan->target.y), 0);  // selects it: the unit goes
  ASSERT_TRUE(wait_for(game, "Action confirmed 0", 1)) << game.output();
  // On arrival the selection follows the ship.
  ASSERT_TRUE(wait_for(game, "Selected tile ", 2)) << game.output();

  ASSERT_EQ(std::system("xdotool key Return"), 0);
  ASSERT_TRUE(wait_for(game, "Turn started ", 1)) << game.output();
  EXPECT_NE(game.lines_starting("Turn started ").front(), "Turn started 0");
  // Every computer faction plays its turn and the turn comes back.
  ASSERT_TRUE(wait_for(game, "Turn started 0", 1, LOAD_TIMEOUT)) << game.output();

  game.send_signal(SIGTERM);
  EXPECT_EQ(game.wait(30s), qvtest::exited_with(0)) << game.output() << game.errors();
}

}  // namespace
