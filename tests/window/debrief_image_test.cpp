// The debrief on screen, on SDL's offscreen driver: a generated match ended with a few recorded
// turns opens the window in the middle of the screen over the board, the ore graph drawn with one
// line in each faction's colour, and the replay shows the board's stars and asteroids.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "game/foundation/qv.h"
#include "game/match/turn_snapshot.h"
#include "game/hud/debrief.h"
#include "game/hud/hud.h"
#include "game/hud/replay.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/ui/styles.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"
#include "window/match_window.h"

namespace {

bool near_colour(const platform::Image& image, int x, int y, platform::Color c, int tolerance) {
  const auto p = image.pixel(x, y);
  return std::abs(int(p[0]) - int(c.r * 255.0f)) <= tolerance && std::abs(int(p[1]) - int(c.g * 255.0f)) <= tolerance &&
         std::abs(int(p[2]) - int(c.b * 255.0f)) <= tolerance;
}

int count_colour(const platform::Image& image, const platform::Rect2& r, platform::Color c, int tolerance = 24) {
  int n = 0;
  for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y) {
    for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x) n += near_colour(image, x, y, c, tolerance);
  }
  return n;
}

class DebriefOnScreen : public qvtest::MatchWindow {
 protected:
  void SetUp() override {
    open_game(777u);
    if (HasFatalFailure()) return;
    hud_ = game_->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(hud_, nullptr);
  }

  void frames(int n) { run_frames(n); }
  static void save(const platform::Image& shot, const char* name) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / name;
    platform::sdl::write_png(out.string(), shot);
  }

  qv::HUD* hud_ = nullptr;
};

TEST_F(DebriefOnScreen, TheWindowShowsOneLineAFactionAndTheReplayMap) {
  // Eight recorded turns per faction with rising and falling ore incomes.
  ASSERT_TRUE(end_after_recorded_turns(8));
  qv::Debrief* debrief = hud_->debrief.get();
  ASSERT_NE(debrief, nullptr);
  frames(90);  // the opening blinds and the lines' reveal
  ASSERT_FALSE(debrief->opening);
  platform::Image shot = screen();
  save(shot, "quenvar_debrief_graph.png");

  const platform::Rect2 window = debrief->get_global_rect();
  EXPECT_NEAR(window.position.x + window.size.x / 2.0f, WIDTH / 2.0f, 2.0f);
  EXPECT_GT(window.position.y, 0.0f);
  EXPECT_LT(window.position.y + window.size.y, float(HEIGHT));
  const platform::Rect2 area = debrief->displayArea->get_global_rect();
  for (const qv::GraphLine* line : debrief->lines["incomeOre"]) {
    EXPECT_GT(count_colour(shot, area, line->color), 150) << "a line of every faction's colour";
  }

  // The replay: the stars of the board show white on the first frame.
  debrief->toggles[qv::Debrief::DISPLAY_REPLAY]->press();
  frames(3);
  shot = screen();
  save(shot, "quenvar_debrief_replay.png");
  const platform::Rect2 map = debrief->replay->display->get_global_rect();
  EXPECT_GT(count_colour(shot, map, {1.0f, 1.0f, 1.0f, 1.0f}, 8), 20) << "stars";
  EXPECT_GT(count_colour(shot, map, {0.0f, 0.0f, 0.0f, 1.0f}, 8), int(map.size.x * map.size.y * 0.3f))
      << "open space is black";
}

}  // namespace
