/*
 * Keeps a computer faction's picture of its enemies, fed by sightings and tile updates and read
 * back as counts, ship lists and believed station tiles. The manager finds the record by faction
 * number and passes the call on. Ships age with each memory update and drop out once too old,
 * while stations stay until a tile update, a ship seen in their place or an erase removes them.
 * Units lost out of sight can be swapped for ids drawn from one counter in the manager. Site
 * scoring for new stations stands apart at the end.
 */
#include "game/ai/faction_asset_manager.h"

#include <algorithm>
#include <cstdlib>

#include "game/foundation/qv.h"
#include "game/match/command_station.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"

namespace qv {

// --- UnitRef ---

UnitRef::UnitRef(const Unit* u) : unit(const_cast<Unit*>(u)) {}

UnitRef UnitRef::anonymous(int id) {
  UnitRef ref;
  ref.id = id;
  return ref;
}

Unit* UnitRef::get() const { return is_id() ? nullptr : unit.get(); }

bool UnitRef::operator==(const UnitRef& other) const {
  // An id never equals a unit, because a ref that holds a unit has id 0. Two empty refs are
  // unequal too, so a default ref matches no entry.
  if (is_id() || other.is_id()) return id == other.id;
  return unit.address() != nullptr && unit == other.unit;
}

// --- FactionAssets ---

FactionAssets::FactionAssets(int enemyNum, int ownerNum, FactionAssetManager* manager)
    : fManager(manager), playerNum(ownerNum), factionNum(enemyNum) {
  // operator[] creates an empty list for each ship type, so a later lookup that finds none means
  // the type is not recorded as a ship.
  for (int type = QV::UNIT_NIGHTHAWK; type <= QV::UNIT_CARGOSHIP; ++type) ships[type];
}

std::vector<FactionAssets::ShipEntry>* FactionAssets::ship_map(int type) {
  const auto found = ships.find(type);
  return found == ships.end() ? nullptr : &found->second;
}

const std::vector<FactionAssets::ShipEntry>* FactionAssets::ship_map(int type) const {
  const auto found = ships.find(type);
  return found == ships.end() ? nullptr : &found->second;
}

int FactionAssets::get_unit_amount(int type) const {
  if (type == QV::UNIT_COMMAND_STATION) return static_cast<int>(stations.size());
  const auto* map = ship_map(type);
  return map ? static_cast<int>(map->size()) : 0;
}

std::vector<Unit*> FactionAssets::get_visible_units(int type) const {
  std::vector<Unit*> result;
  const auto* map = ship_map(type);
  if (!map) return result;
  for (const ShipEntry& e : *map) {
    if (e.age != 0) continue;
    Unit* u = e.key.get();
    if (u && u->is_alive() && u->type == type) result.push_back(u);
  }
  return result;
}

std::vector<UnitRef> FactionAssets::get_command_stations() const {
  std::vector<UnitRef> result;
  for (const StationEntry& e : stations) result.push_back(e.station);
  return result;
}

QVTile* FactionAssets::get_command_station_tile(const UnitRef& station) const {
  for (const StationEntry& e : stations)
    if (e.station == station) return e.tile;
  return nullptr;
}

bool FactionAssets::has_station_tile(const QVTile& tile) const {
  return std::any_of(stations.begin(), stations.end(), [&](const StationEntry& e) { return e.tile == &tile; });
}

bool FactionAssets::remove_station_tile(const QVTile& tile) {
  return std::erase_if(stations, [&](const StationEntry& e) { return e.tile == &tile; }) > 0;
}

bool FactionAssets::holds_id(int id) const {
  for (const auto& [type, map] : ships)
    for (const ShipEntry& e : map)
      if (e.key.id == id) return true;
  return std::any_of(stations.begin(), stations.end(), [id](const StationEntry& e) { return e.station.id == id; });
}

// Returns true only if the memory changed: a new entry, another occupant for a known station tile,
// a ship seen again after ageing, or a believed station disproved by a ship on its tile.
bool FactionAssets::unit_sighted(const Unit& unit) {
  if (unit.get_player_number() != factionNum) return false;
  QVTile* tile = unit.get_tile();
  if (unit.is_command_station()) {
    if (!tile) return false;
    const UnitRef self(&unit);
    for (StationEntry& e : stations) {
      if (e.tile != tile) continue;
      if (e.station == self) return false;
      // The tile is the key, so an id or another station recorded here is overwritten and the tile
      // keeps a single entry.
      e.station = self;
      return true;
    }
    stations.push_back({tile, self});
    return true;
  }
  auto* map = ship_map(unit.type);
  if (!map) return false;
  // Done before the search, so that known ships disprove a station as well as new ones.
  const bool stationGone = tile && remove_station_tile(*tile);
  const UnitRef self(&unit);
  for (ShipEntry& e : *map) {
    if (!(e.key == self)) continue;
    const bool seenAgain = e.age > 0;
    e.age = 0;
    return seenAgain || stationGone;
  }
  map->push_back({self, 0});
  return true;
}

void FactionAssets::erase_unit(const Unit& unit, bool keepCount) {
  const UnitRef self(&unit);
  for (auto& [type, map] : ships) {
    const auto found = std::find_if(map.begin(), map.end(), [&](const ShipEntry& e) { return e.key == self; });
    if (found == map.end()) continue;
    const int age = found->age;
    map.erase(found);
    // The anonymous entry inherits the age, so the count stays the same and forgetting keeps its
    // schedule: a ship lost at age 5 is dropped on the tenth later update, when its age reaches
    // 15.
    if (keepCount && fManager) map.push_back({UnitRef::anonymous(fManager->new_freed_id()), age});
    return;
  }
}

void FactionAssets::erase_command_station(const QVTile& tile, bool keep) {
  for (auto it = stations.begin(); it != stations.end(); ++it) {
    if (it->tile != &tile) continue;
    if (keep && fManager) it->station = UnitRef::anonymous(fManager->new_freed_id());
    else stations.erase(it);
    return;
  }
}

void FactionAssets::update() {
  for (auto& [type, map] : ships) {
    const int mapType = type;
    std::erase_if(map, [&](ShipEntry& e) {
      const Unit* u = e.key.get();
      const bool seen = u && u->get_tile() && u->get_tile()->is_visible(playerNum) && u->type == mapType;
      // A ship in view is only spared the ageing; unit_sighted is what sets its age back to 0. Ids
      // and freed units give null here and so age on every update.
      if (seen) return false;
      ++e.age;
      return e.age > FORGET_AFTER;
    });
  }
}

// --- FactionAssetManager ---

FactionAssetManager::FactionAssetManager(const std::vector<Player*>& enemies, int ownerNum) : playerNum(ownerNum) {
  for (Player* enemy : enemies)
    factions.emplace_back(enemy, std::make_unique<FactionAssets>(enemy->get_player_number(), ownerNum, this));
}

bool FactionAssetManager::id_in_use(int id) const {
  return std::any_of(factions.begin(), factions.end(), [id](const auto& f) { return f.second->holds_id(id); });
}

int FactionAssetManager::new_freed_id() {
  // After a wrap an id may still be held (a believed station never ages out): pass over those.
  for (int tries = 0; tries < MAX_FREED_ID; ++tries) {
    const int id = freedID;
    // The wrap goes to 1, not 0, because id 0 marks a ref that holds no id: 32765, 32766, 1, 2.
    freedID = freedID >= MAX_FREED_ID ? 1 : freedID + 1;
    if (!id_in_use(id)) return id;
  }
  // Every id is held: the memory cannot tell one more unit apart. The next id is reused.
  const int id = freedID;
  freedID = freedID >= MAX_FREED_ID ? 1 : freedID + 1;
  return id;
}

int FactionAssetManager::get_total_unit_amount(int type) const {
  int total = 0;
  for (const auto& f : factions) total += f.second->get_unit_amount(type);
  return total;
}

std::vector<Unit*> FactionAssetManager::get_visible_ships() const {
  std::vector<Unit*> result;
  for (int type = QV::UNIT_NIGHTHAWK; type <= QV::UNIT_CARGOSHIP; ++type)
    for (const auto& f : factions)
      for (Unit* u : f.second->get_visible_units(type)) result.push_back(u);
  return result;
}

std::vector<UnitRef> FactionAssetManager::get_command_stations() const {
  std::vector<UnitRef> result;
  for (const auto& f : factions)
    for (const auto& e : f.second->stations) result.push_back(e.station);
  return result;
}

QVTile* FactionAssetManager::get_command_station_tile(const UnitRef& station) const {
  for (const auto& f : factions)
    if (QVTile* t = f.second->get_command_station_tile(station)) return t;
  return nullptr;
}

bool FactionAssetManager::has_station(const UnitRef& station) const { return get_command_station_tile(station) != nullptr; }

bool FactionAssetManager::has_station_tile(const QVTile& tile) const {
  return std::any_of(factions.begin(), factions.end(), [&](const auto& f) { return f.second->has_station_tile(tile); });
}

bool FactionAssetManager::is_enemy(int factionNum) const { return get_assets(factionNum) != nullptr; }

// Null means not an enemy. Sightings and erases rely on this to pass over units of factions
// without a record.
FactionAssets* FactionAssetManager::get_assets(int factionNum) const {
  for (const auto& f : factions)
    if (f.second->factionNum == factionNum) return f.second.get();
  return nullptr;
}

bool FactionAssetManager::unit_sighted(const Unit& unit) {
  FactionAssets* record = get_assets(unit.get_player_number());
  return record && record->unit_sighted(unit);
}

void FactionAssetManager::erase_unit(const Unit& unit, bool checkVisibility) {
  FactionAssets* record = get_assets(unit.get_player_number());
  if (!record) return;
  const QVTile* tile = unit.get_tile();
  // A ship that vanishes in view is known to be lost. With the check on, one without a tile or on
  // an unseen tile becomes an id and is still counted.
  record->erase_unit(unit, checkVisibility && !(tile && tile->is_visible(playerNum)));
}

void FactionAssetManager::erase_command_station(const QVTile& tile, bool checkVisibility) {
  const bool keep = checkVisibility && !tile.is_visible(playerNum);
  for (auto& f : factions) f.second->erase_command_station(tile, keep);
}

// Rereads one tile and returns whether the memory changed. Visibility is not tested here, so the
// caller decides when the faction may learn about the tile.
bool FactionAssetManager::update_tile(const QVTile& tile) {
  const CommandStation* collector = tile.get_collected_station();
  FactionAssets* collectorRecord = collector ? get_assets(collector->get_player_number()) : nullptr;
  const Unit* unit = tile.get_unit();
  if (unit && tile.get_player_number() != playerNum) {
    if (FactionAssets* owner = get_assets(tile.get_player_number())) {
      if (collectorRecord) {
        if (unit->is_command_station()) return owner->unit_sighted(*unit);
        // Both results are stored first, because joining the calls with || would skip the second
        // sighting whenever the first returned true.
        const bool a = collectorRecord->unit_sighted(*collector);
        const bool b = owner->unit_sighted(*unit);
        return a || b;
      }
      return owner->unit_sighted(*unit);
    }
  }
  if (collectorRecord) {
    bool removed = false;
    // The call stands left of || so that each record is searched even after one has reported a
    // removal.
    for (auto& f : factions) removed = f.second->remove_station_tile(tile) || removed;
    return collectorRecord->unit_sighted(*collector) || removed;
  }
  for (auto& f : factions)
    if (f.second->remove_station_tile(tile)) return true;
  return false;
}

void FactionAssetManager::update() {
  for (auto& f : factions) f.second->update();
}

// --- PossibleStationArea ---

namespace {

// Steps between two tiles of one board (odd columns sit half a tile lower).
int hex_steps(const QVTile& a, const QVTile& b) {
  // Offset coordinates become axial ones, where the distance is half the sum of the three
  // differences. For a = (3, 2) and b = (0, 0), ar = 2 - 1 = 1, so dq = 3, dr = 1 and (3 + 1 + 4)
  // / 2 = 4 steps.
  const int aq = a.x, ar = a.y - (a.x - (a.x & 1)) / 2;
  const int bq = b.x, br = b.y - (b.x - (b.x & 1)) / 2;
  const int dq = aq - bq, dr = ar - br;
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

}  // namespace

PossibleStationArea::PossibleStationArea(QVTile* site, const Player& faction, const std::vector<QVTile*>& tiles)
    : origin(site), area(tiles) {
  const int num = faction.get_player_number();
  const CommandStation* last = nullptr;
  for (QVTile* t : tiles) {
    if (const CommandStation* c = t->get_collected_station()) {
      if (c != last && faction.is_enemy(c->get_player_number()) && c->get_tile() && origin &&
          hex_steps(*origin, *c->get_tile()) <= static_cast<int>(c->attackRange)) {
        nearbyStation = true;
        // Stopping early leaves ore and energy incomplete, but the member qualifies() rejects the
        // site on nearbyStation before it looks at them.
        break;
      }
      last = c;
      // A tile that a station already collects adds no ore, energy or enemy to the site.
      continue;
    }
    if (!t->is_mapped(num)) continue;
    if (t->has_star()) energy += QV::STAR_ENERGY;
    else if (t->has_asteroid()) ore += QV::ASTEROID_ORE;
    const Unit* u = t->get_unit();
    // Only what the faction can know counts: a unit in view, or a station it already believes to
    // stand there.
    if (u && t->get_player_number() != num && u->type != QV::UNIT_CARGOSHIP && faction.is_enemy(t->get_player_number()) &&
        (t->is_visible(num) || (u->is_command_station() && faction.has_station_tile(*t))))
      nearbyEnemy = true;
  }
}

bool PossibleStationArea::qualifies(int ore, int energy) {
  // The smallest figures that pass are ore 2 with energy 1: 2 + min(8, 2) = 4, exactly the bound.
  return energy >= 1 && ore >= 2 && ore + std::min(8, energy * 2) >= 4;
}

}  // namespace qv
