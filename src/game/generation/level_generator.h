#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/generation/progress.h"
#include "game/match/arena.h"
#include "game/match/player.h"

namespace qv {

class Game;
class Opts;
class QVTile;

// The options of a new match that the generator reads (from the settings).
struct NewMatchSettings {
  int aiDifficulty = 0;    // Opts::AI_EASY
  bool alliedAI = false;
  int starAmount = 2;      // Opts::QUANTITY_MED
  int asteroidAmount = 2;  // Opts::QUANTITY_MED
  std::string playerHandle;

  static NewMatchSettings from(const Opts& opts);
};

// Makes a computer faction of a new match (number, colour, the settings' difficulty). The default
// makes a computer player (Player_AI) of that difficulty; make_plain_computer_faction makes a plain
// faction, which plays as a computer faction without a planner or memory.
using ComputerFactionFactory = std::function<std::unique_ptr<Player>(Game& game, int num, int color, int difficulty)>;
std::unique_ptr<Player> make_computer_faction(Game& game, int num, int color, int difficulty);  // game/ai/player_ai.cpp
std::unique_ptr<Player> make_plain_computer_faction(Game& game, int num, int color, int difficulty);

// Builds the board and the starting situation of a new match in numbered steps, one step (or one
// slice of a step) per call of load_step. Heavy steps run as a job on one worker thread, which the
// generator owns and joins; light steps that create nodes run on the main thread one slice per call
// (one block of tiles, one column of stars, one unit). Concrete generators supply the dust clouds
// (gen_cloud) and the asteroids (gen_asteroids).
//
// A concrete generator waits for the worker in its own destructor, since the worker may be running
// one of its jobs.
//
// Everything is drawn from the match's random source, which the generator seeds: the same seed and
// settings give the same match, whatever the frame rate.
class LevelGenerator {
 public:
  struct Site {
    QVTile* tile = nullptr;
    int ore = 0;
    int energy = 0;
    int score() const { return ore + std::min(2 * energy, 8); }
  };

  // The game's board (get_arena() of the game) must exist. A seed of none draws a fresh one below 9652877.
  // numPlayers is kept within 2..7 and thisPlayer within the factions.
  LevelGenerator(Game& game, const NewMatchSettings& settings, int width, int height, int colorInt1, int colorInt2,
                 int numPlayers, int thisPlayer, int playerColor, std::optional<unsigned> rseed = std::nullopt);
  virtual ~LevelGenerator();
  LevelGenerator(const LevelGenerator&) = delete;
  LevelGenerator& operator=(const LevelGenerator&) = delete;

  static constexpr unsigned SEED_LIMIT = 9652877;

  // Performs the current step; true once the level is finished. While a worker exists it is called
  // only after the progress record reports done; it joins the worker first.
  virtual bool load_step(double delta);

  // The worker of the step in progress (finished or not) exists.
  bool has_worker() const { return thread.joinable(); }
  // Blocks until the worker of the step in progress has ended.
  void join_worker();

  // Assigns the progress under the record's lock; set_progress_done assigns 1.1.
  void set_progress(double value);
  void set_progress_done() { set_progress(1.1); }
  // Test seam: set_progress calls it with every fraction a job reports, on the job's thread and
  // before the record takes the value (so a test can hold a worker in the middle of its job).
  // Set it only while no worker runs.
  std::function<void(double value)> progressHook;

  // Stepped phases, one slice per call, true when the phase is complete.
  bool gen_hexgrid_step();
  bool populate_stars_step();
  bool populate_asteroids_step();
  virtual bool populate_units_step();

  // Worker jobs (each ends with set_progress_done); public so that tests can run them directly.
  virtual Arena::TileList gen_cloud() = 0;
  void gen_stars_random();
  virtual void gen_asteroids();
  void gen_start_pos_random();
  void gen_start_pos_distributed();
  void gen_start_pos_distributed_ai();
  void gen_start_pos_random_ai();
  virtual void init_ai_manager();

  // The start-position job that step 8 runs for the settings.
  enum class StartJob { Random, Distributed, DistributedAI, RandomAI };
  static StartJob start_job_for(int aiDifficulty, bool alliedAI, int numPlayers);
  // Stars to place for a board and a star amount.
  static int total_stars_for(int width, int height, int starAmount);
  // Ore and energy within the station's resource range of a tile.
  static Site count_resources(QVTile& tile);
  // The same, searching with a list the caller keeps between calls.
  static Site count_resources(QVTile& tile, std::vector<QVTile*>& range);

  // Orders sites best first (score = ore + min(2 x energy, 8)); equal scores keep their order.
  static void sort_resource_locales(std::vector<Site>& sites);

  ComputerFactionFactory computerFactory = make_computer_faction;

  std::thread thread;
  int loadStep = 1;
  double totalSteps = 11.0;
  int loadX = 0;
  int loadY = 0;
  unsigned rseed = 0;
  int WIDTH = 0;
  int HEIGHT = 0;
  Game& game;
  Arena& arena;
  int colorInt1 = 0;
  int colorInt2 = 0;
  int numPlayers = 2;
  int thisPlayer = 0;
  std::array<int, 7> playerColors{};
  std::vector<QVTile*> startPos;
  int startDistance = 15;
  int totalStars = 56;
  int added_stars = 0;
  int added_asteroids = 0;
  Progress current_progress;

  // Settings of the new match.
  int aiDifficulty = 0;
  bool alliedAI = false;
  int starAmount = 2;
  int asteroidAmount = 2;
  std::string playerHandle;

  // The sites of the last scan, best first, as the start-position jobs leave them.
  std::vector<Site> resourceLocales;

 protected:
  // Sets progress 0 (or `progress`) and the translated label, and moves to the next step.
  void next_step(const char* labelKey, double progress = 0.0);
  // Starts a worker job.
  void start_worker(std::function<void()> job);
  // Number of asteroid models (the board's AsteroidControl, else 9), read on the main thread.
  int asteroidModels = 9;

 private:
  // The start-position helpers. Candidates are every tile of the board in board order, less the
  // ones struck out.
  void reset_candidates();
  void scan_sites();
  void strike_range(QVTile* origin, int steps);
  void claim(QVTile* tile);
  QVTile* random_candidate();
  // Takes the best site off the list, else a random candidate; nullptr when none is left at all.
  QVTile* pick_best_or_random();
  QVTile* uniform_tile(const std::vector<QVTile*>& tiles);
  void run_start_job();
  bool block_step(platform::Node* hostNode, bool asteroids, int& madeBlocks);
  // Columns and rows of the host's blocks (8 x 8 without a host; never below 1).
  static glm::ivec2 block_size(const platform::Node* hostNode);

  Arena::TileList newTiles_;
  std::vector<QVTile*> candidates_;
  std::vector<char> struck_;  // by board index
  int gridBlocks_ = 0;
  int asteroidBlocks_ = 0;
};

}  // namespace qv
