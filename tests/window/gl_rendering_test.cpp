// The GL renderer on SDL's offscreen driver: the canvas shapes, text, textures and clips, render
// targets (also those worked out by a board shader), meshes seen through the camera with our
// shaders, the interface's opaque shapes hiding the board, and meshes rewritten between frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/render/font.h"
#include "platform/ui/ui.h"
#include "platform/sdl/app.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

bool near(Pixel p, Pixel q, int tolerance = 8) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(int(p[i]) - int(q[i])) > tolerance) return false;
  }
  return true;
}

MATCHER_P(IsNear, expected, "") {
  *result_listener << "(" << int(arg[0]) << ", " << int(arg[1]) << ", " << int(arg[2]) << ")";
  return near(arg, expected);
}

class GlRendering : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::sdl::AppOptions options;
    options.width = 160;
    options.height = 120;
    app_ = std::make_unique<platform::sdl::App>(options);
    rendering().set_clear_color({0.0f, 0.0f, 0.0f, 1.0f});
  }

  platform::RenderingServer& rendering() { return app_->rendering_server(); }

  // One frame of 160 x 120 drawn by `draw`, as a screenshot.
  platform::Image frame(const std::function<void(platform::RenderingServer&)>& draw) {
    rendering().begin_frame(160, 120);
    draw(rendering());
    rendering().end_frame();
    return rendering().screenshot();
  }

  static std::shared_ptr<platform::MeshData> quad(float half, glm::vec4 colour = glm::vec4(1.0f)) {
    auto mesh = std::make_shared<platform::MeshData>();
    platform::SurfaceArrays a;
    a.positions = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
    a.normals.assign(4, {0, 1, 0});
    a.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    a.colors.assign(4, colour);
    a.indices = {0, 1, 2, 0, 2, 3};
    mesh->add_surface(a);
    return mesh;
  }

  // A camera straight above the origin, looking down, +x to the right and +z downwards on screen.
  void camera_above() {
    platform::Camera3D camera;
    camera.fov = 60.0f;
    camera.look_at({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    rendering().set_camera(camera);
  }

  std::unique_ptr<platform::sdl::App> app_;
};

TEST_F(GlRendering, CanvasShapesLandWhereTheyWereDrawnInTheirColours) {
  const platform::Image shot = frame([](platform::RenderingServer& r) {
    platform::Canvas& c = r.get_canvas();
    c.draw_rect({{0, 0}, {20, 10}}, {1, 0, 0, 1});
    c.draw_circle({80, 60}, 10, {0, 1, 0, 1});
    // A concave arrow: its notch stays empty.
    const std::vector<glm::vec2> arrow = {{100, 10}, {140, 10}, {140, 50}, {120, 30}, {100, 50}};
    c.draw_polygon(arrow, {0, 0, 1, 1});
    c.draw_line({0, 100}, {159, 100}, {1, 1, 0, 1}, 3.0f);
  });
  ASSERT_EQ(shot.width, 160);
  EXPECT_THAT(shot.pixel(5, 5), IsNear(Pixel{255, 0, 0, 255})) << "the top-left of the canvas is the top-left of the frame";
  EXPECT_THAT(shot.pixel(25, 5), IsNear(Pixel{0, 0, 0, 255}));
  EXPECT_THAT(shot.pixel(80, 60), IsNear(Pixel{0, 255, 0, 255}));
  EXPECT_THAT(shot.pixel(80, 48), IsNear(Pixel{0, 0, 0, 255}));
  EXPECT_THAT(shot.pixel(105, 15), IsNear(Pixel{0, 0, 255, 255}));
  EXPECT_THAT(shot.pixel(120, 45), IsNear(Pixel{0, 0, 0, 255})) << "the notch of a concave polygon";
  EXPECT_THAT(shot.pixel(137, 45), IsNear(Pixel{0, 0, 255, 255}));
  EXPECT_THAT(shot.pixel(80, 100), IsNear(Pixel{255, 255, 0, 255}));
}

TEST_F(GlRendering, TexturesTransformsAndClipsApplyToLaterCalls) {
  platform::Image checker(2, 2);
  checker.set_pixel(0, 0, {255, 0, 0, 255});
  checker.set_pixel(1, 0, {0, 255, 0, 255});
  checker.set_pixel(0, 1, {0, 0, 255, 255});
  checker.set_pixel(1, 1, {255, 255, 255, 255});
  const platform::TextureRef texture = rendering().create_texture(checker, false, false);
  ASSERT_EQ(texture->get_width(), 2);
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    platform::Canvas& c = r.get_canvas();
    c.draw_texture_rect(*texture, {{0, 0}, {40, 40}});
    // Moved 100 right; clipped to its left half.
    c.push_transform(glm::mat3(1, 0, 0, 0, 1, 0, 100, 0, 1));
    c.push_clip({{0, 0}, {20, 40}});
    c.draw_rect({{0, 0}, {40, 40}}, {1, 0, 1, 1});
    c.pop_clip();
    c.pop_transform();
    c.draw_rect({{0, 80}, {10, 10}}, {1, 1, 1, 1});  // after the pops: untouched
  });
  EXPECT_THAT(shot.pixel(10, 10), IsNear(Pixel{255, 0, 0, 255})) << "the image's first row is its top";
  EXPECT_THAT(shot.pixel(30, 10), IsNear(Pixel{0, 255, 0, 255}));
  EXPECT_THAT(shot.pixel(10, 30), IsNear(Pixel{0, 0, 255, 255}));
  EXPECT_THAT(shot.pixel(110, 20), IsNear(Pixel{255, 0, 255, 255}));
  EXPECT_THAT(shot.pixel(130, 20), IsNear(Pixel{0, 0, 0, 255})) << "clipped";
  EXPECT_THAT(shot.pixel(5, 85), IsNear(Pixel{255, 255, 255, 255}));
}

TEST_F(GlRendering, TextIsDrawnFromTheGlyphAtlasOnItsBaseline) {
  const platform::FontRef font = rendering().load_font(platform::default_font_path(true), 32);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(rendering().load_font("/nonexistent.ttf", 12), nullptr);
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    r.get_canvas().draw_string(*font, {10, 60}, "HI", {1, 1, 1, 1});
  });
  const float width = font->get_string_size("HI").x;
  int lit = 0;
  int above = 0;
  int right = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (shot.pixel(x, y)[0] < 128) continue;
      ++lit;
      if (y < 60 - static_cast<int>(font->get_ascent()) - 1 || y > 61) ++above;
      if (x > 10 + static_cast<int>(width) + 1) ++right;
    }
  }
  EXPECT_GT(lit, 200) << "two bold capitals";
  EXPECT_EQ(above, 0) << "capitals stand on the baseline, below the ascent";
  EXPECT_EQ(right, 0) << "within the measured width";
}

// Outlined labels as the interface draws them, in the interface's font: the outline is an even
// ring of its colour around the glyphs, as wide as asked and no wider, without gaps where the
// glyphs' strokes are thin or slanted, and of the outline colour's own opacity everywhere (drawn
// once, not piled up). Text lands on whole pixels wherever its control stands.
TEST_F(GlRendering, OutlinedTextIsAnEvenRingOfItsColourAndTextLandsOnWholePixels) {
  platform::SceneTree tree;
  platform::Gui gui(tree, rendering(), {160.0f, 120.0f});
  gui.set_theme(platform::Theme::make_light(rendering()));
  auto* back = tree.get_root()->add_child(std::make_unique<platform::ColorRect>("Back"));
  back->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  auto* label = tree.get_root()->add_child(std::make_unique<platform::Label>("Text", "Wave 3 kg"));
  label->set_position({10.0f, 40.0f});
  label->set_font_color({0.0f, 0.0f, 0.0f, 1.0f});
  const auto shot = [&] {
    return frame([&](platform::RenderingServer& r) {
      gui.layout();
      gui.draw(r.get_canvas());
    });
  };
  const auto at = [](const platform::Image& image, int x, int y) { return Pixel(image.pixel(x, y)); };

  // The glyphs alone: `core` where they cover at least half a pixel, `touched` where they show.
  label->add_constant_override("outline_size", 2.0f);
  label->add_color_override("font_outline_color", {0.0f, 0.0f, 0.0f, 0.0f});
  const platform::Image plain = shot();
  std::vector<glm::ivec2> core;
  std::vector<bool> touched(160 * 120, false);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (plain.pixel(x, y)[0] < 128) core.push_back({x, y});
      touched[static_cast<std::size_t>(y * 160 + x)] = plain.pixel(x, y)[0] < 250;
    }
  }
  ASSERT_GT(core.size(), 100u) << "the text is drawn";
  const auto distance = [&core](int x, int y) {
    float best = 1e9f;
    for (const glm::ivec2& c : core) best = std::min(best, std::hypot(float(c.x - x), float(c.y - y)));
    return best;
  };

  // Beyond the outline's reach: more than its size and the width of a pixel from all the glyphs shows.
  const auto far = [&touched](int x, int y) {
    for (int v = std::max(0, y - 3); v <= std::min(119, y + 3); ++v)
      for (int u = std::max(0, x - 3); u <= std::min(159, x + 3); ++u)
        if (touched[static_cast<std::size_t>(v * 160 + u)] && std::hypot(float(u - x), float(v - y)) <= 3.5f) return false;
    return true;
  };
  // A 2 pixel outline of solid red: every pixel within 1.5 of the glyphs' cores is red (no
  // stripes between copies), none further out is touched.
  label->add_color_override("font_outline_color", {1.0f, 0.0f, 0.0f, 1.0f});
  const platform::Image ring = shot();
  int inner = 0;
  int gaps = 0;
  int spread = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (touched[static_cast<std::size_t>(y * 160 + x)]) continue;
      const float d = distance(x, y);
      if (d <= 1.5f) {
        ++inner;
        gaps += !near(at(ring, x, y), Pixel{255, 0, 0, 255}, 40);
      } else if (far(x, y)) {
        spread += !near(at(ring, x, y), Pixel{255, 255, 255, 255}, 4);
      }
    }
  }
  EXPECT_GT(inner, 100);
  EXPECT_EQ(gaps, 0) << "pixels next to the glyphs that the outline left out";
  EXPECT_EQ(spread, 0) << "outline pixels further out than its size";

  // The same outline in half-transparent black: nowhere darker than one layer of it.
  label->add_color_override("font_outline_color", {0.0f, 0.0f, 0.0f, 0.5f});
  const platform::Image halo = shot();
  int ringPixels = 0;
  int piled = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (touched[static_cast<std::size_t>(y * 160 + x)] || at(halo, x, y)[0] > 250) continue;
      ++ringPixels;
      piled += at(halo, x, y)[0] < 118;
    }
  }
  EXPECT_GT(ringPixels, 100);
  EXPECT_EQ(piled, 0) << "outline pixels darker than the outline colour over the background";

  // Half a pixel to the right, the text is the one drawn a whole pixel to the right: shifted,
  // never sampled between the atlas's texels.
  label->add_constant_override("outline_size", 0.0f);
  label->set_position({10.5f, 40.0f});
  const platform::Image half = shot();
  label->set_position({11.0f, 40.0f});
  const platform::Image whole = shot();
  int differ = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) differ += !near(at(half, x, y), at(whole, x, y), 2);
  EXPECT_EQ(differ, 0) << "pixels of text blurred by a position between pixels";
}

// Outlines drawn before and after many wide ones in the same frame (which make the canvas's sheet of
// outlines grow in width and height) still show where they were drawn, and the next frame's
// outline shows alone.
TEST_F(GlRendering, OutlinesKeepTheirPlaceWhileTheFramesOutlinesGrowInNumber) {
  const platform::FontRef font = rendering().load_font(platform::default_font_path(true), 24);
  ASSERT_NE(font, nullptr);
  const auto count = [](const platform::Image& shot, int x0, int y0, int x1, int y1, Pixel colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += near(Pixel(shot.pixel(x, y)), colour, 30);
    return n;
  };
  const platform::Image crowded = frame([&](platform::RenderingServer& r) {
    platform::Canvas& c = r.get_canvas();
    c.draw_string_outline(*font, {10, 40}, "W", 2.0f, {1, 0, 0, 1});
    for (int i = 0; i < 60; ++i) c.draw_string_outline(*font, {0, -200}, std::string(40, 'M'), 2.0f, {0, 0, 1, 1});
    c.draw_string_outline(*font, {100, 100}, "W", 2.0f, {0, 1, 0, 1});
  });
  EXPECT_GT(count(crowded, 0, 0, 60, 60, {255, 0, 0, 255}), 100) << "the first outline";
  EXPECT_GT(count(crowded, 90, 60, 160, 120, {0, 255, 0, 255}), 100) << "the last one";
  EXPECT_EQ(count(crowded, 0, 0, 160, 120, {0, 0, 255, 255}), 0) << "the ones drawn off the frame";
  EXPECT_EQ(count(crowded, 60, 0, 160, 60, {255, 0, 0, 255}) + count(crowded, 0, 60, 90, 120, {0, 255, 0, 255}), 0);

  const platform::Image next = frame([&](platform::RenderingServer& r) {
    r.get_canvas().draw_string_outline(*font, {100, 100}, "W", 2.0f, {1, 1, 0, 1});
  });
  EXPECT_GT(count(next, 90, 60, 160, 120, {255, 255, 0, 255}), 100);
  EXPECT_EQ(count(next, 0, 0, 60, 60, {255, 0, 0, 255}), 0) << "nothing left from the frame before";
}

TEST_F(GlRendering, RenderTargetsDrawBeforeTheFrameAndKeepTheirImageWhenNotCleared) {
  platform::RenderTargetRef target = rendering().create_render_target(32, 32);
  target->updateMode = platform::RenderTarget::UpdateMode::ONCE;
  target->clearMode = platform::RenderTarget::ClearMode::NEVER;
  target->clearColor = {0, 0, 1, 1};
  target->draw = [](platform::Canvas& c) { c.draw_rect({{0, 0}, {16, 8}}, {1, 0, 0, 1}); };
  platform::Image shot = frame([&](platform::RenderingServer& r) {
    r.get_canvas().draw_texture_rect(*target->get_texture(), {{0, 0}, {32, 32}});
  });
  EXPECT_THAT(shot.pixel(4, 2), IsNear(Pixel{255, 0, 0, 255})) << "the target's top row is its texture's top";
  EXPECT_THAT(shot.pixel(4, 20), IsNear(Pixel{0, 0, 255, 255}));
  const platform::Image image = target->get_image();
  ASSERT_EQ(image.width, 32);
  EXPECT_THAT(image.pixel(4, 2), IsNear(Pixel{255, 0, 0, 255}));
  EXPECT_THAT(image.pixel(4, 20), IsNear(Pixel{0, 0, 255, 255}));

  // A second drawing paints over the kept image.
  target->draw = [](platform::Canvas& c) { c.draw_rect({{16, 24}, {16, 8}}, {0, 1, 0, 1}); };
  target->request_update();
  shot = frame([&](platform::RenderingServer& r) {
    r.get_canvas().draw_texture_rect(*target->get_texture(), {{0, 0}, {32, 32}});
  });
  EXPECT_THAT(shot.pixel(4, 2), IsNear(Pixel{255, 0, 0, 255}));
  EXPECT_THAT(shot.pixel(20, 28), IsNear(Pixel{0, 255, 0, 255}));

  const platform::TextureRef once = rendering().render_to_texture(8, 8, {1, 1, 0, 1}, {});
  shot = frame([&](platform::RenderingServer& r) { r.get_canvas().draw_texture_rect(*once, {{50, 50}, {8, 8}}); });
  EXPECT_THAT(shot.pixel(54, 54), IsNear(Pixel{255, 255, 0, 255}));
}

TEST_F(GlRendering, TranslucentDrawingsLookTheSameThroughARenderTarget) {
  // A half-transparent colour over a grey background, drawn straight on the screen and drawn into
  // a transparent target that is then drawn over the same background (as the interface's
  // transitions show their captured controls), also faded by a modulation.
  rendering().set_clear_color({0.5f, 0.5f, 0.5f, 1.0f});
  const platform::Color translucent{0.2f, 0.6f, 1.0f, 0.6f};
  const platform::TextureRef captured = rendering().render_to_texture(16, 16, {0, 0, 0, 0}, [&](platform::Canvas& c) {
    c.draw_rect({{0, 0}, {16, 16}}, translucent);
  });
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    r.get_canvas().draw_rect({{0, 0}, {16, 16}}, translucent);
    r.get_canvas().draw_texture_rect(*captured, {{20, 0}, {16, 16}});
    r.get_canvas().draw_texture_rect(*captured, {{40, 0}, {16, 16}}, {}, {1, 1, 1, 0.5f});
    r.get_canvas().draw_rect({{60, 0}, {16, 16}}, {0.2f, 0.6f, 1.0f, 0.3f});
  });
  const Pixel direct = shot.pixel(8, 8);
  EXPECT_THAT(direct, IsNear((Pixel{82, 143, 204, 255})));
  EXPECT_THAT(shot.pixel(28, 8), IsNear(direct)) << "not darkened by a second multiplication with alpha";
  EXPECT_THAT(shot.pixel(48, 8), IsNear(shot.pixel(68, 8))) << "a faded capture is the colour at half its alpha";
}

// A target worked out by a board shader is drawn after the frame's drawing, so that an area set
// while drawing the frame counts; with an area only that part is worked out (and cleared), the
// rest keeps what it held.
TEST_F(GlRendering, AMaterialTargetIsWorkedOutOverItsAreaSetDuringTheFrame) {
  auto plain = [this](std::array<std::uint8_t, 4> colour) {
    platform::Image image(1, 1);
    image.set_pixel(0, 0, colour);
    return rendering().create_texture(image, false, false);
  };
  auto material = std::make_shared<platform::Material>("cloud");
  material->set_shader_param("light_tex", plain({0, 255, 0, 255}));
  platform::RenderTargetRef target = rendering().create_render_target(32, 32);
  target->updateMode = platform::RenderTarget::UpdateMode::ALWAYS;
  target->clearColor = {0, 0, 1, 1};
  target->material = material;
  frame([](platform::RenderingServer&) {});
  EXPECT_THAT(target->get_image().pixel(30, 30), IsNear(Pixel{0, 255, 0, 255}));

  frame([&](platform::RenderingServer&) {
    material->set_shader_param("light_tex", plain({255, 0, 0, 255}));
    target->materialArea = platform::Rect2{{0.0f, 0.0f}, {16.0f, 8.0f}};
  });
  const platform::Image image = target->get_image();
  EXPECT_THAT(image.pixel(2, 2), IsNear(Pixel{255, 0, 0, 255})) << "the area, worked out with the frame's values";
  EXPECT_THAT(image.pixel(15, 7), IsNear(Pixel{255, 0, 0, 255}));
  EXPECT_THAT(image.pixel(20, 2), IsNear(Pixel{0, 255, 0, 255})) << "beside the area: kept";
  EXPECT_THAT(image.pixel(2, 12), IsNear(Pixel{0, 255, 0, 255})) << "below the area: kept";
}

// Shapes of whole opacity hide the board under them before it is drawn (their depth goes first);
// what is not wholly opaque, or lies outside its clip, still shows the board through or beside it.
TEST_F(GlRendering, InterfaceShapesOfWholeOpacityHideTheBoardAndOthersShowIt) {
  camera_above();
  auto red = std::make_shared<platform::Material>("unlit");
  red->set_shader_param("albedo", platform::Color{1, 0, 0, 1});
  const auto board = quad(60.0f);
  platform::Image solid(2, 2);
  platform::Image holed(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      solid.set_pixel(x, y, {0, 0, 255, 255});
      holed.set_pixel(x, y, {0, 0, 255, static_cast<std::uint8_t>(x == 1 && y == 1 ? 0 : 255)});
    }
  }
  const platform::TextureRef solidTexture = rendering().create_texture(solid, false, false);
  const platform::TextureRef holedTexture = rendering().create_texture(holed, false, false);
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    r.draw_mesh(board, red, glm::mat4(1.0f));
    platform::Canvas& c = r.get_canvas();
    c.draw_rect({{0, 0}, {20, 20}}, {0, 1, 0, 1});
    c.draw_rect({{30, 0}, {20, 20}}, {0, 1, 0, 0.5f});
    c.draw_texture_rect(*solidTexture, {{60, 0}, {20, 20}});
    c.draw_texture_rect(*holedTexture, {{90, 0}, {20, 20}});
    c.draw_texture_rect(*solidTexture, {{120, 0}, {20, 20}}, {}, {1, 1, 1, 0.5f});
    c.push_clip({{0, 40}, {10, 20}});
    c.draw_rect({{0, 40}, {20, 20}}, {0, 1, 0, 1});
    c.pop_clip();
  });
  EXPECT_THAT(shot.pixel(10, 10), IsNear(Pixel{0, 255, 0, 255}));
  EXPECT_THAT(shot.pixel(40, 10), IsNear(Pixel{128, 128, 0, 255})) << "half green over the board";
  EXPECT_THAT(shot.pixel(70, 10), IsNear(Pixel{0, 0, 255, 255}));
  EXPECT_THAT(shot.pixel(95, 5), IsNear(Pixel{0, 0, 255, 255}));
  EXPECT_THAT(shot.pixel(105, 15), IsNear(Pixel{255, 0, 0, 255})) << "the board through the texture's hole";
  EXPECT_THAT(shot.pixel(130, 10), IsNear(Pixel{128, 0, 128, 255})) << "a faded texture lets the board through";
  EXPECT_THAT(shot.pixel(5, 50), IsNear(Pixel{0, 255, 0, 255}));
  EXPECT_THAT(shot.pixel(15, 50), IsNear(Pixel{255, 0, 0, 255})) << "outside the clip the board shows";
  EXPECT_THAT(shot.pixel(80, 100), IsNear(Pixel{255, 0, 0, 255}));
}

TEST_F(GlRendering, MeshesShowThroughTheCameraNearestInFront) {
  camera_above();
  auto red = std::make_shared<platform::Material>("unlit");
  red->set_shader_param("albedo", platform::Color{1, 0, 0, 1});
  auto green = red->duplicate();
  green->set_shader_param("albedo", platform::Color{0, 1, 0, 1});
  const auto mesh = quad(5.0f);
  const platform::Camera3D& camera = rendering().get_camera();
  const glm::vec2 viewport(160, 120);
  const glm::vec2 right = camera.unproject_position({20, 0, 0}, viewport);
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    // The green one is higher, so nearer the camera, though drawn first.
    r.draw_mesh(mesh, green, glm::translate(glm::mat4(1.0f), {0, 2, 0}));
    r.draw_mesh(mesh, red, glm::mat4(1.0f));
    r.draw_mesh(mesh, red, glm::translate(glm::mat4(1.0f), {20, 0, 0}));
  });
  EXPECT_THAT(shot.pixel(80, 60), IsNear(Pixel{0, 255, 0, 255}));
  EXPECT_THAT(shot.pixel(static_cast<int>(right.x), static_cast<int>(right.y)), IsNear(Pixel{255, 0, 0, 255}));
  EXPECT_THAT(shot.pixel(5, 5), IsNear(Pixel{0, 0, 0, 255}));
  EXPECT_EQ(rendering().get_frame_stats().meshDraws, 3);
  EXPECT_EQ(rendering().get_frame_stats().drawCalls, 3);
  EXPECT_EQ(rendering().get_frame_stats().triangles, 6);
}

TEST_F(GlRendering, MeshesOutOfViewAreNotDrawnAndOnesAtTheEdgeAre) {
  camera_above();
  auto material = std::make_shared<platform::Material>("unlit");
  const auto mesh = quad(5.0f);
  // The view reaches about 38 world units to each side at this height: one quad far beyond it,
  // one whose middle is just outside but whose edge reaches in, scaled up.
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    r.draw_mesh(mesh, material, glm::translate(glm::mat4(1.0f), {400, 0, 0}));
    r.draw_mesh(mesh, material, glm::scale(glm::translate(glm::mat4(1.0f), {44, 0, 0}), glm::vec3(2.0f)));
  });
  EXPECT_EQ(rendering().get_frame_stats().meshDraws, 2);
  EXPECT_EQ(rendering().get_frame_stats().drawCalls, 1);
  EXPECT_THAT(shot.pixel(159, 60), IsNear(Pixel{255, 255, 255, 255}));
}

TEST_F(GlRendering, AMeshRewrittenBetweenFramesIsUploadedAgain) {
  camera_above();
  auto material = std::make_shared<platform::Material>("unlit");
  auto mesh = quad(5.0f, {0, 0, 1, 1});
  platform::Image shot = frame([&](platform::RenderingServer& r) { r.draw_mesh(mesh, material, glm::mat4(1.0f)); });
  EXPECT_THAT(shot.pixel(80, 60), IsNear(Pixel{0, 0, 255, 255}));
  platform::SurfaceArrays arrays = mesh->get_surface_arrays(0);
  arrays.colors.assign(4, {1, 1, 0, 1});
  mesh->set_surface(0, arrays);
  shot = frame([&](platform::RenderingServer& r) { r.draw_mesh(mesh, material, glm::mat4(1.0f)); });
  EXPECT_THAT(shot.pixel(80, 60), IsNear(Pixel{255, 255, 0, 255}));
}

TEST_F(GlRendering, EveryBoardShaderBuildsAndDraws) {
  camera_above();
  const auto mesh = quad(8.0f);
  for (const char* shader : {"unlit", "lit", "grid", "star", "glow"}) {
    auto material = std::make_shared<platform::Material>(shader);
    material->cull = platform::CullMode::NONE;
    if (std::string(shader) == "glow") material->blend = platform::BlendMode::ADDITIVE;
    const platform::Image shot = frame([&](platform::RenderingServer& r) { r.draw_mesh(mesh, material, glm::mat4(1.0f)); });
    EXPECT_EQ(rendering().get_frame_stats().drawCalls, 1) << shader;
    const Pixel centre = shot.pixel(80, 60);
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 30) << shader << " drew nothing";
  }
  // A shader we do not have is left out, not drawn.
  auto missing = std::make_shared<platform::Material>("no_such_shader");
  frame([&](platform::RenderingServer& r) { r.draw_mesh(mesh, missing, glm::mat4(1.0f)); });
  EXPECT_EQ(rendering().get_frame_stats().drawCalls, 0);
}

TEST_F(GlRendering, AnUnsetParameterFallsBackToTheShadersDefault) {
  camera_above();
  const auto mesh = quad(5.0f);
  auto red = std::make_shared<platform::Material>("unlit");
  red->set_shader_param("albedo", platform::Color{1, 0, 0, 1});
  auto plain = std::make_shared<platform::Material>("unlit");
  const platform::Image shot = frame([&](platform::RenderingServer& r) {
    r.draw_mesh(mesh, red, glm::translate(glm::mat4(1.0f), {-20, 0, 0}));
    r.draw_mesh(mesh, plain, glm::mat4(1.0f));
  });
  EXPECT_THAT(shot.pixel(80, 60), IsNear(Pixel{255, 255, 255, 255})) << "not the red of the material before it";
}

}  // namespace
