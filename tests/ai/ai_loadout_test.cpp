#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_fixture.h"
#include "game/match/unit_table.h"

using qv::QV;
using aitest::AiMatch;

namespace {

std::shared_ptr<qv::BuildItem> item(int type) { return std::make_shared<qv::BuildItem>(qv::unit_data(type)); }

struct LoadoutBoard {
  AiMatch m{24, 12, 2};
  qv::CommandStation& station = m.station(1, 3, 6);
  qv::AILoadout& loadout = m.ai(1).ai_loadout();

  LoadoutBoard() { set_income(10, 2); }
  void set_income(int ore, int energy) {
    station.incomeOre = ore;
    station.incomeEnergy = energy;
  }
  // Enemy ships remembered by faction 1, placed far out of its sight.
  void remember(int type, int count) {
    for (int i = 0; i < count; ++i) m.memory(1).unit_sighted(m.place(0, type, 20 + i % 3, 1 + i));
  }
  double rating(int type, double mapped = 1.0) { return loadout.build_item_priority(*loadout.prototype(type), station, mapped); }
};

TEST(AILoadout, GaumondRatedByTheEnemiesItBeats) {
  LoadoutBoard b;
  b.station.set_build(item(QV::UNIT_NIGHTHAWK));
  b.loadout.add_build(*b.station.get_build());
  b.remember(QV::UNIT_THANANOS, 2);
  b.remember(QV::UNIT_AURORA, 1);
  b.loadout.buildTypes[QV::UNIT_GAUMOND] = 1;
  ASSERT_EQ(b.station.get_remaining_turns_for_item(b.loadout.prototype(QV::UNIT_GAUMOND)->dossier), 4.0);
  EXPECT_DOUBLE_EQ(b.rating(QV::UNIT_GAUMOND), 1.5);
  // Without ore income the number of turns is unbounded: only r x 0.5 is left.
  b.set_income(0, 2);
  EXPECT_DOUBLE_EQ(b.rating(QV::UNIT_GAUMOND), 1.0);
}

TEST(AILoadout, PaidItemRatesUnboundedOrUndefined) {
  EXPECT_TRUE(std::isinf(qv::AILoadout::rate(2.0, 0.0)));
  EXPECT_TRUE(std::isnan(qv::AILoadout::rate(0.0, 0.0)));
  EXPECT_DOUBLE_EQ(qv::AILoadout::rate(2.0, 4.0), 1.5);
}

TEST(AILoadout, NighthawkWantedWhileTheBoardIsUnmapped) {
  LoadoutBoard b;
  for (int type : {QV::UNIT_GAUMOND, QV::UNIT_THANANOS, QV::UNIT_AURORA}) EXPECT_EQ(b.rating(type, 0.5), 0.0);
  // r = 2 x (0.5 / 0.5) - 0 = 2, two turns at this station: 2 x 0.5 + 2 / 2.
  EXPECT_DOUBLE_EQ(b.rating(QV::UNIT_NIGHTHAWK, 0.5), 2.0);
  EXPECT_EQ(b.rating(QV::UNIT_NIGHTHAWK, 1.0), 0.0);
}

TEST(AILoadout, CargoShipNeedsAFullLoadAtStations) {
  LoadoutBoard b;
  b.station.set_build(item(QV::UNIT_NIGHTHAWK));
  b.loadout.stationWeight = 2.0;
  b.loadout.add_station_mpa(4);
  // S + min(1 / 2, 2) - (0 - 1) = 3.5, one turn.
  EXPECT_DOUBLE_EQ(b.rating(QV::UNIT_CARGOSHIP), 3.5 * 0.5 + 3.5);
  b.loadout.subtract_station_mpa(1);
  EXPECT_EQ(b.rating(QV::UNIT_CARGOSHIP), 0.0);
}

TEST(AILoadout, BuildListFallsBackToANighthawk) {
  LoadoutBoard b;
  for (int i = 0; i < 3; ++i) b.m.place(1, QV::UNIT_GAUMOND, 5 + i, 2);
  b.loadout.requestedMPA = 0;
  std::vector<std::shared_ptr<qv::BuildItem>> items;
  b.loadout.get_items_by_priority(items, b.station);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front()->get_type(), QV::UNIT_NIGHTHAWK);
  EXPECT_EQ(items.front(), b.loadout.prototype(QV::UNIT_NIGHTHAWK));
}

TEST(AILoadout, BuildListBestFirst) {
  LoadoutBoard b;
  b.remember(QV::UNIT_THANANOS, 3);
  b.remember(QV::UNIT_NIGHTHAWK, 2);
  std::vector<std::shared_ptr<qv::BuildItem>> items;
  b.loadout.get_items_by_priority(items, b.station, 1.0);
  ASSERT_FALSE(items.empty());
  for (std::size_t i = 1; i < items.size(); ++i)
    EXPECT_GE(b.rating(items[i - 1]->get_type()), b.rating(items[i]->get_type()));
  for (const auto& entry : items) EXPECT_GT(b.rating(entry->get_type()), 0.0001);
}

TEST(AILoadout, StationMpaBookkeeping) {
  LoadoutBoard b;
  b.loadout.add_station_mpa(3);
  b.loadout.subtract_station_mpa(5);
  EXPECT_EQ(b.loadout.stationMPA, 0);
  EXPECT_EQ(b.loadout.types[QV::UNIT_MPA], 0);
  b.loadout.add_unit_type(QV::UNIT_MPA, 4);  // a loaded cargo ship
  b.loadout.add_station_mpa(2);
  b.loadout.subtract_station_mpa(5);
  EXPECT_EQ(b.loadout.types[QV::UNIT_MPA], 4);
}

TEST(AILoadout, StationsBringAndTakeTheirQueue) {
  AiMatch m(24, 12, 2);
  auto unit = qv::make_unit(QV::UNIT_COMMAND_STATION, m.game);
  auto& queued = static_cast<qv::CommandStation&>(*unit);
  queued.set_build(item(QV::UNIT_THANANOS));
  queued.set_build(item(QV::UNIT_MPA));
  unit->place_on(m.tile(4, 4));
  qv::Unit& added = *m.player(1).add_unit(std::move(unit));
  qv::AILoadout& loadout = m.ai(1).ai_loadout();
  EXPECT_EQ(loadout.buildTypes[QV::UNIT_THANANOS], 1);
  EXPECT_EQ(loadout.get_total_type(QV::UNIT_MPA), 1);
  added.set_mpa(3);
  loadout.add_station_mpa(3);
  m.player(1).remove_unit(added);
  EXPECT_EQ(loadout.buildTypes[QV::UNIT_THANANOS], 0);
  EXPECT_EQ(loadout.buildTypes[QV::UNIT_MPA], 0);
  EXPECT_EQ(loadout.stationMPA, 0);
  EXPECT_EQ(loadout.types[QV::UNIT_MPA], 0);
}

TEST(AILoadout, PaidMpaItemTurnsIntoStationMpaAtTheTurnReset) {
  LoadoutBoard b;
  auto mpa = item(QV::UNIT_MPA);
  mpa->dossier.oreCost = 0;
  b.station.set_build(mpa);
  b.loadout.add_build(*mpa);
  b.station.reset_on_turn();
  EXPECT_EQ(b.station.get_mpa(), 1);
  EXPECT_EQ(b.loadout.stationMPA, 1);
  EXPECT_EQ(b.loadout.types[QV::UNIT_MPA], 1);
  EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_MPA], 0);
}

// MPA at a station whose current item is a cargo ship. With a station weight of 1 or more the
// cargo ship under way is not counted against the site term, S + max(min(T(station) / 2, 2) -
// (T(cargo) - 1), 0); below 1 the term is max(S - T(cargo) - 1, 0), which is 0 whenever a cargo
// ship is counted at all. Both kept as the rating reads: it only weighs MPA against other builds.
TEST(AILoadout, MpaWhileACargoShipIsUnderWay) {
  struct Case {
    double weight;
    double r;
  };
  // requestedMPA 2, one station, the cargo ship counted once: 2 + ..., three turns for MPA.
  for (const Case c : {Case{0.5, 2.0}, Case{2.0, 2.0 + 2.0 + 0.5}}) {
    LoadoutBoard b;
    b.station.set_build(item(QV::UNIT_CARGOSHIP));
    b.loadout.add_build(*b.station.get_build());
    b.loadout.stationWeight = c.weight;
    b.loadout.requestedMPA = 2;
    ASSERT_EQ(b.station.get_remaining_turns_for_item(b.loadout.prototype(QV::UNIT_MPA)->dossier), 3.0);
    EXPECT_DOUBLE_EQ(b.rating(QV::UNIT_MPA), c.r * 0.5 + c.r / 3.0) << "station weight " << c.weight;
  }
}

}  // namespace
