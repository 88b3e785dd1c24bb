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

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::sdl
