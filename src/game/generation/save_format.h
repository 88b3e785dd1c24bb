#pragma once

#include <cstdint>

// The layout of a saved-game file, record by record. Every record is a chain of fields, each placed
// after the one before it, so the offsets and sizes below follow from the fields and their widths;
// the writer and the reader of a record name the same fields (see SavedGame).
//
// Integers are little-endian and unsigned unless written as signed (two's complement); reals are
// IEEE 754 doubles. Offsets of the file are absolute and 64 bits wide.
namespace qv::save_format {

// One field of a record: where it starts from the record's start, and its width in bytes.
struct Field {
  std::uint64_t at = 0;
  std::uint64_t width = 0;
  constexpr std::uint64_t end() const { return at + width; }
};

inline constexpr std::uint64_t U8 = 1;
inline constexpr std::uint64_t U16 = 2;
inline constexpr std::uint64_t U32 = 4;
inline constexpr std::uint64_t U64 = 8;
inline constexpr std::uint64_t F64 = 8;
inline constexpr std::uint64_t OFFSET = U64;

constexpr Field first(std::uint64_t width) { return {0, width}; }
constexpr Field after(Field previous, std::uint64_t width) { return {previous.end(), width}; }

// The header, in two fixed parts around the preview's pixels.
namespace header {
constexpr Field VERSION = first(U16);
constexpr Field SIZE = after(VERSION, U32);  // the offset of the body
constexpr Field LENGTH = after(SIZE, U64);   // of the whole file, written last
constexpr Field PREVIEW_WIDTH = after(LENGTH, U16);
constexpr Field PREVIEW_HEIGHT = after(PREVIEW_WIDTH, U16);
constexpr Field PREVIEW_BYTES = after(PREVIEW_HEIGHT, U32);
constexpr std::uint64_t PREVIEW = PREVIEW_BYTES.end();  // where the pixels start

// After the pixels.
constexpr Field DAY = first(U8);
constexpr Field MONTH = after(DAY, U8);
constexpr Field YEAR = after(MONTH, U16);
constexpr Field HOUR = after(YEAR, U8);
constexpr Field MINUTE = after(HOUR, U8);
constexpr Field SECOND = after(MINUTE, U64);
constexpr Field FACTIONS = after(SECOND, U8);
constexpr Field ALLIED_AI = after(FACTIONS, U8);
constexpr Field LOCAL_PLAYER = after(ALLIED_AI, U8);
constexpr Field LOCAL_COLOR = after(LOCAL_PLAYER, U8);
constexpr Field MAP_WIDTH = after(LOCAL_COLOR, U8);
constexpr Field MAP_HEIGHT = after(MAP_WIDTH, U8);
constexpr Field MAP_COLOR_1 = after(MAP_HEIGHT, U8);
constexpr Field MAP_COLOR_2 = after(MAP_COLOR_1, U8);
constexpr Field MUSIC_STOPPED = after(MAP_COLOR_2, U8);  // not in version 1
constexpr Field ALL_VIS = after(MUSIC_STOPPED, U8);
constexpr Field NO_FOG = after(ALL_VIS, U8);
constexpr Field TURNS = after(NO_FOG, U16);
constexpr std::uint64_t TAIL = TURNS.end();

// Version 1 has no music byte; the fields after it sit one byte earlier.
constexpr int FIRST_WITH_MUSIC = 2;
constexpr bool has_music(int version) { return version >= FIRST_WITH_MUSIC; }
constexpr std::uint64_t tail(int version) { return has_music(version) ? TAIL : TAIL - MUSIC_STOPPED.width; }
// The header's size, the body's offset, for a preview of `previewBytes` bytes.
constexpr std::uint64_t size(std::uint64_t previewBytes, int version) { return PREVIEW + previewBytes + tail(version); }
}  // namespace header

// The body: the seed, the presentation, then one block offset per faction.
namespace body {
constexpr Field TILES = first(OFFSET);
constexpr Field SEED = after(TILES, U64);
constexpr Field GRID_VISIBLE = after(SEED, U8);
constexpr Field QUICK_INFO_VISIBLE = after(GRID_VISIBLE, U8);
constexpr Field ZOOM_TO_ATTACKS = after(QUICK_INFO_VISIBLE, U8);
constexpr Field CAMERA_X = after(ZOOM_TO_ATTACKS, F64);
constexpr Field CAMERA_Z = after(CAMERA_X, F64);
constexpr Field CAMERA_ZOOM = after(CAMERA_Z, F64);
constexpr std::uint64_t BLOCKS = CAMERA_ZOOM.end();  // P block offsets follow
constexpr Field block_offset(std::uint64_t faction) { return {BLOCKS + faction * OFFSET, OFFSET}; }
constexpr std::uint64_t size(std::uint64_t factions) { return block_offset(factions).at; }
}  // namespace body

// A tile record: its place and colours, one mapped byte per faction, then five parts, each opened
// by its flag or count.
namespace tile {
constexpr Field X = first(U8);
constexpr Field Y = after(X, U8);
constexpr Field COLOR = after(Y, U8);      // signed
constexpr Field SIGHTED = after(COLOR, U8);  // signed
constexpr std::uint64_t MAPPED = SIGHTED.end();  // one byte per faction
constexpr Field mapped_by(std::uint64_t faction) { return {MAPPED + faction * U8, U8}; }
}  // namespace tile

namespace star {
constexpr Field FLAG = first(U8);
constexpr Field X = after(FLAG, F64);
constexpr Field Y = after(X, F64);
constexpr Field Z = after(Y, F64);
constexpr Field SCALE = after(Z, F64);
constexpr std::uint64_t BYTES = SCALE.end();
}  // namespace star

namespace asteroid {
constexpr Field FLAG = first(U8);
constexpr Field MESH = after(FLAG, U8);
constexpr Field X = after(MESH, F64);
constexpr Field Y = after(X, F64);
constexpr Field Z = after(Y, F64);
constexpr Field ROTATION_X = after(Z, F64);
constexpr Field ROTATION_Y = after(ROTATION_X, F64);
constexpr Field ROTATION_Z = after(ROTATION_Y, F64);
constexpr Field SCALE = after(ROTATION_Z, F64);
constexpr std::uint64_t BYTES = SCALE.end();
}  // namespace asteroid

// The living unit on a tile, by its owner's unit table; a collector is named the same way.
namespace tile_unit {
constexpr Field FLAG = first(U8);
constexpr Field OWNER = after(FLAG, U8);
constexpr Field INDEX = after(OWNER, U16);
constexpr std::uint64_t BYTES = INDEX.end();
}  // namespace tile_unit

namespace ghost {
constexpr Field FLAG = first(U8);
constexpr Field PLAYER = after(FLAG, U8);
constexpr Field X = after(PLAYER, F64);
constexpr Field Z = after(X, F64);
constexpr Field ROTATION_X = after(Z, F64);
constexpr Field ROTATION_Y = after(ROTATION_X, F64);
constexpr Field ROTATION_Z = after(ROTATION_Y, F64);
constexpr std::uint64_t BYTES = ROTATION_Z.end();
}  // namespace ghost

namespace collectors {
constexpr Field COUNT = first(U8);
// Per collector, from its start.
constexpr Field OWNER = first(U8);
constexpr Field INDEX = after(OWNER, U16);
constexpr std::uint64_t ENTRY = INDEX.end();
}  // namespace collectors

namespace tile {
// The shortest tile record: every part empty.
constexpr std::uint64_t min_bytes(std::uint64_t factions) {
  return mapped_by(factions).at + star::FLAG.width + asteroid::FLAG.width + tile_unit::FLAG.width +
         ghost::FLAG.width + collectors::COUNT.width;
}
}  // namespace tile

// The station changes since the last turn record.
namespace turn_stations {
constexpr Field COUNT = first(U8);
constexpr Field ADD = first(U8);
constexpr Field X = after(ADD, U8);
constexpr Field Y = after(X, U8);
constexpr Field PLAYER = after(Y, U8);
constexpr Field COLOR = after(PLAYER, U8);
constexpr std::uint64_t ENTRY = COLOR.end();
}  // namespace turn_stations

// A faction's block: a fixed head, the handle, a fixed tail, then the unit table (one offset per
// unit), the unit records, the turn records and the memory.
namespace block {
constexpr Field UNIT_TABLE = first(OFFSET);
constexpr Field LOCAL = after(UNIT_TABLE, U8);
constexpr Field UNITS = after(LOCAL, U16);
constexpr Field HANDLE_LENGTH = after(UNITS, U16);
constexpr std::uint64_t HANDLE = HANDLE_LENGTH.end();
// After the handle.
constexpr Field DIFFICULTY = first(U8);  // signed
constexpr Field ORE = after(DIFFICULTY, U16);
constexpr Field ENERGY = after(ORE, U16);
constexpr Field TURN_RECORDS = after(ENERGY, OFFSET);
constexpr Field MEMORY = after(TURN_RECORDS, OFFSET);
constexpr std::uint64_t TAIL = MEMORY.end();
// The shortest block: an empty handle and no units.
constexpr std::uint64_t MIN_BYTES = HANDLE + TAIL;
// The unit table: the offset of each unit record, from the table's start.
constexpr Field table_entry(std::uint64_t unit) { return {unit * OFFSET, OFFSET}; }
}  // namespace block

namespace unit {
constexpr Field TYPE = first(U8);
constexpr Field X = after(TYPE, F64);
constexpr Field Z = after(X, F64);
constexpr Field ROTATION_X = after(Z, F64);
constexpr Field ROTATION_Y = after(ROTATION_X, F64);
constexpr Field ROTATION_Z = after(ROTATION_Y, F64);
constexpr Field STRENGTH = after(ROTATION_Z, U8);
constexpr Field MOVES = after(STRENGTH, U8);
constexpr Field ATTACKS = after(MOVES, U8);
constexpr std::uint64_t BYTES = ATTACKS.end();  // what every unit has
// A cargo ship's, after them.
constexpr Field CARGO_MPA = first(U8);
// A command station's, after them.
constexpr Field STATION_ORE = first(U8);
constexpr Field STATION_ENERGY = after(STATION_ORE, U8);
constexpr Field STATION_MPA = after(STATION_ENERGY, U8);
constexpr Field QUEUE = after(STATION_MPA, U8);
// Per build item, from its start.
constexpr Field ITEM_TYPE = first(U8);
constexpr Field ITEM_ORE = after(ITEM_TYPE, U8);
}  // namespace unit

namespace turn_records {
constexpr Field COUNT = first(U16);
constexpr Field SIZE = first(U16);  // each record's, its bytes follow
}  // namespace turn_records

// A computer faction's memory: per enemy faction, per unit type, its entries.
namespace memory {
constexpr Field FACTIONS = first(U8);
constexpr Field FACTION = first(U8);
constexpr Field TYPES = after(FACTION, U8);
constexpr Field TYPE = first(U8);
constexpr Field ENTRIES = after(TYPE, U16);
// A ship entry.
constexpr Field SHIP_REF = first(U16);  // signed
constexpr Field SHIP_AGE = after(SHIP_REF, U8);
// A station entry.
constexpr Field STATION_X = first(U8);
constexpr Field STATION_Y = after(STATION_X, U8);
constexpr Field STATION_REF = after(STATION_Y, U16);  // signed
}  // namespace memory

// The sizes a reader of version 3 relies on; a change here is a change of the format.
static_assert(header::size(0, 3) == 49 && header::size(0, 1) == 48);
static_assert(body::size(0) == 43);
static_assert(tile::min_bytes(0) == 9);
static_assert(block::MIN_BYTES == 34 && block::UNITS.at == 9);
static_assert(unit::BYTES == 44);

}  // namespace qv::save_format
