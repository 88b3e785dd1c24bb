#pragma once

#include "platform/render/rendering_server.h"

namespace platform::sdl {

// The renderer on an OpenGL 3.3 core context (through libepoxy). The context must be current on
// the calling thread for the renderer's whole life; it draws into the default framebuffer's back
// buffer, which the window swaps after end_frame.
class GlRenderingServer final : public platform::RenderingServer {
 public:
  void begin_frame(int width, int height) override;
  void end_frame() override;
  // Reads the back buffer, so it must run before the swap (the front buffer may read black).
  platform::Image screenshot() override;

  // 2D drawing, textures and fonts are not drawn on the GPU yet: they go to the headless
  // implementation, which keeps sizes and metrics.
  platform::Canvas& get_canvas() override { return fallback_.get_canvas(); }
  platform::TextureRef create_texture(const platform::Image& image, bool filter, bool repeat) override {
    return fallback_.create_texture(image, filter, repeat);
  }
  platform::FontRef load_font(const std::string& path, int pixelSize) override {
    return fallback_.load_font(path, pixelSize);
  }
  platform::TextureRef render_to_texture(int width, int height, platform::Color clear,
                                         const std::function<void(platform::Canvas&)>& draw) override {
    return fallback_.render_to_texture(width, height, clear, draw);
  }

 private:
  platform::NullRenderingServer fallback_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::sdl
