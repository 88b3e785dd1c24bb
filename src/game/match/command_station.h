#pragma once

#include <memory>
#include <vector>

#include "game/match/build_item.h"
#include "game/match/unit.h"

namespace qv {

// The unit a faction builds its economy on: it collects the tiles within 3 steps, earns ore and
// energy from the ones it owns first, pays off and launches its build queue, repairs itself and
// hands its tiles on to the next collector when it goes.
class CommandStation : public Unit {
 public:
  CommandStation();
  ~CommandStation() override;

  std::vector<std::shared_ptr<BuildItem>> buildQueue;
  std::vector<QVTile*> collectedTiles;
  bool hasCollectedTiles = false;  // false stands for "none": not claimed yet, or released
  int incomeOre = -1;
  int incomeEnergy = -1;
  bool calcBoundaries = false;

  // A station founded by a cargo ship, before its faction takes it: on the ship's site, with its
  // boundaries to compute, and no attack in the turn it was founded.
  void found_on(QVTile& site);
  // The computer player's planning thread stores a finished MPA build: one more MPA, without the
  // announcements of set_mpa, which would ask the interface from that thread.
  void add_planned_mpa() { ++mpa; }

  // The front item of the queue, or nullptr.
  BuildItem* get_build() const;
  // nullptr empties the queue; an item goes to the front and the queue keeps at most 4 items.
  void set_build(std::shared_ptr<BuildItem> item);
  // Appends at the back (the build window's way); false when the queue is full.
  bool append_build(std::shared_ptr<BuildItem> item);
  bool is_building() const { return !buildQueue.empty(); }
  void remove_build_item(const BuildItem* item);
  double get_remaining_build_turns() const;
  double get_remaining_turns_for_item(const UnitData& dossier) const;

  void set_income();
  std::vector<QVTile*> get_actual_collected_tiles();
  const std::vector<QVTile*>& set_collected_in_range();
  void remove_collected_tiles();
  void update_indicators();

  void reset_on_turn() override;
  bool damage_unit(int amount, std::shared_ptr<NullAttack> clearAnim = nullptr) override;
  void delete_unit() override;

 protected:
  void entered_board() override;

 private:
  void withdraw_income();
};

}  // namespace qv
