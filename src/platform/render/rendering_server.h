#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/color.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_target.h"

namespace platform {

// The colour frames start with until the game sets another: a dark, slightly blue space.
inline constexpr Color DEFAULT_CLEAR_COLOR{0.05f, 0.06f, 0.10f, 1.0f};

// The renderer as the rest of the program sees it. A frame is drawn between begin_frame and
// end_frame into a viewport of the window's size; the window shows it afterwards (the swap is the
// window's business, not the renderer's). A screenshot reads the frame drawn so far, so take it
// after end_frame and before the frame is shown.
class RenderingServer {
 public:
  virtual ~RenderingServer() = default;

  // Tells renderers apart for the whole run, also one made where a freed one stood (what was made
  // for a renderer must not be taken for what its successor made).
  std::uint64_t get_serial() const { return serial_; }

  // The colour every frame starts with.
  void set_clear_color(Color color) { clearColor_ = color; }
  Color get_clear_color() const { return clearColor_; }

  // Starts a frame of width x height pixels; it is drawn over the clear colour.
  virtual void begin_frame(int width, int height) = 0;
  // Finishes the drawing of the frame.
  virtual void end_frame() = 0;
  // The pixels of the current frame, with alpha 255 everywhere; empty when there is no frame.
  virtual Image screenshot() = 0;

  // The screen layer of the current frame: 2D drawing over the 3D scene, in window pixels.
  virtual Canvas& get_canvas() = 0;

  // A texture from RGBA pixels. `filter` smooths it when scaled, `repeat` tiles it outside 0..1.
  virtual TextureRef create_texture(const Image& image, bool filter = true, bool repeat = false) = 0;

  // A font from a TrueType file at a pixel size, or null (with a log line) when it cannot be read.
  virtual FontRef load_font(const std::string& path, int pixelSize) = 0;

  // Draws `draw` into a new width x height texture cleared to `clear`, once, now.
  virtual TextureRef render_to_texture(int width, int height, Color clear,
                                       const std::function<void(Canvas&)>& draw) = 0;

  // An off-screen target, drawn at the start of each frame it is due (see RenderTarget). The
  // renderer keeps it only while others hold it.
  virtual RenderTargetRef create_render_target(int width, int height) = 0;
  // Draws a target of this renderer that is due this frame now, once what it is drawn with is set,
  // rather than when the frame's drawing is handed over: a renderer that works in the background
  // gets on with it while the rest of the frame is recorded. It is not drawn again this frame.
  // Renderers that draw nothing ignore it.
  virtual void draw_target_now(RenderTarget& target) { (void)target; }

  // --- the 3D scene of the frame ---
  // The camera the frame's meshes are seen through.
  void set_camera(const Camera3D& camera) { camera_ = camera; }
  const Camera3D& get_camera() const { return camera_; }
  // The direction light comes from (towards the light) and its colour; the ambient light.
  glm::vec3 lightDirection{0.35f, 0.85f, 0.4f};
  Color lightColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color ambientLight{0.25f, 0.27f, 0.32f, 1.0f};
  // Seconds since start, handed to every shader as "u_time".
  float shaderTime = 0.0f;

  // One mesh to draw this frame with a transform to the world: every surface, or only `surface`,
  // with `material`. The mesh data are uploaded again whenever their revision changed, so a mesh
  // rewritten every frame is drawn as it is at end_frame. Opaque materials draw first, blended ones
  // after them from far to near; the screen canvas comes last.
  struct MeshDraw {
    std::shared_ptr<const MeshData> mesh;
    MaterialRef material;
    glm::mat4 transform{1.0f};
    int surface = -1;
  };
  void draw_mesh(std::shared_ptr<const MeshData> mesh, MaterialRef material, const glm::mat4& transform,
                 int surface = -1);
  const std::vector<MeshDraw>& get_mesh_draws() const { return meshDraws_; }

  // The size in pixels of the frame begun last (0 x 0 before the first).
  glm::ivec2 get_frame_size() const { return frameSize_; }

  // What the last finished frame cost the device: draw calls and triangles.
  struct FrameStats {
    int meshDraws = 0;
    int drawCalls = 0;
    long long triangles = 0;
  };
  const FrameStats& get_frame_stats() const { return stats_; }

 protected:
  // For backends: takes the frame's mesh draws (the list is then empty).
  std::vector<MeshDraw> take_mesh_draws() { return std::exchange(meshDraws_, {}); }
  FrameStats stats_;
  glm::ivec2 frameSize_{0, 0};

 private:
  static std::uint64_t next_serial();

  std::uint64_t serial_ = next_serial();
  Color clearColor_ = DEFAULT_CLEAR_COLOR;
  Camera3D camera_;
  std::vector<MeshDraw> meshDraws_;
};

// A renderer with no device, for headless runs and tests: it keeps the frame's size and "draws"
// only the clear colour, so its screenshots are frames filled with the clear colour. It still runs
// the logic around drawing: render targets are due and drawn (into a canvas that keeps nothing),
// and each frame counts the mesh draws it was given.
class NullRenderingServer final : public RenderingServer {
 public:
  void begin_frame(int width, int height) override;
  void end_frame() override;
  Image screenshot() override;
  Canvas& get_canvas() override;
  TextureRef create_texture(const Image& image, bool filter, bool repeat) override;
  FontRef load_font(const std::string& path, int pixelSize) override;
  TextureRef render_to_texture(int width, int height, Color clear,
                               const std::function<void(Canvas&)>& draw) override;
  RenderTargetRef create_render_target(int width, int height) override;

  int frames_begun() const { return framesBegun_; }

  // With real fonts on, load_font reads the file with FreeType (metrics as on the desktop) and
  // gives null for a file it cannot read; off (the default), any path gives fixed metrics that
  // follow the pixel size.
  void set_real_fonts(bool on) { realFonts_ = on; }

 private:
  std::vector<std::weak_ptr<RenderTarget>> targets_;
  bool realFonts_ = false;
  int width_ = 0;
  int height_ = 0;
  int framesBegun_ = 0;
};

}  // namespace platform
