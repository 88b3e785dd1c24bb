#include <gtest/gtest.h>

#include <functional>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/generation/save_game.h"
#include "support/match_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

namespace {

using qv::Opts;

// The local faction ends its turn and every computer faction plays one (on its planner thread)
// until the turn is the local faction's again and its units are ready.
bool play_round(qv::Game& game, const std::function<void()>& frame) {
  bool back = false;
  const auto connection = game.start_turn.connect([&](int num, qv::Game*) { back = back || num == game.thisPlayer; });
  game.end_turn();
  for (int i = 0; i < 200000; ++i) {
    if (game.FIN || (back && game.get_player(game.thisPlayer)->startingTurn < 0)) break;
    frame();
  }
  game.start_turn.disconnect(connection);
  return game.FIN || back;
}

int remembered_entries(const qv::Game& game) {
  int entries = 0;
  for (const qv::Player* p : game.get_players()) {
    const auto* ai = dynamic_cast<const qv::Player_AI*>(p);
    if (!ai || !ai->factionManager) continue;
    for (const auto& faction : ai->factionManager->factions) {
      entries += static_cast<int>(faction.second->stations.size());
      for (const auto& ships : faction.second->ships) entries += static_cast<int>(ships.second.size());
    }
  }
  return entries;
}

TEST(SavedMatch, APlayedMatchSavesRebuildsSavesTheSameAndPlaysOn) {
  qvtest::TempDir dir;
  // Five computer factions on a large board play twenty rounds while the local faction waits: they
  // build, found stations, fight and remember each other.
  qvtest::MatchBuilder match(qvtest::new_match_settings(Opts::MAP_LARGE, Opts::AI_HARD), 4242u);
  ASSERT_TRUE(match.build());
  qv::Game& game = *match.game;
  for (int round = 0; round < 20 && !game.FIN; ++round) ASSERT_TRUE(play_round(game, [&] { match.step(); }));
  ASSERT_FALSE(game.FIN);
  ASSERT_TRUE(game.is_local_turn());
  ASSERT_GT(remembered_entries(game), 0) << "the computer factions should remember something of the others";

  qv::SaveView view;
  view.camLoc = {120.0f, 0.0f, 64.0f};
  view.camZoom = 0.5;
  const std::string fingerprint = qvtest::match_fingerprint(game);
  ASSERT_EQ(qvtest::save_match(game, dir.path() / "a.qvsav", view), platform::OK);
  EXPECT_EQ(qvtest::match_fingerprint(game), fingerprint) << "saving leaves the match as it was";

  std::shared_ptr<qv::SavedGame> saved = qvtest::read_save(dir.path() / "a.qvsav");
  ASSERT_EQ(saved->get_error(), platform::OK);
  qvtest::RebuiltMatch rebuilt(saved);
  ASSERT_TRUE(rebuilt.build());
  qv::Game& again = *rebuilt.game;
  EXPECT_TRUE(again.is_local_turn());
  // The computer factions count their MPA and queued builds again from their units.
  EXPECT_EQ(qvtest::match_fingerprint(again, false), qvtest::match_fingerprint(game, false));
  EXPECT_GT(remembered_entries(again), 0);
  ASSERT_EQ(qvtest::save_match(again, dir.path() / "b.qvsav", view), platform::OK);
  qvtest::expect_same_but_date(qvtest::read_bytes(dir.path() / "a.qvsav"), qvtest::read_bytes(dir.path() / "b.qvsav"));

  // The rebuilt match goes on: every faction plays further turns and leaves its records.
  std::vector<std::size_t> turnsBefore;
  for (const qv::Player* p : again.get_players()) turnsBefore.push_back(p->turns.size());
  for (int round = 0; round < 2 && !again.FIN; ++round)
    ASSERT_TRUE(play_round(again, [&] { rebuilt.tree.iteration(1.0 / 60.0); }));
  for (const qv::Player* p : again.get_players()) {
    if (!p->is_alive()) continue;
    EXPECT_GT(p->turns.size(), turnsBefore[static_cast<std::size_t>(p->get_player_number())]);
  }
}

}  // namespace
