#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/math/curve3d.h"

namespace qv {

class QVTile;

// A closed boundary curve in the board's plane; its last point repeats the first.
using BoundaryCurve = platform::Curve3D;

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

  // Shut-down steps of the match root. poll_finish never waits for a lock: while the worker is busy
  // it cancels the waiting records whose lock is free and returns false; once the worker has left
  // its loop it joins it and returns true. finish_and_block cancels every waiting record and joins.
  bool poll_finish();
  void finish_and_block();
  bool thread_active() const { return thread.joinable(); }
  // Blocks until the worker has worked through every record it holds (none is cancelled) and has
  // ended. For loaders that want the first boundaries at once, and for tests.
  void wait_for_tasks();

  // Test seam: the worker calls it with each record it is about to work on (one not cancelled),
  // holding no lock (so a test can hold it in the middle of its list). Set it while no worker runs.
  std::function<void(TerritoryCurveTrac& record)> recordStartedHook;

  // The whole job for one record (worker thread; public for tests and benchmarks).
  static void generate_curves(TerritoryCurveTrac& task);
  // The walks on their own: the boundaries of a territory, in walk order. `stop` is asked after
  // each walk and ends the search when it returns true.
  static std::vector<Boundary> create_boundaries(const std::vector<const QVTile*>& territory,
                                                 const std::function<bool()>& stop = {});
  static std::vector<BoundaryCurve> create_boundary_curves(const std::vector<Boundary>& boundaries);
  static BoundaryCurve create_boundary_circle(const QVTile& tile);
  static BoundaryCurve create_boundary_curve(const Boundary& boundary);

 private:
  static void update_territories(Tasks& tasks, const std::function<void(TerritoryCurveTrac&)>& recordStarted);

  std::thread thread;
  Tasks tasks;
};

}  // namespace qv
