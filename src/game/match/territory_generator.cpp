/*
 * Turns sets of tiles into closed, smooth outline curves on a worker thread. The main thread
 * queues a shared record with add_task; the worker takes the records in order, moves the tile list
 * out, walks the edge tiles into boundaries and writes the curves back into the same record. The
 * task list and each record have their own lock. Code that needs both takes the list's first, and
 * the worker holds one at a time, so the two sides cannot deadlock. The tiles are not owned and
 * must outlive the job.
 */
#include "game/match/territory_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include <glm/geometric.hpp>

#include "game/foundation/qv.h"
#include "game/match/qvtile.h"

namespace qv {

namespace {

// The territory with fast membership; U, the tiles not yet walked, kept in territory order.
class Walk {
 public:
  explicit Walk(const std::vector<const QVTile*>& territory)
      : order_(territory), inT_(territory.begin(), territory.end()), inU_(territory.begin(), territory.end()) {}

  bool in_t(const QVTile* tile) const { return tile && inT_.count(tile) > 0; }
  bool in_u(const QVTile* tile) const { return tile && inU_.count(tile) > 0; }
  void take(const QVTile* tile) { inU_.erase(tile); }

  bool is_boundary_tile(const QVTile* tile) const {
    // A null slot, a neighbour off the board, is not in the territory either, so tiles on the
    // board's rim count as boundary tiles.
    for (const QVTile* slot : tile->get_surrounding_full())
      if (!in_t(slot)) return true;
    return false;
  }

  // The first tile of U, in territory order, that is a boundary tile.
  const QVTile* get_boundary_start() {
    while (cursor_ < order_.size()) {
      const QVTile* tile = order_[cursor_];
      // The cursor stays on the tile it returns. The caller has to take() that tile, as
      // create_boundary does first, or the next call returns it again.
      if (in_u(tile) && is_boundary_tile(tile)) return tile;
      // Tiles before the cursor are walked or inner tiles; neither becomes a start later.
      ++cursor_;
    }
    return nullptr;
  }

  // Searches clockwise round current, so the ground outside the territory stays on the walk's
  // left. Without a previous tile it starts from the first open side: if only the southern
  // neighbour is in the territory, open is 0 (north) and k = 3 finds it. With a previous tile the
  // result is never null.
  const QVTile* find_next_boundary_tile(const QVTile* current, const QVTile* previous) const {
    if (!previous) {
      const auto& full = current->get_surrounding_full();
      int open = -1;
      for (int i = 0; i < QVTile::DIRECTIONS; ++i) {
        if (!in_t(full[i])) {
          open = i;
          break;
        }
      }
      if (open < 0) return nullptr;
      for (int k = 1; k < QVTile::DIRECTIONS; ++k) {
        const QVTile* t = full[(open + k) % QVTile::DIRECTIONS];
        if (in_t(t) && is_boundary_tile(t)) return t;
      }
      return nullptr;
    }
    const auto around = current->get_surrounding();
    const int n = static_cast<int>(around.size());
    int from = -1;
    for (int i = 0; i < n; ++i) {
      if (around[i] == previous) {
        from = i;
        break;
      }
    }
    if (from < 0) return previous;  // not a neighbour: no walk leads here
    for (int k = 1; k < n; ++k) {
      const QVTile* t = around[(from + k) % n];
      if (in_t(t) && is_boundary_tile(t)) return t;
    }
    // A dead end: the walk turns back the way it came. That makes next equal to previous, which
    // get_curve_point uses to recognise the turn.
    return previous;
  }

  TerritoryGenerator::Boundary create_boundary(const QVTile* start) {
    TerritoryGenerator::Boundary boundary;
    take(start);
    boundary.push_back({start, nullptr, find_next_boundary_tile(start, nullptr)});
    // A lone tile stays a boundary of one entry with a null next. Callers test for size 1 and draw
    // a circle, because the curve code dereferences next.
    if (!boundary.front().next) return boundary;
    // A walk visits a tile at most once from each of its six sides; past that bound the walk is
    // broken and ends where it is, so a bad territory can never keep the worker (and a join) busy.
    const std::size_t maxSteps = QVTile::DIRECTIONS * (inT_.size() + 1);
    while (boundary.size() < maxSteps) {
      const TerritoryGenerator::BoundaryTile& last = boundary.back();
      TerritoryGenerator::BoundaryTile step{last.next, last.origin, nullptr};
      step.next = find_next_boundary_tile(step.origin, step.previous);
      take(step.origin);
      boundary.push_back(step);
      // Reaching the start again is not enough to stop, since the start may join several arms of
      // the territory; the tile the walk would enter from there must be taken too. With two tiles
      // A and B, step B leads to A, and from A the walk would go to B, already taken, so it ends
      // with two entries.
      if (step.next == start && !in_u(find_next_boundary_tile(start, step.origin))) break;
    }
    // The first entry was made before its predecessor was known. Left null, a start tile at a dead
    // end would not count as turning back.
    boundary.front().previous = boundary.back().origin;
    return boundary;
  }

 private:
  std::vector<const QVTile*> order_;
  std::unordered_set<const QVTile*> inT_;
  std::unordered_set<const QVTile*> inU_;
  std::size_t cursor_ = 0;
};

struct CurvePoint {
  glm::vec3 position;
  bool second = false;  // the extra point of a step where the walk turns back
};

// The corner where the edge shared with the next tile begins, going clockwise round the origin,
// and, where the walk turns back, the far corner.
void get_curve_point(const TerritoryGenerator::BoundaryTile& step, std::vector<CurvePoint>& out) {
  const QVTile& o = *step.origin;
  const QVTile& n = *step.next;
  const bool turnsBack = step.next == step.previous;
  glm::vec3 first;
  glm::vec3 second;
  // Neighbouring columns are shifted by half a tile, so a neighbour in another column never has
  // the same y. Larger y is further south.
  if (n.worldLoc.x > o.worldLoc.x) {
    if (n.worldLoc.y > o.worldLoc.y) {
      first = o.get_right();
      second = o.get_left();
    } else {
      first = o.get_top_right();
      second = o.get_left();
    }
  } else if (n.worldLoc.x < o.worldLoc.x) {
    if (n.worldLoc.y > o.worldLoc.y) {
      first = o.get_bottom_left();
      second = o.get_right();
    } else {
      first = o.get_left();
      second = o.get_right();
    }
  } else if (n.worldLoc.y > o.worldLoc.y) {
    first = o.get_bottom_right();
    second = o.get_top();
  } else {
    first = o.get_top_left();
    second = o.get_bottom();
  }
  // The far corner goes in first because the outline rounds the tile before it reaches the shared
  // edge. create_boundary_curve also relies on the regular corner being added last.
  if (turnsBack) out.push_back({second, true});
  out.push_back({first, false});
}

// The tangent at a point: the incoming direction turned halfway toward the outgoing one.
glm::vec3 bisecting_tangent(const glm::vec3& pred, const glm::vec3& at, const glm::vec3& succ) {
  glm::vec2 u(at.x - pred.x, at.z - pred.z);
  glm::vec2 w(succ.x - at.x, succ.z - at.z);
  // Coinciding points give no direction: borrow the other one.
  const bool uZero = glm::dot(u, u) < 1e-12f;
  const bool wZero = glm::dot(w, w) < 1e-12f;
  if (uZero && wZero) return glm::vec3(1.0f, 0.0f, 0.0f);
  if (uZero) u = w;
  if (wZero) w = u;
  u = glm::normalize(u);
  w = glm::normalize(w);
  // theta lies between the way back and the way on: pi when going straight, which gives no turn,
  // and pi/2 at a right angle, which gives a turn of pi/4. The clamp stops rounding errors from
  // making acos return NaN.
  const double cosTheta = std::clamp(static_cast<double>(glm::dot(-u, w)), -1.0, 1.0);
  const double theta = std::acos(cosTheta);
  double turn = (std::numbers::pi - theta) / 2.0;
  // Map coordinates: x to the right, y (world z) downward; a positive angle turns clockwise there.
  const glm::vec2 right(-u.y, u.x);
  const double side = glm::dot(w, right);
  if (theta < 1e-9) {
    turn = -std::numbers::pi / 2.0;  // a full reversal turns a quarter counter-clockwise
  } else if (side <= 0.0) {
    turn = -turn;
  }
  const double c = std::cos(turn);
  const double s = std::sin(turn);
  return glm::vec3(static_cast<float>(u.x * c - u.y * s), 0.0f, static_cast<float>(u.x * s + u.y * c));
}

}  // namespace

TerritoryGenerator::~TerritoryGenerator() { finish_and_block(); }

bool TerritoryGenerator::add_task(std::shared_ptr<TerritoryCurveTrac> task) {
  std::unique_lock<std::mutex> guard(tasks.lock, std::try_to_lock);
  if (!guard.owns_lock()) return false;
  tasks.tasks.push_back(std::move(task));
  const bool wasFin = tasks.fin;
  tasks.fin = false;
  guard.unlock();
  // If fin was false, the worker will check the list again and find this record. If it was true,
  // the worker has left its loop and the join is short; it must come first, because assigning to a
  // joinable std::thread terminates the program.
  if (wasFin) {
    if (thread.joinable()) thread.join();
    thread = std::thread([this] { update_territories(tasks, recordStartedHook); });
  }
  return true;
}

void TerritoryGenerator::update_territories(Tasks& list,
                                            const std::function<void(TerritoryCurveTrac&)>& recordStarted) {
  for (;;) {
    std::shared_ptr<TerritoryCurveTrac> task;
    {
      std::lock_guard<std::mutex> guard(list.lock);
      if (list.tasks.empty()) {
        // Set under the same lock as the test for an empty list. Otherwise add_task could queue a
        // record in between, see fin still false and start no worker for it.
        list.fin = true;
        return;
      }
      // The shared pointer keeps the record alive once it is off the list, where the shut-down
      // methods no longer reach it.
      task = list.tasks.front();
      list.tasks.erase(list.tasks.begin());
    }
    bool cancelled = false;
    {
      std::lock_guard<std::mutex> guard(task->lock);
      cancelled = task->cancelled;
    }
    if (!cancelled) {
      if (recordStarted) recordStarted(*task);
      generate_curves(*task);
    }
    {
      std::lock_guard<std::mutex> guard(list.lock);
      if (list.tasks.empty()) {
        list.fin = true;
        return;
      }
    }
  }
}

bool TerritoryGenerator::poll_finish() {
  if (!thread.joinable()) return true;
  std::unique_lock<std::mutex> guard(tasks.lock, std::try_to_lock);
  if (!guard.owns_lock()) return false;
  if (!tasks.fin) {
    for (auto& task : tasks.tasks) {
      // A record whose lock is busy is left for a later call. Cancelled ones stay listed until the
      // worker drops them.
      std::unique_lock<std::mutex> taskGuard(task->lock, std::try_to_lock);
      if (taskGuard.owns_lock()) task->cancelled = true;
    }
    return false;
  }
  guard.unlock();
  thread.join();
  return true;
}

void TerritoryGenerator::wait_for_tasks() {
  // The worker leaves its loop once its list is empty, and only the main thread adds to it.
  if (thread.joinable()) thread.join();
}

void TerritoryGenerator::finish_and_block() {
  {
    std::lock_guard<std::mutex> guard(tasks.lock);
    for (auto& task : tasks.tasks) {
      std::lock_guard<std::mutex> taskGuard(task->lock);
      task->cancelled = true;
    }
  }
  if (thread.joinable()) thread.join();
}

void TerritoryGenerator::generate_curves(TerritoryCurveTrac& task) {
  std::vector<const QVTile*> territory;
  {
    std::lock_guard<std::mutex> guard(task.lock);
    // With the tiles moved out, the walks run without holding the record's lock.
    if (task.territory) territory = std::move(*task.territory);
    task.territory.reset();
  }
  auto cancelled = [&task] {
    std::lock_guard<std::mutex> guard(task.lock);
    return task.cancelled;
  };
  const std::vector<Boundary> boundaries = create_boundaries(territory, cancelled);
  std::optional<std::vector<BoundaryCurve>> result;
  if (!cancelled()) {
    // An engaged but empty list is the result for a territory without tiles; a cancelled job
    // leaves the optional empty.
    result.emplace();
    for (const Boundary& boundary : boundaries) {
      result->push_back(boundary.size() == 1 ? create_boundary_circle(*boundary.front().origin)
                                             : create_boundary_curve(boundary));
      if (cancelled()) {
        result.reset();
        break;
      }
    }
  }
  std::lock_guard<std::mutex> guard(task.lock);
  task.boundaryCurves = std::move(result);
}

std::vector<TerritoryGenerator::Boundary> TerritoryGenerator::create_boundaries(
    const std::vector<const QVTile*>& territory, const std::function<bool()>& stop) {
  std::vector<Boundary> boundaries;
  Walk walk(territory);
  // Ends because each walk takes at least its own start out of U.
  while (const QVTile* start = walk.get_boundary_start()) {
    boundaries.push_back(walk.create_boundary(start));
    if (stop && stop()) break;
  }
  return boundaries;
}

std::vector<BoundaryCurve> TerritoryGenerator::create_boundary_curves(const std::vector<Boundary>& boundaries) {
  std::vector<BoundaryCurve> curves;
  for (const Boundary& boundary : boundaries)
    curves.push_back(boundary.size() == 1 ? create_boundary_circle(*boundary.front().origin)
                                          : create_boundary_curve(boundary));
  return curves;
}

BoundaryCurve TerritoryGenerator::create_boundary_circle(const QVTile& tile) {
  const glm::vec3 c = tile.get_world_loc_3d();
  const float r = static_cast<float>(QV::TILE_HALF_HEIGHT);
  const float h = 0.5f * r;
  BoundaryCurve curve;
  // Four points clockwise from the north, the first repeated to close the curve. The handles point
  // against and along the direction of travel.
  curve.add_point(c - glm::vec3(0, 0, r), glm::vec3(-h, 0, 0), glm::vec3(h, 0, 0));
  curve.add_point(c + glm::vec3(r, 0, 0), glm::vec3(0, 0, -h), glm::vec3(0, 0, h));
  curve.add_point(c + glm::vec3(0, 0, r), glm::vec3(h, 0, 0), glm::vec3(-h, 0, 0));
  curve.add_point(c - glm::vec3(r, 0, 0), glm::vec3(0, 0, h), glm::vec3(0, 0, -h));
  curve.add_point(c - glm::vec3(0, 0, r), glm::vec3(-h, 0, 0), glm::vec3(h, 0, 0));
  return curve;
}

// Needs at least two entries, each with next set.
BoundaryCurve TerritoryGenerator::create_boundary_curve(const Boundary& boundary) {
  const std::size_t n = boundary.size();
  std::vector<CurvePoint> lastPoints;
  get_curve_point(boundary[n - 1], lastPoints);
  std::vector<CurvePoint> points;
  // Starting from the last step's corner gives the first step's points a predecessor and closes
  // the cycle.
  points.push_back(lastPoints.back());
  for (std::size_t k = 0; k < n; ++k) get_curve_point(boundary[k], points);
  // points now ends on the point it started with; the cycle is points[0 .. m - 1].
  const std::size_t m = points.size() - 1;
  const float b = static_cast<float>(0.8 * QV::TILE_HALF_HEIGHT);
  BoundaryCurve curve;
  for (std::size_t i = 0; i <= m; ++i) {
    const std::size_t at = i % m;
    const glm::vec3& pred = points[(at + m - 1) % m].position;
    const glm::vec3& here = points[at].position;
    const glm::vec3& succ = points[(at + 1) % m].position;
    const glm::vec3 tangent = bisecting_tangent(pred, here, succ);
    // Handles shrink with the distance to the next point, so short edges do not overshoot: half a
    // TILE_WIDTH gives b / 2, or 0.4 of TILE_HALF_HEIGHT.
    const float length = points[at].second
                             ? b
                             : b * (glm::distance(here, succ) / static_cast<float>(QV::TILE_WIDTH));
    curve.add_point(here, -tangent * length, tangent * length);
  }
  return curve;
}

}  // namespace qv
