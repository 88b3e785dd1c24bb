// Saved games of a freshly built match of each map size: writing one, reading its header alone (what
// the load menu does for each selection), reading it whole, and rebuilding the match from it; and a
// 64 x 64 save whose computer factions remember as many ships as the file can hold.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/generation/save_game.h"
#include "support/match_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

namespace {

// One built match and its save, made once per map size.
struct SavedMatchFiles {
  explicit SavedMatchFiles(int mapSize)
      : match(qvtest::new_match_settings(mapSize, qv::Opts::AI_MEDIUM), 31u + static_cast<unsigned>(mapSize)) {
    built = match.build();
    view.previewWidth = 256;  // about the minimap's picture
    view.previewHeight = 128;
    view.previewRGB.assign(static_cast<std::size_t>(view.previewWidth * view.previewHeight * 3), 90);
    path = dir.path() / "bench.qvsav";
    saved = built && qvtest::save_match(*match.game, path, view) == platform::OK;
  }
  qvtest::TempDir dir;
  qvtest::MatchBuilder match;
  qv::SaveView view;
  std::filesystem::path path;
  bool built = false;
  bool saved = false;
};

SavedMatchFiles& files(int mapSize) {
  static std::array<std::unique_ptr<SavedMatchFiles>, 4> made;
  auto& slot = made[static_cast<std::size_t>(mapSize)];
  if (!slot) slot = std::make_unique<SavedMatchFiles>(mapSize);
  return *slot;
}

void label(benchmark::State& state, const SavedMatchFiles& f) {
  const auto dims = qv::Opts::MAP_SIZES[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::to_string(dims.x) + "x" + std::to_string(dims.y) + " " +
                 std::to_string(std::filesystem::file_size(f.path) / 1024) + " KiB");
}

void BM_SaveMatch(benchmark::State& state) {
  SavedMatchFiles& f = files(static_cast<int>(state.range(0)));
  if (!f.saved) return state.SkipWithError("no match to save");
  const std::filesystem::path out = f.dir.path() / "again.qvsav";
  for (auto _ : state)
    if (qvtest::save_match(*f.match.game, out, f.view) != platform::OK) return state.SkipWithError("save failed");
  label(state, f);
}

void BM_ReadHeader(benchmark::State& state) {
  SavedMatchFiles& f = files(static_cast<int>(state.range(0)));
  if (!f.saved) return state.SkipWithError("no save");
  for (auto _ : state) {
    qv::SavedGame header(f.path);
    if (header.load_header() != platform::OK) return state.SkipWithError("header failed");
    benchmark::DoNotOptimize(header.preview.data());
  }
  label(state, f);
}

void BM_ReadWholeGame(benchmark::State& state) {
  SavedMatchFiles& f = files(static_cast<int>(state.range(0)));
  if (!f.saved) return state.SkipWithError("no save");
  for (auto _ : state) {
    qv::SavedGame whole(f.path);
    if (!whole.load_game()) return state.SkipWithError("read failed");
  }
  label(state, f);
}

// Reads and rebuilds the save at `path` once per iteration and counts the frames the rebuild took;
// false (with the benchmark's error set) when a rebuild fails.
bool rebuild_each_iteration(benchmark::State& state, const std::filesystem::path& path) {
  std::int64_t frames = 0;
  for (auto _ : state) {
    qvtest::RebuiltMatch rebuilt(qvtest::read_save(path));
    if (!rebuilt.build() || rebuilt.game->get_players().empty()) {
      state.SkipWithError("rebuild failed");
      return false;
    }
    frames += rebuilt.frames;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  return true;
}

void BM_RebuildMatch(benchmark::State& state) {
  SavedMatchFiles& f = files(static_cast<int>(state.range(0)));
  if (!f.saved) return state.SkipWithError("no save");
  if (rebuild_each_iteration(state, f.path)) label(state, f);
}

void save_sizes(benchmark::internal::Benchmark* b) {
  for (int size : {qv::Opts::MAP_SMALL, qv::Opts::MAP_MEDIUM, qv::Opts::MAP_LARGE, qv::Opts::MAP_XLARGE}) b->Arg(size);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SaveMatch)->Apply(save_sizes);
BENCHMARK(BM_ReadHeader)->Apply(save_sizes);
BENCHMARK(BM_ReadWholeGame)->Apply(save_sizes);
BENCHMARK(BM_RebuildMatch)->Apply(save_sizes);

// The largest memory a save holds: every computer faction remembers, of its first enemy, 65,535
// Nighthawks that left its sight (anonymous entries, the most one record can count). Before the
// loading went by a time budget, such a save kept the curtain up for minutes.
struct FullMemorySave {
  FullMemorySave() : match(qvtest::new_match_settings(qv::Opts::MAP_XLARGE, qv::Opts::AI_MEDIUM), 35u) {
    if (!match.build()) return;
    for (qv::Player* p : match.game->get_players()) {
      auto* ai = dynamic_cast<qv::Player_AI*>(p);
      if (!ai || !ai->factionManager || ai->factionManager->factions.empty()) continue;
      auto& ships = ai->factionManager->factions.front().second->ships[qv::QV::UNIT_NIGHTHAWK];
      ships.clear();
      for (int k = 0; k < ENTRIES; ++k)
        ships.push_back({qv::UnitRef::anonymous(1 + k % qv::FactionAssetManager::MAX_FREED_ID), k % 14});
      entries += ENTRIES;
    }
    path = dir.path() / "memory.qvsav";
    saved = entries > 0 && qvtest::save_match(*match.game, path) == platform::OK;
  }
  static constexpr int ENTRIES = 65535;
  qvtest::TempDir dir;
  qvtest::MatchBuilder match;
  std::filesystem::path path;
  std::int64_t entries = 0;
  bool saved = false;
};

void BM_RebuildFullMemory(benchmark::State& state) {
  static FullMemorySave f;
  if (!f.saved) return state.SkipWithError("no save");
  if (!rebuild_each_iteration(state, f.path)) return;
  state.counters["entries"] = static_cast<double>(f.entries);
  state.SetLabel("64x64 " + std::to_string(std::filesystem::file_size(f.path) / 1024) + " KiB");
}
BENCHMARK(BM_RebuildFullMemory)->Unit(benchmark::kMillisecond);

}  // namespace
