// The whose-turn banner: it names each computer faction in its colour while it plays, wipes from
// one faction to the next, holds the end of a turn while a transition plays and leaves when the
// local player's turn begins or the match ends.

#include <gtest/gtest.h>

#include "game/ui/styles.h"

#include "game/hud/turn_indicator.h"
#include "game/match/player.h"
#include "game/ui/control_transition.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using qv::QV;

// Every banner in the HUD panel's subtree, inside transitions too.
int banners_in(platform::Node& node) {
  int n = 0;
  for (platform::Node* child : node.get_children()) {
    if (dynamic_cast<qv::TurnIndicator*>(child) != nullptr && !child->is_queued_for_deletion()) ++n;
    n += banners_in(*child);
  }
  return n;
}

qv::TurnIndicator* banner(HudMatch& m) { return m.hud->turnIndicator.get(); }

TEST(TurnIndicator, NamesEachComputerFactionInTurnAndLeavesForTheLocalTurn) {
  HudMatch m(12, 10, 3);
  m.place(0, QV::UNIT_NIGHTHAWK, 2, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 9, 7);
  m.place(2, QV::UNIT_NIGHTHAWK, 9, 2);
  m.frames(1);
  ASSERT_EQ(banner(m), nullptr) << "no banner in the local player's first turn";

  ASSERT_TRUE(m.match.pass_turn());
  ASSERT_EQ(m.match.game->playerTurn, 1);
  qv::TurnIndicator* shown = banner(m);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->get_handle(), m.match.player(1).handle);
  // The faction's colour in a shade that reads on the banner.
  EXPECT_EQ(shown->label->get_color("font_color"),
            qv::readable_on(QV::get_player_color(m.match.player(1).color), qv::window_fill_color(false, qv::interface_theme())));
  EXPECT_TRUE(shown->animating);
  EXPECT_TRUE(m.match.game->turn_indicator_hooks().has_turn_indicator());

  // A turn end asked for while the banner blinds in waits for it.
  m.match.game->end_turn();
  m.frames(5);
  EXPECT_EQ(m.match.game->playerTurn, 1) << "the end waits for the banner";
  ASSERT_TRUE(m.match.run_until([&] { return m.match.game->playerTurn == 2; }, 120));
  EXPECT_FALSE(m.match.game->FIN);

  // The second computer faction: the same banner wipes to its handle and colour.
  ASSERT_EQ(banner(m), shown);
  EXPECT_EQ(shown->get_handle(), m.match.player(2).handle);
  // The faction's colour in a shade that reads on the banner.
  EXPECT_EQ(shown->label->get_color("font_color"),
            qv::readable_on(QV::get_player_color(m.match.player(2).color), qv::window_fill_color(false, qv::interface_theme())));
  EXPECT_TRUE(shown->animating);
  m.settle_ui();
  EXPECT_FALSE(shown->animating);
  EXPECT_EQ(banners_in(*m.hud->hud), 1) << "the picture of the previous faction is gone";
  EXPECT_EQ(shown->get_parent(), m.hud->hud) << "back in the panel after its wipe";

  // The local player's turn: the banner blinds away and is gone.
  m.match.game->end_turn();
  ASSERT_TRUE(m.match.run_until([&] { return m.match.game->playerTurn == 0; }, 240));
  ASSERT_NE(banner(m), nullptr);
  EXPECT_TRUE(banner(m)->finishing);
  EXPECT_FALSE(m.match.game->is_local_turn() && !m.match.game->turn_indicator_hooks().turn_indicator_animating())
      << "still leaving";
  m.settle_ui();
  EXPECT_EQ(banner(m), nullptr);
  EXPECT_FALSE(m.match.game->turn_indicator_hooks().has_turn_indicator());
  EXPECT_EQ(banners_in(*m.hud->hud), 0);

  // The next round starts with a new banner.
  ASSERT_TRUE(m.match.pass_turn());
  ASSERT_NE(banner(m), nullptr);
  EXPECT_EQ(banner(m)->get_handle(), m.match.player(1).handle);
}

TEST(TurnIndicator, TheLocalPlayerEndsNoTurnWhileTheBannerLeaves) {
  HudMatch m(12, 10, 2);
  m.place(0, QV::UNIT_NIGHTHAWK, 2, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 9, 7);
  m.frames(1);
  ASSERT_TRUE(m.match.pass_turn());
  m.settle_ui();
  m.match.game->end_turn();
  ASSERT_TRUE(m.match.run_until([&] { return m.match.game->playerTurn == 0; }, 240));
  ASSERT_NE(banner(m), nullptr);
  ASSERT_TRUE(banner(m)->animating);
  m.match.game->end_turn();
  m.frames(3);
  EXPECT_EQ(m.match.game->playerTurn, 0);
  EXPECT_GE(m.match.game->finishingTurn, 0) << "the end is pending";
  ASSERT_TRUE(m.match.run_until([&] { return m.match.game->playerTurn == 1; }, 240));
  ASSERT_NE(banner(m), nullptr) << "a new banner for the computer faction";
}

TEST(TurnIndicator, TheEndOfTheMatchTakesTheBannerAway) {
  HudMatch m(12, 10, 2);
  qv::Unit& mine = m.place(0, QV::UNIT_NIGHTHAWK, 2, 2);
  m.place(1, QV::UNIT_NIGHTHAWK, 9, 7);
  m.frames(1);
  ASSERT_TRUE(m.match.pass_turn());
  m.settle_ui();
  ASSERT_NE(banner(m), nullptr);
  // The local player loses its last unit in the computer faction's turn; the match ends when that
  // turn ends.
  mine.damage_unit(100);
  ASSERT_TRUE(m.match.settle());
  m.match.game->end_turn();
  ASSERT_TRUE(m.match.run_until([&] { return m.match.game->FIN; }, 240));
  ASSERT_NE(banner(m), nullptr);
  EXPECT_TRUE(banner(m)->finishing);
  m.settle_ui();
  EXPECT_EQ(banner(m), nullptr);
  EXPECT_EQ(banners_in(*m.hud->hud), 0);
}

}  // namespace
