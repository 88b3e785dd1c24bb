// The board-search half of Math: range and sight searches, choosers and the path finder.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"

namespace qv {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Marks on the tiles of one board, found directly by column and row, each holding a number. begin()
// forgets every mark at once by starting a new generation, so a search costs nothing for the tiles
// it never touches. The mark also keeps the tile itself: a tile of another board at the same place
// does not count as marked.
class TileMarks {
 public:
  void begin() {
    if (++generation_ == 0) {
      for (Cell& cell : cells_) cell.generation = 0;
      generation_ = 1;
    }
  }

  // The number marked on the tile in this generation, or kNone.
  std::uint32_t get(const QVTile* tile) const {
    if (tile->x < 0 || tile->y < 0 || tile->x >= columns_ || tile->y >= rows_) return kNone;
    const Cell& cell = cells_[index(tile->x, tile->y)];
    return cell.generation == generation_ && cell.tile == tile ? cell.value : kNone;
  }

  void set(const QVTile* tile, std::uint32_t value) {
    if (tile->x < 0 || tile->y < 0) throw std::invalid_argument("tile outside the board");
    if (tile->x >= columns_ || tile->y >= rows_) grow(tile->x + 1, tile->y + 1);
    cells_[index(tile->x, tile->y)] = {generation_, value, tile};
  }

 private:
  struct Cell {
    std::uint32_t generation = 0;
    std::uint32_t value = 0;
    const QVTile* tile = nullptr;
  };

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(rows_) +
           static_cast<std::size_t>(y);
  }

  // Makes room for at least the given columns and rows, keeping the marks made so far.
  void grow(int columns, int rows) {
    int newColumns = columns_ > 0 ? columns_ : 64;
    int newRows = rows_ > 0 ? rows_ : 64;
    while (newColumns < columns) newColumns *= 2;
    while (newRows < rows) newRows *= 2;
    std::vector<Cell> cells(static_cast<std::size_t>(newColumns) *
                            static_cast<std::size_t>(newRows));
    for (int x = 0; x < columns_; ++x) {
      for (int y = 0; y < rows_; ++y) {
        cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(newRows) +
              static_cast<std::size_t>(y)] = cells_[index(x, y)];
      }
    }
    cells_ = std::move(cells);
    columns_ = newColumns;
    rows_ = newRows;
  }

  std::vector<Cell> cells_;
  int columns_ = 0;
  int rows_ = 0;
  std::uint32_t generation_ = 0;
};

// A node of the path finder, kept by index; the index is also the order in which it was opened.
struct PathStep {
  QVTile* tile;
  std::uint32_t parent;
  double g;
  double h;
  double f;
  bool closed;
};

// An entry of the open queue. A node whose cost goes down is queued again with its new f; the
// entry with the old f is stale and skipped when it comes up.
struct Queued {
  double f;
  std::uint32_t node;
};

// The queue yields the least f first, and among equal f the node opened first.
struct LaterInQueue {
  bool operator()(const Queued& a, const Queued& b) const {
    return a.f > b.f || (a.f == b.f && a.node > b.node);
  }
};

// Working memory of the searches, one set per thread, so that no search allocates once warm and
// the main thread and the planning thread never share any.
struct Scratch {
  TileMarks listed;   // tile -> its place in the search list, or its path node
  TileMarks allowed;  // the tiles a path may use
  std::vector<double> costs;
  std::vector<PathStep> nodes;
  std::vector<Queued> open;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// The search list from `origin`: the origin with cost 0, then, expanding the entries in list order,
// every neighbour not yet listed whose cost (the entry's cost plus cost(neighbour)) is within the
// limit. A cheaper cost found for a listed tile is recorded, but the tile keeps its place and is not
// searched through again. costs[i] is the cost recorded for out[i].
template <typename Cost>
void list_search(QVTile* origin, double limit, Cost cost, Math::TileList& out, Scratch& s) {
  out.clear();
  s.costs.clear();
  if (!origin) return;
  s.listed.begin();
  out.push_back(origin);
  s.costs.push_back(0.0);
  s.listed.set(origin, 0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double base = s.costs[i];
    for (QVTile* t : out[i]->get_surrounding()) {
      const double c = base + cost(*t);
      const std::uint32_t at = s.listed.get(t);
      if (at != kNone) {
        if (c < s.costs[at]) s.costs[at] = c;
      } else if (c <= limit) {
        s.listed.set(t, static_cast<std::uint32_t>(out.size()));
        out.push_back(t);
        s.costs.push_back(c);
      }
    }
  }
}

double one_step(const QVTile&) { return 1.0; }

// Room for every tile within `steps` steps on open space (no tile costs less than a step), so that
// a new result list does not grow piece by piece.
void reserve_for_steps(Math::TileList& list, double steps) {
  if (!(steps >= 0.0)) return;
  const double rings = std::floor(std::min(steps, 36.0));
  list.reserve(static_cast<std::size_t>(1.0 + 3.0 * rings * (rings + 1.0)));
}
double sight_cost(const QVTile& t) { return t.visibilityCost(); }

}  // namespace

Math::TileList Math::get_tile_range(QVTile* origin, double extent) {
  TileList out;
  reserve_for_steps(out, extent);
  get_tile_range(origin, extent, out);
  return out;
}

Math::TileList& Math::get_tile_range(QVTile* origin, double extent, TileList& inRange) {
  list_search(origin, extent, one_step, inRange, scratch());
  return inRange;
}

Math::TileList Math::get_resource_tiles(QVTile* origin) {
  return get_tile_range(origin, QV::COMMAND_STATION_RESOURCE_RANGE);
}

Math::TileList& Math::get_resource_tiles(QVTile* origin, TileList& collectedTiles) {
  return get_tile_range(origin, QV::COMMAND_STATION_RESOURCE_RANGE, collectedTiles);
}

Math::TileList Math::get_visible_tiles(QVTile* origin, double sightRange) {
  TileList out;
  reserve_for_steps(out, sightRange);
  get_visible_tiles(origin, sightRange, out);
  return out;
}

Math::TileList& Math::get_visible_tiles(QVTile* origin, double sightRange, TileList& visibleRange) {
  list_search(origin, sightRange, sight_cost, visibleRange, scratch());
  return visibleRange;
}

Math::TileList Math::get_attack_tiles(QVTile* origin, double attackRange, double minAttackRange) {
  TileList out;
  reserve_for_steps(out, attackRange);
  get_attack_tiles(origin, attackRange, minAttackRange, out);
  return out;
}

Math::TileList& Math::get_attack_tiles(QVTile* origin, double attackRange, double minAttackRange,
                                       TileList& inRange) {
  inRange.clear();
  if (!origin) return inRange;
  if (attackRange == 1.0) {
    const Tiles around = origin->get_surrounding();
    inRange.assign(around.begin(), around.end());
    return inRange;
  }
  Scratch& s = scratch();
  list_search(origin, attackRange, one_step, inRange, s);
  // Steps are whole numbers, so every recorded cost is the tile's step distance, and the tiles a
  // search of minAttackRange steps would find are the origin and those at most that far.
  std::size_t kept = 0;
  for (std::size_t i = 1; i < inRange.size(); ++i) {
    if (minAttackRange <= 0.0 || !(s.costs[i] <= minAttackRange)) inRange[kept++] = inRange[i];
  }
  inRange.resize(kept);
  return inRange;
}

bool Math::is_near_visible(const QVTile* origin, int playerNum) {
  if (!origin) return false;
  if (origin->is_visible(playerNum)) return true;
  for (const QVTile* t : origin->get_surrounding()) {
    if (t->is_visible(playerNum)) return true;
  }
  return false;
}

QVTile* Math::get_closest_tile_in_range(const QVTile* origin, Tiles tileRange) {
  QVTile* freeBest = nullptr;
  QVTile* takenBest = nullptr;
  double freeDistance = 0.0;
  double takenDistance = 0.0;
  for (QVTile* t : tileRange) {
    const double d = path_euclidean_distance(origin, t);
    if (!t->is_occupied()) {
      if (!freeBest || d < freeDistance) {
        freeBest = t;
        freeDistance = d;
      }
    } else if (!takenBest || d < takenDistance) {
      takenBest = t;
      takenDistance = d;
    }
  }
  return freeBest ? freeBest : takenBest;
}

QVTile* Math::get_closest_surrounding_tile(const QVTile* origin, const QVTile* from) {
  if (!origin) return nullptr;
  QVTile* freeBest = nullptr;
  QVTile* takenBest = nullptr;
  double freeDistance = 0.0;
  double takenDistance = 0.0;
  for (QVTile* t : origin->get_surrounding()) {
    const double d = path_euclidean_distance(from, t);
    if (!t->is_occupied()) {
      if (!freeBest || d <= freeDistance) {
        freeBest = t;
        freeDistance = d;
      }
    } else if (!takenBest || d <= takenDistance) {
      takenBest = t;
      takenDistance = d;
    }
  }
  return freeBest ? freeBest : takenBest;
}

QVTile* Math::get_closest_defensible_tile_in_range(const QVTile* origin, Tiles tiles) {
  struct Winner {
    QVTile* tile = nullptr;
    double defense = 0.0;
    double distance = 0.0;
  };
  Winner freeBest;
  Winner takenBest;
  for (QVTile* t : tiles) {
    const double defense = t->get_raw_defense();
    const double d = path_euclidean_distance(origin, t);
    Winner& w = t->is_occupied() ? takenBest : freeBest;
    if (!w.tile || defense > w.defense || (defense == w.defense && d < w.distance)) {
      w = {t, defense, d};
    }
  }
  return freeBest.tile ? freeBest.tile : takenBest.tile;
}

Math::TileList Math::path_to(QVTile* origin, QVTile* dest, const TileList* availableTiles,
                             int playerNum) {
  TileList path;
  if (!origin || !dest) return path;
  const bool checkSight = playerNum != NO_PLAYER;
  const auto blocked = [&](const QVTile* t) {
    return checkSight && t->is_occupied() && t->is_visible(playerNum);
  };
  // The origin is closed before anything is looked at, so it is never found as the destination; a
  // destination that may not be entered is never taken either. Either way the whole reachable board
  // would be searched for nothing.
  if (origin == dest || blocked(dest)) return path;

  Scratch& s = scratch();
  if (availableTiles) {
    s.allowed.begin();
    for (const QVTile* t : *availableTiles) {
      if (t) s.allowed.set(t, 1);
    }
    if (s.allowed.get(dest) == kNone) return path;
  }
  const auto allowed = [&](const QVTile* t) {
    return !availableTiles || s.allowed.get(t) != kNone;
  };

  std::vector<PathStep>& nodes = s.nodes;
  std::vector<Queued>& open = s.open;
  nodes.clear();
  open.clear();
  s.listed.begin();
  const auto queue = [&open](double f, std::uint32_t node) {
    open.push_back({f, node});
    std::push_heap(open.begin(), open.end(), LaterInQueue{});
  };
  const double h0 = path_euclidean_distance(origin, dest);
  nodes.push_back({origin, kNone, 0.0, h0, 0.0 + h0, false});
  s.listed.set(origin, 0);
  queue(nodes[0].f, 0);

  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), LaterInQueue{});
    const Queued next = open.back();
    open.pop_back();
    if (nodes[next.node].closed || nodes[next.node].f != next.f) continue;
    const std::uint32_t current = next.node;
    nodes[current].closed = true;
    const double g = nodes[current].g;
    for (QVTile* t : nodes[current].tile->get_surrounding()) {
      const std::uint32_t known = s.listed.get(t);
      if (known != kNone && nodes[known].closed) continue;
      if (!allowed(t) || blocked(t)) continue;
      if (t == dest) {
        std::size_t length = 2;
        for (std::uint32_t n = current; nodes[n].parent != kNone; n = nodes[n].parent) ++length;
        path.resize(length);
        path[--length] = dest;
        for (std::uint32_t n = current; n != kNone; n = nodes[n].parent) path[--length] = nodes[n].tile;
        return path;
      }
      const double gNew = g + t->movementCost();
      if (known != kNone) {
        PathStep& node = nodes[known];
        if (gNew < node.g) {
          node.g = gNew;
          node.parent = current;
          node.f = node.g + node.h;
          queue(node.f, known);
        }
      } else {
        const double h = path_euclidean_distance(t, dest);
        const auto index = static_cast<std::uint32_t>(nodes.size());
        nodes.push_back({t, current, gNew, h, gNew + h, false});
        s.listed.set(t, index);
        queue(gNew + h, index);
      }
    }
  }
  return path;
}

double Math::path_euclidean_distance(const QVTile* origin, const QVTile* dest) {
  const double dx = static_cast<double>(origin->worldLoc.x) - static_cast<double>(dest->worldLoc.x);
  const double dy = static_cast<double>(origin->worldLoc.y) - static_cast<double>(dest->worldLoc.y);
  return std::sqrt(dx * dx + dy * dy);
}

platform::Curve3D Math::create_path_curve(std::span<QVTile* const> path) {
  std::vector<glm::vec3> centres;
  centres.reserve(path.size());
  for (const QVTile* tile : path) centres.push_back(tile->get_world_loc_3d());
  return create_path_curve(std::span<const glm::vec3>(centres));
}

}  // namespace qv
