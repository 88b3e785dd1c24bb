/*
 * Maps a saved game's bytes to the offset of each field, so that a test can change one field and
 * leave the rest alone. The walk goes from the header to the tile records, the station changes and
 * then one block per faction, following the offsets stored in the file. Presence flags, counts and
 * text lengths decide where later fields lie, so a layout must be taken before the bytes are
 * damaged. The put functions overwrite in place and keep the size.
 */
#include "support/save_layout.h"

#include <bit>

#include "support/save_fixture.h"

namespace qvtest {

std::uint16_t get_u16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void put_u16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores the exact bit pattern, so NaN and infinities can be planted as well.
void put_double(std::vector<std::uint8_t>& bytes, std::size_t at, double value) {
  write_u64(bytes, at, std::bit_cast<std::uint64_t>(value));
}

// The length is a 64-bit field at byte 6; call this after bytes were added or removed.
void fix_length(std::vector<std::uint8_t>& bytes) { write_u64(bytes, 6, bytes.size()); }

namespace {

constexpr int STATION = 0;
constexpr int CARGOSHIP = 5;

std::size_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::size_t>(bytes[at]) | static_cast<std::size_t>(bytes[at + 1]) << 8 |
         static_cast<std::size_t>(bytes[at + 2]) << 16 | static_cast<std::size_t>(bytes[at + 3]) << 24;
}

// Advances the caller's `at` past the reals: from 100 with count 3 it returns 100, 108 and 116 and
// leaves 124.
std::vector<std::size_t> reals(std::size_t& at, int count) {
  std::vector<std::size_t> out;
  for (int i = 0; i < count; ++i, at += 8) out.push_back(at);
  return out;
}

}  // namespace

SaveLayout SaveLayout::of(const std::vector<std::uint8_t>& b) {
  SaveLayout l;
  l.H = u32(b, 2);
  l.n = u32(b, 18);
  const std::size_t n = l.n;
  l.numPlayers = 36 + n;
  l.localPlayer = 38 + n;
  l.playerColor = 39 + n;
  l.mapWidth = 40 + n;
  l.mapColor1 = 42 + n;
  l.mapColor2 = 43 + n;
  l.players = b[36 + n];
  l.width = b[40 + n];
  l.height = b[41 + n];
  const auto P = static_cast<std::size_t>(l.players);

  l.tileOffsetField = l.H;
  // The three camera reals take H + 19 to H + 42, so the block offsets start at H + 43.
  std::size_t at = l.H + 19;
  l.cameraReals = reals(at, 3);
  for (std::size_t i = 0; i < P; ++i) l.blockFields.push_back(l.H + 43 + 8 * i);

  at = static_cast<std::size_t>(read_u64(b, l.H));
  for (int i = 0; i < l.width * l.height; ++i) {
    Tile t;
    t.start = at;
    t.color = at + 2;
    t.sighted = at + 3;
    t.mapped = at + 4;
    at += 4 + P;
    t.starFlag = at++;
    // Offsets of absent parts keep their default of 0 or stay empty, so check the flag before
    // using them.
    if (b[t.starFlag] == 1) t.starReals = reals(at, 4);
    t.asteroidFlag = at++;
    if (b[t.asteroidFlag] == 1) {
      t.meshIndex = at++;
      t.asteroidReals = reals(at, 7);
    }
    t.unitFlag = at++;
    if (b[t.unitFlag] == 1) {
      t.unitOwner = at;
      t.unitIndex = at + 1;
      at += 3;
    }
    t.ghostFlag = at++;
    if (b[t.ghostFlag] == 1) {
      t.ghostPlayer = at++;
      t.ghostReals = reals(at, 5);
    }
    t.collectorCount = at++;
    for (int c = 0; c < b[t.collectorCount]; ++c, at += 3) t.collectors.push_back({at, at + 1});
    t.end = at;
    l.tiles.push_back(t);
  }
  l.turnStationCount = at++;
  for (int k = 0; k < b[l.turnStationCount]; ++k, at += 5) l.turnStations.push_back(at);

  for (std::size_t i = 0; i < P; ++i) {
    Block k;
    k.start = static_cast<std::size_t>(read_u64(b, l.blockFields[i]));
    k.kind = k.start + 8;
    k.unitCount = k.start + 9;
    k.handleLength = k.start + 11;
    // The handle's length shifts all that follows it: with L = 4 the difficulty is at start + 17,
    // the records offset at start + 22 and the memory offset at start + 30.
    const std::size_t L = get_u16(b, k.handleLength);
    k.difficulty = k.start + 13 + L;
    k.recordsField = k.start + 18 + L;
    k.memoryField = k.start + 26 + L;
    k.table = static_cast<std::size_t>(read_u64(b, k.start));
    k.records = static_cast<std::size_t>(read_u64(b, k.recordsField));
    k.memory = static_cast<std::size_t>(read_u64(b, k.memoryField));
    const std::size_t U = get_u16(b, k.unitCount);
    for (std::size_t u = 0; u < U; ++u) {
      Unit unit;
      // The table holds one 64-bit offset per unit, so units are found through it and need not lie
      // next to each other.
      unit.start = static_cast<std::size_t>(read_u64(b, k.table + 8 * u));
      const int type = b[unit.start];
      std::size_t p = unit.start + 1;
      unit.reals = reals(p, 5);
      unit.strength = p++;
      unit.moves = p++;
      unit.attacks = p++;
      // Units differ in length by type: this one has one more byte, and a station has three bytes
      // and then its queue of two-byte items.
      if (type == CARGOSHIP) ++p;
      if (type == STATION) {
        p += 3;
        unit.queueCount = p++;
        for (int q = 0; q < b[unit.queueCount]; ++q, p += 2) unit.queueItems.push_back(p);
      }
      unit.end = p;
      k.units.push_back(unit);
    }
    std::size_t m = k.memory;
    // Memory is read only for kind 0 and an offset inside the file; otherwise memoryEnd equals
    // memory.
    if (b[k.kind] == 0 && m < b.size()) {
      k.factionCount = m++;
      for (int f = 0; f < b[k.factionCount]; ++f) {
        MemoryFaction faction;
        faction.faction = m++;
        faction.typeCount = m++;
        for (int t = 0; t < b[faction.typeCount]; ++t) {
          MemoryType type;
          type.type = m++;
          type.count = m;
          m += 2;
          const bool station = b[type.type] == STATION;
          for (int e = 0; e < get_u16(b, type.count); ++e) {
            type.entries.push_back(m);
            // A station entry is two coordinates and a 16-bit reference, a ship entry a 16-bit
            // reference and one byte of turns.
            m += station ? 4 : 3;
          }
          faction.types.push_back(type);
        }
        k.factions.push_back(faction);
      }
    }
    k.memoryEnd = m;
    l.blocks.push_back(k);
  }
  return l;
}

}  // namespace qvtest
