// The computer player: one faction's knowledge update and candidate scoring on a crowded board,
// planning time per computer turn on each map size over a long match, and whole turns per second of
// a headless match.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "ai/ai_fixture.h"
#include "game/ai/ai_skirmish.h"
#include "game/generation/headless_match.h"
#include "game/foundation/opts.h"

namespace {

using qv::QV;

// 64 x 64, 7 factions with a station and about 40 ships each, spread at random.
struct Crowd {
  Crowd()
      : m(64, 64, 7, [](int x, int y) {
          const unsigned h = static_cast<unsigned>(x * 73856093 ^ y * 19349663);
          return qvtest::TileTerrain{h % 7 == 0 ? 1 : -1, h % 23 == 0, h % 11 == 0};
        }) {
    std::mt19937 rng(99);
    const int types[] = {QV::UNIT_NIGHTHAWK, QV::UNIT_GAUMOND, QV::UNIT_THANANOS, QV::UNIT_AURORA, QV::UNIT_CARGOSHIP};
    for (int p = 0; p < 7; ++p) {
      const int cx = 8 + (p % 4) * 16;
      const int cy = 10 + (p / 4) * 32;
      m.station(p, cx, cy);
      for (int placed = 0; placed < 40;) {
        const int x = std::clamp(cx + static_cast<int>(rng() % 25) - 12, 0, 63);
        const int y = std::clamp(cy + static_cast<int>(rng() % 25) - 12, 0, 63);
        if (m.tile(x, y).is_occupied()) continue;
        m.place(p, types[rng() % 5], x, y);
        ++placed;
      }
    }
  }
  aitest::AiMatch m;
};

Crowd& crowd() {
  static Crowd c;
  return c;
}

void BM_KnowledgeUpdate(benchmark::State& state) {
  Crowd& c = crowd();
  qv::Player_AI& ai = c.m.ai(1);
  for (auto _ : state) {
    ai.factionManager->update();
    int news = 0;
    for (qv::Unit* u : ai.get_all_units())
      for (qv::QVTile* t : u->get_visible_range()) news += ai.update_tile(*t) ? 1 : 0;
    benchmark::DoNotOptimize(news);
  }
}
BENCHMARK(BM_KnowledgeUpdate)->Unit(benchmark::kMillisecond);

void BM_CandidateScoring(benchmark::State& state) {
  Crowd& c = crowd();
  qv::Player_AI& ai = c.m.ai(1);
  std::size_t assigned = 0;
  for (auto _ : state) {
    auto record = std::make_shared<qv::MAI>();
    qv::Semaphore sem;
    ai.mai = record;
    qv::AI_Skirmish planner(ai, 5);
    planner.attach(*record, sem);
    planner.take_lists();
    std::vector<std::shared_ptr<qv::AI_Task>> tasks;
    std::vector<qv::Unit*> damaged;
    planner.plan_pass(tasks, damaged);
    assigned = record->tasks.size();
    benchmark::DoNotOptimize(assigned);
  }
  ai.mai.reset();
  state.counters["tasks assigned"] = static_cast<double>(assigned);
}
BENCHMARK(BM_CandidateScoring)->Unit(benchmark::kMillisecond);

// Planning time per computer turn over a headless match on each map size, every faction planned
// by the computer player: the median and the worst.
void BM_PlanningPerTurn(benchmark::State& state) {
  qv::HeadlessSettings s;
  s.mapSize = static_cast<int>(state.range(0));
  s.difficulty = qv::Opts::AI_HARD;
  s.seed = 17;
  s.turnLimit = 150;  // to the end of the match, or far into it
  std::vector<double> times;
  int rounds = 0;
  for (auto _ : state) {
    times.clear();
    rounds = qv::run_headless_match(s, [&](const qv::HeadlessTurn& t) { times.push_back(t.planningSeconds); }).rounds;
  }
  std::sort(times.begin(), times.end());
  state.counters["rounds"] = rounds;
  state.counters["median ms"] = times.empty() ? 0.0 : times[times.size() / 2] * 1000.0;
  state.counters["worst ms"] = times.empty() ? 0.0 : times.back() * 1000.0;
  state.counters["turns"] = static_cast<double>(times.size());
}
BENCHMARK(BM_PlanningPerTurn)->DenseRange(qv::Opts::MAP_SMALL, qv::Opts::MAP_XLARGE)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whole faction turns per second of a headless match on 64 x 64 with 7 factions, every faction
// planned at the hardest difficulty, as in the planning benchmark above.
void BM_HeadlessTurnsPerSecond(benchmark::State& state) {
  qv::HeadlessSettings s;
  s.mapSize = qv::Opts::MAP_XLARGE;
  s.difficulty = qv::Opts::AI_HARD;
  s.seed = 23;
  s.turnLimit = 100;
  std::size_t turns = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    turns = qv::run_headless_match(s).turns.size();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["turns per second"] = seconds > 0.0 ? static_cast<double>(turns) / seconds : 0.0;
}
BENCHMARK(BM_HeadlessTurnsPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
