#pragma once

#include <vector>

#include "game/match/qvtile.h"

// The board searches in their plainest form: lists with linear membership tests, step by step as
// the rules describe them. Slow on large areas; the tests and benchmarks hold Math to the same
// results.
namespace qvtest::listed {

using TileList = std::vector<qv::QVTile*>;

TileList get_tile_range(qv::QVTile* origin, double extent);
TileList get_resource_tiles(qv::QVTile* origin);
TileList get_visible_tiles(qv::QVTile* origin, double sightRange);
TileList get_attack_tiles(qv::QVTile* origin, double attackRange, double minAttackRange);
// availableTiles null: every tile may be used; playerNum -1: no faction's sight counts.
TileList path_to(qv::QVTile* origin, qv::QVTile* dest, const TileList* availableTiles = nullptr,
                 int playerNum = -1);

}  // namespace qvtest::listed
