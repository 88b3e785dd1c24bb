// The action bar driven as a player drives it: clicks on the board select a unit, clicks on the
// bar's buttons start actions, clicks on the highlighted tiles carry them out; frames run with a
// fixed delta until the units' animations end.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/match/build_item.h"
#include "game/match/player.h"
#include "game/match/unit_table.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using qv::Actions;
using qv::QV;

bool has(const std::vector<qv::QVTile*>& tiles, const qv::QVTile* t) {
  return std::find(tiles.begin(), tiles.end(), t) != tiles.end();
}

TEST(ActionBar, SelectMoveAndTargetMovesTheUnitWithButtonsDisabledWhileItFlies) {
  HudMatch m(14, 12);
  qv::Unit& ship = m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  m.frames(1);
  m.select_tile(5, 5);
  ASSERT_NE(m.bar(), nullptr) << "selecting an own unit opens its bar";
  EXPECT_TRUE(m.bar()->isOpening);
  m.settle_ui();
  EXPECT_FALSE(m.bar()->isOpening);
  ASSERT_NE(m.button("Move"), nullptr);
  EXPECT_FALSE(m.button("Move")->is_disabled());

  m.press("Move");
  ASSERT_EQ(m.initiated, (std::vector<int>{Actions::MOVE}));
  const std::vector<qv::QVTile*> reach = m.indicators->current_tiles();
  ASSERT_TRUE(has(reach, &m.tile(7, 5)));
  EXPECT_EQ(reach, ship.get_movement_range()) << "the highlight is the unit's movement range";

  // Hovering a target draws the path and is not reported as a plain hover.
  m.hovered.clear();
  m.click_tile(7, 5);
  EXPECT_TRUE(m.hovered.empty());
  qv::MoveIndicator* path = m.indicators->get_move_indicator();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->is_visible());
  ASSERT_FALSE(path->path.empty());
  EXPECT_EQ(path->path.front(), &m.tile(5, 5));
  EXPECT_EQ(path->path.back(), &m.tile(7, 5));

  m.click_tile(7, 5);
  EXPECT_EQ(m.activated, (std::vector<int>{Actions::MOVE}));
  EXPECT_TRUE(ship.is_animating());
  EXPECT_EQ(ship.get_tile(), &m.tile(7, 5));
  ASSERT_NE(m.bar(), nullptr);
  for (const char* name : {"Move", "Attack", "Delete"}) EXPECT_TRUE(m.button(name)->is_disabled()) << name;
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_FALSE(m.view->mouse->selectionCallback.has_value()) << "the move ended the action";

  ASSERT_TRUE(m.settle_units());
  EXPECT_EQ(m.view->mouse->get_selected_tile(), &m.tile(7, 5)) << "the selection follows the unit";
  ASSERT_NE(m.bar(), nullptr);
  EXPECT_EQ(m.bar()->tile, &m.tile(7, 5));
  EXPECT_TRUE(m.button("Move")->is_disabled()) << "no moves left";
  EXPECT_FALSE(m.button("Attack")->is_disabled());
  EXPECT_FALSE(m.button("Delete")->is_disabled());
}

TEST(ActionBar, PressingMoveAgainOrRightClickingEndsTheActionAndKeepsTheSelection) {
  HudMatch m(14, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  m.frames(1);
  m.select_tile(5, 5);
  m.settle_ui();
  m.press("Move");
  ASSERT_TRUE(m.bar()->is_action_active());
  m.press("Move");
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_EQ(m.indicators->get_range_indicator(), nullptr);
  EXPECT_FALSE(m.view->mouse->hoverCallback.has_value());

  m.press("Move");
  ASSERT_TRUE(m.bar()->is_action_active());
  m.right_click();
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_EQ(m.view->mouse->get_selected_tile(), &m.tile(5, 5));
  m.right_click();
  EXPECT_EQ(m.view->mouse->get_selected_tile(), nullptr);
  EXPECT_EQ(m.bar(), nullptr) << "clearing the selection closes the bar";
}

TEST(ActionBar, AUnitWithNowhereToGoHighlightsNothingAndEmitsNothingButTheActionRuns) {
  HudMatch m(14, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  for (qv::QVTile* t : m.tile(5, 5).get_surrounding()) m.place(0, QV::UNIT_NIGHTHAWK, t->x, t->y);
  m.frames(1);
  m.select_tile(5, 5);
  m.settle_ui();
  m.press("Move");
  EXPECT_TRUE(m.initiated.empty());
  EXPECT_EQ(m.indicators->get_range_indicator(), nullptr);
  EXPECT_TRUE(m.bar()->is_action_active());
  m.right_click();
  EXPECT_FALSE(m.bar()->is_action_active());
}

TEST(ActionBar, ChoosingASeenUnitOutsideTheHighlightSelectsItInsteadAndAnEmptyTileIsIgnored) {
  HudMatch m(16, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  qv::Unit& other = m.place(0, QV::UNIT_NIGHTHAWK, 11, 5);
  m.frames(1);
  m.select_tile(5, 5);
  m.settle_ui();
  m.press("Move");
  ASSERT_FALSE(has(m.indicators->current_tiles(), &m.tile(11, 5)));
  ASSERT_FALSE(has(m.indicators->current_tiles(), &m.tile(12, 9)));
  m.select_tile(12, 9);
  EXPECT_TRUE(m.bar()->is_action_active()) << "an empty tile outside the highlight changes nothing";
  EXPECT_EQ(m.bar()->tile, &m.tile(5, 5));
  m.select_tile(11, 5);
  EXPECT_EQ(m.view->mouse->get_selected_tile(), other.get_tile());
  ASSERT_NE(m.bar(), nullptr);
  EXPECT_EQ(m.bar()->tile, &m.tile(11, 5)) << "that unit's bar is open now";
  EXPECT_FALSE(m.bar()->is_action_active());
}

}  // namespace
