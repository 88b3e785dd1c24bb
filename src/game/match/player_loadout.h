#pragma once

#include <array>

namespace qv {

class BuildItem;
class Unit;

// A faction's counts by unit type: the units it has of each type and, at index QV::UNIT_MPA, the MPA
// its units hold. The computer player's loadout extends it with the builds in progress.
class PlayerLoadout {
 public:
  static constexpr int TYPE_COUNT = 7;

  virtual ~PlayerLoadout() = default;

  int get_total_combat_ships() const;  // Nighthawks, Gaumonds, Thananos and Auroras
  int get_total_ships() const;         // the combat ships and the cargo ships
  virtual int get_total_type(int type) const;

  void add_unit_type(int type, int amount = 1);
  // Virtual: the computer player's loadout also counts a station's queue and MPA.
  virtual void add_unit(const Unit& unit, int amount = 1);
  // Never below 0.
  void subtract_unit_type(int type, int amount = 1);
  virtual void subtract_unit(const Unit& unit, int amount = 1);
  // MPA put into one of the faction's stations (a computer faction's loadout also keeps it apart).
  virtual void add_station_mpa(int amount = 1);
  // A station turned its paid MPA item into 1 MPA (the computer player's loadout counts it).
  virtual void station_mpa_item_paid(const BuildItem& /*item*/) {}

  std::array<int, TYPE_COUNT> types{};
};

}  // namespace qv
