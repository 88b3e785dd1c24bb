/*
 * Builds the board's meshes from arithmetic alone, each function filling one SurfaceArrays and
 * returning it as a new mesh. The sphere and the asteroids both start from icosphere, which splits
 * an icosahedron and keeps its points on the unit sphere. An asteroid then pushes those points in
 * and out with value_noise, itself built on hash3. The noise depends on nothing but position and
 * seed, so an index gives the same rock on each call.
 */
#include "game/board/board_meshes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <utility>

namespace qv {

using platform::MeshData;
using platform::SurfaceArrays;

std::shared_ptr<MeshData> make_hex_ring(float outerRadius, float innerRadius) {
  SurfaceArrays s;
  for (int ring = 0; ring < 2; ++ring) {
    const float r = ring == 0 ? innerRadius : outerRadius;
    for (int i = 0; i < 6; ++i) {
      const double a = std::numbers::pi / 3.0 * i;
      s.positions.emplace_back(static_cast<float>(r * std::cos(a)), 0.0f, static_cast<float>(r * std::sin(a)));
      s.normals.emplace_back(0.0f, 1.0f, 0.0f);
      s.uvs.emplace_back(static_cast<float>(i) / 6.0f, static_cast<float>(ring));
    }
  }
  for (std::uint32_t i = 0; i < 6; ++i) {
    // Vertices 0 to 5 are the inner corners and 6 to 11 the outer ones at the same angles. The
    // remainder closes the ring: for i = 5, j is 0 and the triangles are 5, 11, 0 and 0, 11, 6.
    const std::uint32_t j = (i + 1) % 6;
    // Counter-clockwise seen from above (+y).
    s.indices.insert(s.indices.end(), {i, 6 + i, j, j, 6 + i, 6 + j});
  }
  auto mesh = std::make_shared<MeshData>();
  mesh->add_surface(std::move(s));
  return mesh;
}

namespace {

struct Solid {
  std::vector<glm::vec3> points;
  std::vector<std::array<std::uint32_t, 3>> faces;
};

// Each level turns a face into four and adds one point per edge: 12 points and 20 faces become 42
// and 80, then 162 and 320. Zero subdivisions give the plain icosahedron.
Solid icosphere(int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  Solid s;
  s.points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (glm::vec3& p : s.points) p = glm::normalize(p);
  s.faces = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
             {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (int level = 0; level < subdivisions; ++level) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
    auto middle = [&](std::uint32_t a, std::uint32_t b) {
      // Two neighbouring faces walk their common edge in opposite directions. Ordering the pair
      // gives both the same key, so they share one middle point; separate ones could be pulled
      // apart when the asteroid displaces its points.
      const auto key = std::minmax(a, b);
      if (const auto it = middles.find(key); it != middles.end()) return it->second;
      // The middle of a chord lies inside the sphere, so it is pushed back out to radius 1.
      s.points.push_back(glm::normalize(s.points[a] + s.points[b]));
      const auto index = static_cast<std::uint32_t>(s.points.size() - 1);
      middles.emplace(key, index);
      return index;
    };
    std::vector<std::array<std::uint32_t, 3>> next;
    for (const auto& f : s.faces) {
      const std::uint32_t ab = middle(f[0], f[1]);
      const std::uint32_t bc = middle(f[1], f[2]);
      const std::uint32_t ca = middle(f[2], f[0]);
      // The three corner triangles and the central one keep the winding of the face they replace.
      next.push_back({f[0], ab, ca});
      next.push_back({f[1], bc, ab});
      next.push_back({f[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    s.faces = std::move(next);
  }
  return s;
}

// A repeatable number from 0 to 1, both included, for the unit cell that holds the point. The
// floor goes through a signed integer so that negative coordinates work, and the unsigned products
// wrap by design.
float hash3(glm::vec3 p, std::uint32_t seed) {
  auto cell = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(v))); };
  std::uint32_t h = (cell(p.x) * 73856093u) ^ (cell(p.y) * 19349663u) ^ (cell(p.z) * 83492791u) ^ (seed * 2654435761u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise in 0..1.
float value_noise(glm::vec3 p, std::uint32_t seed) {
  const glm::vec3 i(std::floor(p.x), std::floor(p.y), std::floor(p.z));
  glm::vec3 f = p - i;
  // Eases the fraction so that its slope is zero at the cell borders and no crease shows there:
  // 0.25 becomes 0.0625 * 2.5 = 0.156, while 0, 0.5 and 1 stay as they are.
  f = f * f * (3.0f - 2.0f * f);
  auto at = [&](float x, float y, float z) { return hash3(i + glm::vec3(x, y, z), seed); };
  const float x00 = at(0, 0, 0) + (at(1, 0, 0) - at(0, 0, 0)) * f.x;
  const float x10 = at(0, 1, 0) + (at(1, 1, 0) - at(0, 1, 0)) * f.x;
  const float x01 = at(0, 0, 1) + (at(1, 0, 1) - at(0, 0, 1)) * f.x;
  const float x11 = at(0, 1, 1) + (at(1, 1, 1) - at(0, 1, 1)) * f.x;
  const float y0 = x00 + (x10 - x00) * f.y;
  const float y1 = x01 + (x11 - x01) * f.y;
  return y0 + (y1 - y0) * f.z;
}

}  // namespace

std::shared_ptr<MeshData> make_sphere(int subdivisions) {
  const Solid solid = icosphere(subdivisions);
  SurfaceArrays s;
  s.positions = solid.points;
  // On a sphere of radius 1 around the origin a point is its own normal.
  s.normals = solid.points;
  for (const glm::vec3& p : solid.points) {
    s.uvs.emplace_back(0.5f + std::atan2(p.z, p.x) / (2.0f * std::numbers::pi_v<float>), 0.5f - std::asin(p.y) / std::numbers::pi_v<float>);
  }
  for (const auto& f : solid.faces) s.indices.insert(s.indices.end(), {f[0], f[1], f[2]});
  auto mesh = std::make_shared<MeshData>();
  mesh->add_surface(std::move(s));
  return mesh;
}

std::shared_ptr<MeshData> make_asteroid(int index) {
  const auto seed = static_cast<std::uint32_t>(index * 7919 + 17);
  // Few faces: the rocks are meant to look cut, and a board holds hundreds of them.
  Solid solid = icosphere(1);
  // An elongation of its own, then lumps.
  const glm::vec3 stretch(1.0f + 0.12f * static_cast<float>(index % 3), 0.8f + 0.05f * static_cast<float>(index % 4),
                          1.0f - 0.06f * static_cast<float>(index % 2));
  for (glm::vec3& p : solid.points) {
    // The broad and the fine noise add up to at most 0.63, so the factor below stays between 0.7
    // and 1.33 and no point reaches the centre. Moving the shared points before the faces are
    // split keeps the rock closed.
    const float lumps = value_noise(p * 1.7f + glm::vec3(static_cast<float>(index)), seed) * 0.45f +
                        value_noise(p * 4.1f, seed + 1) * 0.18f;
    p = p * stretch * (0.7f + lumps);
  }
  SurfaceArrays s;
  const float tone = 0.42f + 0.04f * static_cast<float>(index % 3);
  for (const auto& f : solid.faces) {
    const glm::vec3 a = solid.points[f[0]];
    const glm::vec3 b = solid.points[f[1]];
    const glm::vec3 c = solid.points[f[2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle with almost no area has no usable normal, and dividing by its length could give
    // infinities or NaN.
    if (len < 1e-7f) continue;
    n /= len;
    // Hashing the sum of the corners gives the whole face one shade, between tone and tone + 0.12.
    const float shade = tone + 0.12f * hash3((a + b + c) * 10.0f, seed + 2);
    const glm::vec4 colour(shade, shade * 0.92f, shade * 0.84f, 1.0f);
    for (const glm::vec3& p : {a, b, c}) {
      s.positions.push_back(p);
      s.normals.push_back(n);
      s.colors.push_back(colour);
    }
  }
  auto mesh = std::make_shared<MeshData>();
  mesh->add_surface(std::move(s));
  return mesh;
}

std::shared_ptr<MeshData> make_glow_quad(float size) {
  const float h = size / 2.0f;
  // The first corner, at 22.5 degrees, comes out at x = h and y = 0.414 h, on the square's right
  // edge, with texture coordinates (1, 0.293).
  SurfaceArrays s;
  // Corners at 22.5 degrees plus eighths of a turn, counter-clockwise: each lies on the square.
  const float reach = h / std::cos(std::numbers::pi_v<float> / 8.0f);
  for (int i = 0; i < 8; ++i) {
    const float a = std::numbers::pi_v<float> * (0.125f + 0.25f * static_cast<float>(i));
    const float x = reach * std::cos(a);
    const float y = reach * std::sin(a);
    s.positions.emplace_back(x, y, 0.0f);
    s.uvs.emplace_back((x / h + 1.0f) * 0.5f, (1.0f - y / h) * 0.5f);
  }
  s.normals.assign(8, {0, 0, 1});
  // A fan of six triangles around corner 0, which works because the octagon is convex.
  for (std::uint32_t i = 1; i + 1 < 8; ++i) s.indices.insert(s.indices.end(), {0u, i, i + 1});
  auto mesh = std::make_shared<MeshData>();
  mesh->add_surface(std::move(s));
  return mesh;
}

}  // namespace qv
