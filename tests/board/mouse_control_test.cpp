// The board input with synthetic pointer and touch events: hover then select, drags against
// clicks, touch thresholds by DPI, the pinch, the right button, the stored calls of the action bar
// and what selecting and hovering show.

#include "game/board/mouse_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/board/camera_control.h"
#include "game/foundation/qv.h"
#include "platform/input/input_event.h"
#include "support/match_fixture.h"

namespace {

using platform::MouseButton;

// Stands in for the HUD. The tests set the two flags to choose which branch the board input takes,
// and read the counters to see what it asked for.
class RecordingHud : public qv::HudState {
 public:
  bool focused = false;
  bool actionRunning = false;
  int clicks = 0;
  int clearedActions = 0;
  int actionBars = 0;
  bool is_focused() const override { return focused; }
  bool action_running() const override { return actionRunning; }
  void clear_action() override {
    ++clearedActions;
    // Clearing also ends the action, as it must for a second right button to find none running and
    // go on to the selection.
    actionRunning = false;
  }
  void display_action_buttons(qv::QVTile&) override { ++actionBars; }
  void play_click() override { ++clicks; }
};

// The counters add up over a whole test, while the tile lists hold only what the latest call
// passed.
class RecordingIndicators : public qv::BoardIndicators {
 public:
  int cleared = 0;
  std::vector<qv::QVTile*> open, taken, moves, attacks;
  int areas = 0;
  int reaches = 0;
  void clear_indicators() override { ++cleared; }
  void show_station_area(qv::QVTile&, const std::vector<qv::QVTile*>& o, const std::vector<qv::QVTile*>& t) override {
    ++areas;
    open = o;
    taken = t;
  }
  void show_reach(qv::QVTile&, const std::vector<qv::QVTile*>& m, const std::vector<qv::QVTile*>& a) override {
    ++reaches;
    moves = m;
    attacks = a;
  }
};

// Builds a match with a camera and the board input in its tree, so a pushed event travels through
// the tree to the input code as in play. Tests speak in tile coordinates, which are projected to
// pixels through the real camera.
class BoardInput : public testing::Test {
 protected:
  BoardInput() : match(24, 24, 2) {
    camera = match.tree.get_root()->add_child(std::make_unique<qv::CameraControl>());
    camera->set_arena(match.game->get_arena());
    camera->start_saved_match(8 * qv::QV::TILE_WIDTH, 8 * qv::QV::TILE_HEIGHT, 0.5);
    // In the tree, so that it receives the tree's input events.
    mouse = match.game->add_child(std::make_unique<qv::MouseControl>());
    mouse->set_game(match.game);
    mouse->set_arena(match.game->get_arena());
    mouse->set_camera(camera);
    mouse->set_hud(&hud);
    mouse->set_indicators(&indicators);
    // Must be the same size that screen_of projects with, or a click would land on another tile
    // than the one named.
    mouse->set_viewport({1280.0f, 720.0f});
    // A fixed density makes inches come out as known pixels: 16 pixels are 0.1 inch.
    mouse->set_screen_dpi(160.0);
    match.game->tile_hovered.connect([this](qv::QVTile* t) { hovered.push_back(t); });
    match.game->tile_selected.connect([this](qv::QVTile* t) { selected.push_back(t); });
    // Loading hovers tile (3, 3) and selects nothing. Tests that expect an event to be ignored
    // check that this tile is still the hovered one.
    mouse->game_loaded_saved(match.tile(3, 3).get_world_loc_3d());
    // The signals were connected before loading, so whatever it reported is dropped here and each
    // test starts with empty lists.
    hovered.clear();
    selected.clear();
  }

  // Projects with the camera as it stands now. After a pan or a zoom the same tile gives another
  // pixel, so a test that drags keeps the first result in a variable.
  glm::vec2 screen_of(int x, int y) const {
    return camera->cam->get_camera3d().unproject_position(match.tile(x, y).get_world_loc_3d(), {1280.0f, 720.0f});
  }
  void push(const platform::InputEvent& e) { match.tree.push_input(e); }
  void press(glm::vec2 at, MouseButton b = MouseButton::Left) { push(platform::InputEventMouseButton(b, true, at)); }
  void release(glm::vec2 at, MouseButton b = MouseButton::Left) { push(platform::InputEventMouseButton(b, false, at)); }
  // The relative motion is left at zero, so a pan seen by the tests has to come from the positions
  // of the events.
  void move(glm::vec2 at) { push(platform::InputEventMouseMotion(at, {0.0f, 0.0f})); }
  void click(int x, int y) {
    press(screen_of(x, y));
    release(screen_of(x, y));
  }
  void touch(int finger, bool down, glm::vec2 at) { push(platform::InputEventScreenTouch(finger, down, at)); }
  void drag(int finger, glm::vec2 at) { push(platform::InputEventScreenDrag(finger, at, {0.0f, 0.0f})); }

  qvtest::MatchFixture match;
  // The tree inside the match owns the camera and the board input; these two pointers only borrow
  // them.
  qv::CameraControl* camera = nullptr;
  qv::MouseControl* mouse = nullptr;
  RecordingHud hud;
  RecordingIndicators indicators;
  std::vector<qv::QVTile*> hovered;
  std::vector<qv::QVTile*> selected;
};

TEST_F(BoardInput, AClickHoversTheSecondSelectsAndAThirdClears) {
  click(6, 7);
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(6, 7));
  EXPECT_EQ(mouse->get_selected_tile(), nullptr);
  // The tile is already hovered, so this click goes on to select it.
  click(6, 7);
  EXPECT_EQ(mouse->get_selected_tile(), &match.tile(6, 7));
  EXPECT_TRUE(mouse->selectMarker->is_visible());
  EXPECT_EQ(mouse->selectMarker->position, match.tile(6, 7).get_world_loc_3d());
  click(8, 8);  // another tile only hovers
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(8, 8));
  EXPECT_EQ(mouse->get_selected_tile(), &match.tile(6, 7));
  click(6, 7);  // hovers it again
  click(6, 7);  // the selected tile: clears
  EXPECT_EQ(mouse->get_selected_tile(), nullptr);
  EXPECT_FALSE(mouse->selectMarker->is_visible());
  // Of the five clicks the first, third and fourth change the hovered tile. The second and the
  // fifth land on the tile already hovered and act on the selection instead.
  EXPECT_EQ(hovered, (std::vector<qv::QVTile*>{&match.tile(6, 7), &match.tile(8, 8), &match.tile(6, 7)}));
  EXPECT_EQ(selected, (std::vector<qv::QVTile*>{&match.tile(6, 7)})) << "clearing emits nothing";
  EXPECT_EQ(hud.clicks, 5);
}

TEST_F(BoardInput, AMoveBeyondTenPixelsIsADragThatPansAndClicksNothing) {
  const glm::vec2 at = screen_of(6, 7);
  const glm::vec3 before = camera->position;
  press(at);
  // 11 pixels from the press is past the limit of 10, so the press has become a drag before the
  // longer move arrives.
  move(at + glm::vec2(11.0f, 0.0f));
  move(at + glm::vec2(40.0f, 0.0f));
  release(at + glm::vec2(40.0f, 0.0f));
  EXPECT_NE(mouse->get_hovered_tile(), &match.tile(6, 7));
  EXPECT_LT(camera->position.x, before.x) << "the board follows the pointer to the right";
  EXPECT_FALSE(mouse->isDragging);
  EXPECT_EQ(hud.clicks, 0);

  // The board has been panned, so this pixel no longer shows the same spot. Only the number of
  // clicks is checked from here on.
  press(at);
  move(at + glm::vec2(6.0f, 8.0f));  // exactly 10 pixels
  release(at + glm::vec2(6.0f, 8.0f));
  // The distance is sqrt(36 + 64) = 10, and a drag needs more than 10, so the release still counts
  // as a click.
  EXPECT_EQ(hud.clicks, 1);
}

// No motion event is pushed between press and release, so no drag begins however far apart the two
// tiles are, and the tile under the press wins.
TEST_F(BoardInput, AClickCountsWhereTheButtonWentDown) {
  press(screen_of(6, 7));
  release(screen_of(6, 8));
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(6, 7));
}

TEST_F(BoardInput, AReleaseWithoutAPressOnTheBoardClicksNothing) {
  release(screen_of(6, 7));
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(3, 3)) << "still the tile of loading";
  click(6, 7);
  release(screen_of(6, 7));  // a second release of the same press
  // Tile (6, 7) is hovered by now, so a stray release taken for a click would have selected it.
  EXPECT_EQ(mouse->get_selected_tile(), nullptr);
  EXPECT_EQ(hud.clicks, 1);
}

TEST_F(BoardInput, ClicksInAnotherTurnOrAfterTheEndChangeNothingButDragsStillPan) {
  match.game->playerTurn = 1;
  click(6, 7);
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(3, 3));
  const glm::vec3 before = camera->position;
  press(screen_of(6, 7));
  move(screen_of(6, 7) + glm::vec2(0.0f, 50.0f));
  release(screen_of(6, 7) + glm::vec2(0.0f, 50.0f));
  EXPECT_NE(camera->position, before);
  // The turn is handed back first, so that only the end of the match can be what stops the last
  // click.
  match.game->playerTurn = 0;
  match.game->FIN = true;
  click(6, 7);
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(3, 3));
}

TEST_F(BoardInput, NothingIsHandledWhileADialogHasTheFocus) {
  hud.focused = true;
  click(6, 7);
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(3, 3));
}

TEST_F(BoardInput, TouchDragsBeginBeyondTheThresholdInInches) {
  // 0.065 inch at 160 dots per inch: 10.4 pixels.
  const glm::vec2 at = screen_of(6, 7);
  touch(0, true, at);
  // 10.3 pixels stay below the threshold of 10.4, and 10.5 further down exceed it.
  drag(0, at + glm::vec2(10.3f, 0.0f));
  touch(0, false, at + glm::vec2(10.3f, 0.0f));
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(6, 7)) << "a tap";
  const glm::vec3 before = camera->position;
  touch(0, true, at);
  drag(0, at + glm::vec2(10.5f, 0.0f));
  touch(0, false, at + glm::vec2(30.0f, 0.0f));
  // The tap above left this tile hovered, so a second tap would have selected it.
  EXPECT_EQ(mouse->get_selected_tile(), nullptr) << "a drag, not a second tap";
  EXPECT_NE(camera->position, before);
  // Mouse events the system makes from a touch are not clicks of their own.
  touch(0, true, at);
  // Finger 0 is still down while these mouse events arrive.
  press(screen_of(9, 9));
  release(screen_of(9, 9));
  EXPECT_NE(mouse->get_hovered_tile(), &match.tile(9, 9));
}

TEST_F(BoardInput, PinchingOneInchApartZoomsAcrossTheWholeRange) {
  camera->zoom = 0.2;
  touch(0, true, {600.0f, 300.0f});
  touch(1, true, {700.0f, 300.0f});
  // The fingers are 100 pixels apart here. With no earlier distance to compare against, the first
  // step leaves the zoom alone.
  mouse->pinch_step();  // stores the distance
  EXPECT_DOUBLE_EQ(camera->zoom, 0.2);
  drag(1, {716.0f, 300.0f});  // 16 pixels: 0.1 inch apart
  mouse->pinch_step();
  // The distance grew from 100 to 116 pixels. 16 / 160 = 0.1 inch, and one inch covers the whole
  // zoom range from 0 to 1, so 0.2 becomes 0.3.
  EXPECT_NEAR(camera->zoom, 0.3, 1e-6);
  drag(1, {540.0f, 300.0f});  // together: zoom out, not below 0
  mouse->pinch_step();
  // The distance is now 60 pixels, 56 less than before, which is 0.35 inch. 0.3 - 0.35 would be
  // -0.05, so the zoom stops at 0.
  EXPECT_NEAR(camera->zoom, 0.0, 1e-9);
  touch(1, false, {540.0f, 300.0f});
  touch(0, false, {600.0f, 300.0f});
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(3, 3)) << "the end of a pinch is no tap";
  // The step after both fingers are lifted finds no pinch and ends the zooming state.
  mouse->pinch_step();
  EXPECT_FALSE(mouse->isZooming);
}

TEST_F(BoardInput, AScreenThatReportsNoDensityDividesByNothing) {
  mouse->set_screen_dpi(0.0);
  camera->zoom = 0.5;
  touch(0, true, {600.0f, 300.0f});
  touch(1, true, {700.0f, 300.0f});
  mouse->pinch_step();
  drag(1, {796.0f, 300.0f});
  mouse->pinch_step();
  EXPECT_TRUE(std::isfinite(camera->zoom));
  // The distance grows from 100 to 196 pixels, one full inch. From 0.5 that would lead to 1.5, so
  // the zoom stops at its upper end.
  EXPECT_NEAR(camera->zoom, 1.0, 1e-9) << "96 pixels at the default 96 dots per inch";
}

TEST_F(BoardInput, TheWheelZoomsAStepANotch) {
  camera->zoom = 0.5;
  push(platform::InputEventMouseWheel(screen_of(6, 7), {0.0f, 1.0f}));
  EXPECT_NEAR(camera->zoom, 0.55, 1e-9);
  push(platform::InputEventMouseWheel(screen_of(6, 7), {0.0f, -2.0f}));
  // A scroll of -2 in one event still moves a single step: 0.55 - 0.05 = 0.5. The direction
  // counts, not the amount.
  EXPECT_NEAR(camera->zoom, 0.5, 1e-9);
}

TEST_F(BoardInput, TheRightButtonBacksOutOfTheActionThenOutOfTheSelection) {
  click(6, 7);
  click(6, 7);
  hud.actionRunning = true;
  // Only the release is pushed: unlike the left button, the right one acts without a press before
  // it.
  release(screen_of(1, 1), MouseButton::Right);
  EXPECT_EQ(hud.clearedActions, 1);
  EXPECT_EQ(mouse->get_selected_tile(), &match.tile(6, 7));
  release(screen_of(1, 1), MouseButton::Right);
  EXPECT_EQ(mouse->get_selected_tile(), nullptr);
  // Two left clicks and two right releases, each with its sound.
  EXPECT_EQ(hud.clicks, 4);
}

// Stands in for the action bar: receives tiles through stored calls.
class ActionBar : public platform::Object {
 public:
  std::vector<qv::QVTile*> hovered;
  std::vector<std::pair<int, qv::QVTile*>> moved;
  void hover(qv::QVTile* tile) { hovered.push_back(tile); }
  void move_to(int unitId, qv::QVTile* tile) { moved.emplace_back(unitId, tile); }
};

TEST_F(BoardInput, StoredCallsTakeOverHoveringAndSelecting) {
  ActionBar bar;
  mouse->hoverCallback = qv::MethodRef(&bar, "hover", &ActionBar::hover);
  // The test keeps its own share of the bound arguments, so that it can look at them after the
  // call.
  auto bound = std::make_shared<qv::MethodArgs>(qv::MethodArgs{qv::MethodArg(7)});
  mouse->selectionCallback = qv::MethodRef(&bar, "move_to", &ActionBar::move_to, bound);
  click(6, 7);
  EXPECT_EQ(bar.hovered, (std::vector<qv::QVTile*>{&match.tile(6, 7)}));
  EXPECT_TRUE(hovered.empty()) << "no tile_hovered while the bar's call is installed";
  click(6, 7);
  ASSERT_EQ(bar.moved.size(), 1u);
  // The bound 7 comes first and the clicked tile is added behind it, matching the parameters of
  // move_to.
  EXPECT_EQ(bar.moved[0], std::make_pair(7, &match.tile(6, 7)));
  EXPECT_EQ(bound->size(), 1u) << "the tile is taken off the bound arguments again";
  EXPECT_EQ(mouse->get_selected_tile(), nullptr) << "the selection does not change";
  EXPECT_TRUE(selected.empty());
}

TEST_F(BoardInput, ASelectedCargoShipPreviewsTheStationAreaOfHoveredTiles) {
  match.place(0, qv::QV::UNIT_CARGOSHIP, 6, 7);
  click(6, 7);
  click(6, 7);
  ASSERT_EQ(mouse->get_selected_tile(), &match.tile(6, 7));
  EXPECT_EQ(hud.actionBars, 1) << "an own unit opens its action bar";
  click(9, 9);
  EXPECT_EQ(indicators.areas, 1);
  // The hovered tile and the rings around it make 1 + 6 + 12 + 18 = 37. Tile (9, 9) lies far
  // enough inside the 24 by 24 board that no ring is cut off, and each tile is in one of the two
  // lists.
  EXPECT_EQ(indicators.open.size() + indicators.taken.size(), 37u) << "three steps around the hovered tile";
  EXPECT_EQ(hovered.back(), &match.tile(9, 9));
}

TEST_F(BoardInput, ASeenUnitOfAnotherFactionShowsItsReachAnUnseenOneNothing) {
  match.place(1, qv::QV::UNIT_NIGHTHAWK, 10, 10);
  click(10, 10);
  click(10, 10);
  EXPECT_EQ(mouse->get_selected_tile(), &match.tile(10, 10));
  EXPECT_EQ(indicators.reaches, 0) << "not seen by the local player";
  // The local player's own ship on the neighbouring tile brings the other one into sight. The
  // reach is shown on selecting, so the tile has to be deselected and selected again.
  match.place(0, qv::QV::UNIT_NIGHTHAWK, 9, 10);
  click(10, 10);  // clears
  click(10, 10);
  EXPECT_EQ(indicators.reaches, 1);
  EXPECT_FALSE(indicators.moves.empty() && indicators.attacks.empty());
}

// Built without the fixture: no camera, HUD or indicators are set, and loading has to work without
// them.
TEST(BoardInputLoading, ASavedCameraBeyondTheEdgeHoversTheFirstTileAndSelectsNothing) {
  qvtest::MatchFixture match(10, 10, 2);
  auto* mouse = match.game->get_arena()->add_child(std::make_unique<qv::MouseControl>());
  mouse->set_game(match.game);
  mouse->set_arena(match.game->get_arena());
  // Input stays off until one of the loading calls has run.
  EXPECT_FALSE(mouse->input_on());
  mouse->game_loaded_saved({-500.0f, 0.0f, 9999.0f});
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(0, 0));
  EXPECT_EQ(mouse->get_selected_tile(), nullptr);
  EXPECT_TRUE(mouse->input_on());
  // With ten tiles this is (120 + 4 + 800) / 2 = 462.
  EXPECT_FLOAT_EQ(mouse->catch_extents().x, static_cast<float>((10 * 12.0 + 4.0 + 50 * 16.0) / 2.0));
}

// Unlike a saved match, a new one selects its tile as well as hovering it.
TEST(BoardInputLoading, ANewMatchHoversAndSelectsTheStartTile) {
  qvtest::MatchFixture match(10, 10, 2);
  auto* mouse = match.game->get_arena()->add_child(std::make_unique<qv::MouseControl>());
  mouse->set_game(match.game);
  mouse->set_arena(match.game->get_arena());
  mouse->game_loaded_new(&match.tile(4, 5));
  EXPECT_EQ(mouse->get_hovered_tile(), &match.tile(4, 5));
  EXPECT_EQ(mouse->get_selected_tile(), &match.tile(4, 5));
}

}  // namespace
