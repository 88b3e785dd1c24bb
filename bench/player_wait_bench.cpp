// What the player waits for, at 60 frames a second: a round of the computer factions and the
// loading of a new match. Each benchmark runs the game as it plays now and, side by side in the same
// run, with the old pacing switched back on ("today": every animation takes its frames, loading
// takes one slice a frame).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "game/generation/headless_match.h"
#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/generation/loader.h"
#include "support/match_builder.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// One round of the six computer factions on 64 x 64 (easy, seed 1) at round `range(0)`, with the
// local player's view (faction 0's) as it stands at the round's start; range(1) 1 plays hidden
// animations at once, 0 gives every animation its frames. The counters are seconds at 60 frames a
// second: the frames in which an animation is still playing at the frame's end (what the player can
// watch), and the rest (planning, hand-overs, changes of turn). The headless match has no turn
// banner; its wipes come on top (see bench/README.md).
void BM_ComputerRound64(benchmark::State& state) {
  const int round = static_cast<int>(state.range(0));
  qv::HeadlessSettings s;
  s.mapSize = qv::Opts::MAP_XLARGE;
  s.difficulty = qv::Opts::AI_EASY;
  s.seed = 1;
  s.turnLimit = round + 2;
  s.playUnseenAtOnce = state.range(1) != 0;
  s.maxSecondsPerTurn = 600.0;
  qv::HeadlessRoundFrames frames;
  for (auto _ : state) {
    const qv::HeadlessResult r = qv::run_headless_match(s);
    // The computer turns of round R are counted after faction 0's R-th turn (index R + 1).
    const auto at = static_cast<std::size_t>(round + 1);
    frames = at < r.computerRounds.size() ? r.computerRounds[at] : qv::HeadlessRoundFrames{};
  }
  state.counters["seen animations s"] = static_cast<double>(frames.animating) * FRAME;
  state.counters["rest s"] = static_cast<double>(frames.other) * FRAME;
  state.counters["whole round s"] = static_cast<double>(frames.animating + frames.other) * FRAME;
}
BENCHMARK(BM_ComputerRound64)
    ->ArgNames({"round", "at_once"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A new 64 x 64 match (medium difficulty, seed 5) built frame by frame at 60 frames a second, as the
// window paces it: each frame's work, then the wait for the next frame. range(0) 1 runs slices for a
// few milliseconds a frame, 0 one slice a frame. Counters: frames and seconds to "Level Loaded".
void BM_NewMatchLoadAt60(benchmark::State& state) {
  qv::Opts settings;
  settings.mapSize = qv::Opts::MAP_XLARGE;
  settings.aiDifficulty = qv::Opts::AI_MEDIUM;
  const bool budget = state.range(0) != 0;
  int frames = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    qvtest::MatchBuilder builder(settings, 5);
    if (!budget && builder.loader()) builder.loader()->frameBudget = std::chrono::microseconds(0);
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    builder.beforeFrame = [&](int) {
      // Wait for this frame's turn, as a paced window does.
      std::this_thread::sleep_until(next);
      next += std::chrono::microseconds(16667);
    };
    builder.build();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames = builder.frames();
  }
  state.counters["frames"] = frames;
  state.counters["seconds at 60 fps"] = seconds;
}
BENCHMARK(BM_NewMatchLoadAt60)->ArgName("budget")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The opening view of a new 64 x 64 match with the whole interface on screen (side panel, action
// bar, the tutorial's welcome), as the game itself draws it: the game is started with
// "--frame-times" for 300 frames at its window size and its report read. Needs a display (run it
// under xvfb-run -s "-screen 0 1280x720x24"; LP_NUM_THREADS picks llvmpipe's threads). The game
// reads its settings from a data folder of its own: the 64 x 64 board, the theme of the argument
// (0 light, 1 dark), the other settings as a first start has them.
void BM_OpeningViewFrameTimes(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("quenvar_opening_view_" + std::to_string(::getpid()));
  {
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    qv::QVIO::init_directories();
    // The folder is new: reading the settings finds no file and takes a first start's values on
    // the desktop (high star and cloud quality, medium particles, windowed).
    qv::Opts settings(nullptr, "Linux");
    settings.load_options();
    settings.mapSize = qv::Opts::MAP_XLARGE;
    settings.set_theme(static_cast<int>(state.range(0)));
    const bool saved = settings.save_settings() == platform::OK;
    if (previous) ::setenv("XDG_DATA_HOME", kept.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (!saved) return state.SkipWithError("the settings could not be written");
  }
  double p50 = 0.0;
  double p90 = 0.0;
  double interval90 = 0.0;
  for (auto _ : state) {
    const std::string command = "SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + data.string() + "' '" + QV_GAME_EXECUTABLE +
                                "' --seed 1 --frames 300 --frame-times --size 1280x720 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return state.SkipWithError("the game could not be started");
    char line[512];
    bool read = false;
    while (std::fgets(line, sizeof line, out)) {
      double a = 0.0, b = 0.0;
      if (std::sscanf(line, "frame work ms: p50 %lf p90 %lf", &a, &b) == 2) {
        p50 = a;
        p90 = b;
        read = true;
      } else if (std::sscanf(line, "frame interval ms: p50 %lf p90 %lf", &a, &b) == 2) {
        interval90 = b;
      }
    }
    if (pclose(out) != 0 || !read) {
      std::error_code ignored;
      std::filesystem::remove_all(data, ignored);
      return state.SkipWithError("no frame times (no display?)");
    }
  }
  state.counters["work p50 ms"] = p50;
  state.counters["work p90 ms"] = p90;
  state.counters["interval p90 ms"] = interval90;
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_OpeningViewFrameTimes)->ArgName("dark")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
