#pragma once

#include <memory>
#include <string>

#include "game/foundation/dossier.h"

namespace qv {

class CommandStation;
class QVTile;
class Unit;

// One entry of a command station's build queue: a unit type and the ore still to be paid for it.
// The item owns its unit data record; `dossier.oreCost` falls as the item is paid off.
class BuildItem {
 public:
  explicit BuildItem(UnitData record);

  int get_type() const { return dossier.type; }
  const std::string& get_name() const { return dossier.name; }
  const std::string& get_description() const { return dossier.description; }
  std::string get_icon() const;
  int get_ore() const { return dossier.oreCost; }
  int get_energy() const { return dossier.energyCost; }
  // Turns the station needs to pay the item off: 0 once paid, infinity without ore income.
  double get_remaining_turns(const CommandStation& station) const;

  // One turn of work paid from the station's income (twice the ore income when its energy income
  // reaches the item's energy cost); never below 0.
  void build(const CommandStation& station);

  // Makes the paid ship on `tile`, adds it to the station's faction and takes the item out of the
  // station's queue. Returns the unit, now owned by the faction (nullptr for a type without model).
  Unit* launch(QVTile& tile, CommandStation& station);
  // The same without adding the unit: the caller (the computer player) adds it itself.
  std::unique_ptr<Unit> launch_unadded(QVTile& tile, CommandStation& station);

  UnitData dossier;
};

}  // namespace qv
