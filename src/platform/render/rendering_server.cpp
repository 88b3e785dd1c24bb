#include "platform/render/rendering_server.h"

#include <algorithm>

namespace platform {

void NullRenderingServer::begin_frame(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  ++framesBegun_;
}

Image NullRenderingServer::screenshot() {
  if (width_ == 0 || height_ == 0) return {};
  Image image(width_, height_);
  Color color = get_clear_color();
  color.a = 1.0f;
  image.fill(color);
  return image;
}

}  // namespace platform
