#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "game/match/qv_math.h"
#include "game/generation/board_hosts.h"
#include "game/generation/simplex_generator.h"
#include "game/match/turn_snapshot.h"
#include "game/match/command_station.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "support/match_builder.h"
#include "support/worker_gate.h"

namespace {

using qv::Opts;
using qv::QV;
using qvtest::MatchBuilder;

int steps_between(qv::QVTile* a, qv::QVTile* b) {
  for (int d = 0; d < 200; ++d) {
    const auto range = qv::Math::get_tile_range(a, d);
    if (std::find(range.begin(), range.end(), b) != range.end()) return d;
  }
  return 1000;
}

// Everything the seed decides about a new match, as text.
// Headings are left out after play: a ship's heading at the end of a move is the direction of its
// last step along the curve, which depends on the frame rate (it is only drawn, never played on).
std::string fingerprint(const qv::Game& game, bool withHeadings = true) {
  std::ostringstream out;
  out << game.get_rseed() << ' ' << game.thisPlayer << ' ' << game.playerTurn << '\n';
  for (const auto& tile : game.get_arena()->get_arena()) {
    out << tile->get_color();
    if (const auto& s = tile->get_star_props()) out << " s" << s->scale;
    if (const auto& a = tile->get_asteroid_props())
      out << " a" << a->meshIndex << ',' << a->translation.x << ',' << a->translation.z << ',' << a->rotation.x << ','
          << a->rotation.y << ',' << a->rotation.z << ',' << a->scale;
    out << ';';
  }
  for (const qv::Player* p : game.get_players()) {
    out << '\n' << p->handle << ' ' << p->color;
    for (const qv::Unit* u : p->get_all_units()) {
      out << " u" << u->type << '@' << u->get_tile()->x << ',' << u->get_tile()->y << ',';
      if (withHeadings) out << u->get_yaw() << ',';
      out << u->get_mpa();
    }
    for (const auto& turn : p->turns)
      for (const auto byte : turn.data) out << ' ' << static_cast<int>(byte);
  }
  for (const auto& change : game.turnStations) out << "\nstation " << change.tile->x << ',' << change.tile->y;
  return out.str();
}

// The loading curtain: what the driver showed on it, frame by frame.
class RecordingCurtain : public platform::Node, public qv::LoadingCurtain {
 public:
  RecordingCurtain() : Node("CurtainControl") {}
  void set_label(const std::string& text) override { labels.push_back(text); }
  void set_progress(double percent) override { bars.push_back(percent); }
  void close() override { ++closed; }
  std::vector<std::string> labels;
  std::vector<double> bars;
  int closed = 0;
};

// Records the order of the end-of-loading calls.
class Listener : public platform::Node,
                 public qv::StarsInitListener,
                 public qv::LoadWrapUpListener,
                 public qv::FinishLoadListener {
 public:
  explicit Listener(std::vector<std::string>& calls) : Node("Listener"), calls_(calls) {
    add_to_group("star_init_notify");
    add_to_group("load_wrap_up");
    add_to_group("notify_finish_load");
  }
  void stars_initialized(platform::Node* starControl) override {
    calls_.push_back("stars " + (starControl ? starControl->get_name() + " " + std::to_string(starControl->get_child_count()) : "none"));
  }
  void _load_wrap_up(qv::LevelGenerator& gen) override { calls_.push_back("wrap_up " + std::to_string(gen.loadStep)); }
  void game_loaded(qv::LevelGenerator&) override { calls_.push_back("game_loaded"); }

 private:
  std::vector<std::string>& calls_;
};

}  // namespace

TEST(MatchBuild, EveryMapSizeBuildsAFullMatch) {
  for (int size = Opts::MAP_SMALL; size <= Opts::MAP_XLARGE; ++size) {
    SCOPED_TRACE(size);
    const Opts settings = qvtest::new_match_settings(size, Opts::AI_MEDIUM);
    MatchBuilder match(settings, 1000u + static_cast<unsigned>(size));
    ASSERT_TRUE(match.build());
    EXPECT_EQ(match.loader(), nullptr);
    qv::Game& game = *match.game;
    const auto dims = Opts::MAP_SIZES[static_cast<std::size_t>(size)];
    ASSERT_EQ(game.get_arena()->get_map_width(), dims.x);
    ASSERT_EQ(game.get_arena()->get_map_height(), dims.y);
    EXPECT_EQ(game.get_rseed(), 1000u + static_cast<unsigned>(size));
    const int players = Opts::get_players_for_map_size(size);
    ASSERT_EQ(static_cast<int>(game.get_players().size()), players);

    // Stars: in clouds, counted and each given a prop; asteroids: on cloud tiles without a star.
    int stars = 0;
    int asteroids = 0;
    for (const auto& tile : game.get_arena()->get_arena()) {
      if (tile->has_star()) {
        ++stars;
        EXPECT_TRUE(tile->in_cloud());
      }
      if (tile->has_asteroid()) {
        ++asteroids;
        EXPECT_TRUE(tile->in_cloud());
        EXPECT_FALSE(tile->has_star());
      }
    }
    EXPECT_GT(stars, 0);
    EXPECT_LE(stars, qv::LevelGenerator::total_stars_for(dims.x, dims.y, settings.starAmount));
    EXPECT_EQ(match.addedStars, stars);
    EXPECT_EQ(game.get_arena()->get_node("StarControl")->get_child_count(), stars);
    EXPECT_EQ(match.addedAsteroids, asteroids);
    const int blocks = ((dims.x + 7) / 8) * ((dims.y + 7) / 8);
    EXPECT_EQ(game.get_arena()->get_node("GridControl")->get_child_count(), blocks);
    EXPECT_LE(game.get_arena()->get_node("AsteroidControl")->get_child_count(), blocks);

    // Start tiles apart, each faction with a cargo ship of 4 MPA and two Nighthawks beside it.
    ASSERT_EQ(static_cast<int>(match.startPos.size()), players);
    for (int a = 0; a < players; ++a) {
      qv::Player& player = *game.get_player(a);
      EXPECT_LE(player.handle.size(), 10u);
      EXPECT_EQ(player.color, (settings.playerColor + a) % 7);
      const auto units = player.get_all_units();
      ASSERT_EQ(units.size(), 3u);
      EXPECT_EQ(units[0]->type, QV::UNIT_CARGOSHIP);
      EXPECT_EQ(units[0]->get_mpa(), 4);
      EXPECT_EQ(units[0]->get_tile(), match.startPos[static_cast<std::size_t>(a)]);
      EXPECT_EQ(units[1]->type, QV::UNIT_NIGHTHAWK);
      EXPECT_EQ(units[2]->type, QV::UNIT_NIGHTHAWK);
      ASSERT_EQ(player.turns.size(), 1u);
      const qv::Turn_Snapshot record(player.turns[0]);
      EXPECT_EQ(record.types.at(QV::UNIT_MPA), 4);
      EXPECT_EQ(record.totalShips, 3);
      if (size < Opts::MAP_XLARGE) {
        for (int b = a + 1; b < players; ++b)
          EXPECT_GT(steps_between(match.startPos[static_cast<std::size_t>(a)], match.startPos[static_cast<std::size_t>(b)]), 15);
      }
    }
    EXPECT_TRUE(game.LOADED);
    EXPECT_TRUE(game.is_local_turn());
  }
}

TEST(MatchBuild, OneSeedGivesOneMatchAtAnyFrameRate) {
  for (int size : {Opts::MAP_SMALL, Opts::MAP_LARGE}) {
    Opts settings = qvtest::new_match_settings(size, Opts::AI_HARD);
    settings.alliedAI = true;
    MatchBuilder first(settings, 424242u);
    ASSERT_TRUE(first.build());
    MatchBuilder second(settings, 424242u);
    ASSERT_TRUE(second.build(200000, 1.0 / 13.0));
    EXPECT_EQ(fingerprint(*first.game), fingerprint(*second.game)) << size;
    MatchBuilder other(settings, 424243u);
    ASSERT_TRUE(other.build());
    EXPECT_NE(fingerprint(*first.game), fingerprint(*other.game)) << size;
  }
}

TEST(MatchBuild, LoadingRunsSlicesUntilTheFramesBudgetIsSpent) {
  // The worker's jobs are waited for before each frame, so the frames counted are the driver's.
  auto build = [](std::chrono::microseconds budget, std::vector<double>* progress) {
    auto match = std::make_unique<MatchBuilder>(qvtest::new_match_settings(Opts::MAP_MEDIUM, Opts::AI_MEDIUM), 9090u);
    match->loader()->frameBudget = budget;
    match->beforeFrame = [&match, progress](int) {
      if (qv::LevelGenerator* gen = match->generator()) {
        gen->join_worker();
        if (progress) progress->push_back(gen->current_progress.progress + gen->loadStep);
      }
    };
    EXPECT_TRUE(match->build());
    return match;
  };
  std::vector<double> sliced;
  const auto oneSlice = build(std::chrono::microseconds(0), &sliced);
  const auto unlimited = build(std::chrono::hours(1), nullptr);
  // One slice a frame takes a frame per grid block, star column, asteroid block and unit; with
  // time to spare a frame runs every slice up to the next worker job.
  EXPECT_GT(oneSlice->frames(), 40);
  EXPECT_LT(unlimited->frames(), oneSlice->frames() / 4);
  EXPECT_EQ(fingerprint(*oneSlice->game), fingerprint(*unlimited->game));
  // The curtain's figure never goes back.
  EXPECT_TRUE(std::is_sorted(sliced.begin(), sliced.end()));
}

TEST(MatchBuild, ABuiltMatchPlaysOn) {
  // The local player ends its first turn; every computer player plays its turn and the turn comes
  // back to the local player, whose units are ready again.
  MatchBuilder match(qvtest::new_match_settings(Opts::MAP_MEDIUM, Opts::AI_MEDIUM), 77u);
  ASSERT_TRUE(match.build());
  qv::Game& game = *match.game;
  ASSERT_TRUE(game.is_local_turn());
  qv::Unit* ship = game.get_player(0)->get_all_units().at(1);
  ship->set_moves(0);
  std::vector<int> started;
  game.start_turn.connect([&](int num, qv::Game*) { started.push_back(num); });
  game.end_turn();
  ASSERT_TRUE(match.run_until([&] {
    return game.FIN || (!started.empty() && started.back() == 0 && game.get_player(0)->startingTurn < 0);
  }));
  EXPECT_EQ(started, (std::vector<int>{1, 2, 0}));
  EXPECT_FALSE(game.FIN);
  EXPECT_EQ(ship->get_moves(), 1);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(game.get_player(p)->turns.size(), 2u) << p;
}

TEST(MatchBuild, OneSeedGivesOneRoundOfPlay) {
  auto play_round = [](MatchBuilder& match, double delta) {
    qv::Game& game = *match.game;
    bool back = false;
    game.start_turn.connect([&](int num, qv::Game*) { back = back || num == 0; });
    game.end_turn();
    return match.run_until([&] { return game.FIN || (back && game.get_player(0)->startingTurn < 0); }, 200000, delta);
  };
  const Opts settings = qvtest::new_match_settings(Opts::MAP_LARGE, Opts::AI_HARD);
  MatchBuilder first(settings, 5150u);
  ASSERT_TRUE(first.build());
  ASSERT_TRUE(play_round(first, MatchBuilder::DELTA));
  MatchBuilder second(settings, 5150u);
  ASSERT_TRUE(second.build(200000, 1.0 / 24.0));
  ASSERT_TRUE(play_round(second, 1.0 / 24.0));
  EXPECT_EQ(fingerprint(*first.game, false), fingerprint(*second.game, false));
}

TEST(MatchBuild, HardTwoFactionComputerStartsWithAStationWhereResourcesAllowIt) {
  int stations = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    MatchBuilder match(qvtest::new_match_settings(Opts::MAP_SMALL, Opts::AI_HARD), seed);
    ASSERT_TRUE(match.build());
    qv::Player& computer = *match.game->get_player(1);
    qv::QVTile* start = match.startPos[1];
    const auto resources = qv::LevelGenerator::count_resources(*start);
    const bool station = resources.ore >= 1 && resources.energy >= 1;
    qv::Unit* first = computer.get_all_units().at(0);
    ASSERT_EQ(first->type, station ? QV::UNIT_COMMAND_STATION : QV::UNIT_CARGOSHIP) << seed;
    EXPECT_EQ(first->get_mpa(), station ? 2 : 4);
    EXPECT_EQ(computer.loadout->types[QV::UNIT_MPA], station ? 2 : 4);
    EXPECT_EQ(match.game->get_player(0)->get_all_units().at(0)->type, QV::UNIT_CARGOSHIP);
    if (station) {
      ++stations;
      ASSERT_EQ(match.game->turnStations.size(), 1u);
      EXPECT_EQ(match.game->turnStations[0].tile, start);
      EXPECT_EQ(match.game->turnStations[0].player, 1);
    }
  }
  // The computer player's best site always has resources on these boards.
  EXPECT_EQ(stations, 6);
}

TEST(Loader, DrivesTheCurtainAndEndsWithTheGroupCalls) {
  for (const bool tutorial : {true, false}) {
    Opts settings = qvtest::new_match_settings(Opts::MAP_SMALL);
    settings.showTutorial = tutorial;
    std::vector<std::string> calls;
    RecordingCurtain* curtain = nullptr;
    int tutorials = 0;
    MatchBuilder match(settings, 99u, true, [&](qv::Game& game) {
      auto hud = std::make_unique<platform::Node>("HUDLayer");
      auto area = std::make_unique<platform::Node>("CurtainArea");
      curtain = area->add_child(std::make_unique<RecordingCurtain>());
      hud->add_child(std::move(area));
      game.add_child(std::move(hud));
      game.add_child(std::make_unique<Listener>(calls));
      game.get_node_as<qv::Loader>("Loader")->launchTutorial = [&](qv::Game&) { ++tutorials; };
    });
    // The bar starts at one step of eleven.
    EXPECT_NEAR(match.loader()->bar(), 100.0 / 11.0, 1e-9);
    // One slice a frame, so that every step shows in a frame of its own (with the frame's budget the
    // last steps may share a frame, however fast the machine).
    match.loader()->frameBudget = std::chrono::microseconds(0);
    std::vector<int> stepsSeen;
    // The bar is (progress + step) / 11 of the whole: below full until the driver has taken step 11,
    // full from then on.
    int barsBelowFull = 0;
    int barsFull = 0;
    match.beforeFrame = [&](int step) {
      if (stepsSeen.empty() || stepsSeen.back() != step) stepsSeen.push_back(step);
      const qv::Loader* driver = match.loader();
      if (!driver || driver->finished()) return;
      if (driver->loadStep < 11) {
        EXPECT_LT(driver->bar(), 100.0) << driver->loadStep;
        ++barsBelowFull;
      } else {
        EXPECT_GE(driver->bar(), 100.0);
        ++barsFull;
      }
    };
    testing::internal::CaptureStdout();
    ASSERT_TRUE(match.build());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Level Loaded\n"), std::string::npos);
    // One label per step: they change only when the step number does.
    EXPECT_EQ(curtain->labels,
              (std::vector<std::string>{"Creating players...", "Generating dust clouds...", "Building the hex grid...",
                                        "Generating stars...", "Placing stars...", "Generating asteroids...",
                                        "Placing asteroids...", "Choosing start positions...", "Placing units...",
                                        "Preparing computer players...", "Finishing..."}));
    EXPECT_TRUE(std::is_sorted(curtain->bars.begin(), curtain->bars.end()));
    EXPECT_GE(curtain->bars.back(), 100.0);
    EXPECT_EQ(curtain->closed, 1);
    const std::string stars = "stars StarControl " + std::to_string(match.addedStars);
    EXPECT_EQ(calls, (std::vector<std::string>{stars, "wrap_up 12", "game_loaded"}));
    EXPECT_EQ(tutorials, tutorial ? 1 : 0);
    EXPECT_TRUE(match.game->LOADED);
    EXPECT_EQ(stepsSeen.front(), 1);
    EXPECT_GT(barsBelowFull, 0);
    EXPECT_GT(barsFull, 0);
  }
}

TEST(Loader, HeadlessBoardWithoutPresentationNodesStillLoads) {
  // No presentation nodes at all, or an asteroid control without models: the asteroids are still
  // drawn (model 0) and counted.
  for (const bool emptyAsteroidControl : {false, true}) {
    Opts settings = qvtest::new_match_settings(Opts::MAP_MEDIUM, Opts::AI_MEDIUM);
    settings.set_playerNumber(6);  // past the three factions of the map size
    MatchBuilder match(settings, 5u, false, [&](qv::Game& game) {
      if (emptyAsteroidControl)
        game.get_arena()->add_child(std::make_unique<qvtest::StandInBlockControl>(
            "AsteroidControl", std::vector<std::shared_ptr<const platform::MeshData>>{}, "AsteroidMat"));
    });
    ASSERT_TRUE(match.build()) << emptyAsteroidControl;
    EXPECT_EQ(match.game->thisPlayer, 2);
    EXPECT_TRUE(match.game->get_player(2)->is_local_player());
    int asteroids = 0;
    for (const auto& tile : match.game->get_arena()->get_arena()) {
      if (!tile->has_asteroid()) continue;
      ++asteroids;
      if (emptyAsteroidControl) {
        EXPECT_EQ(tile->get_asteroid_props()->meshIndex, 0);
      }
    }
    EXPECT_GT(asteroids, 0);
    EXPECT_EQ(match.addedAsteroids, asteroids);
    EXPECT_EQ(match.game->get_players().size(), 3u);
    if (emptyAsteroidControl) {
      EXPECT_EQ(match.game->get_arena()->get_node("AsteroidControl")->get_child_count(), 0);
    }
  }
}

// The load steps during which a worker job runs (the step number has moved on when it starts):
// dust clouds, stars, asteroids, start positions, computer players.
constexpr int WORKER_STEPS[] = {3, 5, 7, 9, 11};

// Holds the worker at its first report below done during `step`, and keeps the last fraction
// reported during that step.
struct HeldJob {
  HeldJob(qv::LevelGenerator& gen, int step) : mainThread(std::this_thread::get_id()) {
    gen.progressHook = [this, &gen, step](double value) {
      if (std::this_thread::get_id() == mainThread || gen.loadStep != step) return;
      lastReport = value;
      if (value < 1.0) gate.hold();
    };
  }
  // The worker stands at the gate with its job under way: the record shows it unfinished.
  void expect_under_way(qv::LevelGenerator& gen) {
    EXPECT_TRUE(gate.holding());
    EXPECT_TRUE(gen.has_worker());
    std::lock_guard<qv::Progress> guard(gen.current_progress);
    EXPECT_FALSE(gen.current_progress.done);
  }
  std::thread::id mainThread;
  qvtest::WorkerGate gate;
  std::atomic<double> lastReport{0.0};
};

// Lets the held worker go when the match it belongs to leaves the tree to be freed: the match's
// children leave last first, and this one is added after the loading driver, which waits for its
// worker as it leaves.
class OpensTheGateWhenFreed : public platform::Node {
 public:
  explicit OpensTheGateWhenFreed(qvtest::WorkerGate& gate) : Node("OpensTheGateWhenFreed"), gate_(gate) {}

 protected:
  void _exit_tree() override { gate_.open(); }

 private:
  qvtest::WorkerGate& gate_;
};

TEST(Loader, LeavingTheMatchDuringLoadingWaitsForTheWorker) {
  // The match is freed while a worker job is held in its middle; the job is let go only once the
  // match's teardown has begun, and it runs to its end before its generator goes.
  for (const int step : WORKER_STEPS) {
    SCOPED_TRACE(step);
    auto match = std::make_unique<MatchBuilder>(qvtest::new_match_settings(Opts::MAP_MEDIUM, Opts::AI_MEDIUM), 77u);
    HeldJob job(*match->generator(), step);
    match->game->add_child(std::make_unique<OpensTheGateWhenFreed>(job.gate));
    for (int frame = 0; frame < 100000 && !job.gate.holding() && match->loader(); ++frame) match->step();
    ASSERT_TRUE(job.gate.wait_reached());
    ASSERT_NE(match->generator(), nullptr);
    EXPECT_EQ(match->generator()->loadStep, step);
    job.expect_under_way(*match->generator());
    EXPECT_FALSE(match->game->LOADED);
    qv::Game* game = match->game;
    match->tree.free_now(game);
    match.reset();
    EXPECT_FALSE(job.gate.gave_up());
    EXPECT_GE(job.lastReport.load(), 1.0);  // it ended its job before the generator was freed
  }
}

// A generator that lets the held worker go from its own destructor, before the destructor of the
// generator proper waits for the worker: freed with its job under way.
class GeneratorOpeningTheGateWhenFreed : public qv::SimplexGenerator {
 public:
  GeneratorOpeningTheGateWhenFreed(qv::Game& game, const Opts& settings, unsigned seed)
      : SimplexGenerator(game, qv::NewMatchSettings::from(settings),
                         Opts::MAP_SIZES[static_cast<std::size_t>(settings.mapSize)].x,
                         Opts::MAP_SIZES[static_cast<std::size_t>(settings.mapSize)].y, 0, 1,
                         Opts::get_players_for_map_size(settings.mapSize), 0, 0, seed) {}
  ~GeneratorOpeningTheGateWhenFreed() override {
    if (gate) gate->open();
  }
  qvtest::WorkerGate* gate = nullptr;
};

TEST(Loader, AGeneratorDroppedWithItsJobUnderWayWaitsForIt) {
  // Every worker job, held in its middle and let go only by the generator's destructor.
  for (const int step : WORKER_STEPS) {
    SCOPED_TRACE(step);
    const Opts settings = qvtest::new_match_settings(Opts::MAP_LARGE, Opts::AI_MEDIUM);
    MatchBuilder match(settings, 31u);
    // The driver's own generator has taken no step yet; a generator of the same match stands in.
    ASSERT_EQ(match.loader()->loader->loadStep, 1);
    match.loader()->loader.reset();
    auto generator = std::make_unique<GeneratorOpeningTheGateWhenFreed>(*match.game, settings, 31u);
    HeldJob job(*generator, step);
    generator->gate = &job.gate;
    for (int i = 0; i < 100000 && !job.gate.holding() && generator->loadStep <= step; ++i) {
      if (generator->has_worker() && generator->loadStep == step) break;
      generator->join_worker();
      generator->load_step(MatchBuilder::DELTA);
    }
    ASSERT_TRUE(job.gate.wait_reached());
    EXPECT_EQ(generator->loadStep, step);
    job.expect_under_way(*generator);
    generator.reset();
    EXPECT_FALSE(job.gate.gave_up());
    EXPECT_GE(job.lastReport.load(), 1.0);
  }
}

TEST(Loader, ABusyProgressLockLeavesEverythingToALaterFrame) {
  MatchBuilder match(qvtest::new_match_settings(Opts::MAP_XLARGE), 12u);
  ASSERT_TRUE(match.loader());
  qv::LevelGenerator* gen = match.generator();
  while (!gen->has_worker()) match.step();
  // Another thread holds the record's lock: the frames go on without waiting and show nothing new.
  std::mutex m;
  std::condition_variable cv;
  bool held = false;
  bool release = false;
  std::thread holder([&] {
    std::lock_guard<qv::Progress> guard(gen->current_progress);
    std::unique_lock<std::mutex> lock(m);
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return held; });
  }
  const double bar = match.loader()->bar();
  const int step = gen->loadStep;
  match.step(20);
  EXPECT_EQ(match.loader()->bar(), bar);
  EXPECT_EQ(gen->loadStep, step);
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  holder.join();
  ASSERT_TRUE(match.build());
}

TEST(Loader, AGeneratorMadeElsewhereStartsWithItsLabelAndNoTutorial) {
  platform::SceneTree tree;
  qv::register_unit_models(tree.scenes());
  auto root = std::make_unique<qv::Game>(3);
  qv::Game* game = root.get();
  game->set_arena(std::make_unique<qv::Arena>());
  auto hud = std::make_unique<platform::Node>("HUDLayer");
  auto area = std::make_unique<platform::Node>("CurtainArea");
  RecordingCurtain* curtain = area->add_child(std::make_unique<RecordingCurtain>());
  hud->add_child(std::move(area));
  game->add_child(std::move(hud));
  auto driver = std::make_unique<qv::Loader>(
      [](qv::Game& g) {
        auto gen = std::make_unique<qv::SimplexGenerator>(g, qv::NewMatchSettings{}, 32, 16, 0, 1, 2, 0, 0, 17u);
        gen->totalSteps = 9.0;
        return gen;
      },
      "label_reading_save");
  driver->showTutorial = true;
  int tutorials = 0;
  driver->launchTutorial = [&](qv::Game&) { ++tutorials; };
  platform::Weak<qv::Loader> loader = driver.get();
  game->add_child(std::move(driver));
  tree.get_root()->add_child(std::move(root));
  ASSERT_FALSE(curtain->labels.empty());
  EXPECT_EQ(curtain->labels.front(), "Reading saved game...");
  EXPECT_NEAR(curtain->bars.front(), 100.0 / 9.0, 1e-9);
  EXPECT_EQ(game->get_rseed(), 17u);
  for (int i = 0; i < 200000 && loader; ++i) tree.iteration(1.0 / 60.0);
  EXPECT_FALSE(loader);
  EXPECT_TRUE(game->LOADED);
  EXPECT_EQ(tutorials, 0);
  EXPECT_EQ(curtain->closed, 1);
  game->finish_threads_and_block();
}
