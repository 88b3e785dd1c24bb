/*
 * Builds a new match by running one numbered step per load_step call, from making the players to
 * showing the placed units to the computer factions. Steps that create nodes run in slices on the
 * calling thread, while heavier jobs run on a worker that is joined before the next step uses
 * their results. The slices share the cursors loadX and loadY, which a finished phase sets back to
 * 0 for the next one. The start jobs write startPos, and the unit step reads it. Random choices
 * come from game.random, so the order of the draws is part of what a seed produces.
 */
#include "game/generation/level_generator.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "game/ai/player_ai.h"
#include "game/generation/mesh_block.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/generation/board_hosts.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

constexpr int MAX_FACTIONS = QV::PLAYER_COLOR_COUNT;

MeshBlockHost* block_host(platform::Node* node) { return dynamic_cast<MeshBlockHost*>(node); }

}  // namespace

NewMatchSettings NewMatchSettings::from(const Opts& opts) {
  return {opts.aiDifficulty, opts.alliedAI, opts.starAmount, opts.asteroidAmount, opts.playerHandle};
}

// The difficulty is there to fit ComputerFactionFactory and has no effect on the player made here.
std::unique_ptr<Player> make_plain_computer_faction(Game& game, int num, int color, int /*difficulty*/) {
  return std::make_unique<Player>(&game, num, color);
}

// Width and height are raised to at least 1 because gen_stars_random takes random numbers modulo
// both and populate_stars_step divides by their product.
LevelGenerator::LevelGenerator(Game& g, const NewMatchSettings& settings, int width, int height, int color1, int color2,
                               int players, int localPlayer, int playerColor, std::optional<unsigned> seed)
    : WIDTH(std::max(width, 1)),
      HEIGHT(std::max(height, 1)),
      game(g),
      arena(*g.get_arena()),
      colorInt1(color1),
      colorInt2(color2),
      numPlayers(std::clamp(players, 2, MAX_FACTIONS)),
      aiDifficulty(settings.aiDifficulty),
      alliedAI(settings.alliedAI),
      starAmount(settings.starAmount),
      asteroidAmount(settings.asteroidAmount),
      playerHandle(settings.playerHandle) {
  // A local player past the factions of this board would have no faction of its own.
  thisPlayer = std::clamp(localPlayer, 0, numPlayers - 1);
  if (thisPlayer != localPlayer)
    platform::log_format("Level generator: player number %d is not among %d factions, using %d", localPlayer,
                         numPlayers, thisPlayer);
  // The game takes the clamped number rather than the requested one, so that it names a faction
  // that step 1 really makes.
  game.thisPlayer = thisPlayer;
  game.playerTurn = thisPlayer;

  if (seed) {
    rseed = *seed;
  } else {
    // A drawn seed is kept in rseed and then used like a given one, so the match can be built
    // again from that number and the same settings.
    game.random.randomize();
    rseed = game.random.randi() % SEED_LIMIT;
  }
  game.seed_random(rseed);

  // The colours run on from playerColor and wrap round, so no two factions share one: with seven
  // colours and playerColor 5 the factions get 5, 6, 0, 1, 2, 3, 4.
  for (int i = 0; i < MAX_FACTIONS; ++i) playerColors[static_cast<std::size_t>(i)] = (playerColor + i) % MAX_FACTIONS;
  totalStars = total_stars_for(WIDTH, HEIGHT, starAmount);
  // A faction whose entry is still null when the units are placed gets none.
  startPos.assign(static_cast<std::size_t>(numPlayers), nullptr);
}

// Destroying a std::thread that is still joinable terminates the program.
LevelGenerator::~LevelGenerator() { join_worker(); }

// After the join the thread is no longer joinable, so has_worker turns false and a second call
// does nothing.
void LevelGenerator::join_worker() {
  if (thread.joinable()) thread.join();
}

// The share of tiles is rounded to the nearest whole star: a board of 50 x 40 has 2000 tiles and
// gets 28, 56 or 84 stars for low, medium and high.
int LevelGenerator::total_stars_for(int width, int height, int starAmount) {
  double share = 0.0;
  switch (starAmount) {
    case Opts::QUANTITY_LOW: share = 0.014; break;
    case Opts::QUANTITY_MED: share = 0.028; break;
    case Opts::QUANTITY_HIGH: share = 0.042; break;
    default: share = 0.0; break;  // no star amount: no stars
  }
  return static_cast<int>(std::lround(width * height * share));
}

// alliedAI matters in the default branch alone, and from five factions up: six allied factions get
// RandomAI, four get DistributedAI. On medium, two factions get DistributedAI and three get
// Distributed.
LevelGenerator::StartJob LevelGenerator::start_job_for(int aiDifficulty, bool alliedAI, int numPlayers) {
  switch (aiDifficulty) {
    case Opts::AI_EASY: return StartJob::Random;
    case Opts::AI_MEDIUM: return numPlayers < 3 ? StartJob::DistributedAI : StartJob::Distributed;
    default: return alliedAI && numPlayers >= 5 ? StartJob::RandomAI : StartJob::DistributedAI;
  }
}

// The hook runs before the lock is taken, so a hook that holds up the worker does not keep the
// display from reading the record.
void LevelGenerator::set_progress(double value) {
  if (progressHook) progressHook(value);
  std::lock_guard<Progress> guard(current_progress);
  current_progress.set_progress(value);
}

// Writes the record without its lock, so it may run only while no worker does. load_step therefore
// calls it after the join and before start_worker; called later, it could overwrite what the new
// job has already reported.
void LevelGenerator::next_step(const char* labelKey, double progress) {
  current_progress.set_progress(progress);
  current_progress.section = platform::tr(labelKey);
  ++loadStep;
}

// The previous worker must be joined by now, since assigning to a joinable std::thread terminates
// the program.
void LevelGenerator::start_worker(std::function<void()> job) { thread = std::thread(std::move(job)); }

// A case that returns before next_step leaves loadStep as it is, so the next call runs the same
// case with its next slice. The join comes first because most cases read what the last job wrote.
bool LevelGenerator::load_step(double /*delta*/) {
  join_worker();
  switch (loadStep) {
    case 1: {
      std::vector<std::unique_ptr<Player>> players;
      for (int i = 0; i < numPlayers; ++i) {
        const int color = playerColors[static_cast<std::size_t>(i)];
        // computerFactory is first used here, so a caller that wants another factory must set it
        // before the first call.
        if (i == thisPlayer) players.push_back(std::make_unique<Player>(&game, i, color, playerHandle));
        else players.push_back(computerFactory(game, i, color, aiDifficulty));
      }
      game.set_players(std::move(players));
      next_step("label_create_players");
      return false;
    }
    case 2:
      next_step("label_gen_dust");
      // The worker fills newTiles_ and the next case reads it after the join, which is why the
      // list needs no lock of its own.
      start_worker([this] { newTiles_ = gen_cloud(); });
      return false;
    case 3:
      if (!arena.init_arena(std::move(newTiles_), WIDTH, HEIGHT, colorInt1, colorInt2))
        platform::log_line("Level generator: the board could not be made");
      // A moved-from list has no guaranteed content, so it is emptied explicitly.
      newTiles_.clear();
      next_step("label_gen_hex");
      return false;
    case 4:
      if (!gen_hexgrid_step()) return false;
      next_step("label_gen_stars");
      start_worker([this] { gen_stars_random(); });
      return false;
    // Does no work of its own: entering it has already joined the star job, and it puts up the
    // label before the slices start. Steps 7 and 9 do the same for the jobs before them.
    case 5:
      next_step("label_pop_stars");
      return false;
    case 6: {
      if (!populate_stars_step()) return false;
      platform::Node* starControl = arena.get_node("StarControl");
      // Sent once, after the last column, so listeners find the star nodes in place.
      if (platform::SceneTree* tree = game.get_tree())
        tree->call_group<StarsInitListener>("star_init_notify", &StarsInitListener::stars_initialized, starControl);
      // Read before the job starts, so the worker need not go through the nodes. A host without
      // meshes gives 1, and a missing host leaves the default.
      if (MeshBlockHost* host = block_host(arena.get_node("AsteroidControl")))
        asteroidModels = std::max(1, static_cast<int>(host->get_block_meshes().size()));
      next_step("label_gen_ast");
      start_worker([this] { gen_asteroids(); });
      return false;
    }
    case 7:
      next_step("label_pop_ast");
      return false;
    case 8:
      if (!populate_asteroids_step()) return false;
      next_step("label_place_start");
      start_worker([this] { run_start_job(); });
      return false;
    case 9:
      next_step("label_pop_unit");
      return false;
    case 10:
      if (!populate_units_step()) return false;
      next_step("label_init_ai");
      start_worker([this] { init_ai_manager(); });
      return false;
    case 11:
      next_step("label_fin", 1.0);
      return false;
    // Reached at step 12. loadStep no longer moves, so a further call would report true again.
    default:
      platform::log_line("Level Loaded");
      set_progress_done();
      return true;
  }
}

// --- board slices ---------------------------------------------------------------------------

glm::ivec2 LevelGenerator::block_size(const platform::Node* hostNode) {
  const auto* host = dynamic_cast<const MeshBlockHost*>(hostNode);
  if (!host) return glm::ivec2(MeshBlockHost::DEFAULT_BLOCK_SIZE);
  // block_step divides by both sizes, so neither may be 0.
  return glm::max(glm::ivec2(host->get_block_width(), host->get_block_height()), glm::ivec2(1));
}

// Builds block (loadX, loadY) under the host and moves the cursors on, column by column; true
// after the last block.
bool LevelGenerator::block_step(platform::Node* hostNode, bool asteroids, int& madeBlocks) {
  const glm::ivec2 size = block_size(hostNode);
  const int bw = size.x;
  const int bh = size.y;
  // Rounds up so that a partial block at the edge is built too: 50 columns in blocks of 8 give (50
  // + 7) / 8 = 7 blocks, the last one starting at column 48 with two real columns.
  const int numX = (WIDTH + bw - 1) / bw;
  const int numY = (HEIGHT + bh - 1) / bh;
  const int startX = loadX * bw;
  const int startY = loadY * bh;
  // The negative of the position given to the block further down, so the two cancel out and the
  // tiles keep their place on the board. Hex columns stand three quarters of a tile width apart,
  // hence the 0.75.
  const glm::vec3 offset(static_cast<float>(-startX * QV::TILE_WIDTH * 0.75), 0.0f,
                         static_cast<float>(-startY * QV::TILE_HEIGHT));
  MeshBlockHost* host = block_host(hostNode);
  std::vector<std::shared_ptr<const platform::MeshData>> sources;
  if (host) sources = host->get_block_meshes();
  // Sources come from the host alone, so a non-empty list also proves that host and hostNode are
  // not null.
  if (!sources.empty()) {
    auto block = std::make_unique<MeshBlock>();
    int count = 0;
    if (asteroids) {
      count = block->create_mesh(arena, sources, startX, startY, bw, bh, static_cast<float>(QV::TILE_HALF_HEIGHT),
                                 offset, asteroid_block_props);
    } else {
      const float scale = static_cast<float>(QV::TILE_WIDTH / QV::BASE_TILE_SIZE * 0.9);
      count = block->create_mesh(arena, sources, startX, startY, bw, bh, scale, offset);
    }
    if (asteroids) added_asteroids += count;
    // An asteroid block without any asteroid is dropped here, while a grid block is kept whatever
    // its count.
    if (!asteroids || count > 0) {
      block->position = glm::vec3(static_cast<float>(startX * QV::TILE_WIDTH * 0.75), 0.0f,
                                  static_cast<float>(startY * QV::TILE_HEIGHT));
      block->material = host->get_block_material();
      // The move gives the block to the host node, so its position and material have to be set
      // before this line.
      hostNode->add_child(std::move(block));
      ++madeBlocks;
    }
  } else if (asteroids) {
    // No asteroid models (a headless board): the asteroid tiles are counted all the same.
    for (int x = startX; x < std::min(startX + bw, WIDTH); ++x)
      for (int y = startY; y < std::min(startY + bh, HEIGHT); ++y)
        if (const QVTile* tile = arena.get_tile(x, y); tile && tile->has_asteroid()) ++added_asteroids;
  } else {
    ++madeBlocks;
  }
  // Serves the display only. Empty asteroid blocks are not counted in madeBlocks, so the end of
  // the phase is decided by the cursors below and not by this fraction.
  current_progress.set_progress(static_cast<double>(madeBlocks) / (numX * numY));
  // With 2 x 2 blocks the calls build (0,0), (0,1), (1,0) and (1,1); the fourth returns true and
  // leaves both cursors at 0.
  if (++loadY < numY) return false;
  loadY = 0;
  if (++loadX < numX) return false;
  loadX = 0;
  return true;
}

bool LevelGenerator::gen_hexgrid_step() { return block_step(arena.get_node("GridControl"), false, gridBlocks_); }

bool LevelGenerator::populate_asteroids_step() {
  return block_step(arena.get_node("AsteroidControl"), true, asteroidBlocks_);
}

// Handles one column per call, with loadX as the column. Without a star host the stars are still
// counted in added_stars, but no nodes are made.
bool LevelGenerator::populate_stars_step() {
  platform::Node* starControl = arena.get_node("StarControl");
  auto* host = dynamic_cast<StarHost*>(starControl);
  for (int y = 0; y < HEIGHT; ++y) {
    QVTile* tile = arena.get_tile(loadX, y);
    if (!tile || !tile->has_star()) continue;
    ++added_stars;
    if (host) {
      if (std::unique_ptr<platform::Node> star = host->new_star_to_tile(*tile)) starControl->add_child(std::move(star));
    }
  }
  current_progress.set_progress(static_cast<double>((loadX + 1) * HEIGHT) / (WIDTH * HEIGHT));
  if (++loadX < WIDTH) return false;
  loadX = 0;
  return true;
}

// --- worker jobs ----------------------------------------------------------------------------

void LevelGenerator::gen_stars_random() {
  for (int i = 0; i < totalStars; ++i) {
    // Each star gets up to 100 tries at a tile inside the cloud that has no star yet. When they
    // all fail the star is left out, so a board with little cloud can end up with fewer than
    // totalStars.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const int x = static_cast<int>(game.random.randi() % static_cast<unsigned>(WIDTH));
      const int y = static_cast<int>(game.random.randi() % static_cast<unsigned>(HEIGHT));
      QVTile* tile = arena.get_tile(x, y);
      if (!tile || tile->has_star() || !tile->in_cloud()) continue;
      StarProps star;
      star.scale = static_cast<float>(game.random.randf_range(0.29, 0.42));
      tile->set_star_props(star);
      break;
    }
    // Stays below 1 even for the last star, 55/56 with 56 stars, so the job is reported as
    // finished by set_progress_done alone. With no stars the loop is skipped and nothing is
    // divided by 0.
    set_progress(static_cast<double>(i) / totalStars);
  }
  set_progress_done();
}

// Places nothing, but must still report done, because Loader waits for that before it takes the
// next step.
void LevelGenerator::gen_asteroids() { set_progress_done(); }

LevelGenerator::Site LevelGenerator::count_resources(QVTile& tile) {
  std::vector<QVTile*> range;
  return count_resources(tile, range);
}

LevelGenerator::Site LevelGenerator::count_resources(QVTile& tile, std::vector<QVTile*>& range) {
  Site site{&tile, 0, 0};
  // The two tests are independent, so a tile with both an asteroid and a star adds to both sums.
  for (const QVTile* t : Math::get_tile_range(&tile, QV::COMMAND_STATION_RESOURCE_RANGE, range)) {
    if (t->has_asteroid()) site.ore += QV::ASTEROID_ORE;
    if (t->has_star()) site.energy += QV::STAR_ENERGY;
  }
  return site;
}

// The cap on energy lets ore decide between energy-rich sites: ore 6 with energy 3 scores 12, ore
// 5 with energy 10 scores 13 and not 25. The sort is stable so that ties stay in board order and a
// seed gives the same list each time.
void LevelGenerator::sort_resource_locales(std::vector<Site>& sites) {
  std::stable_sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) { return a.score() > b.score(); });
}

void LevelGenerator::reset_candidates() {
  candidates_.clear();
  for (const auto& tile : arena.get_arena()) candidates_.push_back(tile.get());
  // Has one mark per board tile; strike_range relies on the board being stored column by column.
  struck_.assign(arena.get_arena().size(), 0);
}

// Keeps the tiles that meet both station minimums and fills the first half of the progress,
// leaving the second half to the job that called it.
void LevelGenerator::scan_sites() {
  reset_candidates();
  resourceLocales.clear();
  const auto& tiles = arena.get_arena();
  const double total = static_cast<double>(tiles.size());
  std::vector<QVTile*> range;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Site site = count_resources(*tiles[i], range);
    if (site.energy >= QV::COMMAND_STATION_MIN_ENERGY && site.ore >= QV::COMMAND_STATION_MIN_ORE)
      resourceLocales.push_back(site);
    // Reports once per full column instead of per tile, which spares a lock for each tile. On a 50
    // x 40 board the first report comes after 40 tiles, with 0.01.
    if ((i + 1) % static_cast<std::size_t>(HEIGHT) == 0) set_progress(0.5 * static_cast<double>(i + 1) / total);
  }
  sort_resource_locales(resourceLocales);
  set_progress(0.5);
}

// Marks the range first and then filters both lists in one pass each. Erasing keeps the order, so
// resourceLocales stays sorted best first. A null origin is accepted because the pick before it
// may have found no tile.
void LevelGenerator::strike_range(QVTile* origin, int steps) {
  if (!origin) return;
  const int rows = arena.get_map_height();
  // With 40 rows, tile (3, 4) has index 3 * 40 + 4 = 124.
  auto index = [rows](const QVTile* t) { return static_cast<std::size_t>(t->x * rows + t->y); };
  for (const QVTile* t : Math::get_tile_range(origin, steps)) struck_[index(t)] = 1;
  auto struck = [&](const QVTile* t) { return struck_[index(t)] != 0; };
  std::erase_if(candidates_, struck);
  std::erase_if(resourceLocales, [&](const Site& s) { return struck(s.tile); });
}

void LevelGenerator::claim(QVTile* tile) { strike_range(tile, startDistance); }

// The empty test also guards the modulo. A list of one tile still uses up a random number.
QVTile* LevelGenerator::uniform_tile(const std::vector<QVTile*>& tiles) {
  if (tiles.empty()) return nullptr;
  return tiles[game.random.randi() % tiles.size()];
}

// Callers must store each start in startPos before asking for the next, because the fallback
// recognises taken tiles by that list.
QVTile* LevelGenerator::random_candidate() {
  if (!candidates_.empty()) return uniform_tile(candidates_);
  // Every candidate is struck out (many factions on a crowded board): take a tile that is neither
  // a start nor next to one, else any tile that is not a start.
  platform::log_line("Level generator: no candidate start tile left, taking a free tile");
  auto nearStart = [this](const QVTile* t, bool withNeighbours) {
    for (const QVTile* s : startPos) {
      if (!s) continue;
      if (s == t) return true;
      if (withNeighbours)
        for (const QVTile* n : s->get_surrounding())
          if (n == t) return true;
    }
    return false;
  };
  for (const bool withNeighbours : {true, false}) {
    std::vector<QVTile*> free;
    for (const auto& tile : arena.get_arena())
      if (!nearStart(tile.get(), withNeighbours)) free.push_back(tile.get());
    if (!free.empty()) return uniform_tile(free);
  }
  // Reached when every tile is a start already, as for the second faction on a board of one tile.
  return nullptr;
}

QVTile* LevelGenerator::pick_best_or_random() {
  if (!resourceLocales.empty()) {
    QVTile* best = resourceLocales.front().tile;
    resourceLocales.erase(resourceLocales.begin());
    return best;
  }
  return random_candidate();
}

void LevelGenerator::run_start_job() {
  switch (start_job_for(aiDifficulty, alliedAI, numPlayers)) {
    case StartJob::Random: gen_start_pos_random(); break;
    case StartJob::Distributed: gen_start_pos_distributed(); break;
    case StartJob::DistributedAI: gen_start_pos_distributed_ai(); break;
    case StartJob::RandomAI: gen_start_pos_random_ai(); break;
  }
}

// Ignores resources: each start is drawn from the tiles not yet struck out around earlier ones.
void LevelGenerator::gen_start_pos_random() {
  reset_candidates();
  for (int p = 0; p < numPlayers; ++p) {
    QVTile* start = random_candidate();
    startPos[static_cast<std::size_t>(p)] = start;
    // Nobody picks after the last faction, so its range need not be struck out.
    if (p < numPlayers - 1) strike_range(start, startDistance);
    set_progress(static_cast<double>(p) / (numPlayers - 1));
  }
  set_progress_done();
}

void LevelGenerator::gen_start_pos_distributed() {
  scan_sites();
  // The best site is taken off the list before anyone picks, and the sites and candidates within
  // resource range of it go too, so the factions start with what is left.
  if (!resourceLocales.empty()) {
    QVTile* reserve = resourceLocales.front().tile;
    resourceLocales.erase(resourceLocales.begin());
    strike_range(reserve, QV::COMMAND_STATION_RESOURCE_RANGE);
  }
  std::vector<int> queue;
  for (int p = 0; p < numPlayers; ++p)
    if (p != thisPlayer) queue.push_back(p);
  // With more than three factions the local player picks last but one. For five, picks 0 to 2 go
  // to the others in random order, pick 3 to the local player and pick 4 to the last one in the
  // queue. With two or three, the local start is chosen after the loop.
  const bool localPicks = numPlayers > 3;
  const int picks = numPlayers - 1 + (localPicks ? 1 : 0);
  for (int pick = 0; pick < picks; ++pick) {
    int picker = thisPlayer;
    if (!(localPicks && pick == numPlayers - 2)) {
      // When one faction is left it is taken without a draw, so adding one here would shift the
      // random numbers that follow.
      std::size_t index = queue.size() - 1;
      if (queue.size() > 1) index = game.random.randi() % queue.size();
      picker = queue[index];
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
    }
    QVTile* start = pick_best_or_random();
    startPos[static_cast<std::size_t>(picker)] = start;
    claim(start);
    set_progress(0.5 + 0.5 * (pick + 1) / picks);
  }
  if (!localPicks) {
    startPos[static_cast<std::size_t>(thisPlayer)] =
        resourceLocales.empty() ? random_candidate() : resourceLocales.front().tile;
  }
  set_progress_done();
}

// The other factions take the best sites in random order; the local player comes last and gets a
// random candidate outside their struck ranges, whatever its resources.
void LevelGenerator::gen_start_pos_distributed_ai() {
  scan_sites();
  std::vector<int> queue;
  for (int p = 0; p < numPlayers; ++p)
    if (p != thisPlayer) queue.push_back(p);
  const int picks = static_cast<int>(queue.size());
  for (int pick = 0; pick < picks; ++pick) {
    std::size_t index = queue.size() - 1;
    if (queue.size() > 1) index = game.random.randi() % queue.size();
    const int picker = queue[index];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
    QVTile* start = pick_best_or_random();
    startPos[static_cast<std::size_t>(picker)] = start;
    claim(start);
    // Dividing by picks + 1 leaves room for the local start: with two factions the one pick
    // reports 0.75.
    set_progress(0.5 + 0.5 * (pick + 1) / (picks + 1));
  }
  startPos[static_cast<std::size_t>(thisPlayer)] = random_candidate();
  set_progress_done();
}

void LevelGenerator::gen_start_pos_random_ai() {
  scan_sites();
  QVTile* local = nullptr;
  if (!resourceLocales.empty()) {
    // The local player gets one of the best 51 sites at most: 200 sites allow indices 0 to 50, ten
    // sites 0 to 9. The others then get random candidates away from it.
    const double top = std::min(50.0, static_cast<double>(resourceLocales.size() - 1));
    const auto index = static_cast<std::size_t>(std::lround(game.random.randf_range(0.0, top)));
    local = resourceLocales[std::min(index, resourceLocales.size() - 1)].tile;
  } else {
    local = random_candidate();
  }
  startPos[static_cast<std::size_t>(thisPlayer)] = local;
  claim(local);
  for (int p = 0; p < numPlayers; ++p) {
    if (p == thisPlayer) continue;
    QVTile* start = random_candidate();
    startPos[static_cast<std::size_t>(p)] = start;
    if (p != numPlayers - 1) strike_range(start, startDistance);
    set_progress(0.5 + 0.5 * (p + 1) / numPlayers);
  }
  set_progress_done();
}

// --- starting units -------------------------------------------------------------------------

bool LevelGenerator::populate_units_step() {
  // The cursors change meaning here: loadY is the faction and loadX its unit, 0 for the station or
  // cargo ship and 1 and 2 for the escorts. Three factions take nine calls.
  Player* player = game.get_player(loadY);
  QVTile* start = startPos[static_cast<std::size_t>(loadY)];
  if (player && start) {
    std::unique_ptr<Unit> unit;
    QVTile* tile = start;
    if (loadX == 0) {
      const bool stationStart = aiDifficulty == Opts::AI_HARD && numPlayers < 3 && !player->is_local_player();
      // The start may have been a random fallback, so its resources are counted again; if they
      // fall short the faction gets a cargo ship instead.
      const Site resources = stationStart ? count_resources(*start) : Site{};
      if (stationStart && resources.ore >= QV::COMMAND_STATION_MIN_ORE &&
          resources.energy >= QV::COMMAND_STATION_MIN_ENERGY) {
        unit = make_unit(QV::UNIT_COMMAND_STATION, &game);
        // The cast is unchecked and relies on make_unit giving a CommandStation for this type.
        auto* station = static_cast<CommandStation*>(unit.get());
        station->calcBoundaries = true;
        // The same amount goes to the unit and to the player's loadout, so the two figures have to
        // be changed together.
        station->set_mpa(2);
        player->loadout->add_station_mpa(2);
        game.turnStations.push_back({true, start, loadY, player->color});
      } else {
        unit = make_unit(QV::UNIT_CARGOSHIP, &game);
        unit->set_mpa(QV::CARGOSHIP_MAX_MPA);
        player->loadout->add_unit_type(QV::UNIT_MPA, QV::CARGOSHIP_MAX_MPA);
      }
    } else {
      // A neighbour that holds a unit is struck out and another drawn; with none free the ship
      // is left out.
      std::vector<QVTile*> around(start->get_surrounding().begin(), start->get_surrounding().end());
      tile = nullptr;
      // Ends in every case, since each round either finds a free tile or shortens the list.
      while (!around.empty() && !tile) {
        const std::size_t index = game.random.randi() % around.size();
        if (around[index]->is_occupied()) around.erase(around.begin() + static_cast<std::ptrdiff_t>(index));
        else tile = around[index];
      }
      if (tile) unit = make_unit(QV::UNIT_NIGHTHAWK, &game);
    }
    if (unit && tile && !tile->is_occupied()) {
      unit->place_on(*tile);
      // The tile is given the plain pointer before the player takes ownership; after the move
      // unit.get() would be null.
      tile->set_unit(unit.get(), player, loadY);
      player->add_unit(std::move(unit));
    }
  }
  if (++loadX < 3) return false;
  loadX = 0;
  // Taken after the third unit, so that the snapshot covers the whole starting force.
  if (player) player->turns.push_back(Player::turn_snapshot(*player, nullptr));
  current_progress.set_progress(static_cast<double>(loadY) / numPlayers);
  if (++loadY < numPlayers) return false;
  loadY = 0;
  return true;
}

// Goes through every unit and reports it to each other computer faction that can see its tile, so
// these factions begin with the sightings their starting positions allow.
void LevelGenerator::init_ai_manager() {
  const auto& players = game.get_players();
  int total = 0;
  for (const Player* p : players) total += p->unit_count();
  if (total == 0) {
    set_progress_done();
    return;
  }
  int handled = 0;
  for (Player* owner : players) {
    for (Unit* unit : owner->get_all_units()) {
      for (Player* p : players) {
        if (p == owner || p->is_local_player() || !p->is_computer()) continue;
        if (unit->get_tile() && unit->get_tile()->is_visible(p->get_player_number())) p->unit_sighted(*unit);
      }
      set_progress(static_cast<double>(++handled) / total);
    }
  }
  set_progress_done();
}

}  // namespace qv
