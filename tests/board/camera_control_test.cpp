// The camera rig: heights by zoom, key panning speeds, clamps to the board, zoom keys, glides and
// the camera's draw to attacks, with synthetic key events and a fixed delta.

#include "game/board/camera_control.h"

#include <gtest/gtest.h>

#include "game/foundation/qv.h"
#include "game/match/arena.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "support/board_fixture.h"
#include "support/match_fixture.h"

namespace {

// Drives the camera rig with made-up key events and fixed time steps, and checks its position,
// velocity, zoom and glides. Key events only change what is held; the rig reacts when the tree
// runs a frame, so tests push keys first and then step. Before a match is started the rig ignores
// frames, which is why nearly every rig test begins with start_saved_match. Calls such as move_by,
// move_to and transition_to act on the rig directly. The attack cases build a match of their own
// and ask only whether a glide begins.
constexpr double DELTA = 1.0 / 60.0;

// An interface whose answers are plain flags, so that a test can change them between frames while
// the rig holds a pointer to it.
class Hud : public qv::HudState {
 public:
  bool focused = false;
  bool off = false;
  bool debrief = false;
  bool is_focused() const override { return focused; }
  bool disabled() const override { return off; }
  bool has_debrief() const override { return debrief; }
};

class CameraRig : public testing::Test {
 protected:
  // The tree owns the camera and steps it, while the arena stays outside the tree and is known to
  // the rig only by pointer.
  CameraRig() : arena(qvtest::make_arena(64, 64)) {
    camera = tree.get_root()->add_child(std::make_unique<qv::CameraControl>());
    camera->set_arena(arena.get());
    camera->set_hud(&hud);
  }

  void key(platform::Key k, bool down) { tree.push_input(platform::InputEventKey(k, down)); }
  void frames(int n, double delta = DELTA) {
    for (int i = 0; i < n; ++i) tree.iteration(delta);
  }
  // One full key stroke. The frame between press and release lets the rig see the key held, and
  // the last frame lets it act on the release.
  void release(platform::Key k) {
    key(k, true);
    frames(1);
    key(k, false);
    frames(1);
  }
  // Zoom moves the camera inside the rig; the rig's own position stays on the plane of the board.
  float height() const { return camera->cam->position.y; }

  platform::SceneTree tree;
  std::unique_ptr<qv::Arena> arena;
  Hud hud;
  qv::CameraControl* camera = nullptr;
};

TEST_F(CameraRig, HeightFollowsTheZoomAlongItsCurve) {
  // The curve is steeper at the far end: halfway it is at 60, where a straight line from 200 to 40
  // would be at 120.
  const struct {
    double zoom;
    double height;
  } cases[] = {{0.0, 200.0}, {0.25, 107.5}, {0.5, 60.0}, {1.0, 40.0}};
  for (const auto& c : cases) EXPECT_NEAR(qv::CameraControl::height_for(c.zoom), c.height, 1e-9) << c.zoom;
}

TEST_F(CameraRig, IsStillUntilTheMatchStartsOverTheStartTileAt107AndAHalf) {
  key(platform::Key::Right, true);
  frames(10);
  EXPECT_EQ(camera->position, glm::vec3(0.0f)) << "no per-frame step before the match has loaded";
  // Let go before the map is ready, or the held key would pan the rig away from the centre checked
  // next.
  key(platform::Key::Right, false);
  camera->map_initialized();
  const glm::vec2 size = camera->world_size();
  EXPECT_FLOAT_EQ(size.x, static_cast<float>(64 * qv::QV::TILE_WIDTH * 0.75 + qv::QV::TILE_WIDTH * 0.25));
  // With tiles 16 wide, 64 columns span 64 * 12 + 4 = 772 units, so the rig waits at x = 386.
  EXPECT_FLOAT_EQ(camera->position.x, size.x / 2.0f);
  EXPECT_FLOAT_EQ(camera->position.z, size.y / 2.0f);

  const glm::vec3 start = arena->get_tile(5, 7)->get_world_loc_3d();
  camera->start_new_match(start);
  EXPECT_FLOAT_EQ(camera->position.x, start.x);
  EXPECT_FLOAT_EQ(camera->position.z, start.z);
  EXPECT_NEAR(height(), 107.5f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->cam->far, 350.0f);
  // The rig's point is the middle of the screen.
  const glm::vec2 centre = camera->cam->get_camera3d().unproject_position(start, {1280, 720});
  // The start tile is projected to the screen; half of 1280 x 720 is (640, 360).
  EXPECT_NEAR(centre.x, 640.0f, 0.05f);
  EXPECT_NEAR(centre.y, 360.0f, 0.05f);
}

TEST_F(CameraRig, ASavedMatchKeepsItsPlaceAndAZoomWithinRange) {
  // An arbitrary far plane that must survive: a new match sets it to 350, while a saved one leaves
  // it alone.
  camera->cam->far = 123.0f;
  camera->start_saved_match(40.0, 60.0, 7.0);
  // A stored zoom of 7 is cut to 1, and one of -2 to 0, so the height stays between 40 and 200.
  EXPECT_DOUBLE_EQ(camera->zoom, 1.0);
  EXPECT_NEAR(height(), 40.0f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->cam->far, 123.0f);
  EXPECT_FLOAT_EQ(camera->position.x, 40.0f);
  camera->start_saved_match(40.0, 60.0, -2.0);
  EXPECT_DOUBLE_EQ(camera->zoom, 0.0);
}

TEST_F(CameraRig, HeldPanKeysApproachTheTopSpeedOfTheZoomPerFrame) {
  for (const auto& [zoom, top] : {std::pair{0.0, 12.0f}, std::pair{1.0, 2.5f}}) {
    // Starting at x = 10 leaves room for the run. 61 frames at 12 units or less end at 742 at
    // most, short of the edge at 772, where the clamp would spoil the measured step.
    camera->start_saved_match(10.0, 400.0, zoom);
    // The velocity left from the round before must not count in this one.
    camera->vel = {0.0f, 0.0f};
    key(platform::Key::Right, true);
    frames(60);
    EXPECT_NEAR(camera->vel.x, top, 0.01f) << "zoom " << zoom;
    const float before = camera->position.x;
    frames(1);
    EXPECT_NEAR(camera->position.x - before, top, 0.01f) << "per frame, whatever the delta";
    key(platform::Key::Right, false);
    frames(120);
    EXPECT_NEAR(camera->vel.x, 0.0f, 0.01f) << "decays once let go";
  }
}

TEST_F(CameraRig, DiagonalPanningIsNoFasterThanStraight) {
  camera->start_saved_match(400.0, 400.0, 0.0);
  key(platform::Key::Right, true);
  key(platform::Key::Down, true);
  frames(60);
  // Each axis gets about 8.49 of the 12. Without the limit on length, both at full speed would
  // make 16.97.
  EXPECT_NEAR(glm::length(camera->vel), 12.0f, 0.01f);
  EXPECT_GT(camera->vel.y, 0.0f) << "camera_down moves towards +z";
}

TEST_F(CameraRig, ASlowFrameCannotCarryTheVelocityPastItsTarget) {
  camera->start_saved_match(400.0, 400.0, 0.0);
  key(platform::Key::Right, true);
  frames(1, 0.5);  // weight 5.25 unclamped
  // The weight is capped at 1, so one long frame lands on the target speed; uncapped, it would
  // reach 12 * 5.25 = 63.
  EXPECT_FLOAT_EQ(camera->vel.x, 12.0f);
  frames(1, 3.0);
  EXPECT_FLOAT_EQ(camera->vel.x, 12.0f);
}

TEST_F(CameraRig, KeysDragsAndJumpsStayOnTheBoard) {
  const glm::vec2 size = camera->world_size();
  camera->start_saved_match(5.0, 5.0, 0.0);
  key(platform::Key::Left, true);
  key(platform::Key::Up, true);
  frames(30);
  EXPECT_EQ(camera->position.x, 0.0f);
  EXPECT_EQ(camera->position.z, 0.0f);
  key(platform::Key::Left, false);
  key(platform::Key::Up, false);
  // Far beyond the board in both axes, so the rig must stop exactly on the far corner.
  camera->move_by({1e6f, 1e6f});
  EXPECT_EQ(camera->position.x, size.x);
  EXPECT_EQ(camera->position.z, size.y);
  camera->move_to({-50.0f, 9.0f, 1e5f});
  EXPECT_EQ(camera->position.x, 0.0f);
  EXPECT_EQ(camera->position.z, size.y);
  // A point within the board is taken as it is.
  camera->move_to({30.0f, 0.0f, 40.0f});
  EXPECT_EQ(camera->position, glm::vec3(30.0f, 0.0f, 40.0f));
}

TEST_F(CameraRig, DragsMoveByTheZoomsWorldUnitsPerPixel) {
  camera->start_saved_match(500.0, 500.0, 0.0);
  camera->move_by({10.0f, -20.0f});
  // At zoom 0 a pixel is worth half a unit: 10 pixels move x by 5, and -20 move z by -10.
  EXPECT_FLOAT_EQ(camera->position.x, 505.0f);
  EXPECT_FLOAT_EQ(camera->position.z, 490.0f);
  camera->zoom = 1.0;
  camera->move_by({100.0f, 0.0f});
  // At zoom 1 a pixel is worth 0.05 units, so 100 pixels again make 5.
  EXPECT_FLOAT_EQ(camera->position.x, 510.0f);
}

TEST_F(CameraRig, TwentyZoomInReleasesReachTheNearestHeight) {
  camera->start_saved_match(100.0, 100.0, 0.0);
  // Each release adds 0.05, and 20 of them cover the whole range from 0 to 1.
  for (int i = 0; i < 20; ++i) release(platform::Key::Equal);
  EXPECT_NEAR(camera->zoom, 1.0, 1e-9);
  EXPECT_NEAR(height(), 40.0f, 1e-3f);
  for (int i = 0; i < 3; ++i) release(platform::Key::Equal);
  EXPECT_NEAR(camera->zoom, 1.0, 1e-9);
  release(platform::Key::Minus);
  // The three extra releases were not stored up: one step back is felt at once.
  EXPECT_NEAR(camera->zoom, 0.95, 1e-9);
  // Holding a zoom key does nothing until it is let go.
  key(platform::Key::Minus, true);
  frames(10);
  EXPECT_NEAR(camera->zoom, 0.95, 1e-9);
}

TEST_F(CameraRig, ZoomKeysWaitForTheInterfaceButPanKeysWorkBehindTheDebrief) {
  camera->start_saved_match(300.0, 300.0, 0.5);
  hud.focused = true;
  release(platform::Key::Equal);
  EXPECT_DOUBLE_EQ(camera->zoom, 0.5);
  hud.focused = false;
  hud.off = true;
  release(platform::Key::Equal);
  EXPECT_DOUBLE_EQ(camera->zoom, 0.5);
  key(platform::Key::Right, true);
  frames(5);
  EXPECT_FLOAT_EQ(camera->position.x, 300.0f) << "disabled interface, no debrief: no panning";
  // The interface is still disabled and the key still held; the debrief alone opens panning again.
  hud.debrief = true;
  frames(5);
  EXPECT_GT(camera->position.x, 300.0f) << "panning behind the debrief";
}

TEST_F(CameraRig, AGlideEndsExactlyOnItsPointAndAPanKeyStopsIt) {
  camera->start_saved_match(100.0, 100.0, 0.25);
  const glm::vec3 target = arena->get_tile(20, 20)->get_world_loc_3d();
  camera->transition_to(target);
  ASSERT_TRUE(camera->get_auto_move());
  frames(17);  // 0.283 s
  EXPECT_TRUE(camera->get_auto_move());
  EXPECT_NE(camera->position, target);
  // The 18th frame brings the glide to 0.3 s, its full length.
  frames(1);
  EXPECT_FALSE(camera->get_auto_move());
  // Exact equality holds because the last step puts the rig on the target instead of leaving it a
  // rounding error away. The clock returns to 0, ready for the next glide.
  EXPECT_EQ(camera->position, target);
  EXPECT_DOUBLE_EQ(camera->autoMoveTme, 0.0);

  camera->transition_to(arena->get_tile(2, 2)->get_world_loc_3d());
  frames(5);
  const glm::vec3 midway = camera->position;
  camera->vel = {0.0f, 0.0f};
  key(platform::Key::Right, true);
  frames(1);
  EXPECT_FALSE(camera->get_auto_move());
  // Only z is compared, since the right key has already begun to move x.
  EXPECT_NEAR(camera->position.z, midway.z, 1e-3f) << "stopped where it was";
}

TEST_F(CameraRig, AGlideIsNotClampedToTheBoard) {
  camera->start_saved_match(10.0, 10.0, 0.25);
  camera->transition_to({-40.0f, 0.0f, -40.0f});
  frames(18);
  EXPECT_EQ(camera->position, glm::vec3(-40.0f, 0.0f, -40.0f));
  // Once it has ended, panning clamps again.
  frames(1);
  // No key is down here, so the clamp belongs to the ordinary frame and not to key handling.
  EXPECT_EQ(camera->position, glm::vec3(0.0f, 0.0f, 0.0f));
}

// One row of the table. A zoomToAttacks of 0 keeps the camera still, 1 follows attacks on the
// local faction, and 2 also follows attacks between others on tiles the local player sees.
struct AttackCase {
  int zoomToAttacks;
  int attacker;  // faction; 0 is local
  int defender;
  bool defenderSeen;
  bool near;     // the rig stands within 32 world units
  bool glides;
};

class ZoomToAttack : public testing::TestWithParam<AttackCase> {};

TEST_P(ZoomToAttack, DrawsTheCameraByTheSetting) {
  const AttackCase& c = GetParam();
  qvtest::MatchFixture match(20, 20, 3);
  auto* camera = match.tree.get_root()->add_child(std::make_unique<qv::CameraControl>());
  camera->set_arena(match.game->get_arena());
  qv::Unit& attacker = match.place(c.attacker, qv::QV::UNIT_NIGHTHAWK, 10, 10);
  qv::Unit& defender = match.place(c.defender, qv::QV::UNIT_NIGHTHAWK, 10, 11);
  // Faction 0 sees the defender's tile only through a unit of its own next to it.
  if (c.defenderSeen && c.attacker != 0 && c.defender != 0) match.place(0, qv::QV::UNIT_NIGHTHAWK, 11, 11);
  // Guards the setup: a unit sees its own tile, so faction 0 sees the defender's tile when it has
  // a unit in the fight or the extra one beside it.
  ASSERT_EQ(defender.get_tile()->is_visible(0), c.defenderSeen || c.attacker == 0 || c.defender == 0);
  camera->zoomToAttacks = c.zoomToAttacks;
  const glm::vec3 point = defender.get_tile()->get_world_loc_3d();
  // The near case stands about 28.3 units off, the length of (20, 20), and so inside the 32 that
  // count as near. The far case starts at the board's corner, over 100 units away.
  camera->position = c.near ? point + glm::vec3(20.0f, 0.0f, 20.0f) : glm::vec3(0.0f);
  camera->zoom_to_attack(attacker, defender);
  EXPECT_EQ(camera->get_auto_move(), c.glides);
  if (c.glides) {
    // The glide heads for the defender's tile, not the attacker's.
    EXPECT_EQ(camera->moveTo, point);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, ZoomToAttack,
                         testing::Values(AttackCase{1, 1, 2, true, false, false},   // bot on bot
                                         AttackCase{1, 1, 0, true, false, true},    // bot on us
                                         AttackCase{1, 1, 0, true, true, false},    // already near
                                         AttackCase{2, 1, 2, true, false, true},    // seen tile
                                         AttackCase{2, 1, 2, false, false, false},  // unseen tile
                                         AttackCase{0, 1, 0, true, false, false},   // never
                                         AttackCase{2, 0, 1, true, false, false}));  // our own attack

}  // namespace
