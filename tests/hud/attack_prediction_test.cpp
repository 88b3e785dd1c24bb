// The prediction panel of the Attack action: the two estimated losses beside the hovered target,
// placed by its tile on the screen, opened with a wipe and closed when another tile is hovered,
// the target is confirmed or the action ends.

#include <gtest/gtest.h>

#include <cmath>

#include "game/board/game_camera.h"
#include "game/hud/attack_prediction.h"
#include "game/match/combat.h"
#include "game/match/player.h"
#include "hud/hud_fixture.h"

namespace {

using hudtest::HudMatch;
using qv::AttackPrediction;
using qv::QV;

// A panel that is already queued for deletion is left out even though the tree still holds it,
// while a panel that is playing its closing wipe still counts. The tests rely on this difference:
// two entries mean one open and one wiping away.
std::vector<AttackPrediction*> panels(HudMatch& m) {
  std::vector<AttackPrediction*> out;
  for (platform::Node* child : m.hud->attackPredictionDisplay->get_children())
    if (auto* p = dynamic_cast<AttackPrediction*>(child); p && !p->is_queued_for_deletion()) out.push_back(p);
  return out;
}

// Returns the first panel that is not closing, or null when there is none or every one is on its
// way out.
AttackPrediction* open_panel(HudMatch& m) {
  for (AttackPrediction* p : panels(m))
    if (!p->closing) return p;
  return nullptr;
}

// Projects a point half a tile width along x from the tile's location, then goes 24 pixels left
// and half the panel's height up. The result is rounded to whole pixels, so it can be compared
// exactly. It uses the camera as it stands at the call, so call it again after the camera has
// moved.
glm::vec2 expected_place(HudMatch& m, const qv::QVTile& tile) {
  const glm::vec3 at = tile.get_world_loc_3d() + glm::vec3(float(QV::TILE_HALF_WIDTH), 0.0f, 0.0f);
  const glm::vec2 p = m.view->camera->cam->get_camera3d().unproject_position(at, hudtest::SCREEN);
  return {std::round(p.x - 24.0f), std::round(p.y - AttackPrediction::HEIGHT / 2.0f)};
}

// Sets a Nighthawk of player 0 between two ships of player 1 on neighbouring tiles and leaves the
// Attack action active, so the next click on a or b picks a target. The pointers lead into the
// match, which must outlive this object.
struct Duel {
  explicit Duel(HudMatch& match) : m(match) {
    hawk = &m.place(0, QV::UNIT_NIGHTHAWK, 5, 5);
    a = m.tile(5, 5).get_surrounding()[0];
    b = m.tile(5, 5).get_surrounding()[3];
    enemy = &m.place(1, QV::UNIT_NIGHTHAWK, a->x, a->y);
    cargo = &m.place(1, QV::UNIT_CARGOSHIP, b->x, b->y);
    m.open_bar(5, 5);
    m.press("Attack");
  }
  HudMatch& m;
  qv::Unit* hawk = nullptr;
  qv::Unit* enemy = nullptr;
  qv::Unit* cargo = nullptr;
  qv::QVTile* a = nullptr;
  qv::QVTile* b = nullptr;
};

TEST(AttackPrediction, ShowsBothLossesBesideTheHoveredTarget) {
  HudMatch m(14, 12);
  Duel d(m);
  m.click_tile(d.a->x, d.a->y);
  AttackPrediction* panel = open_panel(m);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tile, d.a);
  const int loss = qv::Combat::calc_attack_amount(*d.hawk, *d.enemy, true);
  // The counter-attack is computed with the strength the defender has left, held at 0: strength 5
  // and a loss of 8 give 0, not -3.
  const int back = qv::Combat::calc_counter_attack_amount(*d.enemy, *d.hawk, true, std::max(0, d.enemy->get_strength() - loss));
  ASSERT_GT(loss, 0);
  EXPECT_EQ(panel->defenderValue->get_text(), std::to_string(-loss));
  EXPECT_EQ(panel->attackerValue->get_text(), back > 0 ? std::to_string(-back) : "0");
  EXPECT_EQ(panel->attackerFrame->get_frame_color(), QV::get_player_color_name(m.match.player(0).color));
  EXPECT_EQ(panel->defenderFrame->get_frame_color(), QV::get_player_color_name(m.match.player(1).color));
  EXPECT_EQ(panel->wanted, expected_place(m, *d.a));
  m.settle_ui();
  EXPECT_FALSE(panel->opening);

  // The camera moves: the panel stays beside its tile.
  m.view->camera->move_to(m.tile(9, 8).get_world_loc_3d());
  // Both sides of the check read the same camera after this frame, so it holds whether or not the
  // camera has finished its move.
  m.frames(1);
  EXPECT_EQ(panel->wanted, expected_place(m, *d.a));

  // A target that cannot strike back shows 0 for the attacker.
  m.click_tile(d.b->x, d.b->y);
  AttackPrediction* other = open_panel(m);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, panel);
  EXPECT_EQ(other->tile, d.b);
  EXPECT_EQ(other->attackerValue->get_text(), "0");
  EXPECT_TRUE(panel->closing) << "hovering another target closes the first";
  EXPECT_EQ(panels(m).size(), 2u) << "the first wipes away";
  m.settle_ui();
  EXPECT_EQ(panels(m).size(), 1u);

  // Confirming the target closes the panel.
  m.click_tile(d.b->x, d.b->y);
  m.settle_ui();
  EXPECT_TRUE(panels(m).empty());
}

TEST(AttackPrediction, HoveringAwayWhileItOpensRemovesItAtOnce) {
  HudMatch m(14, 12);
  Duel d(m);
  m.click_tile(d.a->x, d.a->y);
  AttackPrediction* panel = open_panel(m);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->opening);
  // No settle_ui before this click: it would let the opening wipe end, and the panel would then
  // leave through the closing wipe instead.
  m.click_tile(8, 8);  // an empty tile out of range
  m.frames(1);
  EXPECT_TRUE(panels(m).empty()) << "no closing wipe for a panel still opening";

  // Ending the action closes an open panel too.
  m.click_tile(d.a->x, d.a->y);
  m.settle_ui();
  ASSERT_NE(open_panel(m), nullptr);
  m.right_click();
  m.settle_ui();
  EXPECT_TRUE(panels(m).empty());
}

TEST(AttackPrediction, ValuesReadAsLossesAndTheirFramesTakeTheFactionsColours) {
  qvtest::MatchFixture match(6, 6, 3);
  struct Case {
    int loss;
    const char* text;
  };
  // A loss below zero is held at 0, so -3 reads "0" and never as a gain.
  for (const Case& k : {Case{0, "0"}, Case{-3, "0"}, Case{1, "-1"}, Case{12, "-12"}}) {
    AttackPrediction panel(match.game);
    panel.set_attacker(2, QV::UNIT_AURORA, k.loss);
    panel.set_defender(1, QV::UNIT_COMMAND_STATION, k.loss);
    EXPECT_EQ(panel.attackerValue->get_text(), k.text);
    EXPECT_EQ(panel.defenderValue->get_text(), k.text);
    EXPECT_EQ(panel.attackerFrame->get_frame_color(), QV::get_player_color_name(match.player(2).color));
    EXPECT_EQ(panel.defenderFrame->get_frame_color(), QV::get_player_color_name(match.player(1).color));
  }
}

}  // namespace
