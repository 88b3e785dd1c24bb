// The headless parts of the rendering layer: materials, the camera's projections, render-target
// scheduling, mesh submission and FreeType metrics.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <filesystem>

#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/rendering_server.h"

namespace {

TEST(Material, DuplicatesOwnTheirParametersAndUnsetValuesReadEmpty) {
  platform::Material star("star");
  star.set_shader_param("time", 1.5f);
  star.set_shader_param("lift", glm::vec3(1.0f, 0.5f, 0.25f));
  star.blend = platform::BlendMode::ADDITIVE;

  // The copy takes over shader, blend mode and parameters, but its parameters are its own: setting
  // its time to 7 leaves 1.5 in the original.
  const platform::MaterialRef copy = star.duplicate();
  copy->set_shader_param("time", 7.0f);
  EXPECT_FLOAT_EQ(star.get_float("time"), 1.5f);
  EXPECT_FLOAT_EQ(copy->get_float("time"), 7.0f);
  EXPECT_EQ(copy->get_vec3("lift"), glm::vec3(1.0f, 0.5f, 0.25f));
  EXPECT_EQ(copy->get_shader(), "star");
  EXPECT_EQ(copy->blend, platform::BlendMode::ADDITIVE);

  EXPECT_TRUE(std::holds_alternative<std::monostate>(star.get_shader_param("fog")));
  // Storing the empty value removes the parameter, so has_shader_param turns false and get_float
  // falls back to the default it is passed.
  star.set_shader_param("time", std::monostate{});
  EXPECT_FALSE(star.has_shader_param("time"));
  EXPECT_FLOAT_EQ(star.get_float("time", -1.0f), -1.0f);
}

TEST(Material, EveryChangeAndEveryCopyHasARevisionOfItsOwn) {
  platform::Material a;
  const auto first = a.revision();
  a.set_shader_param("albedo", platform::Color{1, 0, 0, 1});
  EXPECT_NE(a.revision(), first);
  const platform::MaterialRef b = a.duplicate();
  EXPECT_NE(b->revision(), a.revision());
  platform::Material fresh;
  // Two new materials do not start from the same number. Were the count kept per object, both
  // would begin alike, and a revision could not tell one material from another.
  EXPECT_NE(fresh.revision(), first);
}

TEST(Camera3D, ProjectsWorldPointsToPixelsAndBackOntoTheBoardPlane) {
  platform::Camera3D camera;
  camera.fov = 50.0f;
  // The camera stands 107.5 above the target and 50 toward +z, so it looks down and toward -z,
  // with +x to the right on screen.
  camera.look_at({100.0f, 107.5f, 140.0f}, {100.0f, 0.0f, 90.0f});
  const glm::vec2 viewport(1280.0f, 720.0f);

  // The point looked at is the middle of the screen.
  const glm::vec2 centre = camera.unproject_position({100.0f, 0.0f, 90.0f}, viewport);
  // Despite its name, unproject_position goes from world to pixels; the middle of 1280 by 720 is
  // (640, 360).
  EXPECT_NEAR(centre.x, 640.0f, 0.01f);
  EXPECT_NEAR(centre.y, 360.0f, 0.01f);
  // Right in the world is right on screen; farther away (-z) is higher up.
  EXPECT_GT(camera.unproject_position({120.0f, 0.0f, 90.0f}, viewport).x, 640.0f);
  // Pixel y grows downward, so higher up on the screen means a smaller y.
  EXPECT_LT(camera.unproject_position({100.0f, 0.0f, 60.0f}, viewport).y, 360.0f);

  for (const glm::vec3 world : {glm::vec3(37.0f, 0.0f, 12.0f), glm::vec3(160.0f, 0.0f, 120.0f)}) {
    const glm::vec2 pixel = camera.unproject_position(world, viewport);
    // The way back only gives the same point because the samples lie at y = 0, the plane that the
    // pixel's ray is met with.
    const std::optional<glm::vec3> back = camera.screen_to_plane(pixel, viewport);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, world.x, 0.01f);
    EXPECT_NEAR(back->z, world.z, 0.01f);
    EXPECT_FALSE(camera.is_position_behind(world));
  }
  // This point is 192.5 above the camera and 60 further back, opposite to the direction it looks
  // in.
  EXPECT_TRUE(camera.is_position_behind({100.0f, 300.0f, 200.0f}));
  // Looking at the sky: the ray never meets the board.
  platform::Camera3D up;
  // The camera is above the board and looks upward, so the ray through the middle pixel only
  // climbs away from y = 0 and the result is empty.
  up.look_at({0.0f, 10.0f, 0.0f}, {0.0f, 20.0f, -1.0f});
  EXPECT_FALSE(up.screen_to_plane({640.0f, 360.0f}, viewport).has_value());
}

TEST(Camera3D, LookingStraightDownStillHasAnUpDirection) {
  platform::Camera3D camera;
  // The view direction is straight down, parallel to the y axis. A cross product with y as the up
  // vector would be zero, and normalising that gives NaN, so this view needs another up direction.
  camera.look_at({5.0f, 50.0f, 5.0f}, {5.0f, 0.0f, 5.0f});
  const glm::vec2 centre = camera.unproject_position({5.0f, 0.0f, 5.0f}, {200.0f, 100.0f});
  EXPECT_NEAR(centre.x, 100.0f, 0.01f);
  EXPECT_NEAR(centre.y, 50.0f, 0.01f);
  EXPECT_FALSE(std::isnan(camera.get_forward().x));
}

// One combination of modes with the passes expected from it. Entries of cleared are compared only
// for frames that draw, so they have no effect where drew is false.
struct TargetCase {
  platform::RenderTarget::UpdateMode update;
  platform::RenderTarget::ClearMode clear;
  // Over three frames: whether the target drew, and whether it cleared first.
  bool drew[3];
  bool cleared[3];
};

class RenderTargetPasses : public testing::TestWithParam<TargetCase> {};

TEST_P(RenderTargetPasses, FollowTheUpdateAndClearModes) {
  const TargetCase& c = GetParam();
  platform::NullRenderingServer rendering;
  platform::RenderTargetRef target = rendering.create_render_target(16, 8);
  target->updateMode = c.update;
  target->clearMode = c.clear;
  for (int frame = 0; frame < 3; ++frame) {
    // Taking a pass also uses it up: a target set to ONCE reports a draw the first time and none
    // afterwards. It must therefore be called exactly once per simulated frame.
    const platform::RenderTarget::Pass pass = target->take_pass();
    EXPECT_EQ(pass.draw, c.drew[frame]) << "frame " << frame;
    if (pass.draw) {
      EXPECT_EQ(pass.clear, c.cleared[frame]) << "frame " << frame;
    }
  }
}

using Update = platform::RenderTarget::UpdateMode;
using Clear = platform::RenderTarget::ClearMode;
// The arrays read frame by frame. After the first pass NEVER and NEXT_ONLY both keep the image, so
// their rows agree; they differ from ALWAYS only in frames 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderTargetPasses,
    testing::Values(TargetCase{Update::ONCE, Clear::ALWAYS, {true, false, false}, {true, false, false}},
                    TargetCase{Update::ALWAYS, Clear::ALWAYS, {true, true, true}, {true, true, true}},
                    // A target that keeps its image still clears before its very first drawing.
                    TargetCase{Update::ALWAYS, Clear::NEVER, {true, true, true}, {true, false, false}},
                    TargetCase{Update::ALWAYS, Clear::NEXT_ONLY, {true, true, true}, {true, false, false}},
                    TargetCase{Update::DISABLED, Clear::ALWAYS, {false, false, false}, {false, false, false}}));

TEST(RenderTarget, ARequestDrawsOnceMoreAndTheNullRendererDrawsDueTargetsInOrder) {
  platform::NullRenderingServer rendering;
  std::vector<int> order;
  platform::RenderTargetRef first = rendering.create_render_target(4, 4);
  platform::RenderTargetRef second = rendering.create_render_target(4, 4);
  // The callbacks hold a reference to order, which must outlive any frame that can still draw the
  // targets.
  first->draw = [&](platform::Canvas&) { order.push_back(1); };
  second->draw = [&](platform::Canvas&) { order.push_back(2); };
  rendering.begin_frame(10, 10);
  // Nothing was requested between the two frames, so the second must add no draws: a new target is
  // due once by default.
  rendering.begin_frame(10, 10);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // Only the second target asks for another pass, so a single 2 is added.
  second->request_update();
  rendering.begin_frame(10, 10);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  // A target nobody holds any more is dropped, not drawn.
  second.reset();
  // The first target is made due again, so the frame has something to draw and the added 1 shows
  // that the server still works after losing the other.
  first->request_update();
  rendering.begin_frame(10, 10);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 1}));
  EXPECT_EQ(first->get_texture()->get_width(), 4);
}

TEST(RenderingServer, MeshDrawsAreCountedPerFrameAndNeedAMeshAndAMaterial) {
  platform::NullRenderingServer rendering;
  auto mesh = std::make_shared<platform::MeshData>();
  platform::SurfaceArrays arrays;
  arrays.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh->add_surface(arrays);
  const auto material = std::make_shared<platform::Material>("lit");
  rendering.begin_frame(8, 8);
  rendering.draw_mesh(mesh, material, glm::mat4(1.0f));
  rendering.draw_mesh(mesh, material, glm::mat4(1.0f), 0);
  // A draw without a mesh or without a material is ignored and not an error, so only the two calls
  // before it count.
  rendering.draw_mesh(nullptr, material, glm::mat4(1.0f));
  rendering.draw_mesh(mesh, nullptr, glm::mat4(1.0f));
  EXPECT_EQ(rendering.get_mesh_draws().size(), 2u);
  // Ending the frame moves the count into the frame stats and empties the list, so the list has to
  // be read before this call.
  rendering.end_frame();
  EXPECT_EQ(rendering.get_frame_stats().meshDraws, 2);
  EXPECT_TRUE(rendering.get_mesh_draws().empty());
}

TEST(FreetypeFont, MeasuresTextWithTheDejaVuMetrics) {
  const auto font = platform::FreetypeFont::load(platform::default_font_path(), 20);
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->get_ascent(), 14.0f);
  EXPECT_LT(font->get_ascent(), 22.0f);
  EXPECT_GT(font->get_descent(), 2.0f);
  // The line height has to hold ascent and descent together; the 1 taken off allows for rounding.
  EXPECT_GE(font->get_height(), font->get_ascent() + font->get_descent() - 1.0f);
  const glm::vec2 i = font->get_string_size("iii");
  const glm::vec2 w = font->get_string_size("WWW");
  EXPECT_GT(w.x, i.x * 1.5f) << "a proportional font";
  EXPECT_FLOAT_EQ(font->get_string_size("").x, 0.0f);
  // Characters, not bytes: an accented letter is one glyph as wide as its plain one, roughly.
  EXPECT_NEAR(font->get_string_size("\xc3\xa9").x, font->get_string_size("e").x, 1.0f);
  // A damaged sequence is measured as replacement characters instead of failing.
  EXPECT_GT(font->get_string_size("\xff\xfe").x, 0.0f);
  // Glyphs land in the atlas, coverage in alpha.
  const platform::FreetypeFont::Glyph& g = font->glyph(U'A');
  // Checked first, since an empty glyph would leave the loops below with nothing to count.
  ASSERT_GT(g.atlas.size.x, 0.0f);
  // Counts pixels whose alpha, the fourth byte, is over half, which shows that the glyph was
  // really drawn into the atlas and not merely given room.
  int covered = 0;
  for (int y = 0; y < static_cast<int>(g.atlas.size.y); ++y)
    for (int x = 0; x < static_cast<int>(g.atlas.size.x); ++x)
      covered += font->atlas().pixel(static_cast<int>(g.atlas.position.x) + x, static_cast<int>(g.atlas.position.y) + y)[3] > 128;
  EXPECT_GT(covered, 10);
}

TEST(FreetypeFont, AnOutlineIsTheGlyphGrownAllRoundInOnePiece) {
  const auto font = platform::FreetypeFont::load(platform::default_font_path(), 16);
  ASSERT_NE(font, nullptr);
  for (const char32_t code : {U'I', U'W', U'3', U'e'}) {
    const platform::FreetypeFont::Glyph& g = font->glyph(code);
    const platform::FreetypeFont::Outline& o = font->outline_glyph(code, 2.0f);
    ASSERT_GT(o.width, 0);
    // Two pixels more on every side (give or take a pixel of rounding at the pen's edge).
    EXPECT_NEAR(o.width, g.atlas.size.x + 4.0f, 1.0f);
    EXPECT_NEAR(o.height, g.atlas.size.y + 4.0f, 1.0f);
    // Growing by 2 on each side moves the top left corner back by 2, while width and height gain
    // 4.
    EXPECT_NEAR(static_cast<float>(o.offset.x), g.offset.x - 2.0f, 1.0f);
    EXPECT_NEAR(static_cast<float>(o.offset.y), g.offset.y - 2.0f, 1.0f);
    // Wherever the glyph covers a pixel, and wherever it is one pixel away from a fully covered
    // one, the outline covers it whole: no seam between the glyph and its band, no holes.
    const auto plain = [&](int x, int y) -> int {
      // Takes a pixel of the outline to the same spot in the glyph through their two offsets: with
      // an outline offset of -1 and a glyph offset of 1, column 2 gives 2 - 1 - 1 = 0, the glyph's
      // first column.
      const int gx = x + o.offset.x - static_cast<int>(g.offset.x);
      const int gy = y + o.offset.y - static_cast<int>(g.offset.y);
      // Without this check, positions beyond the glyph would read whatever else the atlas holds
      // there.
      if (gx < 0 || gy < 0 || gx >= static_cast<int>(g.atlas.size.x) || gy >= static_cast<int>(g.atlas.size.y)) return 0;
      return font->atlas().pixel(static_cast<int>(g.atlas.position.x) + gx, static_cast<int>(g.atlas.position.y) + gy)[3];
    };
    int holes = 0;
    for (int y = 0; y < o.height; ++y) {
      for (int x = 0; x < o.width; ++x) {
        bool near = plain(x, y) > 0;
        // Looks at the pixel and its eight neighbours. Only a fully covered neighbour (255)
        // counts, as a faint edge pixel does not promise full outline cover next to it.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) near = near || plain(x + dx, y + dy) == 255;
        // The limit is 250 and not 255, which leaves a little slack for antialiasing.
        if (near && o.at(x, y) < 250) ++holes;
      }
    }
    EXPECT_EQ(holes, 0) << "in the outline of " << static_cast<int>(code);
    // Its rim shades off: the pen is round and antialiased, not a block.
    EXPECT_LT(o.at(0, 0), 128) << static_cast<int>(code);
  }
  EXPECT_EQ(font->outline_glyph(U'I', 0.0f).width, 0) << "no outline";
  EXPECT_EQ(font->outline_glyph(U' ', 2.0f).width, 0) << "a blank glyph has none";
  // Comparing addresses shows that the second call returns the stored outline. In quarter pixels
  // 2.0 is 8 and 2.1 is 8.4, so both fall on 8.
  EXPECT_EQ(&font->outline_glyph(U'I', 2.0f), &font->outline_glyph(U'I', 2.1f)) << "made once a quarter pixel";
}

TEST(FreetypeFont, AFileThatIsNoFontGivesNull) {
  EXPECT_EQ(platform::FreetypeFont::load("/nonexistent/font.ttf", 12), nullptr);
  // The file is a good font here; the size of 0 alone must give null.
  EXPECT_EQ(platform::FreetypeFont::load(platform::default_font_path(), 0), nullptr);
  platform::NullRenderingServer rendering;
  // With real fonts switched on, the server's load_font has to pass the same null on to its
  // caller.
  rendering.set_real_fonts(true);
  EXPECT_EQ(rendering.load_font("/nonexistent/font.ttf", 12), nullptr);
  EXPECT_NE(rendering.load_font(platform::default_font_path(true), 12), nullptr);
}

TEST(FreetypeFont, TheAtlasGrowsAndKeepsEarlierGlyphs) {
  const auto font = platform::FreetypeFont::load(platform::default_font_path(), 64);
  ASSERT_NE(font, nullptr);
  // Copied by value, so the place of the glyph from before the atlas grew is kept for the
  // comparison at the end.
  const platform::FreetypeFont::Glyph first = font->glyph(U'Q');
  const auto pixel = font->atlas().pixel(static_cast<int>(first.atlas.position.x + first.atlas.size.x / 2),
                                         static_cast<int>(first.atlas.position.y + 2));
  const int startWidth = font->atlas().width;
  // Asks for 239 glyphs at size 64, only to fill the atlas until it has to grow.
  for (char32_t c = 0x410; c < 0x4FF; ++c) font->glyph(c);  // Cyrillic
  // Without growth the last check would prove nothing, so this is tested first. The old
  // coordinates must then still give the same pixel: earlier glyphs stay where they are.
  EXPECT_GT(font->atlas().width, startWidth);
  EXPECT_EQ(font->atlas().pixel(static_cast<int>(first.atlas.position.x + first.atlas.size.x / 2),
                                static_cast<int>(first.atlas.position.y + 2)),
            pixel);
}

}  // namespace
