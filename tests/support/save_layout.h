#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtest {

// Where every field of a saved game lies in its bytes: a reader of its own, written from the file's
// layout, for tests that damage one field at a time. Offsets are absolute.
struct SaveLayout {
  struct Tile {
    std::size_t start = 0;  // column x; the row follows
    std::size_t color = 0;
    std::size_t sighted = 0;
    std::size_t mapped = 0;  // one byte per faction
    std::size_t starFlag = 0;
    std::vector<std::size_t> starReals;  // translation x, y, z, scale
    std::size_t asteroidFlag = 0;
    std::size_t meshIndex = 0;
    std::vector<std::size_t> asteroidReals;  // translation x, y, z, rotation x, y, z, scale
    std::size_t unitFlag = 0;
    std::size_t unitOwner = 0;
    std::size_t unitIndex = 0;  // 16 bits
    std::size_t ghostFlag = 0;
    std::size_t ghostPlayer = 0;
    std::vector<std::size_t> ghostReals;  // position x, z, rotation x, y, z
    std::size_t collectorCount = 0;
    struct Collector {
      std::size_t owner = 0;
      std::size_t index = 0;  // 16 bits
    };
    std::vector<Collector> collectors;
    std::size_t end = 0;
  };
  struct Unit {
    std::size_t start = 0;  // the type
    std::vector<std::size_t> reals;  // position x, z, rotation x, y, z
    std::size_t strength = 0;
    std::size_t moves = 0;
    std::size_t attacks = 0;
    std::size_t queueCount = 0;  // stations only (0 for none)
    std::vector<std::size_t> queueItems;  // the type of each item; its ore follows
    std::size_t end = 0;
  };
  struct MemoryType {
    std::size_t type = 0;
    std::size_t count = 0;  // 16 bits
    std::vector<std::size_t> entries;  // ships: reference, turns; stations: x, y, reference
  };
  struct MemoryFaction {
    std::size_t faction = 0;
    std::size_t typeCount = 0;
    std::vector<MemoryType> types;
  };
  struct Block {
    std::size_t start = 0;  // the unit-table offset (64 bits)
    std::size_t kind = 0;
    std::size_t unitCount = 0;    // 16 bits
    std::size_t handleLength = 0;  // 16 bits
    std::size_t difficulty = 0;
    std::size_t recordsField = 0;  // 64 bits
    std::size_t memoryField = 0;   // 64 bits
    std::size_t table = 0;
    std::size_t records = 0;  // the count of turn records
    std::size_t memory = 0;
    std::size_t memoryEnd = 0;
    std::vector<Unit> units;
    std::size_t factionCount = 0;  // computer factions only
    std::vector<MemoryFaction> factions;
  };

  std::size_t n = 0;         // preview bytes
  std::size_t H = 0;         // header size
  int players = 0;
  int width = 0;
  int height = 0;
  // Header fields (offsets from the start; those after the preview include it).
  std::size_t numPlayers = 0;
  std::size_t localPlayer = 0;
  std::size_t playerColor = 0;
  std::size_t mapWidth = 0;
  std::size_t mapColor1 = 0;
  std::size_t mapColor2 = 0;
  // Body.
  std::size_t tileOffsetField = 0;
  std::vector<std::size_t> cameraReals;  // x, z, zoom
  std::vector<std::size_t> blockFields;
  std::vector<Tile> tiles;
  std::size_t turnStationCount = 0;
  std::vector<std::size_t> turnStations;  // add, x, y, player, colour
  std::vector<Block> blocks;

  // Reads the layout of a whole, undamaged save.
  static SaveLayout of(const std::vector<std::uint8_t>& bytes);
  const Tile& tile(int x, int y) const { return tiles[static_cast<std::size_t>(x * height + y)]; }
};

std::uint16_t get_u16(const std::vector<std::uint8_t>& bytes, std::size_t at);
void put_u16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void put_double(std::vector<std::uint8_t>& bytes, std::size_t at, double value);
// Makes the recorded total length the file's own.
void fix_length(std::vector<std::uint8_t>& bytes);

}  // namespace qvtest
