/*
 * Keeps pixels on the CPU in one byte vector; reading and writing single pixels share one
 * row-major offset calculation, while fill walks the bytes directly. Coordinates are not
 * range-checked, so callers keep x within width and y within height.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/color.h"

namespace platform {

// An RGBA image with 8 bits a channel, top row first, rows packed without padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }

  std::array<std::uint8_t, 4> pixel(int x, int y) const {
    const std::size_t i = offset(x, y);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }

  void set_pixel(int x, int y, std::array<std::uint8_t, 4> value) {
    const std::size_t i = offset(x, y);
    for (std::size_t c = 0; c < 4; ++c) rgba[i + c] = value[c];
  }

  // Fills every pixel with one colour.
  void fill(Color color) {
    const std::array<std::uint8_t, 4> value{to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
      for (std::size_t c = 0; c < 4; ++c) rgba[i + c] = value[c];
    }
  }

 private:
  std::size_t offset(int x, int y) const {
    // Widening before multiplying keeps large images from overflowing int. With width 4, pixel (1,
    // 2) starts at byte (2 * 4 + 1) * 4 = 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

}  // namespace platform
