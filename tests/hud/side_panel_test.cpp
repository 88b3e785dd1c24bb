// The side panel and its minimap: the end-turn button ends the local turn as the key does and stays
// locked until the next local turn, the view toggles follow and flip the board's states, the panel
// follows the HUD's disabling, the minimap colours each tile by what the local player knows, queues
// changed tiles once, and moves the camera on a click.

#include <gtest/gtest.h>

#include "game/board/grid_control.h"
#include "game/hud/minimap.h"
#include "game/hud/side_panel.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/ui/styles.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using platform::Color;
using qv::QV;

using hudtest::TurnWatch;

// Aims at the middle of the control's global rectangle, so the click finds the control by
// position, unlike button.press(), which addresses the button itself. A rectangle at (100, 40) of
// size (48, 48) is clicked at (124, 64).
void click_control(HudMatch& m, const platform::Control& c) {
  const platform::Rect2 r = c.get_global_rect();
  m.click_at(r.position + r.size * 0.5f);
}

// The build must come first, because infoView is dereferenced here without a check. Two frames
// then pass before a test reads the panel. Board state that the panel should pick up at its start
// has to be set before this call.
qv::InfoView& panel_of(HudMatch& m) {
  m.hud->build_side_panel();
  m.frames(2);
  return *m.hud->infoView;
}

::testing::AssertionResult near(Color a, Color b) {
  // The largest difference over the four channels decides, so one wrong channel is enough to fail:
  // equal red, green and blue with alpha 1.0 against 0.5 gives d = 0.5. The small tolerance
  // absorbs float rounding in the expected blends.
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
  if (d < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST(SidePanel, TheTurnButtonEndsTheLocalTurnOnceUnitsStopAndStaysLockedUntilTheNextLocalTurn) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.place(1, QV::UNIT_NIGHTHAWK, 10, 8);
  qv::InfoView& panel = panel_of(m);
  qv::TurnButton& button = *panel.turnButton;
  ASSERT_TRUE(button.is_visible_in_tree());
  EXPECT_FALSE(button.is_disabled());

  // A unit still moving holds the end of the turn; the button locks at once.
  m.open_bar(3, 3);
  // Both clicks go to the same tile. The assertion after them proves that the order is under way,
  // and that the target tile already holds the unit while it is still animating there.
  m.press("Move");
  m.click_tile(5, 3);
  m.click_tile(5, 3);
  ASSERT_TRUE(m.tile(5, 3).get_unit() && m.tile(5, 3).get_unit()->is_animating());
  // Created after the move has begun and before the button is clicked, so it covers the whole
  // wait. Comparing the list with exactly {1} further down also rules out a second turn start from
  // the same click.
  TurnWatch turns(*m.match.game);
  click_control(m, button);
  EXPECT_TRUE(button.is_toggled());
  EXPECT_TRUE(button.is_disabled());
  EXPECT_EQ(m.bar(), nullptr) << "ending the turn closes the bar, as the key does";
  m.frames(2);
  EXPECT_TRUE(turns.started.empty()) << "the turn waits for the move to end";
  ASSERT_TRUE(m.match.run_until([&] { return !turns.started.empty(); }));
  EXPECT_EQ(turns.started, (std::vector<int>{1}));

  // In another faction's turn the button stays locked and a press changes nothing.
  EXPECT_TRUE(button.is_disabled());
  // Presses the button directly, without the pointer, so its own lock has to refuse. Five frames
  // follow below, to give a wrongly accepted press time to show up in playerTurn.
  button.press();
  m.hud->enable_hud();
  EXPECT_TRUE(button.is_disabled()) << "enabling the panel does not arm a locked button";
  m.frames(5);
  EXPECT_EQ(m.match.game->playerTurn, 1);

  // The turn coming back to faction 0 is not yet the moment the button unlocks. The toggled state
  // is the lock, and it is awaited separately below with a limit of 60.
  ASSERT_TRUE(m.match.pass_turn());
  EXPECT_EQ(m.match.game->playerTurn, 0);
  // Armed again once the local units have been reset for the new turn.
  EXPECT_TRUE(m.match.run_until([&] { return !button.is_toggled(); }, 60));
  EXPECT_FALSE(button.is_disabled());
}

TEST(SidePanel, TheTurnButtonFollowsTheInterfaceAndKeepsItsLockThroughIt) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.place(1, QV::UNIT_NIGHTHAWK, 10, 8);
  qv::InfoView& panel = panel_of(m);
  TurnWatch turns(*m.match.game);

  // The dialog is what disables the interface here, not a direct call on the panel. settle_ui()
  // has to run before the states are read, and again after the dialog is closed.
  qv::MessageDialog* box = m.hud->message("Wait");
  m.settle_ui();
  EXPECT_TRUE(panel.is_disabled());
  EXPECT_TRUE(panel.turnButton->is_disabled());
  EXPECT_TRUE(panel.gridToggle->is_disabled());
  EXPECT_TRUE(panel.optionsButton->is_disabled());
  EXPECT_FALSE(panel.musicButton->is_disabled()) << "the music button stays usable";
  // A turn start while the panel is disabled leaves the button disabled.
  panel.reset_turn_button();
  EXPECT_TRUE(panel.turnButton->is_disabled());
  // Calls the HUD directly instead of going through the disabled button, so this shows that the
  // HUD itself refuses to end the turn while a dialog is up.
  m.hud->end_local_turn();
  m.frames(5);
  EXPECT_TRUE(turns.started.empty()) << "a disabled interface ends no turn";

  // Since no turn was ended in between, no turn lock is left over, and the turn button comes back
  // usable together with the rest of the panel.
  m.hud->close_dialog(box);
  m.settle_ui();
  EXPECT_FALSE(panel.is_disabled());
  EXPECT_FALSE(panel.turnButton->is_disabled());
  EXPECT_FALSE(panel.gridToggle->is_disabled());
}

TEST(SidePanel, TogglesStartFromTheBoardsStatesAndFlipThem) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  // The badges' layer the HUD put under the match root.
  auto* quickInfo = m.match.game->get_node_as<platform::Control>("QuickInfo");
  ASSERT_NE(quickInfo, nullptr);
  // The grid and the zoom mode are changed before panel_of() builds the panel, because the first
  // expectations are about the states the toggles start from. The badges' layer is left as it was,
  // so its toggle starts pressed while the grid's does not.
  m.view->grid->hide();
  m.view->camera->zoomToAttacks = 2;
  qv::InfoView& panel = panel_of(m);

  EXPECT_FALSE(panel.gridToggle->is_toggled());
  EXPECT_TRUE(panel.infoToggle->is_toggled());
  EXPECT_TRUE(panel.cameraZoomToggle->is_triggled());

  click_control(m, *panel.gridToggle);
  EXPECT_TRUE(m.view->grid->is_visible());
  EXPECT_TRUE(panel.gridToggle->is_toggled());
  click_control(m, *panel.infoToggle);
  EXPECT_FALSE(quickInfo->is_visible());
  EXPECT_FALSE(panel.infoToggle->is_toggled());

  // The zoom mode steps 2 -> 0 -> 1 -> 2 with the button's states.
  struct Step {
    int mode;
    bool toggled;
    bool triggled;
  };
  // The two flags encode the mode: neither for 0, toggled alone for 1, both for 2. Starting from
  // 2, each click advances by one and wraps round, and the loop ends on 2 again, which the theme
  // check below relies on.
  for (const Step step : {Step{0, false, false}, Step{1, true, false}, Step{2, true, true}}) {
    click_control(m, *panel.cameraZoomToggle);
    EXPECT_EQ(m.view->camera->zoomToAttacks, step.mode);
    EXPECT_EQ(panel.cameraZoomToggle->is_toggled(), step.toggled) << step.mode;
    EXPECT_EQ(panel.cameraZoomToggle->is_triggled(), step.triggled) << step.mode;
  }

  // The dark theme (through the interface's theme switch) repaints the minimap in full and keeps
  // the third state's own look.
  const platform::ImageTextureRef third = panel.cameraZoomToggle->texture_normal;
  // Cleared by hand so that a true value after the theme switch can only come from the switch, not
  // from a repaint still due since the panel was built.
  panel.mapDisplay->scene->refresh = false;
  qv::apply_interface_theme(m.gui, qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK);
  EXPECT_TRUE(panel.mapDisplay->scene->refresh);
  EXPECT_EQ(panel.cameraZoomToggle->texture_normal, third);
  EXPECT_EQ(panel.gridToggle->texture_normal, qv::side_panel_picture("frame_green48"));
  EXPECT_EQ(panel.optionsButton->texture_normal, qv::side_panel_picture("frame_orange48"));
}

// --- the minimap ---

TEST(Minimap, EachTileShowsWhatTheLocalPlayerKnowsOfIt) {
  const Color fog{0.0f, 0.0f, 0.2f, 0.5f};
  const Color unmapped{0.1f, 0.1f, 0.1f, 1.0f};
  // Everything is open space except a star at (9, 2) and asteroids at (9, 3), both close enough to
  // the station placed below to lie in faction 1's territory.
  HudMatch m(12, 10, 2, [](int x, int y) {
    qvtest::TileTerrain t;
    t.star = x == 9 && y == 2;
    t.asteroid = x == 9 && y == 3;
    return t;
  });
  qv::Game& game = *m.match.game;
  m.place(1, QV::UNIT_COMMAND_STATION, 9, 4);  // faction 1 collects around (9, 4)
  const Color faction = QV::get_player_color(m.match.player(1).color);
  const Color dim{faction.r * 0.7f, faction.g * 0.7f, faction.b * 0.7f, 1.0f};
  // Lightens a colour and caps each channel at 1. A faction channel of 0.5 is dimmed to 0.35; a
  // star's 0.7 would make 1.05 and is cut to 1.0, while the asteroids' 0.2 gives 0.55.
  const auto up = [](Color c, float by) {
    return Color{std::min(c.r + by, 1.0f), std::min(c.g + by, 1.0f), std::min(c.b + by, 1.0f), 1.0f};
  };
  // Mixes the colour half and half with the fog, matching the fog's alpha of 0.5, and stays
  // opaque. Black becomes (0, 0, 0.1) and white becomes (0.5, 0.5, 0.6).
  const auto fogged = [&](Color c) {
    return Color{c.r * 0.5f + fog.r * 0.5f, c.g * 0.5f + fog.g * 0.5f, c.b * 0.5f + fog.b * 0.5f, 1.0f};
  };
  const Color black{0.0f, 0.0f, 0.0f, 1.0f};
  qv::QVTile& open = m.tile(9, 5);  // faction 1's territory, no terrain
  qv::QVTile& star = m.tile(9, 2);
  qv::QVTile& rock = m.tile(9, 3);
  qv::QVTile& far = m.tile(0, 9);  // nobody's
  // The expected colours assume that both tiles are in faction 1's territory, so the test stops
  // here if the station does not collect them.
  ASSERT_TRUE(open.is_collected());
  ASSERT_TRUE(star.is_collected());

  enum Sight { UNMAPPED, FOGGED, SEEN };
  // Sight is made of two separate values for player 0: whether the tile was ever mapped, and the
  // unit visibility count. FOGGED is the mix of mapped with a count of 0.
  auto set_sight = [&](qv::QVTile& t, Sight s) {
    t.set_mapped(0, s != UNMAPPED);
    t.set_unit_vis(0, s == SEEN ? 1 : 0);
  };
  struct Case {
    bool noFog;
    bool allVis;
    Sight sight;
    // The faction whose territory the player last saw here, or -1 for none. The table shows it
    // matters only for tiles drawn fogged; seen tiles and explored ones under noFog use the
    // present owner.
    int remembered;  // lastSightedTerritory
    Color openFill;
    Color starFill;
  };
  const Color openNow = dim;
  const Color starNow = up(dim, 0.7f);
  // noFog lifts the fog from mapped tiles but leaves unmapped ones unmapped. allVis raises an
  // unmapped tile to a fogged one. Only both together show an unmapped tile as if seen. A star
  // with no remembered owner is white before fogging, not black lightened by 0.7.
  const Case cases[] = {
      {false, false, SEEN, -1, openNow, starNow},
      {false, false, FOGGED, 1, fogged(openNow), fogged(starNow)},
      {false, false, FOGGED, -1, fogged(black), fogged({1.0f, 1.0f, 1.0f, 1.0f})},
      {false, false, UNMAPPED, 1, unmapped, unmapped},
      {true, false, UNMAPPED, -1, unmapped, unmapped},
      {true, false, FOGGED, -1, openNow, starNow},  // explored: the territory of now
      {false, true, UNMAPPED, -1, fogged(black), fogged({1.0f, 1.0f, 1.0f, 1.0f})},
      {false, true, SEEN, -1, openNow, starNow},
      {true, true, UNMAPPED, -1, openNow, starNow},
  };
  for (const Case& c : cases) {
    game.noFog = c.noFog;
    game.allVis = c.allVis;
    for (qv::QVTile* t : {&open, &star}) {
      set_sight(*t, c.sight);
      t->lastSightedTerritory = c.remembered;
    }
    const std::string label = "noFog " + std::to_string(c.noFog) + " allVis " + std::to_string(c.allVis) + " sight " +
                              std::to_string(c.sight) + " remembered " + std::to_string(c.remembered);
    EXPECT_TRUE(near(qv::minimap_tile_look(open, game, 0, fog, unmapped).fill, c.openFill)) << label;
    EXPECT_TRUE(near(qv::minimap_tile_look(star, game, 0, fog, unmapped).fill, c.starFill)) << label;
  }

  // Plain terrain outside any territory, seen.
  game.noFog = false;
  // The last case of the table leaves both switches on, which would let the tiles below show
  // regardless of their sight, so they are turned off first.
  game.allVis = false;
  set_sight(far, SEEN);
  EXPECT_TRUE(near(qv::minimap_tile_look(far, game, 0, fog, unmapped).fill, black));
  set_sight(rock, SEEN);
  EXPECT_TRUE(near(qv::minimap_tile_look(rock, game, 0, fog, unmapped).fill, up(dim, 0.2f)));

  // Dots: a station in sight is white; a fogged station draws none; a ghost image a dimmed one.
  qv::QVTile& base = m.tile(9, 4);
  set_sight(base, SEEN);
  qv::MinimapLook look = qv::minimap_tile_look(base, game, 0, fog, unmapped);
  EXPECT_TRUE(look.dot);
  EXPECT_TRUE(near(look.dotColor, {1.0f, 1.0f, 1.0f, 1.0f}));
  set_sight(base, FOGGED);
  EXPECT_FALSE(qv::minimap_tile_look(base, game, 0, fog, unmapped).dot);
  qv::GhostUnit ghost;
  // The tile is still fogged from the check above, so the dot can come only from the ghost. The
  // pointer is cleared right after the look is taken, because the ghost is a local that is
  // destroyed before the match is.
  base.ghostUnit = &ghost;
  look = qv::minimap_tile_look(base, game, 0, fog, unmapped);
  base.ghostUnit = nullptr;
  EXPECT_TRUE(look.dot);
  EXPECT_TRUE(near(look.dotColor, {0.5f, 0.5f, 0.6f, 1.0f}));
}

TEST(Minimap, FillsTheImageWithTheBoardAndRepaintsOnlyQueuedTilesOnce) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.hud->update_map(m.tile(1, 1));  // before the panel: nothing to queue into
  EXPECT_FALSE(m.tile(1, 1).updateMap);
  qv::InfoView& panel = panel_of(m);
  qv::MapDisplay& map = *panel.mapDisplay;
  qv::MapScene& scene = *map.scene;

  // Geometry: the image has the board's proportions and the hexagons fill it with no margin.
  const qv::Arena& board = *m.match.game->get_arena();
  const glm::vec2 size = map.get_size();
  // The height follows from the width and is rounded to a whole number: for a board half again as
  // wide as it is high, a width of 200 gives 133.
  EXPECT_NEAR(size.y, std::round(size.x * board.get_world_height() / board.get_world_width()), 0.01);
  // Corner 0 is a hexagon's leftmost point, 1 lies on its top, 3 is its rightmost and 4 lies on
  // its bottom. Each check takes a tile that touches that edge of the image.
  EXPECT_NEAR(scene.hexagon(m.tile(0, 0))[0].x, 0.0f, 1e-3f);
  EXPECT_NEAR(scene.hexagon(m.tile(11, 1))[3].x, size.x, 1e-3f);
  EXPECT_NEAR(scene.hexagon(m.tile(0, 0))[1].y, 0.0f, 1e-3f);
  EXPECT_NEAR(scene.hexagon(m.tile(1, 9))[4].y, size.y, 1e-3f);

  uitest::RecordingServer::RecordingCanvas canvas;
  ASSERT_TRUE(scene.refresh) << "the first paint covers the board";
  scene.draw(canvas);
  EXPECT_EQ(scene.last_painted(), 12 * 10);
  EXPECT_EQ(canvas.of_kind("polygon").size(), 120u);

  // A tile that turns visible and invisible in one frame is queued once.
  qv::QVTile& t = m.tile(8, 8);
  // Three requests reach the queue for one tile: gaining sight, losing it, and the direct call.
  // The queue must still hold a single entry.
  t.set_vis_to_player(0);
  t.set_invis_to_player(0);
  map.update_tile(t);
  EXPECT_EQ(scene.tilesToUpdate, (std::vector<qv::QVTile*>{&t}));
  canvas.calls.clear();
  scene.draw(canvas);
  EXPECT_EQ(scene.last_painted(), 1);
  // updateMap marks a tile as waiting in the queue, so painting has to clear it together with the
  // queue; otherwise the mark would outlive the entry.
  EXPECT_FALSE(t.updateMap);
  EXPECT_TRUE(scene.tilesToUpdate.empty());

  // A full repaint supersedes the queue.
  map.update_tile(m.tile(2, 2));
  // The queued tile is covered by the full repaint, so the count is 120 and not 121, and its mark
  // must drop although it was not painted from the queue.
  map.refresh();
  scene.draw(canvas);
  EXPECT_EQ(scene.last_painted(), 120);
  EXPECT_FALSE(m.tile(2, 2).updateMap);
  scene.draw(canvas);
  EXPECT_EQ(scene.last_painted(), 0) << "nothing due, nothing painted";
}

TEST(Minimap, AReleasedLeftClickMovesTheCameraUnlessTheInterfaceHoldsIt) {
  HudMatch m(12, 10);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  qv::InfoView& panel = panel_of(m);
  qv::MapDisplay& map = *panel.mapDisplay;
  qv::CameraControl& cam = *m.view->camera;
  const qv::Arena& board = *m.match.game->get_arena();
  const platform::Rect2 r = map.get_global_rect();
  // A quarter across and three quarters down: unequal fractions, so exchanging the axes would
  // fail. The image's y maps to the world's z.
  const glm::vec2 at = r.position + r.size * glm::vec2(0.25f, 0.75f);
  const glm::vec3 before = cam.position;

  // A press without release does nothing.
  m.match.tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, true, at));
  m.frames(1);
  EXPECT_EQ(cam.position, before);
  m.match.tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, false, at));
  m.frames(1);
  EXPECT_NEAR(cam.position.x, 0.25 * board.get_world_width(), 0.5);
  EXPECT_NEAR(cam.position.z, 0.75 * board.get_world_height(), 0.5);

  const glm::vec2 other = r.position + r.size * 0.5f;
  qv::MessageDialog* box = m.hud->message("Wait");
  m.settle_ui();
  const glm::vec3 held = cam.position;
  m.click_at(other);
  EXPECT_EQ(cam.position, held) << "not while a dialog is up";
  m.hud->close_dialog(box);
  m.settle_ui();
  // Disables the panel alone, with no dialog up, to test that condition by itself. The same point
  // is clicked again once the panel is enabled, which proves that the spot was valid and only the
  // disabling held the camera.
  panel.set_disabled(true);
  m.click_at(other);
  EXPECT_EQ(cam.position, held) << "not while the panel is disabled";
  panel.set_disabled(false);
  m.click_at(other);
  EXPECT_NEAR(cam.position.x, 0.5 * board.get_world_width(), 0.5);
  EXPECT_NEAR(cam.position.z, 0.5 * board.get_world_height(), 0.5);
}

TEST(Minimap, SightChangesOfTheLocalPlayerQueueTheirTiles) {
  HudMatch m(14, 10);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  qv::InfoView& panel = panel_of(m);
  qv::MapScene& scene = *panel.mapDisplay->scene;
  uitest::RecordingServer::RecordingCanvas canvas;
  // This draw uses up the first full repaint and anything already queued, so whatever is in the
  // queue later was put there by the move.
  scene.draw(canvas);
  ASSERT_TRUE(scene.tilesToUpdate.empty());
  m.open_bar(3, 3);
  m.press("Move");
  m.click_tile(6, 3);
  m.click_tile(6, 3);
  ASSERT_TRUE(m.settle_units());
  ASSERT_EQ(hawk.get_tile(), &m.tile(6, 3));
  EXPECT_FALSE(scene.tilesToUpdate.empty()) << "tiles that came into or left sight wait to be repainted";
  for (qv::QVTile* t : scene.tilesToUpdate) EXPECT_TRUE(t->updateMap);
  // The count is taken before drawing, because drawing empties the queue. Equal numbers mean that
  // each queued tile was painted and no full repaint took place.
  const std::size_t queued = scene.tilesToUpdate.size();
  scene.draw(canvas);
  EXPECT_EQ(scene.last_painted(), static_cast<int>(queued));
}

}  // namespace
