#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "game/match/qv_math.h"

using qv::QV;
using aitest::AiMatch;

namespace {

// A ship of the local player seen by faction 1 once, far out of its sight since.
TEST(FactionAssets, UnseenShipCountedForFourteenUpdatesThenForgotten) {
  AiMatch m(24, 12, 2);
  qv::Unit& enemy = m.place(0, QV::UNIT_GAUMOND, 20, 6);
  qv::FactionAssetManager& memory = m.memory(1);
  EXPECT_TRUE(memory.unit_sighted(enemy));
  ASSERT_EQ(memory.get_visible_ships(), std::vector<qv::Unit*>{&enemy});
  for (int age = 1; age <= 14; ++age) {
    memory.update();
    EXPECT_EQ(memory.get_total_unit_amount(QV::UNIT_GAUMOND), 1) << "age " << age;
    EXPECT_TRUE(memory.get_visible_ships().empty());
  }
  memory.update();
  EXPECT_EQ(memory.get_total_unit_amount(QV::UNIT_GAUMOND), 0);
}

TEST(FactionAssets, ShipInSightDoesNotAge) {
  AiMatch m(24, 12, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 2, 6);
  qv::Unit& enemy = m.place(0, QV::UNIT_GAUMOND, 4, 6);  // reported by add_unit: its tile is seen
  qv::FactionAssetManager& memory = m.memory(1);
  for (int i = 0; i < 20; ++i) memory.update();
  EXPECT_EQ(memory.get_visible_ships(), std::vector<qv::Unit*>{&enemy});
}

TEST(FactionAssets, SightingsReportNewsOnlyWhenSomethingChanged) {
  AiMatch m(24, 12, 2);
  qv::Unit& enemy = m.place(0, QV::UNIT_GAUMOND, 20, 6);
  qv::Unit& station = m.place(0, QV::UNIT_COMMAND_STATION, 20, 2);
  qv::FactionAssetManager& memory = m.memory(1);
  EXPECT_TRUE(memory.unit_sighted(station));
  EXPECT_FALSE(memory.unit_sighted(station));
  EXPECT_TRUE(memory.unit_sighted(enemy));
  EXPECT_FALSE(memory.unit_sighted(enemy));  // the same turn
  memory.update();                           // out of sight: age 1
  EXPECT_TRUE(memory.unit_sighted(enemy));
  // Units of factions that are not enemies are not recorded.
  qv::Unit& own = m.place(1, QV::UNIT_GAUMOND, 2, 2);
  EXPECT_FALSE(memory.unit_sighted(own));
}

TEST(FactionAssets, DestroyedInSightErasedOutOfSightKeptAnonymous) {
  AiMatch m(24, 12, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 2, 6);
  qv::Unit& seen = m.place(0, QV::UNIT_GAUMOND, 4, 6);
  qv::Unit& unseen = m.place(0, QV::UNIT_THANANOS, 20, 6);
  qv::FactionAssetManager& memory = m.memory(1);
  ASSERT_TRUE(memory.unit_sighted(unseen));
  memory.update();
  memory.update();
  m.player(0).remove_unit(seen);
  EXPECT_EQ(memory.get_total_unit_amount(QV::UNIT_GAUMOND), 0);
  m.player(0).remove_unit(unseen);
  m.step();  // the units are freed
  ASSERT_EQ(memory.get_total_unit_amount(QV::UNIT_THANANOS), 1);
  const auto& entry = memory.get_assets(0)->ships.at(QV::UNIT_THANANOS).front();
  EXPECT_TRUE(entry.key.is_id());
  EXPECT_EQ(entry.age, 2);
  for (int i = 0; i < 12; ++i) memory.update();
  EXPECT_EQ(memory.get_total_unit_amount(QV::UNIT_THANANOS), 1);
  memory.update();
  EXPECT_EQ(memory.get_total_unit_amount(QV::UNIT_THANANOS), 0);
}

TEST(FactionAssets, StationDestroyedOutOfSightBelievedUntilItsTileIsSeen) {
  AiMatch m(24, 12, 2);
  qv::Unit& station = m.place(0, QV::UNIT_COMMAND_STATION, 20, 6);
  qv::QVTile& at = m.tile(20, 6);
  qv::FactionAssetManager& memory = m.memory(1);
  ASSERT_TRUE(memory.unit_sighted(station));
  m.player(0).remove_unit(station);
  m.step();
  const std::vector<qv::UnitRef> believed = memory.get_command_stations();
  ASSERT_EQ(believed.size(), 1u);
  EXPECT_TRUE(believed.front().is_id());
  EXPECT_EQ(memory.get_command_station_tile(believed.front()), &at);
  for (int i = 0; i < 30; ++i) memory.update();  // stations do not age
  EXPECT_TRUE(memory.has_station_tile(at));
  // Seen empty: the belief is corrected, and that is news.
  at.set_vis_to_player(1);
  EXPECT_TRUE(memory.update_tile(at));
  EXPECT_FALSE(memory.has_station_tile(at));
  EXPECT_FALSE(memory.update_tile(at));
}

TEST(FactionAssets, SeeingTerritoryRevealsItsStation) {
  AiMatch m(24, 12, 2);
  qv::Unit& station = m.place(0, QV::UNIT_COMMAND_STATION, 18, 6);
  // A Nighthawk of faction 1 at (10, 6) sees 4 steps: (14, 6) is the station's territory, the
  // station itself is out of sight. The ship reports what it sees as it enters the board.
  m.place(1, QV::UNIT_NIGHTHAWK, 11, 6);
  ASSERT_FALSE(m.tile(18, 6).is_visible(1));
  ASSERT_TRUE(m.tile(15, 6).is_visible(1));
  qv::FactionAssetManager& memory = m.memory(1);
  EXPECT_TRUE(memory.has_station_tile(m.tile(18, 6)));
  EXPECT_TRUE(memory.has_station(qv::UnitRef(&station)));
  EXPECT_FALSE(memory.update_tile(m.tile(15, 6)));  // known already
}

TEST(FactionAssets, FreedIdsWrapAndSkipIdsStillHeld) {
  AiMatch m(24, 12, 2);
  qv::FactionAssetManager& memory = m.memory(1);
  memory.freedID = 32766;
  EXPECT_EQ(memory.new_freed_id(), 32766);
  EXPECT_EQ(memory.freedID, 1);
  // An anonymous station from the first round of ids still holds id 1 and 2.
  memory.get_assets(0)->stations.push_back({&m.tile(5, 5), qv::UnitRef::anonymous(1)});
  memory.get_assets(0)->ships.at(QV::UNIT_AURORA).push_back({qv::UnitRef::anonymous(2), 3});
  EXPECT_EQ(memory.new_freed_id(), 3);
  EXPECT_EQ(memory.freedID, 4);
}

// With the allied option, faction 2 is faction 1's ally: its territory never marks a site and adds
// nothing. An enemy station within 5 steps of the origin marks it.
TEST(PossibleStationArea, EnemyStationWithinFiveStepsOfTheOrigin) {
  AiMatch::Options options;
  options.alliedAI = true;
  AiMatch m(30, 20, 3, [](int x, int y) { return qvtest::TileTerrain{-1, (x + y) % 5 == 0, (x * y) % 3 == 1}; }, options);
  ASSERT_FALSE(m.ai(1).is_enemy(2));
  qv::QVTile* enemyAt = &m.tile(14, 10);
  m.place(0, QV::UNIT_COMMAND_STATION, 14, 10);
  for (const auto& t : m.game->get_arena()->get_arena()) t->set_mapped(1, true);
  for (int x = 4; x < 26; ++x) {
    for (int y = 2; y < 18; ++y) {
      qv::QVTile* origin = &m.tile(x, y);
      if (origin == enemyAt) continue;
      const auto area = qv::Math::get_resource_tiles(origin);
      const qv::PossibleStationArea site(origin, m.ai(1), area);
      const auto five = qv::Math::get_tile_range(enemyAt, 5);
      const auto six = qv::Math::get_tile_range(enemyAt, 6);
      const bool withinFive = std::find(five.begin(), five.end(), origin) != five.end();
      const bool touches = std::find(six.begin(), six.end(), origin) != six.end();
      EXPECT_EQ(site.nearbyStation, withinFive && touches) << x << "," << y;
    }
  }
}

TEST(PossibleStationArea, AlliedTerritoryAddsNothingAndMarksNothing) {
  AiMatch::Options options;
  options.alliedAI = true;
  AiMatch m(30, 20, 3, [](int x, int) { return qvtest::TileTerrain{-1, x == 10, x == 11 || x == 12}; }, options);
  for (const auto& t : m.game->get_arena()->get_arena()) t->set_mapped(1, true);
  qv::QVTile* origin = &m.tile(11, 10);
  const qv::PossibleStationArea open(origin, m.ai(1), qv::Math::get_resource_tiles(origin));
  EXPECT_FALSE(open.nearbyStation);
  m.place(2, QV::UNIT_COMMAND_STATION, 13, 10);  // an ally's station two steps away
  const qv::PossibleStationArea crowded(origin, m.ai(1), qv::Math::get_resource_tiles(origin));
  EXPECT_FALSE(crowded.nearbyStation);
  EXPECT_LT(crowded.ore + crowded.energy, open.ore + open.energy);
  EXPECT_FALSE(crowded.nearbyEnemy);
}

TEST(PossibleStationArea, SiteThresholds) {
  struct Case {
    int ore, energy;
    bool keeps;
  };
  for (const Case c : {Case{2, 1, true}, Case{1, 3, false}, Case{4, 0, false}, Case{3, 0, false}, Case{2, 4, true},
                       Case{1, 1, false}}) {
    EXPECT_EQ(qv::PossibleStationArea::qualifies(c.ore, c.energy), c.keeps) << c.ore << " ore, " << c.energy << " energy";
  }
}

}  // namespace
