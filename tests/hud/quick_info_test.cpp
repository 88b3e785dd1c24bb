// The badges over units: one per unit, made when it joins its faction and gone with it, shown
// only where the local player sees, following the unit on the screen; the local player's badges
// fit their unit type and show the actions left, the MPA carried and a station's build state.

#include <gtest/gtest.h>

#include <cmath>

#include "game/board/game_camera.h"
#include "game/hud/quick_info.h"
#include "game/match/build_item.h"
#include "game/match/unit_table.h"
#include "game/match/command_station.h"
#include "game/match/player.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using qv::QuickInfo;
using qv::QV;

qv::QuickInfoLayer& layer(HudMatch& m) { return *m.match.game->get_node_as<qv::QuickInfoLayer>("QuickInfo"); }

int live_badges(HudMatch& m) {
  int n = 0;
  for (platform::Node* child : layer(m).get_children())
    if (dynamic_cast<QuickInfo*>(child) != nullptr && !child->is_queued_for_deletion()) ++n;
  return n;
}

glm::vec2 expected_place(HudMatch& m, const qv::Unit& unit) {
  const glm::vec3 at = unit.get_global_position() + glm::vec3(float(-0.25 * QV::TILE_WIDTH), 0.0f, float(-0.45 * QV::TILE_HEIGHT));
  const glm::vec2 p = m.view->camera->cam->get_camera3d().unproject_position(at, hudtest::SCREEN);
  return {std::round(p.x), std::round(p.y)};
}

TEST(QuickInfo, BadgesComeAndGoWithUnitsAndShowOnlyWhereTheLocalPlayerSees) {
  HudMatch m(16, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
  qv::Unit& near = m.place(1, QV::UNIT_AURORA, 6, 5);
  qv::Unit& far = m.place(1, QV::UNIT_NIGHTHAWK, 15, 11);
  m.frames(2);
  ASSERT_TRUE(m.tile(6, 5).is_visible(0));
  ASSERT_FALSE(m.tile(15, 11).is_visible(0));
  EXPECT_EQ(live_badges(m), 3);

  QuickInfo* own = layer(m).get(hawk);
  QuickInfo* seen = layer(m).get(near);
  QuickInfo* unseen = layer(m).get(far);
  ASSERT_TRUE(own && seen && unseen);
  EXPECT_EQ(own->kind, QuickInfo::PLAYER);
  EXPECT_EQ(seen->kind, QuickInfo::OTHER);
  EXPECT_TRUE(own->is_visible());
  EXPECT_TRUE(seen->is_visible());
  EXPECT_FALSE(unseen->is_visible()) << "a unit out of sight shows no badge";

  // Other factions' badges: the ring between two ornaments in the owner's colour, nothing else.
  const platform::Color red = QV::get_player_color(m.match.player(1).color);
  EXPECT_EQ(seen->leftind->get_self_modulate(), red);
  EXPECT_EQ(seen->rightind->get_self_modulate(), red);
  EXPECT_EQ(seen->arrowind, nullptr);
  EXPECT_EQ(seen->attackind, nullptr);
  EXPECT_EQ(seen->mpaind, nullptr);
  EXPECT_EQ(seen->strength->get_text(), std::to_string(near.get_strength()));

  // Over the unit, to whole pixels, drawn in the order of the tiles; the camera moving takes it along.
  EXPECT_EQ(own->get_anchor(), expected_place(m, hawk));
  EXPECT_EQ(seen->get_anchor(), expected_place(m, near));
  EXPECT_EQ(own->get_z_index(), 12 - 5 + 5);
  EXPECT_EQ(seen->get_z_index(), 12 - 5 + 6);
  m.view->camera->move_to(m.tile(8, 7).get_world_loc_3d());
  m.frames(1);
  EXPECT_EQ(own->get_anchor(), expected_place(m, hawk));
  EXPECT_EQ(seen->get_anchor(), expected_place(m, near));

  // The local player loses sight of the tile: the badge hides; seeing it again shows it.
  hawk.remove_vis_from_tiles();
  m.frames(1);
  EXPECT_FALSE(seen->is_visible());
  EXPECT_TRUE(own->is_visible()) << "own units always show theirs";
  hawk.add_vis_to_tiles();
  m.frames(1);
  EXPECT_TRUE(seen->is_visible());

  // A destroyed unit takes its badge along.
  near.damage_unit(100);
  ASSERT_TRUE(m.settle_units());
  EXPECT_EQ(live_badges(m), 2);
  EXPECT_EQ(layer(m).get(hawk), own);
}

TEST(QuickInfo, BadgesOfUnitsAroundAStationStayApart) {
  HudMatch m(16, 12);
  m.place(0, QV::UNIT_COMMAND_STATION, 8, 6);
  for (qv::QVTile* t : m.tile(8, 6).get_surrounding()) m.place(0, QV::UNIT_NIGHTHAWK, t->x, t->y);
  m.place(1, QV::UNIT_AURORA, 8, 8);
  m.place(1, QV::UNIT_GAUMOND, 9, 8);
  // The start view, one nearer and the farthest.
  for (double zoom : {0.25, 0.5, 0.0}) {
    SCOPED_TRACE(zoom);
    m.view->camera->zoom = zoom;
    m.view->camera->handle_zoom();
    m.view->camera->move_to(m.tile(8, 6).get_world_loc_3d());
    m.frames(3);
    std::vector<QuickInfo*> shown;
    for (platform::Node* child : layer(m).get_children())
      if (auto* b = dynamic_cast<QuickInfo*>(child); b && b->is_visible()) shown.push_back(b);
    ASSERT_EQ(shown.size(), 9u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // Near the unit: never more than a couple of badge heights below its own anchor.
      EXPECT_GE(shown[i]->get_position().y, shown[i]->get_anchor().y);
      EXPECT_LE(shown[i]->get_position().y - shown[i]->get_anchor().y, qv::QuickInfoLayer::MAX_SHIFT);
      EXPECT_EQ(shown[i]->get_position().x, shown[i]->get_anchor().x);
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->get_global_rect().intersects(shown[j]->get_global_rect()))
            << shown[i]->unit->get_tile()->x << "," << shown[i]->unit->get_tile()->y << " and "
            << shown[j]->unit->get_tile()->x << "," << shown[j]->unit->get_tile()->y;
    }
  }
}

TEST(QuickInfo, OwnBadgesFitTheirUnitTypeAndShowActionsAndCargo) {
  HudMatch m(16, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  qv::Unit& cargo = m.place(0, QV::UNIT_CARGOSHIP, 6, 3);
  qv::Unit& station = m.place(0, QV::UNIT_COMMAND_STATION, 9, 6);
  m.frames(2);
  QuickInfo* h = layer(m).get(hawk);
  QuickInfo* c = layer(m).get(cargo);
  QuickInfo* s = layer(m).get(station);
  ASSERT_TRUE(h && c && s);
  EXPECT_EQ(s->kind, QuickInfo::STATION);
  EXPECT_EQ(s->leftind, s->buildind) << "a station's build frame stands on the left";
  EXPECT_EQ(h->leftind, nullptr);

  // A combat ship has no MPA icon, a cargo ship no attack icon, a station no arrow; each is one
  // slot narrower, the icons after the removed one closing up.
  EXPECT_NE(h->arrowind, nullptr);
  EXPECT_NE(h->attackind, nullptr);
  EXPECT_EQ(h->mpaind, nullptr);
  EXPECT_NE(c->arrowind, nullptr);
  EXPECT_EQ(c->attackind, nullptr);
  ASSERT_NE(c->mpaind, nullptr);
  EXPECT_FLOAT_EQ(c->mpaind->get_position().x, c->arrowind->get_position().x + QuickInfo::SLOT);
  EXPECT_EQ(s->arrowind, nullptr);
  ASSERT_NE(s->attackind, nullptr);
  ASSERT_NE(s->mpaind, nullptr);
  EXPECT_FLOAT_EQ(s->attackind->get_position().x, s->circleind->get_position().x + s->circleind->get_size().x);
  EXPECT_FLOAT_EQ(s->mpaind->get_position().x, s->attackind->get_position().x + QuickInfo::SLOT);
  QuickInfo full(QuickInfo::PLAYER);
  EXPECT_FLOAT_EQ(h->get_size().x, full.get_size().x - QuickInfo::SLOT);
  EXPECT_FLOAT_EQ(c->get_size().x, full.get_size().x - QuickInfo::SLOT);

  // Actions left.
  EXPECT_TRUE(h->arrowind->is_visible());
  EXPECT_TRUE(h->attackind->is_visible());
  hawk.set_moves(0);
  EXPECT_FALSE(h->arrowind->is_visible());
  EXPECT_TRUE(h->attackind->is_visible());
  hawk.set_attacks(0);
  EXPECT_FALSE(h->attackind->is_visible());

  // Cargo: none, some, a full hold.
  struct Case {
    int mpa;
    bool shown;
    bool fullCrates;
  };
  for (const Case& k : {Case{0, false, false}, Case{1, true, false}, Case{3, true, false}, Case{4, true, true}}) {
    cargo.set_mpa(k.mpa);
    EXPECT_EQ(c->mpaind->is_visible(), k.shown) << k.mpa;
    EXPECT_EQ(c->mpaind->get_texture(), k.fullCrates ? c->mpaind_full : c->mpaind_reg) << k.mpa;
  }
  station.set_mpa(10);
  EXPECT_EQ(s->mpaind->get_texture(), s->mpaind_reg) << "only a cargo ship shows full crates";

  // Strength: the number and the ring's tint follow the unit.
  hawk.set_strength(2);
  EXPECT_EQ(h->strength->get_text(), "2");
  EXPECT_EQ(h->circleind->get_self_modulate(), qv::strength_color(2, hawk.maxStrength));
}

// A saved game's values restored on units that already carry badges: the badges show them at once
// (strength, ring, actions left and cargo), as they follow the setters.
TEST(QuickInfo, BadgesShowTheStateRestoredFromASavedGame) {
  HudMatch m(16, 12);
  qv::Unit& hawk = m.place(0, QV::UNIT_NIGHTHAWK, 3, 3);
  qv::Unit& cargo = m.place(0, QV::UNIT_CARGOSHIP, 6, 3);
  qv::Unit& enemy = m.place(1, QV::UNIT_AURORA, 4, 3);
  m.frames(2);
  QuickInfo* h = layer(m).get(hawk);
  QuickInfo* c = layer(m).get(cargo);
  QuickInfo* e = layer(m).get(enemy);
  ASSERT_TRUE(h && c && e);
  ASSERT_TRUE(c->mpaind && h->arrowind && h->attackind);

  hawk.restore_state({.strength = 3, .moves = 0, .attacks = 1, .mpa = 0});
  cargo.restore_state({.strength = 7, .moves = 1, .attacks = 0, .mpa = qv::QV::CARGOSHIP_MAX_MPA});
  enemy.restore_state({.strength = 4, .moves = 1, .attacks = 1, .mpa = 0});
  EXPECT_EQ(h->strength->get_text(), "3");
  EXPECT_EQ(h->circleind->get_self_modulate(), qv::strength_color(3, hawk.maxStrength));
  EXPECT_FALSE(h->arrowind->is_visible()) << "no move left";
  EXPECT_TRUE(h->attackind->is_visible());
  EXPECT_EQ(c->strength->get_text(), "7");
  EXPECT_TRUE(c->mpaind->is_visible());
  EXPECT_EQ(c->mpaind->get_texture(), c->mpaind_full);
  EXPECT_EQ(e->strength->get_text(), "4") << "another faction's badge shows its strength too";

  // The values are cut to what the unit can hold, as the setters cut them.
  cargo.restore_state({.strength = 99, .moves = 5, .attacks = 5, .mpa = 99});
  EXPECT_EQ(cargo.get_strength(), cargo.maxStrength);
  EXPECT_EQ(cargo.get_mpa(), qv::QV::CARGOSHIP_MAX_MPA);
  EXPECT_EQ(c->strength->get_text(), std::to_string(cargo.maxStrength));
}

TEST(QuickInfo, TheRingTintFollowsTheShareOfStrengthLeft) {
  struct Case {
    int strength;
    int max;
    platform::Color tint;
  };
  const platform::Color red{1, 0, 0, 1}, orange{1, 0.6f, 0, 1}, yellow{1, 1, 0, 1}, green{0, 1, 0, 1};
  for (const Case& k : {Case{0, 10, red}, Case{2, 10, red}, Case{3, 10, orange}, Case{5, 10, orange},
                        Case{6, 10, yellow}, Case{8, 10, yellow}, Case{9, 10, green}, Case{10, 10, green},
                        Case{1, 5, red}, Case{4, 5, yellow}}) {
    EXPECT_EQ(qv::strength_color(k.strength, k.max), k.tint) << k.strength << "/" << k.max;
  }
}

TEST(QuickInfo, AStationsBuildFrameShowsTheStateOfItsItem) {
  HudMatch m(16, 12, 2, [](int x, int y) {
    qvtest::TileTerrain t;
    t.asteroid = (x == 8 && y == 5);
    t.star = (x == 10 && y == 6);
    return t;
  });
  auto& station = static_cast<qv::CommandStation&>(m.place(0, QV::UNIT_COMMAND_STATION, 9, 6));
  m.frames(2);
  QuickInfo* s = layer(m).get(station);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->buildind->get_frame_color(), "gray");
  EXPECT_EQ(s->buildind->get_display(), nullptr);

  auto item = [](int type, int ore) {
    auto i = std::make_shared<qv::BuildItem>(qv::unit_data(type));
    i->dossier.oreCost = ore;
    return i;
  };
  struct Case {
    int type;
    int ore;
    int incomeOre;
    int stock;
    const char* frame;
  };
  for (const Case& k : {Case{QV::UNIT_NIGHTHAWK, 0, 1, 0, "green"}, Case{QV::UNIT_MPA, 0, 1, 10, "red"},
                        Case{QV::UNIT_MPA, 0, 1, 3, "green"}, Case{QV::UNIT_NIGHTHAWK, 5, 1, 0, "yellow"},
                        Case{QV::UNIT_THANANOS, 40, 1, 0, "orange"}, Case{QV::UNIT_NIGHTHAWK, 5, 0, 0, "red"},
                        // Paid needs no income: it is ready, not impossible.
                        Case{QV::UNIT_NIGHTHAWK, 0, 0, 0, "green"}}) {
    station.incomeOre = k.incomeOre;
    station.set_mpa(k.stock);
    station.set_build(item(k.type, k.ore));
    station.update_indicators();
    EXPECT_EQ(s->buildind->get_frame_color(), k.frame) << k.type << " ore " << k.ore << " income " << k.incomeOre;
    EXPECT_EQ(s->buildind->get_display(), qv::hud_picture(QV::unit_icons(k.type).path()));
    EXPECT_TRUE(s->buildind->icon->is_visible());
  }
  station.set_build(nullptr);
  station.update_indicators();
  EXPECT_EQ(s->buildind->get_frame_color(), "gray");
  EXPECT_FALSE(s->buildind->icon->is_visible());
}

}  // namespace
