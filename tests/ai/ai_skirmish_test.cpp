#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "game/ai/ai_logistics_tasks.h"
#include "game/ai/ai_skirmish.h"
#include "game/ai/ai_task.h"
#include "game/foundation/qv_math.h"
#include "game/match/unit_table.h"

using qv::QV;
using aitest::AiMatch;

namespace {

// One planning pass of faction 1 run on the test's thread against a fresh record.
struct Planner {
  explicit Planner(AiMatch& match) : m(match), planner(match.ai(1), 3) {
    m.ai(1).mai = record;
    planner.attach(*record, sem);
    planner.take_lists();
  }
  void pass() { planner.plan_pass(tasks, damaged); }
  template <typename T>
  std::vector<std::shared_ptr<T>> made() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& t : tasks)
      if (auto c = std::dynamic_pointer_cast<T>(t)) out.push_back(c);
    return out;
  }

  AiMatch& m;
  std::shared_ptr<qv::MAI> record = std::make_shared<qv::MAI>();
  qv::Semaphore sem;
  qv::AI_Skirmish planner;
  std::vector<std::shared_ptr<qv::AI_Task>> tasks;
  std::vector<qv::Unit*> damaged;
};

qv::QVTile* tile_at_steps(AiMatch& m, qv::QVTile* from, int steps, int column) {
  const auto inner = qv::Math::get_tile_range(from, steps - 1);
  for (qv::QVTile* t : qv::Math::get_tile_range(from, steps))
    if (std::find(inner.begin(), inner.end(), t) == inner.end() && t->x == column) return t;
  (void)m;
  return nullptr;
}

TEST(AI_Skirmish, EnemySevenStepsFromAStationIsDefendedAgainstEightIsAttacked) {
  for (int steps : {7, 8}) {
    AiMatch m(32, 14, 2);
    qv::CommandStation& station = m.station(1, 6, 7);
    m.place(1, QV::UNIT_THANANOS, 7, 7);  // sees 8 steps
    qv::QVTile* at = tile_at_steps(m, station.get_tile(), steps, 6 + steps);
    ASSERT_NE(at, nullptr);
    qv::Unit& enemy = m.place(0, QV::UNIT_THANANOS, at->x, at->y);
    ASSERT_TRUE(at->is_visible(1));
    Planner p(m);
    p.pass();
    auto defend = p.made<qv::AI_Task_Defend>();
    std::vector<std::shared_ptr<qv::AI_Task_AttackShip>> attacks;
    for (const auto& a : p.made<qv::AI_Task_AttackShip>())
      if (a->priority == qv::AI_Task::PRIORITY_ATTACKSHIP && a->target.get() == &enemy) attacks.push_back(a);
    const int near = m.ai(1).ai_loadout().nearStationEnemies[QV::UNIT_THANANOS];
    if (steps == 7) {
      ASSERT_EQ(defend.size(), 1u);
      EXPECT_EQ(defend.front()->target.get(), &enemy);
      EXPECT_TRUE(attacks.empty());
      EXPECT_EQ(near, 1);
    } else {
      EXPECT_TRUE(defend.empty());
      EXPECT_EQ(attacks.size(), 1u);
      EXPECT_EQ(near, 0);
    }
  }
}

TEST(AI_Skirmish, MeleeShipNeverSentAtASurroundedTarget) {
  AiMatch m(32, 14, 2);
  qv::Unit& target = m.place(0, QV::UNIT_GAUMOND, 14, 7);
  for (qv::QVTile* t : target.get_tile()->get_surrounding()) m.place(1, QV::UNIT_CARGOSHIP, t->x, t->y);
  qv::Unit& nighthawk = m.place(1, QV::UNIT_NIGHTHAWK, 10, 7);
  m.place(1, QV::UNIT_AURORA, 9, 5);
  ASSERT_TRUE(target.get_tile()->is_visible(1));
  Planner p(m);
  p.pass();
  bool auroraOnTarget = false;
  for (const auto& task : p.record->tasks) {
    auto attack = std::dynamic_pointer_cast<qv::AI_Task_AttackShip>(task);
    if (!attack || attack->target.get() != &target) continue;
    EXPECT_NE(attack->unit.get(), &nighthawk);
    if (attack->unit.get() && attack->unit.get()->type == QV::UNIT_AURORA) auroraOnTarget = true;
  }
  EXPECT_TRUE(auroraOnTarget);
}

TEST(AI_Skirmish, NoCargoPhaseBeforeFiveTurnRecordsWithoutAStation) {
  for (int records : {1, 4, 5}) {
    AiMatch m(32, 14, 2);
    m.place(0, QV::UNIT_NIGHTHAWK, 30, 12);
    qv::Unit& hurt = m.place(1, QV::UNIT_THANANOS, 8, 6);
    hurt.set_strength(5);
    qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, 9, 6);
    cargo.set_mpa(2);
    m.ai(1).turns.resize(static_cast<std::size_t>(records));
    Planner p(m);
    p.pass();
    EXPECT_EQ(p.made<qv::AI_Task_Repair>().empty(), records < 5) << records << " records";
  }
}

TEST(AI_Skirmish, ExplorationValues) {
  AiMatch m(40, 12, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 38, 10);
  for (const auto& t : m.game->arena->get_arena()) {
    t->set_mapped(1, true);
    t->set_unit_vis(1, 1);
  }
  auto hide = [&](int x, int y, bool mapped) {
    m.tile(x, y).set_mapped(1, mapped);
    m.tile(x, y).set_unit_vis(1, 0);
  };
  for (qv::QVTile* n : m.tile(5, 5).get_surrounding()) hide(n->x, n->y, false);  // six unmapped
  const auto b = m.tile(15, 5).get_surrounding();
  hide(b[0]->x, b[0]->y, false);
  hide(b[2]->x, b[2]->y, true);
  hide(b[4]->x, b[4]->y, true);
  const auto c = m.tile(25, 5).get_surrounding();
  hide(c[1]->x, c[1]->y, true);
  hide(c[4]->x, c[4]->y, true);
  Planner p(m);
  p.planner.explore_tasks(p.tasks);
  auto value_at = [&](int x, int y) -> double {
    for (const auto& e : p.made<qv::AI_Task_Explore>())
      if (e->objective == &m.tile(x, y)) return e->priorityMod * 7.0;
    return -1.0;
  };
  EXPECT_NEAR(value_at(5, 5), 6.0, 1e-9);
  EXPECT_NEAR(value_at(15, 5), 1.5, 1e-9);
  EXPECT_EQ(value_at(25, 5), -1.0);  // 0.5 gives no task
}

TEST(AI_Skirmish, WithdrawsOnlyShipsOutsideItsTerritory) {
  AiMatch m(32, 14, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 30, 12);
  qv::CommandStation& station = m.station(1, 6, 7);
  qv::Unit& home = m.place(1, QV::UNIT_GAUMOND, 8, 7);
  qv::Unit& away = m.place(1, QV::UNIT_GAUMOND, 14, 7);
  Planner p(m);
  std::vector<qv::QVTile*> territory;
  for (qv::QVTile* t : station.collectedTiles) {
    const auto around = station.get_tile()->get_surrounding();
    if (!t->is_occupied() && std::find(around.begin(), around.end(), t) == around.end()) territory.push_back(t);
  }
  qv::QVTile* nearest = qv::Math::get_closest_tile_in_range(away.get_tile(), territory);
  p.planner.unassignedUnits = {&home, &away};
  p.planner.withdraw();
  ASSERT_EQ(p.record->tasks.size(), 1u);
  auto w = std::dynamic_pointer_cast<qv::AI_Task_Withdraw>(p.record->tasks.front());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->unit.get(), &away);
  EXPECT_EQ(w->objective, nearest);
  EXPECT_TRUE(p.planner.unassignedUnits.empty());
}

TEST(AI_Task_BuildStation, SiteWeightDoublesWithinNineTilesOfAStation) {
  AiMatch m(40, 14, 2);
  qv::CommandStation& station = m.station(1, 2, 4);
  for (const auto& [column, doubled] : {std::pair{14, true}, std::pair{16, false}}) {
    qv::QVTile* origin = &m.tile(column, 4);
    qv::PossibleStationArea site(origin, m.ai(1), qv::Math::get_resource_tiles(origin));
    site.ore = 3;
    site.energy = 2;
    const qv::AI_Task_BuildStation task(m.ai(1), site, {&station});
    EXPECT_DOUBLE_EQ(task.priorityMod, 3.5);
    EXPECT_DOUBLE_EQ(task.prospectiveWeight, 7.0 / 4.5 * (doubled ? 2.0 : 1.0)) << column;
  }
  EXPECT_DOUBLE_EQ(qv::Math::path_euclidean_distance(station.get_tile(), &m.tile(14, 4)), 144.0);
}

std::shared_ptr<qv::BuildItem> paid_mpa() {
  auto item = std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_MPA));
  item->dossier.oreCost = 0;
  return item;
}

TEST(AI_Task_Reload, TakesWhatTheShipHasRoomForAndRefillsFromAPaidItem) {
  for (const auto& [held, taken, left] : {std::tuple{2, 2, 0}, std::tuple{10, 3, 8}}) {
    AiMatch m(24, 12, 2);
    qv::CommandStation& station = m.station(1, 6, 6);
    station.set_mpa(held);
    qv::AILoadout& loadout = m.ai(1).ai_loadout();
    loadout.add_station_mpa(held);
    if (held == 10) {  // a paid MPA item waits at the front of the full station's queue
      station.set_build(paid_mpa());
      loadout.add_build(*station.get_build());
    }
    qv::Unit& ship = m.place(1, QV::UNIT_CARGOSHIP, 7, 6);
    ship.set_mpa(1);
    m.ai(1).mai = std::make_shared<qv::MAI>();
    auto task = std::make_shared<qv::AI_Task_Reload>(m.ai(1), station);
    task->unit = &ship;
    task->exec();
    EXPECT_EQ(ship.get_mpa(), 1 + taken);
    EXPECT_EQ(station.get_mpa(), left) << held << " at the station";
    EXPECT_EQ(loadout.stationMPA, left);
    EXPECT_EQ(station.get_build(), nullptr);
  }
}

TEST(AI_Task_CargoRepair, HealCappedAtFullStrength) {
  AiMatch m(24, 12, 2);
  qv::Unit& hurt = m.place(1, QV::UNIT_AURORA, 6, 6);
  hurt.set_strength(7);
  qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, 7, 6);
  cargo.set_mpa(4);
  qv::AILoadout& loadout = m.ai(1).ai_loadout();
  loadout.add_unit_type(QV::UNIT_MPA, 4);
  m.ai(1).mai = std::make_shared<qv::MAI>();
  auto task = std::make_shared<qv::AI_Task_CargoRepair>(m.ai(1), hurt);
  task->unit = &cargo;
  task->exec();
  EXPECT_EQ(hurt.get_strength(), 10);
  EXPECT_EQ(cargo.get_mpa(), 2);
  EXPECT_EQ(loadout.types[QV::UNIT_MPA], 2);
}

TEST(AI_Task_BuildStation, FullCargoShipOnItsSiteFoundsAStationAtOnce) {
  AiMatch m(24, 12, 2, [](int x, int y) { return qvtest::TileTerrain{-1, x == 9 && y == 6, (x == 7 || x == 8) && y == 4}; });
  m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
  qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, 8, 6);
  cargo.set_mpa(4);
  m.ai(1).ai_loadout().add_unit_type(QV::UNIT_MPA, 4);
  for (const auto& t : m.game->arena->get_arena()) t->set_mapped(1, true);
  qv::QVTile* site = &m.tile(8, 6);
  const qv::PossibleStationArea area(site, m.ai(1), qv::Math::get_resource_tiles(site));
  m.ai(1).mai = std::make_shared<qv::MAI>();
  auto task = std::make_shared<qv::AI_Task_BuildStation>(m.ai(1), area);
  ASSERT_TRUE(task->assign(cargo, 1.0));
  m.ai(1).tasksFinished = false;
  task->exec();
  ASSERT_EQ(m.ai(1).get_command_stations().size(), 1u);
  qv::CommandStation* station = m.ai(1).get_command_stations().front();
  EXPECT_EQ(station->get_tile(), site);
  EXPECT_EQ(station->get_attacks(), 0);
  EXPECT_EQ(station->get_mpa(), 0);
  EXPECT_TRUE(site->is_collected());
  EXPECT_TRUE(m.ai(1).get_units().empty());
  EXPECT_EQ(m.ai(1).ai_loadout().types[QV::UNIT_MPA], 0);
  EXPECT_FALSE(m.ai(1).turns.size() > 0);  // no end-of-faction record while it briefly had no unit
}

}  // namespace
