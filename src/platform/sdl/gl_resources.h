#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_target.h"

namespace platform::sdl {

// Shared by the renderer and every GL object it hands out: false once the context is gone, so
// objects that outlive it do not call GL any more.
using ContextLife = std::shared_ptr<bool>;

// A GL texture. Its size is fixed; the pixels can be replaced.
class GlTexture final : public platform::Texture {
 public:
  GlTexture(ContextLife life, int width, int height, bool filter, bool repeat, const std::uint8_t* rgba);
  ~GlTexture() override;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  int get_width() const override { return width_; }
  int get_height() const override { return height_; }
  GLuint id() const { return id_; }
  // Replaces the pixels (an image of another size resizes the texture).
  void upload(const platform::Image& image);
  // Replaces the top `rows` rows of pixels only (all of them for an image of another size); the
  // rest keep what they held. The texture is then taken as not opaque.
  void upload_rows(const platform::Image& image, int rows);
  // Whether the colours are already multiplied by their alpha. The canvas blends with alpha into
  // render targets, so what it leaves there is premultiplied; drawing such a texture with alpha
  // blending again would darken everything that is not opaque.
  bool premultiplied() const { return premultiplied_; }
  void set_premultiplied(bool value) { premultiplied_ = value; }
  // Whether every texel is of whole opacity (known for pixels handed over, never for a target's).
  bool opaque() const { return opaque_; }

 private:
  ContextLife life_;
  GLuint id_ = 0;
  int width_;
  int height_;
  bool premultiplied_ = false;
  bool opaque_ = false;
};

// A GPU copy of a mesh's surfaces, uploaded again when the mesh data's revision changes.
struct GlMesh {
  struct Surface {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei count = 0;
    GLenum primitive = GL_TRIANGLES;
    bool indexed = false;
    // A sphere around the surface's vertices, for skipping what lies outside the view.
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    // The box around the vertices (centre plus or minus this): tighter than the sphere for the
    // board's flat blocks.
    glm::vec3 halfExtent{0.0f};
  };
  std::vector<Surface> surfaces;
  std::uint64_t revision = ~std::uint64_t{0};
  std::weak_ptr<const platform::MeshData> source;
  std::uint64_t lastUsedFrame = 0;
};

// A linked program of one of our shaders with its uniforms: the renderer's own ones (prefixed
// "u_") and the material parameters, each with the value it had after linking, which an unset
// parameter gets back.
struct GlProgram {
  struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    std::array<float, 16> fallback{};
    std::array<int, 4> fallbackInt{};
    int unit = -1;  // samplers: the texture unit
  };
  GLuint id = 0;
  std::vector<Uniform> params;
  GLint model = -1, view = -1, projection = -1, normalMatrix = -1, cameraPos = -1, lightDir = -1,
        lightColor = -1, ambient = -1, time = -1, texture = -1;
  const platform::Material* lastMaterial = nullptr;
  std::uint64_t lastRevision = 0;
};

// Builds our shaders from resources/shaders: <name>.frag with <name>.vert, or with "mesh.vert"
// when the shader has no vertex stage of its own. A shader that cannot be built is logged once
// and then left out (null).
class GlShaderCache {
 public:
  ~GlShaderCache();
  GlProgram* get(const std::string& name);
  // Builds from source texts; null (with the compiler's log) on failure.
  static std::unique_ptr<GlProgram> build(const std::string& name, const std::string& vertex,
                                          const std::string& fragment);

 private:
  std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs_;
};

// Binds the material's parameters to its program (the rest to their fallbacks) and its textures
// to their units; `white` stands in for unset textures.
void apply_material(GlProgram& program, const platform::Material& material, GLuint white);

// An off-screen framebuffer with a colour texture.
class GlRenderTarget final : public platform::RenderTarget {
 public:
  GlRenderTarget(ContextLife life, int width, int height);
  ~GlRenderTarget() override;
  platform::TextureRef get_texture() const override { return texture_; }
  platform::Image get_image() const override;
  GLuint framebuffer() const { return fbo_; }
  // The renderer's frame this target was last drawn in.
  std::uint64_t drawnFrame = 0;

 private:
  ContextLife life_;
  std::shared_ptr<GlTexture> texture_;
  GLuint fbo_ = 0;
};

// Limits drawing to the pixels a rectangle touches (in pixel rows from the top when `topAtRowZero`
// is false, from GL row 0 when it is true) of a framebuffer `height` rows high, and turns the
// scissor test on.
void scissor_to(const platform::Rect2& rect, int height, bool topAtRowZero);

// Reads the bound framebuffer's pixels, top row first when `flip`, alpha 255 when `opaque`.
platform::Image read_pixels(int width, int height, bool flip, bool opaque);

}  // namespace platform::sdl
