#pragma once

#include <memory>
#include <random>

#include "game/match/arena.h"

namespace qvtest {

// What a random board is made of: its size, its factions, and the chance of each kind of terrain,
// of a unit on a tile and of a faction seeing a tile.
struct RandomBoardSpec {
  int width = 16;
  int height = 16;
  int players = 2;
  double cloud = 0.4;     // a tile lies in a dust cloud
  double star = 0.1;      // a tile has a star (stars and asteroids may meet on one tile)
  double asteroid = 0.15; // a tile has an asteroid
  double occupied = 0.1;  // a unit of a random faction stands on a tile
  double seen = 0.5;      // a faction sees a tile
};

// A spec with a random size (mostly small boards, now and then a large one) and random chances.
RandomBoardSpec random_board_spec(std::mt19937& rng);

// A loaded board drawn from the spec. Units are stand-ins (board_fixture's fake_unit).
std::unique_ptr<qv::Arena> make_random_arena(std::mt19937& rng, const RandomBoardSpec& spec);

// Steps between two places of one board (column, row), counted on the hex grid itself.
int hex_distance(int ax, int ay, int bx, int by);
int hex_distance(const qv::QVTile& a, const qv::QVTile& b);

}  // namespace qvtest
