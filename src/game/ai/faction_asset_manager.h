#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace qv {

class FactionAssetManager;
class Player;
class QVTile;
class Unit;

// What the memory holds where a unit was: the unit itself (held weakly: a unit that has been freed
// reads as gone and is never touched), or an anonymous id (1 to 32766) standing for a unit that left
// the board out of sight.
struct UnitRef {
  platform::Weak<Unit> unit;
  int id = 0;

  UnitRef() = default;
  UnitRef(const Unit* u);  // NOLINT: implicit by design
  static UnitRef anonymous(int id);

  bool is_id() const { return id > 0; }
  // The unit while it exists; nullptr for an id or a freed unit.
  Unit* get() const;
  // An id equals the same id, a unit the same unit (alive or not).
  bool operator==(const UnitRef& other) const;
};

// One enemy faction as a computer faction remembers it: the ships it has seen with their age (memory
// updates since last seen), and the tiles where it believes the enemy's command stations stand.
class FactionAssets {
 public:
  static constexpr int FORGET_AFTER = 14;

  struct ShipEntry {
    UnitRef key;
    int age = 0;
  };
  struct StationEntry {
    QVTile* tile = nullptr;
    UnitRef station;
  };

  FactionAssets(int factionNum, int playerNum, FactionAssetManager* manager);

  FactionAssetManager* fManager = nullptr;
  int playerNum = 0;
  int factionNum = 0;
  // Ship maps by type (Nighthawk to cargo ship), in the order entries were made.
  std::map<int, std::vector<ShipEntry>> ships;
  std::vector<StationEntry> stations;

  int get_unit_amount(int type) const;
  std::vector<Unit*> get_visible_units(int type) const;
  std::vector<UnitRef> get_command_stations() const;
  QVTile* get_command_station_tile(const UnitRef& station) const;
  bool unit_sighted(const Unit& unit);
  void erase_unit(const Unit& unit, bool keepCount = false);
  void erase_command_station(const QVTile& tile, bool keep = false);
  void update();

  // Station entries at a tile (at most one).
  bool has_station_tile(const QVTile& tile) const;
  bool remove_station_tile(const QVTile& tile);
  // Whether an anonymous id is held anywhere in this record.
  bool holds_id(int id) const;

 private:
  std::vector<ShipEntry>* ship_map(int type);
  const std::vector<ShipEntry>* ship_map(int type) const;
};

// A computer faction's memory of its enemies, one record per enemy faction (allies have none).
// Changed on the main thread by sightings and read and aged by the faction's planner while the main
// thread leaves the faction alone.
class FactionAssetManager {
 public:
  static constexpr int MAX_FREED_ID = 32766;

  FactionAssetManager(const std::vector<Player*>& enemies, int playerNum);

  int playerNum = 0;
  // The enemies in the order given.
  std::vector<std::pair<Player*, std::unique_ptr<FactionAssets>>> factions;
  int freedID = 1;

  // The next anonymous id. Ids run from 1 to 32766 and then wrap; an id still held by some entry is
  // passed over, so an id never stands for two units at once.
  int new_freed_id();
  int get_total_unit_amount(int type) const;
  std::vector<Unit*> get_visible_ships() const;
  std::vector<UnitRef> get_command_stations() const;
  QVTile* get_command_station_tile(const UnitRef& station) const;
  bool has_station(const UnitRef& station) const;
  bool has_station_tile(const QVTile& tile) const;
  bool unit_sighted(const Unit& unit);
  void erase_unit(const Unit& unit, bool checkVisibility = false);
  void erase_command_station(const QVTile& tile, bool checkVisibility = false);
  bool update_tile(const QVTile& tile);
  void update();

  bool is_enemy(int factionNum) const;
  FactionAssets* get_assets(int factionNum) const;

 private:
  bool id_in_use(int id) const;
};

// A possible site for a new station as a computer faction judges it from what it knows.
class PossibleStationArea {
 public:
  // `area` is the origin's resource area (the origin and every tile within 3 steps), in search order.
  PossibleStationArea(QVTile* origin, const Player& faction, const std::vector<QVTile*>& area);

  int ore = 0;
  int energy = 0;
  QVTile* origin = nullptr;
  bool nearbyEnemy = false;
  bool nearbyStation = false;
  // Every tile of the resource area (for claiming the site's tiles).
  std::vector<QVTile*> area;

  // The planner keeps a site with these figures.
  static bool qualifies(int ore, int energy);
  bool qualifies() const { return !nearbyStation && qualifies(ore, energy); }
};

}  // namespace qv
