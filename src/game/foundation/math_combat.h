#pragma once

#include "platform/core/random.h"
#include "platform/math/curve3d.h"
#include "platform/render/mesh_data.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv {

// The easing, curve and conversion half of the game's stateless maths service. Every function is
// pure (the random draws come from the source passed in) and may be called from any thread.
struct MathCombat {
  // Handle lengths of the flight curve through tile centres.
  static constexpr float PATH_HANDLE_LONG_FACTOR = 0.75f;
  static constexpr float PATH_HANDLE_SHORT_FACTOR = 0.25f;

  // Combat amounts are whole numbers: the real amount rounded to the nearest, halves upward.
  static int round_amount(double amount);

  // Cubic Bézier value at t (t is clamped to 0..1).
  static double fbezier(double startPoint, double startControl, double endControl, double endPoint,
                        double t);
  static glm::vec2 fbezier(const glm::vec2& startPoint, const glm::vec2& startControl,
                           const glm::vec2& endControl, const glm::vec2& endPoint, double t);
  static glm::vec3 fbezier(const glm::vec3& startPoint, const glm::vec3& startControl,
                           const glm::vec3& endControl, const glm::vec3& endPoint, double t);

  // Ease in and out, nearly even speed with softened ends.
  static double fsmooth(double startPoint, double endPoint, double t);
  static glm::vec2 fsmooth(const glm::vec2& startPoint, const glm::vec2& endPoint, double t);
  static glm::vec3 fsmooth(const glm::vec3& startPoint, const glm::vec3& endPoint, double t);

  // Ease out: fast start, soft stop.
  static double fsmooth_stop(double startPoint, double endPoint, double t);
  static glm::vec2 fsmooth_stop(const glm::vec2& startPoint, const glm::vec2& endPoint, double t);
  static glm::vec3 fsmooth_stop(const glm::vec3& startPoint, const glm::vec3& endPoint, double t);

  // Ease in: soft start, fast end.
  static double fsmooth_start(double startPoint, double endPoint, double t);
  static glm::vec2 fsmooth_start(const glm::vec2& startPoint, const glm::vec2& endPoint, double t);
  static glm::vec3 fsmooth_start(const glm::vec3& startPoint, const glm::vec3& endPoint, double t);

  // Ease with an early flat start.
  static double fsmooth_curve(double startPoint, double endPoint, double t);
  static glm::vec2 fsmooth_curve(const glm::vec2& startPoint, const glm::vec2& endPoint, double t);
  static glm::vec3 fsmooth_curve(const glm::vec3& startPoint, const glm::vec3& endPoint, double t);

  // The flight curve through the centres of a path of tiles, each centre given as its board point
  // (worldLoc x, 0, worldLoc y). It passes through every centre, runs straight through straight
  // runs and bends through half of each turn at each inner centre. A path needs two centres; one
  // centre gives a one-point curve and none an empty curve.
  static platform::Curve3D create_path_curve(std::span<const glm::vec3> centres);

  // An entry of the list at (one draw of `draw`) modulo its size; nothing for an empty list, and
  // then nothing is drawn. `draw` gives a uniform random whole number.
  template <typename T, typename Draw>
    requires std::invocable<Draw&> && std::integral<std::invoke_result_t<Draw&>>
  static std::optional<T> get_random_array_item(const std::vector<T>& arr, Draw&& draw) {
    if (arr.empty()) return std::nullopt;
    const auto r = static_cast<std::uint64_t>(draw());
    return arr[static_cast<std::size_t>(r % arr.size())];
  }

  // A random point on a random triangle of the mesh, in the mesh's own frame; none when the mesh
  // has no triangles (and then nothing is drawn). Draws a whole number for the triangle (modulo
  // the number of triangles), then two reals in [0, 1) that blend toward the second and then the
  // third corner: the points crowd toward the third corner rather than spreading evenly.
  static std::optional<glm::vec3> get_random_point_on_mesh(const platform::MeshData& mesh,
                                                           platform::Random& random);

  // Signed readings of unsigned values: the two's-complement value of the low 8 or 16 bits.
  static int u8_to_s8(int value);
  static int u16_to_s16(int value);
};

}  // namespace qv
