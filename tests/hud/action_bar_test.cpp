// The action bar driven as a player drives it: clicks on the board select a unit, clicks on the
// bar's buttons start actions, clicks on the highlighted tiles carry them out; frames run with a
// fixed delta until the units' animations end.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/match/build_item.h"
#include "game/match/combat.h"
#include "game/match/qv_math.h"
#include "game/match/player.h"
#include "game/match/unit_table.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using qv::Actions;
using qv::QV;

// Compares tile addresses, not coordinates, so both sides must come from the same board.
bool has(const std::vector<qv::QVTile*>& tiles, const qv::QVTile* t) {
  return std::find(tiles.begin(), tiles.end(), t) != tiles.end();
}

// Follows one move from selection to landing. The first click on the target only previews the path
// and the second confirms it, which is why a single MOVE is expected in activated after both.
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
  // Vector equality also compares the order, so the highlight has to list the tiles just as the
  // unit returns them.
  EXPECT_EQ(reach, ship.get_movement_range()) << "the highlight is the unit's movement range";

  // Hovering a target draws the path and is not reported as a plain hover.
  m.hovered.clear();
  m.click_tile(7, 5);
  EXPECT_TRUE(m.hovered.empty());
  qv::MoveIndicator* path = m.indicators->get_move_indicator();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->is_visible());
  // front() and back() are undefined on an empty vector, so this has to stop the test first.
  ASSERT_FALSE(path->path.empty());
  EXPECT_EQ(path->path.front(), &m.tile(5, 5));
  EXPECT_EQ(path->path.back(), &m.tile(7, 5));

  m.click_tile(7, 5);
  EXPECT_EQ(m.activated, (std::vector<int>{Actions::MOVE}));
  EXPECT_TRUE(ship.is_animating());
  // The unit belongs to the target tile as soon as the move is confirmed, while its animation is
  // still running. Code that asks for its tile during the flight gets the destination.
  EXPECT_EQ(ship.get_tile(), &m.tile(7, 5));
  ASSERT_NE(m.bar(), nullptr);
  // Attack and Delete are blocked only by the animation and come back after landing; Move stays
  // disabled because the moves are spent.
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
  m.open_bar(5, 5);
  m.press("Move");
  ASSERT_TRUE(m.bar()->is_action_active());
  // The button is a toggle: a second press ends the running action and removes both its highlight
  // and its hover callback.
  m.press("Move");
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_EQ(m.indicators->get_range_indicator(), nullptr);
  EXPECT_FALSE(m.view->mouse->hoverCallback.has_value());

  m.press("Move");
  ASSERT_TRUE(m.bar()->is_action_active());
  // A right click undoes one level at a time: the first ends the action and keeps the selection,
  // the second clears the selection and with it the bar.
  m.right_click();
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_EQ(m.view->mouse->get_selected_tile(), &m.tile(5, 5));
  m.right_click();
  EXPECT_EQ(m.view->mouse->get_selected_tile(), nullptr);
  EXPECT_EQ(m.bar(), nullptr) << "clearing the selection closes the bar";
}

TEST(ActionBar, ACargoShipsBarShowsTheStationAreaAroundTheHoveredTileWhenNoActionRuns) {
  HudMatch m(16, 14);
  m.place(0, QV::UNIT_CARGOSHIP, 6, 6);
  m.open_bar(6, 6);
  // The expected area is centred on the ship's own tile and uses the station's resource range, so
  // it is independent of how far the ship can move.
  const std::vector<qv::QVTile*> area = qv::Math::get_tile_range(&m.tile(6, 6), QV::COMMAND_STATION_RESOURCE_RANGE);
  ASSERT_NE(m.indicators->get_range_indicator(), nullptr);
  EXPECT_EQ(m.indicators->current_tiles(), area) << "the default state: the area a station here would collect";

  m.press("Move");
  EXPECT_NE(m.indicators->current_tiles(), area);
  m.press("Move");
  EXPECT_FALSE(m.bar()->is_action_active());
  ASSERT_NE(m.indicators->get_range_indicator(), nullptr) << "toggling Move off draws the default state again";
  EXPECT_EQ(m.indicators->current_tiles(), area);
}

TEST(ActionBar, AUnitWithNowhereToGoHighlightsNothingAndEmitsNothingButTheActionRuns) {
  HudMatch m(14, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  // Own ships on all the surrounding tiles leave the middle one without a free tile to move to.
  for (qv::QVTile* t : m.tile(5, 5).get_surrounding()) m.place(0, QV::UNIT_NIGHTHAWK, t->x, t->y);
  m.open_bar(5, 5);
  m.press("Move");
  // With an empty range no MOVE is reported and no indicator exists, but the action is still
  // active and has to be ended like any other. Neither the signal nor the highlight can therefore
  // be used to tell whether an action runs.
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
  m.open_bar(5, 5);
  m.press("Move");
  // Both tiles must lie outside the movement range; otherwise the selections below would be move
  // targets and test something else.
  ASSERT_FALSE(has(m.indicators->current_tiles(), &m.tile(11, 5)));
  ASSERT_FALSE(has(m.indicators->current_tiles(), &m.tile(12, 9)));
  m.select_tile(12, 9);
  EXPECT_TRUE(m.bar()->is_action_active()) << "an empty tile outside the highlight changes nothing";
  EXPECT_EQ(m.bar()->tile, &m.tile(5, 5));
  // Unlike the empty tile before it, a tile with a unit takes over the selection, which ends the
  // running Move and swaps the bar.
  m.select_tile(11, 5);
  EXPECT_EQ(m.view->mouse->get_selected_tile(), other.get_tile());
  ASSERT_NE(m.bar(), nullptr);
  EXPECT_EQ(m.bar()->tile, &m.tile(11, 5)) << "that unit's bar is open now";
  EXPECT_FALSE(m.bar()->is_action_active());
}

}  // namespace

namespace {

using hudtest::HudMatch;
using qv::Actions;
using qv::QV;

// The first neighbour of a tile, in the board's neighbour order, after skipping `skip`.
qv::QVTile& neighbour(HudMatch& m, int x, int y, std::size_t skip = 0) { return *m.tile(x, y).get_surrounding()[skip]; }

// An item with no ore cost left counts as paid: a station can launch such a ship at once, or spend
// such an MPA item in place of its stock.
std::shared_ptr<qv::BuildItem> paid_item(int type) {
  auto item = std::make_shared<qv::BuildItem>(qv::unit_data(type));
  item->dossier.oreCost = 0;
  return item;
}

TEST(ActionBarAttack, HoverPredictsBothLossesAndSelectingAttacks) {
  HudMatch m(14, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  // Positions 0 and 3 in the neighbour list give two different tiles, both next to the attacker,
  // so both units are valid targets.
  qv::QVTile& a = neighbour(m, 5, 5, 0);
  qv::QVTile& b = neighbour(m, 5, 5, 3);
  qv::Unit& enemy = m.place(1, QV::UNIT_NIGHTHAWK, a.x, a.y);
  qv::Unit& cargo = m.place(1, QV::UNIT_CARGOSHIP, b.x, b.y);
  m.open_bar(5, 5);
  m.press("Attack");
  ASSERT_EQ(m.initiated, (std::vector<int>{Actions::ATTACK}));

  // The first click on a target only fills the prediction; nothing is attacked until the same tile
  // is clicked again.
  m.click_tile(b.x, b.y);
  ASSERT_TRUE(m.hud->attackPrediction.has_value());
  EXPECT_EQ(m.hud->attackPrediction->tile, &b);
  EXPECT_EQ(m.hud->attackPrediction->attackerLoss, 0) << "a cargo ship never strikes back";
  EXPECT_EQ(m.hud->attackPrediction->defenderLoss, qv::Combat::calc_attack_amount(hawk, cargo, true));

  m.click_tile(a.x, a.y);
  ASSERT_TRUE(m.hud->attackPrediction.has_value());
  EXPECT_EQ(m.hud->attackPrediction->tile, &a) << "hovering another target replaces the prediction";
  const int loss = qv::Combat::calc_attack_amount(hawk, enemy, true);
  EXPECT_EQ(m.hud->attackPrediction->defenderLoss, loss);
  // The defender strikes back with the strength it has left, so the order matters: first its loss,
  // then the counter. For example, strength 10 and loss 4 give a counter from 6, while a loss of
  // 12 is clamped to 0 rather than -2.
  EXPECT_EQ(m.hud->attackPrediction->attackerLoss,
            qv::Combat::calc_counter_attack_amount(enemy, hawk, true, std::max(0, enemy.get_strength() - loss)));
  EXPECT_EQ(m.hud->attackPrediction->defenderPlayer, 1);

  const int before = enemy.get_strength();
  m.click_tile(a.x, a.y);
  EXPECT_EQ(m.activated, (std::vector<int>{Actions::ATTACK}));
  EXPECT_FALSE(m.hud->attackPrediction.has_value()) << "confirming closes the prediction";
  EXPECT_TRUE(hawk.is_animating());
  EXPECT_TRUE(m.button("Attack")->is_disabled());
  ASSERT_TRUE(m.settle_units());
  // Only a drop in strength is required; the real loss is not compared with the predicted one.
  EXPECT_LT(enemy.get_strength(), before);
  ASSERT_NE(m.bar(), nullptr);
  EXPECT_TRUE(m.button("Attack")->is_disabled()) << "no attack left";
}

TEST(ActionBarAttack, AnEnemyThatIsStillAnimatingIsNotAttacked) {
  HudMatch m(14, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  qv::QVTile& a = neighbour(m, 5, 5, 1);
  qv::Unit& enemy = m.place(1, QV::UNIT_NIGHTHAWK, a.x, a.y);
  m.open_bar(5, 5);
  // Attack is started while the enemy is still idle, so its tile is already on offer when it
  // becomes busy. The refusal must therefore happen when the target is chosen, not just when the
  // highlight is built.
  m.press("Attack");
  // The enemy is busy with an attack of its own on another unit.
  qv::QVTile& c = neighbour(m, a.x, a.y, 0);
  m.place(0, QV::UNIT_CARGOSHIP, c.x, c.y);
  enemy.attack_tile(c);
  ASSERT_TRUE(enemy.is_animating());
  m.select_tile(a.x, a.y);
  EXPECT_TRUE(m.activated.empty());
  EXPECT_FALSE(hawk.is_animating());
  // The refused choice does not use up the action, so the player can choose again.
  EXPECT_TRUE(m.bar()->is_action_active());
}

TEST(ActionBarMpa, ADamagedCargoShipBelowCapacityIsAskedStrengthOrCargo) {
  HudMatch m(14, 12);
  qv::Unit& giver = m.place(0, QV::UNIT_CARGOSHIP, 5, 5);
  qv::QVTile& n = neighbour(m, 5, 5, 2);
  qv::Unit& receiver = m.place(0, QV::UNIT_CARGOSHIP, n.x, n.y);
  // Strength 5 leaves room for repair and one MPA leaves room for cargo, so both uses are possible
  // and the player has to be asked. The giver's stock then goes 2, 2, 1, 0 over the three answers.
  giver.set_mpa(2);
  receiver.set_mpa(1);
  receiver.set_strength(5);
  m.open_bar(5, 5);
  m.press("MPA");
  EXPECT_EQ(m.initiated, (std::vector<int>{Actions::MPA}));
  EXPECT_TRUE(std::find(m.indicators->current_tiles().begin(), m.indicators->current_tiles().end(), &n) !=
              m.indicators->current_tiles().end());

  // Cancel changes nothing and the action goes on.
  m.select_tile(n.x, n.y);
  m.settle_ui();
  qv::MessageDialog* ask = m.only_dialog();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->get_message(), "Use the MPA to repair this cargo ship, or load it as cargo?");
  // The activation is reported when the target is chosen, before the question is answered, so it
  // does not prove that any MPA changed hands.
  EXPECT_EQ(m.activated, (std::vector<int>{Actions::MPA}));
  // In this dialog neutral cancels, positive repairs and negative loads the MPA as cargo.
  ask->neutral->press();
  m.settle_ui();
  EXPECT_TRUE(m.dialogs().empty());
  EXPECT_EQ(receiver.get_strength(), 5);
  EXPECT_EQ(receiver.get_mpa(), 1);
  EXPECT_EQ(giver.get_mpa(), 2);
  EXPECT_TRUE(m.bar()->is_action_active());
  EXPECT_FALSE(m.hud->is_disabled());

  // Strength: two points for one MPA.
  m.click_tile(n.x, n.y);
  m.settle_ui();
  ASSERT_NE(m.only_dialog(), nullptr);
  m.only_dialog()->positive->press();
  m.settle_ui();
  EXPECT_EQ(receiver.get_strength(), 5 + QV::MPA_HEAL_AMOUNT);
  EXPECT_EQ(giver.get_mpa(), 1);
  // One MPA is left, so the action stays open for another target; it ends by itself only when the
  // giver runs out.
  EXPECT_TRUE(m.bar()->is_action_active());

  // Cargo with the last MPA ends the action and disables the button.
  m.click_tile(n.x, n.y);
  m.settle_ui();
  ASSERT_NE(m.only_dialog(), nullptr);
  m.only_dialog()->negative->press();
  m.settle_ui();
  EXPECT_EQ(receiver.get_mpa(), 2);
  EXPECT_EQ(giver.get_mpa(), 0);
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_TRUE(m.button("MPA")->is_disabled());
}

TEST(ActionBarMpa, AFullStationPaysWithAPaidMpaItemAndKeepsItsStock) {
  HudMatch m(14, 12);
  // The cast is valid only because the unit is placed as a command station; the build queue is
  // reached through the derived type.
  auto& station = static_cast<qv::CommandStation&>(m.place(0, QV::UNIT_COMMAND_STATION, 5, 5));
  qv::QVTile& n = neighbour(m, 5, 5, 4);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, n.x, n.y);
  station.set_mpa(QV::COMMAND_STATION_MAX_MPA);
  station.set_build(paid_item(QV::UNIT_MPA));
  hawk.set_strength(4);
  m.open_bar(5, 5);
  m.press("MPA");
  // No question comes up for this ship: choosing it repairs it directly, in contrast to the
  // damaged cargo ship.
  m.select_tile(n.x, n.y);
  m.settle_ui();
  EXPECT_EQ(hawk.get_strength(), 4 + QV::MPA_HEAL_AMOUNT);
  EXPECT_EQ(station.get_mpa(), QV::COMMAND_STATION_MAX_MPA);
  // The paid item is consumed before the stock, so one MPA was used although the station's count
  // did not change.
  EXPECT_TRUE(station.buildQueue.empty());
  EXPECT_TRUE(m.bar()->is_action_active()) << "the station still has MPA";

  // A unit at full strength gets a message and nothing changes.
  hawk.set_strength(hawk.maxStrength);
  m.select_tile(n.x, n.y);
  m.settle_ui();
  ASSERT_NE(m.only_dialog(), nullptr);
  EXPECT_EQ(m.only_dialog()->get_message(), "This unit is already at full strength.");
  EXPECT_EQ(station.get_mpa(), QV::COMMAND_STATION_MAX_MPA);
}

// Terrain for a ship at (6, 6) that has one star and one asteroid field within a station's reach.
// Being a static function it can be handed to HudMatch directly; moving the ship in a test means
// moving these tiles too.
struct StationSite {
  // A star two tiles to the east and an asteroid field two to the west of (6, 6).
  static qvtest::TileTerrain terrain(int x, int y) {
    qvtest::TileTerrain t;
    t.star = x == 8 && y == 6;
    t.asteroid = x == 4 && y == 6;
    return t;
  }
};

TEST(ActionBarStation, AFullCargoShipFoundsAStationThatCannotAttackThisTurn) {
  HudMatch m(16, 14, 2, StationSite::terrain);
  qv::Unit& ship = m.place(0, QV::UNIT_CARGOSHIP, 6, 6);
  ship.set_mpa(QV::CARGOSHIP_MAX_MPA);
  m.open_bar(6, 6);
  ASSERT_FALSE(m.button("CommandStation")->is_disabled());
  m.press("CommandStation");
  m.frames(1);
  // The station takes the ship's place on the same tile, so the unit is looked up again here and
  // the old ship reference is not used any more.
  qv::Unit* founded = m.tile(6, 6).get_unit();
  ASSERT_NE(founded, nullptr);
  EXPECT_EQ(founded->type, QV::UNIT_COMMAND_STATION);
  // A station founded this turn starts without attacks, which is what keeps its Attack button
  // disabled below.
  EXPECT_EQ(founded->get_attacks(), 0);
  EXPECT_EQ(founded->get_mpa(), 0) << "the cargo went into the station";
  // Founding needs no target tile, so it is reported as NO_ACTION rather than as an action waiting
  // for a choice.
  EXPECT_EQ(m.initiated.back(), Actions::NO_ACTION);
  m.settle_ui();
  ASSERT_NE(m.bar(), nullptr);
  EXPECT_EQ(m.bar()->tile, &m.tile(6, 6));
  ASSERT_NE(m.button("Build"), nullptr) << "the new station's own bar";
  EXPECT_TRUE(m.button("Attack")->is_disabled());
  EXPECT_EQ(m.view->mouse->get_selected_tile(), &m.tile(6, 6));
}

TEST(ActionBarStation, FoundingIsRefusedWithTheMatchingMessageAndChangesNothing) {
  struct Case {
    const char* what;
    int mpa;
    bool withResources;
    bool inTerritory;
    std::string message;
  };
  const Case cases[] = {
      {"short of MPA", 3, true, false, "A cargo ship needs 4 MPA to found a command station."},
      {"no star or asteroid", 4, false, false,
       "A command station needs at least 1 star and 1 asteroid field within reach that no other station collects."},
      {"inside a territory", 4, true, true, "A command station cannot be founded inside a territory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both branches are spelled as TerrainAt because a function name and a default-constructed
    // object would not give the conditional a common type. The default one yields a board without
    // the needed star and asteroid field.
    HudMatch m(16, 14, 2, c.withResources ? qvtest::TerrainAt(StationSite::terrain) : qvtest::TerrainAt());
    qv::Unit& ship = m.place(0, QV::UNIT_CARGOSHIP, 6, 6);
    // The other player's station three rows away has a territory that covers the ship's tile.
    if (c.inTerritory) m.place(1, QV::UNIT_COMMAND_STATION, 6, 9);
    ship.set_mpa(c.mpa);
    m.open_bar(6, 6);
    ASSERT_NE(m.bar(), nullptr);
    // Calls the bar directly instead of pressing the button, so the check inside the method is
    // tested whether or not the button is enabled.
    m.bar()->command_station();
    m.settle_ui();
    ASSERT_NE(m.only_dialog(), nullptr);
    EXPECT_EQ(m.only_dialog()->get_message(), c.message);
    // The tile must still hold the very same ship, not a new one of equal type, and its cargo must
    // be untouched.
    EXPECT_EQ(m.tile(6, 6).get_unit(), &ship);
    EXPECT_EQ(ship.get_mpa(), c.mpa);
  }
}

TEST(ActionBarDelete, DeletingAsksFirstAndConfirmingDestroysTheUnit) {
  HudMatch m(14, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  // A second ship leaves player 0 with a unit on the board after the first one is destroyed.
  m.place(0, QV::UNIT_NIGHTHAWK, 9, 9);
  m.open_bar(5, 5);
  m.press("Delete");
  m.settle_ui();
  ASSERT_NE(m.only_dialog(), nullptr);
  EXPECT_EQ(m.only_dialog()->get_message(), "Destroy this unit?");
  EXPECT_EQ(m.initiated, (std::vector<int>{Actions::NO_ACTION}));
  m.only_dialog()->negative->press();
  m.settle_ui();
  EXPECT_TRUE(m.dialogs().empty());
  EXPECT_TRUE(hawk.is_alive());
  EXPECT_EQ(m.tile(5, 5).get_unit(), &hawk);

  m.press("Delete");
  m.settle_ui();
  ASSERT_NE(m.only_dialog(), nullptr);
  m.only_dialog()->positive->press();
  // The unit counts as dead at once but stays on its tile until its animation ends. After
  // settle_units the test looks only at the tile and the bar, no longer at this reference.
  EXPECT_FALSE(hawk.is_alive());
  EXPECT_TRUE(m.button("Move")->is_disabled()) << "the unit is playing its destruction";
  ASSERT_TRUE(m.settle_units());
  EXPECT_EQ(m.tile(5, 5).get_unit(), nullptr);
  EXPECT_EQ(m.bar(), nullptr) << "the bar does not outlive its unit";
}

TEST(ActionBarLaunch, APaidShipLandsOnlyOnAFreeTileBesideTheStation) {
  HudMatch m(14, 12);
  auto& station = static_cast<qv::CommandStation&>(m.place(0, QV::UNIT_COMMAND_STATION, 5, 5));
  qv::QVTile& taken = neighbour(m, 5, 5, 0);
  qv::QVTile& free = neighbour(m, 5, 5, 3);
  m.place(1, QV::UNIT_NIGHTHAWK, taken.x, taken.y);
  station.set_build(paid_item(QV::UNIT_NIGHTHAWK));
  // Taken after the station is placed, so the launched ship should raise it by exactly one.
  const int before = m.match.player(0).unit_count();
  m.open_bar(5, 5);
  ASSERT_FALSE(m.button("Launch")->is_disabled());
  m.press("Launch");
  EXPECT_EQ(m.initiated, (std::vector<int>{Actions::LAUNCH}));
  // The neighbour held by an enemy must be missing from the highlight: a launch needs a free tile,
  // and the ship cannot attack its way in.
  EXPECT_FALSE(std::find(m.indicators->current_tiles().begin(), m.indicators->current_tiles().end(), &taken) !=
               m.indicators->current_tiles().end());

  // A tile away from the station takes nothing.
  m.select_tile(10, 9);
  EXPECT_EQ(m.tile(10, 9).get_unit(), nullptr);
  EXPECT_EQ(m.match.player(0).unit_count(), before);
  EXPECT_TRUE(m.activated.empty());

  // The launch creates the ship for the station's owner and empties the queue, so with no paid
  // ship left the button is disabled again.
  m.select_tile(free.x, free.y);
  ASSERT_NE(free.get_unit(), nullptr);
  EXPECT_EQ(free.get_unit()->type, QV::UNIT_NIGHTHAWK);
  EXPECT_EQ(free.get_unit()->get_player_number(), 0);
  EXPECT_EQ(m.match.player(0).unit_count(), before + 1);
  EXPECT_TRUE(station.buildQueue.empty());
  EXPECT_EQ(m.activated, (std::vector<int>{Actions::LAUNCH}));
  EXPECT_TRUE(m.button("Launch")->is_disabled());
}

}  // namespace
