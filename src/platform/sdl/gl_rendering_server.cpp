#include "platform/sdl/gl_rendering_server.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/io/log.h"

namespace platform::sdl {

void GlRenderingServer::begin_frame(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const platform::Color color = get_clear_color();
  glViewport(0, 0, width_, height_);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderingServer::end_frame() {}

platform::Image GlRenderingServer::screenshot() {
  if (width_ == 0 || height_ == 0) return {};
  platform::Image image(width_, height_);
  while (glGetError() != GL_NO_ERROR) {
  }  // forget errors of earlier calls
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    platform::log_format("Screenshot: reading the frame failed (GL error 0x%x)", error);
    return {};
  }
  // GL rows start at the bottom; images start at the top.
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> row(stride);
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(top) * stride;
    std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(bottom) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace platform::sdl
