#pragma once

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

namespace qv {

class QVTile;

// A closed boundary curve in the board's plane: points with handles relative to the point; the
// last point repeats the first.
struct BoundaryCurvePoint {
  glm::dvec3 position{0.0};
  glm::dvec3 in{0.0};
  glm::dvec3 out{0.0};
};
using BoundaryCurve = std::vector<BoundaryCurvePoint>;

// The territory record shared by a faction and the territory worker; every field is read and
// written only under `lock`.
struct TerritoryCurveTrac {
  explicit TerritoryCurveTrac(std::vector<const QVTile*> tiles) : territory(std::move(tiles)) {}
  std::mutex lock;
  std::optional<std::vector<const QVTile*>> territory;
  std::optional<std::vector<BoundaryCurve>> boundaryCurves;
  bool cancelled = false;
};

// Turns territories into boundary curves on a worker thread that lives while records wait.
class TerritoryGenerator {
 public:
  struct Tasks {
    std::mutex lock;
    std::vector<std::shared_ptr<TerritoryCurveTrac>> tasks;
    bool fin = true;
  };

  struct BoundaryTile {
    const QVTile* origin = nullptr;
    const QVTile* previous = nullptr;
    const QVTile* next = nullptr;
  };
  using Boundary = std::vector<BoundaryTile>;

  TerritoryGenerator() = default;
  ~TerritoryGenerator();  // cancels what waits and joins the worker
  TerritoryGenerator(const TerritoryGenerator&) = delete;
  TerritoryGenerator& operator=(const TerritoryGenerator&) = delete;

  // Main thread: false when the task list is busy (offer again next frame).
  bool add_task(std::shared_ptr<TerritoryCurveTrac> task);

  // Shut-down steps of the match root.
  bool poll_finish();      // never waits for a lock; true once the worker has ended
  void finish_and_block();  // cancels every waiting record and joins the worker

  // The whole job for one record (worker thread; public for tests and benchmarks).
  static void generate_curves(TerritoryCurveTrac& task);
  // The walk on its own: boundaries of a territory, in walk order.
  static std::vector<Boundary> create_boundaries(const std::vector<const QVTile*>& territory,
                                                 const bool* cancelled = nullptr);
  static std::vector<BoundaryCurve> create_boundary_curves(const std::vector<Boundary>& boundaries);
  static BoundaryCurve create_boundary_circle(const QVTile& tile);
  static BoundaryCurve create_boundary_curve(const Boundary& boundary);

 private:
  static void update_territories(Tasks& tasks);

  std::thread thread;
  Tasks tasks;
};

}  // namespace qv
