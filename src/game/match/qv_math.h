#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/foundation/math_combat.h"
#include "game/match/qvtile.h"

namespace qv {

// The board rules that the whole game shares: searches over the hex board, choosers that pick a tile
// from a list, and the path finder. Math keeps no state; every operation depends only on its
// arguments and the tiles it reads, so it may be called from any thread that may read the board.
//
// Every search walks the board through get_surrounding(), in the order north, north-east,
// south-east, south, south-west, north-west, and returns each tile once, in the order found. Costs
// are summed as doubles, tile by tile in search order, and compared with the limit by <=.
// Operations that take a result list empty it, fill it and return it, so that a caller searching
// in a loop can reuse one list.
class Math : public MathCombat {
 public:
  using TileList = std::vector<QVTile*>;
  using Tiles = std::span<QVTile* const>;

  // A node of the path finder: the tile, the node it was reached from, the movement cost summed
  // from the origin and the straight-line estimate to the destination.
  struct PathNode {
    QVTile* tile = nullptr;
    const PathNode* parentPathNode = nullptr;
    double gCost = 0.0;
    double hCost = 0.0;
    double get_f() const { return gCost + hCost; }
  };

  // For path_to: no faction's sight is taken into account.
  static constexpr int NO_PLAYER = -1;

  // The origin and every tile at most `extent` steps away, in breadth-first order, origin first.
  static TileList get_tile_range(QVTile* origin, double extent);
  static TileList& get_tile_range(QVTile* origin, double extent, TileList& inRange);

  // The area a command station on `origin` would collect: get_tile_range with the extent
  // COMMAND_STATION_RESOURCE_RANGE.
  static TileList get_resource_tiles(QVTile* origin);
  static TileList& get_resource_tiles(QVTile* origin, TileList& collectedTiles);

  // The origin and the tiles within the sight budget, entering a tile costing its visibilityCost.
  // A cheaper way found to a tile that has already been searched through does not search it again,
  // so a tile can be missing although a way to it within the budget exists.
  static TileList get_visible_tiles(QVTile* origin, double sightRange);
  static TileList& get_visible_tiles(QVTile* origin, double sightRange, TileList& visibleRange);

  // The tiles that a unit on `origin` can attack: with an attack range of exactly 1 the neighbours;
  // otherwise the tiles d steps away with minAttackRange < d <= attackRange (d >= 1 with no minimum),
  // in breadth-first order, whatever stands on them.
  static TileList get_attack_tiles(QVTile* origin, double attackRange, double minAttackRange);
  static TileList& get_attack_tiles(QVTile* origin, double attackRange, double minAttackRange,
                                    TileList& inRange);

  // Whether `origin` or one of its neighbours is visible to the faction.
  static bool is_near_visible(const QVTile* origin, int playerNum);

  // The free tile of the list nearest to `origin`, else the nearest occupied one; null for an empty
  // list. On equal distance the earlier tile wins.
  static QVTile* get_closest_tile_in_range(const QVTile* origin, Tiles tileRange);

  // The free neighbour of `origin` nearest to `from`, else the nearest occupied neighbour. On equal
  // distance the later neighbour wins.
  static QVTile* get_closest_surrounding_tile(const QVTile* origin, const QVTile* from);

  // The free tile with the best raw defense, the nearest to `origin` among equals (the earlier one
  // on equal distance); else the same choice among the occupied tiles; null for an empty list.
  static QVTile* get_closest_defensible_tile_in_range(const QVTile* origin, Tiles tiles);

  // A path from `origin` to `dest`, both included, or an empty list. Best-first search that follows
  // the straight line to the destination and takes the destination as soon as it is seen, so the
  // path is not always the cheapest. When `availableTiles` is given, every tile after the origin is
  // one of them; when `playerNum` is a faction, tiles that hold a unit that faction sees are avoided.
  static TileList path_to(QVTile* origin, QVTile* dest, const TileList* availableTiles = nullptr,
                          int playerNum = NO_PLAYER);

  // Straight-line distance between the two tiles' centres, in world units.
  static double path_euclidean_distance(const QVTile* origin, const QVTile* dest);

  // The flight curve of MathCombat through the centres (`worldLoc`) of a path of tiles, none of
  // them null.
  using MathCombat::create_path_curve;
  static platform::Curve3D create_path_curve(std::span<QVTile* const> path);
};

}  // namespace qv
