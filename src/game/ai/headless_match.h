#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// A whole match played by computer factions only, without a window: for tests, benchmarks and long
// runs. Every faction, the local one included, is planned by the computer player; animations are
// stepped with a fixed delta. The board is made from the seed: terrain from noise and random draws,
// the factions' starting stations spread over the board, each with a cargo ship carrying a full
// load and a Nighthawk.
struct HeadlessSettings {
  int mapSize = 0;      // an Opts MAP_ value: the board size and the number of factions
  int difficulty = 0;   // an Opts AI_ value for every faction
  bool alliedAI = false;
  bool allVis = false;
  bool noFog = false;
  int starAmount = 2;      // Opts quantities
  int asteroidAmount = 2;
  std::uint64_t seed = 1;
  int turnLimit = 60;      // rounds: turns of the first faction
  double delta = 1.0 / 60.0;
  // Record the units' fingerprint after every turn (to find where two matches part).
  bool turnFingerprints = false;
  double maxSecondsPerTurn = 60.0;  // a faction turn that takes longer (wall-clock time) counts as hung
  // Frames of the main thread a faction turn may take (0: no limit): frames in which a computer
  // faction's planner works on its own do not count, so that the budget measures what the match
  // itself does; a turn over it counts as hung. Loading a saved game has the same budget, at least
  // 10000 frames.
  int maxFramesPerTurn = 0;
  // A saved game to play on from instead of a board made from the seed: the local faction ends its
  // turn at once every time, the computer factions play theirs.
  std::string loadFile;
  // Animations that faction 0 (the local player here) cannot see play out at once; off, every
  // animation takes its frames.
  bool playUnseenAtOnce = true;
};

// The frames of one round (every faction's turn once), as a player at one frame per `delta` waits
// for them: frames in which a unit is still animating at the end of the frame (what the player can
// watch), and the others (turn changes, planning, hand-overs).
struct HeadlessRoundFrames {
  long long animating = 0;
  long long other = 0;
};

// One faction's figures at the end of one of its turns.
struct HeadlessTurn {
  int round = 0;
  int faction = 0;
  int incomeOre = 0;
  int incomeEnergy = 0;
  int ships = 0;
  int stations = 0;
  double planningSeconds = 0.0;     // wall-clock time the planner worked
  double planningCpuSeconds = 0.0;  // the planner thread's processor time
  std::string fingerprint;  // with turnFingerprints
};

struct HeadlessResult {
  std::vector<HeadlessTurn> turns;
  int winner = -1;      // the last faction standing, or -1
  int rounds = 0;
  bool finished = false;  // the match ended by its own rules (not by the turn limit)
  bool hung = false;      // a turn did not end within maxSecondsPerTurn or maxFramesPerTurn
  int loadError = 0;      // with loadFile: the reader's error code (the save was refused when not 0)
  int mostFramesPerTurn = 0;  // the most frames of the main thread one faction turn took
  // Frames stepped: at the step `delta`, frames * delta is the time a player would have waited.
  long long frames = 0;
  // The frames of the computer factions' turns (faction 1 to the last) of each round.
  std::vector<HeadlessRoundFrames> computerRounds;
  // Every unit at the end: faction, type, column, row, strength and MPA, in a line of text; equal for
  // equal matches.
  std::string fingerprint;
};

// Plays the match (from the seed, or on from settings.loadFile); `onTurn`, when given, is called for
// every finished computer faction turn.
HeadlessResult run_headless_match(const HeadlessSettings& settings,
                                  const std::function<void(const HeadlessTurn&)>& onTurn = {});

}  // namespace qv
