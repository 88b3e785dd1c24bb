// Stars: materials by cloud colour and quality, the noise drivers, the props and their glow.

#include "game/board/star_control.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/board/board_meshes.h"
#include "game/board/resources.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "platform/render/rendering_server.h"
#include "support/board_fixture.h"

namespace {

using qv::Opts;

// Exercises star creation on a small board: the fixture hands an arena to a StarControl, and the
// tests ask it for props tile by tile and read back the materials and glows they wear. Later tests
// change something shared, such as the fog mask or the quality, and check that the control's
// materials and the props already standing follow. The noise drivers write their phase into those
// same materials, so a replaced material has to be handed to its driver as well. StarAnimation,
// material_path and GlowPlane are also tested alone, without the fixture.
class Stars : public testing::Test {
 protected:
  // Column 0 is cyan, column 1 purple, and columns 2 to 7 have colour -1. Tests pick a tile by its
  // x to choose the case, so (1, 0) is a purple star and (4, y) stands in open space.
  explicit Stars(int quality = Opts::QUALITY_HIGH) : arena(qvtest::make_arena(8, 8, [](int x, int) {
    qvtest::TileTerrain t;
    t.star = true;
    t.color = x == 0 ? qv::QV::ARENA_CYAN : x == 1 ? qv::QV::ARENA_PURPLE : -1;
    return t;
  })), control(quality) {
    // The control needs its arena before map_initialized; the tests read its materials and drivers
    // straight after construction.
    control.set_arena(arena.get());
    control.map_initialized();
  }

  glm::vec3 grading_lift(const platform::Material& m) const { return m.get_vec3("lift"); }
  glm::vec3 grading_gamma(const platform::Material& m) const { return m.get_vec3("gamma"); }

  // Declared before the control, which is given a bare pointer to it: members are destroyed in
  // reverse order, so the arena outlives the control.
  std::unique_ptr<qv::Arena> arena;
  qv::StarControl control;
};

TEST_F(Stars, EachCloudColourHasItsGradedPairAndOpenSpaceTakesEitherWithAMatchingGlow) {
  // An assertion rather than an expectation, because the lines below dereference these pointers.
  ASSERT_TRUE(control.starMat1 && control.starMat2 && control.glowMat1 && control.glowMat2);
  EXPECT_EQ(grading_gamma(*control.starMat1), qv::QV::get_arena_cb(qv::QV::ARENA_CYAN).gamma);
  EXPECT_EQ(grading_gamma(*control.starMat2), qv::QV::get_arena_cb(qv::QV::ARENA_PURPLE).gamma);
  EXPECT_EQ(grading_gamma(*control.glowMat2), qv::QV::get_arena_cb(qv::QV::ARENA_PURPLE).gamma);
  // The grading is written into the material, so doing that on the registry's shared instance
  // would change it for other users too.
  EXPECT_NE(control.starMat1, qv::ResourceRegistry::game().get_material(qv::paths::STAR_HIGH)) << "a copy";

  // The returned pointers own the nodes and must stay in scope while the casts c and p are used.
  auto cyan = control.new_star_to_tile(*arena->get_tile(0, 3));
  auto purple = control.new_star_to_tile(*arena->get_tile(1, 3));
  auto* c = dynamic_cast<qv::Star*>(cyan.get());
  auto* p = dynamic_cast<qv::Star*>(purple.get());
  ASSERT_TRUE(c && p);
  EXPECT_EQ(c->get_material(), control.starMat1);
  EXPECT_EQ(c->get_glow_material(), control.glowMat1);
  EXPECT_EQ(p->get_material(), control.starMat2);
  EXPECT_EQ(p->get_glow_material(), control.glowMat2);

  // Counts the open-space tiles that took the first pair. A result from 1 to 7 out of 8 proves
  // that both pairs were chosen.
  int first = 0;
  for (int y = 0; y < 8; ++y) {
    auto open = control.new_star_to_tile(*arena->get_tile(4, y));
    auto* star = dynamic_cast<qv::Star*>(open.get());
    ASSERT_TRUE(star->get_material() == control.starMat1 || star->get_material() == control.starMat2);
    // The glow has to follow the star's own choice; picking it separately could put one pair's
    // glow on the other pair's star.
    EXPECT_EQ(star->get_glow_material(), star->get_material() == control.starMat1 ? control.glowMat1 : control.glowMat2);
    first += star->get_material() == control.starMat1;
  }
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 8) << "either pair at random";
}

// Stars can stand before the fog mask exists (a saved board rebuilt within one frame): when it comes,
// the materials made already take it, or those stars would shine through the fog.
TEST_F(Stars, MaterialsMadeBeforeTheFogMaskTakeItWhenItComes) {
  auto made = control.new_star_to_tile(*arena->get_tile(4, 2));
  auto* star = dynamic_cast<qv::Star*>(made.get());
  ASSERT_NE(star, nullptr);
  // A glow of its own, graded like a star of neither pair.
  star->set_glow_plane_material(control.get_glow_material(qv::QV::ARENA_ORANGE));
  // The control owns the node from here on. The node itself does not move, so the raw pointer star
  // stays valid.
  control.add_child(std::move(made));

  platform::NullRenderingServer rendering;
  qv::FogMaskParams fog;
  fog.mask = rendering.create_texture(platform::Image(4, 4), true, false);
  fog.offset = {0.1f, 0.2f};
  fog.scale = {0.01f, 0.02f};
  // Makes sure the mask is not set yet, so the equality after set_fog shows a real change.
  ASSERT_NE(control.starMat1->get_shader_param("mask_tex"), platform::ShaderValue(fog.mask));
  control.set_fog(fog);
  // The last entry is the prop's own glow, which none of the control's four members refers to, so
  // updating those four alone would miss it.
  for (const platform::MaterialRef& m :
       {control.starMat1, control.starMat2, control.glowMat1, control.glowMat2, star->get_glow_material()}) {
    EXPECT_EQ(m->get_shader_param("mask_tex"), platform::ShaderValue(fog.mask));
    EXPECT_EQ(m->get_shader_param("mask_offset"), platform::ShaderValue(fog.offset));
    EXPECT_EQ(m->get_shader_param("mask_scale"), platform::ShaderValue(fog.scale));
    EXPECT_EQ(m->get_shader_param("fog"), platform::ShaderValue(fog.fogMapped));
  }
}

TEST_F(Stars, APropStandsOnItsTileMovedAndScaledByTheTilesStar) {
  qv::QVTile& tile = *arena->get_tile(3, 2);
  // Set before the star is made, because position and scale are checked on the new node without a
  // further update.
  tile.set_star_props(qv::StarProps{{1.5f, 0.0f, -2.0f}, 0.35f});
  auto node = control.new_star_to_tile(tile);
  auto* star = dynamic_cast<qv::Star*>(node.get());
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->position, tile.get_world_loc_3d() + glm::vec3(1.5f, 0.0f, -2.0f));
  EXPECT_EQ(star->scale, glm::vec3(0.35f));
  EXPECT_EQ(star->get_tile(), &tile);
  EXPECT_TRUE(star->is_in_group("Stars"));
  // The members star and glowplane point at the child nodes with these names, so a lookup by name
  // and the member must agree.
  EXPECT_EQ(star->get_node("Star"), star->star);
  EXPECT_EQ(star->get_node("GlowPlane"), star->glowplane);
}

TEST_F(Stars, AGlowForAStarOfNeitherPairCopiesThatStarsGrading) {
  // Works on a duplicate, so the changed gamma does not reach starMat1.
  auto other = control.starMat1->duplicate();
  other->set_shader_param("gamma", glm::vec3(0.1f, 0.2f, 0.3f));
  // With colour -1 the grading comes from the material passed in; the call below passes a colour
  // alone and gets that colour's grading.
  const platform::MaterialRef glow = control.get_glow_material(-1, other);
  ASSERT_NE(glow, nullptr);
  EXPECT_NE(glow, control.glowMat1);
  EXPECT_EQ(glow->get_vec3("gamma"), glm::vec3(0.1f, 0.2f, 0.3f));
  const platform::MaterialRef graded = control.get_glow_material(qv::QV::ARENA_RED);
  EXPECT_EQ(graded->get_vec3("gamma"), qv::QV::get_arena_cb(qv::QV::ARENA_RED).gamma);
}

TEST(StarAnimation, RunsUpToItsTopAndBackAtItsSpeed) {
  qv::StarAnimation a;
  a.param = "time";
  a.mat = std::make_shared<platform::Material>("star");
  a.maxTme = 100.0;
  a.tmeScale = 0.4;
  a.tme = 0.0;
  // 249 steps of 1 s at speed 0.4 give 99.6, just short of the top at 100.
  for (int i = 0; i < 249; ++i) a.step(1.0);
  EXPECT_FALSE(a.reverse);
  EXPECT_NEAR(a.mat->get_float("time"), 99.6f, 1e-3f);
  a.step(1.0);  // 250 s: the top
  EXPECT_TRUE(a.reverse);
  EXPECT_NEAR(a.mat->get_float("time"), 100.0f, 1e-3f);
  // 125 steps back take off 50, and the next 125 reach 0, where the direction turns forward again.
  for (int i = 0; i < 125; ++i) a.step(1.0);
  EXPECT_NEAR(a.mat->get_float("time"), 50.0f, 1e-3f);
  for (int i = 0; i < 125; ++i) a.step(1.0);
  EXPECT_FALSE(a.reverse);
  EXPECT_NEAR(a.mat->get_float("time"), 0.0f, 1e-3f);
  // A long frame drops whole multiples of the range.
  a.step(260.0);
  // 260 s at 0.4 is 104. One whole range of 100 is dropped, which turns the direction once and
  // leaves tme at 4.
  EXPECT_TRUE(a.reverse);
  EXPECT_NEAR(a.tme, 4.0, 1e-9);
}

TEST_F(Stars, DriversStartWithinTheirRangesAtTheirSpeeds) {
  for (const qv::StarAnimation* a : {&control.star1noise1, &control.star1noise2, &control.star2noise1, &control.star2noise2}) {
    EXPECT_GE(a->maxTme, 28.0);
    EXPECT_LE(a->maxTme, 327.0);
    EXPECT_GE(a->tme, 0.0);
    // Strictly below the top, so a driver does not start at its turning point.
    EXPECT_LT(a->tme, a->maxTme);
  }
  EXPECT_EQ(control.star1noise1.param, "time");
  EXPECT_EQ(control.star1noise2.param, "time2");
  EXPECT_DOUBLE_EQ(control.star1noise1.tmeScale, 0.4);
  EXPECT_DOUBLE_EQ(control.star2noise2.tmeScale, 0.15);
  EXPECT_EQ(control.star2noise1.mat, control.starMat2);
}

TEST(StarMaterials, FollowTheQualityOption) {
  EXPECT_STREQ(qv::StarControl::material_path(Opts::QUALITY_LOW), "models/props/Star/materials/Star_Low");
  EXPECT_STREQ(qv::StarControl::material_path(Opts::QUALITY_MED), "models/props/Star/materials/Star_Med");
  EXPECT_STREQ(qv::StarControl::material_path(Opts::QUALITY_HIGH), "models/props/Star/materials/Star_High");
  EXPECT_STREQ(qv::StarControl::material_path(Opts::QUALITY_XHIGH), "models/props/Star/materials/Star_XHigh");
  // A value outside the known qualities falls back to the low material.
  EXPECT_STREQ(qv::StarControl::material_path(9), "models/props/Star/materials/Star_Low");
}

// TEST_F needs a fixture it can construct without arguments, so this one passes the low quality on
// to the base.
class LowStars : public Stars {
 protected:
  LowStars() : Stars(Opts::QUALITY_LOW) {}
};

TEST_F(LowStars, AnimateOnlyTimeAndARaisedQualityResumesTime2WithGradingAndPhaseKept) {
  // The starting phases differ between drivers, so later checks compare with these saved values
  // instead of constants.
  const double time2Before = control.star1noise2.tme;
  const double time2OfSecond = control.star2noise2.tme;
  control.animate(2.0, glm::vec3(0.0f, 100.0f, 0.0f));
  EXPECT_DOUBLE_EQ(control.star1noise2.tme, time2Before) << "time2 rests at the lowest quality";
  EXPECT_NE(control.star1noise1.tme, 0.0);
  const glm::vec3 gamma2 = control.starMat2->get_vec3("gamma");
  // Saved after animate and before the quality change: it is the phase the replacement material
  // has to show.
  const double phase1 = control.star1noise1.tme;

  auto node = control.new_star_to_tile(*arena->get_tile(1, 0));
  // The prop must be a child of the control when the quality changes, for it is checked below to
  // have swapped its material.
  control.add_child(std::move(node));
  control.update_star_material_quality(Opts::QUALITY_XHIGH);
  EXPECT_EQ(control.get_star_quality(), Opts::QUALITY_XHIGH);
  EXPECT_EQ(control.starMat2->get_vec3("gamma"), gamma2);
  EXPECT_FLOAT_EQ(control.starMat1->get_float("time"), static_cast<float>(phase1));
  // The low quality never advanced time2, yet its resting phase must be written into the new
  // material, or the noise would start from some other value.
  EXPECT_FLOAT_EQ(control.starMat1->get_float("time2"), static_cast<float>(time2Before));
  EXPECT_FLOAT_EQ(control.starMat2->get_float("time2"), static_cast<float>(time2OfSecond));
  // A driver still holding the old material would go on animating something no longer shown.
  EXPECT_EQ(control.star1noise2.mat, control.starMat1);
  EXPECT_EQ(control.starMat1->get_float("octaves"),
            qv::ResourceRegistry::game().get_material(qv::paths::STAR_XHIGH)->get_float("octaves"));
  // The props took the new material of their colour.
  auto* prop = dynamic_cast<qv::Star*>(control.get_child(-1));
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->get_material(), control.starMat2);
  control.animate(2.0, glm::vec3(0.0f, 100.0f, 0.0f));
  EXPECT_NE(control.star1noise2.tme, time2Before);
}

TEST(GlowPlane, IsTheGlowCardOfItsEdgeThatTurnsItsBackToTheCamera) {
  qv::GlowPlane glow(10.0f);
  const platform::SurfaceArrays& a = glow.mesh->get_surface_arrays(0);
  // Keeps the mesh alive, since card is a reference into its arrays.
  const auto made = qv::make_glow_quad(10.0f);
  const platform::SurfaceArrays& card = made->get_surface_arrays(0);
  EXPECT_EQ(a.positions, card.positions);
  EXPECT_EQ(a.uvs, card.uvs);
  EXPECT_EQ(a.indices, card.indices);
  EXPECT_EQ(a.normals[0], glm::vec3(0, 0, 1));

  const glm::vec3 camera(30.0f, 80.0f, 60.0f);
  const glm::vec3 at(10.0f, 0.0f, 20.0f);
  glow.position = at;
  glow.face(at, camera);
  ASSERT_TRUE(glow.basis.has_value());
  const glm::mat3 b = *glow.basis;
  // glm matrices are stored by column, so b[2] is the local Z axis. Here camera - at is (20, 80,
  // 40), about (0.22, 0.87, 0.44) when normalized, and -b[2] must match it.
  EXPECT_NEAR(glm::dot(-b[2], glm::normalize(camera - at)), 1.0f, 1e-5f) << "-Z points at the camera";
  EXPECT_NEAR(glm::dot(b[0], b[1]), 0.0f, 1e-5f);
  EXPECT_NEAR(b[0].z, 0.0f, 1e-5f) << "x stays level: world +Z is the up direction";
  // Straight below the camera it still has a basis.
  glow.face(at, at + glm::vec3(0.0f, 50.0f, 0.0f));
  // The view runs along Y here while up is Z, so the two are not parallel and the axes can be
  // normalized without dividing by zero.
  EXPECT_FALSE(std::isnan((*glow.basis)[0].x));
}

}  // namespace
