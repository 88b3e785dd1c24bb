/*
 * Builds small boards for tests from a terrain function or from rows of text. Both ways end in
 * make_tiles, whose list make_arena hands to init_arena together with the same width and height.
 * Units are represented by bare addresses that only mark a tile as occupied.
 */
#include "support/board_fixture.h"

#include <array>
#include <cstddef>

namespace qvtest {

qv::Arena::TileList make_tiles(int width, int height, const TerrainAt& terrain,
                               const BoardOptions& options) {
  qv::Arena::TileList tiles;
  // A negative size would turn into a huge unsigned number here, so it reserves nothing; the loops
  // then make no tiles.
  tiles.reserve(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0));
  for (int x = 0; x < width; ++x) {
    // Tiles go column by column, so (x, y) lands at x * height + y: on a board 3 wide and 2 high,
    // (1, 0) is at index 2.
    for (int y = 0; y < height; ++y) {
      const TileTerrain t = terrain ? terrain(x, y) : TileTerrain{};
      auto tile = std::make_unique<qv::QVTile>(x, y, options.players, options.hooks, t.color,
                                               options.allVis, options.noFog);
      if (t.star) tile->set_star_props(qv::StarProps{});
      if (t.asteroid) tile->set_asteroid_props(qv::AsteroidProps{});
      tiles.push_back(std::move(tile));
    }
  }
  return tiles;
}

std::unique_ptr<qv::Arena> make_arena(int width, int height, const TerrainAt& terrain,
                                      const BoardOptions& options) {
  auto arena = std::make_unique<qv::Arena>();
  arena->init_arena(make_tiles(width, height, terrain, options), width, height, options.colorInt1,
                    options.colorInt2);
  return arena;
}

std::unique_ptr<qv::Arena> make_arena_from_rows(const std::vector<std::string>& rows,
                                                const BoardOptions& options) {
  const int height = static_cast<int>(rows.size());
  // The first row sets the width. A shorter row is filled up with open space and the excess of a
  // longer one is ignored.
  const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  const int cloud = options.colorInt1;
  auto terrain = [&rows, cloud](int x, int y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    const char c = static_cast<std::size_t>(x) < row.size() ? row[static_cast<std::size_t>(x)] : '.';
    switch (c) {
      case 'c': return TileTerrain{cloud, false, false};
      case 's': return TileTerrain{cloud, true, false};
      case 'a': return TileTerrain{cloud, false, true};
      case 'S': return TileTerrain{-1, true, false};
      case 'A': return TileTerrain{-1, false, true};
      default: return TileTerrain{};
    }
  };
  return make_arena(width, height, terrain, options);
}

qv::Unit* fake_unit(int n) {
  static std::array<std::max_align_t, 64> storage{};
  // The index wraps, so 64 gives the same pointer as 0.
  const auto index = static_cast<std::size_t>(n) % storage.size();
  return reinterpret_cast<qv::Unit*>(&storage[index]);
}

void occupy(qv::QVTile& tile, int playerNumber, int n) {
  tile.set_unit(fake_unit(n), nullptr, playerNumber);
}

}  // namespace qvtest
