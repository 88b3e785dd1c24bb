// Particle effects: the emitters' point distributions, the launch burst and the engine sparks with
// their pools by particle detail, and the two wrappers' lifecycles and fog masks.

#include "game/board/fx/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "game/board/fx/emitter.h"
#include "game/match/game.h"
#include "platform/core/scene_tree.h"
#include "game/board/resources.h"
#include "game/foundation/qv.h"
#include "game/match/unit.h"
#include "support/match_fixture.h"

namespace {

// Exercises the particle code at two levels. The emitter tests draw hundreds of points from a
// seeded random source and check them against the geometry, with no scene running. The other tests
// put effect nodes under a game's effects node, or under a unit, where joining the tree sets them
// up. Lifetimes are measured by stepping fixed frames and counting until a weak handle goes empty,
// so settings that shape an effect have to be made before the node is added.
constexpr double FRAME = 1.0 / 60.0;

TEST(Emitters, CirclesKeepToTheirPlaneAndRimAndBallsToTheirRadius) {
  platform::Random random(3);
  const glm::vec3 at(2.0f, -1.0f, 5.0f);
  struct Case {
    int axis;
    int flatComponent;  // the component that stays at the location's
  };
  // Component 1 is y, so AXIS_XZ keeps its points level. The value 7 is expected to act like
  // AXIS_XZ, which pins down the fallback for an unlisted axis.
  for (const Case c : {Case{qv::CircleEmitter::AXIS_XZ, 1}, Case{qv::CircleEmitter::AXIS_XY, 2},
                       Case{qv::CircleEmitter::AXIS_YZ, 0}, Case{7, 1}}) {
    qv::CircleEmitter rim(random, 3.0, c.axis, true, at);
    qv::CircleEmitter disc(random, 3.0, c.axis, false, at);
    double nearCentre = 0;
    for (int i = 0; i < 400; ++i) {
      const glm::vec3 p = rim.get_point();
      EXPECT_NEAR(glm::length(p - at), 3.0, 1e-4) << "axis " << c.axis;
      EXPECT_NEAR(p[c.flatComponent], at[c.flatComponent], 1e-4) << "axis " << c.axis;
      const glm::vec3 q = disc.get_point();
      EXPECT_LE(glm::length(q - at), 3.0 + 1e-4);
      EXPECT_NEAR(q[c.flatComponent], at[c.flatComponent], 1e-4);
      nearCentre += glm::length(q - at) < 1.5 ? 1 : 0;
    }
    // Spreading points evenly by area would put only a quarter of them within half the radius.
    // With 400 draws the share strays by about 0.025, so a tolerance of 0.1 separates the two
    // distributions without chance failures.
    EXPECT_NEAR(nearCentre / 400.0, 0.5, 0.1) << "a uniform radius: half the points within half the radius";
  }
  qv::SphereEmitter shell(random, 2.0, true, at);
  qv::SphereEmitter ball(random, 2.0, false, at);
  // No single draw has to leave the plane, so the flags gather evidence over all 400 points.
  // Without them a flat disc would pass the radius check too.
  bool above = false, below = false;
  for (int i = 0; i < 400; ++i) {
    EXPECT_NEAR(glm::length(shell.get_point() - at), 2.0, 1e-4);
    const glm::vec3 q = ball.get_point();
    EXPECT_LE(glm::length(q - at), 2.0 + 1e-4);
    above = above || q.y > at.y + 0.5f;
    below = below || q.y < at.y - 0.5f;
  }
  EXPECT_TRUE(above && below) << "the ball reaches out of the plane both ways";
}

TEST(Emitters, QuadsMeshesAndThePlainEmitterStayOnTheirShapes) {
  platform::Random random(5);
  const glm::vec3 corner(1.0f, 2.0f, 3.0f), offset(0.5f, 0.0f, -1.0f);
  // Four equal corners shrink the quad to one point, which lets the offset be checked exactly
  // instead of within a range.
  qv::QuadEmitter point(random, corner, corner, corner, corner, offset);
  qv::QuadEmitter square(random, {0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4});
  platform::SurfaceArrays tri;
  // The legs of 6 run along x and z, so a point is inside when both are at least 0 and x + z is at
  // most 6. The emitter's third argument lifts the points to y = 1.
  tri.positions = {{0, 0, 0}, {6, 0, 0}, {0, 0, 6}};
  platform::MeshData mesh;
  mesh.add_surface(tri);
  qv::MeshEmitter onMesh(random, mesh, glm::vec3(0.0f, 1.0f, 0.0f));
  qv::Emitter plain(random, corner);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(point.get_point(), corner + offset);
    const glm::vec3 s = square.get_point();
    EXPECT_TRUE(s.x >= 0 && s.x <= 4 && s.z >= 0 && s.z <= 4 && s.y == 0.0f);
    const glm::vec3 m = onMesh.get_point();
    EXPECT_FLOAT_EQ(m.y, 1.0f);
    EXPECT_TRUE(m.x >= -1e-4f && m.z >= -1e-4f && m.x + m.z <= 6.0f + 1e-4f) << "inside the triangle";
    EXPECT_EQ(plain.get_point(), corner);
  }
}

// A game inside a running scene tree, so that nodes placed under its effects node are processed
// and can free themselves. The tree owns the game; the pointer is only borrowed.
class FxTree : public testing::Test {
 protected:
  FxTree() {
    game = tree.get_root()->add_child(std::make_unique<qv::Game>(9));
  }
  template <typename T>
  T* add(std::unique_ptr<T> node) {
    // Ownership passes to the effects node. The returned pointer dangles once the effect frees
    // itself, so tests that run that long keep a weak handle as well.
    return game->effects->add_child(std::move(node));
  }
  void run(double seconds) {
    // Rounding keeps a quotient such as 0.6 / FRAME at 36 frames even if floating point leaves it
    // just below the whole number.
    for (int i = 0; i < static_cast<int>(std::round(seconds / FRAME)); ++i) tree.iteration(FRAME);
  }
  platform::SceneTree tree;
  qv::Game* game = nullptr;
};

TEST_F(FxTree, ALaunchBurstLivesAllAtOnceAndFreesItselfAfterItsLongestQuad) {
  // The last pair uses a detail outside the four named levels and expects the count of the lowest
  // one.
  for (const auto& [detail, count] : std::vector<std::pair<int, int>>{{qv::Game::QUALITY_LOW, 60},
                                                                     {qv::Game::QUALITY_MED, 120},
                                                                     {qv::Game::QUALITY_HIGH, 350},
                                                                     {qv::Game::QUALITY_XHIGH, 600},
                                                                     {42, 60}}) {
    EXPECT_EQ(qv::BrownianSpawnFX::particles_for(detail), count);
  }
  auto burst = std::make_unique<qv::BrownianSpawnFX>();
  // The count has to be set before the node is added, because adding it already builds the
  // particles and the mesh.
  burst->numParticles = qv::BrownianSpawnFX::particles_for(qv::Game::QUALITY_LOW);
  burst->position = glm::vec3(30.0f, 0.0f, 20.0f);
  qv::BrownianSpawnFX* fx = add(std::move(burst));
  platform::Weak<qv::BrownianSpawnFX> alive(fx);
  ASSERT_TRUE(fx->initialized);
  // Each quad takes 4 vertices and 6 indices, so 60 quads give 240 and 360.
  ASSERT_EQ(fx->mesh->get_surface_arrays(0).vertex_count(), 240u);
  EXPECT_EQ(fx->mesh->get_surface_arrays(0).indices.size(), 360u);
  double longest = 0;
  for (const qv::Particle& p : fx->get_particles()) {
    longest = std::max(longest, p.lifespan);
    EXPECT_LE(glm::length(p.position), qv::QV::TILE_HEIGHT * 0.5 + 1e-3);
  }
  fx->init();
  EXPECT_EQ(fx->get_particles().size(), 60u) << "a second init does nothing";
  tree.iteration(FRAME);
  EXPECT_EQ(fx->alive_count(), 60) << "no quad waits for its turn";
  const auto& colours = fx->mesh->get_surface_arrays(0).colors;
  EXPECT_GT(colours[0].a, 0.0f);
  EXPECT_LT(colours[0].a, 0.2f) << "fading in";
  // One frame has already run above, so the count starts at 1. The cap of 400 ends the loop if the
  // burst never frees itself.
  int frames = 1;
  while (alive && frames < 400) {
    tree.iteration(FRAME);
    ++frames;
  }
  EXPECT_FALSE(alive);
  EXPECT_NEAR(frames * FRAME, longest, 2.5 * FRAME);
}

TEST_F(FxTree, EngineSparksEmitAtTheirRateFromAPoolSizedForIt) {
  struct Case {
    int detail;
    double rate;
    int pool;
  };
  // In each case the pool is twice the rate, which is room for two seconds of sparks. That agrees
  // with the drain time of at most 2 s checked below.
  for (const Case c : {Case{qv::Game::QUALITY_MED, 5, 10}, Case{qv::Game::QUALITY_HIGH, 10, 20},
                       Case{qv::Game::QUALITY_XHIGH, 15, 30}}) {
    auto sparks = std::make_unique<qv::EngineSparks>();
    sparks->particleDetail = c.detail;
    qv::EngineSparks* s = add(std::move(sparks));
    s->init();
    EXPECT_EQ(s->rate(), c.rate);
    EXPECT_EQ(s->pool_size(), c.pool);
    EXPECT_EQ(s->alive_count(), 0);
    tree.iteration(FRAME);
    EXPECT_EQ(s->alive_count(), 1) << "the first frame spawns one before any interval has passed";
    run(0.6);
    // 0.6 s at the rate: 3, 6 or 9 more sparks (none of them can have died yet: life >= 0.5 s).
    EXPECT_NEAR(s->alive_count(), 1 + c.rate * 0.6, 1.0);
    platform::Weak<qv::EngineSparks> alive(s);
    s->emit = false;
    int frames = 0;
    // The count is read before each step, since the step may free the node. After the loop it
    // holds the number alive just before the last frame.
    int lastAlive = s->alive_count();
    while (alive && frames < 300) {
      lastAlive = alive->alive_count();
      tree.iteration(FRAME);
      ++frames;
    }
    EXPECT_FALSE(alive) << "a stopped emitter frees itself once its last spark has died";
    EXPECT_LE(lastAlive, 1) << "in the first frame in which none is alive";
    EXPECT_LE(frames * FRAME, 2.0 + 2 * FRAME);
  }
}

// A wrapper with two systems of the lifetimes given.
template <typename Wrapper>
Wrapper* wrapped(FxTree& /*fixture*/, qv::Game& game, double a, double b, bool mask) {
  // The systems are attached before the wrapper enters the tree, because the wrapper works out its
  // longest lifetime and applies the mask on entering. Each system gets its own material, so a
  // mask set on one cannot show up on another.
  auto root = std::make_unique<Wrapper>();
  root->setMask = mask;
  for (const double life : {a, b}) {
    auto* system = root->add_child(std::make_unique<qv::ParticleSystem>("Sparks"));
    system->lifetime = life;
    system->material = std::make_shared<platform::Material>("particle");
  }
  return game.effects->add_child(std::move(root));
}

TEST_F(FxTree, AOneShotWrapperFreesItselfTheLongestLifetimeAfterTheLastSystemStopped) {
  auto* burst = wrapped<qv::Particles_OneShot>(*this, *game, 0.5, 1.2, true);
  platform::Weak<qv::Particles_OneShot> alive(burst);
  EXPECT_DOUBLE_EQ(burst->maxLifetime, 1.2);
  auto systems = qv::particle_systems(*burst);
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_TRUE(systems[0]->emitting && systems[1]->emitting);
  int frames = 0;
  while (alive && frames < 600) {
    tree.iteration(FRAME);
    ++frames;
  }
  EXPECT_FALSE(alive);
  EXPECT_NEAR(frames * FRAME, 2.4, 3 * FRAME) << "1.2 s of emission, then 1.2 s for the last particles";
}

TEST_F(FxTree, AContinuousWrapperDrainsForItsLongestLifetimeAfterFinish) {
  auto* fx = wrapped<qv::Particles>(*this, *game, 0.3, 0.8, true);
  platform::Weak<qv::Particles> alive(fx);
  auto systems = qv::particle_systems(*fx);
  // Unlike the one-shot wrapper, which is already emitting once added, this test switches the
  // systems on itself.
  for (auto* s : systems) s->set_emitting(true);
  run(1.0);
  EXPECT_TRUE(alive) << "runs until told to stop";
  EXPECT_GT(systems[1]->alive_count(), 0);
  fx->finish();
  // The repeated call must not disturb the drain: the timer still holds the longest lifetime, 0.8
  // s.
  fx->finish();
  EXPECT_DOUBLE_EQ(fx->finTimer, 0.8);
  EXPECT_FALSE(systems[0]->emitting || systems[1]->emitting);
  // The drain takes 48 frames. After 46 the wrapper must still be there, and three more carry it
  // past the end.
  run(0.8 - 2 * FRAME);
  EXPECT_TRUE(alive);
  run(3 * FRAME);
  EXPECT_FALSE(alive);
}

TEST_F(FxTree, WrappersPutTheFogMaskOnCopiesOfTheirMaterialsOnlyWhenAsked) {
  auto* masked = wrapped<qv::Particles_OneShot>(*this, *game, 0.5, 0.5, true);
  auto* plain = wrapped<qv::Particles_OneShot>(*this, *game, 0.5, 0.5, false);
  auto* continuous = wrapped<qv::Particles>(*this, *game, 0.5, 0.5, true);
  for (auto* s : qv::particle_systems(*masked)) EXPECT_TRUE(s->material->has_shader_param("mask_tex"));
  for (auto* s : qv::particle_systems(*plain)) EXPECT_FALSE(s->material->has_shader_param("mask_tex"));
  for (auto* s : qv::particle_systems(*continuous)) {
    EXPECT_TRUE(s->material->has_shader_param("mask_scale"));
    EXPECT_TRUE(s->material->has_shader_param("mask_offset"));
  }
}

}  // namespace

namespace {

TEST(ParticlesOnAUnit, SparksUnderAUnitTakeItsFactionsSparkMaterialAndNoMask) {
  qvtest::MatchFixture match(8, 8, 2);
  qv::Unit& ship = match.place(1, qv::QV::UNIT_NIGHTHAWK, 3, 3);
  auto fx = std::make_unique<qv::Particles>();
  auto* sparks = fx->add_child(std::make_unique<qv::ParticleSystem>("Sparks_Left"));
  auto* smoke = fx->add_child(std::make_unique<qv::ParticleSystem>("Smoke"));
  const auto own = std::make_shared<platform::Material>("particle");
  smoke->material = own;
  // The material is chosen when the wrapper joins the unit, so both systems have to be in place by
  // then.
  ship.add_child(std::move(fx));
  EXPECT_EQ(sparks->material,
            qv::ResourceRegistry::game().get_material(qv::QV::get_spark_material(match.player(1).color)));
  // Comparing the references shows that the smoke system kept its very own material and was not
  // given a copy.
  EXPECT_EQ(smoke->material, own) << "only the nodes named Sparks..., and no mask under a unit";
}

}  // namespace
