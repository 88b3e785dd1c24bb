// The main menu's drifting squares: one surface of 35 quads in the fixed layout, squares that leave
// the view by any edge come back above the top edge in the same frame, the limits follow a resized
// window, the alpha grows with the distance from the camera, the squares are drawn farthest first
// and the scene turns slowly about its vertical axis.

#include "game/board/fx/menu_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"

namespace {

using qv::MenuParticles;

// Passed to the tree as the length of each frame, so 60 iterations make one simulated second.
constexpr double FRAME = 1.0 / 60.0;

// Runs the menu background in a bare scene tree. The tree owns the scene, and the two raw pointers
// only borrow from it, so they are valid for as long as the fixture's tree.
class MenuParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = tree.get_root()->add_child(qv::make_menu_background());
    particles = scene->particles;
    tree.iteration(FRAME);
    // A fixed seed makes the random draws from here on repeat from run to run.
    particles->seed(17);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tree.iteration(FRAME);
  }
  // The top edge of the view at a depth, in the mesh's space.
  float top_at(double depth) const { return particles->edge_point({0.0f, 0.0f}, depth).y; }
  // bottom is negative and mirrored for the top. The top limit is wider by the half edge, so a
  // square counts until its lower edge has passed it. With bottom -21 and size 0.5, centres from
  // -21 to 21.5 are in view.
  bool in_view(const MenuParticles::Particle& p) const {
    const glm::vec3 c = p.centre();
    return c.y <= -p.bottom + p.size && c.y >= p.bottom && std::abs(c.x) <= p.side;
  }

  platform::SceneTree tree;
  qv::MenuBackground* scene = nullptr;
  MenuParticles* particles = nullptr;
};

TEST_F(MenuParticlesTest, OneSurfaceOfThirtyFiveSquaresInTheFixedQuadLayout) {
  ASSERT_EQ(particles->particles.size(), 35u);
  ASSERT_TRUE(particles->mesh);
  ASSERT_EQ(particles->mesh->get_surface_count(), 1);
  frames(1);
  const platform::SurfaceArrays& a = particles->mesh->get_surface_arrays(0);
  ASSERT_EQ(a.positions.size(), 140u);
  ASSERT_EQ(a.indices.size(), 210u);
  for (std::uint32_t i = 0; i < 35; ++i) {
    // Two triangles share the diagonal between corners 1 and 3 and wind the same way. Square 1
    // gives 4, 5, 7 and 6, 7, 5.
    const std::uint32_t expected[6] = {4 * i, 4 * i + 1, 4 * i + 3, 4 * i + 2, 4 * i + 3, 4 * i + 1};
    for (int k = 0; k < 6; ++k) ASSERT_EQ(a.indices[6 * i + k], expected[k]) << "square " << i;
  }
  for (std::size_t slot = 0; slot < 35; ++slot) {
    // The mesh is written in the order of the particle list, so slot n owns vertices 4n to 4n + 3.
    const MenuParticles::Particle& p = particles->particles[slot];
    const glm::vec3 c = p.centre();
    const auto s = static_cast<float>(p.size);
    const glm::vec3 corners[4] = {c + glm::vec3(s, -s, 0), c + glm::vec3(-s, -s, 0), c + glm::vec3(-s, s, 0),
                                  c + glm::vec3(s, s, 0)};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_LT(glm::distance(a.positions[4 * slot + k], corners[k]), 1e-4f);
      EXPECT_EQ(a.uvs[4 * slot + k], uvs[k]);
      EXPECT_EQ(a.normals[4 * slot + k], glm::vec3(0, 0, 1));
      // Alpha is taken at the centre, so the four corners share one value and the square has no
      // gradient.
      EXPECT_FLOAT_EQ(a.colors[4 * slot + k].a, particles->alpha_at(c));
      EXPECT_EQ(glm::vec3(a.colors[4 * slot + k]), glm::vec3(p.color));
    }
    // size is half the edge length, while the limits are for the whole edge.
    EXPECT_GE(p.size * 2.0, particles->minSize);
    EXPECT_LE(p.size * 2.0, particles->maxSize);
    EXPECT_GE(p.speed, particles->minSpeed);
    EXPECT_LE(p.speed, particles->maxSpeed);
    EXPECT_TRUE(in_view(p)) << "the first squares are spread over the view";
  }
}

TEST_F(MenuParticlesTest, ASquareLeavingByAnyEdgeIsBornAboveTheTopInTheSameFrame) {
  const double depth = 60.0;
  for (const glm::vec2 exit : {glm::vec2(-1.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, -1.0f),
                               glm::vec2(0.0f, 1.0f)}) {
    MenuParticles::Particle& p = particles->particles.front();
    const glm::vec3 corner = particles->edge_point({0.0f, 0.0f}, depth);
    // The limits belong to a depth, because the view widens with distance. They are set by hand to
    // match the new depth, each reaching half of the largest square past the view's edge.
    p.bottom = -corner.y - particles->maxSize * 0.5;
    p.side = std::abs(corner.x) + particles->maxSize * 0.5;
    // Puts the centre one unit beyond the limit on the chosen side. The depth is negated because
    // the camera looks along -z.
    p.set_centre({exit.x * static_cast<float>(p.side + 1.0), exit.y * static_cast<float>(-p.bottom + p.size + 1.0),
                  -static_cast<float>(depth)});
    // The running course time stays with a reborn square: it marks this one wherever it is sorted.
    p.courseTme = 0.123;
    p.courseLength = 10.0;
    frames(1);
    const MenuParticles::Particle* reborn = nullptr;
    for (const MenuParticles::Particle& q : particles->particles) {
      ASSERT_TRUE(in_view(q));
      // The course time advances once before the exit is noticed and once more after the rebirth:
      // 0.123 + 2/60 is about 0.1563. Looking for that value finds the square even though the sort
      // has moved it.
      if (std::abs(q.courseTme - (0.123 + 2 * FRAME)) < 1e-9) reborn = &q;
    }
    ASSERT_NE(reborn, nullptr) << "stepped twice in its frame";
    const double top = top_at(std::abs(reborn->centre().z));
    EXPECT_GT(reborn->centre().y, top + particles->maxSize * 0.5 - 2 * particles->maxSpeed * FRAME)
        << "just above the top edge, exit " << exit.x << ", " << exit.y;
    EXPECT_LT(std::abs(reborn->centre().x), reborn->side);
  }
}

TEST_F(MenuParticlesTest, SquaresStayInViewAndAreDrawnFarthestFirst) {
  for (int second = 0; second < 40; ++second) {
    frames(60);
    for (std::size_t i = 0; i < particles->particles.size(); ++i) {
      const MenuParticles::Particle& p = particles->particles[i];
      ASSERT_TRUE(in_view(p)) << "second " << second;
      // idx has to follow the slot, also after a sort has rearranged the list.
      EXPECT_EQ(p.idx, static_cast<int>(i));
    }
  }
  // A frame with a rebirth sorts the squares, farthest first.
  MenuParticles::Particle& leaving = particles->particles[10];
  // Five units below its lower limit, this square is certain to leave in the next frame and so
  // trigger the sort.
  leaving.set_centre({0.0f, static_cast<float>(leaving.bottom - 5.0), leaving.centre().z});
  frames(1);
  for (std::size_t i = 1; i < particles->particles.size(); ++i)
    EXPECT_GE(std::abs(particles->particles[i - 1].centre().z), std::abs(particles->particles[i].centre().z)) << i;
  // Squares keep one unit clear of both clipping planes. The small tolerance covers float
  // rounding.
  const double near = particles->cam->near + 1.0, far = particles->cam->far - 1.0;
  for (const MenuParticles::Particle& p : particles->particles) {
    EXPECT_GE(std::abs(p.centre().z), near - 1e-3);
    EXPECT_LE(std::abs(p.centre().z), far + 1e-3);
  }
}

TEST_F(MenuParticlesTest, AlphaGrowsWithTheDistanceFromTheCamera) {
  const double near = particles->cam->near, far = particles->cam->far;
  // The fade runs from near + 1 to far - 1 and is clamped outside. Half a unit from either plane
  // therefore already gives exactly 0 or 1.
  EXPECT_FLOAT_EQ(particles->alpha_at({0.0f, 0.0f, -static_cast<float>(near + 0.5)}), 0.0f);
  EXPECT_FLOAT_EQ(particles->alpha_at({0.0f, 0.0f, -static_cast<float>(far - 0.5)}), 1.0f);
  EXPECT_FLOAT_EQ(particles->alpha_at({0.0f, 0.0f, -static_cast<float>(far + 20.0)}), 1.0f);
  // Halfway along the fade gives 0.5, which shows it is linear there. With planes at 1 and 101 the
  // fade would span 2 to 100 and the middle would be 51.
  const double mid = (near + 1.0 + far - 1.0) / 2.0;
  EXPECT_NEAR(particles->alpha_at({0.0f, 0.0f, -static_cast<float>(mid)}), 0.5f, 1e-4f);
  EXPECT_LT(particles->alpha_at({0.0f, 0.0f, -40.0f}), particles->alpha_at({0.0f, 0.0f, -80.0f}));
}

TEST_F(MenuParticlesTest, AResizedWindowMovesTheBirthEdgeAndTheLimits) {
  // A copy, so the old corner can still be compared after the emitter has moved.
  const glm::vec3 oldCorner = particles->emitter->p2;
  particles->set_viewport_size({640.0f, 720.0f});
  EXPECT_EQ(particles->emitter->p2, oldCorner) << "handled at the end of the frame";
  frames(1);
  const double far = particles->cam->far - 1.0;
  EXPECT_LT(glm::distance(particles->emitter->p2, particles->edge_point({0.0f, 0.0f}, far)), 1e-3f);
  // p2 and p3 are the left and right ends of the birth edge, taken at the far end of the depth
  // range, where the view is widest.
  EXPECT_LT(glm::distance(particles->emitter->p3, particles->edge_point({640.0f, 0.0f}, far)), 1e-3f);
  EXPECT_LT(std::abs(particles->emitter->p2.x), std::abs(oldCorner.x)) << "a narrower view";
  for (const MenuParticles::Particle& p : particles->particles) {
    const glm::vec3 corner = particles->edge_point({0.0f, 0.0f}, std::abs(p.centre().z));
    EXPECT_NEAR(p.side, std::abs(corner.x) + particles->maxSize * 0.5, 0.2);
  }
  // New squares are born along the new top edge, inside the new width.
  for (int i = 0; i < 30 * 60; ++i) {
    frames(1);
    for (const MenuParticles::Particle& p : particles->particles) ASSERT_TRUE(in_view(p));
  }
}

TEST_F(MenuParticlesTest, TheSceneTurnsAboutItsVerticalAxisAndDrawsOneMesh) {
  const float before = scene->rotation.y;
  frames(120);
  // 120 frames are two seconds, so the scene turns by one degree a second in the negative
  // direction.
  EXPECT_NEAR(scene->rotation.y - before, -2.0 * std::numbers::pi / 180.0, 1e-4);
  platform::NullRenderingServer rendering;
  rendering.begin_frame(1280, 720);
  // The root holds the background as the main menu does.
  qv::draw_scene_3d(tree.get_root(), rendering, {1280, 720});
  // All 35 squares have to arrive as a single draw. The assertion also guards the index access
  // that follows.
  ASSERT_EQ(rendering.get_mesh_draws().size(), 1u);
  EXPECT_EQ(rendering.get_mesh_draws()[0].mesh, particles->mesh);
  rendering.end_frame();
}

}  // namespace
