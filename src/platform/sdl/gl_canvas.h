#pragma once

#include <epoxy/gl.h>

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/sdl/gl_resources.h"

namespace platform::sdl {

// The canvas of the GL renderer: calls are turned into textured, coloured triangles (plain shapes
// use a white texture, text the font's glyph atlas) and drawn in order, in as few draw calls as the
// changes of texture and clip allow. The outline of a line of text is put together on the CPU from
// its glyphs' outlines (where two meet, a pixel takes the larger coverage, not both) into a sheet
// of this recording's outlines, uploaded once before the drawing, so that it is drawn only once.
class GlCanvas final : public platform::Canvas {
 public:
  // `white` is a 1x1 white texture that plain shapes sample.
  GlCanvas(ContextLife life, GLuint program, GLuint white);
  ~GlCanvas() override;
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  void draw_rect(const platform::Rect2& rect, platform::Color color, bool filled, float lineWidth) override;
  void draw_polygon(std::span<const glm::vec2> points, platform::Color color) override;
  void draw_circle(glm::vec2 centre, float radius, platform::Color color) override;
  void draw_line(glm::vec2 from, glm::vec2 to, platform::Color color, float width) override;
  void draw_texture_rect(const platform::Texture& texture, const platform::Rect2& rect,
                         const platform::Rect2& source, platform::Color modulate) override;
  void draw_string(const platform::Font& font, glm::vec2 baseline, std::string_view utf8,
                   platform::Color color) override;
  void draw_string_outline(const platform::Font& font, glm::vec2 baseline, std::string_view utf8, float size,
                           platform::Color color) override;
  void push_transform(const glm::mat3& transform) override;
  void pop_transform() override;
  void push_clip(const platform::Rect2& rect) override;
  void pop_clip() override;

  // Draws what was recorded into the bound framebuffer of width x height pixels and forgets it.
  // `topAtRowZero`: pixel row 0 goes to GL row 0 (render targets) instead of the top (the screen).
  // Returns the number of draw calls.
  int flush(int width, int height, bool topAtRowZero);
  // Writes the nearest depth wherever a shape of whole opacity was recorded (colours stay as
  // they are), so that what is drawn before the canvas and tests depth skips the pixels the canvas
  // will cover anyway. Keeps the recording for `flush`. Returns the number of draw calls.
  int cover_depth(int width, int height, bool topAtRowZero);
  bool empty() const { return vertices_.empty(); }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct Batch {
    GLuint texture = 0;
    std::optional<platform::Rect2> clip;
    GLsizei first = 0;
    GLsizei count = 0;
    bool premultiplied = false;  // the texture's colours are premultiplied: blend with (1, 1 - alpha)
    bool opaque = false;         // whole opacity (colour and texture): drawn without blending
  };

  void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color, GLuint texture = 0,
                glm::vec2 uva = {0, 0}, glm::vec2 uvb = {0, 0}, glm::vec2 uvc = {0, 0}, bool premultiplied = false,
                bool opaqueTexture = false);
  void quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], glm::vec4 color, GLuint texture,
            bool premultiplied = false, bool opaqueTexture = false);
  GLuint font_texture(const platform::Font& font);
  struct PlacedGlyph {
    char32_t code;
    glm::vec2 pen;  // where its pen stands on the baseline, in the current transform's space
  };
  // The glyphs of a line of text where they are drawn: pens on whole pixels of the target.
  std::vector<PlacedGlyph> place_glyphs(const platform::FreetypeFont& font, glm::vec2 baseline, std::string_view utf8) const;
  // A free place of w x h pixels in the outline sheet (which grows as needed).
  glm::ivec2 sheet_place(int w, int h);
  // Turns the outline vertices' texture coordinates from sheet pixels into the sheet's final
  // size and uploads the sheet; once a recording, before its vertices are uploaded.
  void finish_sheet();
  // Binds the program and the vertices (uploaded once per recording) for a framebuffer of this size.
  void bind(int width, int height, bool topAtRowZero, float depth);
  void set_scissor(const Batch& batch, int height, bool topAtRowZero) const;

  ContextLife life_;
  GLuint program_;
  GLuint white_;
  GLint sizeLocation_ = -1;
  GLint flipLocation_ = -1;
  GLint depthLocation_ = -1;
  bool uploaded_ = false;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<glm::mat3> transforms_{glm::mat3(1.0f)};
  platform::Image sheet_;
  std::shared_ptr<GlTexture> sheetTexture_;
  glm::ivec2 sheetPen_{1, 1};
  int sheetRow_ = 0;
  bool sheetDirty_ = false;
  std::vector<std::size_t> sheetVertices_;
  std::vector<std::optional<platform::Rect2>> clips_{std::nullopt};
};

}  // namespace platform::sdl
