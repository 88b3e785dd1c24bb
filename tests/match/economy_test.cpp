/*
 * Checks how build items are paid off from a station's income, how the station's build queue
 * behaves when full, and how a loadout counts ships. The build tests set the incomes on a bare
 * CommandStation and call build() by hand, one call standing for one turn, so no match has to run.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/foundation/dossier.h"
#include "game/foundation/qv.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/player_loadout.h"

namespace {

using qv::QV;

// Returns a copy, so the record outlives the temporary Dossier.
qv::UnitData record(int type) { return qv::Dossier().get(type).value(); }

// Energy multiplies the ore paid each turn: a nighthawk costs 36, so 3 ore with 2 energy pays 6 a
// turn and takes 6 turns. Without ore income the forecast is infinite.
TEST(BuildItemTest, PaysOffFromTheStationsIncome) {
  struct Case {
    int type, ore, energy;
    double turns;
  };
  const Case cases[] = {
      {QV::UNIT_THANANOS, 7, 3, 9},    // 14 a turn
      {QV::UNIT_THANANOS, 7, 2, 18},   // 7 a turn
      {QV::UNIT_NIGHTHAWK, 3, 2, 6},
      {QV::UNIT_NIGHTHAWK, 3, 1, 12},
      {QV::UNIT_NIGHTHAWK, 0, 5, INFINITY},
  };
  for (const Case& c : cases) {
    qv::CommandStation station;
    station.incomeOre = c.ore;
    station.incomeEnergy = c.energy;
    qv::BuildItem item(record(c.type));
    EXPECT_EQ(item.get_remaining_turns(station), c.turns) << c.type << " " << c.ore << " " << c.energy;
    // The paying loop below would never end without ore income, so this case only checks that
    // build() leaves the cost untouched.
    if (std::isinf(c.turns)) {
      item.build(station);
      EXPECT_EQ(item.get_ore(), record(c.type).oreCost);
      continue;
    }
    int built = 0;
    while (item.get_ore() > 0) {
      item.build(station);
      ++built;
    }
    // The forecast must equal the number of payments really made.
    EXPECT_EQ(built, c.turns);
    EXPECT_EQ(item.get_ore(), 0);
    EXPECT_EQ(item.get_remaining_turns(station), 0.0);
  }
}

TEST(BuildItemTest, ItemsOfOneTypeCountDownIndependently) {
  qv::CommandStation station;
  station.incomeOre = 7;
  // Even without energy the ore is paid once: 36 - 7 = 29.
  station.incomeEnergy = 0;
  qv::BuildItem first(record(QV::UNIT_NIGHTHAWK));
  qv::BuildItem second(record(QV::UNIT_NIGHTHAWK));
  first.build(station);
  EXPECT_EQ(first.get_ore(), 29);
  EXPECT_EQ(second.get_ore(), 36);
}

TEST(CommandStationQueueTest, SetBuildPutsTheItemFirstAndKeepsFour) {
  qv::CommandStation station;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(station.append_build(std::make_shared<qv::BuildItem>(record(QV::UNIT_NIGHTHAWK))));
  EXPECT_FALSE(station.append_build(std::make_shared<qv::BuildItem>(record(QV::UNIT_GAUMOND))));
  // Kept only to compare addresses, since set_build drops this item from the queue. The aurora is
  // created before that, so it cannot reuse the address.
  auto fourth = station.buildQueue.back().get();
  auto aurora = std::make_shared<qv::BuildItem>(record(QV::UNIT_AURORA));
  station.set_build(aurora);
  ASSERT_EQ(station.buildQueue.size(), 4u);
  EXPECT_EQ(station.get_build(), aurora.get());
  for (const auto& item : station.buildQueue) EXPECT_NE(item.get(), fourth);
  station.set_build(nullptr);
  EXPECT_FALSE(station.is_building());
  EXPECT_TRUE(std::isinf(station.get_remaining_build_turns()));
}

TEST(PlayerLoadoutTest, CountsShipsAndNeverGoesBelowZero) {
  qv::PlayerLoadout loadout;
  loadout.add_unit_type(QV::UNIT_NIGHTHAWK, 2);
  loadout.add_unit_type(QV::UNIT_AURORA);
  loadout.add_unit_type(QV::UNIT_CARGOSHIP);
  loadout.add_unit_type(QV::UNIT_COMMAND_STATION);
  loadout.add_unit_type(QV::UNIT_MPA, 4);
  // Two nighthawks and the aurora make 3; the cargo ship counts only towards all ships, and the
  // station and MPA units towards neither total.
  EXPECT_EQ(loadout.get_total_combat_ships(), 3);
  EXPECT_EQ(loadout.get_total_ships(), 4);
  loadout.subtract_unit_type(QV::UNIT_NIGHTHAWK, 5);
  EXPECT_EQ(loadout.get_total_type(QV::UNIT_NIGHTHAWK), 0);
  EXPECT_EQ(loadout.get_total_type(99), 0);
}

}  // namespace
