// The board's presentation work that follows the match: the fog mask's first full paint and a
// frame's partial repaint on a 64 x 64 board, the territory ribbon of a 500-tile territory, and
// the dust clouds' one painting of a 64 x 64 board and their per-frame drift.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/board/cloud_control.h"
#include "game/board/cyclic_curve.h"
#include "game/board/fog_control.h"
#include "game/foundation/opts.h"
#include "game/match/game.h"
#include "game/match/territory_generator.h"
#include "board/fog_fixture.h"
#include "support/match_fixture.h"

namespace {

using qvtest::MatchFixture;

// Counts what is drawn, keeping nothing.
class CountingCanvas final : public platform::Canvas {
 public:
  long long polygons = 0;
  void draw_rect(const platform::Rect2&, platform::Color, bool, float) override {}
  void draw_polygon(std::span<const glm::vec2>, platform::Color) override { ++polygons; }
  void draw_circle(glm::vec2, float, platform::Color) override {}
  void draw_line(glm::vec2, glm::vec2, platform::Color, float) override {}
  void draw_texture_rect(const platform::Texture&, const platform::Rect2&, const platform::Rect2&,
                         platform::Color) override {}
  void draw_string(const platform::Font&, glm::vec2, std::string_view, platform::Color) override {}
  void draw_string_outline(const platform::Font&, glm::vec2, std::string_view, float, platform::Color) override {}
  void push_transform(const glm::mat3&) override {}
  void pop_transform() override {}
  void push_clip(const platform::Rect2&) override {}
  void pop_clip() override {}
};

qv::FogControl& fog_on(MatchFixture& match) { return *qvtest::add_fog_mask(*match.game); }

void BM_FogFullPaint64x64(benchmark::State& state) {
  MatchFixture match(64, 64, 2);
  qv::FogControl& fog = fog_on(match);
  CountingCanvas canvas;
  for (auto _ : state) {
    fog.blocks->request_full_paint();
    fog.blocks->draw(canvas);
  }
  benchmark::DoNotOptimize(canvas.polygons);
}
BENCHMARK(BM_FogFullPaint64x64)->Unit(benchmark::kMicrosecond);

// A ship's move: 60 tiles change sight, each queued and painted once.
void BM_FogRepaint60Tiles(benchmark::State& state) {
  MatchFixture match(64, 64, 2);
  qv::FogControl& fog = fog_on(match);
  CountingCanvas canvas;
  fog.blocks->draw(canvas);
  std::vector<qv::QVTile*> tiles;
  for (int i = 0; i < 60; ++i) tiles.push_back(&match.tile(10 + i % 10, 10 + i / 10));
  for (auto _ : state) {
    for (qv::QVTile* t : tiles) fog.update(*t);
    for (qv::QVTile* t : tiles) fog.update(*t);  // queued twice: the second is ignored
    fog.blocks->draw(canvas);
  }
  benchmark::DoNotOptimize(canvas.polygons);
}
BENCHMARK(BM_FogRepaint60Tiles)->Unit(benchmark::kMicrosecond);

// The ribbon of a 25 x 20 block of tiles with two holes, from its curves.
void BM_TerritoryRibbon500Tiles(benchmark::State& state) {
  MatchFixture match(40, 40, 2);
  std::vector<const qv::QVTile*> territory;
  for (int x = 5; x < 30; ++x) {
    for (int y = 5; y < 25; ++y) {
      if ((x == 12 && y == 12) || (x == 20 && y == 18)) continue;
      territory.push_back(&match.tile(x, y));
    }
  }
  const std::vector<qv::BoundaryCurve> curves =
      qv::TerritoryGenerator::create_boundary_curves(qv::TerritoryGenerator::create_boundaries(territory));
  qv::CyclicCurve ribbon;
  for (auto _ : state) {
    ribbon.update_geometries(curves);
    benchmark::DoNotOptimize(ribbon.mesh);
  }
  state.counters["surfaces"] = static_cast<double>(curves.size());
}
BENCHMARK(BM_TerritoryRibbon500Tiles)->Unit(benchmark::kMicrosecond);

// The nebula of a 64 x 64 board that is all cloud, painted once per match.
void BM_CloudPaint64x64(benchmark::State& state) {
  MatchFixture match(64, 64, 2, 7, [](int x, int y) { return qvtest::TileTerrain{(x + y) % 2, x == y, false}; });
  qv::CloudControl clouds(qv::Opts::QUALITY_HIGH);
  clouds.set_arena(match.game->get_arena());
  CountingCanvas canvas;
  for (auto _ : state) clouds.blocks->draw(canvas);
  benchmark::DoNotOptimize(canvas.polygons);
}
BENCHMARK(BM_CloudPaint64x64)->Unit(benchmark::kMicrosecond);

// What the clouds cost a frame once the image is taken: the drift of the offset and the swinging
// time at the highest quality (two parameter updates).
void BM_CloudDriftFrame(benchmark::State& state) {
  qv::CloudPlane plane;
  plane.cloudQuality = qv::Opts::QUALITY_XHIGH;
  plane.set_material(std::make_shared<platform::Material>("cloud"));
  for (auto _ : state) {
    plane.drift(1.0 / 60.0);
    benchmark::DoNotOptimize(plane.get_drift_offset());
  }
}
BENCHMARK(BM_CloudDriftFrame);

}  // namespace
