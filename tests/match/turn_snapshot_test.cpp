/*
 * Checks the byte form of one turn's record by encoding known values and reading them back through
 * the decoding constructor. The fixture fixes the incomes, ship total and type counts, so the
 * station changes are what varies between most records. Encoding keeps the changes as listed, up
 * to a cap; additions and removals are paired off only on reading. Hand-built and altered records
 * then show how the reader treats sizes that disagree with the content.
 */
#include "game/match/turn_snapshot.h"

#include <gtest/gtest.h>

#include "support/board_fixture.h"

namespace {

using qv::StationChange;
using qv::Turn_Snapshot;

class TurnSnapshotTest : public ::testing::Test {
 protected:
  // The changes point at tiles of this board, so it has to outlive them.
  std::unique_ptr<qv::Arena> arena = qvtest::make_arena(8, 8);
  // The index is the unit type; zero counts take up space in the record too.
  const int types[Turn_Snapshot::TYPE_COUNT] = {1, 2, 0, 3, 0, 1, 4};

  qv::TurnRecord record(const std::vector<StationChange>& changes) {
    return Turn_Snapshot::encode(7, 3, 6, types, changes);
  }
  StationChange change(bool add, int x, int y, int player = 1, int color = 4) {
    return {add, arena->get_tile(x, y), player, color};
  }
};

// Three two-byte totals, the type count, seven entries of three bytes and the change count: 6 + 1
// + 21 + 1 = 29.
TEST_F(TurnSnapshotTest, LayoutIsTwentyNineBytesPlusFivePerChange) {
  const qv::TurnRecord plain = record({});
  EXPECT_EQ(plain.size, 29);
  ASSERT_EQ(plain.data.size(), 29u);
  // Numbers are low byte first; after the count 7 come type 0 with 1 and type 1 with 2.
  const std::vector<std::uint8_t> head{7, 0, 3, 0, 6, 0, 7, 0, 1, 0, 1, 2, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), plain.data.begin()));
  EXPECT_EQ(plain.data[28], 0);  // no station changes

  const qv::TurnRecord two = record({change(true, 3, 4, 2, 5), change(false, 6, 1, 0, 0)});
  EXPECT_EQ(two.size, 39);
  // The change count, then add flag, x, y, player and colour for each change.
  const std::vector<std::uint8_t> tail{2, 1, 3, 4, 2, 5, 0, 6, 1, 0, 0};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), two.data.begin() + 28));

  const Turn_Snapshot decoded(two);
  EXPECT_TRUE(decoded.complete);
  EXPECT_EQ(decoded.incomeOre, 7);
  EXPECT_EQ(decoded.incomeEnergy, 3);
  EXPECT_EQ(decoded.totalShips, 6);
  EXPECT_EQ(decoded.types.at(6), 4);
  ASSERT_EQ(decoded.stationsToAdd.size(), 1u);
  EXPECT_EQ(decoded.stationsToAdd[0].tile->x, 3);
  EXPECT_EQ(decoded.stationsToAdd[0].player, 2);
  ASSERT_EQ(decoded.stationsToRemove.size(), 1u);
  EXPECT_EQ(decoded.stationsToRemove[0].tile->y, 1);
}

// Order matters: a removal pairs only with an addition listed before it.
TEST_F(TurnSnapshotTest, RemovalsCancelTheEarliestAdditionOnTheirTile) {
  struct Case {
    const char* name;
    std::vector<StationChange> changes;
    std::size_t added, removed;
  };
  const Case cases[] = {
      {"came and went", {change(true, 2, 2), change(false, 2, 2)}, 0, 0},
      {"removal before an addition stays", {change(false, 2, 2, 0), change(true, 2, 2, 1)}, 1, 1},
      {"two additions, one removal", {change(true, 2, 2, 0), change(true, 2, 2, 1), change(false, 2, 2)}, 1, 0},
      {"a destroyed station's second removal", {change(true, 2, 2), change(false, 2, 2), change(false, 2, 2)}, 0, 1},
      {"owner not compared", {change(true, 5, 5, 1), change(false, 5, 5, 3)}, 0, 0},
  };
  for (const Case& c : cases) {
    const Turn_Snapshot decoded(record(c.changes));
    EXPECT_EQ(decoded.stationsToAdd.size(), c.added) << c.name;
    EXPECT_EQ(decoded.stationsToRemove.size(), c.removed) << c.name;
  }
  const Turn_Snapshot twoAdds(record({change(true, 2, 2, 0), change(true, 2, 2, 1), change(false, 2, 2)}));
  // The addition of player 0 came first and was cancelled, so player 1's remains.
  EXPECT_EQ(twoAdds.stationsToAdd.at(0).player, 1);
}

TEST_F(TurnSnapshotTest, ReaderTakesTheTypeCountFromTheRecordAndSurvivesDamage) {
  // Two type entries only, then one addition.
  qv::TurnRecord small{0, {1, 0, 2, 0, 3, 0, 2, 0, 9, 0, 5, 1, 0, 1, 1, 4, 4, 0, 1}};
  // 6 + 1 + 2 * 3 + 1 + 5 = 19 bytes.
  small.size = static_cast<int>(small.data.size());
  const Turn_Snapshot decoded(small);
  EXPECT_TRUE(decoded.complete);
  EXPECT_EQ(decoded.types.size(), 2u);
  EXPECT_EQ(decoded.types.at(0), 9);
  ASSERT_EQ(decoded.stationsToAdd.size(), 1u);

  qv::TurnRecord cut = record({change(true, 1, 1)});
  // The full record has 34 bytes; the count at byte 28 still promises a change, but only one of
  // its five bytes is left.
  cut.size = 30;  // cut inside the station changes
  const Turn_Snapshot partial(cut);
  EXPECT_FALSE(partial.complete);
  EXPECT_TRUE(partial.stationsToAdd.empty());

  qv::TurnRecord lying = record({});
  lying.size = 500;  // more than the buffer holds
  EXPECT_TRUE(Turn_Snapshot(lying).complete);
}

TEST_F(TurnSnapshotTest, OutOfRangeValuesAreClampedAndChangesCapped) {
  const int big[Turn_Snapshot::TYPE_COUNT] = {70000, 0, 0, 0, 0, 0, -3};
  std::vector<StationChange> many(300, change(true, 1, 1));
  const qv::TurnRecord r = Turn_Snapshot::encode(-5, 65536, 1, big, many);
  // Of 300 changes 255 are written, as many as the one-byte count can express: 29 + 1275 = 1304
  // bytes.
  EXPECT_EQ(r.size, 29 + 5 * 255);
  const Turn_Snapshot decoded(r);
  EXPECT_EQ(decoded.incomeOre, 0);
  EXPECT_EQ(decoded.incomeEnergy, 65535);
  EXPECT_EQ(decoded.types.at(0), 65535);
  EXPECT_EQ(decoded.types.at(6), 0);
  EXPECT_EQ(decoded.stationsToAdd.size(), 255u);
}

}  // namespace
