/*
 * Writes a running match into one binary file and rebuilds it as a LoadedGame. save goes front to
 * back: header, body, tiles, station changes, then a block per faction, with offsets reserved as
 * zero and filled in later. load_game reads the header, the body with the unit counts, the blocks
 * and only then the tiles. Tiles, collectors and memories name a unit by owner and index, and
 * unit_of builds it at its first mention, so they share one object. Values are taken from the
 * current file position, so the order of the calls must match the writer's.
 */
#include "game/generation/save_game.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>
#include <set>
#include <unordered_map>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/generation/save_format.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "game/match/unit_table.h"
#include "platform/io/log.h"

namespace qv {

namespace sf = save_format;

namespace {

constexpr int MAX_FACTIONS = QV::PLAYER_COLOR_COUNT;
constexpr int MEMORY_TYPES = 6;  // every unit type but the MPA

// The largest value a field holds, unsigned and signed.
constexpr std::int64_t most_of(sf::Field f) {
  // A width of 2 gives (1 << 16) - 1 = 65535. A width of 8 is answered apart, because shifting a
  // 64-bit value by 64 is undefined; the values passed to put are signed, so their own maximum is
  // the limit there.
  return f.width >= 8 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (8 * f.width)) - 1;
}
// A width of 1 gives 127 and a width of 2 gives 32767. The negative side reaches one further,
// which put_signed allows for with -most - 1.
constexpr std::int64_t most_signed_of(sf::Field f) { return (std::int64_t{1} << (8 * f.width - 1)) - 1; }

SaveDate local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts months from 0 and years from 1900: a tm_mon of 5 and a tm_year of 125
  // become month 6 of 2025.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec};
}

// The living units of a faction in its unit order: they number the units in the file.
struct LivingUnits {
  // Borrowed pointers: the match must neither free units nor change which are alive while a save
  // runs, since the unit tables, tiles, collectors and memories all rely on this one numbering.
  std::vector<Unit*> list;
  std::unordered_map<const Unit*, int> index;

  explicit LivingUnits(const Player& player) {
    for (Unit* u : player.get_all_units()) {
      if (!u->is_alive()) continue;
      // The index is the list's size before the push, so dead units leave no gap: of a living, a
      // dead and a living unit, the two living ones get 0 and 1.
      index.emplace(u, static_cast<int>(list.size()));
      list.push_back(u);
    }
  }
  int find(const Unit* unit) const {
    const auto it = index.find(unit);
    return it == index.end() ? -1 : it->second;
  }
};

// Writes records field by field at the end of the file. A record (or each fixed part of one) begins
// where it starts, and each field is written in its place; a field whose value is known only later
// (an offset, a count) is reserved and filled in once it is.
class RecordWriter {
 public:
  // The place of a value that is still to come. The position is absolute in the file, so the slot
  // stays good after begin has moved the start of the current record.
  struct Slot {
    std::uint64_t at = 0;
    sf::Field field;
  };

  explicit RecordWriter(platform::File& f) : file_(f) {}
  std::uint64_t here() const { return file_.get_position(); }
  // Sets the origin from which in_place measures. It is needed before each fixed part, also after
  // bytes of variable length such as the preview or the handle, because the fields behind them
  // count from 0 again.
  void begin() { start_ = here(); }

  // An unsigned field; a value beyond its width is cut to its range.
  void put(sf::Field f, std::int64_t value) {
    in_place(f);
    // A value of 300 in a one-byte field is stored as 255 and -5 as 0. Without the clamp the cast
    // in store would keep just the low byte, which for 300 is 44.
    store(f, static_cast<std::uint64_t>(std::clamp<std::int64_t>(value, 0, most_of(f))));
  }
  void put_flag(sf::Field f, bool value) { put(f, value ? 1 : 0); }
  // A two's-complement field, cut to its range.
  void put_signed(sf::Field f, std::int64_t value) {
    in_place(f);
    const std::int64_t most = most_signed_of(f);
    // For one byte, -200 is cut to -128. The cast to unsigned keeps the two's complement bits and
    // store writes the low bytes of them, so -1 becomes the byte 255, which take_signed turns back
    // into -1.
    store(f, static_cast<std::uint64_t>(std::clamp(value, -most - 1, most)));
  }
  void put_real(sf::Field f, double value) {
    in_place(f);
    file_.store_double(value);
  }
  void put_bytes(std::span<const std::uint8_t> bytes) { file_.store_buffer(bytes); }
  void put_text(std::string_view text) { file_.store_raw_string(text); }

  Slot reserve(sf::Field f) {
    const Slot slot{here(), f};
    // The zero takes up the field's full width, so that whatever is written next already lands in
    // its final place.
    put(f, 0);
    return slot;
  }
  void fill(const Slot& slot, std::uint64_t value) {
    // Overwrites the reserved bytes in place. The way back to the end is required, because the
    // other writes append at the current position. Unlike put, this does not clamp, so the caller
    // must pass a value that fits the field.
    file_.seek(slot.at);
    store(slot.field, value);
    file_.seek_end();
  }
  // Fills the slot with the current end of the file.
  void fill_here(const Slot& slot) { fill(slot, here()); }

 private:
  // Compares the file position with the field's offset in the current record, which catches a
  // skipped or swapped field or a forgotten begin. With NDEBUG the assert vanishes and the
  // parameter is unused, hence the attribute.
  void in_place([[maybe_unused]] sf::Field f) const {
    // A file that failed stops moving; the save reports its error.
    assert((file_.get_error() != platform::OK || here() == start_ + f.at) && "a saved-game field written out of its place");
  }
  void store(sf::Field f, std::uint64_t value) {
    // The default branch serves the 8-byte fields; the format uses widths of 1, 2, 4 and 8.
    switch (f.width) {
      case 1: file_.store_8(static_cast<std::uint8_t>(value)); break;
      case 2: file_.store_16(static_cast<std::uint16_t>(value)); break;
      case 4: file_.store_32(static_cast<std::uint32_t>(value)); break;
      default: file_.store_64(value); break;
    }
  }

  platform::File& file_;
  std::uint64_t start_ = 0;
};

}  // namespace

// These are defined here because destroying the owned units and tiles needs their complete types,
// which the includes above provide.
LoadedGame::LoadedGame() = default;
LoadedGame::~LoadedGame() = default;
LoadedGame::LoadedGame(LoadedGame&&) noexcept = default;
LoadedGame& LoadedGame::operator=(LoadedGame&&) noexcept = default;

SavedGame::SavedGame(const std::filesystem::path& path, platform::File::Mode mode) : file(path, mode) {}

// The result of close is lost here, so a caller who must know whether the save reached its place
// has to call close before. The second call then finds the file no longer open and does nothing
// more.
SavedGame::~SavedGame() { close(); }

// The object's own error, for example a corrupt record, goes before the file's. Loaders that need
// both kinds ask this method; those that test file.get_error() alone see read failures only.
platform::Error SavedGame::get_error() const { return error != platform::OK ? error : file.get_error(); }

platform::Error SavedGame::close() {
  if (!file.is_open()) return get_error();
  // saved_ is set at the end of save and only when the file reported no error, so each early
  // return of save leads to the discard as well.
  if (error != platform::OK || (file.get_mode() == platform::File::WRITE && !saved_)) {
    // A save that stopped on its own error, or never ran, must not replace the previous file.
    file.discard();
    return get_error();
  }
  return file.close();
}

// The result is false every time, so that a reader can log, record the error and leave in a single
// return statement.
bool SavedGame::corrupt(const std::string& why) {
  platform::log_line("QUENVAR LOAD GAME: " + why);
  error = platform::ERR_FILE_CORRUPT;
  return false;
}

// The field supplies its width alone; its offset is not used. Callers therefore take the fields in
// the order they were written or seek first. A failed read shows in file.get_error() and not in
// the value, which must be checked before the value is used as an index or a size.
std::uint64_t SavedGame::take(const save_format::Field& f) {
  switch (f.width) {
    case 1: return file.get_8();
    case 2: return file.get_16();
    case 4: return file.get_32();
    default: return file.get_64();
  }
}

int SavedGame::take_int(const save_format::Field& f) { return static_cast<int>(take(f)); }

// The casts bring back the sign: the byte 255 becomes -1, where take_int would answer 255. Any
// width other than 1 is read as two bytes, so this serves one- and two-byte fields.
int SavedGame::take_signed(const save_format::Field& f) {
  return f.width == 1 ? static_cast<std::int8_t>(file.get_8()) : static_cast<std::int16_t>(file.get_16());
}

// Any value above 0 counts as set. read_flag is the strict counterpart for flags that decide how
// many bytes follow.
bool SavedGame::take_flag(const save_format::Field& f) { return take(f) > 0; }

bool SavedGame::read_double(double& out, const char* what) {
  const double value = file.get_double();
  if (file.get_error() != platform::OK) return false;
  // NaN and infinity fail the first test. The second keeps the later cast to float defined: 1e39
  // is refused, since a float ends near 3.4e38. `out` keeps its old value when the number is
  // refused.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    std::ostringstream text;
    text << "Unable to load " << what << ". Value out of range: " << value;
    return corrupt(text.str());
  }
  out = value;
  return true;
}

bool SavedGame::read_float(float& out, const char* what) {
  double value = 0.0;
  if (!read_double(value, what)) return false;
  out = static_cast<float>(value);
  return true;
}

bool SavedGame::read_flag(const save_format::Field& f, bool& present) {
  // This flag decides whether a whole part follows, so a wrong one would put every later read out
  // of step. A byte of 7, for instance, is reported as corrupt rather than taken as true.
  const std::uint64_t flag = take(f);
  if (file.get_error() != platform::OK) return false;
  if (flag > 1) return corrupt("Unable to load tile. Flag out of range: " + std::to_string(flag));
  present = flag == 1;
  return true;
}

namespace {

// What every record writer needs: the match, its factions' living units, the file.
struct SaveContext {
  const Game& game;
  const SaveView& view;
  int P = 0;
  std::vector<LivingUnits> living;
  RecordWriter out;

  // The units are collected in the order of get_players, so a position in `living` is the same
  // faction index that write_block and the block offsets use. P is taken from the finished list.
  SaveContext(const Game& g, const SaveView& v, platform::File& file) : game(g), view(v), out(file) {
    for (const Player* p : game.get_players()) living.emplace_back(*p);
    P = static_cast<int>(living.size());
  }
  // A unit's index in its owner's unit table; -1 when it is no living unit of that faction.
  int living_index(const Unit* unit, int owner) const {
    // The owner is tested before it serves as a subscript, so a tile whose player number is
    // negative or too large simply gets -1, as does a null unit.
    return owner >= 0 && owner < P && unit ? living[static_cast<std::size_t>(owner)].find(unit) : -1;
  }
};

}  // namespace

// --- the whole file -------------------------------------------------------------------------

namespace {
// What write_header hands on to save: the slot of the file length, which can be filled only at the
// very end, and the header size, from which write_body computes the tile offset.
struct WrittenHeader {
  RecordWriter::Slot length;
  std::uint64_t size = 0;
};
WrittenHeader write_header(SaveContext& c);
std::vector<RecordWriter::Slot> write_body(SaveContext& c, std::uint64_t headerSize);
void write_tile(SaveContext& c, const QVTile& tile);
void write_turn_stations(SaveContext& c);
void write_block(SaveContext& c, int i, const RecordWriter::Slot& blockOffset);
}  // namespace

platform::Error SavedGame::save(const Game& game, const SaveView& view) {
  if (const platform::Error e = get_error(); e != platform::OK) return e;
  const std::vector<Player*>& players = game.get_players();
  // Nothing to save without a board, and a computer faction's memory cannot be read while its
  // planner works on it.
  const bool planning = std::any_of(players.begin(), players.end(), [](const Player* p) { return p->planner_running(); });
  if (file.get_mode() != platform::File::WRITE || !game.get_arena() || players.empty() || planning) {
    // Setting the object's own error also makes close discard the new file, so the refused save
    // leaves the previous one in place.
    error = platform::ERR_INVALID_PARAMETER;
    return error;
  }
  SaveContext c(game, view, file);
  const WrittenHeader header = write_header(c);
  const std::vector<RecordWriter::Slot> blocks = write_body(c, header.size);
  // read_tile expects the tile (x, y) as record x * mapHeight + y, so the arena must hand out
  // whole columns one after another. On a board 16 tiles high, tile (2, 3) is record 35.
  for (const auto& tile : game.get_arena()->get_arena()) write_tile(c, *tile);
  write_turn_stations(c);
  for (int i = 0; i < c.P; ++i) write_block(c, i, blocks[static_cast<std::size_t>(i)]);
  // The end of the file equals its whole length only now that the last block is written. load_game
  // refuses a file that is shorter than this number.
  c.out.fill_here(header.length);
  saved_ = file.get_error() == platform::OK;
  return file.get_error();
}

// The pointer given back belongs to this object through loadedGame. Null means failure, with the
// reason in get_error(). The result is built in a local object and moved over at the end, so a
// failed load leaves loadedGame as it was.
LoadedGame* SavedGame::load_game() {
  if (get_error() != platform::OK) return nullptr;
  // A header that was already read, for example for a preview, is not read again when the same
  // object goes on to load the match.
  if (!headerRead_ && load_header() != platform::OK) return nullptr;
  if (file.get_length() < fileSize) {
    error = platform::ERR_FILE_EOF;
    return nullptr;
  }
  if (numPlayers < 2 || numPlayers > MAX_FACTIONS) {
    corrupt("Unable to load players. Player count out of range: " + std::to_string(numPlayers));
    return nullptr;
  }
  // The player index, the sizes and the colours come from unsigned bytes and cannot be negative,
  // so testing their upper ends, and the map sides against 0, is enough.
  if (player >= numPlayers) {
    corrupt("Unable to load local player. Player index out of range: " + std::to_string(player) +
            " Range: " + std::to_string(numPlayers));
    return nullptr;
  }
  if (mapWidth < 1 || mapHeight < 1 || playerColor >= QV::PLAYER_COLOR_COUNT || mapColor1 >= QV::ARENA_COLOR_COUNT ||
      mapColor2 >= QV::ARENA_COLOR_COUNT) {
    corrupt("Unable to load map. Size: " + std::to_string(mapWidth) + "x" + std::to_string(mapHeight) +
            " Colors: " + std::to_string(mapColor1) + " " + std::to_string(mapColor2) + " " +
            std::to_string(playerColor));
    return nullptr;
  }
  auto loaded = std::make_unique<LoadedGame>();
  const auto P = static_cast<std::size_t>(numPlayers);
  // Every list gets one entry per faction up front, because the readers write to them by faction
  // index and never append. A difficulty of -1 is also what a local faction is saved with, and 1
  // is the first anonymous id.
  loaded->playerTypes.assign(P, false);
  loaded->playerHandles.assign(P, {});
  loaded->playerDifficulty.assign(P, -1);
  loaded->playerOre.assign(P, 0);
  loaded->playerEnergy.assign(P, 0);
  loaded->playerUnits.resize(P);
  loaded->playerSnapshots.resize(P);
  loaded->playerMemory.resize(P);
  loaded->playerMemoryFreedIDs.assign(P, 1);
  // The order matters. read_body fills in the block offsets, unit counts and empty unit slots that
  // unit_of needs. The blocks come before the tiles, although they lie behind them in the file,
  // because read_tiles ends by giving the remembered stations their tiles and so needs the
  // memories already read.
  if (!read_body(*loaded)) return nullptr;
  for (int i = 0; i < numPlayers; ++i)
    if (!read_block(*loaded, i)) return nullptr;
  if (!read_tiles(*loaded) || !read_turn_stations(*loaded)) return nullptr;

  // Every rebuilt unit must stand on a tile.
  for (int i = 0; i < numPlayers; ++i) {
    for (int u = 0; u < unitCounts_[static_cast<std::size_t>(i)]; ++u) {
      // A unit mentioned only by a memory has been built but never placed, and that is what this
      // finds. Slots that nothing mentioned are still null and are passed over.
      const Unit* unit = loaded->playerUnits[static_cast<std::size_t>(i)][static_cast<std::size_t>(u)].get();
      if (unit && !unit->get_tile()) {
        corrupt("Unable to load unit. Unit stands on no tile: Player: " + std::to_string(i) +
                " Index: " + std::to_string(u));
        return nullptr;
      }
    }
  }
  loadedGame = std::move(loaded);
  return loadedGame.get();
}

// --- header ---------------------------------------------------------------------------------

namespace {

WrittenHeader write_header(SaveContext& c) {
  namespace h = sf::header;
  const SaveView& view = c.view;
  const Game& game = c.game;
  const Arena& arena = *game.get_arena();
  RecordWriter& out = c.out;
  // The picture is taken only when it has exactly three bytes per pixel: 320 by 180 pixels need
  // 172800 bytes. One byte more or less and the match is saved without a preview.
  const std::uint64_t pixels = view.previewRGB.size();
  // A picture whose size the header cannot hold is saved as none too.
  const bool previewOk = view.previewWidth > 0 && view.previewHeight > 0 &&
                         view.previewWidth <= most_of(h::PREVIEW_WIDTH) &&
                         view.previewHeight <= most_of(h::PREVIEW_HEIGHT) &&
                         pixels == static_cast<std::uint64_t>(view.previewWidth) *
                                       static_cast<std::uint64_t>(view.previewHeight) * 3 &&
                         h::size(pixels, SavedGame::VERSION_INT) <= static_cast<std::uint64_t>(most_of(h::SIZE));
  // With no usable picture, width, height and byte count all go out as 0, which still satisfies
  // the check in load_header, since 0 = 0 * 0 * 3.
  const std::uint64_t n = previewOk ? pixels : 0;
  WrittenHeader written;
  // The size can be computed before anything is written: 22 bytes before the pixels, the pixels,
  // and 27 bytes after them when the music byte is present. Without a picture that makes 49, with
  // 172800 bytes of pixels 172849.
  written.size = h::size(n, SavedGame::VERSION_INT);

  out.begin();
  out.put(h::VERSION, SavedGame::VERSION_INT);
  out.put(h::SIZE, static_cast<std::int64_t>(written.size));
  // The length of the file is unknown until the last block is written, so the slot travels back to
  // save.
  written.length = out.reserve(h::LENGTH);
  out.put(h::PREVIEW_WIDTH, previewOk ? view.previewWidth : 0);
  out.put(h::PREVIEW_HEIGHT, previewOk ? view.previewHeight : 0);
  out.put(h::PREVIEW_BYTES, static_cast<std::int64_t>(n));
  if (previewOk) out.put_bytes(view.previewRGB);

  const SaveDate date = view.date ? *view.date : local_now();
  const Player* local = game.get_player(game.thisPlayer);
  // The fields behind the pixels count from 0 again, so the record's start moves past the picture,
  // whatever its size.
  out.begin();
  out.put(h::DAY, date.day);
  out.put(h::MONTH, date.month);
  out.put(h::YEAR, date.year);
  out.put(h::HOUR, date.hour);
  out.put(h::MINUTE, date.minute);
  out.put(h::SECOND, date.second);
  out.put(h::FACTIONS, c.P);
  out.put_flag(h::ALLIED_AI, game.alliedAI);
  out.put(h::LOCAL_PLAYER, game.thisPlayer);
  out.put(h::LOCAL_COLOR, local ? local->color : 0);
  out.put(h::MAP_WIDTH, arena.get_map_width());
  out.put(h::MAP_HEIGHT, arena.get_map_height());
  out.put(h::MAP_COLOR_1, arena.get_color_int_scheme1());
  out.put(h::MAP_COLOR_2, arena.get_color_int_scheme2());
  out.put_flag(h::MUSIC_STOPPED, view.musicStopped);
  out.put_flag(h::ALL_VIS, game.allVis);
  out.put_flag(h::NO_FOG, game.noFog);
  // The field is two bytes wide, so put stores a longer history as 65535. Without a local player
  // the colour and the number of turns are both 0.
  out.put(h::TURNS, local ? static_cast<std::int64_t>(local->turns.size()) : 0);
  return written;
}

}  // namespace

platform::Error SavedGame::load_header() {
  namespace h = sf::header;
  if (const platform::Error e = get_error(); e != platform::OK) return e;
  // Starting from 0 makes the result independent of where earlier reads left the file.
  file.seek(0);
  version = take_int(h::VERSION);
  headerSize = take_int(h::SIZE);
  if (file.get_error() != platform::OK) return get_error();
  // A size above 2147483647 comes out of take_int as a negative number. Widened to 64 bits it
  // turns into a huge one, so it fails here too.
  if (file.get_length() < static_cast<std::uint64_t>(headerSize)) {
    error = platform::ERR_FILE_EOF;
    return error;
  }
  fileSize = take(h::LENGTH);
  previewWidth = take_int(h::PREVIEW_WIDTH);
  previewHeight = take_int(h::PREVIEW_HEIGHT);
  const std::uint64_t n = take(h::PREVIEW_BYTES);
  // This also bounds n before the buffer is read: the header is known to fit into the file, and
  // the picture must fit into the header. A header longer than needed passes, because read_body
  // seeks to headerSize and does not go on from where this reading stopped.
  if (n != static_cast<std::uint64_t>(previewWidth) * static_cast<std::uint64_t>(previewHeight) * 3 ||
      static_cast<std::uint64_t>(headerSize) < h::size(n, version)) {
    corrupt("Unable to load header. Preview size: " + std::to_string(n) + " Header size: " + std::to_string(headerSize));
    return error;
  }
  preview = file.get_buffer(n);
  date.day = take_int(h::DAY);
  date.month = take_int(h::MONTH);
  date.year = take_int(h::YEAR);
  date.hour = take_int(h::HOUR);
  date.minute = take_int(h::MINUTE);
  date.second = static_cast<std::int64_t>(take(h::SECOND));
  numPlayers = take_int(h::FACTIONS);
  alliedAI = take_flag(h::ALLIED_AI);
  player = take_int(h::LOCAL_PLAYER);
  playerColor = take_int(h::LOCAL_COLOR);
  mapWidth = take_int(h::MAP_WIDTH);
  mapHeight = take_int(h::MAP_HEIGHT);
  mapColor1 = take_int(h::MAP_COLOR_1);
  mapColor2 = take_int(h::MAP_COLOR_2);
  // The order of the two operands matters. Version 1 has no such byte, and taking one there would
  // shift the visibility flags and the turn count by a byte.
  musicStopped = h::has_music(version) && take_flag(h::MUSIC_STOPPED);
  allVis = take_flag(h::ALL_VIS);
  noFog = take_flag(h::NO_FOG);
  turn = take_int(h::TURNS);
  if (file.get_error() != platform::OK) return get_error();
  // Set only after the last field was read without an error, so that load_game never relies on
  // half a header.
  headerRead_ = true;
  return platform::OK;
}

// --- body -----------------------------------------------------------------------------------

namespace {

// The seed, the presentation and the offsets of the tiles and of every faction's block; the block
// offsets are filled in as the blocks are written.
std::vector<RecordWriter::Slot> write_body(SaveContext& c, std::uint64_t headerSize) {
  namespace b = sf::body;
  RecordWriter& out = c.out;
  const SaveView& view = c.view;
  out.begin();
  // The tiles follow the body directly, and the body's size depends on the number of factions.
  // With a header of 49 bytes and four factions the offset is 49 + 43 + 4 * 8 = 124.
  out.put(b::TILES, static_cast<std::int64_t>(headerSize + b::size(static_cast<std::uint64_t>(c.P))));
  out.put(b::SEED, c.game.get_rseed());
  out.put_flag(b::GRID_VISIBLE, view.gridVisible);
  out.put_flag(b::QUICK_INFO_VISIBLE, view.quickInfoVisible);
  out.put(b::ZOOM_TO_ATTACKS, view.zoomToAttacks);
  out.put_real(b::CAMERA_X, view.camLoc.x);
  out.put_real(b::CAMERA_Z, view.camLoc.z);
  out.put_real(b::CAMERA_ZOOM, view.camZoom);
  std::vector<RecordWriter::Slot> blocks;
  // One slot per faction, in faction order; save passes each to write_block, which fills it with
  // the position where that block begins.
  for (int i = 0; i < c.P; ++i) blocks.push_back(out.reserve(b::block_offset(static_cast<std::uint64_t>(i))));
  return blocks;
}

}  // namespace

bool SavedGame::read_body(LoadedGame& loaded) {
  namespace b = sf::body;
  file.seek(static_cast<std::uint64_t>(headerSize));
  const std::uint64_t tileOffset = take(b::TILES);
  loaded.rseed = static_cast<unsigned>(take(b::SEED));
  loaded.gridVisible = take_flag(b::GRID_VISIBLE);
  loaded.quickInfoVisible = take_flag(b::QUICK_INFO_VISIBLE);
  loaded.zoomToAttacks = take_int(b::ZOOM_TO_ATTACKS);
  if (!read_float(loaded.camLoc.x, "camera") || !read_float(loaded.camLoc.z, "camera") ||
      !read_double(loaded.camZoom, "camera"))
    return false;
  // unit_of uses these lists by faction index: the offset leads to the unit table, the count
  // bounds an index and the tried marks stop repeated reads.
  playerOffsets_.assign(static_cast<std::size_t>(numPlayers), 0);
  unitCounts_.assign(static_cast<std::size_t>(numPlayers), 0);
  unitTried_.assign(static_cast<std::size_t>(numPlayers), {});
  for (std::size_t i = 0; i < playerOffsets_.size(); ++i) playerOffsets_[i] = take(b::block_offset(i));
  if (file.get_error() != platform::OK) return false;
  // The offset must leave room for at least one tile with all parts empty: 4 bytes, one mapped
  // byte per faction and 5 flags or counts, so 13 bytes for four factions. Longer records are
  // covered by the file error checked while reading.
  if (!fits(tileOffset, sf::tile::min_bytes(static_cast<std::uint64_t>(numPlayers))))
    return corrupt("Unable to load tiles. Offset out of range: " + std::to_string(tileOffset));
  // Every faction's unit count first: tiles and memories name units by their index.
  for (int i = 0; i < numPlayers; ++i) {
    const std::uint64_t block = playerOffsets_[static_cast<std::size_t>(i)];
    if (!fits(block, sf::block::MIN_BYTES))
      return corrupt("Unable to load player. Block out of range: Player: " + std::to_string(i));
    // Jumps over the unit table offset and the local flag straight to the count, 9 bytes into the
    // block.
    file.seek(block + sf::block::UNITS.at);
    const int U = take_int(sf::block::UNITS);
    unitCounts_[static_cast<std::size_t>(i)] = U;
    // The slots start empty and their number stays fixed from here on, so the references that
    // unit_of holds while it builds a unit remain valid.
    loaded.playerUnits[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(U));
    unitTried_[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(U), 0);
  }
  return file.get_error() == platform::OK;
}

// --- tiles ----------------------------------------------------------------------------------

namespace {

void write_star(SaveContext& c, const QVTile& tile) {
  namespace s = sf::star;
  RecordWriter& out = c.out;
  const auto& star = tile.get_star_props();
  out.begin();
  out.put_flag(s::FLAG, star.has_value());
  // A tile without a star costs a single byte, one with a star 33. The reader knows from the flag
  // alone whether the four numbers follow.
  if (!star) return;
  out.put_real(s::X, star->translation.x);
  out.put_real(s::Y, star->translation.y);
  out.put_real(s::Z, star->translation.z);
  out.put_real(s::SCALE, star->scale);
}

void write_asteroid(SaveContext& c, const QVTile& tile) {
  namespace a = sf::asteroid;
  RecordWriter& out = c.out;
  const auto& rock = tile.get_asteroid_props();
  out.begin();
  out.put_flag(a::FLAG, rock.has_value());
  if (!rock) return;
  // The order of these fields is repeated in read_asteroid by a list of pointers; a change must be
  // made in both places.
  out.put(a::MESH, rock->meshIndex);
  out.put_real(a::X, rock->translation.x);
  out.put_real(a::Y, rock->translation.y);
  out.put_real(a::Z, rock->translation.z);
  out.put_real(a::ROTATION_X, rock->rotation.x);
  out.put_real(a::ROTATION_Y, rock->rotation.y);
  out.put_real(a::ROTATION_Z, rock->rotation.z);
  out.put_real(a::SCALE, rock->scale);
}

// The living unit on the tile, by its owner's unit table.
void write_tile_unit(SaveContext& c, const QVTile& tile) {
  namespace u = sf::tile_unit;
  RecordWriter& out = c.out;
  const int owner = tile.get_player_number();
  // The tile's player number says whose unit table is searched. A unit that is no longer alive is
  // not in it and gets -1, so the tile is saved as empty.
  const int index = c.living_index(tile.get_unit(), owner);
  out.begin();
  out.put_flag(u::FLAG, index >= 0);
  if (index < 0) return;
  out.put(u::OWNER, owner);
  out.put(u::INDEX, index);
}

void write_ghost(SaveContext& c, const QVTile& tile) {
  namespace g = sf::ghost;
  RecordWriter& out = c.out;
  const GhostUnit* ghost = tile.ghostUnit;
  // read_ghost refuses a player number outside the match, so a ghost of such a player is left out
  // here instead of making the whole file unreadable.
  const bool present = ghost && ghost->playerNum >= 0 && ghost->playerNum < c.P;
  out.begin();
  out.put_flag(g::FLAG, present);
  if (!present) return;
  out.put(g::PLAYER, ghost->playerNum);
  out.put_real(g::X, ghost->position.x);
  out.put_real(g::Z, ghost->position.z);
  out.put_real(g::ROTATION_X, ghost->rotation.x);
  out.put_real(g::ROTATION_Y, ghost->rotation.y);
  out.put_real(g::ROTATION_Z, ghost->rotation.z);
}

// The living stations among the tile's collectors, by their owners' unit tables.
void write_collectors(SaveContext& c, const QVTile& tile) {
  namespace k = sf::collectors;
  RecordWriter& out = c.out;
  // The count stands before the entries, so the stations that are no longer alive have to be
  // sorted out first. Writing the raw number of collectors would make the reader take bytes of the
  // next tile for entries.
  std::vector<std::pair<int, int>> collectors;
  for (const QVTile::Collector& collector : tile.get_collectors()) {
    const int index = c.living_index(collector.station, collector.playerNumber);
    if (index >= 0) collectors.emplace_back(collector.playerNumber, index);
  }
  // The count is one byte wide, so at most 255 collectors are written. The loop uses the same cut
  // number, which keeps count and entries in agreement.
  const std::size_t count = std::min<std::size_t>(collectors.size(), static_cast<std::size_t>(most_of(k::COUNT)));
  out.begin();
  out.put(k::COUNT, static_cast<std::int64_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    out.begin();
    out.put(k::OWNER, collectors[i].first);
    out.put(k::INDEX, collectors[i].second);
  }
}

void write_tile(SaveContext& c, const QVTile& tile) {
  namespace t = sf::tile;
  RecordWriter& out = c.out;
  out.begin();
  out.put(t::X, tile.x);
  out.put(t::Y, tile.y);
  // Signed, because -1 is a legal value for both the colour and the last sighting; put would turn
  // it into 0, which is itself a valid colour and a valid faction.
  out.put_signed(t::COLOR, tile.get_color());
  out.put_signed(t::SIGHTED, tile.lastSightedTerritory);
  for (int i = 0; i < c.P; ++i) out.put_flag(t::mapped_by(static_cast<std::uint64_t>(i)), tile.is_mapped(i));
  write_star(c, tile);
  write_asteroid(c, tile);
  write_tile_unit(c, tile);
  write_ghost(c, tile);
  write_collectors(c, tile);
}

}  // namespace

bool SavedGame::read_tiles(LoadedGame& loaded) {
  // read_body checked the tile offset but did not keep it, so it is read once more from the start
  // of the body. The inner take runs before the outer seek moves the file.
  file.seek(static_cast<std::uint64_t>(headerSize) + sf::body::TILES.at);
  file.seek(take(sf::body::TILES));
  const std::size_t total = static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight);
  loaded.arena.reserve(total);
  for (std::size_t index = 0; index < total; ++index)
    if (!read_tile(loaded, index)) return false;
  // Memory station entries get their tiles.
  for (auto& perPlayer : loaded.playerMemory) {
    // read_memory has already bounded x and y, and the arena now holds every tile, so the stored
    // index is a valid subscript. An entry with neither a unit nor a positive id identifies
    // nothing and is dropped.
    for (LoadedFactionMemory& faction : perPlayer) {
      for (LoadedFactionMemory::Station& s : faction.stations)
        s.tile = loaded.arena[static_cast<std::size_t>(s.tileIndex)].get();
      std::erase_if(faction.stations, [](const LoadedFactionMemory::Station& s) { return !s.station && s.id <= 0; });
    }
  }
  return true;
}

bool SavedGame::read_tile(LoadedGame& loaded, std::size_t index) {
  namespace t = sf::tile;
  const int x = take_int(t::X);
  const int y = take_int(t::Y);
  const int color = take_signed(t::COLOR);
  const int sighted = take_signed(t::SIGHTED);
  if (file.get_error() != platform::OK) return false;
  // The row needs its own test, because the index alone is ambiguous: on a board 16 tiles high,
  // (0, 16) and (1, 0) both give 16. A column that is too large already fails the comparison, as
  // no index goes that far.
  if (static_cast<std::size_t>(x) * static_cast<std::size_t>(mapHeight) + static_cast<std::size_t>(y) != index ||
      y >= mapHeight)
    return corrupt("Unable to load tile. Tile out of place: " + std::to_string(x) + ", " + std::to_string(y));
  if (color < -1 || color >= QV::ARENA_COLOR_COUNT || sighted < -1 || sighted >= numPlayers)
    return corrupt("Unable to load tile. Value out of range: " + std::to_string(x) + ", " + std::to_string(y));
  auto tile = std::make_unique<QVTile>(x, y, numPlayers, nullptr, color, allVis, noFog);
  tile->lastSightedTerritory = sighted;
  for (int p = 0; p < numPlayers; ++p) {
    const bool mapped = take_flag(t::mapped_by(static_cast<std::uint64_t>(p)));
    tile->set_mapped(p, mapped);
    // The tile record holds no visibility. In a match without fog it is derived here from the
    // mapped flag of each faction; with allVis the step is left out.
    if (mapped && noFog && !allVis) tile->set_unit_vis(p, 1);
  }
  // The parts have no offsets of their own, so they must be read in the order in which write_tile
  // puts them, and the first failure stops the chain.
  if (!read_star(*tile) || !read_asteroid(*tile) || !read_tile_unit(loaded, *tile) || !read_ghost(loaded, *tile) ||
      !read_collectors(loaded, *tile))
    return false;
  if (file.get_error() != platform::OK) return false;
  // Appended only when complete. The place in the arena is then the index just checked, on which
  // the later lookups by x * mapHeight + y depend.
  loaded.arena.push_back(std::move(tile));
  return true;
}

bool SavedGame::read_star(QVTile& tile) {
  bool present = false;
  if (!read_flag(sf::star::FLAG, present)) return false;
  if (!present) return true;
  StarProps star;
  if (!read_float(star.translation.x, "star") || !read_float(star.translation.y, "star") ||
      !read_float(star.translation.z, "star") || !read_float(star.scale, "star"))
    return false;
  tile.set_star_props(star);
  return true;
}

bool SavedGame::read_asteroid(QVTile& tile) {
  bool present = false;
  if (!read_flag(sf::asteroid::FLAG, present)) return false;
  if (!present) return true;
  AsteroidProps rock;
  rock.meshIndex = take_int(sf::asteroid::MESH);
  for (float* value : {&rock.translation.x, &rock.translation.y, &rock.translation.z, &rock.rotation.x,
                       &rock.rotation.y, &rock.rotation.z, &rock.scale})
    if (!read_float(*value, "asteroid")) return false;
  tile.set_asteroid_props(rock);
  return true;
}

bool SavedGame::read_tile_unit(LoadedGame& loaded, QVTile& tile) {
  namespace u = sf::tile_unit;
  bool present = false;
  if (!read_flag(u::FLAG, present)) return false;
  if (!present) return true;
  const int owner = take_int(u::OWNER);
  const int unitIndex = take_int(u::INDEX);
  if (file.get_error() != platform::OK) return false;
  // unit_of uses both numbers as subscripts without testing them, so they are checked here first.
  // The owner comes first, since it selects the count for the second test.
  if (owner >= numPlayers || unitIndex >= unitCounts_[static_cast<std::size_t>(owner)])
    return corrupt("Unable to load tile unit. Unit index out of range: PLAYER: " + std::to_string(owner) +
                   " Index: " + std::to_string(unitIndex));
  Unit* unit = unit_of(loaded, owner, unitIndex);
  // The error is asked for and not the pointer, because unit_of may answer null without an error
  // when a record has an unusable type. The tile then just stays empty and loading goes on.
  if (get_error() != platform::OK) return false;
  if (unit) {
    // A unit stands on one tile only. Placing it a second time would leave two tiles pointing at
    // the same object, so a repeated index is treated as corrupt.
    if (unit->get_tile())
      return corrupt("Unable to load tile unit. Unit on two tiles: PLAYER: " + std::to_string(owner) +
                     " Index: " + std::to_string(unitIndex));
    // Placing links the two but does not move ownership: the unit stays in playerUnits of its
    // faction.
    unit->place_on(tile);
  }
  return true;
}

bool SavedGame::read_ghost(LoadedGame& loaded, QVTile& tile) {
  bool present = false;
  if (!read_flag(sf::ghost::FLAG, present)) return false;
  if (!present) return true;
  LoadedGhost ghost;
  // The record carries no unit type, so each ghost read here becomes a command station.
  ghost.type = QV::UNIT_COMMAND_STATION;
  ghost.player = take_int(sf::ghost::PLAYER);
  // The tile is a heap object held by a unique_ptr, so this address stays good when read_tile
  // moves that pointer into the arena afterwards.
  ghost.tile = &tile;
  for (float* value : {&ghost.translation.x, &ghost.translation.z, &ghost.rotation.x, &ghost.rotation.y,
                       &ghost.rotation.z})
    if (!read_float(*value, "ghost unit")) return false;
  if (ghost.player >= numPlayers)
    return corrupt("Unable to load ghost unit player. Player index out of range: " + std::to_string(ghost.player));
  loaded.ghostUnits.push_back(ghost);
  return true;
}

bool SavedGame::read_collectors(LoadedGame& loaded, QVTile& tile) {
  namespace k = sf::collectors;
  const int C = take_int(k::COUNT);
  for (int c = 0; c < C; ++c) {
    const int owner = take_int(k::OWNER);
    const int unitIndex = take_int(k::INDEX);
    if (file.get_error() != platform::OK) return false;
    if (owner >= numPlayers || unitIndex >= unitCounts_[static_cast<std::size_t>(owner)])
      return corrupt("Unable to load tile collection station. Unit index out of range: Player: " +
                     std::to_string(owner) + " Index: " + std::to_string(unitIndex));
    Unit* unit = unit_of(loaded, owner, unitIndex);
    if (get_error() != platform::OK) return false;
    // Null without an error means a record of unusable type; its collector entry is skipped while
    // the rest of the list is still read.
    if (!unit) continue;
    auto* station = dynamic_cast<CommandStation*>(unit);
    if (!station)
      return corrupt("Unable to load tile collection station. Unit is no station: Player: " + std::to_string(owner) +
                     " Index: " + std::to_string(unitIndex));
    // The link is kept on both sides: the tile names the station and the station lists the tile.
    // The file stores just the tile's side, so the station's list is rebuilt here as the tiles
    // come in.
    tile.add_collector(station, owner);
    station->collectedTiles.push_back(&tile);
    station->hasCollectedTiles = true;
  }
  return true;
}

// --- station changes since the last turn record ------------------------------------------------

namespace {

// Like a turn record the list holds at most 255 changes, the oldest.
void write_turn_stations(SaveContext& c) {
  namespace s = sf::turn_stations;
  RecordWriter& out = c.out;
  const std::vector<StationChange>& changes = c.game.turnStations;
  // The loop below runs to this cut number as well, so the count and the entries that follow it
  // agree.
  const std::size_t count = std::min<std::size_t>(changes.size(), SavedGame::MAX_TURN_STATIONS);
  out.begin();
  out.put(s::COUNT, static_cast<std::int64_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const StationChange& change = changes[i];
    out.begin();
    out.put_flag(s::ADD, change.add);
    out.put(s::X, change.tile ? change.tile->x : 0);
    out.put(s::Y, change.tile ? change.tile->y : 0);
    out.put(s::PLAYER, change.player);
    out.put(s::COLOR, change.color);
  }
}

}  // namespace

bool SavedGame::read_turn_stations(LoadedGame& loaded) {
  namespace s = sf::turn_stations;
  // No offset leads to this list: it begins right behind the last tile record, so the method must
  // run straight after read_tiles. That works because unit_of puts the file position back after
  // each unit it builds.
  const int count = take_int(s::COUNT);
  for (int k = 0; k < count; ++k) {
    StationChange change;
    change.add = take_int(s::ADD) == 1;
    const int x = take_int(s::X);
    const int y = take_int(s::Y);
    change.player = take_int(s::PLAYER);
    change.color = take_int(s::COLOR);
    if (file.get_error() != platform::OK) return false;
    if (x >= mapWidth || y >= mapHeight)
      return corrupt("Unable to load station change. Tile out of range: " + std::to_string(x) + ", " + std::to_string(y));
    if (change.player >= numPlayers || change.color >= QV::PLAYER_COLOR_COUNT)
      return corrupt("Unable to load station change. Player out of range: " + std::to_string(change.player) +
                     " Color: " + std::to_string(change.color));
    // The tiles lie column by column. On a board 16 tiles high, (3, 5) is tile 53. The test above
    // keeps the subscript inside the arena.
    change.tile = loaded.arena[static_cast<std::size_t>(x * mapHeight + y)].get();
    loaded.turnStations.push_back(change);
  }
  return file.get_error() == platform::OK;
}

// --- faction blocks -------------------------------------------------------------------------

namespace {

void write_unit(SaveContext& c, const Unit& unit);
void write_turn_records(SaveContext& c, const Player& player);
void write_memory(SaveContext& c, int i, const FactionAssetManager* memory);

// The block's head and tail around the handle, the unit table, then the unit records, the turn
// records and, for a computer faction, its memory; each offset is filled in as its part begins.
void write_block(SaveContext& c, int i, const RecordWriter::Slot& blockOffset) {
  namespace b = sf::block;
  RecordWriter& out = c.out;
  const Player& p = *c.game.get_players()[static_cast<std::size_t>(i)];
  const LivingUnits& units = c.living[static_cast<std::size_t>(i)];
  const auto* ai = dynamic_cast<const Player_AI*>(&p);
  const bool isLocal = p.is_local_player();
  // Cut to the 65535 bytes the length field can express. The length is taken from the cut text, so
  // that the reader finds the tail directly behind it.
  const std::string handle = p.handle.substr(0, static_cast<std::size_t>(most_of(b::HANDLE_LENGTH)));
  const std::size_t U = std::min<std::size_t>(units.list.size(), static_cast<std::size_t>(most_of(b::UNITS)));

  // Must come before the first field of the block, as the current end of the file is exactly the
  // offset the body needs.
  out.fill_here(blockOffset);
  out.begin();
  const RecordWriter::Slot table = out.reserve(b::UNIT_TABLE);
  out.put_flag(b::LOCAL, isLocal);
  out.put(b::UNITS, static_cast<std::int64_t>(U));
  out.put(b::HANDLE_LENGTH, static_cast<std::int64_t>(handle.size()));
  out.put_text(handle);
  out.begin();
  // The local faction is marked with -1, which needs the signed field. A faction that is neither
  // local nor a Player_AI has no difficulty of its own and gets the easy one.
  out.put_signed(b::DIFFICULTY, isLocal ? -1 : (ai ? ai->difficulty : Opts::AI_EASY));
  out.put(b::ORE, p.incomeOre);
  out.put(b::ENERGY, p.incomeEnergy);
  const RecordWriter::Slot records = out.reserve(b::TURN_RECORDS);
  const RecordWriter::Slot memory = out.reserve(b::MEMORY);

  out.fill_here(table);
  out.begin();
  std::vector<RecordWriter::Slot> entries;
  entries.reserve(U);
  // All entries are reserved before the first record is written, so the table stays in one piece
  // and load_unit can reach an entry by its index. The records behind it differ in length and need
  // their offsets.
  for (std::size_t u = 0; u < U; ++u) entries.push_back(out.reserve(b::table_entry(u)));
  for (std::size_t u = 0; u < U; ++u) {
    out.fill_here(entries[u]);
    write_unit(c, *units.list[u]);
  }
  out.fill_here(records);
  write_turn_records(c, p);
  // Filled for the local faction too, though nothing is written there. If its block is the last,
  // the offset is the very end of the file, which read_block accepts for a local faction.
  out.fill_here(memory);
  if (!isLocal) write_memory(c, i, ai ? ai->factionManager.get() : nullptr);
}

}  // namespace

bool SavedGame::read_block(LoadedGame& loaded, int i) {
  namespace b = sf::block;
  const auto at = static_cast<std::size_t>(i);
  // The unit table offset in front of this field is passed over, because load_unit reads it itself
  // whenever a unit is wanted.
  file.seek(playerOffsets_[at] + b::LOCAL.at);
  loaded.playerTypes[at] = take_int(b::LOCAL) == 1;
  take(b::UNITS);  // read ahead with the body
  const int L = take_int(b::HANDLE_LENGTH);
  loaded.playerHandles[at] = file.get_raw_string(static_cast<std::size_t>(L));
  loaded.playerDifficulty[at] = take_signed(b::DIFFICULTY);
  loaded.playerOre[at] = take_int(b::ORE);
  loaded.playerEnergy[at] = take_int(b::ENERGY);
  const std::uint64_t records = take(b::TURN_RECORDS);
  const std::uint64_t memory = take(b::MEMORY);
  if (file.get_error() != platform::OK) return false;
  // Exactly the block at the header's player index may be marked local. A second local faction, or
  // none, would contradict the header.
  if (loaded.playerTypes[at] != (i == player))
    return corrupt("Unable to load player. Local player mismatch: Player: " + std::to_string(i));
  // The local faction's memory is empty and may start at the very end of the file, a computer
  // faction's starts with its count of factions.
  if (!fits(records, sf::turn_records::COUNT.width) ||
      !fits(memory, loaded.playerTypes[at] ? 0 : sf::memory::FACTIONS.width))
    return corrupt("Unable to load player. Offset out of range: Player: " + std::to_string(i));
  // Reading by offset skips the unit table and the unit records: units are built by unit_of when
  // something mentions them.
  file.seek(records);
  if (!read_turn_records(loaded, i)) return false;
  if (loaded.playerTypes[at]) return true;
  file.seek(memory);
  return read_memory(loaded, i);
}

// --- units ----------------------------------------------------------------------------------

namespace {

void write_unit(SaveContext& c, const Unit& unit) {
  namespace u = sf::unit;
  RecordWriter& out = c.out;
  out.begin();
  out.put(u::TYPE, unit.type);
  out.put_real(u::X, unit.position.x);
  out.put_real(u::Z, unit.position.z);
  out.put_real(u::ROTATION_X, unit.rotation.x);
  out.put_real(u::ROTATION_Y, unit.rotation.y);
  out.put_real(u::ROTATION_Z, unit.rotation.z);
  const Unit::SavedState state = unit.saved_state();
  out.put(u::STRENGTH, state.strength);
  out.put(u::MOVES, state.moves);
  out.put(u::ATTACKS, state.attacks);
  // The extras of a type follow the 44 bytes that every unit has and count from 0 again, hence the
  // new begin. load_unit must take them under the same conditions.
  if (unit.type == QV::UNIT_CARGOSHIP) {
    out.begin();
    out.put(u::CARGO_MPA, state.mpa);
  }
  if (const auto* station = dynamic_cast<const CommandStation*>(&unit)) {
    out.begin();
    out.put(u::STATION_ORE, station->incomeOre);
    out.put(u::STATION_ENERGY, station->incomeEnergy);
    out.put(u::STATION_MPA, state.mpa);
    // The queue length is one byte wide, so at most 255 items are written, and the loop stops at
    // the same number.
    const std::size_t q = std::min<std::size_t>(station->buildQueue.size(), static_cast<std::size_t>(most_of(u::QUEUE)));
    out.put(u::QUEUE, static_cast<std::int64_t>(q));
    for (std::size_t k = 0; k < q; ++k) {
      out.begin();
      out.put(u::ITEM_TYPE, station->buildQueue[k]->get_type());
      out.put(u::ITEM_ORE, station->buildQueue[k]->get_ore());
    }
  }
}

}  // namespace

// Builds the unit at the first request and answers the same object from then on. `loaded` owns it;
// the caller gets a plain pointer, or null. Owner and index must already be in range.
Unit* SavedGame::unit_of(LoadedGame& loaded, int owner, int index) {
  auto& slot = loaded.playerUnits[static_cast<std::size_t>(owner)][static_cast<std::size_t>(index)];
  char& tried = unitTried_[static_cast<std::size_t>(owner)][static_cast<std::size_t>(index)];
  if (slot || tried) return slot.get();
  // Marked before the attempt, so that a record that cannot be used is read and logged once and
  // answers null afterwards, however many tiles and memories mention it.
  tried = 1;
  // The callers are in the middle of a tile or a memory, while load_unit seeks elsewhere in the
  // file. Without going back they would continue reading inside the unit's record.
  const std::uint64_t keep = file.get_position();
  slot = load_unit(playerOffsets_[static_cast<std::size_t>(owner)], index);
  file.seek(keep);
  return slot.get();
}

std::unique_ptr<Unit> SavedGame::load_unit(std::uint64_t playerOffset, int unitIndex) {
  namespace u = sf::unit;
  file.seek(playerOffset + sf::block::UNIT_TABLE.at);
  const std::uint64_t table = take(sf::block::UNIT_TABLE);
  if (file.get_error() != platform::OK) return nullptr;
  // Each entry is an 8-byte offset: unit 3 starts at byte 24 of the table, so at least 32 bytes
  // must be available there.
  const sf::Field entry = sf::block::table_entry(static_cast<std::uint64_t>(unitIndex));
  if (!fits(table, entry.end())) {
    corrupt("Unable to load unit. Unit table out of range: Index: " + std::to_string(unitIndex));
    return nullptr;
  }
  file.seek(table + entry.at);
  const std::uint64_t record = take(entry);
  if (file.get_error() != platform::OK) return nullptr;
  if (!fits(record, u::BYTES)) {
    corrupt("Unable to load unit. Record out of range: Index: " + std::to_string(unitIndex));
    return nullptr;
  }
  file.seek(record);
  const int type = take_int(u::TYPE);
  if (file.get_error() != platform::OK) return nullptr;
  // An unusable type is logged but sets no error. Unit records are found by offset, so the rest of
  // the file can still be read and the match loads without this unit.
  if (type < QV::UNIT_COMMAND_STATION || type > QV::UNIT_CARGOSHIP) {
    platform::log_line("LOAD GAME: Attempt to load invalid unit");
    return nullptr;
  }
  std::unique_ptr<Unit> unit = make_unit(type);
  if (!unit) {
    platform::log_line("LOAD GAME: Attempt to load invalid unit");
    return nullptr;
  }
  // Runs before the saved values are set, so that what the file says has the last word over what
  // the dossier provides.
  unit->init_from_dossier();
  for (float* value : {&unit->position.x, &unit->position.z, &unit->rotation.x, &unit->rotation.y, &unit->rotation.z})
    if (!read_float(*value, "unit")) return nullptr;
  const int strength = take_int(u::STRENGTH);
  if (file.get_error() != platform::OK) return nullptr;
  // Only living units are saved: a unit without strength would stand on the board for ever, and its
  // faction's turn would wait for it.
  if (strength == 0) {
    corrupt("Unable to load unit. Unit without strength: Index: " + std::to_string(unitIndex));
    return nullptr;
  }
  Unit::SavedState saved;
  saved.strength = strength;
  saved.moves = take_int(u::MOVES);
  saved.attacks = take_int(u::ATTACKS);
  if (type == QV::UNIT_CARGOSHIP) saved.mpa = take_int(u::CARGO_MPA);
  // The cast decides as in write_unit whether the station's fields are there. They begin directly
  // after the attacks, with no seek between.
  auto* station = dynamic_cast<CommandStation*>(unit.get());
  if (station) {
    station->incomeOre = take_int(u::STATION_ORE);
    station->incomeEnergy = take_int(u::STATION_ENERGY);
    saved.mpa = take_int(u::STATION_MPA);
  }
  // The state is handed over in one call, so it waits until the mpa has been read, which sits in
  // the extras and not among the common fields.
  unit->restore_state(saved);
  if (station) {
    station->calcBoundaries = false;
    const int Q = take_int(u::QUEUE);
    // Checked before the loop, so a wrong count cannot fill a station with more items than the
    // game's own limit.
    if (Q > QV::COMMAND_STATION_MAX_QUEUE) {
      corrupt("Unable to load unit. Build queue too long: " + std::to_string(Q));
      return nullptr;
    }
    for (int k = 0; k < Q; ++k) {
      const int itemType = take_int(u::ITEM_TYPE);
      const int ore = take_int(u::ITEM_ORE);
      // The upper end is the MPA here and not the cargo ship as for units above: an MPA can be
      // built but has no unit record of its own.
      if (itemType < QV::UNIT_NIGHTHAWK || itemType > QV::UNIT_MPA) {
        corrupt("Unable to load unit. Build item of type out of range: " + std::to_string(itemType));
        return nullptr;
      }
      auto item = std::make_shared<BuildItem>(unit_data(itemType));
      // The item is made from the data of its type, then gets the ore cost that was saved with it.
      item->dossier.oreCost = ore;
      station->buildQueue.push_back(std::move(item));
    }
  }
  // take reports nothing by itself, so this last check catches a file that ended inside the extras
  // or the queue. Returning null lets the half-read unit be freed.
  if (file.get_error() != platform::OK) return nullptr;
  return unit;
}

// --- turn records ---------------------------------------------------------------------------

namespace {

void write_turn_records(SaveContext& c, const Player& player) {
  namespace r = sf::turn_records;
  RecordWriter& out = c.out;
  const std::size_t S = std::min<std::size_t>(player.turns.size(), static_cast<std::size_t>(most_of(r::COUNT)));
  out.begin();
  out.put(r::COUNT, static_cast<std::int64_t>(S));
  for (std::size_t k = 0; k < S; ++k) {
    const TurnRecord& record = player.turns[k];
    // The smallest of three numbers: a record that claims 10 bytes but holds 8 is written with 8,
    // a negative size counts as 0, and 65535 is the most the field can express. The span below
    // therefore stays inside the data.
    const std::size_t size = std::min({static_cast<std::size_t>(std::max(record.size, 0)), record.data.size(),
                                       static_cast<std::size_t>(most_of(r::SIZE))});
    out.begin();
    out.put(r::SIZE, static_cast<std::int64_t>(size));
    out.put_bytes(std::span<const std::uint8_t>(record.data.data(), size));
  }
}

}  // namespace

bool SavedGame::read_turn_records(LoadedGame& loaded, int i) {
  namespace r = sf::turn_records;
  std::vector<TurnRecord>& records = loaded.playerSnapshots[static_cast<std::size_t>(i)];
  const int S = take_int(r::COUNT);
  // Stops at the first failed read. Otherwise a cut file with a large count would go on adding up
  // to 65535 empty records.
  for (int k = 0; k < S && file.get_error() == platform::OK; ++k) {
    TurnRecord record;
    record.size = take_int(r::SIZE);
    record.data = file.get_buffer(static_cast<std::size_t>(record.size));
    records.push_back(std::move(record));
  }
  return file.get_error() == platform::OK;
}

// --- a computer faction's memory --------------------------------------------------------------

namespace {

// Stations that died out of sight get fresh ids as the memory is written, so that the faction goes
// on believing in them after loading; the live memory and its id counter stay as they are.
class FreshIds {
 public:
  explicit FreshIds(const FactionAssetManager& memory) : memory_(memory), next_(memory.freedID) {}
  int next() {
    // Starts at the live counter, wraps from MAX_FREED_ID to 1 and passes over ids that a
    // remembered faction holds or that this save has handed out. The tries cover one full round,
    // so the search ends even when no id is free.
    for (int tries = 0; tries < FactionAssetManager::MAX_FREED_ID; ++tries) {
      const int id = next_;
      next_ = next_ >= FactionAssetManager::MAX_FREED_ID ? 1 : next_ + 1;
      const bool held = std::any_of(memory_.factions.begin(), memory_.factions.end(),
                                    [id](const auto& f) { return f.second->holds_id(id); });
      if (!held && handedOut_.insert(id).second) return id;
    }
    return next_;
  }

 private:
  const FactionAssetManager& memory_;
  int next_;
  std::set<int> handedOut_;
};

// The entries of one unit type; the count is filled in once they are written.
void write_memory_type(SaveContext& c, int i, const FactionAssets& assets, int type, FreshIds& fresh) {
  namespace m = sf::memory;
  RecordWriter& out = c.out;
  const int enemy = assets.factionNum;
  const std::int64_t most = most_of(m::ENTRIES);
  out.begin();
  out.put(m::TYPE, type);
  // Some remembered entries are left out below, so the count is known only after the loop. The
  // reserved zero is also the right count when nothing is written.
  const RecordWriter::Slot countSlot = out.reserve(m::ENTRIES);
  std::int64_t N = 0;
  if (type == QV::UNIT_COMMAND_STATION) {
    for (const FactionAssets::StationEntry& e : assets.stations) {
      if (!e.tile || N >= most) continue;
      // One signed number names the unit in two ways: 0 and above is an index into the enemy's
      // unit table, below 0 is a negated anonymous id. Id 7 goes out as -7 and unit 7 as 7. Ids
      // begin at 1, so an id cannot be mistaken for unit 0.
      int ref = 0;
      if (e.station.is_id()) {
        ref = -e.station.id;
      } else if (const int index = c.living_index(e.station.get(), enemy); index >= 0) {
        ref = index;
      } else if (!e.tile->is_visible(i)) {
        ref = -fresh.next();
      } else {
        // The station is gone and this faction sees the tile, so there is nothing left to believe
        // in and the entry ends here.
        continue;
      }
      out.begin();
      out.put(m::STATION_X, e.tile->x);
      out.put(m::STATION_Y, e.tile->y);
      out.put_signed(m::STATION_REF, ref);
      ++N;
    }
  } else if (const auto found = assets.ships.find(type); found != assets.ships.end()) {
    for (const FactionAssets::ShipEntry& e : found->second) {
      if (N >= most) break;
      int ref = 0;
      // A ship that has died without an anonymous id is dropped, whether its place is visible or
      // not; fresh ids are given to stations only.
      if (e.key.is_id()) ref = -e.key.id;
      else if (const int index = c.living_index(e.key.get(), enemy); index >= 0) ref = index;
      else continue;
      out.begin();
      out.put_signed(m::SHIP_REF, ref);
      out.put(m::SHIP_AGE, e.age);
      ++N;
    }
  }
  // fill does not clamp, but N stops at the field's maximum inside the loops, so it fits.
  out.fill(countSlot, static_cast<std::uint64_t>(N));
}

void write_memory(SaveContext& c, int i, const FactionAssetManager* memory) {
  namespace m = sf::memory;
  RecordWriter& out = c.out;
  out.begin();
  // A computer faction without a memory still needs the count byte, as read_memory begins by
  // reading it.
  if (!memory) {
    out.put(m::FACTIONS, 0);
    return;
  }
  FreshIds fresh(*memory);
  // Collected first because the count stands in front. The faction itself and numbers outside the
  // match are left out, since read_memory would refuse the file for them.
  std::vector<const FactionAssets*> factions;
  for (const auto& f : memory->factions)
    if (f.second->factionNum >= 0 && f.second->factionNum < c.P && f.second->factionNum != i)
      factions.push_back(f.second.get());
  out.put(m::FACTIONS, static_cast<std::int64_t>(factions.size()));
  for (const FactionAssets* assets : factions) {
    out.begin();
    out.put(m::FACTION, assets->factionNum);
    // The count must equal the number of rounds of the loop below, which visits each type once,
    // also one without entries. If they differ, the reader takes the next faction's bytes for a
    // type or the other way round.
    out.put(m::TYPES, MEMORY_TYPES);
    for (int type = QV::UNIT_COMMAND_STATION; type < QV::UNIT_MPA; ++type) write_memory_type(c, i, *assets, type, fresh);
  }
}

}  // namespace

bool SavedGame::read_memory(LoadedGame& loaded, int i) {
  namespace m = sf::memory;
  const int F = take_int(m::FACTIONS);
  if (file.get_error() != platform::OK) return false;
  // A faction remembers its enemies only, so with four factions at most three can follow.
  if (F >= numPlayers)
    return corrupt("Unable to load player memory, too many factions: Index: " + std::to_string(F) +
                   " Range: " + std::to_string(numPlayers));
  // The highest anonymous id seen decides where the counter goes on after loading: with ids 3 and
  // 7 the next one is 8, so a new id does not meet a remembered one. With no ids it starts at 1.
  int largestId = 0;
  std::vector<LoadedFactionMemory>& memory = loaded.playerMemory[static_cast<std::size_t>(i)];
  for (int f = 0; f < F; ++f) {
    LoadedFactionMemory faction;
    faction.faction = take_int(m::FACTION);
    const int T = take_int(m::TYPES);
    if (file.get_error() != platform::OK) return false;
    if (faction.faction >= numPlayers || faction.faction == i)
      return corrupt("Unable to load player memory. Faction out of range: Player: " + std::to_string(i) +
                     " Faction: " + std::to_string(faction.faction));
    // References point into the unit table of the remembered enemy, not of the faction whose
    // memory this is.
    const int U = unitCounts_[static_cast<std::size_t>(faction.faction)];
    for (int t = 0; t < T; ++t) {
      const int type = take_int(m::TYPE);
      const int N = take_int(m::ENTRIES);
      if (file.get_error() != platform::OK) return false;
      if (type < QV::UNIT_COMMAND_STATION || type > QV::UNIT_CARGOSHIP)
        return corrupt("Unable to load player memory. Unit type out of range: " + std::to_string(type));
      const bool stations = type == QV::UNIT_COMMAND_STATION;
      for (int k = 0; k < N; ++k) {
        int x = 0;
        int y = 0;
        // The two kinds of entry are laid out differently: a station has its tile first and then
        // the reference, a ship has the reference first and then its age.
        if (stations) {
          x = take_int(m::STATION_X);
          y = take_int(m::STATION_Y);
        }
        const int ref = take_signed(stations ? m::STATION_REF : m::SHIP_REF);
        const int age = stations ? 0 : take_int(m::SHIP_AGE);
        if (file.get_error() != platform::OK) return false;
        int id = 0;
        Unit* unit = nullptr;
        // With U = 5, a reference of -7 is the anonymous id 7 and 3 is unit 3 of the enemy. Unit
        // and id exclude each other: just one of them is set in the entry.
        if (ref < 0) {
          id = -ref;
          if (id > FactionAssetManager::MAX_FREED_ID)
            return corrupt("Unable to load player memory. Anonymous id out of range: " + std::to_string(id));
        } else if (ref < U) {
          // The blocks are read before the tiles, so a unit may be built here for the first time.
          // It has no tile until read_tile_unit places it.
          unit = unit_of(loaded, faction.faction, ref);
          if (get_error() != platform::OK) return false;
          if (!unit) continue;
          // The type under which the entry is listed must be the unit's own, since the entry is
          // filed under it and a station entry and a ship entry have different forms.
          if (stations != unit->is_command_station() || unit->type != type)
            return corrupt("Unable to load player memory. Unit of another type: Player: " + std::to_string(i) +
                           " Index: " + std::to_string(ref));
        } else if (ref > 0) {
          // Never written: taken as an anonymous id of that number.
          id = ref;
          if (id > FactionAssetManager::MAX_FREED_ID)
            return corrupt("Unable to load player memory. Anonymous id out of range: " + std::to_string(id));
        } else {
          // Reached only by a reference of 0 while the enemy has no units at all, so the entry
          // names nothing.
          continue;
        }
        largestId = std::max(largestId, id);
        if (stations) {
          if (x >= mapWidth || y >= mapHeight)
            return corrupt("Unable to load player memory. Station tile out of range: " + std::to_string(x) + ", " +
                           std::to_string(y));
          // The tile is found once the tiles are read.
          LoadedFactionMemory::Station entry;
          entry.station = unit;
          entry.id = id;
          // Bounded by the test above. On a board 16 tiles high, tile (3, 5) becomes 53, which
          // read_tiles turns into a pointer.
          entry.tileIndex = x * mapHeight + y;
          faction.stations.push_back(entry);
        } else {
          faction.ships[type].push_back({unit, id, age});
        }
      }
    }
    // Each enemy has one entry in the memory. If the file names the same faction twice, the later
    // one replaces the earlier instead of standing beside it.
    const auto same = std::find_if(memory.begin(), memory.end(),
                                   [&](const LoadedFactionMemory& known) { return known.faction == faction.faction; });
    if (same != memory.end()) *same = std::move(faction);
    else memory.push_back(std::move(faction));
  }
  // Ids run from 1 to MAX_FREED_ID and then wrap, as the live counter does.
  loaded.playerMemoryFreedIDs[static_cast<std::size_t>(i)] =
      largestId >= FactionAssetManager::MAX_FREED_ID ? 1 : largestId + 1;
  return true;
}

}  // namespace qv
