// The tile windows: terrain, defence and the unit on a tile as the local player knows it, the
// hovered tile's window following the board input's hover and the selected tile's its selection,
// both redrawn when the unit on their tile changes.

#include <gtest/gtest.h>

#include "game/hud/tile_details.h"
#include "game/match/build_item.h"
#include "game/match/unit_table.h"
#include "game/match/command_station.h"
#include "game/match/player.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using qv::IconSet;
using qv::TileDetails;
using qv::QV;

// Columns of terrain: x = 1 open space, 2 cloud, 3 star, 4 star in a cloud, 5 asteroids,
// 6 asteroids in a cloud (rows 1 to 3), everything else open space.
qvtest::TileTerrain terrain_of(int x, int y) {
  // Tiles outside rows 1 to 3 return untouched. Inside them the cloud is the purple tile colour,
  // set independently of star and asteroid, so column 4 gets both colour and star. The tests click
  // row 2, the middle of the band.
  qvtest::TileTerrain t;
  if (y < 1 || y > 3) return t;
  if (x == 2 || x == 4 || x == 6) t.color = QV::ARENA_PURPLE;
  t.star = x == 3 || x == 4;
  t.asteroid = x == 5 || x == 6;
  return t;
}

// Filled by position in the tables and calls below, so the order of the fields matters: {true,
// false, true, false, false} means cloud and asteroids lit.
struct Lit {
  bool cloud, star, asteroid, move, attack;
};

// The checks are non-fatal, so one call reports each icon that is wrong, and the label tells which
// tile or state was being shown.
void expect_icons(const TileDetails& w, Lit lit, const std::string& what) {
  EXPECT_EQ(w.is_lit(w.iconCloud), lit.cloud) << what;
  EXPECT_EQ(w.is_lit(w.iconStar), lit.star) << what;
  EXPECT_EQ(w.is_lit(w.iconAsteroid), lit.asteroid) << what;
  EXPECT_EQ(w.is_lit(w.iconMove), lit.move) << what;
  EXPECT_EQ(w.is_lit(w.iconAttack), lit.attack) << what;
}

TEST(TileDetails, ShowsTheTerrainOfEachKindOfTile) {
  // With allVis the terrain is known although no unit stands on the board to see it, so each
  // difference between the cases comes from the terrain alone.
  HudMatch m(12, 10, 2, terrain_of, {.allVis = true});
  TileDetails& w = *m.hud->hoveredTileDisplay;
  struct Case {
    int x;
    const char* what;
    bool picture;
    // Read only when picture is true; the open space row has to name some kind, but it is not
    // compared.
    qv::TerrainPicture kind;
    Lit lit;
    // The values add up: cloud 0.2 and star 0.2 make 0.4, asteroids 0.4 and cloud 0.2 make 0.6.
    // The comparison allows for the last-digit rounding of such sums in doubles.
    double defense;
  };
  const Case cases[] = {
      {1, "open space", false, qv::TerrainPicture::Cloud, {false, false, false, false, false}, 0.0},
      {2, "cloud", true, qv::TerrainPicture::Cloud, {true, false, false, false, false}, 0.2},
      {3, "star", true, qv::TerrainPicture::Star, {false, true, false, false, false}, 0.2},
      {4, "star in a cloud", true, qv::TerrainPicture::StarInCloud, {true, true, false, false, false}, 0.4},
      {5, "asteroids", true, qv::TerrainPicture::Asteroids, {false, false, true, false, false}, 0.4},
      {6, "asteroids in a cloud", true, qv::TerrainPicture::AsteroidsInCloud, {true, false, true, false, false}, 0.6},
  };
  for (const Case& k : cases) {
    m.click_tile(k.x, 2);
    // Fatal, because if the window had not followed the click, the remaining checks would describe
    // the tile of the previous case.
    ASSERT_EQ(w.current_tile, &m.tile(k.x, 2)) << k.what;
    EXPECT_EQ(w.envIcon->is_visible(), k.picture) << k.what;
    if (k.picture) {
      EXPECT_EQ(w.envIcon->get_texture(), qv::hud_picture(qv::terrain_picture_path(k.kind))) << k.what;
    }
    expect_icons(w, k.lit, k.what);
    EXPECT_DOUBLE_EQ(w.defenseIndicator->get_value(), k.defense) << k.what;
    EXPECT_EQ(w.playerHandle->get_text(), "---") << k.what;
    EXPECT_FALSE(w.unitIcon->is_visible()) << k.what;
    EXPECT_FALSE(w.is_highlighted()) << k.what;
  }
}

TEST(TileDetails, ShowsTheUnitAsTheLocalPlayerKnowsIt) {
  HudMatch m(16, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  qv::Unit& enemy = m.place(1, QV::UNIT_AURORA, 4, 3);
  // Placed in the far corner, out of the own ship's sight, so that its tile is still unmapped when
  // the window is pointed at it later.
  qv::Unit& hidden = m.place(1, QV::UNIT_NIGHTHAWK, 15, 11);
  m.frames(1);
  TileDetails& w = *m.hud->hoveredTileDisplay;
  const qv::Player& me = m.match.player(0);
  const qv::Player& them = m.match.player(1);

  // An own ship: its moves and attacks lit, its strength, handle and frame, no MPA or build.
  m.click_tile(3, 3);
  expect_icons(w, {false, false, false, true, true}, "own ship");
  EXPECT_FALSE(w.is_highlighted());
  EXPECT_TRUE(w.unitIcon->is_visible());
  EXPECT_EQ(w.unitIcon->get_texture(), qv::hud_picture(QV::unit_icons(QV::UNIT_NIGHTHAWK).path()));
  EXPECT_EQ(w.playerHandle->get_text(), me.handle);
  EXPECT_EQ(w.playerHandle->get_color("font_color"), QV::get_player_color(me.color));
  EXPECT_EQ(w.strengthIndicator->get_text(), std::to_string(hawk.get_strength()));
  EXPECT_EQ(w.strengthFrame->get_frame_color(), "green");
  EXPECT_EQ(w.tileIcon->get_frame_color(), QV::get_player_color_name(me.color));
  EXPECT_FALSE(w.mpaFrame->is_visible());
  EXPECT_FALSE(w.buildIcon->is_visible());

  // Its changes reach the window through the unit: strength and actions left.
  hawk.set_strength(2);
  EXPECT_EQ(w.strengthIndicator->get_text(), "2");
  EXPECT_EQ(w.strengthFrame->get_frame_color(), "red");
  // For the moves the test asks the HUD to redraw the tile, whereas the strength above showed
  // without that. Only the move icon goes dark; attacks are counted separately.
  hawk.set_moves(0);
  m.hud->reset_tile(*hawk.get_tile());
  expect_icons(w, {false, false, false, false, true}, "no moves left");

  // A visible enemy: highlighted, its strength but no MPA, its owner's colours.
  m.click_tile(4, 3);
  EXPECT_TRUE(w.is_highlighted());
  expect_icons(w, {false, false, false, false, false}, "enemy");
  EXPECT_EQ(w.playerHandle->get_text(), them.handle);
  EXPECT_EQ(w.strengthIndicator->get_text(), std::to_string(enemy.get_strength()));
  EXPECT_FALSE(w.mpaFrame->is_visible());
  EXPECT_EQ(w.mpaIndicator->get_text(), "0");
  EXPECT_EQ(w.tileIcon->get_frame_color(), QV::get_player_color_name(them.color));

  // A tile never mapped shows nothing of the unit on it.
  ASSERT_FALSE(hidden.get_tile()->is_mapped(0));
  // The tile is handed straight to the HUD, without a click on the board. Nothing is shown of the
  // unit although it really stands there.
  m.hud->set_hovered_tile(hidden.get_tile());
  EXPECT_EQ(w.current_tile, hidden.get_tile());
  expect_icons(w, {false, false, false, false, false}, "unmapped");
  EXPECT_EQ(w.playerHandle->get_text(), "---");
  EXPECT_FALSE(w.unitIcon->is_visible());
  EXPECT_FALSE(w.strengthFrame->is_visible());
  EXPECT_FALSE(w.envIcon->is_visible());

  // Mapped once, out of sight now: the terrain is known, the unit not.
  hidden.get_tile()->set_mapped(0, true);
  m.hud->reset_tile(*hidden.get_tile());
  EXPECT_EQ(w.playerHandle->get_text(), "---");
  EXPECT_FALSE(w.unitIcon->is_visible());
  EXPECT_FALSE(w.is_highlighted());
  EXPECT_EQ(w.tileIcon->get_frame_color(), "gray");

  // Hovering the tile already shown redraws nothing.
  w.playerHandle->set_text("marker");
  m.hud->set_hovered_tile(hidden.get_tile());
  EXPECT_EQ(w.playerHandle->get_text(), "marker");
}

TEST(TileDetails, AnOwnStationShowsItsCargoAndTheStateOfItsBuild) {
  HudMatch m(16, 12);
  // place() returns the base type. The downcast holds because the unit placed is a command
  // station, and it is needed for the income and build members used below.
  auto& station = static_cast<qv::CommandStation&>(m.place(0, QV::UNIT_COMMAND_STATION, 6, 6));
  qv::Unit& cargo = m.place(0, QV::UNIT_CARGOSHIP, 8, 6);
  m.frames(1);
  TileDetails& w = *m.hud->selectedTileDisplay;

  cargo.set_mpa(3);
  m.select_tile(8, 6);
  ASSERT_EQ(w.current_tile, cargo.get_tile());
  EXPECT_TRUE(w.mpaFrame->is_visible());
  EXPECT_EQ(w.mpaIndicator->get_text(), "3");
  EXPECT_FALSE(w.buildIcon->is_visible()) << "a cargo ship builds nothing";
  // Set while the tile is on display and with no redraw requested, unlike the 3 above, which was
  // set before the window showed the ship.
  cargo.set_mpa(4);
  EXPECT_EQ(w.mpaIndicator->get_text(), "4") << "the window follows the unit's cargo";

  station.set_mpa(2);
  m.select_tile(6, 6);
  ASSERT_EQ(w.current_tile, station.get_tile());
  EXPECT_EQ(w.mpaIndicator->get_text(), "2");
  ASSERT_TRUE(w.buildIcon->is_visible());
  EXPECT_FALSE(w.buildItemIcon->is_visible());
  EXPECT_EQ(w.buildIndicator->get_text(), "-");
  EXPECT_EQ(w.buildFrame->get_frame_color(), "orange");

  auto item = [](int ore) {
    auto i = std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_THANANOS));
    i->dossier.oreCost = ore;
    i->dossier.energyCost = 1000;  // never doubled: one ore a turn
    return i;
  };
  struct Case {
    int ore;
    int income;
    const char* text;
    const char* frame;
  };
  // With an income of 1, the ore cost is the number of turns. No cost reads 0 in green even
  // without income, while 7 ore without income can never finish and reads a dash in red. The
  // colour turns from yellow to orange between 49 and 50, and the text stops at 99, so 120 turns
  // also read 99.
  for (const Case& k : {Case{0, 1, "0", "green"}, Case{0, 0, "0", "green"}, Case{7, 0, "-", "red"},
                        Case{7, 1, "7", "yellow"}, Case{49, 1, "49", "yellow"}, Case{50, 1, "50", "orange"},
                        Case{99, 1, "99", "orange"}, Case{120, 1, "99", "orange"}}) {
    // Income is a plain field and does not announce its change, so the redraw comes after both
    // income and build are in place.
    station.incomeOre = k.income;
    station.set_build(item(k.ore));
    station.reset_tile_display();
    EXPECT_EQ(w.buildIndicator->get_text(), k.text) << k.ore << " ore, income " << k.income;
    EXPECT_EQ(w.buildFrame->get_frame_color(), k.frame) << k.ore << " ore, income " << k.income;
    EXPECT_TRUE(w.buildItemIcon->is_visible());
  }
}

TEST(TileDetails, DeselectingEmptiesTheSelectionWindowWhichForgetsItsTile) {
  HudMatch m(16, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.frames(1);
  TileDetails& selected = *m.hud->selectedTileDisplay;
  TileDetails& hovered = *m.hud->hoveredTileDisplay;
  // Selecting also leaves the pointer's hover on the tile, so both windows show it. That lets the
  // test tell apart how each reacts to being emptied.
  m.select_tile(3, 3);
  ASSERT_EQ(selected.current_tile, &m.tile(3, 3));
  ASSERT_EQ(hovered.current_tile, &m.tile(3, 3));
  EXPECT_TRUE(selected.unitIcon->is_visible());

  m.click_tile(3, 3);  // the selected tile again: the selection clears
  EXPECT_EQ(m.view->mouse->get_selected_tile(), nullptr);
  EXPECT_EQ(selected.current_tile, nullptr);
  EXPECT_EQ(selected.playerHandle->get_text(), "---");
  EXPECT_FALSE(selected.unitIcon->is_visible());
  // The emptied window falls back to fixed defaults instead of keeping the ship's last values.
  EXPECT_EQ(selected.strengthIndicator->get_text(), "10");
  EXPECT_DOUBLE_EQ(selected.defenseIndicator->get_value(), 0.0);

  // The same call that emptied the selection is made on the hover window: what it shows is
  // cleared, but current_tile must stay.
  hovered.clear_selection_display();
  EXPECT_EQ(hovered.current_tile, &m.tile(3, 3)) << "the hovered tile's window keeps its tile";
}

TEST(TileDetails, AClickOnTheWindowGlidesTheCameraToItsTile) {
  HudMatch m(16, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.frames(1);
  m.click_tile(3, 3);
  TileDetails& w = *m.hud->hoveredTileDisplay;
  const platform::Rect2 r = w.get_global_rect();
  // An empty rectangle would make the click below land on a meaningless point, so the window must
  // have been laid out first.
  ASSERT_GT(r.size.x, 0.0f);
  m.click_at(r.position + r.size * 0.5f);
  EXPECT_EQ(m.view->mouse->get_selected_tile(), nullptr) << "the click stays on the window";
  // Checked before the frames run: the automatic move shows that the camera travels instead of
  // jumping. After 60 frames it must be within half a unit of the tile on both ground axes.
  EXPECT_TRUE(m.view->camera->get_auto_move());
  m.frames(60);
  const glm::vec3 target = m.tile(3, 3).get_world_loc_3d();
  EXPECT_NEAR(m.view->camera->position.x, target.x, 0.5f);
  EXPECT_NEAR(m.view->camera->position.z, target.z, 0.5f);
}

TEST(TileDetails, TheDarkThemeLightsTheDarkIconSetAndRedrawsTheTileShown) {
  HudMatch m(16, 12);
  m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  m.place(1, QV::UNIT_AURORA, 4, 3);
  m.frames(1);
  TileDetails& w = *m.hud->hoveredTileDisplay;
  m.click_tile(3, 3);
  ASSERT_EQ(w.iconMove->get_texture(), qv::hud_picture(qv::attribute_icon_path("arrow", IconSet::Light)));

  w.change_theme(qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK);
  EXPECT_EQ(w.iconMove->get_texture(), qv::hud_picture(qv::attribute_icon_path("arrow", IconSet::Dark)));
  // The own ship can move, so its arrow comes from the dark set, but its tile has no star, and an
  // unlit icon uses the grey set in the dark theme.
  EXPECT_EQ(w.iconStar->get_texture(), qv::hud_picture(qv::attribute_icon_path("star", IconSet::Grey)));
  EXPECT_EQ(w.defenseIcon->get_texture(), qv::hud_picture(qv::attribute_icon_path("shield", IconSet::Dark)));
  EXPECT_EQ(w.defenseIndicator->get_stylebox("fg"), qv::hud_style("progress_fg_dark"));
  EXPECT_EQ(w.defenseIndicator->get_stylebox("bg"), qv::hud_style("progress_bg_dark"));
  EXPECT_EQ(w.get_background(), QV::get_window_background_style(false, qv::Opts::THEME_DARK).path());
  m.click_tile(4, 3);
  EXPECT_EQ(w.get_background(), QV::get_window_background_style(true, qv::Opts::THEME_DARK).path())
      << "a visible enemy highlights the dark window too";

  // Switching back must keep the highlight of the enemy tile still shown. The light theme's bar
  // has no "fg" style of its own, so the override has to be removed, not replaced.
  w.change_theme(qv::Opts::THEME_DARK, qv::Opts::THEME_LIGHT);
  EXPECT_EQ(w.get_background(), QV::get_window_background_style(true, qv::Opts::THEME_LIGHT).path());
  EXPECT_FALSE(w.defenseIndicator->has_stylebox_override("fg"));
}

}  // namespace
