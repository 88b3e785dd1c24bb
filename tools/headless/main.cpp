// Headless matches: plays whole matches between computer factions from a seed, for tests,
// benchmarks and long runs, or plays on from a saved game (--load), the local faction ending its
// turn at once each time. Prints each faction's figures per turn, then the winner, the number of
// rounds and the planning time per computer turn. A match ends by its own rules or at its turn
// limit, both normal finishes; the tool exits with 1 when a turn hangs (does not end within
// --turn-seconds of wall-clock time, or within --turn-frames frames of the main thread), with
// --require-finish when the turn limit stopped a match, and with --require-load when the saved
// game was refused.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/ai/headless_match.h"

namespace {

void usage() {
  std::puts(
      "quenvar_headless [--map N] [--difficulty N] [--seed N] [--matches N] [--turns N] [--delta S]\n"
      "                 [--turn-seconds S] [--allied] [--allvis] [--nofog] [--quiet] [--require-finish]\n"
      "                 [--fingerprints] [--turn-frames N] [--load FILE] [--require-load]\n"
      "  --map: 0 small (32x16, 2 factions), 1 medium (32x32, 3), 2 large (64x32, 5), 3 huge (64x64, 7)\n"
      "  --matches: matches to play, with seeds seed, seed + 1, ...\n"
      "  --turn-seconds: wall-clock time after which a faction turn counts as hung (60)\n"
      "  --turn-frames: frames of the main thread after which a faction turn counts as hung (none);\n"
      "                 frames in which a computer planner works on its own do not count\n"
      "  --load: play on from this saved game (the map, seed and faction options come from it)");
}

}  // namespace

int main(int argc, char** argv) {
  qv::HeadlessSettings settings;
  int matches = 1;
  bool quiet = false;
  bool requireFinish = false;
  bool requireLoad = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--map") settings.mapSize = std::atoi(value());
    else if (arg == "--difficulty") settings.difficulty = std::atoi(value());
    else if (arg == "--seed") settings.seed = std::strtoull(value(), nullptr, 10);
    else if (arg == "--matches") matches = std::max(1, std::atoi(value()));
    else if (arg == "--turns") settings.turnLimit = std::max(1, std::atoi(value()));
    else if (arg == "--delta") settings.delta = std::atof(value());
    else if (arg == "--turn-seconds") settings.maxSecondsPerTurn = std::atof(value());
    else if (arg == "--allied") settings.alliedAI = true;
    else if (arg == "--allvis") settings.allVis = true;
    else if (arg == "--nofog") settings.noFog = true;
    else if (arg == "--quiet") quiet = true;
    else if (arg == "--fingerprints") settings.turnFingerprints = true;
    else if (arg == "--require-finish") requireFinish = true;
    else if (arg == "--turn-frames") settings.maxFramesPerTurn = std::max(0, std::atoi(value()));
    else if (arg == "--load") settings.loadFile = value();
    else if (arg == "--require-load") requireLoad = true;
    else {
      usage();
      return arg == "--help" ? 0 : 2;
    }
  }
  if (!(settings.delta > 0.0)) settings.delta = 1.0 / 60.0;
  int failures = 0;
  const std::uint64_t firstSeed = settings.seed;
  for (int m = 0; m < matches; ++m) {
    settings.seed = firstSeed + static_cast<std::uint64_t>(m);
    if (settings.loadFile.empty())
      std::printf("match seed %llu map %d difficulty %d\n", static_cast<unsigned long long>(settings.seed),
                  settings.mapSize, settings.difficulty);
    else
      std::printf("saved game %s\n", settings.loadFile.c_str());
    std::vector<double> planning;
    const qv::HeadlessResult result = qv::run_headless_match(settings, [&](const qv::HeadlessTurn& t) {
      planning.push_back(t.planningSeconds);
      if (!quiet)
        std::printf("round %d faction %d ore %d energy %d ships %d stations %d planning %.4f s\n", t.round, t.faction,
                    t.incomeOre, t.incomeEnergy, t.ships, t.stations, t.planningSeconds);
      if (!t.fingerprint.empty()) std::printf("units %s\n", t.fingerprint.c_str());
    });
    std::sort(planning.begin(), planning.end());
    const double median = planning.empty() ? 0.0 : planning[planning.size() / 2];
    const double worst = planning.empty() ? 0.0 : planning.back();
    if (result.loadError != 0) {
      std::printf("REFUSED: the saved game could not be read (error %d)\n", result.loadError);
      if (requireLoad) ++failures;
      continue;
    }
    if (result.hung)
      std::printf("HUNG: a turn of round %d did not end within %g s or %d frames\n", result.rounds,
                  settings.maxSecondsPerTurn, settings.maxFramesPerTurn);
    else if (result.winner >= 0) std::printf("finished: winner faction %d\n", result.winner);
    else if (result.finished) std::printf("finished: winner none (the local faction was beaten)\n");
    else std::printf("stopped at the turn limit of %d rounds\n", settings.turnLimit);
    std::printf("rounds %d\nplanning per computer turn: median %.4f s, worst %.4f s over %zu turns\n", result.rounds, median,
                worst, planning.size());
    std::printf("most frames in one turn: %d\n", result.mostFramesPerTurn);
    if (result.hung) {
      ++failures;
    } else if (requireFinish && !result.finished) {
      std::printf("NOT FINISHED within %d rounds\n", settings.turnLimit);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
