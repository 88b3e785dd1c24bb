#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/foundation/vector2i.h"

namespace qv {

class Player;
class QVTile;

// A station entering or leaving the board since the last turn record.
struct StationChange {
  bool add = false;
  const QVTile* tile = nullptr;
  int player = -1;
  int color = -1;
};

// One faction's statistics at the end of one of its turns, as bytes.
struct TurnRecord {
  int size = 0;
  std::vector<std::uint8_t> data;
};

// Writes and reads turn records. Layout, little-endian, unsigned: 16-bit ore income, 16-bit energy
// income, 16-bit total ships, 8-bit K, K entries of (8-bit type, 16-bit count), 8-bit M, M station
// changes of (8-bit added, 8-bit x, 8-bit y, 8-bit owner, 8-bit colour): 29 + 5 M bytes for K = 7.
class Turn_Snapshot {
 public:
  struct Station {
    Vector2iRef tile;
    int player = -1;
    int color = -1;
  };

  static constexpr int TYPE_COUNT = 7;
  static constexpr int MAX_STATION_CHANGES = 255;

  // Values outside the field widths are clamped (0 to 65535 for incomes and counts, 0 to 255 for
  // coordinates, owners and colours); at most 255 station changes are written, the oldest first.
  static TurnRecord take_snapshot(const Player& player, const std::vector<StationChange>& turnStations = {});
  static TurnRecord encode(int incomeOre, int incomeEnergy, int totalShips, const int (&types)[TYPE_COUNT],
                           const std::vector<StationChange>& turnStations);

  // Decodes a record; a record cut short leaves the fields it lacks at their defaults and sets
  // `complete` to false.
  explicit Turn_Snapshot(const TurnRecord& record);

  int incomeOre = 0;
  int incomeEnergy = 0;
  int totalShips = 0;
  std::map<int, int> types;
  std::vector<Station> stationsToAdd;
  std::vector<Station> stationsToRemove;
  bool complete = true;
};

}  // namespace qv
