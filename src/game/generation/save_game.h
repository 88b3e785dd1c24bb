#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/generation/save_format.h"
#include "game/match/turn_snapshot.h"
#include "game/match/arena.h"
#include "platform/io/error.h"
#include "platform/io/file.h"

namespace qv {

class Game;
class QVTile;
class Unit;

// The date and local time of a save.
struct SaveDate {
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  std::int64_t second = 0;
};

// What a save takes from the match's presentation besides the match itself: the minimap picture,
// the music, the grid overlay, the quick-info badges and the camera. The HUD, the camera and the
// music fill it in; the defaults are those of a match without them.
struct SaveView {
  // The preview: 8-bit RGB, 3 bytes a pixel, rows from the top. A picture whose byte count does not
  // match its size is saved as none.
  int previewWidth = 0;
  int previewHeight = 0;
  std::vector<std::uint8_t> previewRGB;
  bool musicStopped = false;
  bool gridVisible = false;
  bool quickInfoVisible = true;
  int zoomToAttacks = 1;
  glm::vec3 camLoc{0.0f};
  double camZoom = 1.0;
  // The date written into the header; none for the local time of saving.
  std::optional<SaveDate> date;
};


// A ghost image as the save stores it; every ghost comes back as a command-station ghost.
struct LoadedGhost {
  int type = 0;
  int player = -1;
  QVTile* tile = nullptr;
  glm::vec3 translation{0.0f};
  glm::vec3 rotation{0.0f};
};

// A computer faction's memory of one enemy faction as read from a save. Every entry names either a
// rebuilt unit or an anonymous id (> 0).
struct LoadedFactionMemory {
  struct Ship {
    Unit* unit = nullptr;
    int id = 0;
    int age = 0;
  };
  struct Station {
    QVTile* tile = nullptr;
    Unit* station = nullptr;
    int id = 0;
    int tileIndex = -1;  // board index of the tile
  };
  int faction = -1;
  std::map<int, std::vector<Ship>> ships;  // by unit type, Nighthawk to cargo ship
  std::vector<Station> stations;
};

// Everything a whole read of a save gives, sized for its factions. The tiles and units are owned
// here until the match is rebuilt from them.
struct LoadedGame {
  Arena::TileList arena;
  unsigned rseed = 0;
  std::vector<bool> playerTypes;  // true for the local player
  std::vector<std::string> playerHandles;
  std::vector<int> playerDifficulty;  // -1 for the local player
  std::vector<int> playerOre;
  std::vector<int> playerEnergy;
  // Per faction, one entry per saved unit: the rebuilt unit or none.
  std::vector<std::vector<std::unique_ptr<Unit>>> playerUnits;
  std::vector<LoadedGhost> ghostUnits;
  std::vector<std::vector<TurnRecord>> playerSnapshots;
  std::vector<StationChange> turnStations;
  // Per faction (empty for the local player): the enemy factions it remembers, in file order.
  std::vector<std::vector<LoadedFactionMemory>> playerMemory;
  std::vector<int> playerMemoryFreedIDs;
  bool gridVisible = false;
  bool quickInfoVisible = true;
  int zoomToAttacks = 1;
  glm::vec3 camLoc{0.0f};
  double camZoom = 1.0;

  LoadedGame();
  ~LoadedGame();
  LoadedGame(LoadedGame&&) noexcept;
  LoadedGame& operator=(LoadedGame&&) noexcept;
};

// One saved-game file: it writes the running match (save), reads the header alone for the load
// menu (load_header) and reads the whole match (load_game) for rebuilding it.
//
// Layout (save_format.h names every field), little-endian, offsets 64-bit and absolute: a header
// (version, header size, total length, the preview, the date, the match's options), a body with the
// seed, the camera and one offset per faction, one record per tile, the station changes since the
// last turn record, then one block per faction with its unit table, unit records, turn records and,
// for a computer faction, its memory. Each record has one writer and one reader, side by side in
// save_game.cpp, naming the same fields.
//
// Reading refuses a file that contradicts itself (ERR_FILE_CORRUPT, with one log line beginning
// "QUENVAR LOAD GAME: ") or that is shorter than it says (ERR_FILE_EOF): offsets and counts beyond
// their bounds, a unit without strength, reals that are not finite or beyond a float's range. Only a
// unit record of a type without a model is skipped. The work of a read is bounded by the file's
// length: every count is paid for with bytes read. Writing goes to a file beside the target, which replaces the
// target when the whole file was written; the previous save stays whole otherwise.
class SavedGame {
 public:
  static constexpr int VERSION_INT = 3;
  static constexpr const char* EXTENSION = "qvsav";
  static constexpr int MAX_TURN_STATIONS = 255;

  SavedGame(const std::filesystem::path& path, platform::File::Mode mode = platform::File::READ);
  ~SavedGame();
  SavedGame(const SavedGame&) = delete;
  SavedGame& operator=(const SavedGame&) = delete;

  // The object's own error when there is one, else the file's.
  platform::Error get_error() const;
  // Closes the file; in write mode this is where the target is replaced, unless saving failed or
  // never ran. Returns get_error().
  platform::Error close();

  // Writes the whole match. The match is left as it was. ERR_INVALID_PARAMETER (and nothing
  // replaced on close) for a file not opened for writing, a match without a board or factions, or
  // a match whose computer faction is planning its turn.
  platform::Error save(const Game& game, const SaveView& view = {});
  platform::Error load_header();
  // Reads everything; none on failure (see get_error). The result is also kept in loadedGame.
  LoadedGame* load_game();
  // Rebuilds one unit from its record; none for a type without a model.
  std::unique_ptr<Unit> load_unit(std::uint64_t playerOffset, int unitIndex);

  int version = -1;
  int headerSize = 0;
  std::uint64_t fileSize = 0;
  int previewWidth = 0;
  int previewHeight = 0;
  std::vector<std::uint8_t> preview;  // RGB pixels, empty for none
  SaveDate date;
  int numPlayers = 0;
  bool alliedAI = false;
  int player = 0;
  int playerColor = 0;
  int mapWidth = 0;
  int mapHeight = 0;
  int mapColor1 = 0;
  int mapColor2 = 0;
  bool musicStopped = false;
  bool allVis = false;
  bool noFog = false;
  int turn = 0;
  std::unique_ptr<LoadedGame> loadedGame;
  platform::Error error = platform::OK;

 private:
  // Sets ERR_FILE_CORRUPT with its log line; returns false for the caller to stop.
  bool corrupt(const std::string& why);
  // One reader per record, each beside its writer in save_game.cpp.
  bool read_body(LoadedGame& loaded);
  bool read_block(LoadedGame& loaded, int index);
  bool read_turn_records(LoadedGame& loaded, int index);
  bool read_memory(LoadedGame& loaded, int index);
  bool read_tiles(LoadedGame& loaded);
  bool read_tile(LoadedGame& loaded, std::size_t index);
  bool read_star(QVTile& tile);
  bool read_asteroid(QVTile& tile);
  bool read_tile_unit(LoadedGame& loaded, QVTile& tile);
  bool read_ghost(LoadedGame& loaded, QVTile& tile);
  bool read_collectors(LoadedGame& loaded, QVTile& tile);
  bool read_turn_stations(LoadedGame& loaded);
  // A field as stored, by its width; the signed ones are 8 or 16 bits wide.
  std::uint64_t take(const save_format::Field& field);
  int take_int(const save_format::Field& field);
  int take_signed(const save_format::Field& field);
  bool take_flag(const save_format::Field& field);
  // A part's 1-or-0 flag; anything else is a damaged file.
  bool read_flag(const save_format::Field& field, bool& present);
  // The unit `index` of faction `owner`, rebuilt on first use (the read position is kept); none when
  // it cannot be rebuilt.
  Unit* unit_of(LoadedGame& loaded, int owner, int index);
  // Whether `bytes` bytes from an absolute offset lie inside the recorded file; a part may end
  // exactly at its end (the local faction's empty memory of the last block does).
  bool fits(std::uint64_t offset, std::uint64_t bytes) const { return offset <= fileSize && bytes <= fileSize - offset; }
  // A stored real that the match keeps as a float (positions, rotations, scales) or as a double:
  // anything not finite, or beyond a float's range, is a damaged file.
  bool read_float(float& out, const char* what);
  bool read_double(double& out, const char* what);

  platform::File file;
  bool headerRead_ = false;
  bool saved_ = false;  // a whole match was written
  std::vector<std::uint64_t> playerOffsets_;
  std::vector<int> unitCounts_;
  std::vector<std::vector<char>> unitTried_;
};

}  // namespace qv
