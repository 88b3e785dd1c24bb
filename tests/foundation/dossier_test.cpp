/*
 * Pins down the unit records a Dossier hands out: which type numbers have one, the figures that
 * shape play, the attack and counter-attack tables, and the texts. Tests ask for records by type
 * number; the last two also supply a function that turns text keys into translated strings. The
 * figures are written out here rather than taken from the code under test, so a change of balance
 * has to be made in both places. Attack values are read from the attacker's record with the
 * target's type as the key.
 */
#include "game/foundation/dossier.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using qv::Dossier;
using qv::UnitData;

// The order counts: the rows of six in the counter-attack test are matched to these types by
// index. UNIT_MPA is left out because the value tables have no entry for it and at() throws.
constexpr int kTargets[] = {qv::QV::UNIT_NIGHTHAWK,       qv::QV::UNIT_GAUMOND, qv::QV::UNIT_THANANOS,
                            qv::QV::UNIT_AURORA,          qv::QV::UNIT_COMMAND_STATION,
                            qv::QV::UNIT_CARGOSHIP};

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so need a void function.
// When a type has no record, the failure is noted and a default record comes back, so the caller's
// comparisons can go on.
UnitData get(int type) {
  const auto d = Dossier().get(type);
  EXPECT_TRUE(d.has_value()) << "type " << type;
  return d.value_or(UnitData{});
}

TEST(Dossier, NonUnitTypesGiveNothing) {
  const Dossier dossier;
  // -1 and TOTAL_TYPES lie just outside the valid range, which runs from 0 to TOTAL_TYPES - 1.
  for (int type : {-1, qv::QV::TOTAL_TYPES, 100}) EXPECT_FALSE(dossier.get(type).has_value()) << type;
  for (int type = 0; type < qv::QV::TOTAL_TYPES; ++type) {
    const auto d = dossier.get(type);
    ASSERT_TRUE(d.has_value()) << type;
    EXPECT_EQ(d->type, type);
  }
}

TEST(Dossier, RecordsAreFreshCopies) {
  const Dossier dossier;
  auto first = dossier.get(qv::QV::UNIT_AURORA).value();
  // A number, a table entry and a text are changed, so that sharing any of the three between
  // requests would show in the second record.
  first.oreCost = 1;
  first.attackValues.set(qv::QV::UNIT_THANANOS, 99);
  first.name = "changed";
  const auto second = dossier.get(qv::QV::UNIT_AURORA).value();
  EXPECT_EQ(second.oreCost, 200);
  EXPECT_EQ(second.attackValues.at(qv::QV::UNIT_THANANOS), 4);
  EXPECT_EQ(second.name, "unit_name_aurora");
}

// Spot checks of the figures that shape play: the ranges of the artillery ships, what stations and
// cargo ships hold, and costs.
TEST(Dossier, RangesAllowancesAndCosts) {
  const UnitData thananos = get(qv::QV::UNIT_THANANOS);
  EXPECT_EQ(thananos.attackRange, 5.0);
  EXPECT_EQ(thananos.minAttackRange, 2.0);
  EXPECT_EQ(thananos.sensorRange, 8.0);
  EXPECT_EQ(thananos.moveRange, 4.0);
  const UnitData aurora = get(qv::QV::UNIT_AURORA);
  EXPECT_EQ(aurora.attackRange, 4.0);
  EXPECT_EQ(aurora.minAttackRange, 1.0);
  EXPECT_EQ(aurora.oreCost, 200);
  EXPECT_EQ(aurora.energyCost, 4);
  const UnitData station = get(qv::QV::UNIT_COMMAND_STATION);
  EXPECT_EQ(station.moveRange, 0.0);
  EXPECT_EQ(station.maxMoves, 0);
  EXPECT_EQ(station.maxMPA, 10);
  EXPECT_EQ(station.sensorRange, 7.0);
  EXPECT_EQ(station.oreCost, 0);
  const UnitData cargo = get(qv::QV::UNIT_CARGOSHIP);
  EXPECT_EQ(cargo.maxAttacks, 0);
  EXPECT_EQ(cargo.maxMPA, 4);
  EXPECT_EQ(cargo.moveRange, 8.0);
  const UnitData mpa = get(qv::QV::UNIT_MPA);
  EXPECT_EQ(mpa.oreCost, 24);
  EXPECT_EQ(mpa.energyCost, 3);
  EXPECT_EQ(mpa.maxMoves, 0);
  EXPECT_EQ(get(qv::QV::UNIT_NIGHTHAWK).attackRange, 1.0);
  for (int type = 0; type < qv::QV::TOTAL_TYPES; ++type) EXPECT_EQ(get(type).maxStrength, 10) << type;
}

TEST(Dossier, AttackValues) {
  // The table is not symmetric: a Nighthawk hits a Gaumond hard, a Gaumond hits a Nighthawk softly.
  EXPECT_EQ(get(qv::QV::UNIT_NIGHTHAWK).attackValues.at(qv::QV::UNIT_GAUMOND), 8);
  EXPECT_EQ(get(qv::QV::UNIT_GAUMOND).attackValues.at(qv::QV::UNIT_NIGHTHAWK), 1);
  EXPECT_EQ(get(qv::QV::UNIT_NIGHTHAWK).attackValues.at(qv::QV::UNIT_COMMAND_STATION), 0);
  EXPECT_EQ(get(qv::QV::UNIT_AURORA).attackValues.at(qv::QV::UNIT_COMMAND_STATION), 4);
  EXPECT_EQ(get(qv::QV::UNIT_THANANOS).attackValues.at(qv::QV::UNIT_NIGHTHAWK), 8);
  EXPECT_EQ(get(qv::QV::UNIT_COMMAND_STATION).attackValues.at(qv::QV::UNIT_GAUMOND), 3);
  // Every armed type hits a cargo ship with 10; the unarmed ones hit nothing.
  for (int attacker : {qv::QV::UNIT_NIGHTHAWK, qv::QV::UNIT_GAUMOND, qv::QV::UNIT_THANANOS, qv::QV::UNIT_AURORA,
                       qv::QV::UNIT_COMMAND_STATION}) {
    EXPECT_EQ(get(attacker).attackValues.at(qv::QV::UNIT_CARGOSHIP), 10) << attacker;
  }
  for (int attacker : {qv::QV::UNIT_CARGOSHIP, qv::QV::UNIT_MPA}) {
    for (int target : kTargets) EXPECT_EQ(get(attacker).attackValues.at(target), 0) << attacker;
  }
}

// Nighthawks and Gaumonds strike back only at Nighthawks and Gaumonds, with their attack values; an
// Aurora strikes back with 9 at Nighthawks, 3 at Gaumonds and its attack values at Thananos, Auroras
// and cargo ships; nobody else strikes back.
TEST(Dossier, CounterAttackValuesAndTheAttackValueRule) {
  // Turns a stored counter value into the one that applies: COUNTER_USES_ATTACK_VALUE stands for
  // the striker's own attack value against that type, and other numbers are taken as they are. An
  // Aurora stores the marker for a Thananos and has attack value 4 against it, so 4 applies; for a
  // Nighthawk the stored 9 is used directly.
  const auto resolved = [](const UnitData& d, int attacker) {
    const int v = d.counterAttackValues.at(attacker);
    return v == UnitData::COUNTER_USES_ATTACK_VALUE ? d.attackValues.at(attacker) : v;
  };
  constexpr int X = UnitData::COUNTER_USES_ATTACK_VALUE;
  // Columns follow kTargets: Nighthawk, Gaumond, Thananos, Aurora, command station, cargo ship. A
  // type without a row is expected to hold 0 in all six.
  const std::map<int, std::array<int, 6>> stored = {
      {qv::QV::UNIT_NIGHTHAWK, {X, X, 0, 0, 0, 0}},
      {qv::QV::UNIT_GAUMOND, {X, X, 0, 0, 0, 0}},
      {qv::QV::UNIT_AURORA, {9, 3, X, X, 0, X}},
  };
  const std::map<int, std::array<int, 6>> effective = {
      {qv::QV::UNIT_NIGHTHAWK, {5, 8, 0, 0, 0, 0}},
      {qv::QV::UNIT_GAUMOND, {1, 2, 0, 0, 0, 0}},
      {qv::QV::UNIT_AURORA, {9, 3, 4, 3, 0, 10}},
  };
  for (int type = 0; type < qv::QV::TOTAL_TYPES; ++type) {
    const UnitData d = get(type);
    const auto s = stored.find(type);
    const auto e = effective.find(type);
    for (std::size_t i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << type << " striking back at " << kTargets[i]);
      EXPECT_EQ(d.counterAttackValues.at(kTargets[i]), s == stored.end() ? 0 : s->second[i]);
      EXPECT_EQ(resolved(d, kTargets[i]), e == effective.end() ? 0 : e->second[i]);
    }
  }
}

TEST(Dossier, TheMpaIsNeverATarget) {
  const UnitData d = get(qv::QV::UNIT_THANANOS);
  EXPECT_FALSE(qv::TargetValues::has(qv::QV::UNIT_MPA));
  // Asking for the missing key must throw rather than give 0, which would pass for a real entry.
  EXPECT_THROW((void)d.attackValues.at(qv::QV::UNIT_MPA), std::out_of_range);
  EXPECT_THROW((void)d.counterAttackValues.at(qv::QV::UNIT_MPA), std::out_of_range);
  for (int type : kTargets) EXPECT_TRUE(qv::TargetValues::has(type));
}

TEST(Dossier, TextsAreTranslatedAtEachRequest) {
  std::map<std::string, std::string, std::less<>> texts = {
      {"unit_name_cargoship", "Cargo ship"},
      {"unit_description_cargoship", "Carries up to %d MPA."},
      {"unit_name_mpa", "MPA"},
      {"unit_description_mpa", "Load %d per ship, each heals %d; 100%%."},
      {"unit_name_commandstation", "Station"},
  };
  // Holds the map by reference, so the edit made further down reaches this same Dossier. A key
  // without an entry comes back unchanged.
  const Dossier dossier([&texts](std::string_view key) {
    const auto it = texts.find(key);
    return it == texts.end() ? std::string(key) : it->second;
  });
  const UnitData cargo = dossier.get(qv::QV::UNIT_CARGOSHIP).value();
  EXPECT_EQ(cargo.name, "Cargo ship");
  EXPECT_EQ(cargo.description, "Carries up to 4 MPA.");
  // The two %d take 4 and 2 in that order, and %% leaves a single percent sign.
  EXPECT_EQ(dossier.get(qv::QV::UNIT_MPA)->description, "Load 4 per ship, each heals 2; 100%.");
  const UnitData station = dossier.get(qv::QV::UNIT_COMMAND_STATION).value();
  EXPECT_EQ(station.name, "Station");
  EXPECT_EQ(station.description, "");

  // Another language between two requests.
  texts["unit_name_cargoship"] = "Frachter";
  // A name kept from the first request would still read "Cargo ship".
  EXPECT_EQ(dossier.get(qv::QV::UNIT_CARGOSHIP)->name, "Frachter");
}

TEST(Dossier, AFaultyTranslationCannotReadMissingValues) {
  const Dossier dossier([](std::string_view key) {
    return key == "unit_description_cargoship" ? std::string("%d %s %x %") : std::string(key);
  });
  // The first %d takes the 4; the %s, the %x and the lone % at the end are copied as they stand
  // instead of reading arguments that were not given.
  EXPECT_EQ(dossier.get(qv::QV::UNIT_CARGOSHIP)->description, "4 %s %x %");
}

}  // namespace
