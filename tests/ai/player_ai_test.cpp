/*
 * Checks three separate things: which factions each computer faction picks as enemies, that the
 * planner's merge sort neither loses nor duplicates elements and is stable, and that the computer
 * faction factory limits the difficulty. Only the alliance and factory tests build a match; the
 * sorting test works on plain vectors.
 */
#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "game/ai/sorting.h"
#include "game/foundation/opts.h"

using qv::QV;
using aitest::AiMatch;

namespace {

// Keeps the order choose_enemies returns, so the comparison with the table checks order as well as
// membership.
std::vector<int> enemy_numbers(qv::Player_AI& ai) {
  std::vector<int> out;
  for (qv::Player* p : ai.choose_enemies()) out.push_back(p->get_player_number());
  return out;
}

TEST(Player_AI, AlliancesByDifficultyAndFactionCount) {
  struct Case {
    int factions;
    bool allied;
    int difficulty;
    std::vector<std::vector<int>> enemies;  // of factions 1 .. factions - 1
  };
  // With five allied factions on medium, 1 and 2 side against 0, 3 and 4; on hard all four face
  // only 0.
  const std::vector<Case> cases{
      {3, false, qv::Opts::AI_EASY, {{0, 2}, {0, 1}}},
      {3, true, qv::Opts::AI_EASY, {{0}, {0}}},
      {5, true, qv::Opts::AI_MEDIUM, {{0, 3, 4}, {0, 3, 4}, {0, 1, 2}, {0, 1, 2}}},
      {5, true, qv::Opts::AI_HARD, {{0}, {0}, {0}, {0}}},
      {7, true, qv::Opts::AI_EASY, {{0, 4, 5, 6}, {0, 4, 5, 6}, {0, 4, 5, 6}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}},
  };
  for (const Case& c : cases) {
    aitest::AiOptions options;
    options.alliedAI = c.allied;
    options.difficulty = c.difficulty;
    AiMatch m(20, 12, c.factions, {}, options);
    for (int i = 1; i < c.factions; ++i) {
      EXPECT_EQ(enemy_numbers(m.ai(i)), c.enemies[static_cast<std::size_t>(i - 1)])
          << c.factions << " factions, faction " << i;
      // The memory holds exactly the enemies.
      EXPECT_EQ(m.memory(i).factions.size(), c.enemies[static_cast<std::size_t>(i - 1)].size());
    }
  }
}

TEST(Sorting, MergeSortIsSoundWithAnyComparator) {
  // Near values count as equal: not transitive.
  std::vector<double> values;
  // Values are multiples of 0.0004: 0 ties with 0.0008 and 0.0008 with 0.0016, yet 0.0016 sorts
  // before 0.
  for (int i = 0; i < 200; ++i) values.push_back((i * 37 % 101) * 0.0004);
  std::vector<double> sorted = values;
  qv::ai_sort::merge_sort(sorted, [](double a, double b) { return std::abs(a - b) >= 0.001 && a > b; });
  std::vector<double> a = values, b = sorted;
  // std::sort gets the default order here, because the near-equal comparator would break its
  // precondition.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);  // a permutation
  // With a strict weak ordering it is the stable order.
  std::vector<std::pair<int, int>> pairs;
  // The second number records the starting position, so swapping two equal keys makes the
  // comparison fail.
  for (int i = 0; i < 100; ++i) pairs.emplace_back(i % 7, i);
  auto expected = pairs;
  auto byFirst = [](const auto& x, const auto& y) { return x.first < y.first; };
  std::stable_sort(expected.begin(), expected.end(), byFirst);
  qv::ai_sort::merge_sort(pairs, byFirst);
  EXPECT_EQ(pairs, expected);
}

TEST(Player_AI, ComputerFactionFactoryClampsTheDifficulty) {
  AiMatch m(20, 12, 2);
  auto faction = qv::make_computer_faction(*m.game, 1, 3, 7);
  auto* ai = dynamic_cast<qv::Player_AI*>(faction.get());
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->difficulty, qv::Opts::AI_HARD);
  EXPECT_NE(dynamic_cast<qv::AILoadout*>(ai->loadout.get()), nullptr);
}

}  // namespace
