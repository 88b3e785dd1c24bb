/*
 * Pays off a queued unit from its station's income and turns the finished entry into a real unit.
 * Both launch methods share launch_unadded, which creates and places the unit before it touches
 * the queue, so a type without a model leaves the entry queued.
 */
#include "game/match/build_item.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/foundation/qv.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit_models.h"

namespace qv {

BuildItem::BuildItem(UnitData record) : dossier(std::move(record)) {}

std::string BuildItem::get_icon() const { return QV::unit_icons(dossier.type).path(); }

double BuildItem::get_remaining_turns(const CommandStation& station) const {
  return station.get_remaining_turns_for_item(dossier);
}

void BuildItem::build(const CommandStation& station) {
  if (station.incomeOre <= 0) return;
  // With a cost of 10, an ore income of 3 and enough energy, 6 is paid: 4 is left after one call
  // and 0 after the next.
  const int paid = station.incomeEnergy >= dossier.energyCost ? 2 * station.incomeOre : station.incomeOre;
  dossier.oreCost = std::max(dossier.oreCost - paid, 0);
}

Unit* BuildItem::launch(QVTile& tile, CommandStation& station) {
  Player* owner = station.get_player();
  std::unique_ptr<Unit> unit = launch_unadded(tile, station);
  if (!unit || !owner) return nullptr;
  return owner->add_unit(std::move(unit));
}

std::unique_ptr<Unit> BuildItem::launch_unadded(QVTile& tile, CommandStation& station) {
  std::unique_ptr<Unit> unit = make_unit(dossier.type, station.get_game());
  if (!unit) return nullptr;
  unit->place_on(tile);
  // The queue may hold the last reference to this item: keep it alive until the call returns.
  std::shared_ptr<BuildItem> keep;
  for (const auto& item : station.buildQueue)
    if (item.get() == this) keep = item;
  // The item goes first, so that the display calls below find the next entry at the front.
  station.remove_build_item(this);
  station.reset_tile_display();
  station.update_indicators();
  return unit;
}

}  // namespace qv
