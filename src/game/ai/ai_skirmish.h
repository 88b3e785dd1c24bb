#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/ai/ai_task.h"
#include "game/match/turn_snapshot.h"
#include "platform/core/random.h"

namespace qv {

class Arena;

class CommandStation;
class Player_AI;
class PossibleStationArea;
class QVTile;
class Semaphore;
class Unit;
struct MAI;

// The turn planner of a computer faction. It runs on the faction's planner thread, reads the board
// and the faction's memory, turns what it finds into tasks, pairs tasks with units by score and
// hands the assigned tasks to the main thread in batches, waiting on the semaphore while each batch
// is carried out. One planner object serves one planner run.
class AI_Skirmish {
 public:
  static constexpr double currentBuildWeight = 1.0;

  // `seed` seeds the planner's own random source (its tie-breaks and random choices).
  AI_Skirmish(Player_AI& player, std::uint64_t seed);
  ~AI_Skirmish();

  Player_AI* player = nullptr;
  bool rerunning = false;

  // The whole run; returns when it has set fin.
  void exec(MAI& mai, Semaphore& sem);

  // The order of candidates: a before b. Explorations whose urgencies are within 0.001 of each other
  // are ordered by their tie-breaks (drawn before sorting); any other pair by score.
  static bool sort_possible_tasks(const AI_Task_PossibleAssignment& a, const AI_Task_PossibleAssignment& b);
  // The order in which stations choose their builds.
  static bool sort_stations(const CommandStation& a, const CommandStation& b, const class AILoadout& loadout);

  // Each neighbour of the tile holds a unit.
  static bool is_surrounded(const QVTile* tile);
  // The target tile is among the unit's attack tiles from where it stands.
  static bool in_attack_range(const Unit& unit, const QVTile* target);
  // MPA is worth spending on the damaged ship.
  bool mpa_worth(const Unit& ship) const;

  // Cargo-ship planning.
  double search_for_station_areas(std::vector<std::shared_ptr<PossibleStationArea>>& stationAreas);
  void add_sighted_possible_station_area(QVTile* tile, std::vector<std::shared_ptr<PossibleStationArea>>& stationAreas);
  const std::vector<QVTile*>& get_available_cargo_travel_tiles();
  CommandStation* get_relevant_reload_station(const Unit& cargoship, const std::vector<CommandStation*>& stations);
  Unit* get_relevant_repair_unit(const Unit& damaged, const std::vector<CommandStation*>& stations,
                                 const std::vector<Unit*>& cargoships);

  // Working lists of the run.
  std::vector<CommandStation*> stations;
  std::vector<Unit*> units;
  std::vector<Unit*> cargoships;
  std::vector<CommandStation*> relaunchStations;
  std::vector<platform::Weak<Unit>> unassignedUnits;
  double mappedPerc = 0.0;
  std::optional<std::vector<QVTile*>> availableArena;
  std::vector<StationChange> destroyedStations;
  std::vector<StationChange> newDestroyedStations;

  // The planner's own random source.
  platform::Random random;

  // The steps of a run, open to tests, which run them on their own thread against a record given
  // with attach (nothing is handed over there: the steps that wait do not belong here).
  void attach(MAI& mai, Semaphore& sem) {
    mai_ = &mai;
    sem_ = &sem;
  }
  void take_lists();
  // One pass of the main loop up to the hand-over: the tasks made, and assigned into the record.
  void plan_pass(std::vector<std::shared_ptr<AI_Task>>& tasks, std::vector<Unit*>& damaged);
  void explore_tasks(std::vector<std::shared_ptr<AI_Task>>& tasks);
  void withdraw();
  void build_decisions();

 private:
  bool read_cancel();
  void wait();
  // The stations' paid items at the start of the turn; true when the run goes on.
  bool start_of_turn();
  void main_loop();
  void cargo_phase(std::vector<Unit*>& damaged);
  // Searches the station sites and makes a founding task of each site that `offered` accepts.
  std::vector<std::shared_ptr<class AI_Task_BuildStation>> founding_tasks(
      const std::function<bool(const PossibleStationArea&)>& offered);
  std::shared_ptr<AI_Task> make_repair_task(Unit& ship);
  void repair_candidate(const std::shared_ptr<AI_Task>& task, std::vector<AI_Task_PossibleAssignment>& candidates);
  void attack_candidates(const std::shared_ptr<AI_Task>& task, std::vector<AI_Task_PossibleAssignment>& candidates);
  struct PassCandidates;
  void assign_candidates(PassCandidates& candidates);
  void cargo_assignment_pass(std::vector<AI_Task_PossibleAssignment>& candidates);
  // Math::get_resource_tiles of a tile of the board, searched once a run (it depends on the
  // board's shape alone).
  const std::vector<QVTile*>& resource_tiles(const Arena& board, QVTile* tile);
  void note_station_removals();
  // After the main loop.
  void relaunch();
  void final_cargo_batch();
  void hand_over_if_tasks();
  void flee(const Unit& cargoship);

  MAI* mai_ = nullptr;
  Semaphore* sem_ = nullptr;
  bool cancelled_ = false;
  // The travel area was worked out since the last hand-over, with this many new removals.
  bool travelAreaFresh_ = false;
  std::size_t travelAreaRemovals_ = 0;
  std::chrono::steady_clock::duration waited_{};
  // The candidates' lists, kept from one pass to the next.
  std::unique_ptr<PassCandidates> passCandidates_;
  // Per board place, once searched.
  std::vector<std::optional<std::vector<QVTile*>>> resourceTiles_;
};

}  // namespace qv
