#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/match/arena.h"
#include "game/match/qvtile.h"

namespace qvtest {

// The terrain of one tile: map colour of the dust cloud (-1 for open space), star, asteroid.
struct TileTerrain {
  int color = -1;
  bool star = false;
  bool asteroid = false;
};

// How the tiles of a test board are made.
struct BoardOptions {
  int players = 2;
  qv::TileHooks* hooks = nullptr;
  bool allVis = false;
  bool noFog = false;
  int colorInt1 = qv::QV::ARENA_CYAN;
  int colorInt2 = qv::QV::ARENA_PURPLE;
};

using TerrainAt = std::function<TileTerrain(int x, int y)>;

// Tiles for a board of width by height in board order, with terrain(x, y) for each (open space when
// no function is given).
qv::Arena::TileList make_tiles(int width, int height, const TerrainAt& terrain = {},
                               const BoardOptions& options = {});

// A loaded board of width by height with terrain(x, y) for each tile.
std::unique_ptr<qv::Arena> make_arena(int width, int height, const TerrainAt& terrain = {},
                                      const BoardOptions& options = {});

// A loaded board drawn as text: one string a row, one character a column, all rows the same length.
//   '.' open space    'c' dust cloud
//   'S' open star     's' star in a cloud
//   'A' open asteroid 'a' asteroid in a cloud
// Cloud tiles take the colour options.colorInt1. Any other character is open space.
std::unique_ptr<qv::Arena> make_arena_from_rows(const std::vector<std::string>& rows,
                                                const BoardOptions& options = {});

// Distinct stand-in unit pointers for tests of occupation (n from 0 to 63). They are never
// dereferenced by the board or its tiles.
qv::Unit* fake_unit(int n);

// Puts a stand-in unit of the faction on the tile.
void occupy(qv::QVTile& tile, int playerNumber, int n = 0);

}  // namespace qvtest
