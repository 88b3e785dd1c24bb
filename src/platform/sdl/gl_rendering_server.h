#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/rendering_server.h"
#include "platform/sdl/gl_canvas.h"
#include "platform/sdl/gl_resources.h"

namespace platform::sdl {

// The renderer on an OpenGL 3.3 core context (through libepoxy). The context must be current on
// the calling thread for the renderer's whole life; it draws into the default framebuffer's back
// buffer, which the window swaps after end_frame.
//
// A frame: begin_frame draws the render targets that are due, then clears the screen; the frame's
// meshes and the screen canvas are recorded; end_frame draws the opaque meshes (sorted by shader and
// material), the blended ones from far to near, and the canvas over them.
class GlRenderingServer final : public platform::RenderingServer {
 public:
  GlRenderingServer();
  ~GlRenderingServer() override;
  GlRenderingServer(const GlRenderingServer&) = delete;
  GlRenderingServer& operator=(const GlRenderingServer&) = delete;

  void begin_frame(int width, int height) override;
  void end_frame() override;
  // Reads the frame, so it must run before present() and the swap (the front buffer may read black).
  platform::Image screenshot() override;

  // The size of the window's drawable in pixels. A frame of another size is drawn off screen, and
  // present() scales it into the window keeping its shape, with black bars where the shapes differ.
  // 0 x 0 (the default) draws every frame straight into the window.
  void set_window_size(int width, int height);
  // Puts a frame drawn off screen into the window's back buffer; nothing for a frame drawn there.
  void present();
  // Where the frame lies in the window's drawable after present(): x, y (from the top left), width
  // and height in pixels.
  struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  static Placement place_frame(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

  platform::Canvas& get_canvas() override { return *canvas_; }
  platform::TextureRef create_texture(const platform::Image& image, bool filter, bool repeat) override;
  platform::FontRef load_font(const std::string& path, int pixelSize) override;
  platform::TextureRef render_to_texture(int width, int height, platform::Color clear,
                                         const std::function<void(platform::Canvas&)>& draw) override;
  platform::RenderTargetRef create_render_target(int width, int height) override;
  void draw_target_now(platform::RenderTarget& target) override;

  // Uploads a mesh now (otherwise it happens at its first draw).
  void prepare_mesh(const std::shared_ptr<const platform::MeshData>& mesh);

 private:
  GlMesh& mesh_for(const std::shared_ptr<const platform::MeshData>& mesh);
  void upload(GlMesh& gpu, const platform::MeshData& mesh);
  static void release(GlMesh& gpu);
  void draw_target(GlRenderTarget& target, bool clear);
  // The targets due this frame, in the order they were made: those with a material or the others.
  void draw_targets(bool withMaterial);
  // A target's material over the whole of it.
  void draw_full_target(const platform::Material& material);
  int draw_meshes();
  // The framebuffer the current frame is drawn into: the window's (0) or the off-screen frame's.
  GLuint frame_framebuffer() const { return offscreen_ ? scaledFrame_.framebuffer : 0; }
  void make_scaled_frame(int width, int height);
  void free_scaled_frame();

  ContextLife life_;
  GLuint white_ = 0;
  // The quad over a whole target (clip space, texture coordinates 0 to 1), made when first needed.
  GLuint quadVao_ = 0;
  GLuint quadVbo_ = 0;
  std::unique_ptr<GlProgram> canvasProgram_;
  std::unique_ptr<GlCanvas> canvas_;
  std::unique_ptr<GlCanvas> targetCanvas_;
  GlShaderCache shaders_;
  std::unordered_map<const platform::MeshData*, GlMesh> meshes_;
  std::vector<std::weak_ptr<GlRenderTarget>> targets_;
  std::uint64_t frame_ = 0;
  int width_ = 0;
  int height_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  // A frame of another size than the window: colour and depth of its own.
  struct ScaledFrame {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
  };
  ScaledFrame scaledFrame_;
  bool offscreen_ = false;
};

}  // namespace platform::sdl
