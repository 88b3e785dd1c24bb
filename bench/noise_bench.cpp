#include "game/generation/simplex3d.h"

#include <benchmark/benchmark.h>

// One board's worth of samples (64 x 64 tiles) from a two-octave field, as the map generator
// draws its terrain.
static void BM_NoiseField64x64(benchmark::State& state) {
  const qv::Simplex3D noise(64.0 / 12.0, static_cast<int>(state.range(0)),
                            glm::vec3(4211.5f, 80123.25f, 377.0f));
  for (auto _ : state) {
    double sum = 0.0;
    for (int x = 0; x < 64; ++x) {
      for (int y = 0; y < 64; ++y) sum += noise.get_noise(glm::vec3(x / 64.0f, y / 64.0f, 0.0f));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_NoiseField64x64)->Arg(1)->Arg(2);
