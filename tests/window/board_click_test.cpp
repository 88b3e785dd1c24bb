// The game under Xvfb with real X input (xdotool): a click on a tile of the board hovers it, a
// second click on it selects it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/foundation/opts.h"
#include "game_process.h"
#include "game_settings.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// A sanitizer build generating a map on a busy machine is slow; a normal start takes a second.
constexpr auto LOAD_TIMEOUT = 90s;

std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// The tile coordinates of the last line starting with prefix, e.g. "Hovered tile (4, 9)".
std::string last_tile(const qvtest::GameProcess& game, const std::string& prefix) {
  const std::vector<std::string> lines = game.lines_starting(prefix);
  return lines.empty() ? std::string() : lines.back().substr(prefix.size());
}

bool wait_for_lines(const qvtest::GameProcess& game, const std::string& prefix, std::size_t count) {
  return game.wait_for_lines(prefix, count, 10s);
}

TEST(BoardClicks, AClickOnATileHoversItAndASecondOneSelectsIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  qvtest::TempDir dir;
  qvtest::write_settings_without_tutorial(dir.path());
  qvtest::GameProcess game({"--seed", "99", "--size", "800x600"}, {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}},
                           dir.path());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_for_output("Level Loaded", LOAD_TIMEOUT)) << game.output() << game.errors();
  // Loading hovers and selects the start tile.
  ASSERT_TRUE(wait_for_lines(game, "Selected tile ", 1)) << game.output();
  const std::string start = last_tile(game, "Selected tile ");
  int sx = 0, sy = 0;
  ASSERT_EQ(std::sscanf(start.c_str(), "(%d, %d)", &sx, &sy), 2) << start;
  // The loading curtain's blinds keep the pointer while they open: wait until they have gone.
  ASSERT_TRUE(wait_for_lines(game, "Curtain gone", 1)) << game.output();

  // The camera looks at the start tile from the middle of the window: click a little towards the
  // middle of the board, where there is a tile whatever the camera's clamp to the board.
  const qv::Opts defaults(nullptr, "Linux");
  const auto size = qv::Opts::MAP_SIZES[static_cast<std::size_t>(defaults.mapSize)];
  const int px = 400 + (sx < size.x / 2 ? 90 : -90);
  const int py = 300 + (sy < size.y / 2 ? 80 : -80);
  const std::string window = run("xdotool search --sync --name Quenvar | head -1");
  ASSERT_FALSE(window.empty());
  const std::string click = "xdotool mousemove --window " + window + " " + std::to_string(px) + " " +
                            std::to_string(py) + " sleep 0.2 click 1";

  const std::size_t hoveredBefore = game.lines_starting("Hovered tile ").size();
  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_TRUE(wait_for_lines(game, "Hovered tile ", hoveredBefore + 1)) << game.output();
  const std::string hovered = last_tile(game, "Hovered tile ");
  EXPECT_NE(hovered, start);
  EXPECT_EQ(game.lines_starting("Selected tile ").size(), 1u) << "the first click only hovers";

  ASSERT_EQ(std::system(click.c_str()), 0);
  ASSERT_TRUE(wait_for_lines(game, "Selected tile ", 2)) << game.output();
  EXPECT_EQ(last_tile(game, "Selected tile "), hovered);

  game.send_signal(SIGTERM);
  EXPECT_EQ(game.wait(30s), qvtest::exited_with(0)) << game.output() << game.errors();
}

}  // namespace
