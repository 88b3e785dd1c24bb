// The game under Xvfb with real X input (xdotool): the start unit's action bar moves it across the
// board, and the end-turn key hands the turn to the computer factions, which play and hand it back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr auto LOAD_TIMEOUT = 90s;

bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

bool wait_for(const qvtest::GameProcess& game, const std::string& line, std::size_t count,
              std::chrono::milliseconds timeout = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (game.lines_starting(line).size() >= count) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

int click(int x, int y) {
  const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1";
  return std::system(command.c_str());
}

TEST(ActionBarClicks, MoveThroughTheBarThenEndTheTurnAndTheComputerFactionsPlay) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  qvtest::TempDir dir;
  // This seed starts the local faction with its cargo ship in the middle of the window and open
  // space below and to the right of it.
  qvtest::GameProcess game({"--seed", "5", "--size", "1280x720"},
                           {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}}, dir.path());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_for_output("Level Loaded", LOAD_TIMEOUT)) << game.output() << game.errors();
  ASSERT_TRUE(wait_for(game, "Selected tile ", 1)) << game.output();
  std::this_thread::sleep_for(1s);  // the bar's wipe

  // The bar of a cargo ship: Move, MPA, Station, Delete, at the bottom centre.
  ASSERT_EQ(click(465, 683), 0);
  ASSERT_TRUE(wait_for(game, "Action started 0", 1)) << game.output();
  ASSERT_EQ(click(800, 540), 0);  // hovers the target: the path is drawn
  ASSERT_EQ(click(800, 540), 0);  // selects it: the ship goes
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
