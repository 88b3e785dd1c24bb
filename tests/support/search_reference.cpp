/*
 * Computes tile ranges and paths with plain lists and linear lookups, as slow but simple
 * counterparts for tests to compare with. The range functions share one expanding search and
 * differ in the cost of entering a tile and in what they remove afterwards; the path function
 * keeps its own open and closed lists. The order of the returned tiles follows from the order in
 * which neighbours are listed, so changing a loop or a comparison can change results even where
 * the set of tiles stays the same.
 */
#include "support/search_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"

namespace qvtest::listed {

namespace {

using qv::QVTile;

template <typename T>
std::ptrdiff_t index_of(const std::vector<T>& list, const T& item) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == item) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

template <typename T>
bool contains(const std::vector<T>& list, const T& item) {
  return index_of(list, item) >= 0;
}

// The list starts as [origin] with cost 0; the entries are expanded in list order, including those
// appended meanwhile. A neighbour already listed only takes a lower cost; one not listed is appended
// when its cost is within the limit.
template <typename Cost>
TileList search(QVTile* origin, double limit, Cost cost) {
  TileList list{origin};
  std::vector<double> costs{0.0};
  // Indexing is needed because the list grows during the loop, which would invalidate iterators. A
  // lower cost reaches an entry's neighbours only if it is found before that entry's turn.
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (QVTile* t : list[i]->get_surrounding()) {
      const double c = costs[i] + cost(*t);
      const std::ptrdiff_t at = index_of(list, t);
      if (at >= 0) {
        if (c < costs[static_cast<std::size_t>(at)]) costs[static_cast<std::size_t>(at)] = c;
      } else if (c <= limit) {
        list.push_back(t);
        costs.push_back(c);
      }
    }
  }
  return list;
}

TileList step_search(QVTile* origin, double limit) {
  return search(origin, limit, [](const QVTile&) { return 1.0; });
}

}  // namespace

TileList get_tile_range(QVTile* origin, double extent) { return step_search(origin, extent); }

TileList get_resource_tiles(QVTile* origin) {
  return step_search(origin, qv::QV::COMMAND_STATION_RESOURCE_RANGE);
}

TileList get_visible_tiles(QVTile* origin, double sightRange) {
  // The cost is that of the tile being entered, so the origin's own cost never counts.
  return search(origin, sightRange, [](const QVTile& t) { return t.visibilityCost(); });
}

TileList get_attack_tiles(QVTile* origin, double attackRange, double minAttackRange) {
  // At range 1 the neighbours are returned as listed and minAttackRange is ignored.
  if (attackRange == 1) {
    const auto around = origin->get_surrounding();
    return TileList(around.begin(), around.end());
  }
  TileList result = step_search(origin, attackRange);
  if (minAttackRange <= 0) {
    // The origin is the search's first entry, so this removes just that tile.
    result.erase(result.begin());
  } else {
    // Removes everything within the minimum range, the origin included: range 3 with minimum 1
    // leaves the tiles two and three steps away.
    for (QVTile* t : step_search(origin, minAttackRange)) {
      const std::ptrdiff_t at = index_of(result, t);
      if (at >= 0) result.erase(result.begin() + at);
    }
  }
  return result;
}

TileList path_to(QVTile* origin, QVTile* dest, const TileList* availableTiles, int playerNum) {
  using Node = qv::Math::PathNode;
  // Owns every node until the function returns; parent links stay valid because the nodes
  // themselves do not move when the vector grows.
  std::vector<std::unique_ptr<Node>> made;
  const auto make = [&made](QVTile* tile, const Node* parent, double g, double h) {
    made.push_back(std::make_unique<Node>(Node{tile, parent, g, h}));
    return made.back().get();
  };

  std::vector<Node*> open;
  TileList openTiles;
  TileList closed;
  Node* current = make(origin, nullptr, 0.0, qv::Math::path_euclidean_distance(origin, dest));
  open.push_back(current);
  openTiles.push_back(origin);
  const Node* final = nullptr;
  while (true) {
    const std::ptrdiff_t at = index_of(open, current);
    // `open` and `openTiles` are parallel lists, so each removal and insertion must be made in
    // both at the same place.
    open.erase(open.begin() + at);
    openTiles.erase(openTiles.begin() + at);
    closed.push_back(current->tile);

    for (QVTile* s : current->tile->get_surrounding()) {
      if (contains(closed, s)) continue;
      // These filters come before the destination test, so a destination that is not available, or
      // is visibly occupied, gives an empty path. A null list allows every tile, and playerNum -1
      // ignores units.
      if (availableTiles && !contains(*availableTiles, s)) continue;
      if (playerNum != -1 && s->is_occupied() && s->is_visible(playerNum)) continue;
      // The search ends when the destination is first met as a neighbour. An origin equal to the
      // destination is already closed, so that case ends with an empty path.
      if (s == dest) {
        final = make(s, current, current->gCost + s->movementCost(), 0.0);
        break;
      }
      const std::ptrdiff_t known = index_of(openTiles, s);
      if (known >= 0) {
        Node* node = open[static_cast<std::size_t>(known)];
        const double g = current->gCost + s->movementCost();
        if (g < node->gCost) {
          node->gCost = g;
          node->parentPathNode = current;
        }
      } else {
        open.push_back(make(s, current, current->gCost + s->movementCost(),
                            qv::Math::path_euclidean_distance(s, dest)));
        openTiles.push_back(s);
      }
    }
    if (final) break;
    if (open.empty()) return {};
    current = open.front();
    for (Node* n : open) {
      // The strict comparison leaves ties to the node that was opened first.
      if (n->get_f() < current->get_f()) current = n;
    }
  }

  TileList path;
  // Parents lead from the destination back, so the list is reversed to start with the origin; both
  // ends are included.
  for (const Node* n = final; n; n = n->parentPathNode) path.push_back(n->tile);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace qvtest::listed
