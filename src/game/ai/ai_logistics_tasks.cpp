#include "game/ai/ai_logistics_tasks.h"

#include <algorithm>
#include <cmath>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/qv.h"
#include "game/foundation/qv_math.h"
#include "game/match/command_station.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"

namespace qv {

// --- AI_Task_BuildStation ---

AI_Task_BuildStation::AI_Task_BuildStation(Player_AI& faction, const PossibleStationArea& site,
                                           const std::vector<CommandStation*>& stations)
    : AI_Task(faction), nearbyEnemy(site.nearbyEnemy), ore(site.ore), energy(site.energy), area(site.area) {
  priority = PRIORITY_BUILDSTATION;
  objective = site.origin;
  const double v = ore + std::min(8.0, energy * 2.0);
  prospectiveWeight = v / 4.5;
  priorityMod = v * 0.5;
  if (!stations.empty() && objective) {
    double nearest = -1.0;
    for (const CommandStation* s : stations) {
      if (!s->get_tile()) continue;
      const double d = Math::path_euclidean_distance(s->get_tile(), objective);
      if (nearest < 0.0 || d < nearest) nearest = d;
    }
    if (nearest >= 0.0 && nearest / QV::BASE_TILE_SIZE <= QV::COMMAND_STATION_RESOURCE_RANGE * 3) prospectiveWeight *= 2.0;
  }
}

bool AI_Task_BuildStation::assign(Unit& u, double s) { return AI_Task::assign(u, s); }

void AI_Task_BuildStation::exec() { next_task(); }

double AI_Task_BuildStation::adjust_score(const Unit& /*u*/, double s) const { return s; }

// --- AI_Task_Reload ---

AI_Task_Reload::AI_Task_Reload(Player_AI& faction, CommandStation& station) : AI_Task(faction) {
  priority = PRIORITY_RELOAD;
  objectiveUnit = &station;
  objective = station.get_tile();
  priorityMod = 1.0 + (1.0 - station.get_mpa() / 4.0);
}

bool AI_Task_Reload::assign(Unit& u, double s) { return AI_Task::assign(u, s); }

void AI_Task_Reload::exec() { next_task(); }

// --- AI_Task_CargoRepair ---

AI_Task_CargoRepair::AI_Task_CargoRepair(Player_AI& faction, Unit& damaged) : AI_Task(faction) {
  priority = PRIORITY_CARGOREPAIR;
  objectiveUnit = &damaged;
  objective = damaged.get_tile();
  priorityMod = 1.0 - static_cast<double>(damaged.get_strength()) / damaged.maxStrength;
}

bool AI_Task_CargoRepair::assign(Unit& u, double s) { return AI_Task::assign(u, s); }

void AI_Task_CargoRepair::exec() { next_task(); }

// --- AI_Task_Repair ---

AI_Task_Repair::AI_Task_Repair(Player_AI& faction, Unit& damaged) : AI_Task(faction) {
  priority = PRIORITY_REPAIR;
  objectiveUnit = &damaged;
  objective = damaged.get_tile();
  priorityMod = 1.0 - static_cast<double>(damaged.get_strength()) / damaged.maxStrength;
}

void AI_Task_Repair::exec() { next_task(); }

// --- AI_Task_Explore ---

AI_Task_Explore::AI_Task_Explore(Player_AI& faction, QVTile& tile, double value) : AI_Task(faction) {
  priority = PRIORITY_EXPLORE;
  objective = &tile;
  priorityMod = value / 7.0;
}

bool AI_Task_Explore::assign(Unit& u, double s) { return AI_Task::assign(u, s); }

void AI_Task_Explore::exec() { next_task(); }

// --- AI_Task_Withdraw ---

AI_Task_Withdraw::AI_Task_Withdraw(Player_AI& faction, QVTile& tile) : AI_Task(faction) { objective = &tile; }

void AI_Task_Withdraw::exec() { next_task(); }

bool plan_travel_path(const AI_Task& /*task*/, const Unit& /*unit*/, QVTile* /*goal*/, const std::vector<QVTile*>& /*reach*/,
                      const std::vector<QVTile*>* /*availableArena*/, std::vector<QVTile*>& /*totalPath*/,
                      QVTile*& /*tmpObjective*/) {
  return false;
}

}  // namespace qv
