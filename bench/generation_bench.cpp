// Building a new match from its settings and a seed to "Level Loaded", headless, with the stand-in
// presentation nodes (so the grid and asteroid blocks are really merged), and the noise jobs alone.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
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

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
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
    auto close = [&] {
      if (frameStep > 0 && frameStep < static_cast<int>(stepSeconds.size()))
        stepSeconds[static_cast<std::size_t>(frameStep)] += std::chrono::duration<double>(Clock::now() - frameStart).count();
    };
    match.beforeFrame = [&](int step) {
      close();
      frameStep = step;
      frameStart = Clock::now();
    };
    if (!match.build()) {
      state.SkipWithError("the match did not load");
      break;
    }
    close();
    frames += match.frames();
    benchmark::DoNotOptimize(match.game->get_players().size());
  }
  for (std::size_t i = 1; i < stepSeconds.size(); ++i)
    state.counters[kStepNames[i]] = benchmark::Counter(stepSeconds[i] * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_mb"] = peak_rss_mb();
  const auto dims = qv::Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)];
  state.SetLabel(std::to_string(dims.x) + "x" + std::to_string(dims.y));
}
BENCHMARK(BM_BuildNewMatch)
    ->Arg(qv::Opts::MAP_SMALL)
    ->Arg(qv::Opts::MAP_MEDIUM)
    ->Arg(qv::Opts::MAP_LARGE)
    ->Arg(qv::Opts::MAP_XLARGE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The two noise jobs of a 64 x 64 board: the clouds (with the new tiles) and the asteroids.
void BM_NoiseJobs64x64(benchmark::State& state) {
  for (auto _ : state) {
    qv::Game game(7);
    game.set_arena(std::make_unique<qv::Arena>());
    qv::SimplexGenerator generator(game, qv::NewMatchSettings{}, 64, 64, 0, 1, 7, 0, 0, 7u);
    game.arena->init_arena(generator.gen_cloud(), 64, 64, 0, 1);
    generator.gen_asteroids();
    benchmark::DoNotOptimize(game.arena->get_tile(63, 63));
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_NoiseJobs64x64)->Unit(benchmark::kMillisecond);

}  // namespace
