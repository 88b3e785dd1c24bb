/*
 * Packs one faction's turn statistics and station changes into a byte record and unpacks such a
 * record again. take_snapshot gathers the numbers from a player and its loadout and hands them to
 * encode, which writes them in a fixed order. The constructor reads in that same order through
 * Reader, so a change to one side needs the matching change on the other. Reading stops at the
 * first value that does not fit, and whatever was decoded before it is kept.
 */
#include "game/match/turn_snapshot.h"

#include <algorithm>

#include "game/match/player.h"
#include "game/match/qvtile.h"

namespace qv {

namespace {

void put8(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(std::clamp(value, 0, 255)));
}

// Low byte first: 300 is written as 44, 1. Clamping replaces wrapping, so 70000 is stored as
// 65535.
void put16(std::vector<std::uint8_t>& out, int value) {
  const int v = std::clamp(value, 0, 65535);
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// Both getters check the remaining length before touching the data, and a failed read leaves the
// value and the position as they were. Only a reference is held, so the vector must outlive the
// reader.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& data, std::size_t size) : data_(data), size_(size) {}
  bool get8(int& value) {
    if (pos_ + 1 > size_) return false;
    value = data_[pos_++];
    return true;
  }
  bool get16(int& value) {
    if (pos_ + 2 > size_) return false;
    value = data_[pos_] | (data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

TurnRecord Turn_Snapshot::encode(int incomeOre, int incomeEnergy, int totalShips, const int (&types)[TYPE_COUNT],
                                 const std::vector<StationChange>& turnStations) {
  TurnRecord record;
  auto& out = record.data;
  // The cap lets the count fit its single byte, so the number written matches the entries that
  // follow.
  const int changes = std::min<int>(static_cast<int>(turnStations.size()), MAX_STATION_CHANGES);
  // The 8 fixed bytes are three 16-bit values and the two counts; with two station changes the
  // total is 8 + 21 + 10 = 39.
  out.reserve(8 + 3 * TYPE_COUNT + 5 * changes);
  put16(out, incomeOre);
  put16(out, incomeEnergy);
  put16(out, totalShips);
  put8(out, TYPE_COUNT);
  for (int i = 0; i < TYPE_COUNT; ++i) {
    put8(out, i);
    put16(out, types[i]);
  }
  put8(out, changes);
  for (int i = 0; i < changes; ++i) {
    const StationChange& change = turnStations[static_cast<std::size_t>(i)];
    put8(out, change.add ? 1 : 0);
    put8(out, change.tile ? change.tile->x : 0);
    put8(out, change.tile ? change.tile->y : 0);
    put8(out, change.player);
    put8(out, change.color);
  }
  record.size = static_cast<int>(out.size());
  return record;
}

TurnRecord Turn_Snapshot::take_snapshot(const Player& player, const std::vector<StationChange>& turnStations) {
  int types[TYPE_COUNT] = {};
  for (int i = 0; i < TYPE_COUNT; ++i) types[i] = player.loadout->types[static_cast<std::size_t>(i)];
  return encode(player.incomeOre, player.incomeEnergy, player.loadout->get_total_ships(), types, turnStations);
}

Turn_Snapshot::Turn_Snapshot(const TurnRecord& record) {
  // The smaller of the stated size and the bytes really held bounds the reading; a negative size
  // counts as zero.
  const std::size_t size = std::min(static_cast<std::size_t>(std::max(record.size, 0)), record.data.size());
  Reader in(record.data, size);
  int k = 0;
  if (!in.get16(incomeOre) || !in.get16(incomeEnergy) || !in.get16(totalShips) || !in.get8(k)) {
    complete = false;
    return;
  }
  for (int i = 0; i < k; ++i) {
    int type = 0;
    int count = 0;
    if (!in.get8(type) || !in.get16(count)) {
      complete = false;
      return;
    }
    // A type that occurs twice in the record keeps its last count.
    types[type] = count;
  }
  int m = 0;
  if (!in.get8(m)) {
    complete = false;
    return;
  }
  for (int i = 0; i < m; ++i) {
    int add = 0;
    int x = 0;
    int y = 0;
    Station station;
    if (!in.get8(add) || !in.get8(x) || !in.get8(y) || !in.get8(station.player) || !in.get8(station.color)) {
      complete = false;
      return;
    }
    station.tile = make_vector2i(x, y);
    if (add != 0) {
      stationsToAdd.push_back(station);
      continue;
    }
    // A removal cancels the earliest pending addition on the same tile, whoever owned it.
    const auto match = std::find_if(stationsToAdd.begin(), stationsToAdd.end(), [&](const Station& s) {
      return s.tile->x == x && s.tile->y == y;
    });
    // Order matters: an addition followed by a removal on (3, 4) leaves both lists empty, while a
    // removal followed by an addition leaves one entry in each.
    if (match != stationsToAdd.end()) stationsToAdd.erase(match);
    else stationsToRemove.push_back(station);
  }
}

}  // namespace qv
