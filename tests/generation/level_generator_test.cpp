/*
 * Runs the level generator's steps and jobs one at a time on the test's own thread. Bench holds a
 * scene tree with a match and its board, and hands out generators that work on that match; results
 * are then read both from the generator, such as startPos and current_progress, and from the
 * match's players and tiles. Order matters: load_step creates the factions, start positions must
 * be set before populate_units_step, and stepped jobs are called until they return true. Start
 * positions are mostly tested on a board of six ranked resource clusters.
 */
#include "game/generation/level_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/ai/player_ai.h"
#include "game/foundation/opts.h"
#include "game/match/qv_math.h"
#include "game/generation/simplex_generator.h"
#include "game/match/turn_snapshot.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "game/generation/mesh_block.h"
#include "support/board_fixture.h"
#include "support/match_builder.h"

namespace {

using qv::LevelGenerator;
using qv::NewMatchSettings;
using qv::Opts;
using qv::QV;
using qv::SimplexGenerator;

// A match root in a scene tree with a board (empty, or one made by the test), for running the
// generator's steps and jobs directly on this thread.
struct Bench {
  // The unit models are registered before any step can create a unit from the tree's scenes. The
  // tree takes ownership of the match root, so `game` is only a pointer into it, taken before the
  // move.
  explicit Bench(std::unique_ptr<qv::Arena> board = std::make_unique<qv::Arena>()) {
    qv::register_unit_models(tree.scenes());
    auto root = std::make_unique<qv::Game>(1);
    game = root.get();
    game->set_arena(std::move(board));
    tree.get_root()->add_child(std::move(root));
  }
  // This body runs before the members are destroyed, so the threads are finished while the tree
  // still keeps the match alive.
  ~Bench() { game->finish_threads_and_block(); }

  // The generator goes on working on `*game` after construction, so it must not outlive its Bench.
  // The tests declare it after the Bench, which destroys it first.
  std::unique_ptr<SimplexGenerator> generator(int players, NewMatchSettings settings = {}, unsigned seed = 5,
                                              int thisPlayer = 0, int color = QV::PLAYER_BLUE) {
    // A board made by the test sets the size; with the empty default board the generator is built
    // for 32 x 16.
    const int w = game->get_arena()->get_loaded() ? game->get_arena()->get_map_width() : 32;
    const int h = game->get_arena()->get_loaded() ? game->get_arena()->get_map_height() : 16;
    return std::make_unique<SimplexGenerator>(*game, settings, w, h, QV::ARENA_BLUE, QV::ARENA_RED, players,
                                              thisPlayer, color, seed);
  }

  platform::SceneTree tree;
  qv::Game* game = nullptr;
};

NewMatchSettings with_difficulty(int difficulty, bool allied = false) {
  NewMatchSettings s;
  s.aiDifficulty = difficulty;
  s.alliedAI = allied;
  return s;
}

// Widens the range around `a` one step at a time, so the first range that holds `b` gives the
// distance. The 1000 for a tile not found lies above every limit used here, so it passes a
// "farther than 15" check and fails a "within 3" one.
int steps_between(qv::QVTile* a, qv::QVTile* b) {
  for (int d = 0; d < 200; ++d) {
    const auto range = qv::Math::get_tile_range(a, d);
    if (std::find(range.begin(), range.end(), b) != range.end()) return d;
  }
  return 1000;
}

// Six resource clusters far apart on a 64 x 64 board, best first: cluster i has a star on its
// centre and 6 - i asteroids on the centre's neighbours, so its best tiles score 8 - i.
const std::vector<glm::ivec2> kClusters{{6, 6}, {6, 32}, {6, 57}, {32, 6}, {32, 32}, {32, 57}};

// The score is ore plus twice energy here: cluster 0 has six asteroids and one star, 6 + 2 = 8,
// and cluster 5 has one of each, 1 + 2 = 3. The scores all differ, which makes the ranking of the
// clusters unambiguous.
std::unique_ptr<qv::Arena> cluster_board(int players) {
  auto board = qvtest::make_arena(64, 64, {}, qvtest::BoardOptions{players});
  for (std::size_t i = 0; i < kClusters.size(); ++i) {
    qv::QVTile* centre = board->get_tile(kClusters[i].x, kClusters[i].y);
    centre->set_star_props(qv::StarProps{});
    // The centres lie at least 6 tiles from every edge, so each has all six neighbours and the
    // index below stays in range.
    const auto around = centre->get_surrounding();
    for (std::size_t k = 0; k < 6 - i; ++k) around[k]->set_asteroid_props(qv::AsteroidProps{});
  }
  return board;
}

// Which cluster a tile lies in (within 3 steps of its centre), or -1.
int cluster_of(qv::Arena& board, qv::QVTile* tile) {
  // The centres are at least 25 tiles apart, so the areas of 3 steps cannot overlap and the first
  // match is the only one.
  for (std::size_t i = 0; i < kClusters.size(); ++i)
    if (steps_between(board.get_tile(kClusters[i].x, kClusters[i].y), tile) <= 3) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST(LevelGenerator, StarCountsBySizeAndAmount) {
  struct Case {
    int w, h, low, med, high;
  };
  // The counts fit 1.4, 2.8 and 4.2 percent of the tiles, rounded to the nearest whole number. A
  // 32 x 16 board has 512 tiles, giving 7.2, 14.3 and 21.5, hence 7, 14 and 22.
  for (const Case c : {Case{32, 16, 7, 14, 22}, Case{32, 32, 14, 29, 43}, Case{64, 32, 29, 57, 86},
                       Case{64, 64, 57, 115, 172}}) {
    EXPECT_EQ(LevelGenerator::total_stars_for(c.w, c.h, Opts::QUANTITY_LOW), c.low) << c.w << "x" << c.h;
    EXPECT_EQ(LevelGenerator::total_stars_for(c.w, c.h, Opts::QUANTITY_MED), c.med) << c.w << "x" << c.h;
    EXPECT_EQ(LevelGenerator::total_stars_for(c.w, c.h, Opts::QUANTITY_HIGH), c.high) << c.w << "x" << c.h;
    EXPECT_EQ(LevelGenerator::total_stars_for(c.w, c.h, Opts::QUANTITY_NONE), 0);
  }
}

TEST(LevelGenerator, FactionColoursFollowTheChosenColourAndWrap) {
  Bench bench;
  auto gen = bench.generator(3, {}, 5, 0, QV::PLAYER_GREEN);
  // Faction p gets colour (6 + p) mod 7: green (6) is the chosen one, then the count wraps to blue
  // (0) and red (1). All seven entries are filled although only three factions play.
  EXPECT_EQ(gen->playerColors, (std::array<int, 7>{6, 0, 1, 2, 3, 4, 5}));
  gen->load_step(1.0 / 60);
  ASSERT_EQ(bench.game->get_players().size(), 3u);
  EXPECT_EQ(bench.game->get_player(0)->color, QV::PLAYER_GREEN);
  EXPECT_EQ(bench.game->get_player(1)->color, QV::PLAYER_BLUE);
  EXPECT_EQ(bench.game->get_player(2)->color, QV::PLAYER_RED);
  EXPECT_TRUE(bench.game->get_player(0)->is_local_player());
  EXPECT_FALSE(bench.game->get_player(1)->is_local_player());
}

TEST(LevelGenerator, LocalPlayerAndComputerFactionsComeFromTheSettings) {
  Bench bench;
  NewMatchSettings settings = with_difficulty(Opts::AI_HARD);
  settings.playerHandle = "Commander Shepard";
  // A stored player number past the factions of the map size is kept within them.
  auto gen = bench.generator(2, settings, 5, 5);
  EXPECT_EQ(gen->thisPlayer, 1);
  EXPECT_EQ(bench.game->thisPlayer, 1);
  EXPECT_EQ(bench.game->playerTurn, 1);
  std::vector<int> difficulties;
  // The factory has to be in place before load_step, which calls it for computer factions only.
  // With two factions and player 1 local, that is a single call, so one difficulty is recorded.
  gen->computerFactory = [&](qv::Game& game, int num, int color, int difficulty) {
    difficulties.push_back(difficulty);
    return qv::make_plain_computer_faction(game, num, color, difficulty);
  };
  gen->load_step(0.0);
  EXPECT_EQ(difficulties, std::vector<int>{Opts::AI_HARD});
  // The handle is cut to ten characters, and the tenth is the space after "Commander".
  EXPECT_EQ(bench.game->get_player(1)->handle, "Commander ");
  EXPECT_TRUE(bench.game->get_player(1)->is_local_player());

  // By default the computer factions are computer players of the settings' difficulty.
  Bench plain;
  auto standard = plain.generator(3, with_difficulty(Opts::AI_MEDIUM));
  standard->load_step(0.0);
  EXPECT_EQ(dynamic_cast<qv::Player_AI*>(plain.game->get_player(0)), nullptr);
  for (int p = 1; p < 3; ++p) {
    auto* computer = dynamic_cast<qv::Player_AI*>(plain.game->get_player(p));
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->difficulty, Opts::AI_MEDIUM);
  }
}

TEST(LevelGenerator, SeedIsKeptOrDrawnBelowTheLimit) {
  Bench bench;
  EXPECT_EQ(bench.generator(2, {}, 1234)->rseed, 1234u);
  EXPECT_EQ(bench.game->get_rseed(), 1234u);
  for (int i = 0; i < 5; ++i) {
    // Leaving out the last argument makes the constructor draw a seed. It must reach the match at
    // once, since no step is run here, and the loop repeats because each draw is random.
    auto gen = std::make_unique<SimplexGenerator>(*bench.game, NewMatchSettings{}, 32, 16, 0, 1, 2, 0, 0);
    EXPECT_LT(gen->rseed, LevelGenerator::SEED_LIMIT);
    EXPECT_EQ(bench.game->get_rseed(), gen->rseed);
  }
}

TEST(LevelGenerator, StartJobByDifficultyAndFactions) {
  using Job = LevelGenerator::StartJob;
  struct Case {
    int difficulty;
    bool allied;
    int players;
    Job job;
  };
  // Easy gives random starts whatever the other two values. Medium spreads the starts, with
  // computer players first in the match of two. Of the hard cases only the allied match of five
  // gives RandomAI; the allied match of three does not.
  for (const Case c : {Case{Opts::AI_EASY, false, 2, Job::Random}, Case{Opts::AI_EASY, true, 7, Job::Random},
                       Case{Opts::AI_MEDIUM, false, 2, Job::DistributedAI}, Case{Opts::AI_MEDIUM, true, 3, Job::Distributed},
                       Case{Opts::AI_MEDIUM, false, 7, Job::Distributed}, Case{Opts::AI_HARD, true, 5, Job::RandomAI},
                       Case{Opts::AI_HARD, true, 3, Job::DistributedAI}, Case{Opts::AI_HARD, false, 7, Job::DistributedAI}}) {
    EXPECT_EQ(LevelGenerator::start_job_for(c.difficulty, c.allied, c.players), c.job)
        << c.difficulty << " " << c.allied << " " << c.players;
  }
}

TEST(LevelGenerator, SitesSortBestFirstAndKeepTheOrderOfEqualScores) {
  auto board = qvtest::make_arena(4, 4);
  std::vector<LevelGenerator::Site> sites;
  // The score is ore plus twice energy, as in 3 + 2 = 5 and 2 + 6 = 8, but energy beyond 4 adds
  // nothing at ore 1: energies 4, 5 and 9 all score 9. That yields four equal sites to test the
  // order with.
  const int ore[] = {1, 3, 1, 9, 2, 1};
  const int energy[] = {5, 1, 4, 0, 3, 9};  // scores 9, 5, 9, 9, 8, 9
  for (int i = 0; i < 6; ++i) sites.push_back({board->get_tile(i / 4, i % 4), ore[i], energy[i]});
  LevelGenerator::sort_resource_locales(sites);
  std::vector<int> order;
  // Turns the tile back into its insertion index, since site i was put on tile (i / 4, i % 4). The
  // four nines must therefore come out as 0, 2, 3, 5, followed by the 8 and the 5.
  for (const auto& s : sites) order.push_back(s.tile->x * 4 + s.tile->y);
  EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 5, 4, 1}));
}

TEST(LevelGenerator, StarsOnlyInCloudsAndSkippedWhenEveryTryFails) {
  // Clouds in the left half only.
  Bench bench(qvtest::make_arena(32, 16, [](int x, int) { return qvtest::TileTerrain{x < 16 ? 2 : -1}; }));
  auto gen = bench.generator(2);
  gen->gen_stars_random();
  int stars = 0;
  for (const auto& tile : bench.game->get_arena()->get_arena()) {
    if (!tile->has_star()) continue;
    ++stars;
    EXPECT_TRUE(tile->in_cloud());
    EXPECT_GE(tile->get_star_props()->scale, 0.29f);
    EXPECT_LT(tile->get_star_props()->scale, 0.42f);
  }
  // The medium count for 32 x 16, so the default settings ask for a medium amount, and the clouds
  // on half of the board still have room for all of it.
  EXPECT_EQ(stars, 14);
  EXPECT_TRUE(gen->current_progress.done);

  Bench open(qvtest::make_arena(32, 16));
  auto none = open.generator(2);
  // With no cloud anywhere no try can succeed, so this call returns only because the number of
  // tries is limited.
  none->gen_stars_random();
  for (const auto& tile : open.game->get_arena()->get_arena()) EXPECT_FALSE(tile->has_star());
}

TEST(LevelGenerator, DistributedStartsGiveTheLocalPlayerItsPick) {
  // The picks, worked out from the sites by hand: the best site is a neutral reserve (3 steps
  // around it struck), then each pick takes the best site left and strikes 15 steps around it.
  // With 5 factions the local player makes the fourth pick; with 3 it gets the best site left after
  // both computer players picked.
  for (const int players : {5, 3}) {
    Bench bench(cluster_board(players));
    qv::Arena& board = *bench.game->get_arena();
    std::vector<LevelGenerator::Site> sites;
    for (const auto& tile : board.get_arena()) {
      // A tile is a site only if it can reach both kinds of resource; one with ore alone or energy
      // alone never enters the list.
      const auto site = LevelGenerator::count_resources(*tile);
      if (site.ore >= 1 && site.energy >= 1) sites.push_back(site);
    }
    // Must be stable: tiles of equal score keep board order, and the expected picks below depend
    // on which of them comes first.
    std::stable_sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.score() > b.score(); });
    auto strike = [&](qv::QVTile* centre, int steps) {
      const auto range = qv::Math::get_tile_range(centre, steps);
      std::erase_if(sites, [&](const auto& s) { return std::find(range.begin(), range.end(), s.tile) != range.end(); });
    };
    strike(sites.front().tile, 3);
    std::vector<qv::QVTile*> picks;
    // Five factions need five picks here. With three, only the two computer players pick in the
    // loop, and the local player then takes the front of what remains.
    for (int k = 0; k < (players > 3 ? players : players - 1); ++k) {
      picks.push_back(sites.front().tile);
      strike(picks.back(), 15);
    }
    qv::QVTile* local = players > 3 ? picks[static_cast<std::size_t>(players - 2)] : sites.front().tile;
    // Index 3 of 5 is the local player's fourth pick. Removing it leaves just the computer
    // players' sites for the comparison below.
    if (players > 3) picks.erase(picks.begin() + (players - 2));

    auto gen = bench.generator(players, with_difficulty(Opts::AI_MEDIUM));
    gen->gen_start_pos_distributed();
    EXPECT_EQ(gen->startPos[0], local) << players;
    // Compared as sets, so the test fixes which sites the computer players hold but not which of
    // them holds which.
    const std::set<qv::QVTile*> computers(gen->startPos.begin() + 1, gen->startPos.end());
    EXPECT_EQ(computers, std::set<qv::QVTile*>(picks.begin(), picks.end())) << players;
    EXPECT_TRUE(gen->current_progress.done);
  }
}

TEST(LevelGenerator, ComputerPlayersPickFirstAndTheRestFallBackToRandomTiles) {
  // Two factions: the computer player takes the best site, the local player a random tile more
  // than 15 steps away. With 7 factions the six clusters run out and the last picks are random.
  Bench two(cluster_board(2));
  auto gen = two.generator(2, with_difficulty(Opts::AI_HARD));
  gen->gen_start_pos_distributed_ai();
  // No neutral reserve is set aside in this job: the computer player gets cluster 0 itself, unlike
  // in gen_start_pos_distributed.
  EXPECT_EQ(cluster_of(*two.game->get_arena(), gen->startPos[1]), 0);
  ASSERT_NE(gen->startPos[0], nullptr);
  EXPECT_GT(steps_between(gen->startPos[0], gen->startPos[1]), 15);

  Bench seven(cluster_board(7));
  auto many = seven.generator(7, with_difficulty(Opts::AI_HARD));
  many->gen_start_pos_distributed_ai();
  std::set<int> clusters;
  // A random fallback tile outside the clusters counts as -1 in this set. Only cluster 0 is sure
  // to be taken, so only that one is asked for.
  for (int p = 1; p < 7; ++p) clusters.insert(cluster_of(*seven.game->get_arena(), many->startPos[p]));
  EXPECT_TRUE(clusters.count(0));
  for (int p = 0; p < 7; ++p) ASSERT_NE(many->startPos[p], nullptr);
}

TEST(LevelGenerator, HardAlliedLocalStartIsOneOfTheBestSites) {
  Bench bench(cluster_board(5));
  auto gen = bench.generator(5, with_difficulty(Opts::AI_HARD, true));
  gen->gen_start_pos_random_ai();
  // Every resource tile is a site; the local start is one of them.
  const auto resources = LevelGenerator::count_resources(*gen->startPos[0]);
  EXPECT_GE(resources.ore, 1);
  EXPECT_GE(resources.energy, 1);
  // Checks every pair once: no two of the five starts may lie within 15 steps of each other, the
  // local one included.
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_GT(steps_between(gen->startPos[a], gen->startPos[b]), 15);
}

TEST(LevelGenerator, CandidatesRunningOutStillGiveEveryFactionItsOwnStart) {
  // A 6 x 6 board holds one start 15 steps apart from no other: every later faction falls back to
  // a free tile that is neither a start nor next to one.
  for (int difficulty : {Opts::AI_EASY, Opts::AI_MEDIUM, Opts::AI_HARD}) {
    Bench bench(qvtest::make_arena(6, 6, {}, qvtest::BoardOptions{7}));
    auto gen = bench.generator(7, with_difficulty(difficulty, true));
    // Calls the job directly instead of going through start_job_for, so each kind of job meets the
    // crowded board whatever that function would choose for seven factions.
    switch (difficulty) {
      case Opts::AI_EASY: gen->gen_start_pos_random(); break;
      case Opts::AI_MEDIUM: gen->gen_start_pos_distributed(); break;
      default: gen->gen_start_pos_random_ai(); break;
    }
    std::set<qv::QVTile*> starts(gen->startPos.begin(), gen->startPos.end());
    // A set drops duplicates, so seven entries prove seven different starts. A null start would
    // also take one place, which is why it is ruled out separately.
    EXPECT_EQ(starts.size(), 7u) << difficulty;
    EXPECT_FALSE(starts.count(nullptr)) << difficulty;
    for (int a = 0; a < 7; ++a)
      for (int b = a + 1; b < 7; ++b) EXPECT_GE(steps_between(gen->startPos[a], gen->startPos[b]), 2);
  }
}

TEST(LevelGenerator, StartingUnitsAndTheirTurnZeroRecords) {
  // Player 1 (a hard computer player of two) starts next to a star and an asteroid and gets a
  // station; player 0 gets a cargo ship; with no resources player 1 gets a cargo ship too.
  for (const bool resources : {true, false}) {
    Bench bench(qvtest::make_arena(32, 16, {}, qvtest::BoardOptions{2}));
    qv::Arena& board = *bench.game->get_arena();
    if (resources) {
      board.get_tile(20, 9)->set_star_props(qv::StarProps{});
      board.get_tile(22, 8)->set_asteroid_props(qv::AsteroidProps{});
    }
    auto gen = bench.generator(2, with_difficulty(Opts::AI_HARD));
    gen->load_step(0.0);  // the factions
    // Set by hand in place of a start position job, so that the units land on known tiles.
    gen->startPos = {board.get_tile(4, 4), board.get_tile(21, 8)};
    // Counts from 1 because the loop body does not run for the call that returns true. Two
    // factions with three units each take six calls.
    int calls = 1;
    while (!gen->populate_units_step()) ++calls;
    EXPECT_EQ(calls, 6);
    for (int p = 0; p < 2; ++p) {
      qv::Player& player = *bench.game->get_player(p);
      const auto units = player.get_all_units();
      ASSERT_EQ(units.size(), 3u);
      const bool station = resources && p == 1;
      EXPECT_EQ(units[0]->type, station ? QV::UNIT_COMMAND_STATION : QV::UNIT_CARGOSHIP);
      EXPECT_EQ(units[0]->get_mpa(), station ? 2 : 4);
      EXPECT_EQ(units[0]->get_tile(), gen->startPos[p]);
      EXPECT_EQ(gen->startPos[p]->get_unit(), units[0]);
      for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(units[k]->type, QV::UNIT_NIGHTHAWK);
        const auto around = gen->startPos[p]->get_surrounding();
        EXPECT_NE(std::find(around.begin(), around.end(), units[k]->get_tile()), around.end());
      }
      EXPECT_NE(units[1]->get_tile(), units[2]->get_tile());
      EXPECT_EQ(player.loadout->types[QV::UNIT_MPA], station ? 2 : 4);
      ASSERT_EQ(player.turns.size(), 1u);
      // Reads the stored record back through Turn_Snapshot, so the turn-zero counts are checked as
      // a later reader would see them. They must agree with the units on the board, including the
      // MPA of the first unit.
      const qv::Turn_Snapshot record(player.turns[0]);
      EXPECT_EQ(player.turns[0].size, 29);
      EXPECT_EQ(record.types.at(QV::UNIT_NIGHTHAWK), 2);
      EXPECT_EQ(record.types.at(QV::UNIT_CARGOSHIP), station ? 0 : 1);
      EXPECT_EQ(record.types.at(QV::UNIT_COMMAND_STATION), station ? 1 : 0);
      EXPECT_EQ(record.types.at(QV::UNIT_MPA), station ? 2 : 4);
    }
    // Only a station leaves an entry here. When both factions start with a cargo ship the list
    // stays empty, so reading entry 0 has to wait for the size check.
    ASSERT_EQ(bench.game->turnStations.size(), resources ? 1u : 0u);
    if (resources) {
      EXPECT_TRUE(bench.game->turnStations[0].add);
      EXPECT_EQ(bench.game->turnStations[0].tile, gen->startPos[1]);
      EXPECT_EQ(bench.game->turnStations[0].player, 1);
      EXPECT_EQ(bench.game->turnStations[0].color, gen->playerColors[1]);
      // The static_cast relies on unit 0 being a station, which the type check in the loop above
      // covers for player 1.
      EXPECT_TRUE(static_cast<qv::CommandStation*>(bench.game->get_player(1)->unit_at(0))->calcBoundaries);
    }
  }
}

TEST(LevelGenerator, NighthawksSkipOccupiedNeighboursAndAreLeftOutWithoutRoom) {
  // The start in a corner has two neighbours and one holds a unit already: one Nighthawk finds the
  // free neighbour, the other has no room and is left out.
  Bench bench(qvtest::make_arena(8, 8, {}, qvtest::BoardOptions{2}));
  qv::Arena& board = *bench.game->get_arena();
  auto gen = bench.generator(2);
  gen->load_step(0.0);
  qvtest::occupy(*board.get_tile(0, 1), 1, 1);
  gen->startPos = {board.get_tile(0, 0), board.get_tile(6, 6)};
  // The work happens in the condition; the body is empty on purpose.
  while (!gen->populate_units_step()) {
  }
  const auto units = bench.game->get_player(0)->get_all_units();
  // The cargo ship and one Nighthawk. The turn record is still written once, and it counts the
  // single Nighthawk that was placed, not the two intended.
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1]->get_tile(), board.get_tile(1, 0));
  EXPECT_EQ(bench.game->get_player(0)->turns.size(), 1u);
  EXPECT_EQ(qv::Turn_Snapshot(bench.game->get_player(0)->turns[0]).types.at(QV::UNIT_NIGHTHAWK), 1);
  board.get_tile(0, 1)->clear_unit();
}

TEST(SimplexGenerator, EveryBoardSizeSamplesTheSameStretchOfNoise) {
  Bench small;
  auto a = std::make_unique<SimplexGenerator>(*small.game, NewMatchSettings{}, 32, 32, 0, 1, 2, 0, 0, 77u);
  EXPECT_NEAR(a->baseFrequency, 64.0 / 12.0, 1e-12);
  Bench large;
  auto b = std::make_unique<SimplexGenerator>(*large.game, NewMatchSettings{}, 64, 64, 0, 1, 2, 0, 0, 77u);
  EXPECT_NEAR(b->baseFrequency, 64.0 / 12.0, 1e-12);
  const auto smallTiles = a->gen_cloud();
  const auto largeTiles = b->gen_cloud();
  int clouds = 0;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y) {
      // Small tile (x, y) and large tile (2x, 2y) share one noise point: x = 5 gives 5/32 and
      // 10/64. Dividing by a power of two is exact in floating point, so the points can be
      // compared for equality.
      EXPECT_EQ(a->sample_point(x, y), b->sample_point(2 * x, 2 * y));
      const int colour = smallTiles[static_cast<std::size_t>(x * 32 + y)]->get_color();
      EXPECT_EQ(colour, largeTiles[static_cast<std::size_t>(2 * x * 64 + 2 * y)]->get_color());
      clouds += colour >= 0;
    }
  // Guards the comparison above: on a board that was all cloud or all clear, equal colours would
  // prove little.
  EXPECT_GT(clouds, 0);
  EXPECT_LT(clouds, 32 * 32);
  // A 32 x 16 board spans x over 0..31/32 and y over 0..15/32.
  Bench wide;
  auto c = std::make_unique<SimplexGenerator>(*wide.game, NewMatchSettings{}, 32, 16, 0, 1, 2, 0, 0, 77u);
  // Both axes are divided by 32, the longer side, so y covers only half the stretch that x does
  // and the noise is not distorted on a wide board.
  EXPECT_EQ(c->sample_point(31, 15), glm::vec3(31.0f / 32.0f, 15.0f / 32.0f, 0.0f));
}

TEST(SimplexGenerator, CloudTilesComeInBoardOrderWithBothColours) {
  Bench bench;
  auto gen = std::make_unique<SimplexGenerator>(*bench.game, NewMatchSettings{}, 64, 32, QV::ARENA_GREEN,
                                                QV::ARENA_BROWN, 5, 0, 0, 4242u);
  const auto tiles = gen->gen_cloud();
  ASSERT_EQ(tiles.size(), 64u * 32u);
  std::set<int> colours;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Tiles are stored column by column, y running fastest: with 32 rows, index 33 is tile (1, 1).
    // Code that finds a tile by x * height + y depends on this order.
    EXPECT_EQ(tiles[i]->x, static_cast<int>(i / 32));
    EXPECT_EQ(tiles[i]->y, static_cast<int>(i % 32));
    EXPECT_EQ(tiles[i]->get_player_count(), 5);
    colours.insert(tiles[i]->get_color());
  }
  EXPECT_EQ(colours, (std::set<int>{-1, QV::ARENA_GREEN, QV::ARENA_BROWN}));
  EXPECT_TRUE(gen->current_progress.done);
}

TEST(SimplexGenerator, AsteroidsOnlyOnCloudTilesWithoutAStar) {
  for (int amount : {Opts::QUANTITY_LOW, Opts::QUANTITY_MED, Opts::QUANTITY_HIGH, Opts::QUANTITY_NONE}) {
    // Cloud everywhere but the first column, a star on every third tile.
    Bench bench(qvtest::make_arena(64, 64, [](int x, int y) {
      // The clear first column and the stars on cloud tiles give the generator both kinds of tile
      // it has to pass over.
      return qvtest::TileTerrain{x == 0 ? -1 : 1, (x + y) % 3 == 0, false};
    }));
    NewMatchSettings settings;
    settings.asteroidAmount = amount;
    auto gen = bench.generator(2, settings);
    gen->gen_asteroids();
    int asteroids = 0;
    for (const auto& tile : bench.game->get_arena()->get_arena()) {
      const auto& props = tile->get_asteroid_props();
      if (!props) continue;
      ++asteroids;
      EXPECT_TRUE(tile->in_cloud());
      EXPECT_FALSE(tile->has_star());
      EXPECT_GE(props->meshIndex, 0);
      EXPECT_LT(props->meshIndex, 9);
      // The limits are 0.27 of the tile's half width of 8 and half height of 6.9282, which keeps
      // the asteroid's origin near the middle of its tile. The height above the board stays 0.
      EXPECT_LE(std::abs(props->translation.x), 2.16f);
      EXPECT_EQ(props->translation.y, 0.0f);
      EXPECT_LE(std::abs(props->translation.z), 1.870614f);
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(props->rotation[k], 0.0f);
        EXPECT_LT(props->rotation[k], 359.9f);
      }
      EXPECT_GE(props->scale, 0.19f);
      EXPECT_LT(props->scale, 0.4f);
    }
    if (amount == Opts::QUANTITY_NONE) EXPECT_EQ(asteroids, 0);
    else EXPECT_GT(asteroids, 0) << amount;
    EXPECT_TRUE(gen->current_progress.done);
  }
  // The loop only asks for at least one asteroid per amount, so the order of the amounts is
  // checked on the thresholds.
  EXPECT_LT(SimplexGenerator::asteroid_threshold_for(Opts::QUANTITY_LOW),
            SimplexGenerator::asteroid_threshold_for(Opts::QUANTITY_HIGH));
}

TEST(Progress, OneOrMoreMeansDoneAndShowsFull) {
  qv::Progress progress;
  progress.set_progress(1.1);
  EXPECT_TRUE(progress.done);
  EXPECT_EQ(progress.progress, 1.0);
  // `done` follows the latest value and does not stick: 0.4 after a finished run clears it again.
  // The value itself is held between 0 and 1, so 1.1 reads as 1 and -3 as 0.
  progress.set_progress(0.4);
  EXPECT_FALSE(progress.done);
  EXPECT_EQ(progress.progress, 0.4);
  progress.set_progress(-3.0);
  EXPECT_EQ(progress.progress, 0.0);
  progress.set_progress(1.0);
  EXPECT_TRUE(progress.done);
}

TEST(LevelGenerator, GridAndAsteroidBlocksArePlacedAtTheirCornerWithSmallVertexPositions) {
  // A 20 x 10 board in blocks of 8 x 8: 3 columns of blocks by 2 rows, built one a call, column by
  // column. One asteroid, on tile (9, 2), in the block of column 1 and row 0.
  auto board = qvtest::make_arena(20, 10, [](int x, int y) { return qvtest::TileTerrain{1, false, x == 9 && y == 2}; });
  board->get_tile(9, 2)->set_asteroid_props(qv::AsteroidProps{2, glm::vec3(1, 0, 0), glm::vec3(0), 0.5f});
  // Both controls are added before the board moves into the Bench. The raw pointers stay valid
  // because the move passes on ownership of the board without moving the board itself.
  auto* grid = board->add_child(std::make_unique<qvtest::StandInBlockControl>(
      "GridControl", std::vector<std::shared_ptr<const platform::MeshData>>{qvtest::stand_in_hex_ring()}, "GridMat"));
  auto* rocks = board->add_child(
      std::make_unique<qvtest::StandInBlockControl>("AsteroidControl", qvtest::stand_in_asteroids(), "RockMat"));
  Bench bench(std::move(board));
  auto gen = bench.generator(2);
  int calls = 1;
  while (!gen->gen_hexgrid_step()) ++calls;
  EXPECT_EQ(calls, 6);
  // Both are back at 0 once the last block is built, and the asteroid steps further down start
  // from that state.
  EXPECT_EQ(gen->loadX, 0);
  EXPECT_EQ(gen->loadY, 0);
  ASSERT_EQ(grid->get_child_count(), 6);
  // Child 3 is the block of column 1, row 1: tiles 8..15 by 8..9.
  auto* block = dynamic_cast<qv::MeshBlock*>(grid->get_child(3));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->material, "GridMat");
  // The corner is that of tile (8, 8): columns lie 12 apart, three quarters of the tile width of
  // 16, and rows one tile height apart.
  EXPECT_EQ(block->position, glm::vec3(8 * 12.0f, 0.0f, 8 * static_cast<float>(QV::TILE_HEIGHT)));
  const auto& merged = block->mesh->get_surface_arrays(0);
  // The board has only ten rows, so this block is cut to rows 8 and 9: 8 x 2 tiles with 12
  // vertices each make 192.
  EXPECT_EQ(merged.vertex_count(), 8u * 2u * 12u);
  // The first copy is tile (8, 8); the ring's first corner (8, 0, 0) is scaled by 0.9.
  const qv::QVTile& first = *bench.game->get_arena()->get_tile(8, 8);
  // Vertices are stored relative to the block's corner, so the world position has the block's
  // position taken off before the scaled corner, 8 x 0.9 = 7.2, is added.
  const glm::vec3 expected = first.get_world_loc_3d() - block->position + glm::vec3(8.0f * 0.9f, 0.0f, 0.0f);
  EXPECT_NEAR(merged.positions[0].x, expected.x, 1e-3f);
  EXPECT_NEAR(merged.positions[0].z, expected.z, 1e-3f);
  EXPECT_DOUBLE_EQ(gen->current_progress.progress, 1.0);

  while (!gen->populate_asteroids_step()) {
  }
  EXPECT_EQ(gen->added_asteroids, 1);
  // Six blocks were visited but only one holds an asteroid; a block without any adds no child.
  ASSERT_EQ(rocks->get_child_count(), 1);
  auto* field = dynamic_cast<qv::MeshBlock*>(rocks->get_child(0));
  EXPECT_EQ(field->material, "RockMat");
  EXPECT_EQ(field->position, glm::vec3(8 * 12.0f, 0.0f, 0.0f));
  // Model 2 (radius 1.2) scaled by TILE_HALF_HEIGHT x 0.5, moved 1 along x from the tile's centre.
  const auto& rock = field->mesh->get_surface_arrays(0);
  const qv::QVTile& tile = *bench.game->get_arena()->get_tile(9, 2);
  // The first vertex is the top of the model: 1.2 x 6.9282 x 0.5 is about 4.16 above the board.
  // The rotation set above is zero, so the top stays straight over the shifted centre.
  const glm::vec3 top = tile.get_world_loc_3d() - field->position + glm::vec3(1.0f, 1.2f * 6.9282f * 0.5f, 0.0f);
  EXPECT_NEAR(rock.positions[0].x, top.x, 1e-3f);
  EXPECT_NEAR(rock.positions[0].y, top.y, 1e-3f);
  EXPECT_NEAR(rock.positions[0].z, top.z, 1e-3f);
}
