#include <gtest/gtest.h>

#include <algorithm>

#include "ai/ai_fixture.h"
#include "game/ai/ai_task.h"
#include "game/foundation/opts.h"
#include "game/match/qv_math.h"
#include "game/match/combat.h"

using qv::QV;
using aitest::AiMatch;

namespace {

std::vector<qv::QVTile*> intersect(const std::vector<qv::QVTile*>& a, const std::vector<qv::QVTile*>& b) {
  std::vector<qv::QVTile*> out;
  for (qv::QVTile* t : a)
    if (std::find(b.begin(), b.end(), t) != b.end()) out.push_back(t);
  return out;
}

TEST(AI_Task_PossibleAssignment, AttackScoresOfAShipAndOfAStation) {
  AiMatch m(24, 12, 2);
  qv::Player_AI& ai = m.ai(1);
  qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 3, 6);
  qv::Unit& nighthawk = m.place(0, QV::UNIT_NIGHTHAWK, 9, 6);
  auto task = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&nighthawk), nighthawk.get_tile());
  EXPECT_DOUBLE_EQ(task->priorityMod, 1.0);
  const qv::AI_Task_PossibleAssignment ship(task, &thananos);
  // base 4 + (priorityMod 1 + raw attack 8 / 5), over world distance / 16 + 16.
  const double d = qv::Math::path_euclidean_distance(thananos.get_tile(), nighthawk.get_tile()) / 16.0 + 16.0;
  EXPECT_NEAR(ship.score, 6.6 / d, 1e-12);
  EXPECT_NEAR(6.6 / (80.0 / 16.0 + 16.0), 0.314, 0.0005);

  qv::Unit& aurora = m.place(0, QV::UNIT_AURORA, 12, 3);
  qv::Unit& station = m.place(1, QV::UNIT_COMMAND_STATION, 10, 3);
  auto onAurora = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&aurora), aurora.get_tile());
  EXPECT_DOUBLE_EQ(qv::AI_Task_PossibleAssignment(onAurora, &station).score, 4.0 + 1.0 + 4.0 / 2.0);
}

// A strike that destroys its target scores as a kill: a ship then gets no answer, so its
// counter-attack is not taken off, and a station in reach scores 1000. That holds for a strike that
// leaves exactly nothing as for one that would deal more; one point short is a mere hit.
TEST(AI_Task_PossibleAssignment, AStrikeThatLeavesNothingScoresAsAKill) {
  struct Case {
    const char* what;
    int attacker, target;
    int targetStrength;
    int column;  // of the target, in the attacker's row
    bool inReach;
    double m;  // the harm part of the score
  };
  const Case cases[] = {
      // A Nighthawk strikes a Nighthawk for 5 at full strength; the answer is 5 x what is left.
      {"strike of 5 on 6: a hit, answered with 3", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 6, 7, true, (5.0 - 3.0) / 5.0},
      {"strike of 5 on 5: a kill", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 5, 7, true, 5.0 / 5.0},
      {"strike of 5 held to the 4 left: a kill", QV::UNIT_NIGHTHAWK, QV::UNIT_NIGHTHAWK, 4, 7, true, 4.0 / 5.0},
      // A Thananos strikes a station for 2, never answered.
      {"station with 3 left, in reach", QV::UNIT_THANANOS, QV::UNIT_COMMAND_STATION, 3, 10, true, 2.0 / 5.0},
      {"station with 2 left, in reach", QV::UNIT_THANANOS, QV::UNIT_COMMAND_STATION, 2, 10, true, 1000.0},
      {"station with 2 left, out of reach", QV::UNIT_THANANOS, QV::UNIT_COMMAND_STATION, 2, 16, false, 2.0 / 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AiMatch m(24, 12, 2);
    qv::Player_AI& ai = m.ai(1);
    qv::Unit& attacker = m.place(1, c.attacker, 6, 6);
    qv::Unit& target = m.place(0, c.target, c.column, 6);
    target.set_strength(c.targetStrength);
    std::shared_ptr<qv::AI_Task_AttackShip> task;
    const auto range = attacker.get_attack_range();
    ASSERT_EQ(std::find(range.begin(), range.end(), target.get_tile()) != range.end(), c.inReach);
    if (target.is_command_station()) {
      task = std::make_shared<qv::AI_Task_AttackStation>(ai, qv::UnitRef(&target), target.get_tile());
    } else {
      task = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&target), target.get_tile());
      ASSERT_EQ(qv::Combat::calc_attack_amount(attacker, target, true), std::min(5, c.targetStrength));
    }
    const double base = qv::AI_Task_PossibleAssignment::MIN_PRIORITY - task->priority;
    const double d = qv::AI_Task_PossibleAssignment::distance(target.get_tile(), attacker.get_tile());
    EXPECT_NEAR(qv::AI_Task_PossibleAssignment(task, &attacker).score, (base + task->priorityMod + c.m) / d, 1e-12);
  }
}

TEST(AI_Task_AttackShip, CopiesAreJudgedAgainstWhatTheFirstAttackerLeaves) {
  AiMatch m(24, 12, 2);
  qv::Player_AI& ai = m.ai(1);
  ai.mai = std::make_shared<qv::MAI>();
  qv::Unit& target = m.place(0, QV::UNIT_THANANOS, 12, 6);
  qv::Unit& a = m.place(1, QV::UNIT_THANANOS, 8, 4);
  qv::Unit& b = m.place(1, QV::UNIT_THANANOS, 8, 6);
  qv::Unit& c = m.place(1, QV::UNIT_THANANOS, 8, 8);
  auto task = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&target), target.get_tile());
  ASSERT_TRUE(task->assign(a, 1.0));
  EXPECT_EQ(task->projectedStrength, 6);  // a Thananos strikes a Thananos for 4
  ASSERT_TRUE(task->assign(b, 0.9));
  ASSERT_TRUE(task->assign(c, 0.8));
  EXPECT_FALSE(task->assign(c, 0.8));  // holds a task already
  ASSERT_EQ(ai.mai->tasks.size(), 3u);
  EXPECT_EQ(ai.mai->tasks[0], task);
  for (int i : {1, 2}) {
    auto copy = std::dynamic_pointer_cast<qv::AI_Task_AttackShip>(ai.mai->tasks[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, task);
    EXPECT_DOUBLE_EQ(copy->priorityMod, 0.4);
    EXPECT_EQ(copy->projectedStrength, 2);
  }
  EXPECT_EQ(task->projectedStrength, 6);
}

TEST(AI_Task_AttackShip, NothingLeftToDestroyRefusesMoreUnits) {
  AiMatch m(24, 12, 2);
  qv::Player_AI& ai = m.ai(1);
  ai.mai = std::make_shared<qv::MAI>();
  qv::Unit& cargo = m.place(0, QV::UNIT_CARGOSHIP, 12, 6);
  qv::Unit& a = m.place(1, QV::UNIT_NIGHTHAWK, 8, 4);
  qv::Unit& b = m.place(1, QV::UNIT_NIGHTHAWK, 8, 6);
  auto task = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&cargo), cargo.get_tile());
  EXPECT_DOUBLE_EQ(task->priorityMod, 1.01);
  ASSERT_TRUE(task->assign(a, 1.0));
  EXPECT_EQ(task->projectedStrength, 0);
  EXPECT_FALSE(task->assign(b, 1.0));
  EXPECT_EQ(ai.mai->tasks.size(), 1u);
}

TEST(AI_Task_AttackShip, BelievedStationOnlyWhileItsTileIsOutOfSight) {
  AiMatch m(24, 12, 2);
  qv::Player_AI& ai = m.ai(1);
  ai.mai = std::make_shared<qv::MAI>();
  qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 2, 6);
  qv::Unit& nighthawk = m.place(1, QV::UNIT_NIGHTHAWK, 2, 2);
  qv::QVTile& believed = m.tile(20, 6);
  auto task = std::make_shared<qv::AI_Task_AttackStation>(ai, qv::UnitRef::anonymous(4), &believed);
  EXPECT_EQ(task->projectedStrength, 10);
  EXPECT_DOUBLE_EQ(task->priorityMod, 0.0);
  // Scored with the type's value against stations.
  const double d = qv::AI_Task_PossibleAssignment::distance(&believed, thananos.get_tile());
  EXPECT_DOUBLE_EQ(qv::AI_Task_PossibleAssignment(task, &thananos).score, (5.0 + 2.0 / 5.0) / d);
  believed.set_vis_to_player(1);
  EXPECT_FALSE(task->assign(thananos, 1.0));
  believed.set_invis_to_player(1);
  ASSERT_TRUE(task->assign(thananos, 1.0));
  EXPECT_EQ(task->projectedStrength, 8);
  // An attack on a ship with no target refuses.
  auto none = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef::anonymous(5), &believed);
  EXPECT_FALSE(none->assign(nighthawk, 1.0));
}

TEST(AI_Task_Defend, UrgencyFromTheStationsIncomeAndTheEnemysHarm) {
  AiMatch m(24, 12, 2);
  qv::Player_AI& ai = m.ai(1);
  qv::CommandStation& station = m.station(1, 6, 6);
  station.incomeOre = 5;
  station.incomeEnergy = 3;
  qv::Unit& nighthawk = m.place(0, QV::UNIT_NIGHTHAWK, 9, 6);
  qv::Unit& aurora = m.place(0, QV::UNIT_AURORA, 9, 8);
  EXPECT_DOUBLE_EQ(qv::AI_Task_Defend(ai, &station, nighthawk).priorityMod, 0.0);
  EXPECT_DOUBLE_EQ(qv::AI_Task_Defend(ai, &station, aurora).priorityMod, (5.0 + 6.0) / 7.0 * 2.0);
  EXPECT_EQ(qv::AI_Task_Defend(ai, &station, aurora).priority, qv::AI_Task::PRIORITY_DEFEND);
}

// A Thananos closing on an enemy Nighthawk. The only asteroid in a dust cloud that it can reach lies
// among the tiles from which it could fire.
struct CoverBoard {
  explicit CoverBoard(int difficulty, int fromX)
      : m(24, 12, 2, [](int x, int y) { return qvtest::TileTerrain{x == 5 && y == 4 ? 0 : -1, false, x == 5 && y == 4}; },
          [difficulty] {
            aitest::AiOptions o;
            o.difficulty = difficulty;
            return o;
          }()) {
    thananos = &m.place(1, QV::UNIT_THANANOS, fromX, 6);
    target = &m.place(0, QV::UNIT_NIGHTHAWK, 10, 6);
    m.ai(1).mai = std::make_shared<qv::MAI>();
    task = std::make_shared<qv::AI_Task_AttackShip>(m.ai(1), qv::UnitRef(target), target->get_tile());
    task->unit = thananos;
  }
  AiMatch m;
  qv::Unit* thananos = nullptr;
  qv::Unit* target = nullptr;
  std::shared_ptr<qv::AI_Task_AttackShip> task;
};

TEST(AI_Task_AttackShip, EasyTakesTheNearestFiringTileHarderOnesTheBestCover) {
  for (int difficulty : {qv::Opts::AI_EASY, qv::Opts::AI_MEDIUM, qv::Opts::AI_HARD}) {
    CoverBoard b(difficulty, 2);
    ASSERT_TRUE(b.target->get_tile()->is_visible(1));
    const auto reach = intersect(qv::Math::get_attack_tiles(b.target->get_tile(), 5, 2), b.thananos->get_movement_range());
    ASSERT_FALSE(reach.empty());
    qv::QVTile* nearest = qv::Math::get_closest_tile_in_range(&b.m.tile(2, 6), reach);
    b.task->exec();
    qv::QVTile* arrived = b.thananos->get_tile();
    ASSERT_NE(arrived, &b.m.tile(2, 6)) << "difficulty " << difficulty;
    EXPECT_NE(std::find(reach.begin(), reach.end(), arrived), reach.end());
    if (difficulty == qv::Opts::AI_EASY) {
      EXPECT_EQ(arrived, nearest);
      EXPECT_EQ(arrived->get_raw_defense(), 0.0);
    } else {
      EXPECT_EQ(arrived, &b.m.tile(5, 4));
    }
    // It runs again on arrival.
    ASSERT_FALSE(b.m.ai(1).executableTasks.empty());
    EXPECT_EQ(b.m.ai(1).executableTasks.front(), b.task);
  }
}

TEST(AI_Task_AttackShip, HardMovesToBetterCoverBeforeFiring) {
  for (int difficulty : {qv::Opts::AI_MEDIUM, qv::Opts::AI_HARD}) {
    CoverBoard b(difficulty, 6);  // 4 steps away: in reach already
    b.task->exec();
    if (difficulty == qv::Opts::AI_HARD) {
      EXPECT_EQ(b.thananos->get_tile(), &b.m.tile(5, 4));
    } else {
      EXPECT_EQ(b.thananos->get_tile(), &b.m.tile(6, 6));
      EXPECT_TRUE(b.thananos->is_animating());  // firing
    }
  }
}

// A Thananos in an asteroid field inside a dust cloud sees four steps but fires five. Its move spent
// and its own target out of reach, it fires at what its faction sees in reach: never at an enemy
// hidden in the field, however much better a target that would be (a cargo ship takes 10, the
// Nighthawk on the field's cover 3).
TEST(AI_Task_AttackShip, SpentShipFiresOnlyAtTargetsOfOpportunityItsFactionSees) {
  for (const bool seenTargetToo : {true, false}) {
    SCOPED_TRACE(seenTargetToo ? "a seen and a hidden target in reach" : "only a hidden target in reach");
    AiMatch m(24, 12, 2, [](int, int) { return qvtest::TileTerrain{0, false, true}; });
    qv::Player_AI& ai = m.ai(1);
    ai.mai = std::make_shared<qv::MAI>();
    qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 4, 6);
    qv::Unit& hidden = m.place(0, QV::UNIT_CARGOSHIP, 9, 6);
    qv::Unit* seen = seenTargetToo ? &m.place(0, QV::UNIT_NIGHTHAWK, 7, 6) : nullptr;
    qv::Unit& far = m.place(0, QV::UNIT_NIGHTHAWK, 20, 6);
    const auto reach = qv::Math::get_attack_tiles(thananos.get_tile(), thananos.attackRange, thananos.minAttackRange);
    ASSERT_NE(std::find(reach.begin(), reach.end(), hidden.get_tile()), reach.end());
    ASSERT_FALSE(hidden.get_tile()->is_visible(1));
    if (seen) {
      ASSERT_NE(std::find(reach.begin(), reach.end(), seen->get_tile()), reach.end());
      ASSERT_TRUE(seen->get_tile()->is_visible(1));
    }
    auto task = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&far), far.get_tile());
    task->unit = &thananos;
    thananos.set_moves(0);
    ai.tasksFinished = false;
    // Either struck unit may be destroyed: followed through handles.
    const platform::Weak<qv::Unit> hiddenLeft(&hidden);
    const platform::Weak<qv::Unit> seenLeft(seen);
    task->exec();
    ASSERT_TRUE(m.run_until([&] { return !thananos.is_animating() && (!seenLeft.get() || !seenLeft->is_animating()); }, 3000));
    ASSERT_TRUE(hiddenLeft.get()) << "the hidden cargo ship was destroyed";
    EXPECT_EQ(hiddenLeft->get_strength(), hiddenLeft->maxStrength);
    if (seen) {
      ASSERT_TRUE(seenLeft.get());
      EXPECT_LT(seenLeft->get_strength(), seenLeft->maxStrength);
      EXPECT_EQ(thananos.get_attacks(), 0);
    } else {
      EXPECT_EQ(thananos.get_attacks(), 1);
    }
    EXPECT_TRUE(ai.tasksFinished);  // the chain went on either way
  }
}

TEST(AI_Task_AttackShip, GoneTargetEndsTheTaskOnceTheLoopIsOver) {
  AiMatch m(24, 12, 2);
  qv::Player_AI& ai = m.ai(1);
  ai.mai = std::make_shared<qv::MAI>();
  ai.mai->loopFin = true;
  qv::Unit& thananos = m.place(1, QV::UNIT_THANANOS, 3, 6);
  qv::Unit& target = m.place(0, QV::UNIT_NIGHTHAWK, 6, 6);
  auto task = std::make_shared<qv::AI_Task_AttackShip>(ai, qv::UnitRef(&target), target.get_tile());
  task->unit = &thananos;
  m.player(0).remove_unit(target);
  ai.tasksFinished = false;
  task->exec();  // exec_next_task with an empty queue
  EXPECT_TRUE(ai.tasksFinished);
  EXPECT_FALSE(thananos.is_animating());
}

}  // namespace
