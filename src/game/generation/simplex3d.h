#pragma once

#include "platform/core/random.h"

#include <glm/vec3.hpp>

namespace qv {

// Fractal 3D simplex gradient noise. One field is a stretch of an infinite noise picked by
// `offset` and scaled by `frequency`; `octaves` layers are summed, each at `lacunarity` times the
// frequency and `persistence` times the amplitude of the one before.
//
// Sample points, the offset and the shifted and scaled point are single precision; the rest of
// the arithmetic is double precision. `get_noise` does not change the field, so one field may be
// read from several threads at once.
class Simplex3D {
 public:
  // Offsets for a fresh field are drawn from 0 up to this value on each axis.
  static constexpr float OFFSET_RANGE = 84317.0f;

  explicit Simplex3D(double frequency, int octaves, const glm::vec3& offset = glm::vec3(0.0f),
                     double lacunarity = 2.0, double persistence = 0.5);

  // An offset of three uniform reals in 0..OFFSET_RANGE, drawn from `random` for x, then y, then z.
  static glm::vec3 random_offset(platform::Random& random);

  // The fractal sum at `point`, about 0..1 (0.5 where every layer is 0).
  double get_noise(const glm::vec3& point) const;

  // One layer at the given frequency, about -1..1.
  double get_raw_noise(const glm::vec3& point, double layer_frequency) const;

  double frequency;
  int octaves;
  double lacunarity;
  double persistence;
  glm::vec3 offset;
};

}  // namespace qv
