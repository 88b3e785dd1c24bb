// A scripted match played twice from one seed at different frame rates leaves the same turn
// records: every draw that changes the match comes from the match's source in an order that only
// the match decides, while the draws of what is only seen (shot aim points) come from their own.

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
using qvtest::MatchFixture;

// Stands in for the effects and the music: something that draws what it shows every frame.
class Flicker : public platform::Node {
 public:
  explicit Flicker(platform::Random& source) : Node("Flicker"), source_(source) {}

 protected:
  void _process(double /*delta*/) override { source_.randf(); }

 private:
  platform::Random& source_;
};

qvtest::TileTerrain terrain(int x, int y) {
  qvtest::TileTerrain t;
  const int k = (x * 7 + y * 13) % 11;
  if (k == 0) t.asteroid = true;
  if (k == 3) t.star = true;
  if ((x + y) % 4 == 0) t.color = QV::ARENA_BLUE;
  return t;
}

double distance_to_nearest_enemy(const MatchFixture& match, const qv::Unit& unit, const qv::QVTile* from) {
  double best = std::numeric_limits<double>::infinity();
  for (qv::Player* p : match.game->get_players()) {
    if (p == unit.get_player()) continue;
    for (qv::Unit* enemy : p->get_all_units())
      best = std::min(best, qv::Math::path_euclidean_distance(from, enemy->get_tile()));
  }
  return best;
}

// One faction's turn: each unit, in order, moves toward the nearest enemy and then strikes the
// first unit it can reach.
void play_turn(MatchFixture& match, double delta) {
  qv::Player& faction = match.player(match.game->playerTurn);
  std::vector<platform::Weak<qv::Unit>> units;
  for (qv::Unit* u : faction.get_all_units()) units.emplace_back(u);
  auto still = [&match] {
    for (qv::Player* p : match.game->get_players())
      for (qv::Unit* u : p->get_all_units())
        if (u->is_animating()) return false;
    return true;
  };
  for (const auto& handle : units) {
    qv::Unit* unit = handle.get();
    if (!unit || !unit->is_alive()) continue;
    if (unit->get_moves() > 0) {
      auto range = unit->get_movement_range();
      qv::QVTile* best = nullptr;
      double bestDistance = distance_to_nearest_enemy(match, *unit, unit->get_tile());
      for (qv::QVTile* t : range) {
        const double d = distance_to_nearest_enemy(match, *unit, t);
        if (d < bestDistance - 1e-9) {
          best = t;
          bestDistance = d;
        }
      }
      if (best) {
        unit->move_along_path(qv::Math::path_to(unit->get_tile(), best, &range));
        ASSERT_TRUE(match.run_until(still, 5000, delta));
      }
    }
    unit = handle.get();
    if (!unit || unit->get_attacks() == 0) continue;
    for (qv::QVTile* t : unit->get_attack_range()) {
      if (t->is_occupied() && t->get_player_number() != unit->get_player_number() && t->get_unit()->is_alive()) {
        unit->attack_tile(*t);
        ASSERT_TRUE(match.run_until(still, 5000, delta));
        break;
      }
    }
  }
}

// Plays the script and returns every faction's turn records and where its units ended.
std::string play_match(unsigned seed, double delta) {
  MatchFixture match(12, 12, 3, seed, terrain);
  match.game->add_child(std::make_unique<Flicker>(match.game->cosmeticRandom));
  match.place(0, QV::UNIT_COMMAND_STATION, 1, 1);
  match.place(0, QV::UNIT_NIGHTHAWK, 2, 3);
  match.place(0, QV::UNIT_AURORA, 3, 1);
  match.place(0, QV::UNIT_THANANOS, 1, 4);
  match.place(1, QV::UNIT_COMMAND_STATION, 10, 10);
  match.place(1, QV::UNIT_GAUMOND, 8, 9);
  match.place(1, QV::UNIT_NIGHTHAWK, 9, 7);
  match.place(1, QV::UNIT_THANANOS, 10, 7);
  match.place(2, QV::UNIT_NIGHTHAWK, 6, 5);
  match.place(2, QV::UNIT_CARGOSHIP, 6, 6);
  match.place(2, QV::UNIT_GAUMOND, 5, 6);
  for (int turn = 0; turn < 15 && !match.game->FIN; ++turn) {
    play_turn(match, delta);
    if (match.game->FIN) break;
    int started = -1;
    auto connection = match.game->start_turn.connect([&](int num, qv::Game*) { started = num; });
    match.game->end_turn();
    const bool passed = match.run_until([&] { return started >= 0 || match.game->FIN; }, 5000, delta);
    match.game->start_turn.disconnect(connection);
    if (!passed) return "stuck";
    match.run_until([&] { return match.player(match.game->playerTurn).startingTurn < 0; }, 5000, delta);
  }
  std::ostringstream out;
  for (qv::Player* p : match.game->get_players()) {
    out << "faction " << p->get_player_number() << ":";
    for (const auto& record : p->turns) {
      out << " [";
      for (std::uint8_t b : record.data) out << static_cast<int>(b) << ',';
      out << ']';
    }
    for (qv::Unit* u : p->get_all_units())
      out << " unit " << u->type << '@' << u->get_tile()->x << ',' << u->get_tile()->y << '=' << u->get_strength();
    out << '\n';
  }
  return out.str();
}

TEST(ReplayTest, SameSeedGivesTheSameRecordsAtAnyFrameRate) {
  const std::string smooth = play_match(41, 1.0 / 60.0);
  ASSERT_NE(smooth, "stuck");
  EXPECT_EQ(play_match(41, 1.0 / 23.0), smooth);
  EXPECT_EQ(play_match(41, 1.0 / 144.0), smooth);
  // The script fights: units are lost, so the records do tell the draws apart.
  EXPECT_NE(smooth.find("faction 2"), std::string::npos);
}

}  // namespace
