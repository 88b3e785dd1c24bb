// The dust clouds: the nebula image painted once per match from the tiles' colours, its size and
// row order agreeing with the fog mask and the plane it lies on, the targets freed after two
// frames, the drift of the material's offset with a fixed delta, and the quality variants.

#include "game/board/cloud_control.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <memory>
#include <utility>
#include <vector>

#include "board/fog_fixture.h"
#include "board/polygon_canvas.h"
#include "game/board/fog_control.h"
#include "game/board/resources.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "platform/core/random.h"
#include "platform/render/rendering_server.h"
#include "support/match_fixture.h"

namespace {

using qv::CloudControl;
using qv::CloudPlane;
using qv::Opts;
using qv::QV;
using qvtest::PolygonCanvas;

constexpr double DELTA = 1.0 / 60.0;

// Clouds of the first colour on the left half, of the second on the bottom right, open space at
// the top right; a star at (2, 3) and one at (9, 9).
qvtest::TileTerrain mixed_terrain(int x, int y) {
  qvtest::TileTerrain t;
  if (x < 6) t.color = QV::ARENA_CYAN;
  else if (y >= 5) t.color = QV::ARENA_RED;
  t.star = (x == 2 && y == 3) || (x == 9 && y == 9);
  return t;
}

// A fixture match with the fog mask and the clouds under its board, made with a renderer without
// a device. The board is outside the tree, so frames step the clouds by hand, as the board view
// does.
struct CloudMatch {
  explicit CloudMatch(int width = 12, int height = 10, const qvtest::TerrainAt& terrain = mixed_terrain,
                      int quality = Opts::QUALITY_MED)
      : match(width, height, 2, 7, terrain, {}) {
    fog = qvtest::add_fog_mask(*match.game, &rendering);
    clouds = match.game->get_arena()->add_child(std::make_unique<CloudControl>(quality));
    clouds->set_arena(match.game->get_arena());
    clouds->set_fog(fog);
    clouds->set_rendering(&rendering);
    clouds->set_random(&random);
  }
  // One frame: the due targets draw, then the clouds take their step.
  void frame(double delta = DELTA) {
    rendering.begin_frame(64, 64);
    rendering.end_frame();
    clouds->animate(delta);
  }
  // Requests the image and runs the two frames that take it.
  void build() {
    clouds->stars_initialized(nullptr);
    frame();
    frame();
  }

  platform::NullRenderingServer rendering;
  qvtest::MatchFixture match;
  platform::Random random{99};
  qv::FogControl* fog = nullptr;
  CloudControl* clouds = nullptr;
};

// The texture coordinates of a world point on the plane, from the plane's own corners.
glm::vec2 plane_uv(const CloudPlane& plane, glm::vec2 world) {
  const platform::SurfaceArrays& s = plane.mesh->get_surface_arrays(0);
  const glm::vec3 local = glm::vec3(world.x, 0.0f, world.y) - plane.position;
  const glm::vec3 size = s.positions[3] - s.positions[0];
  const glm::vec2 t(local.x / size.x, local.z / size.z);
  // Bilinear over the four corners (0: min x min z, 1: max x, 2: max z, 3: both).
  const glm::vec2 top = glm::mix(s.uvs[0], s.uvs[1], t.x);
  const glm::vec2 bottom = glm::mix(s.uvs[2], s.uvs[3], t.x);
  return glm::mix(top, bottom, t.y);
}

float param_float(const platform::Material& m, const char* name) { return m.get_float(name, -1.0f); }

glm::vec2 param_vec2(const platform::Material& m, const char* name) {
  const platform::ShaderValue v = m.get_shader_param(name);
  const auto* p = std::get_if<glm::vec2>(&v);
  return p ? *p : glm::vec2(-1.0f);
}

TEST(DustClouds, ImageLayoutPlaneAndFogMaskPutEachTileInOnePlace) {
  CloudMatch f(32, 32);
  f.clouds->stars_initialized(nullptr);
  // Twice the fog mask's layout: 12 pixels a tile across.
  EXPECT_NEAR(f.clouds->get_image_width(), 12.0 * (0.75 * 32 + 4.25), 1e-9);
  EXPECT_NEAR(f.clouds->get_image_height(), 10.3923 * 36.5, 1e-9);
  EXPECT_NEAR(f.clouds->get_image_width(), 2.0 * f.fog->get_mask_width(), 1e-9);
  EXPECT_NEAR(f.clouds->get_image_height(), 2.0 * f.fog->get_mask_height(), 1e-3);
  ASSERT_TRUE(f.clouds->cloudView->target && f.clouds->cloudBlur->target);
  EXPECT_EQ(f.clouds->cloudView->target->get_width(), 339);
  EXPECT_EQ(f.clouds->cloudView->target->get_height(), 379);
  EXPECT_EQ(f.clouds->cloudBlur->target->get_width(), 339);
  EXPECT_EQ(f.clouds->cloudBlur->target->get_height(), 379);

  // The plane covers the board and two tiles more on every side, facing up.
  const CloudPlane& plane = *f.clouds->plane;
  ASSERT_TRUE(plane.mesh);
  const platform::SurfaceArrays& s = plane.mesh->get_surface_arrays(0);
  const glm::vec3 size = s.positions[3] - s.positions[0];
  EXPECT_NEAR(size.x, f.match.game->get_arena()->get_world_width() + 4 * QV::TILE_WIDTH, 1e-3);
  EXPECT_NEAR(size.z, f.match.game->get_arena()->get_world_height() + 4 * QV::TILE_HEIGHT, 1e-3);
  EXPECT_NEAR(plane.position.x, -2 * QV::TILE_WIDTH, 1e-4);
  EXPECT_NEAR(plane.position.z, -2 * QV::TILE_HEIGHT, 1e-4);
  EXPECT_EQ(plane.position.y, 0.0f);
  ASSERT_EQ(s.indices.size(), 6u);
  for (std::size_t i = 0; i < 6; i += 3) {
    const glm::vec3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]], c = s.positions[s.indices[i + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3 << " faces up";
  }

  // Row 0 of the image is the board's north margin, as in the fog mask: a tile's world centre
  // finds, on the plane, the texture coordinates of its own hexagon in the image of whole pixels
  // and of its own place in the fog mask.
  const glm::vec2 texels(339.0f, 379.0f);
  const glm::vec2 maskOffset = f.fog->get_mask_offset();
  const glm::vec2 maskScale = f.fog->get_mask_world_scale();
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 31}, {15, 16}, {31, 31}, {30, 0}}) {
    const qv::QVTile& tile = f.match.tile(x, y);
    const glm::vec2 uv = plane_uv(plane, tile.worldLoc);
    glm::vec2 centre(0.0f);
    for (const glm::vec2& p : f.clouds->blocks->hexagon(tile)) centre += p;
    const glm::vec2 painted = centre / 6.0f / texels;
    const glm::vec2 mask = tile.worldLoc * maskScale + maskOffset;
    EXPECT_NEAR(uv.x, painted.x, 1e-5) << x << ", " << y;
    EXPECT_NEAR(uv.y, painted.y, 1e-5) << x << ", " << y;
    EXPECT_NEAR(uv.x, mask.x, 1e-5) << x << ", " << y;
    EXPECT_NEAR(uv.y, mask.y, 1e-5) << x << ", " << y;
  }
  EXPECT_LT(plane_uv(plane, f.match.tile(0, 0).worldLoc).y, 0.1f);
  EXPECT_GT(plane_uv(plane, f.match.tile(0, 31).worldLoc).y, 0.9f);
  // Neighbouring hexagons share their edges.
  const auto a = f.clouds->blocks->hexagon(f.match.tile(0, 0));
  const auto b = f.clouds->blocks->hexagon(f.match.tile(1, 0));
  EXPECT_NEAR(glm::distance(a[3], b[1]), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(a[4], b[0]), 0.0f, 1e-3f);
}

TEST(DustClouds, EveryCloudTileIsPaintedInItsColourAndOpenSpaceNot) {
  CloudMatch f;
  f.clouds->stars_initialized(nullptr);
  PolygonCanvas canvas;
  f.clouds->blocks->draw(canvas);
  int cloudTiles = 0;
  for (const auto& tile : f.match.game->get_arena()->get_arena()) cloudTiles += tile->get_color() >= 0 ? 1 : 0;
  ASSERT_EQ(static_cast<int>(canvas.polygons.size()), cloudTiles);
  ASSERT_LT(cloudTiles, 12 * 10);

  // Each polygon sits on its cloud tile, column by column, in the tile's colour scaled by one
  // factor for all four channels (1.3 on a star), alpha then 1.
  std::size_t next = 0;
  double lowest = 1.0, highest = 0.0;
  for (const auto& tile : f.match.game->get_arena()->get_arena()) {
    if (tile->get_color() < 0) continue;
    const PolygonCanvas::Polygon& p = canvas.polygons[next++];
    glm::vec2 centre(0.0f);
    for (const glm::vec2& c : f.clouds->blocks->hexagon(*tile)) centre += c;
    EXPECT_NEAR(glm::distance(p.centre(), centre / 6.0f), 0.0f, 1e-3f);
    const qv::Color base = QV::get_arena_color(tile->get_color());
    const double factor = p.color.b / base.b;
    EXPECT_NEAR(p.color.r, base.r * factor, 1e-5);
    EXPECT_NEAR(p.color.g, base.g * factor, 1e-5);
    EXPECT_EQ(p.color.a, 1.0f);
    if (tile->has_star()) {
      EXPECT_NEAR(factor, 1.3, 1e-5) << tile->x << ", " << tile->y;
    } else {
      EXPECT_GE(factor, 0.15 - 1e-6);
      EXPECT_LT(factor, 0.55);
      lowest = std::min(lowest, factor);
      highest = std::max(highest, factor);
    }
  }
  EXPECT_GT(highest - lowest, 0.2) << "brightness varies from tile to tile";
}

// A board rebuilt from a save paints the nebula it had: the brightness follows the match's seed
// alone, not what the match drew before the painting.
TEST(DustClouds, TheNebulaFollowsTheMatchSeedAlone) {
  auto paint = [](unsigned seed, int drawnBefore) {
    CloudMatch f;
    f.match.game->seed_random(seed);
    f.clouds->set_game(f.match.game);
    for (int i = 0; i < drawnBefore; ++i) {
      f.match.game->cosmeticRandom.randf();
      f.random.randf();
    }
    f.clouds->stars_initialized(nullptr);
    PolygonCanvas canvas;
    f.clouds->blocks->draw(canvas);
    std::vector<float> shades;
    for (const PolygonCanvas::Polygon& p : canvas.polygons) shades.push_back(p.color.b);
    return shades;
  };
  const std::vector<float> first = paint(4242u, 0);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(paint(4242u, 37), first);
  EXPECT_NE(paint(4243u, 0), first);
}

TEST(DustClouds, ImageIsMadeOnceThenTheTargetsGoAndThePlaneDrifts) {
  CloudMatch f;
  // Nothing before the stars stand.
  f.frame();
  f.frame();
  EXPECT_FALSE(f.clouds->is_requested());
  EXPECT_FALSE(f.clouds->plane->material);

  f.clouds->stars_initialized(nullptr);
  std::weak_ptr<platform::RenderTarget> raw = f.clouds->cloudView->target;
  std::weak_ptr<platform::RenderTarget> blur = f.clouds->cloudBlur->target;
  int paints = 0;
  f.clouds->cloudView->target->draw = [&paints](platform::Canvas&) { ++paints; };
  // A second call (the board view and the group both tell it) asks for nothing more.
  f.clouds->stars_initialized(nullptr);
  f.frame();
  EXPECT_EQ(f.clouds->frame, 1);
  EXPECT_FALSE(f.clouds->is_done());
  EXPECT_FALSE(f.clouds->plane->material);
  f.frame();
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(f.clouds->is_done());
  EXPECT_EQ(f.clouds->frame, 2);
  EXPECT_TRUE(raw.expired());
  EXPECT_TRUE(blur.expired());
  EXPECT_FALSE(f.clouds->has_node("CloudView"));
  EXPECT_FALSE(f.clouds->has_node("CloudBlur"));
  EXPECT_TRUE(f.clouds->has_node("CloudPlane"));

  // The plane's material is this match's copy of the quality's, with every value set.
  const CloudPlane& plane = *f.clouds->plane;
  ASSERT_TRUE(plane.material);
  EXPECT_EQ(plane.material, plane.mat);
  const platform::MaterialRef shared = qv::ResourceRegistry::game().get_material(qv::paths::CLOUD_MED);
  EXPECT_NE(plane.material, shared);
  EXPECT_EQ(plane.material->get_shader(), shared->get_shader());
  ASSERT_TRUE(plane.texture);
  EXPECT_EQ(plane.texture->get_width(), 159);
  EXPECT_EQ(plane.texture->get_height(), 150);
  const platform::Material& m = *plane.material;
  EXPECT_EQ(std::get<platform::TextureRef>(m.get_shader_param("tex")), plane.texture);
  EXPECT_EQ(std::get<platform::TextureRef>(m.get_shader_param("mask_tex")), f.fog->get_mask());
  EXPECT_EQ(std::get<platform::Color>(m.get_shader_param("fogMapped")), f.fog->fogMapped);
  EXPECT_EQ(std::get<platform::Color>(m.get_shader_param("fogUnmapped")), f.fog->fogUnmapped);
  EXPECT_EQ(param_vec2(m, "uv_scale"), glm::vec2(12.0f / 8.0f, 10.0f / 8.0f));
  EXPECT_NEAR(param_vec2(m, "texelSize").x, 1.0f / 159.0f, 1e-7);
  EXPECT_NEAR(param_vec2(m, "texelSize").y, 1.0f / 150.0f, 1e-7);
  EXPECT_NEAR(param_float(m, "paddingWidth"), 24.0f / 159.0f, 1e-6);
  EXPECT_NEAR(param_float(m, "paddingHeight"), 2.0f * 10.3923f / 150.0f, 1e-6);
  EXPECT_FALSE(m.has_shader_param("time")) << "medium quality has no swinging time";

  // From now on a frame changes only the offset.
  const glm::vec2 before = param_vec2(m, "offset");
  f.frame();
  EXPECT_NE(param_vec2(m, "offset"), before);
  EXPECT_FALSE(m.has_shader_param("time"));
}

TEST(DustClouds, ABoardWithoutCloudsStillGetsItsPlaneAndMaterial) {
  CloudMatch f(8, 6, {});
  PolygonCanvas canvas;
  f.build();
  ASSERT_TRUE(f.clouds->is_done());
  EXPECT_TRUE(f.clouds->plane->material);
  EXPECT_TRUE(f.clouds->plane->mesh);
  EXPECT_TRUE(f.clouds->plane->texture);
  EXPECT_TRUE(f.clouds->plane->is_visible());

  // Painting the same board paints nothing.
  qv::CloudBlocks painter;
  painter.set_arena(f.match.game->get_arena());
  painter.draw(canvas);
  EXPECT_TRUE(canvas.polygons.empty());
}

TEST(DustClouds, WithoutARendererThePlaneGetsItsMaterialButNoImage) {
  qvtest::MatchFixture match(6, 6, 2, 7, mixed_terrain);
  auto* clouds = match.game->get_arena()->add_child(std::make_unique<CloudControl>(Opts::QUALITY_LOW));
  clouds->set_arena(match.game->get_arena());
  clouds->stars_initialized(nullptr);
  EXPECT_FALSE(clouds->cloudView->target);
  clouds->animate(DELTA);
  clouds->animate(DELTA);
  ASSERT_TRUE(clouds->plane->material);
  EXPECT_FALSE(clouds->plane->texture);
  EXPECT_FALSE(clouds->plane->is_visible()) << "a missing texture would show white";
  EXPECT_EQ(param_vec2(*clouds->plane->material, "texelSize"), glm::vec2(0.0f));
}

TEST(DustClouds, DriftStartsFromRandomOffsetAndSpeedsInTheirRanges) {
  bool xFast = false, yFast = false;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    platform::Random random(seed);
    CloudPlane plane;
    plane.set_random(&random);
    plane.set_material(std::make_shared<platform::Material>("cloud"));
    for (int a = 0; a < 2; ++a) {
      EXPECT_GE(plane.offset[a], 0.0);
      EXPECT_LT(plane.offset[a], 512.0);
      EXPECT_GE(plane.tme[a], 100.0);
      EXPECT_LT(plane.tme[a], 300.0);
    }
    // One axis between 3 and 7, the other between 1 and 7.
    const bool xBranch = plane.timeScale.x >= 3.0 && plane.timeScale.x < 7.0 && plane.timeScale.y >= 1.0 &&
                         plane.timeScale.y < 7.0;
    const bool yBranch = plane.timeScale.y >= 3.0 && plane.timeScale.y < 7.0 && plane.timeScale.x >= 1.0 &&
                         plane.timeScale.x < 7.0;
    EXPECT_TRUE(xBranch || yBranch) << plane.timeScale.x << ", " << plane.timeScale.y;
    xFast = xFast || plane.timeScale.x < 3.0;
    yFast = yFast || plane.timeScale.y < 3.0;
    EXPECT_EQ(param_vec2(*plane.mat, "offset"), glm::vec2(plane.offset));
  }
  EXPECT_TRUE(xFast && yFast) << "the coin picks both branches";
}

TEST(DustClouds, EachAxisReversesExactlyWhenItsClockPassesTheSweep) {
  platform::Random random(5);
  CloudPlane plane;
  plane.set_random(&random);
  plane.set_material(std::make_shared<platform::Material>("cloud"));
  plane.offset = {100.0, 200.0};
  plane.tme = {561.0, 10.0};
  plane.timeScale = {60.0, 1.5};

  // Forward: offset + fsmooth(0, 562, perc).
  plane.drift(1.0 / 120.0);  // 561.5
  EXPECT_FALSE(plane.xReverse);
  EXPECT_NEAR(plane.get_drift_offset().x, 100.0 + qv::Math::fsmooth(0.0, 562.0, 561.5 / 562.0), 1e-9);
  plane.drift(1.0 / 120.0);  // 562: wraps to 0 and turns
  EXPECT_TRUE(plane.xReverse);
  EXPECT_NEAR(plane.tme.x, 0.0, 1e-9);
  // The other axis is slower than 2: the new speed is at least 3.
  EXPECT_GE(plane.timeScale.x, 3.0);
  EXPECT_LT(plane.timeScale.x, 6.0);
  EXPECT_NEAR(plane.get_drift_offset().x, 100.0 + 562.0, 1e-9);
  EXPECT_FALSE(plane.yReverse);
  EXPECT_NEAR(plane.get_drift_offset().y, 200.0 + qv::Math::fsmooth(0.0, 562.0, plane.tme.y / 562.0), 1e-9);

  // A long frame wraps to the remainder after whole sweeps.
  plane.tme.y = 500.0;
  plane.timeScale.y = 10.0;
  plane.drift(10.0);  // 600 -> 38
  EXPECT_TRUE(plane.yReverse);
  EXPECT_NEAR(plane.tme.y, 38.0, 1e-9);
  EXPECT_NEAR(plane.get_drift_offset().y, 200.0 + qv::Math::fsmooth(562.0, 0.0, 38.0 / 562.0), 1e-9);
  // The other axis is fast now: 1 to 7.
  EXPECT_GE(plane.timeScale.y, 1.0);
  EXPECT_LT(plane.timeScale.y, 7.0);
}

TEST(DustClouds, OffsetGlidesWithoutJumpsAndStaysWithinOneSweep) {
  platform::Random random(11);
  CloudPlane plane;
  plane.set_random(&random);
  plane.set_material(std::make_shared<platform::Material>("cloud"));
  const glm::dvec2 base = plane.offset;
  // The first step starts the glide at the drawn clock (the control takes it in the frame that
  // hands over the material, so the plain offset is never drawn).
  plane.drift(DELTA);
  glm::dvec2 last = plane.get_drift_offset();
  int turns = 0;
  bool wasReverse = plane.xReverse;
  // Ten minutes at 60 frames a second.
  for (int i = 0; i < 36000; ++i) {
    plane.drift(DELTA);
    const glm::dvec2 now = plane.get_drift_offset();
    for (int a = 0; a < 2; ++a) {
      ASSERT_GE(now[a], base[a] - 1e-9);
      ASSERT_LE(now[a], base[a] + 562.0 + 1e-9);
      // A frame moves an axis by at most its speed (below 7 a second), eased up to 1.425 times.
      ASSERT_LT(std::abs(now[a] - last[a]), 7.0 * 1.5 * DELTA) << "frame " << i;
    }
    turns += plane.xReverse != wasReverse ? 1 : 0;
    wasReverse = plane.xReverse;
    last = now;
  }
  EXPECT_GE(turns, 3) << "the x axis swept back and forth";
}

TEST(DustClouds, TimeSwingsOnlyAtTheHighQualities) {
  struct Case {
    int quality;
    bool swings;
  };
  for (const Case c : {Case{Opts::QUALITY_LOW, false}, Case{Opts::QUALITY_MED, false},
                       Case{Opts::QUALITY_HIGH, true}, Case{Opts::QUALITY_XHIGH, true}}) {
    CloudMatch f(12, 10, mixed_terrain, c.quality);
    f.build();
    const platform::Material& m = *f.clouds->plane->material;
    EXPECT_EQ(m.get_shader(), "cloud");
    // Each quality has its own material, and a finer one has more noise layers.
    EXPECT_EQ(m.get_shader_param("octaves"),
              qv::ResourceRegistry::game().get_material(CloudControl::material_path(c.quality))->get_shader_param("octaves"));
    // The frame that took the image drifted once.
    EXPECT_EQ(m.has_shader_param("time"), c.swings) << c.quality;
    if (!c.swings) continue;
    // The clock starts at 205 and advances by 7 a second.
    EXPECT_NEAR(f.clouds->plane->highTme, 205.0 + 7.0 * DELTA, 1e-9);
    EXPECT_NEAR(param_float(m, "time"), qv::Math::fsmooth(0.0, 762.0, (205.0 + 7.0 * DELTA) / 762.0), 1e-3);
    // It swings between 0 and 762 and back.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 250; ++i) {
      f.clouds->plane->drift(1.0);
      lo = std::min(lo, param_float(m, "time"));
      hi = std::max(hi, param_float(m, "time"));
    }
    EXPECT_LT(lo, 5.0f);
    EXPECT_GT(hi, 757.0f);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 762.0f);
  }
  EXPECT_STREQ(CloudControl::material_path(7), qv::paths::CLOUD_LOW);
  EXPECT_STREQ(CloudControl::material_path(-1), qv::paths::CLOUD_LOW);
}

TEST(DustClouds, AQualityChangeSwapsTheMaterialAndKeepsTheImage) {
  CloudMatch f(12, 10, mixed_terrain, Opts::QUALITY_HIGH);
  // A change before the image is taken only sets the quality the image will get.
  f.clouds->stars_initialized(nullptr);
  f.clouds->update_cloud_material_quality(Opts::QUALITY_XHIGH);
  EXPECT_FALSE(f.clouds->plane->material);
  f.frame();
  f.frame();
  const platform::MaterialRef first = f.clouds->plane->material;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_shader_param("octaves"),
            qv::ResourceRegistry::game().get_material(qv::paths::CLOUD_XHIGH)->get_shader_param("octaves"));
  const platform::TextureRef image = f.clouds->plane->texture;
  for (int i = 0; i < 30; ++i) f.frame();
  const double clock = f.clouds->plane->highTme;
  const glm::dvec2 offset = f.clouds->plane->offset;

  f.clouds->update_cloud_material_quality(Opts::QUALITY_LOW);
  const platform::MaterialRef low = f.clouds->plane->material;
  ASSERT_TRUE(low);
  EXPECT_NE(low, first);
  EXPECT_EQ(low->get_shader_param("octaves"),
            qv::ResourceRegistry::game().get_material(qv::paths::CLOUD_LOW)->get_shader_param("octaves"));
  EXPECT_EQ(f.clouds->plane->texture, image) << "the image is not painted again";
  EXPECT_EQ(std::get<platform::TextureRef>(low->get_shader_param("tex")), image);
  EXPECT_NE(f.clouds->plane->offset, offset) << "the drift restarts from a new offset";
  for (int i = 0; i < 30; ++i) f.frame();
  EXPECT_FALSE(low->has_shader_param("time")) << "low quality does not swing";
  EXPECT_EQ(f.clouds->plane->highTme, clock);

  // Back to high: the clock goes on where it was.
  f.clouds->update_cloud_material_quality(Opts::QUALITY_HIGH);
  f.frame();
  EXPECT_NEAR(f.clouds->plane->highTme, clock + 7.0 * DELTA, 1e-9);
  EXPECT_EQ(f.clouds->plane->texture, image);
}

}  // namespace

namespace {

// The light is worked out on its own target over the plane, with the plane material's values, and
// drifts with the plane: every frame the target is drawn with the offset the plane has then.
TEST(DustClouds, TheLightTargetDriftsWithThePlane) {
  for (const int quality : {Opts::QUALITY_LOW, Opts::QUALITY_HIGH}) {
    SCOPED_TRACE(quality);
    CloudMatch f(12, 10, mixed_terrain, quality);
    f.build();
    ASSERT_TRUE(f.clouds->lightTarget);
    const platform::RenderTarget& target = *f.clouds->lightTarget;
    const int perTile = CloudControl::light_texels_per_tile(quality);
    EXPECT_EQ(target.get_width(), (12 + 2 * CloudControl::padding) * perTile);
    EXPECT_EQ(target.get_height(), (10 + 2 * CloudControl::padding) * perTile);
    EXPECT_EQ(target.updateMode, platform::RenderTarget::UpdateMode::ALWAYS);
    ASSERT_TRUE(target.material);
    const platform::Material& light = *target.material;
    const platform::Material& plane = *f.clouds->plane->mat;
    EXPECT_EQ(light.get_shader(), "cloud_light");
    EXPECT_EQ(std::get<platform::TextureRef>(plane.get_shader_param("light_tex")), target.get_texture());
    EXPECT_EQ(std::get<platform::TextureRef>(light.get_shader_param("tex")), f.clouds->plane->texture);
    for (const char* name : {"uv_scale", "octaves", "warp", "animated", "mask_tex", "fogMapped", "fogUnmapped",
                             "texelSize", "paddingWidth", "paddingHeight"}) {
      EXPECT_EQ(light.get_shader_param(name), plane.get_shader_param(name)) << name;
    }
    for (int i = 0; i < 3; ++i) {
      f.frame();
      EXPECT_EQ(param_vec2(light, "offset"), param_vec2(plane, "offset"));
      EXPECT_EQ(param_float(light, "time"), param_float(plane, "time"));
    }
    // A change of quality makes the light anew at that quality's size.
    f.clouds->update_cloud_material_quality(Opts::QUALITY_XHIGH);
    ASSERT_TRUE(f.clouds->lightTarget);
    EXPECT_EQ(f.clouds->lightTarget->get_width(), 16 * CloudControl::light_texels_per_tile(Opts::QUALITY_XHIGH));
    EXPECT_EQ(f.clouds->lightTarget->material, f.clouds->plane->lightMat);
  }
}

// The image's alpha marks a square of 2 reach + 1 pixels round every lit pixel, clipped at the
// edges, and nothing else; the colours stay as they are.
TEST(DustClouds, TheReachOfTheLightIsMarkedInTheImageAlpha) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lit;
    int reach;
  };
  const Case cases[] = {
      {"no light", {}, 3},
      {"one pixel inside", {{10, 8}}, 3},
      {"a corner, clipped", {{0, 0}}, 3},
      {"two apart, squares merge", {{4, 4}, {9, 5}}, 2},
      {"no reach", {{5, 5}, {19, 15}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Image image(20, 16);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i + 3] = 255;  // opaque black
    for (const auto& [x, y] : c.lit) image.set_pixel(x, y, {0, 40, 7, 255});
    const platform::Image before = image;
    CloudControl::mark_cloud_reach(image, c.reach);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        bool near = false;
        for (const auto& [lx, ly] : c.lit) near = near || (std::abs(x - lx) <= c.reach && std::abs(y - ly) <= c.reach);
        const auto px = image.pixel(x, y);
        const auto was = before.pixel(x, y);
        ASSERT_EQ(px[3], near ? 255 : 0) << x << ", " << y;
        ASSERT_EQ(px[0], was[0]);
        ASSERT_EQ(px[1], was[1]);
        ASSERT_EQ(px[2], was[2]);
      }
    }
  }
}

// The light is worked out only where the camera sees the plane. A plane of 100 x 50 world units
// under a target of 200 x 100 texels (2 texels a unit), seen through a 160 x 120 view.
TEST(DustClouds, TheLightIsWorkedOutOnlyWhereTheCameraSeesThePlane) {
  const glm::vec2 viewport(160.0f, 120.0f);
  const glm::vec2 size(100.0f, 50.0f);
  const glm::ivec2 target(200, 100);
  auto looking = [](glm::vec3 eye, glm::vec3 at) {
    platform::Camera3D camera;
    camera.fov = 60.0f;
    camera.look_at(eye, at, {0.0f, 0.0f, -1.0f});
    return camera;
  };
  // Straight down from 10 units over (50, 25): the view reaches tan(30 degrees) * 10 = 5.77 units
  // up and down and 4 / 3 of it sideways.
  const float half = 10.0f * std::tan(glm::radians(30.0f));
  std::optional<platform::Rect2> area =
      CloudControl::area_in_view(looking({50, 10, 25}, {50, 0, 25}), viewport, glm::mat4(1.0f), size, target, 2);
  ASSERT_TRUE(area.has_value());
  EXPECT_NEAR(area->position.x, std::floor((50.0f - half * 4.0f / 3.0f) * 2.0f) - 2.0f, 1.0f);
  EXPECT_NEAR(area->end().x, std::ceil((50.0f + half * 4.0f / 3.0f) * 2.0f) + 2.0f, 1.0f);
  EXPECT_NEAR(area->position.y, std::floor((25.0f - half) * 2.0f) - 2.0f, 1.0f);
  EXPECT_NEAR(area->end().y, std::ceil((25.0f + half) * 2.0f) + 2.0f, 1.0f);
  EXPECT_LT(area->size.x * area->size.y, 0.1f * 200.0f * 100.0f);

  // The plane moved by its transform: the same view falls on other texels.
  area = CloudControl::area_in_view(looking({50, 10, 25}, {50, 0, 25}), viewport,
                                    glm::translate(glm::mat4(1.0f), {-20.0f, 0.0f, 0.0f}), size, target, 2);
  ASSERT_TRUE(area.has_value());
  EXPECT_NEAR(area->position.x, std::floor((70.0f - half * 4.0f / 3.0f) * 2.0f) - 2.0f, 1.0f);

  // High above: the whole plane, clipped to the target.
  area = CloudControl::area_in_view(looking({50, 400, 25}, {50, 0, 25}), viewport, glm::mat4(1.0f), size, target, 2);
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(area->position, glm::vec2(0.0f));
  EXPECT_EQ(area->size, glm::vec2(200.0f, 100.0f));

  // Off the plane: nothing to work out.
  area = CloudControl::area_in_view(looking({500, 10, 25}, {500, 0, 25}), viewport, glm::mat4(1.0f), size, target, 2);
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(area->size.x * area->size.y, 0.0f);

  // Looking along the plane, the top of the view never meets it: all of it may show.
  EXPECT_FALSE(CloudControl::area_in_view(looking({50, 2, 60}, {50, 1.5f, 0}), viewport, glm::mat4(1.0f), size,
                                          target, 2)
                   .has_value());
}

// The board's camera for the frame sets the part of the light's target worked out: the texels
// under the tile in view, the plane's margin and placement counted.
TEST(DustClouds, TheFramesCameraSetsThePartOfTheLightInView) {
  CloudMatch f(12, 10, mixed_terrain, Opts::QUALITY_HIGH);
  f.build();
  ASSERT_TRUE(f.clouds->lightTarget);
  EXPECT_FALSE(f.clouds->lightTarget->materialArea.has_value()) << "all of it until a camera is known";
  const qv::QVTile* tile = f.match.game->get_arena()->get_tile(5, 5);
  ASSERT_NE(tile, nullptr);
  const glm::vec3 at = tile->get_world_loc_3d();
  platform::Camera3D camera;
  camera.look_at(at + glm::vec3(0.0f, 20.0f, 0.0f), at, {0.0f, 0.0f, -1.0f});
  f.clouds->frame_view(camera, {160.0f, 120.0f});
  const std::optional<platform::Rect2>& area = f.clouds->lightTarget->materialArea;
  ASSERT_TRUE(area.has_value());
  // The tile's texel: its place on the plane (which starts `padding` tiles before the board).
  const CloudPlane& plane = *f.clouds->plane;
  const glm::vec2 uv = plane_uv(plane, {at.x, at.z});
  const glm::vec2 texel = uv * glm::vec2(f.clouds->lightTarget->get_width(), f.clouds->lightTarget->get_height());
  EXPECT_GT(texel.x, area->position.x);
  EXPECT_LT(texel.x, area->end().x);
  EXPECT_GT(texel.y, area->position.y);
  EXPECT_LT(texel.y, area->end().y);
  EXPECT_LT(area->size.x, 0.5f * static_cast<float>(f.clouds->lightTarget->get_width()));
}

}  // namespace
