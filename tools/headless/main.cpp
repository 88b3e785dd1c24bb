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
#include <utility>
#include <vector>

#include "game/ai/headless_match.h"

namespace {

// Goes to standard output both for --help and after an unknown argument; only the exit code tells
// the two apart.
void usage() {
  std::puts(
      "quenvar_headless [--map N] [--difficulty N] [--seed N] [--matches N] [--turns N] [--delta S]\n"
      "                 [--turn-seconds S] [--allied] [--allvis] [--nofog] [--quiet] [--require-finish]\n"
      "                 [--fingerprints] [--units] [--turn-frames N] [--load FILE] [--require-load]\n"
      "  --map: 0 small (32x16, 2 factions), 1 medium (32x32, 3), 2 large (64x32, 5), 3 huge (64x64, 7)\n"
      "  --matches: matches to play, with seeds seed, seed + 1, ...\n"
      "  --turn-seconds: wall-clock time after which a faction turn counts as hung (60)\n"
      "  --turn-frames: frames of the main thread after which a faction turn counts as hung (none);\n"
      "                 frames in which a computer planner works on its own do not count\n"
      "  --load: play on from this saved game (the map, seed and faction options come from it)\n"
      "  --fingerprints: after every faction turn a line of its figures and a digest of every unit on\n"
      "                  the board (the golden matches compare these lines)\n"
      "  --units: after every faction turn the whole list of units (to find where two matches part)");
}

// FNV-1a, 64 bits: a short, stable digest of a fingerprint line.
unsigned long long digest(const std::string& text) {
  // The 64-bit FNV offset basis; the multiplier below is the matching FNV prime. Changing either
  // one changes every printed digest, so fingerprint lines kept from earlier runs would no longer
  // compare equal.
  unsigned long long h = 14695981039346656037ull;
  // Read as unsigned char, because a plain char may be signed: a byte of 0x80 or more would then
  // be sign-extended and flip the upper bits of h as well, giving different digests on different
  // platforms.
  for (const unsigned char c : text) {
    h ^= c;
    // Unsigned overflow wraps modulo 2^64, which the hash relies on.
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  qv::HeadlessSettings settings;
  int matches = 1;
  bool quiet = false;
  bool requireFinish = false;
  bool requireLoad = false;
  bool fingerprints = false;
  bool units = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and moves i, captured by reference, onto it, so the
    // loop's own ++i then steps past the value. With "--map 2 --quiet", i goes from 1 to 2 here
    // and the loop continues at 3. A missing value ends the program with 2, the code for bad
    // arguments.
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
    else if (arg == "--fingerprints") fingerprints = true;
    else if (arg == "--units") units = true;
    else if (arg == "--require-finish") requireFinish = true;
    else if (arg == "--turn-frames") settings.maxFramesPerTurn = std::max(0, std::atoi(value()));
    else if (arg == "--load") settings.loadFile = value();
    else if (arg == "--require-load") requireLoad = true;
    else {
      usage();
      return arg == "--help" ? 0 : 2;
    }
  }
  // Written as a negated test so that NaN, which atof can return for "nan", falls back to 1/60
  // along with zero, negative numbers and text that is not a number.
  if (!(settings.delta > 0.0)) settings.delta = 1.0 / 60.0;
  // Both options print from t.fingerprint, so either one has to ask for it.
  settings.turnFingerprints = fingerprints || units;
  int failures = 0;
  // Kept apart because settings.seed is overwritten for each match: seed 7 with three matches
  // plays 7, 8 and 9.
  const std::uint64_t firstSeed = settings.seed;
  for (int m = 0; m < matches; ++m) {
    settings.seed = firstSeed + static_cast<std::uint64_t>(m);
    if (settings.loadFile.empty())
      std::printf("match seed %llu map %d difficulty %d\n", static_cast<unsigned long long>(settings.seed),
                  settings.mapSize, settings.difficulty);
    else
      std::printf("saved game %s\n", settings.loadFile.c_str());
    // Declared inside the loop, so the median and worst times cover one match only.
    std::vector<double> planning;
    std::vector<double> planningCpu;
    // The callback adds one entry per reported turn to both vectors and prints as it goes, so the
    // lines of earlier turns are already written if a later one hangs.
    const qv::HeadlessResult result = qv::run_headless_match(settings, [&](const qv::HeadlessTurn& t) {
      planning.push_back(t.planningSeconds);
      planningCpu.push_back(t.planningCpuSeconds);
      // --quiet drops only this line; fingerprint and unit lines are still printed.
      if (!quiet)
        std::printf("round %d faction %d ore %d energy %d ships %d stations %d planning %.4f s (cpu %.4f s)\n", t.round,
                    t.faction, t.incomeOre, t.incomeEnergy, t.ships, t.stations, t.planningSeconds,
                    t.planningCpuSeconds);
      if (fingerprints)
        std::printf("fingerprint round %d faction %d ore %d energy %d ships %d stations %d units %016llx\n", t.round,
                    t.faction, t.incomeOre, t.incomeEnergy, t.ships, t.stations, digest(t.fingerprint));
      if (units) std::printf("units %s\n", t.fingerprint.c_str());
    });
    // Sorts the caller's vector in place, so turn order is lost but the size printed later still
    // holds. An even count gives the upper of the two middle values: 1, 2, 3, 4 gives index 2, so
    // 3. With no turns both figures are 0.
    auto median_and_worst = [](std::vector<double>& values) {
      std::sort(values.begin(), values.end());
      return std::pair<double, double>(values.empty() ? 0.0 : values[values.size() / 2], values.empty() ? 0.0 : values.back());
    };
    const auto [median, worst] = median_and_worst(planning);
    const auto [cpuMedian, cpuWorst] = median_and_worst(planningCpu);
    // Checked before the outcome, as a refused save has no match to report. It counts as a failure
    // only with --require-load, and the remaining matches still run.
    if (result.loadError != 0) {
      std::printf("REFUSED: the saved game could not be read (error %d)\n", result.loadError);
      if (requireLoad) ++failures;
      continue;
    }
    // The order matters: a hang comes first, then a winner, then a finish without one, and what is
    // left is the turn limit.
    if (result.hung)
      std::printf("HUNG: a turn of round %d did not end within %g s or %d frames\n", result.rounds,
                  settings.maxSecondsPerTurn, settings.maxFramesPerTurn);
    else if (result.winner >= 0) std::printf("finished: winner faction %d\n", result.winner);
    else if (result.finished) std::printf("finished: winner none (the local faction was beaten)\n");
    else std::printf("stopped at the turn limit of %d rounds\n", settings.turnLimit);
    // Simulated time, not wall-clock time: 3600 frames at a step of 1/60 s are 60.0 s of play.
    std::printf("frames %lld (%.1f s of play at the step of %g s)\n", result.frames,
                static_cast<double>(result.frames) * settings.delta, settings.delta);
    std::printf("rounds %d\nplanning per computer turn: median %.4f s, worst %.4f s over %zu turns\n", result.rounds, median,
                worst, planning.size());
    std::printf("most frames in one turn: %d\n", result.mostFramesPerTurn);
    std::printf("planner thread cpu per computer turn: median %.4f s, worst %.4f s\n", cpuMedian, cpuWorst);
    // A hang fails the run whatever the options; the else keeps one match from being counted
    // twice.
    if (result.hung) {
      ++failures;
    } else if (requireFinish && !result.finished) {
      std::printf("NOT FINISHED within %d rounds\n", settings.turnLimit);
      ++failures;
    }
  }
  // Reduced to 0 or 1, since many systems keep only the low 8 bits of an exit status and 256
  // failures would read as success.
  return failures == 0 ? 0 : 1;
}
