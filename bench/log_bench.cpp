/*
 * Times formatting one short line into a stack buffer, writing nothing out.
 */
#include "platform/io/log.h"

#include <benchmark/benchmark.h>

#include <cstdio>

static void BM_FormatOnly(benchmark::State& state) {
  char buffer[64];
  for (auto _ : state) {
    // "turn 42" gives 7, so nothing is cut off.
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "turn %d", 42));
  }
}
BENCHMARK(BM_FormatOnly);
