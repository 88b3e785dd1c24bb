// Builds one new match headless from the usual settings of a map size and a seed, to "Level
// Loaded", and ends: 0 when the match loaded. The benchmarks start it as a process of its own, so
// that the whole process's time and its peak memory belong to that one build alone. Its last line
// is "peak_rss_kb N", the peak resident size of this program (the kernel's high-water mark of its
// own memory; the usage record a parent gets also counts what the process held before it started
// this program).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/foundation/opts.h"
#include "support/match_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MAP_SIZE SEED\n", argv[0]);
    return 2;
  }
  const int mapSize = std::atoi(argv[1]);
  if (mapSize < qv::Opts::MAP_SMALL || mapSize > qv::Opts::MAP_XLARGE) {
    std::fprintf(stderr, "map size %s is not one of %d to %d\n", argv[1], qv::Opts::MAP_SMALL, qv::Opts::MAP_XLARGE);
    return 2;
  }
  const auto seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  qvtest::MatchBuilder match(qvtest::new_match_settings(mapSize, qv::Opts::AI_MEDIUM), seed);
  if (!match.build()) return 1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) std::printf("peak_rss_kb %ld\n", std::strtol(line.c_str() + 6, nullptr, 10));
  }
  return 0;
}
