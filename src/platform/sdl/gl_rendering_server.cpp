/*
 * Draws a frame in two halves around the callers' recording. begin_frame starts the count, redraws
 * render targets without a material and chooses between the window and an offscreen frame;
 * end_frame draws the targets with a material, then meshes, then the canvas; present scales an
 * offscreen frame into the window. Meshes are uploaded when first needed or when their revision
 * changes, and their GPU copies are dropped some frames after the mesh data are gone. The frame
 * number ties this together: it stops a target from being drawn twice in a frame and dates each
 * mesh's last use.
 */
#include "platform/sdl/gl_rendering_server.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/io/log.h"
#include "platform/render/font.h"

namespace platform::sdl {

namespace {

// Positions are pixels with y counted downwards. In an 800x600 canvas (400, 150) becomes ndc (0,
// -0.5); on the screen y is negated to 0.5, the upper half, while a render target keeps -0.5 so
// that its first row lands in GL row 0. The attribute locations are those upload() uses for
// position, uv and colour; 1, the normal, is left out.
constexpr const char* CANVAS_VERTEX = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_size;
uniform bool u_top_at_row_zero;
uniform float u_depth;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec2 ndc = a_position / u_size * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, u_top_at_row_zero ? ndc.y : -ndc.y, u_depth, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

constexpr const char* CANVAS_FRAGMENT = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = texture(u_texture, v_uv) * v_color; }
)";

// Interleaved vertex: position, normal, uv, colour, uv2.
constexpr int FLOATS_PER_VERTEX = 14;

// Meshes not drawn for this many frames give their GPU copy back once their data are gone.
constexpr std::uint64_t FORGET_AFTER_FRAMES = 2;

}  // namespace

// The bool behind life_ is shared with the canvases, textures and targets made here, and the
// destructor turns it false once this object's own GL names are deleted.
GlRenderingServer::GlRenderingServer() : life_(std::make_shared<bool>(true)) {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter needs mipmaps. With only level 0 present the texture would be
  // incomplete and sample as black, which would blacken every plain shape.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  canvasProgram_ = GlShaderCache::build("canvas", CANVAS_VERTEX, CANVAS_FRAGMENT);
  const GLuint program = canvasProgram_ ? canvasProgram_->id : 0;
  // Two canvases, because a target can be drawn while the frame's canvas is still being recorded.
  // Flushing draws and forgets the whole recording, so a shared canvas would put the interface
  // into the target.
  canvas_ = std::make_unique<GlCanvas>(life_, program, white_);
  targetCanvas_ = std::make_unique<GlCanvas>(life_, program, white_);
}

GlRenderingServer::~GlRenderingServer() {
  free_scaled_frame();
  for (auto& [key, gpu] : meshes_) release(gpu);
  // The canvases go while life_ still reads true and before the program and white texture they
  // were given are deleted.
  canvas_.reset();
  targetCanvas_.reset();
  if (quadVbo_ != 0) glDeleteBuffers(1, &quadVbo_);
  if (quadVao_ != 0) glDeleteVertexArrays(1, &quadVao_);
  if (canvasProgram_) glDeleteProgram(canvasProgram_->id);
  glDeleteTextures(1, &white_);
  *life_ = false;
}

platform::TextureRef GlRenderingServer::create_texture(const platform::Image& image, bool filter, bool repeat) {
  // An empty image gives a 1x1 texture created without pixel data, so the caller gets a texture
  // object and not a null reference.
  if (image.empty()) return std::make_shared<GlTexture>(life_, 1, 1, filter, repeat, nullptr);
  return std::make_shared<GlTexture>(life_, image.width, image.height, filter, repeat, image.rgba.data());
}

platform::FontRef GlRenderingServer::load_font(const std::string& path, int pixelSize) {
  return platform::FreetypeFont::load(path, pixelSize);
}

platform::RenderTargetRef GlRenderingServer::create_render_target(int width, int height) {
  auto target = std::make_shared<GlRenderTarget>(life_, width, height);
  // Held weakly: the caller owns the target, and begin_frame drops the entry once the target has
  // expired.
  targets_.push_back(target);
  return target;
}

// Draws a target ahead of its turn, with or without a material, for a caller that needs its
// contents now. A target of another class is ignored. Since draw_target notes the frame number,
// draw_targets skips this one for the rest of the frame.
void GlRenderingServer::draw_target_now(platform::RenderTarget& target) {
  auto* gl = dynamic_cast<GlRenderTarget*>(&target);
  if (gl == nullptr || gl->drawnFrame == frame_) return;
  if (const platform::RenderTarget::Pass pass = gl->take_pass(); pass.draw) draw_target(*gl, pass.clear);
}

void GlRenderingServer::draw_target(GlRenderTarget& target, bool clear) {
  // Noted before the drawing, so that a draw callback which asks for its own target through
  // draw_target_now returns at once instead of recursing.
  target.drawnFrame = frame_;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  glViewport(0, 0, target.get_width(), target.get_height());
  const std::optional<platform::Rect2>& area = target.materialArea;
  // The scissor limits both the clear and the material's quad to the area, since glClear obeys it
  // too. It is switched off before the canvas is flushed, so canvas drawing may reach the whole
  // target.
  if (area) scissor_to(*area, target.get_height(), true);  // GL row 0 is the target's first row
  if (clear) {
    // The target holds premultiplied colours (see GlTexture::premultiplied).
    const platform::Color c = target.clearColor;
    // For example, the colour (1, 0.5, 0) with alpha 0.5 is stored as (0.5, 0.25, 0, 0.5).
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (target.material) draw_full_target(*target.material);
  if (area) glDisable(GL_SCISSOR_TEST);
  if (target.draw) target.draw(*targetCanvas_);
  stats_.drawCalls += targetCanvas_->flush(target.get_width(), target.get_height(), true);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Handed over now: a renderer that works in the background (llvmpipe) starts on the target at
  // once, instead of when its texture is first drawn with, and then waiting for it.
  glFlush();
}

// Runs a material's shader once for each pixel of the bound target, or of its scissored area. If
// the shader has no program, the target keeps what it held or was cleared to.
void GlRenderingServer::draw_full_target(const platform::Material& material) {
  GlProgram* program = shaders_.get(material.get_shader());
  if (program == nullptr) return;
  // Made on first use and kept until the destructor. Locations 0 and 2 match the layout in
  // upload(), so mesh shaders work here too; 1, 3 and 4 have no array, and a shader that reads
  // them gets GL's constant attribute value.
  if (quadVao_ == 0) {
    // Position (x, y, z) and texture coordinates (u, v) of a strip; GL row 0 is the target's first.
    const float quad[] = {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 0.0f,
                          -1.0f, 1.0f,  0.0f, 0.0f, 1.0f, 1.0f, 1.0f,  0.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    const GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
  }
  // The quad replaces what is in the target, whatever blend, depth or cull mode the material
  // names; those settings are applied only in draw_meshes.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(program->id);
  // The quad's corners are already in clip space, from -1 to 1, so a shader that multiplies by
  // model, view and projection must find identities there.
  const glm::mat4 identity(1.0f);
  const glm::mat3 normalIdentity(1.0f);
  glUniformMatrix4fv(program->model, 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix4fv(program->view, 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix4fv(program->projection, 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalIdentity));
  glUniform1f(program->time, shaderTime);
  // Every value set, as at a change of program in draw_meshes (which sets them again after this).
  program->lastMaterial = nullptr;
  apply_material(*program, material, white_);
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

platform::TextureRef GlRenderingServer::render_to_texture(int width, int height, platform::Color clear,
                                                          const std::function<void(platform::Canvas&)>& draw) {
  // draw_target leaves framebuffer 0 bound and the viewport at the target's size. Both are saved
  // here and put back, so this can be called in the middle of other drawing; other GL state is not
  // restored.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GlRenderTarget target(life_, width, height);
  target.clearColor = clear;
  target.draw = draw;
  draw_target(target, true);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return target.get_texture();
}

void GlRenderingServer::begin_frame(int width, int height) {
  // Must come before the targets are drawn: a target whose drawnFrame equals frame_ counts as
  // done, so without the step last frame's targets would be skipped.
  ++frame_;
  stats_ = {};
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  frameSize_ = {width_, height_};
  std::erase_if(targets_, [](const std::weak_ptr<GlRenderTarget>& t) { return t.expired(); });
  draw_targets(false);
  // A 1280x720 frame for a 1920x1080 window goes offscreen and is scaled by present(). With equal
  // sizes, or while no window size is set, the frame is drawn directly and present() does nothing.
  offscreen_ = windowWidth_ > 0 && windowHeight_ > 0 && width_ > 0 && height_ > 0 &&
               (width_ != windowWidth_ || height_ != windowHeight_);
  if (offscreen_) make_scaled_frame(width_, height_);
}

// Called twice a frame: with false from begin_frame and with true from end_frame, so each target
// falls into one of the two passes by whether it has a material at that moment.
void GlRenderingServer::draw_targets(bool withMaterial) {
  for (const std::weak_ptr<GlRenderTarget>& weak : targets_) {
    // The lock keeps the target alive while its own callback runs, even if the owner lets go of it
    // there.
    const std::shared_ptr<GlRenderTarget> target = weak.lock();
    if (!target || (target->material != nullptr) != withMaterial || target->drawnFrame == frame_) continue;
    if (const platform::RenderTarget::Pass pass = target->take_pass(); pass.draw) draw_target(*target, pass.clear);
  }
}

void GlRenderingServer::end_frame() {
  // The targets worked out by a material come now, with the frame's camera and areas set. The
  // frame is cleared only after them: a clear followed by a change of framebuffer costs a pass of
  // its own on a tiled software renderer.
  draw_targets(true);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_framebuffer());
  const platform::Color color = get_clear_color();
  glViewport(0, 0, width_, height_);
  // glClear leaves the depth buffer alone while depth writes are masked off.
  glDepthMask(GL_TRUE);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The interface's solid panels hide the board under them: their depth first, so that the board's
  // pixels there are not worked out.
  stats_.drawCalls += canvas_->cover_depth(width_, height_, false);
  // The returned count is not added here, because draw_meshes has already added it to
  // stats_.drawCalls.
  draw_meshes();
  // A renderer that works in the background (llvmpipe) may start on the board while the interface
  // is handed over.
  glFlush();
  stats_.drawCalls += canvas_->flush(width_, height_, false);
  // Forget the GPU copies of meshes that no longer exist.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // A mesh last used in frame 10 is kept at the end of frame 11 and released at the end of frame
    // 12, when 12 - 10 reaches 2. A mesh that still exists keeps its copy however long it goes
    // undrawn.
    if (it->second.source.expired() && frame_ - it->second.lastUsedFrame >= FORGET_AFTER_FRAMES) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Leaves the revision as it was, so a caller that keeps the entry must upload again or reset the
// revision; otherwise mesh_for would take the emptied copy for a current one.
void GlRenderingServer::release(GlMesh& gpu) {
  for (GlMesh::Surface& s : gpu.surfaces) {
    glDeleteBuffers(1, &s.vbo);
    if (s.ebo) glDeleteBuffers(1, &s.ebo);
    glDeleteVertexArrays(1, &s.vao);
  }
  gpu.surfaces.clear();
}

// Replaces the whole GPU copy, one vertex array and buffer per surface, and works out the bounds
// that draw_meshes uses to skip surfaces.
void GlRenderingServer::upload(GlMesh& gpu, const platform::MeshData& mesh) {
  release(gpu);
  std::vector<float> data;
  for (int i = 0; i < mesh.get_surface_count(); ++i) {
    const platform::SurfaceArrays& a = mesh.get_surface_arrays(i);
    GlMesh::Surface s;
    s.primitive = a.primitive == platform::PrimitiveType::LINES ? GL_LINES : GL_TRIANGLES;
    const std::size_t n = a.vertex_count();
    // Zeroed first, so a surface without uvs or uv2s reads (0, 0) there. Missing normals become
    // straight up and missing colours white, which leaves a shader's product with the colour
    // unchanged.
    data.assign(n * FLOATS_PER_VERTEX, 0.0f);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t v = 0; v < n; ++v) {
      float* out = data.data() + v * FLOATS_PER_VERTEX;
      const glm::vec3& p = a.positions[v];
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      out[0] = p.x;
      out[1] = p.y;
      out[2] = p.z;
      const glm::vec3 normal = a.normals.empty() ? glm::vec3(0.0f, 1.0f, 0.0f) : a.normals[v];
      out[3] = normal.x;
      out[4] = normal.y;
      out[5] = normal.z;
      if (!a.uvs.empty()) {
        out[6] = a.uvs[v].x;
        out[7] = a.uvs[v].y;
      }
      const glm::vec4 color = a.colors.empty() ? glm::vec4(1.0f) : a.colors[v];
      out[8] = color.r;
      out[9] = color.g;
      out[10] = color.b;
      out[11] = color.a;
      if (!a.uv2s.empty()) {
        out[12] = a.uv2s[v].x;
        out[13] = a.uv2s[v].y;
      }
    }
    // Without the test for n, an empty surface would keep the starting limits and get a half
    // extent of -1e30.
    s.centre = n > 0 ? (lo + hi) * 0.5f : glm::vec3(0.0f);
    s.halfExtent = n > 0 ? (hi - lo) * 0.5f : glm::vec3(0.0f);
    // A second pass, since the centre is known only after all positions were seen. Vertices at x =
    // 0 and x = 2 give centre 1, half extent 1 and radius 1.
    for (std::size_t v = 0; v < n; ++v) s.radius = std::max(s.radius, glm::length(a.positions[v] - s.centre));
    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glGenBuffers(1, &s.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    const int sizes[5] = {3, 3, 2, 4, 2};
    int offset = 0;
    // The offsets come out as 0, 3, 6, 8 and 12 floats and end at 14, which is FLOATS_PER_VERTEX.
    // A change to the layout has to be made in that constant, in the sizes and in the out[]
    // indices together.
    for (GLuint attr = 0; attr < 5; ++attr) {
      glEnableVertexAttribArray(attr);
      glVertexAttribPointer(attr, sizes[attr], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset) * sizeof(float)));
      offset += sizes[attr];
    }
    // The index buffer binding is stored in the vertex array object, so it must be bound while
    // s.vao is; drawing then needs to bind only the vertex array.
    if (!a.indices.empty()) {
      glGenBuffers(1, &s.ebo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(a.indices.size() * sizeof(std::uint32_t)),
                   a.indices.data(), GL_STATIC_DRAW);
      s.indexed = true;
    }
    s.count = static_cast<GLsizei>(a.element_count());
    glBindVertexArray(0);
    gpu.surfaces.push_back(s);
  }
  gpu.revision = mesh.revision();
}

// Returns the up-to-date GPU copy of a mesh, uploading if needed, and marks it as used in this
// frame.
GlMesh& GlRenderingServer::mesh_for(const std::shared_ptr<const platform::MeshData>& mesh) {
  GlMesh& gpu = meshes_[mesh.get()];
  // A new mesh at the address of a freed one is a different mesh.
  if (gpu.source.expired() || gpu.source.lock() != mesh) {
    release(gpu);
    gpu.revision = ~std::uint64_t{0};
    gpu.source = mesh;
  }
  if (gpu.revision != mesh->revision()) upload(gpu, *mesh);
  gpu.lastUsedFrame = frame_;
  return gpu;
}

// Uploads ahead of the first draw, so that the cost does not fall into the frame that shows the
// mesh. It also counts as a use for the release in end_frame.
void GlRenderingServer::prepare_mesh(const std::shared_ptr<const platform::MeshData>& mesh) {
  if (mesh) mesh_for(mesh);
}

int GlRenderingServer::draw_meshes() {
  std::vector<MeshDraw> draws = take_mesh_draws();
  // Counts what was submitted, before any draw is skipped for its shader or for being out of view;
  // stats_.drawCalls counts what was really drawn.
  stats_.meshDraws = static_cast<int>(draws.size());
  if (draws.empty() || width_ == 0 || height_ == 0) return 0;
  const platform::Camera3D& camera = get_camera();
  const glm::vec2 viewport(static_cast<float>(width_), static_cast<float>(height_));
  const glm::mat4 view = camera.get_view();
  const glm::mat4 projection = camera.get_projection(viewport);
  const glm::vec3 eye = camera.get_position();

  struct Item {
    const MeshDraw* draw;
    GlProgram* program;
    float depth;
  };
  std::vector<Item> opaque;
  std::vector<Item> blended;
  opaque.reserve(draws.size());
  for (const MeshDraw& d : draws) {
    GlProgram* program = shaders_.get(d.material->get_shader());
    if (program == nullptr) continue;
    const glm::vec3 at(d.transform[3]);
    // The squared distance from the eye to the transform's origin. It serves only for ordering, so
    // no root is needed: distances 2 and 3 compare as 4 and 9.
    const float depth = glm::dot(at - eye, at - eye);
    (d.material->blend == platform::BlendMode::OPAQUE ? opaque : blended).push_back({&d, program, depth});
  }
  // Within a priority, draws are grouped by program and then by material to save state changes;
  // the pointers' order has no meaning beyond that. Priorities order draws only inside their own
  // list, as all opaque draws run before the blended ones.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.draw->material->renderPriority != b.draw->material->renderPriority)
      return a.draw->material->renderPriority < b.draw->material->renderPriority;
    if (a.program != b.program) return a.program < b.program;
    return a.draw->material.get() < b.draw->material.get();
  });
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
    if (a.draw->material->renderPriority != b.draw->material->renderPriority)
      return a.draw->material->renderPriority < b.draw->material->renderPriority;
    // Farthest first, because blending depends on what is already in the frame.
    return a.depth > b.depth;
  });

  // The view's six planes (inside: dot(plane, point) >= 0), for skipping surfaces out of view.
  const glm::mat4 viewProjection = projection * view;
  std::array<glm::vec4, 6> planes;
  for (int i = 0; i < 3; ++i) {
    // glm indexes by column first, so a row is gathered across the four columns. A point is inside
    // when -w <= x <= w in clip space, and likewise for y and z, which gives the planes w + row
    // and w - row.
    const glm::vec4 row(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
    const glm::vec4 w(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
    planes[static_cast<std::size_t>(2 * i)] = w + row;
    planes[static_cast<std::size_t>(2 * i + 1)] = w - row;
  }
  // With normals of length 1 the dot product is a true distance, which the comparison with the
  // radius needs.
  for (glm::vec4& plane : planes) plane /= glm::length(glm::vec3(plane));
  // Tries the cheap sphere first and the closer-fitting box second. It may keep a surface that
  // lies just outside a corner of the view, which costs a draw call but loses nothing.
  auto in_view = [&planes](const glm::mat4& transform, const GlMesh::Surface& surface) {
    const glm::vec3 centre(transform * glm::vec4(surface.centre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(transform[0])), glm::length(glm::vec3(transform[1])),
                                  glm::length(glm::vec3(transform[2]))});
    const float radius = surface.radius * scale;
    for (const glm::vec4& plane : planes) {
      if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    // The box, turned and scaled with the surface: out of view when wholly outside one plane.
    const glm::mat3 axes(transform);
    const glm::vec3 e = surface.halfExtent;
    for (const glm::vec4& plane : planes) {
      const glm::vec3 n(plane);
      // How far the box extends along the plane's normal; the axes are not normalised, so they
      // carry the scale. A flat board with half extents (4, 0.1, 4) reaches only 0.1 towards a
      // horizontal plane, while its sphere reaches about 5.7, so the box rejects boards the sphere
      // lets through.
      const float reach = std::abs(glm::dot(n, axes[0])) * e.x + std::abs(glm::dot(n, axes[1])) * e.y +
                          std::abs(glm::dot(n, axes[2])) * e.z;
      if (glm::dot(n, centre) + plane.w < -reach) return false;
    }
    return true;
  };

  const glm::vec3 light = glm::normalize(lightDirection);
  GlProgram* current = nullptr;
  int calls = 0;
  auto run = [&](const Item& item) {
    const MeshDraw& d = *item.draw;
    const platform::Material& m = *d.material;
    GlProgram& p = *item.program;
    if (&p != current) {
      current = &p;
      glUseProgram(p.id);
      glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
      glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(projection));
      glUniform3fv(p.cameraPos, 1, glm::value_ptr(eye));
      glUniform3fv(p.lightDir, 1, glm::value_ptr(light));
      glUniform3f(p.lightColor, lightColor.r, lightColor.g, lightColor.b);
      glUniform3f(p.ambient, ambientLight.r, ambientLight.g, ambientLight.b);
      glUniform1f(p.time, shaderTime);
      p.lastMaterial = nullptr;
    }
    GlMesh& gpu = mesh_for(d.mesh);
    const int first = d.surface < 0 ? 0 : d.surface;
    // A negative surface index means all surfaces. An index past the end gives an empty range:
    // surface 2 of a mesh with two has first = 2 and last = 2, nothing is visible, and the draw is
    // dropped.
    const int last = d.surface < 0 ? static_cast<int>(gpu.surfaces.size()) : std::min(d.surface + 1, static_cast<int>(gpu.surfaces.size()));
    bool visible = false;
    // One surface in view is enough to go on. Asking before the material is applied spares the
    // state changes of a draw that would show nothing; the loop below tests each surface again.
    for (int s = first; s < last && !visible; ++s) visible = in_view(d.transform, gpu.surfaces[static_cast<std::size_t>(s)]);
    if (!visible) return;
    apply_material(p, m, white_);
    if (m.depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
    if (m.cull == platform::CullMode::BACK) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
    switch (m.blend) {
      case platform::BlendMode::OPAQUE: glDisable(GL_BLEND); break;
      case platform::BlendMode::ALPHA:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case platform::BlendMode::ADDITIVE:
        glEnable(GL_BLEND);
        // Adds the colour weighted by its alpha and leaves the frame's alpha as it is.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.transform));
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
    // scale of (2, 1, 1) halves a normal's x instead of doubling it.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.transform)));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    for (int s = first; s < last; ++s) {
      const GlMesh::Surface& surface = gpu.surfaces[static_cast<std::size_t>(s)];
      if (surface.count == 0 || !in_view(d.transform, surface)) continue;
      glBindVertexArray(surface.vao);
      if (surface.indexed) {
        glDrawElements(surface.primitive, surface.count, GL_UNSIGNED_INT, nullptr);
      } else {
        glDrawArrays(surface.primitive, 0, surface.count);
      }
      if (surface.primitive == GL_TRIANGLES) stats_.triangles += surface.count / 3;
      ++calls;
    }
  };
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a later draw at the same depth as an earlier one still shows.
  glDepthFunc(GL_LEQUAL);
  for (const Item& item : opaque) run(item);
  for (const Item& item : blended) run(item);
  // Puts back the state that the materials changed, so the last one drawn does not affect the
  // canvas that follows.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  stats_.drawCalls += calls;
  return calls;
}

platform::Image GlRenderingServer::screenshot() {
  if (width_ == 0 || height_ == 0) return {};
  // glGetError reports errors left by any earlier call, and one of those would make the check
  // below throw away a good picture.
  while (glGetError() != GL_NO_ERROR) {
  }  // forget errors of earlier calls
  glBindFramebuffer(GL_FRAMEBUFFER, frame_framebuffer());
  // A framebuffer object has no back buffer, so the offscreen frame is read from its colour
  // attachment.
  glReadBuffer(offscreen_ ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  platform::Image image = read_pixels(width_, height_, true, true);
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    platform::log_format("Screenshot: reading the frame failed (GL error 0x%x)", error);
    return {};
  }
  return image;
}

// Takes effect in two places: the choice of an offscreen frame is made at the next begin_frame,
// while present() uses the new size at once.
void GlRenderingServer::set_window_size(int width, int height) {
  windowWidth_ = std::max(width, 0);
  windowHeight_ = std::max(height, 0);
}

// Works out where the frame goes in the window, with y counted from the top. An 800x600 frame in
// 1920x1080 has scale min(2.4, 1.8) = 1.8, so it becomes 1440x1080 at x = 240, y = 0. Any size
// that is not positive gives a default Placement.
GlRenderingServer::Placement GlRenderingServer::place_frame(int frameWidth, int frameHeight, int windowWidth,
                                                            int windowHeight) {
  if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  // The largest size of the frame's shape that fits the window, centred.
  const double scale = std::min(static_cast<double>(windowWidth) / frameWidth,
                                static_cast<double>(windowHeight) / frameHeight);
  Placement placed;
  placed.width = std::clamp(static_cast<int>(std::lround(frameWidth * scale)), 1, windowWidth);
  // Keeps at least one pixel of a very flat frame: 1000x1 in a 100x100 window would round to a
  // height of 0.
  placed.height = std::clamp(static_cast<int>(std::lround(frameHeight * scale)), 1, windowHeight);
  placed.x = (windowWidth - placed.width) / 2;
  placed.y = (windowHeight - placed.height) / 2;
  return placed;
}

void GlRenderingServer::present() {
  if (!offscreen_) return;
  const Placement placed = place_frame(width_, height_, windowWidth_, windowHeight_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFrame_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth_, windowHeight_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Clears the whole window first, so the strips beside a frame of another shape are black and do
  // not show old contents.
  glClear(GL_COLOR_BUFFER_BIT);
  // GL counts rows from the bottom.
  const int bottom = windowHeight_ - placed.y - placed.height;
  glBlitFramebuffer(0, 0, width_, height_, placed.x, bottom, placed.x + placed.width, bottom + placed.height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderingServer::make_scaled_frame(int width, int height) {
  // The buffers are reused from frame to frame and made again only when the frame's size changes.
  if (scaledFrame_.framebuffer != 0 && scaledFrame_.width == width && scaledFrame_.height == height) return;
  free_scaled_frame();
  ScaledFrame& f = scaledFrame_;
  f.width = width;
  f.height = height;
  // Renderbuffers are enough, since the frame is only blitted and read back, never sampled as a
  // texture.
  glGenRenderbuffers(1, &f.color);
  glBindRenderbuffer(GL_RENDERBUFFER, f.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &f.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, f.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &f.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    platform::log_format("The %dx%d frame is incomplete", width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderingServer::free_scaled_frame() {
  ScaledFrame& f = scaledFrame_;
  if (f.framebuffer != 0) glDeleteFramebuffers(1, &f.framebuffer);
  if (f.color != 0) glDeleteRenderbuffers(1, &f.color);
  if (f.depth != 0) glDeleteRenderbuffers(1, &f.depth);
  // Clearing the names and the size makes a second call harmless and makes the next
  // make_scaled_frame build new buffers.
  f = {};
}

}  // namespace platform::sdl
