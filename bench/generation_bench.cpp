// Building a new match from its settings and a seed to "Level Loaded", headless, with the stand-in
// presentation nodes (so the grid and asteroid blocks are really merged): step by step in this
// process, and whole in a process of its own; and the noise jobs alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/generation/simplex_generator.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "support/match_builder.h"

namespace {

// What the frames in which the generator's next step is N spend their time on: the worker job that
// step N - 1 started (waited for by polling) and the work of step N itself.
constexpr std::array<const char*, 13> kStepNames{
    "",          "t01_players", "t02_start",     "t03_clouds", "t04_grid",  "t05_stars",  "t06_star_props",
    "t07_asteroids", "t08_asteroid_blocks", "t09_starts", "t10_units", "t11_sightings", "t12_finish"};

// Each map size (the benchmark's argument), in milliseconds of wall time.
void every_map_size(benchmark::internal::Benchmark* b) {
  for (int size = qv::Opts::MAP_SMALL; size <= qv::Opts::MAP_XLARGE; ++size) b->Arg(size);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void label_map_size(benchmark::State& state) {
  const auto dims = qv::Opts::MAP_SIZES[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::to_string(dims.x) + "x" + std::to_string(dims.y));
}

void BM_BuildNewMatch(benchmark::State& state) {
  const int mapSize = static_cast<int>(state.range(0));
  const qv::Opts settings = qvtest::new_match_settings(mapSize, qv::Opts::AI_MEDIUM);
  std::array<double, kStepNames.size()> stepSeconds{};
  unsigned seed = 1;
  std::int64_t frames = 0;
  for (auto _ : state) {
    qvtest::MatchBuilder match(settings, seed++);
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart;
    int frameStep = 0;
    auto closeFrame = [&] {
      if (frameStep > 0 && frameStep < static_cast<int>(stepSeconds.size()))
        stepSeconds[static_cast<std::size_t>(frameStep)] += std::chrono::duration<double>(Clock::now() - frameStart).count();
    };
    match.beforeFrame = [&](int step) {
      closeFrame();
      frameStep = step;
      frameStart = Clock::now();
    };
    if (!match.build()) {
      state.SkipWithError("the match did not load");
      break;
    }
    closeFrame();
    frames += match.frames();
    benchmark::DoNotOptimize(match.game->get_players().size());
  }
  for (std::size_t i = 1; i < stepSeconds.size(); ++i)
    state.counters[kStepNames[i]] = benchmark::Counter(stepSeconds[i] * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  label_map_size(state);
}
BENCHMARK(BM_BuildNewMatch)->Apply(every_map_size);

// A whole process that builds one new match and ends (quenvar_build_match): the time from starting
// it to its end, and `peak_rss_mb`, the largest peak resident size those processes report of
// themselves, which no other benchmark of this process can raise.
void BM_BuildNewMatchProcess(benchmark::State& state) {
  std::string mapSize = std::to_string(state.range(0));
  std::string program = QV_BUILD_MATCH_EXECUTABLE;
  double peakMb = 0.0;
  unsigned seed = 1;
  for (auto _ : state) {
    std::string seedText = std::to_string(seed++);
    char* args[] = {program.data(), mapSize.data(), seedText.data(), nullptr};
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe for the match builder's output");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; started == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the match builder did not load a match");
      break;
    }
    if (const auto at = text.rfind("peak_rss_kb "); at != std::string::npos)
      peakMb = std::max(peakMb, std::strtod(text.c_str() + at + 12, nullptr) / 1024.0);
  }
  state.counters["peak_rss_mb"] = peakMb;
  label_map_size(state);
}
BENCHMARK(BM_BuildNewMatchProcess)->Apply(every_map_size);

// The two noise jobs of a 64 x 64 board: the clouds (with the new tiles) and the asteroids.
void BM_NoiseJobs64x64(benchmark::State& state) {
  for (auto _ : state) {
    qv::Game game(7);
    game.set_arena(std::make_unique<qv::Arena>());
    qv::SimplexGenerator generator(game, qv::NewMatchSettings{}, 64, 64, 0, 1, 7, 0, 0, 7u);
    game.get_arena()->init_arena(generator.gen_cloud(), 64, 64, 0, 1);
    generator.gen_asteroids();
    benchmark::DoNotOptimize(game.get_arena()->get_tile(63, 63));
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_NoiseJobs64x64)->Unit(benchmark::kMillisecond);

}  // namespace
