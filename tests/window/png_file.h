#pragma once

// Reads PNG files written by the game, for checking screenshots.

#include <stb_image.h>

#include <cstring>
#include <filesystem>

#include "platform/render/color.h"
#include "platform/render/image.h"

namespace qvtest {

// The file as an RGBA image; empty when it cannot be read.
inline platform::Image load_png(const std::filesystem::path& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) return {};
  platform::Image image(width, height);
  std::memcpy(image.rgba.data(), data, image.rgba.size());
  stbi_image_free(data);
  return image;
}

// The number of pixels that differ from color by more than one step in a channel, or whose alpha
// is not 255.
inline int pixels_unlike(const platform::Image& image, platform::Color color) {
  const int want[3] = {platform::to_byte(color.r), platform::to_byte(color.g), platform::to_byte(color.b)};
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const auto p = image.pixel(x, y);
      bool same = p[3] == 255;
      for (int c = 0; c < 3; ++c) same = same && std::abs(int(p[static_cast<std::size_t>(c)]) - want[c]) <= 1;
      if (!same) ++count;
    }
  }
  return count;
}

}  // namespace qvtest
