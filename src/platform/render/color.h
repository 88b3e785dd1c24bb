#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

// A colour with red, green, blue and alpha from 0 to 1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  friend bool operator==(const Color&, const Color&) = default;
};

// One channel as an 8-bit value: clamped to 0..1, then rounded to the nearest of 0..255.
inline std::uint8_t to_byte(float channel) {
  if (!(channel > 0.0f)) return 0;  // also catches NaN
  if (channel >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

}  // namespace platform
