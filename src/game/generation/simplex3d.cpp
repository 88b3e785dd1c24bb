/*
 * Computes smooth 3D simplex noise from fixed tables, so the same settings and point give the same
 * value. get_noise adds up octaves of get_raw_noise and maps the total to about 0..1. For each
 * octave, get_raw_noise skews the point into a lattice of cubes, finds which of a cube's six
 * tetrahedra holds it, and sums what corner gives for the four vertices. Variety between instances
 * comes from the offset, not from reshuffling the table.
 */
#include "game/generation/simplex3d.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace qv {

namespace {

// The permutation of the reference implementation of improved Perlin noise.
constexpr std::array<std::uint8_t, 256> PERM = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

struct Gradient {
  double x, y, z;
};

// Scales a direction such as (1, 1, 0) to length 1.
constexpr double R2 = 0.70710678118654752440;  // 1 / sqrt(2)
constexpr double R3 = 0.57735026918962576451;  // 1 / sqrt(3)

// 32 unit directions: the twelve cube-edge directions twice, then the eight cube corners.
constexpr std::array<Gradient, 32> GRADIENTS = {{
    {R2, R2, 0},   {-R2, R2, 0},  {R2, -R2, 0},  {-R2, -R2, 0}, {R2, 0, R2},   {-R2, 0, R2},
    {R2, 0, -R2},  {-R2, 0, -R2}, {0, R2, R2},   {0, -R2, R2},  {0, R2, -R2},  {0, -R2, -R2},
    {R2, R2, 0},   {-R2, R2, 0},  {R2, -R2, 0},  {-R2, -R2, 0}, {R2, 0, R2},   {-R2, 0, R2},
    {R2, 0, -R2},  {-R2, 0, -R2}, {0, R2, R2},   {0, -R2, R2},  {0, R2, -R2},  {0, -R2, -R2},
    {R3, R3, R3},  {-R3, R3, R3}, {R3, -R3, R3}, {-R3, -R3, R3}, {R3, R3, -R3}, {-R3, R3, -R3},
    {R3, -R3, -R3}, {-R3, -R3, -R3},
}};

// 8192 * sqrt(3) / 375: brings the sum to about -1..1.
const double RAW_SCALE = 8192.0 * std::sqrt(3.0) / 375.0;

// A whole number held in a double, reduced to 0..255 as its two's-complement low byte would be.
// Works for any finite value, however large.
int low_byte(double whole) {
  // fmod keeps the sign of its first argument, hence the correction: 300 gives 44, and -1 gives
  // -1, then 255. Reducing first also keeps the cast in range, as converting a huge double to int
  // is undefined.
  double m = std::fmod(whole, 256.0);
  if (m < 0.0) m += 256.0;
  return static_cast<int>(m);
}

// Contribution of the simplex corner (a, b, c) (skewed lattice coordinates as reals, with their
// low bytes ia, ib, ic) to the noise at p.
double corner(double px, double py, double pz, double a, double b, double c, int ia, int ib,
              int ic) {
  // Undoes the skew: lattice corner (1, 1, 1) has u = 0.5 and so lies at (0.5, 0.5, 0.5) in space.
  const double u = (a + b + c) / 6.0;
  const double dx = px - a + u;
  const double dy = py - b + u;
  const double dz = pz - c + u;
  // Falls from 0.5 at the corner to 0 where the squared distance reaches 0.5. The test is written
  // negated so that a NaN also returns 0.
  const double f = 0.5 - (dx * dx + dy * dy + dz * dz);
  if (!(f > 0.0)) return 0.0;
  // The masks wrap sums past the table's end: a low byte of 255 plus a step of 1 is 256 and
  // becomes 0. The final & 31 selects one of the 32 gradients.
  const int h = PERM[(PERM[(PERM[ia & 255] + ib) & 255] + ic) & 255] & 31;
  const Gradient& g = GRADIENTS[static_cast<std::size_t>(h)];
  // Cubing f makes the contribution fade out smoothly, so no edge shows where a corner stops
  // counting.
  return (g.x * dx + g.y * dy + g.z * dz) * f * f * f;
}

}  // namespace

Simplex3D::Simplex3D(double frequency_, int octaves_, const glm::vec3& offset_, double lacunarity_,
                     double persistence_)
    : frequency(frequency_),
      octaves(octaves_),
      lacunarity(lacunarity_),
      persistence(persistence_),
      offset(offset_) {}

glm::vec3 Simplex3D::random_offset(platform::Random& random) {
  // Drawn in separate statements because C++ leaves the order of function arguments open; this way
  // a seed gives the same x, y and z everywhere.
  const float x = static_cast<float>(random.randf_range(0.0, OFFSET_RANGE));
  const float y = static_cast<float>(random.randf_range(0.0, OFFSET_RANGE));
  const float z = static_cast<float>(random.randf_range(0.0, OFFSET_RANGE));
  return glm::vec3(x, y, z);
}

// The first layer always counts in full, so octaves below 1 act like 1. Dividing by the summed
// amplitudes keeps the range steady: three octaves at persistence 0.5 add up to 1 + 0.5 + 0.25 =
// 1.75.
double Simplex3D::get_noise(const glm::vec3& point) const {
  double layer_frequency = frequency;
  double value = get_raw_noise(point, layer_frequency);
  double amplitude = 1.0;
  double range = 1.0;
  for (int octave = 1; octave < octaves; ++octave) {
    layer_frequency *= lacunarity;
    amplitude *= persistence;
    range += amplitude;
    value += get_raw_noise(point, layer_frequency) * amplitude;
  }
  return (value / range) * 0.5 + 0.5;
}

double Simplex3D::get_raw_noise(const glm::vec3& point, double layer_frequency) const {
  // The offset is added before scaling, so it shifts the sample point further in the higher
  // octaves.
  const glm::vec3 p = (point + offset) * static_cast<float>(layer_frequency);
  const double px = p.x;
  const double py = p.y;
  const double pz = p.z;
  // Infinity or NaN would break the cell search below; 0 is the middle of the raw range.
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz)) return 0.0;

  // Skew into the simplex lattice and find the cell.
  const double s = (px + py + pz) / 3.0;
  // For p = (0.9, 0.4, 0.2), s is 0.5, the cell is (1, 0, 0) and the fractions are 0.4, 0.9 and
  // 0.7.
  const double i = std::floor(px + s);
  const double j = std::floor(py + s);
  const double k = std::floor(pz + s);
  const double fx = px + s - i;
  const double fy = py + s - j;
  const double fz = pz + s - k;

  // The two middle corners of the simplex that holds p, as steps from (i, j, k).
  int i1, j1, k1, i2, j2, k2;
  // The path from the near to the far corner steps along the axis with the largest fraction first,
  // then the second largest. Fractions 0.4, 0.9, 0.7 give steps (0, 1, 0) and (0, 1, 1).
  if (fx >= fy) {
    if (fx >= fz) {
      i1 = 1, j1 = 0, k1 = 0;
      if (fy >= fz) {
        i2 = 1, j2 = 1, k2 = 0;
      } else {
        i2 = 1, j2 = 0, k2 = 1;
      }
    } else {
      i1 = 0, j1 = 0, k1 = 1;
      i2 = 1, j2 = 0, k2 = 1;
    }
  } else {
    if (fy >= fz) {
      i1 = 0, j1 = 1, k1 = 0;
      if (fx >= fz) {
        i2 = 1, j2 = 1, k2 = 0;
      } else {
        i2 = 0, j2 = 1, k2 = 1;
      }
    } else {
      i1 = 0, j1 = 0, k1 = 1;
      i2 = 0, j2 = 1, k2 = 1;
    }
  }

  // Only the low bytes reach the table, so the gradients repeat every 256 cells along each lattice
  // axis.
  const int bi = low_byte(i);
  const int bj = low_byte(j);
  const int bk = low_byte(k);
  // Near corner first, then the far one with all three steps, then the two middle ones.
  double sum = corner(px, py, pz, i, j, k, bi, bj, bk);
  sum += corner(px, py, pz, i + 1, j + 1, k + 1, bi + 1, bj + 1, bk + 1);
  sum += corner(px, py, pz, i + i1, j + j1, k + k1, bi + i1, bj + j1, bk + k1);
  sum += corner(px, py, pz, i + i2, j + j2, k + k2, bi + i2, bj + j2, bk + k2);
  return sum * RAW_SCALE;
}

}  // namespace qv
