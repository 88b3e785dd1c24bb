#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "game/ai/ai_logistics_tasks.h"
#include "game/ai/ai_skirmish.h"
#include "game/ai/ai_task.h"
#include "game/match/qv_math.h"
#include "game/match/combat.h"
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

// Only a ship below its full strength is planned for repair: a Thananos and an Aurora (both worth
// MPA) beside a station that holds MPA, each whole or hurt.
TEST(AI_Skirmish, RepairsArePlannedForHurtShipsOnly) {
  struct Case {
    int thananos, aurora;  // strengths
  };
  for (const Case c : {Case{10, 10}, Case{10, 7}, Case{9, 10}, Case{6, 7}}) {
    SCOPED_TRACE(testing::Message() << "Thananos " << c.thananos << ", Aurora " << c.aurora);
    AiMatch m(32, 14, 2);
    m.place(0, QV::UNIT_NIGHTHAWK, 30, 12);
    qv::CommandStation& station = m.station(1, 6, 7);
    station.set_mpa(6);
    m.ai(1).ai_loadout().add_station_mpa(6);
    qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 9, 6);
    qv::Unit& aurora = m.place(1, QV::UNIT_AURORA, 9, 9);
    thananos.set_strength(c.thananos);
    aurora.set_strength(c.aurora);
    Planner p(m);
    ASSERT_TRUE(p.planner.mpa_worth(thananos));
    ASSERT_TRUE(p.planner.mpa_worth(aurora));
    p.pass();
    // Each repair made is taken by its ship and sends it to the station (a repair that found no
    // source would still name the ship it was made for).
    std::vector<const qv::Unit*> planned;
    for (const auto& repair : p.made<qv::AI_Task_Repair>()) {
      planned.push_back(repair->unit.get() ? repair->unit.get() : repair->objectiveUnit.get());
      EXPECT_TRUE(repair->is_assigned());
      EXPECT_EQ(repair->objectiveUnit.get(), &station);
    }
    std::vector<const qv::Unit*> hurt;
    if (c.thananos < 10) hurt.push_back(&thananos);
    if (c.aurora < 10) hurt.push_back(&aurora);
    EXPECT_EQ(planned, hurt);
  }
}

TEST(AI_Skirmish, ExplorationValues) {
  AiMatch m(40, 12, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 38, 10);
  for (const auto& t : m.game->get_arena()->get_arena()) {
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

// Runs when the chain reaches it and notes the faction's station count at that moment.
class CountProbe : public qv::AI_Task {
 public:
  explicit CountProbe(qv::Player_AI& faction) : AI_Task(faction) {}
  void exec() override {
    ran = true;
    stationsCounted = player->loadout->types[QV::UNIT_COMMAND_STATION];
    next_task();
  }
  bool ran = false;
  int stationsCounted = -1;
};

TEST(AI_Task_BuildStation, FullCargoShipOnItsSiteFoundsAStationAtOnce) {
  AiMatch m(24, 12, 2, [](int x, int y) { return qvtest::TileTerrain{-1, x == 9 && y == 6, (x == 7 || x == 8) && y == 4}; });
  m.place(0, QV::UNIT_NIGHTHAWK, 22, 10);
  qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, 8, 6);
  cargo.set_mpa(4);
  m.ai(1).ai_loadout().add_unit_type(QV::UNIT_MPA, 4);
  for (const auto& t : m.game->get_arena()->get_arena()) t->set_mapped(1, true);
  qv::QVTile* site = &m.tile(8, 6);
  const qv::PossibleStationArea area(site, m.ai(1), qv::Math::get_resource_tiles(site));
  m.ai(1).mai = std::make_shared<qv::MAI>();
  auto task = std::make_shared<qv::AI_Task_BuildStation>(m.ai(1), area);
  ASSERT_TRUE(task->assign(cargo, 1.0));
  m.ai(1).tasksFinished = false;
  // The next task of the chain already sees the new station counted (the planner may run as soon
  // as the chain has nothing left).
  auto probe = std::make_shared<CountProbe>(m.ai(1));
  m.ai(1).executableTasks.push_back(probe);
  // A planner past its main loop: the station hands the chain on as it enters the board.
  m.ai(1).mai->loopFin = true;
  m.ai(1).ai_thread = std::thread([] {});
  task->exec();
  ASSERT_TRUE(probe->ran);
  EXPECT_EQ(probe->stationsCounted, 1);
  EXPECT_TRUE(m.ai(1).tasksFinished);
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

namespace {

TEST(AI_Skirmish, MpaWorthSpendingOnCostlyShipsOrWhenPlentiful) {
  AiMatch m(24, 12, 2);
  Planner p(m);
  struct Case {
    int type;
    bool worth;
  };
  const std::vector<Case> cases{{QV::UNIT_NIGHTHAWK, false}, {QV::UNIT_GAUMOND, false}, {QV::UNIT_THANANOS, true},
                                {QV::UNIT_AURORA, true}};
  qv::AILoadout& loadout = m.ai(1).ai_loadout();
  for (const int total : {12, 13}) {
    loadout.types[QV::UNIT_MPA] = total - 1;
    loadout.buildTypes[QV::UNIT_MPA] = 1;  // an MPA item being built counts as well
    for (std::size_t i = 0; i < cases.size(); ++i) {
      qv::Unit& ship = m.place(1, cases[i].type, 2 + static_cast<int>(i) * 2, total == 12 ? 2 : 8);
      ship.set_strength(5);
      EXPECT_EQ(p.planner.mpa_worth(ship), cases[i].worth || total > 12) << "type " << cases[i].type << ", " << total << " MPA";
    }
  }
}

TEST(AI_Skirmish, RepairSourceByMpaOverDistance) {
  struct Case {
    int stationColumns;  // to the west of the damaged ship, in its row: 12 world units a column
    int stationMpa;
    int cargoColumns;  // to the east
    bool stationChosen;
  };
  // 1 / (24 / 16) against 2 / (96 / 16); 1 / 6 against 2 / 1.5; 1 / 3 against 2 / 6, a tie, which
  // goes to the station.
  for (const Case c : {Case{2, 1, 8, true}, Case{8, 1, 2, false}, Case{4, 1, 8, true}}) {
    AiMatch m(30, 20, 2);
    qv::Unit& hurt = m.place(1, QV::UNIT_THANANOS, 14, 10);
    hurt.set_strength(6);  // needs 2 MPA
    qv::CommandStation& station = m.station(1, 14 - c.stationColumns, 10);
    station.set_mpa(c.stationMpa);
    qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, 14 + c.cargoColumns, 10);
    cargo.set_mpa(4);
    ASSERT_DOUBLE_EQ(qv::Math::path_euclidean_distance(hurt.get_tile(), station.get_tile()), 12.0 * c.stationColumns);
    Planner p(m);
    m.ai(1).ai_loadout().requestedMPA = 0;
    qv::Unit* source = p.planner.get_relevant_repair_unit(hurt, {&station}, {&cargo});
    EXPECT_EQ(source, c.stationChosen ? static_cast<qv::Unit*>(&station) : &cargo) << c.stationColumns << " / " << c.cargoColumns;
    EXPECT_EQ(m.ai(1).ai_loadout().requestedMPA, 2);
    // A cargo ship that holds a task in this batch is no source.
    p.record->assignedUnits.emplace_back(&cargo);
    EXPECT_EQ(p.planner.get_relevant_repair_unit(hurt, {&station}, {&cargo}), &station);
  }
}

TEST(AI_Skirmish, ReloadBudgetOfAStationPassesOverWhatItCannotFill) {
  for (const auto& [held, reloads] : {std::pair{3, 1}, std::pair{8, 2}}) {
    AiMatch m(30, 14, 2);
    m.place(0, QV::UNIT_NIGHTHAWK, 28, 12);
    qv::CommandStation& station = m.station(1, 10, 7);
    station.set_mpa(held);
    m.ai(1).ai_loadout().add_station_mpa(held);
    m.place(1, QV::UNIT_CARGOSHIP, 12, 4);
    m.place(1, QV::UNIT_CARGOSHIP, 12, 10);
    Planner p(m);
    p.pass();
    int made = 0;
    for (const auto& t : p.record->tasks)
      if (std::dynamic_pointer_cast<qv::AI_Task_Reload>(t)) ++made;
    EXPECT_EQ(made, reloads) << held << " MPA at the station";
  }
}

// A station with a current item and the builds it may switch to, decided by the planner alone.
struct BuildBoard {
  explicit BuildBoard(int incomeOre, int incomeEnergy) {
    station.incomeOre = incomeOre;
    station.incomeEnergy = incomeEnergy;
    p.planner.stations = {&station};
    p.planner.mappedPerc = 1.0;
  }
  void remember(int type, int count) {
    for (int i = 0; i < count; ++i) m.memory(1).unit_sighted(m.place(0, type, 20 + i % 3, 1 + i + type % 2 * 6));
  }
  std::shared_ptr<qv::BuildItem> give(int type, int oreLeft) {
    auto item = std::make_shared<qv::BuildItem>(qv::unit_data(type));
    item->dossier.oreCost = oreLeft;
    station.set_build(item);
    loadout.add_build(*item);
    return item;
  }
  AiMatch m{26, 14, 2};
  qv::CommandStation& station = m.station(1, 3, 6);
  qv::AILoadout& loadout = m.ai(1).ai_loadout();
  Planner p{m};
};

TEST(AI_Skirmish, FullStationBuildsTheSecondEntryInsteadOfMpa) {
  for (const double mapped : {0.5, 1.0}) {
    BuildBoard b(10, 4);
    b.station.set_mpa(10);
    b.loadout.add_station_mpa(10);
    b.loadout.requestedMPA = 20;
    std::vector<std::shared_ptr<qv::BuildItem>> items;
    b.loadout.get_items_by_priority(items, b.station, mapped);
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items.front()->get_type(), QV::UNIT_MPA);
    b.loadout.requestedMPA = 30;  // 20 once the decisions take off the faction's 10
    b.p.planner.mappedPerc = mapped;
    b.p.planner.build_decisions();
    if (mapped < 1.0) {  // a Nighthawk is wanted while the board is unmapped
      ASSERT_EQ(items.size(), 2u);
      ASSERT_NE(b.station.get_build(), nullptr);
      EXPECT_EQ(b.station.get_build()->get_type(), QV::UNIT_NIGHTHAWK);
      EXPECT_NE(b.station.get_build(), b.loadout.prototype(QV::UNIT_NIGHTHAWK).get());  // a copy
      EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_NIGHTHAWK], 1);
    } else {
      EXPECT_EQ(items.size(), 1u);
      EXPECT_EQ(b.station.get_build(), nullptr);
      EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_MPA], 0);
    }
  }
}

// A current Aurora with 100 of its 200 ore paid and 4 turns to go, against a Gaumond needing 2:
// w = (1 / 0.5) x (2 / 4) = 1, so the station switches exactly when the Gaumond rates higher. The
// first fleet makes the Gaumond rate 1.0 against the Aurora's 0.75 (a weight of 2 would keep it),
// the second 1.0 against 1.07 (a weight of 0.5 would switch). Without ore income the turn counts
// are both unbounded and the station never switches.
TEST(AI_Skirmish, StationSwitchesWhenTheNewItemOutratesThePaidShareOfTheCurrent) {
  struct Case {
    int incomeOre;
    int thananos, auroras;  // remembered enemies
    bool ownShips;          // a Gaumond, a Thananos and four Nighthawks
    bool switches;
  };
  for (const Case c : {Case{25, 1, 0, false, true}, Case{25, 1, 1, true, false}, Case{0, 1, 0, false, false}}) {
    BuildBoard b(c.incomeOre, 3);
    b.remember(QV::UNIT_THANANOS, c.thananos);
    b.remember(QV::UNIT_AURORA, c.auroras);
    if (c.ownShips) {
      b.m.place(1, QV::UNIT_GAUMOND, 6, 1);
      b.m.place(1, QV::UNIT_THANANOS, 7, 2);
      for (int i = 0; i < 4; ++i) b.m.place(1, QV::UNIT_NIGHTHAWK, 5 + i, 11);
    }
    const auto aurora = b.give(QV::UNIT_AURORA, 100);
    std::vector<std::shared_ptr<qv::BuildItem>> items;
    b.loadout.get_items_by_priority(items, b.station, 1.0);
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items.front()->get_type(), QV::UNIT_GAUMOND) << "case " << c.incomeOre << c.auroras;
    if (c.incomeOre > 0) {
      ASSERT_EQ(b.station.get_remaining_turns_for_item(aurora->dossier), 4.0);
      ASSERT_EQ(b.station.get_remaining_turns_for_item(items.front()->dossier), 2.0);
      const double current = b.loadout.build_item_priority(*aurora, b.station, 1.0);
      const double wanted = b.loadout.build_item_priority(*items.front(), b.station, 1.0);
      ASSERT_EQ(wanted > current, c.switches);
      // The fleets tell w = 1 from the weights of the paid share alone (2) or of the turns alone (0.5).
      if (c.switches) EXPECT_LT(wanted, current * 2.0);
      else EXPECT_GT(wanted, current * 0.5);
    }
    b.p.planner.build_decisions();
    ASSERT_FALSE(b.station.buildQueue.empty());
    if (c.switches) {
      ASSERT_EQ(b.station.buildQueue.size(), 2u);
      EXPECT_EQ(b.station.get_build()->get_type(), QV::UNIT_GAUMOND);
      EXPECT_NE(b.station.get_build(), b.loadout.prototype(QV::UNIT_GAUMOND).get());
      EXPECT_EQ(b.station.buildQueue[1], aurora);  // kept behind the new item
      EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_AURORA], 0);
      EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_GAUMOND], 1);
    } else {
      EXPECT_EQ(b.station.buildQueue.size(), 1u);
      EXPECT_EQ(b.station.get_build(), aurora.get());
      EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_AURORA], 1);
      EXPECT_EQ(b.loadout.buildTypes[QV::UNIT_GAUMOND], 0);
    }
  }
}

// Each exploration candidate draws its tie-break once, before the sort: the planner's random source
// has moved on by exactly one draw per candidate, however the sort compared them.
TEST(AI_Skirmish, ExplorationTieBreaksDrawnOncePerCandidateBeforeSorting) {
  AiMatch m(30, 14, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 28, 12);
  m.place(1, QV::UNIT_NIGHTHAWK, 6, 6);
  m.place(1, QV::UNIT_GAUMOND, 8, 8);
  Planner p(m);
  p.pass();
  const std::size_t explorations = p.made<qv::AI_Task_Explore>().size();
  ASSERT_GT(explorations, 1u);
  platform::Random reference(3);
  for (std::size_t i = 0; i < explorations * 2; ++i) reference.randf();
  EXPECT_EQ(p.planner.random.randi(), reference.randi());
}

TEST(AI_Skirmish, CandidateOrder) {
  AiMatch m(30, 14, 2);
  qv::Unit& ship = m.place(1, QV::UNIT_NIGHTHAWK, 6, 6);
  qv::Unit& enemy = m.place(0, QV::UNIT_NIGHTHAWK, 10, 6);
  auto explore = [&](double mod, double tieBreak) {
    auto task = std::make_shared<qv::AI_Task_Explore>(m.ai(1), m.tile(20, 6), 1.0);
    task->priorityMod = mod;
    qv::AI_Task_PossibleAssignment c(task, &ship);
    c.tieBreak = tieBreak;
    return c;
  };
  const auto before = [](const qv::AI_Task_PossibleAssignment& a, const qv::AI_Task_PossibleAssignment& b) {
    return qv::AI_Skirmish::sort_possible_tasks(a, b);
  };
  // Urgencies within 0.001 of each other: the tie-breaks decide, either way round.
  EXPECT_TRUE(before(explore(0.5, 0.2), explore(0.5009, 0.7)));
  EXPECT_FALSE(before(explore(0.5009, 0.7), explore(0.5, 0.2)));
  // Further apart: the more urgent first, whatever the tie-breaks.
  EXPECT_TRUE(before(explore(0.502, 0.9), explore(0.5, 0.1)));
  EXPECT_FALSE(before(explore(0.5, 0.1), explore(0.502, 0.9)));
  // Any other pair by score, the exploration's included.
  auto attack = std::make_shared<qv::AI_Task_AttackShip>(m.ai(1), qv::UnitRef(&enemy), enemy.get_tile());
  const qv::AI_Task_PossibleAssignment onEnemy(attack, &ship);
  const qv::AI_Task_PossibleAssignment far = explore(0.9, 0.0);
  ASSERT_NE(onEnemy.score, far.score);
  EXPECT_EQ(before(onEnemy, far), onEnemy.score > far.score);
  EXPECT_EQ(before(far, onEnemy), far.score > onEnemy.score);
}

// Neither a Nighthawk nor a Thananos is sent at an Aurora that would strike back harder than they
// strike it; a Gaumond beside them is.
TEST(AI_Skirmish, ShipNotOfferedATargetThatStrikesBackHarder) {
  AiMatch m(32, 14, 2);
  qv::Unit& target = m.place(0, QV::UNIT_AURORA, 14, 7);
  qv::Unit& nighthawk = m.place(1, QV::UNIT_NIGHTHAWK, 11, 7);
  qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 11, 9);
  qv::Unit& gaumond = m.place(1, QV::UNIT_GAUMOND, 11, 5);
  ASSERT_TRUE(target.get_tile()->is_visible(1));
  const auto harms = [&](const qv::Unit& ship) {
    const int a = qv::Combat::calc_attack_amount(ship, target, true);
    return a > 0 && a >= qv::Combat::calc_counter_attack_amount(target, ship, true, target.get_strength() - a);
  };
  ASSERT_FALSE(harms(nighthawk));
  ASSERT_FALSE(harms(thananos));
  ASSERT_TRUE(harms(gaumond));
  Planner p(m);
  p.pass();
  std::vector<const qv::Unit*> sent;
  for (const auto& task : p.record->tasks)
    if (auto attack = std::dynamic_pointer_cast<qv::AI_Task_AttackShip>(task); attack && attack->target.get() == &target)
      sent.push_back(attack->unit.get());
  EXPECT_EQ(sent, std::vector<const qv::Unit*>{&gaumond});
}

// The cargo ships' travel area leaves out an enemy station the faction remembers, with the tiles it
// can fire on; an enemy station never seen and an ally's station take nothing out. The area is kept
// until a station removal is first seen after a batch.
TEST(AI_Skirmish, TravelAreaLeavesOutRememberedEnemyStationsAndTheirReach) {
  AiMatch::Options options;
  options.alliedAI = true;
  AiMatch m(30, 20, 3, {}, options);
  ASSERT_FALSE(m.ai(1).is_enemy(2));
  qv::CommandStation& remembered = m.station(0, 6, 10);
  qv::CommandStation& unseen = m.station(0, 24, 4);
  qv::CommandStation& allied = m.station(2, 20, 15);
  ASSERT_TRUE(m.memory(1).unit_sighted(remembered));
  ASSERT_FALSE(m.memory(1).has_station(qv::UnitRef(&unseen)));
  Planner p(m);
  std::vector<qv::QVTile*> out = qv::Math::get_attack_tiles(remembered.get_tile(), remembered.attackRange, remembered.minAttackRange);
  ASSERT_GT(out.size(), 6u);
  out.push_back(remembered.get_tile());
  const std::vector<qv::QVTile*> area = p.planner.get_available_cargo_travel_tiles();
  EXPECT_EQ(area.size() + out.size(), m.game->get_arena()->get_arena().size());
  for (qv::QVTile* t : out) EXPECT_EQ(std::find(area.begin(), area.end(), t), area.end()) << t->x << "," << t->y;
  for (qv::QVTile* t : {unseen.get_tile(), allied.get_tile()}) EXPECT_NE(std::find(area.begin(), area.end(), t), area.end());

  // The station falls: the cached area stands until the removal is first seen after a batch.
  m.player(0).remove_unit(remembered);
  m.step();
  EXPECT_EQ(p.planner.get_available_cargo_travel_tiles(), area);
  p.planner.newDestroyedStations.push_back({false, &m.tile(6, 10), 0, 0});
  EXPECT_EQ(p.planner.get_available_cargo_travel_tiles().size(), m.game->get_arena()->get_arena().size());
}

}  // namespace
