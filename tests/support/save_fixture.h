#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/opts.h"
#include "game/generation/save_game.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"
#include "support/board_fixture.h"

namespace qvtest {

// A match built by hand whose computer factions are real computer players (with their memory of
// the enemy, without a planner running): a board, factions 0 .. players - 1, `local` the local one.
class AiMatchFixture {
 public:
  AiMatchFixture(int width, int height, int players, int local = 0, const TerrainAt& terrain = {},
                 BoardOptions options = {}, bool alliedAI = false);
  ~AiMatchFixture();

  platform::SceneTree tree;
  qv::Game* game = nullptr;

  qv::Player& player(int num) const { return *game->get_player(num); }
  qv::QVTile& tile(int x, int y) const { return *game->get_arena()->get_tile(x, y); }
  // A unit of the type for the faction on tile (x, y), on the board at once.
  qv::Unit& place(int playerNum, int type, int x, int y);
};

// A match rebuilt from a saved game in a fresh match root, through the loading driver, stepped
// frame by frame until it is loaded. `prepare` may add nodes to the tree's root (the music) before
// the match enters it.
class RebuiltMatch {
 public:
  RebuiltMatch(std::shared_ptr<qv::SavedGame> savedGame, qv::Opts* settings = nullptr,
               const std::function<void(platform::Node& root)>& prepare = {});
  ~RebuiltMatch();

  bool build(int maxFrames = 20000);

  platform::SceneTree tree;
  qv::Game* game = nullptr;
  int frames = 0;
};

// Writes the match to `path` and closes the file; the result of saving and closing.
platform::Error save_match(const qv::Game& game, const std::filesystem::path& path, const qv::SaveView& view = {});
// Reads a saved game whole; the object whatever the outcome.
std::shared_ptr<qv::SavedGame> read_save(const std::filesystem::path& path);

// The bytes of two saves of one match are the same but for the date of saving.
void expect_same_but_date(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
bool same_but_date(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// Terrain for hand-built boards of saved-game tests: some tiles in a green cloud, stars and
// asteroids spread over the board.
TileTerrain mixed_terrain(int x, int y);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Everything about a match that a save keeps, as text: board, tiles, units, ghosts, stations and
// their queues and territory, factions with their incomes, counts, turn records and computer
// memory (units named by faction and index among its living units). Equal for equal matches.
// Without `withCounts` the factions' counts by type (which a save does not keep, and a rebuilt match
// counts again from the units) are left out.
std::string match_fingerprint(const qv::Game& game, bool withCounts = true);

// Offsets of the fields of one tile record in a saved game (for tests that damage a file).
struct TileRecordAt {
  std::size_t start = 0;
  std::size_t unitFlag = 0;
  std::size_t ghostFlag = 0;
  std::size_t collectorCount = 0;
  std::size_t end = 0;
};
// Walks the tile records of a saved game's bytes.
std::vector<TileRecordAt> tile_records(const std::vector<std::uint8_t>& bytes);
std::uint64_t read_u64(const std::vector<std::uint8_t>& bytes, std::size_t at);
void write_u64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value);

}  // namespace qvtest
