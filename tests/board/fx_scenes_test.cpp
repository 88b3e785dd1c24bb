// Effect scenes: flame chains, the gravity bomb, missiles, engine plumes and sparks, heal spheres
// and damage numbers, each stepped with a fixed delta until it has freed itself.

#include "game/board/fx/effect_scenes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "game/board/camera_control.h"
#include "game/board/fx/fx_control.h"
#include "game/board/resources.h"
#include "game/foundation/math_combat.h"
#include "game/match/animations/destroy_unit.h"
#include "game/foundation/audio.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"
#include "support/match_fixture.h"

namespace {

using qv::QV;
// Runs effect scenes inside a small match and checks their timing, placement and clean-up in steps
// of a sixtieth of a second. The Scenes tests mostly follow one effect through its life, added
// directly or spawned through the effects control. The Placed tests call the control's spawn
// methods and then look up the results by type under the game's effects node. Both fixtures add
// the control to the game first, since the spawn calls go through it. Effects free themselves, so
// weak handles tell when they are gone.
constexpr double FRAME = 1.0 / 60.0;

// Fixture for following single effects. It offers a way to add a node directly and a way to wait
// until that node is freed.
class Scenes : public testing::Test {
 protected:
  Scenes() { match.game->add_child(std::make_unique<qv::FxControl>()); }
  template <typename T>
  T* add(std::unique_ptr<T> node) {
    return match.game->effects->add_child(std::move(node));
  }
  template <typename T>
  int frames_until_freed(const platform::Weak<T>& node, int limit = 2000) {
    // Returns the frames stepped, or the limit if the node outlived it, so a caller who needs
    // proof of the release must test the handle too. An empty handle gives 0.
    int frames = 0;
    while (node && frames < limit) {
      match.step();
      ++frames;
    }
    return frames;
  }
  qv::FxControl& fx() { return *match.game->get_node_as<qv::FxControl>(qv::FxControl::NODE_NAME); }
  qvtest::MatchFixture match{12, 12, 2};
};

TEST_F(Scenes, AFlameChainStartsSeveralFlamesInALongFrameEachAgedAsIfOnTime) {
  qv::FlameTrail* trail = add(std::make_unique<qv::FlameTrail>());
  platform::Weak<qv::FlameTrail> alive(trail);
  trail->init(22, 0.1, 6.0, 0.2, 1.0, 5.0, 6.8, 0.86, 3.3, -0.28, 0.28, 0.3);
  // 22 flames spread over 0.1 s and 6 units start about 0.0045 s and 0.27 units apart. The last
  // one, number 21, therefore sits at about 5.73, not at 6.
  EXPECT_DOUBLE_EQ(trail->interval, 0.1 / 22);
  EXPECT_DOUBLE_EQ(trail->margin, 6.0 / 22);
  EXPECT_DOUBLE_EQ(trail->particles[21].place.z, static_cast<float>(21 * 6.0 / 22));
  match.step();
  // tme starts at one interval, so a 1/60 s frame holds 1 + 220/60 intervals: four flames.
  EXPECT_EQ(trail->startedFlames, 4);
  // The flames start in the same frame, yet their ages differ by exactly one interval. Without
  // that correction a slow frame would show them as a single clump.
  for (int j = 1; j < 4; ++j)
    EXPECT_NEAR(trail->particles[j - 1].tmeAlive - trail->particles[j].tmeAlive, trail->interval, 1e-9);
  // After two frames the clock holds 1 + 440/60, or about 8.3 intervals, so roughly eight flames
  // have started.
  match.step();
  EXPECT_GE(trail->startedFlames, 7);
  EXPECT_LE(trail->startedFlames, 8);
  const int frames = frames_until_freed(alive);
  EXPECT_FALSE(alive) << "a chain that removes itself on finish is gone";
  // The bound is 0.1 s for starting the flames plus 3.3 s for the longest life. The 2 adds the
  // frames stepped before the counting began.
  EXPECT_LE((frames + 2) * FRAME, 0.1 + 3.3 + 2 * FRAME);

  qv::FlameTrail* kept = add(std::make_unique<qv::FlameTrail>());
  kept->removeOnFinish = false;
  kept->init(4, 0.05, 2.0, 0.2, 1.0, 1.0, 1.0, 0.2, 0.2, 0.0, 0.0, 1.0);
  // 30 frames are half a second, well beyond the 0.05 s of starting and 0.2 s of life this chain
  // needs.
  match.step(30);
  EXPECT_TRUE(kept->fin);
  EXPECT_FALSE(kept->is_processing());
  EXPECT_FALSE(kept->is_queued_for_deletion()) << "its owner frees it";
}

TEST_F(Scenes, TheTipScaleShrinksTheFlamesAlongTheArm) {
  struct Case {
    double tipScale;
    double shrinkPerFlame;  // of a chain of 10
  };
  // The shrink per flame is (1 - tipScale) / 10 with the scale held between 0 and 1, so -3 acts
  // like 0 and 4 like 1. For 0.5, flame 9 has the factor 0.55, and its size lies between 1.1 and
  // 1.65.
  for (const Case c : {Case{1.0, 0.0}, Case{0.0, 0.1}, Case{0.5, 0.05}, Case{-3.0, 0.1}, Case{4.0, 0.0}}) {
    qv::FlameTrail* trail = add(std::make_unique<qv::FlameTrail>());
    trail->init(10, 1.0, 5.0, 1.0, 1.0, 2.0, 3.0, 1.0, 1.0, 0.0, 0.0, c.tipScale);
    for (int i = 0; i < 10; ++i) {
      const double scale = 1.0 - i * c.shrinkPerFlame;
      EXPECT_GE(trail->particles[i].size, 2.0 * scale - 1e-9) << c.tipScale;
      EXPECT_LE(trail->particles[i].size, 3.0 * scale + 1e-9) << c.tipScale;
    }
    trail->init(3, 1.0, 5.0, 1.0, 1.0, 2.0, 3.0, 1.0, 1.0, 0.0, 0.0, c.tipScale);
    EXPECT_EQ(trail->particles.size(), 3u) << "a second init starts over";
    EXPECT_EQ(trail->startedFlames, 0);
  }
}

// Stands in for the attack that waits on the bomb. It ends only when the flag is set, so the test
// can see exactly when the bomb lets go.
struct BombWait : qv::UnitAnimation, qv::BombWaiter {
  bool update(double) override { return fin; }
};

TEST_F(Scenes, AGravityBombImplodesThenExplodesAndOnlyThenReleasesItsAttack) {
  auto waiting = std::make_shared<BombWait>();
  auto owned = std::make_unique<qv::GravityBomb>();
  // The waiter, the debris lifetime and the mask choice are set before the bomb enters the tree,
  // where it is set up.
  owned->anim = waiting;
  owned->debris->lifetime = 1.0;
  owned->setMask = true;
  qv::GravityBomb* bomb = add(std::move(owned));
  platform::Weak<qv::GravityBomb> alive(bomb);
  EXPECT_DOUBLE_EQ(bomb->implodeLength, 0.15);
  EXPECT_NEAR(bomb->length, 1.773427, 1e-9);
  EXPECT_EQ(bomb->sCols.size(), 6u);
  EXPECT_TRUE(bomb->material->has_shader_param("mask_tex"));
  EXPECT_TRUE(bomb->sphere1->material->has_shader_param("mask_tex"));
  EXPECT_FALSE(bomb->sphere1->is_visible());
  // The starting turn varies between 20 and 90 degrees, so only its range can be checked, in
  // radians.
  const float turn = bomb->sphere1->rotation.y;
  EXPECT_GE(turn, 20.0f * 3.14159f / 180.0f);
  EXPECT_LE(turn, 90.0f * 3.14159f / 180.0f + 1e-4f);
  // Ten frames are about 0.167 s, just past the 0.15 s of implosion.
  match.step(10);
  EXPECT_TRUE(bomb->explode);
  EXPECT_TRUE(bomb->sphere1->is_visible() && bomb->sphere2->is_visible());
  float biggest = 0;
  int frames = 10;
  while (alive && frames < 1000) {
    // The sphere goes with the bomb, so its scale has to be sampled before each step.
    biggest = std::max(biggest, alive->sphere1->scale.x);
    EXPECT_FALSE(waiting->fin);
    match.step();
    ++frames;
  }
  EXPECT_FALSE(alive);
  EXPECT_TRUE(waiting->fin);
  // The bomb's length counts the explosion alone; the implosion comes on top. Together they take
  // about 1.92 s, or 115 frames.
  EXPECT_NEAR(frames * FRAME, 0.15 + 1.773427, 3 * FRAME);
  // Division by the starting scale of 0.3 gives the growth, so the peak scale is about 2.4.
  EXPECT_NEAR(biggest / 0.3f, 8.0f, 0.1f) << "the spheres grow to 8 times their size";
}

// Never ends on its own, so it stays on the launcher and its hit count can still be read after the
// missile has gone.
struct MissileWait : qv::UnitAnimation, qv::MissileWaiter {
  bool update(double) override { return false; }
};

TEST_F(Scenes, AMissileFliesItsCurveAtSixtyFourAUnitAndReportsItsArrivalOnce) {
  for (const bool station : {true, false}) {
    for (const int owner : {0, 1}) {
      // Each case gets a fresh match, so effects left by an earlier missile cannot affect the
      // child counts or be taken for this one's blast.
      qvtest::MatchFixture m(12, 12, 2);
      m.game->add_child(std::make_unique<qv::FxControl>());
      qv::Unit& launcher = m.place(owner, station ? QV::UNIT_COMMAND_STATION : QV::UNIT_THANANOS, 2, 2);
      auto waiting = std::make_shared<MissileWait>();
      launcher.set_animation(waiting);
      qv::Spatial spawn;
      // A level flight from z = 0 to z = 64, which makes the expected length and the impact point
      // easy to state.
      const qv::Attack::Shot shot{{0, 2, 0}, {0, 2, 64}, {0, 1, 0}};
      auto owned = std::make_unique<qv::Missile>();
      owned->unit = &launcher;
      owned->spawnAudio = false;
      // The curve has to exist before the missile joins the tree, because the missile takes its
      // first position on it at once.
      owned->calc_curve(shot, spawn);
      EXPECT_NEAR(owned->length, 64.0, 0.5) << "a straight flight";
      qv::Missile* missile = m.game->effects->add_child(std::move(owned));
      platform::Weak<qv::Missile> alive(missile);
      EXPECT_FLOAT_EQ(missile->body->scale.x, station ? 0.57f : 1.0f);
      // No frame has run yet, but the missile already stands 2 percent along the curve: 0.02 * 64
      // = 1.28.
      EXPECT_NEAR(missile->position.z, 1.28, 0.05);
      // This count includes the missile. Once it has freed itself, the count can only be as high
      // again if something took its place.
      const int before = m.game->effects->get_child_count();
      int frames = 0;
      while (alive && frames < 200) {
        m.step();
        ++frames;
      }
      // 64 units at 64 units a second take one second, or 60 frames.
      EXPECT_NEAR(frames, 60, 1);
      EXPECT_EQ(waiting->shotsHit, 1);
      // The extra frames would reveal a hit that was reported a second time.
      m.step(5);
      EXPECT_EQ(waiting->shotsHit, 1);
      ASSERT_GE(m.game->effects->get_child_count(), before) << "the impact effect";
      auto* blast = dynamic_cast<qv::Particles_OneShot*>(m.game->effects->get_child(-1));
      ASSERT_NE(blast, nullptr);
      EXPECT_EQ(blast->setMask, owner != 0) << "masked unless the local player fired it";
      EXPECT_NEAR(blast->position.z, 64.0f, 1e-3);
      launcher.set_animation(nullptr);
    }
  }
}

TEST_F(Scenes, APointLabelRisesFadesAndGoesAfterTwoSeconds) {
  fx().spawn_point_loss(match.tile(5, 5), 0);
  auto* layer = match.game->get_node(qv::FxControl::POINT_LOSS_LAYER);
  ASSERT_NE(layer, nullptr);
  auto* label = dynamic_cast<qv::PointLoss*>(layer->get_child(0));
  ASSERT_NE(label, nullptr);
  platform::Weak<qv::PointLoss> alive(label);
  EXPECT_EQ(label->get_text(), "0");
  const platform::Color green{0.0f, 1.0f, 0.0f, 1.0f};
  EXPECT_EQ(label->get_color("font_color"), green);
  const glm::vec2 start = label->get_position();
  // 12 frames are 0.2 s, half of a 0.4 s fade-in. The next 12 complete it.
  match.step(12);
  EXPECT_NEAR(label->alpha, 0.5, 0.1);
  match.step(12);
  EXPECT_NEAR(label->alpha, 1.0, 1e-6);
  EXPECT_NEAR(start.y - label->get_position().y, 64.0 * 24 / 60.0, 1.0) << "64 pixels a second, up";
  // This makes 108 frames, or 1.8 s. With 0.2 s left of the 0.4 s fade-out, the label is half
  // transparent.
  match.step(84);
  EXPECT_NEAR(label->alpha, 0.5, 0.15) << "fading out over the last 0.4 s";
  const int frames = frames_until_freed(alive);
  EXPECT_NEAR(108 + frames, 120, 1);

  fx().spawn_point_loss(match.tile(5, 5), 7);
  // A negative index counts from the end, so this is the label just spawned. A loss above zero
  // must not use the green of a zero loss.
  auto* red = dynamic_cast<qv::PointLoss*>(layer->get_child(-1));
  EXPECT_EQ(red->get_text(), "7");
  EXPECT_NE(red->get_color("font_color"), green);
}

TEST_F(Scenes, EngineEffectsPlumeAndSparkByDetailAndStopOnce) {
  for (const int detail : {qv::Game::QUALITY_LOW, qv::Game::QUALITY_MED, qv::Game::QUALITY_XHIGH}) {
    match.game->particleDetail = detail;
    // The column depends on the detail level, so the ships of the three passes stand on different
    // tiles of the same match.
    qv::Unit& ship = match.place(detail == qv::Game::QUALITY_LOW ? 1 : 0, QV::UNIT_GAUMOND, 2 + detail, 3);
    const int effectsBefore = match.game->effects->get_child_count();
    fx().spawn_engine_effects(ship, false);
    auto* engine = dynamic_cast<qv::EngineFX*>(ship.find_node("EngineFX"));
    ASSERT_NE(engine, nullptr);
    platform::Weak<qv::EngineFX> alive(engine);
    EXPECT_EQ(engine->enginePlumes.size(), 2u);
    EXPECT_EQ(engine->gradient, qv::EngineFX::gradient_for(match.player(ship.get_player_number()).color));
    if (detail == qv::Game::QUALITY_LOW) {
      EXPECT_TRUE(engine->engineSparks.empty()) << "no sparks at the lowest detail";
      match.step();
      EXPECT_EQ(match.game->effects->get_child_count(), effectsBefore);
    } else {
      ASSERT_EQ(engine->engineSparks.size(), 2u);
      // As children of the effects node, sparks already emitted do not move with the ship, and
      // they can outlast the engine node that started them.
      EXPECT_EQ(engine->engineSparks[0]->get_parent(), match.game->effects) << "the sparks live in world space";
      EXPECT_EQ(engine->engineSparks[0]->pool_size(), detail == qv::Game::QUALITY_MED ? 10 : 30);
    }
    match.step(20);
    // The handle is taken while the engine exists, because the engine and its list are gone by the
    // time the sparks are checked. Without sparks it stays empty.
    platform::Weak<qv::EngineSparks> sparks(engine->engineSparks.empty() ? nullptr : engine->engineSparks[0].get());
    fx().finish_engine_effects(ship, false);
    engine->finish();  // a second call does nothing
    EXPECT_TRUE(engine->finishing);
    const int frames = frames_until_freed(alive);
    // The engine node stays for one plume clip after it is told to finish, so the plumes can play
    // out.
    EXPECT_NEAR(frames * FRAME, qv::PlumeAnimation::CLIP_LENGTH, 2 * FRAME) << "gone once the plumes have stopped";
    if (detail != qv::Game::QUALITY_LOW) {
      ASSERT_TRUE(sparks) << "the sparks outlive the engine";
      EXPECT_FALSE(sparks->emit);
      frames_until_freed(sparks);
      EXPECT_FALSE(sparks);
    }
  }
  EXPECT_EQ(qv::EngineFX::gradient_for(QV::PLAYER_RED), "fx/engine/color gradients/EnginePlume_red");
  // A colour outside the known ones falls back to the blue gradient.
  EXPECT_EQ(qv::EngineFX::gradient_for(99), "fx/engine/color gradients/EnginePlume_blue");
}

TEST_F(Scenes, AHealSphereLeavesTheUnitAndIsFreedWhenItEnds) {
  qv::Unit& ship = match.place(0, QV::UNIT_NIGHTHAWK, 4, 4);
  fx().spawn_mpa_strength_effects(ship);
  auto* sphere = dynamic_cast<qv::HealSphere*>(ship.find_node("Heal_Sphere"));
  ASSERT_NE(sphere, nullptr);
  auto* mesh = dynamic_cast<qv::VisualInstance*>(sphere->get_child(0));
  ASSERT_TRUE(mesh && mesh->material);
  EXPECT_TRUE(mesh->material->has_shader_param("mask_tex"));
  platform::Weak<qv::HealSphere> alive(sphere);
  // Counted while the sphere is still attached, so the ship must end with exactly one child fewer.
  const int children = ship.get_child_count();
  const int frames = frames_until_freed(alive);
  EXPECT_FALSE(alive) << "freed, not only taken off the unit";
  EXPECT_NEAR(frames * FRAME, qv::HealSphere::LENGTH, 2 * FRAME);
  EXPECT_EQ(ship.get_child_count(), children - 1);
}

TEST_F(Scenes, EachUnitTypeGetsItsOwnHealSphereAndTheMpaNone) {
  double stationRadius = 0.0, nighthawkRadius = 0.0;
  // Runs over the types numbered below the MPA, and the type also picks the column so that the
  // units do not share a tile.
  for (int type = 0; type < QV::UNIT_MPA; ++type) {
    qv::Unit& ship = match.place(0, type, 2 + type, 3);
    fx().spawn_mpa_strength_effects(ship);
    auto* sphere = dynamic_cast<qv::HealSphere*>(ship.find_node("Heal_Sphere"));
    ASSERT_NE(sphere, nullptr) << type;
    auto* mesh = dynamic_cast<qv::VisualInstance*>(sphere->get_child(0));
    ASSERT_TRUE(mesh && mesh->material) << type;
    EXPECT_TRUE(mesh->material->has_shader_param("mask_tex")) << type;
    // Builds the same scene afresh for comparison. Had the mask been written into a material the
    // scenes share, it would appear here as well.
    auto scene = qv::make_effect_scene(QV::unit_sphere(type).path());
    ASSERT_NE(scene, nullptr) << QV::unit_sphere(type).path();
    auto* own = dynamic_cast<qv::VisualInstance*>(scene->get_child(0));
    ASSERT_TRUE(own && own->material);
    EXPECT_FALSE(own->material->has_shader_param("mask_tex")) << "the mask goes on a copy, not on the scene's material";
    EXPECT_DOUBLE_EQ(sphere->endRadius, dynamic_cast<qv::HealSphere*>(scene.get())->endRadius);
    if (type == QV::UNIT_COMMAND_STATION) stationRadius = sphere->endRadius;
    if (type == QV::UNIT_NIGHTHAWK) nighthawkRadius = sphere->endRadius;
  }
  EXPECT_GT(stationRadius, nighthawkRadius) << "the station's sphere is the larger";
  // A type without a sphere (the MPA is cargo, never a unit on the board) gets nothing.
  qv::Unit& odd = match.place(0, QV::UNIT_CARGOSHIP, 2, 6);
  // The type is changed after placing, so the spawn call meets an MPA although the unit was set up
  // as a cargo ship.
  odd.type = QV::UNIT_MPA;
  const int children = odd.get_child_count();
  fx().spawn_mpa_strength_effects(odd);
  EXPECT_EQ(odd.get_child_count(), children);
}

TEST_F(Scenes, OneShotSceneBurstsFreeThemselves) {
  for (const char* path : {"fx/Sparks", "fx/attacks/Aurora/Explosion", "fx/attacks/Missile/Explosion",
                           "fx/unit_explosion/UnitExplosion", "fx/unit_explosion/StationExplosion", "fx/MPA/DustRing"}) {
    auto scene = qv::make_effect_scene(path);
    ASSERT_NE(scene, nullptr) << path;
    auto* placed = add(std::move(scene));
    platform::Weak<qv::Spatial> alive(placed);
    // Allows up to ten seconds. The return value is not needed, since the handle shows whether the
    // effect went.
    frames_until_freed(alive, 600);
    EXPECT_FALSE(alive) << path;
  }
  // An unknown path yields null, so callers have to check the result before adding it.
  EXPECT_EQ(qv::make_effect_scene("fx/Nothing"), nullptr);
}

}  // namespace

namespace {

// What the match's events place through the effects node.
class Placed : public testing::Test {
 protected:
  Placed() { fx = match.game->add_child(std::make_unique<qv::FxControl>()); }
  template <typename T>
  std::vector<T*> effects_of_kind() {
    // Collects direct children only, in child order, so the last entry is the newest effect of
    // that kind. Classes derived from the requested type match too.
    std::vector<T*> found;
    for (platform::Node* n : match.game->effects->get_children())
      if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
    return found;
  }
  qvtest::MatchFixture match{12, 12, 2};
  qv::FxControl* fx = nullptr;
};

TEST_F(Placed, LaunchBurstsTakeTheFactionsSparksSizedByDetailAndMaskedForOthers) {
  struct Case {
    int detail;
    int player;
    int quads;
  };
  for (const Case c : {Case{qv::Game::QUALITY_LOW, 0, 60}, Case{qv::Game::QUALITY_HIGH, 1, 350},
                       Case{qv::Game::QUALITY_XHIGH, 0, 600}}) {
    // The detail is read when the burst is spawned, so it has to be set before the call.
    match.game->particleDetail = c.detail;
    fx->spawn_launch_effects(match.tile(3, 3), match.player(c.player));
    qv::BrownianSpawnFX* burst = effects_of_kind<qv::BrownianSpawnFX>().back();
    EXPECT_EQ(burst->numParticles, c.quads);
    EXPECT_EQ(static_cast<int>(burst->get_particles().size()), c.quads);
    EXPECT_EQ(burst->position, match.tile(3, 3).get_world_loc_3d());
    ASSERT_TRUE(burst->material);
    const auto shared = qv::ResourceRegistry::game().get_material(qv::QV::get_spark_material(match.player(c.player).color));
    ASSERT_TRUE(shared);
    // The mask is written into the material. On the shared one, a burst of player 1 would put the
    // mask on the local player's sparks of that colour as well.
    EXPECT_NE(burst->material, shared) << "a copy of the faction's sparks";
    EXPECT_EQ(burst->material->has_shader_param("mask_tex"), c.player != 0);
  }
}

TEST_F(Placed, TheDustRingFollowsTheParticleDetail) {
  struct Case {
    int detail;
    int amount;
  };
  // The 9 stands for a level outside the named ones. It expects 40, which differs from the amount
  // at each named level.
  for (const Case c : {Case{qv::Game::QUALITY_LOW, 20}, Case{qv::Game::QUALITY_MED, 50},
                       Case{qv::Game::QUALITY_HIGH, 102}, Case{qv::Game::QUALITY_XHIGH, 302}, Case{9, 40}}) {
    match.game->particleDetail = c.detail;
    fx->spawn_mpa_effects(match.tile(4, 4));
    // No frame is stepped between the cases, so earlier rings are still present and the newest one
    // is read from the end.
    const auto rings = effects_of_kind<qv::Particles_OneShot>();
    ASSERT_FALSE(rings.empty());
    const auto systems = qv::particle_systems(*rings.back());
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->amount, c.amount) << "detail " << c.detail;
  }
}

TEST_F(Placed, DestructionEffectsAndTrailsAreMaskedOnlyForOtherFactions) {
  for (const int owner : {0, 1}) {
    qv::Unit& ship = match.place(owner, QV::UNIT_AURORA, 5, 5 + owner);
    ship.set_yaw(0.5f);
    fx->spawn_destroy_effects(ship, "fx/unit_explosion/UnitExplosion", "audio/SFX/ExplosionBig", true);
    auto blasts = effects_of_kind<qv::Particles_OneShot>();
    ASSERT_FALSE(blasts.empty());
    // Player 0 is the local one, whose own effects go without the fog mask; those of player 1
    // carry it.
    EXPECT_EQ(blasts.back()->setMask, owner != 0);
    EXPECT_EQ(blasts.back()->position, ship.position);
    EXPECT_FLOAT_EQ(blasts.back()->rotation.y, 0.5f);
    auto sounds = effects_of_kind<qv::OneShotAudio>();
    ASSERT_FALSE(sounds.empty());
    // The sound node is named after the last part of the audio path, and only the start of the
    // name is compared.
    EXPECT_TRUE(sounds.back()->get_name().starts_with("ExplosionBig")) << sounds.back()->get_name();
    const std::size_t before = effects_of_kind<qv::FlameTrail>().size();
    // One trail is made for each angle in the list, here two. The flame count of a trail varies,
    // so below it is checked as a range from 12 to 19.
    fx->spawn_flame_trails(ship, {0.0, 3.0});
    auto trails = effects_of_kind<qv::FlameTrail>();
    ASSERT_EQ(trails.size(), before + 2);
    EXPECT_EQ(trails.back()->material->has_shader_param("mask_tex"), owner != 0);
    EXPECT_GE(trails.back()->particles.size(), 12u);
    EXPECT_LE(trails.back()->particles.size(), 19u);
    // The first new trail belongs to angle 0 and starts 3.4 units along the world's z axis. The
    // ship is turned by 0.5, so the trail angles do not follow its yaw.
    EXPECT_NEAR(glm::distance(trails[before]->position, ship.position + glm::vec3(0, 0, 3.4f)), 0.0f, 1e-4f);
  }
  qv::Unit& aurora = match.place(1, QV::UNIT_AURORA, 7, 3);
  aurora.set_yaw(1.0f);
  // The offset is given in the unit's own space. With a yaw of 1.0 the blast must land where the
  // unit's transform puts it, and adding the raw vector to the position would miss that point.
  fx->spawn_destroy_effects(aurora, "fx/unit_explosion/UnitExplosion", "Explosion", false, glm::vec3(0.0f, 0.0f, -4.0f));
  const glm::vec3 offset = effects_of_kind<qv::Particles_OneShot>().back()->position - aurora.position;
  EXPECT_NEAR(glm::length(offset), 4.0f, 1e-4f) << "the blast stands off the unit by its offset";
  EXPECT_NEAR(glm::distance(offset, aurora.to_global(glm::vec3(0.0f, 0.0f, -4.0f)) - aurora.position), 0.0f, 1e-4f);

  // The volume is switched off last, because the earlier checks in this test need their sounds.
  match.game->vol_sfx = 0.0;
  const std::size_t sounds = effects_of_kind<qv::OneShotAudio>().size();
  fx->spawn_destroy_effects(match.place(0, QV::UNIT_NIGHTHAWK, 8, 8), "fx/unit_explosion/UnitExplosion", "Explosion", true);
  EXPECT_EQ(effects_of_kind<qv::OneShotAudio>().size(), sounds) << "no sound with the effect volume off";
}

}  // namespace

namespace {

TEST_F(Placed, AFlareCallsTheBlastAtItsHeightFollowsTheZoomAndFadesAway) {
  qv::Unit& aurora = match.place(1, QV::UNIT_AURORA, 6, 6);
  auto dying = std::make_shared<qv::destroy_unit_flareblast>(aurora, "fx/unit_explosion/UnitExplosion");
  // As its first frame leaves it once it has placed its flare.
  dying->flareSpawned = true;
  dying->flareShown = true;
  aurora.set_animation(dying);
  // Places the flare for this dying animation and reports success. The flare later calls back into
  // the same animation to set off the blast.
  ASSERT_TRUE(fx->spawn_flare(*dying));
  auto* layer = match.game->get_node(qv::FxControl::FLARES_LAYER);
  ASSERT_NE(layer, nullptr);
  auto* flare = dynamic_cast<qv::Exp_Flare*>(layer->get_child(0));
  ASSERT_NE(flare, nullptr);
  platform::Weak<qv::Exp_Flare> alive(flare);
  // The flare sits 4 units along the unit's negative z axis, rotated with the unit.
  EXPECT_LT(glm::distance(flare->worldLoc, aurora.to_global(glm::vec3(0, 0, -4))), 1e-4f);
  match.step();
  EXPECT_NEAR(flare->flareScale, qv::MathCombat::fsmooth_stop(0.5, 4.0, 0.25), 1e-5) << "a match without camera: zoom 0.25";
  auto* rig = match.game->add_child(std::make_unique<qv::CameraControl>());
  // Stops the camera rig's own processing, so that the zoom stays at the values set below.
  rig->set_process(false);
  // The ends of the zoom range give the ends of the scale range, 0.5 and 4.0. Each pass also costs
  // one frame, which the step count below takes into account.
  for (const auto& [zoom, scale] : std::vector<std::pair<double, float>>{{0.0, 0.5f}, {1.0, 4.0f}}) {
    rig->zoom = zoom;
    match.step();
    EXPECT_NEAR(flare->flareScale, scale, 1e-5) << "zoom " << zoom;
  }
  // Three frames have run already, so stepping to four short of the mark leaves the flare one
  // frame before its explosion time. The next two steps carry it across.
  match.step(static_cast<int>(qv::Exp_Flare::EXPLODE_AT * 60) - 4);
  EXPECT_FALSE(flare->exploded);
  EXPECT_FALSE(dying->finished);
  match.step(2);
  EXPECT_TRUE(flare->exploded);
  // The test never finishes the animation itself, so this flag shows that the flare reached it and
  // ran the blast.
  EXPECT_TRUE(dying->finished) << "the blast ran from the flare";
  int frames = 0;
  while (alive && frames < 200) {
    match.step();
    ++frames;
  }
  EXPECT_FALSE(alive);
  // Counting starts about one frame after the explosion, and the tolerance of three frames covers
  // that.
  EXPECT_NEAR(frames / 60.0, qv::Exp_Flare::LENGTH - qv::Exp_Flare::EXPLODE_AT, 3.0 / 60.0);
}

}  // namespace
