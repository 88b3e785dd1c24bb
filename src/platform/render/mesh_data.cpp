/*
 * Checks, joins and flattens surface arrays, and keeps a mesh's list of them. Arrays pass validate
 * before add_surface or set_surface stores them, and merge copies from another mesh's stored
 * surfaces, so get_faces can index positions without checks of its own. Each successful change to
 * the list raises the revision.
 */
#include "platform/render/mesh_data.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <stdexcept>

namespace platform {

namespace {

template <typename T>
bool size_fits(const std::vector<T>& array, std::size_t vertex_count) {
  return array.empty() || array.size() == vertex_count;
}

// Appends `tail` to `head`. When only one side has the array, the side without it is filled with
// `fill` for its vertex count.
template <typename T>
void append_array(std::vector<T>& head, std::size_t head_vertices, const std::vector<T>& tail,
                  std::size_t tail_vertices, const T& fill) {
  if (head.empty() && tail.empty()) return;
  // The earlier vertices are filled first, so that the tail's entries land at the right index.
  // With 4 vertices without uvs and 3 with them, the result is 4 fills followed by the 3 given
  // values.
  if (head.empty()) head.assign(head_vertices, fill);
  if (tail.empty()) {
    head.insert(head.end(), tail_vertices, fill);
  } else {
    head.insert(head.end(), tail.begin(), tail.end());
  }
}

glm::vec3 normalized_or_zero(const glm::vec3& v) {
  const float length = glm::length(v);
  // A zero vector stays zero instead of becoming NaN through a division by zero. Such vectors
  // occur in practice, because append fills missing normals and tangents with zeros.
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

}  // namespace

std::string SurfaceArrays::validate() const {
  const std::size_t n = positions.size();
  if (!size_fits(normals, n)) return "normals do not match the vertex count";
  if (!size_fits(tangents, n)) return "tangents do not match the vertex count";
  if (!size_fits(uvs, n)) return "uvs do not match the vertex count";
  if (!size_fits(uv2s, n)) return "uv2s do not match the vertex count";
  if (!size_fits(colors, n)) return "colors do not match the vertex count";
  for (const std::uint32_t index : indices) {
    if (index >= n) return "index " + std::to_string(index) + " is past the vertex count";
  }
  const std::size_t corners = primitive == PrimitiveType::TRIANGLES ? 3 : 2;
  // Counts indices when there are any, else vertices: 7 elements leave a remainder of 1 for
  // triangles, and also for lines, so both are refused.
  if (element_count() % corners != 0) return "element count is not a whole number of primitives";
  return {};
}

void SurfaceArrays::append(const SurfaceArrays& other) {
  // Must come before the comparison below, so that an empty surface never counts as a mismatch.
  // The throw happens before any array is touched.
  if (positions.empty() && indices.empty()) primitive = other.primitive;
  if (other.primitive != primitive) {
    throw std::invalid_argument("cannot append surfaces of different primitive types");
  }
  // Both counts are taken up front because the index offsets and fill lengths depend on the sizes
  // before positions grows.
  const std::size_t head = positions.size();
  const std::size_t tail = other.positions.size();

  if (!indices.empty() || !other.indices.empty()) {
    if (indices.empty()) {
      // A side without indices draws its vertices in order, so that order is written out once the
      // other side is indexed. Joining 3 unindexed vertices to an indexed surface gives 0, 1, 2
      // here, and an index 2 of the other surface then becomes 3 + 2 = 5.
      for (std::size_t i = 0; i < head; ++i) indices.push_back(static_cast<std::uint32_t>(i));
    }
    if (other.indices.empty()) {
      for (std::size_t i = 0; i < tail; ++i) indices.push_back(static_cast<std::uint32_t>(head + i));
    } else {
      for (const std::uint32_t index : other.indices) {
        indices.push_back(static_cast<std::uint32_t>(head + index));
      }
    }
  }
  append_array(normals, head, other.normals, tail, glm::vec3(0.0f));
  append_array(tangents, head, other.tangents, tail, glm::vec4(0.0f));
  append_array(uvs, head, other.uvs, tail, glm::vec2(0.0f));
  append_array(uv2s, head, other.uv2s, tail, glm::vec2(0.0f));
  append_array(colors, head, other.colors, tail, glm::vec4(1.0f));
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
}

void SurfaceArrays::append(const SurfaceArrays& other, const glm::mat4& transform) {
  SurfaceArrays copy = other;
  const glm::mat3 linear(transform);
  // Keeps normals perpendicular under uneven scaling. Scaling x by 2 turns the normal (1, 1, 0)
  // into (0.5, 1, 0), while a surface direction (1, -1, 0) becomes (2, -1, 0); their dot product
  // is still 0. Translation is left out because directions do not move.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(linear));
  for (glm::vec3& p : copy.positions) p = glm::vec3(transform * glm::vec4(p, 1.0f));
  for (glm::vec3& n : copy.normals) n = normalized_or_zero(normal_matrix * n);
  for (glm::vec4& t : copy.tangents) t = glm::vec4(normalized_or_zero(linear * glm::vec3(t)), t.w);
  append(copy);
}

int MeshData::add_surface(SurfaceArrays arrays) {
  if (const std::string error = arrays.validate(); !error.empty()) {
    throw std::invalid_argument("mesh surface: " + error);
  }
  surfaces_.push_back(std::move(arrays));
  ++revision_;
  return get_surface_count() - 1;
}

void MeshData::set_surface(int index, SurfaceArrays arrays) {
  if (index < 0 || index >= get_surface_count()) throw std::out_of_range("mesh surface index");
  if (const std::string error = arrays.validate(); !error.empty()) {
    throw std::invalid_argument("mesh surface: " + error);
  }
  surfaces_[static_cast<std::size_t>(index)] = std::move(arrays);
  ++revision_;
}

void MeshData::remove_surface(int index) {
  if (index < 0 || index >= get_surface_count()) throw std::out_of_range("mesh surface index");
  // Surfaces behind the removed one move down by one, so indices returned earlier by add_surface
  // may now name a different surface.
  surfaces_.erase(surfaces_.begin() + index);
  ++revision_;
}

void MeshData::clear() {
  surfaces_.clear();
  // The revision goes on counting instead of restarting, so an emptied and refilled mesh does not
  // repeat a revision it had before.
  ++revision_;
}

const SurfaceArrays& MeshData::get_surface_arrays(int index) const {
  if (index < 0 || index >= get_surface_count()) throw std::out_of_range("mesh surface index");
  // The reference points into the vector; adding, removing or merging surfaces can invalidate it.
  return surfaces_[static_cast<std::size_t>(index)];
}

void MeshData::merge(const MeshData& other) {
  if (other.surfaces_.empty()) return;
  // Copy first so that merging a mesh into itself is well defined.
  const std::vector<SurfaceArrays> added = other.surfaces_;
  surfaces_.insert(surfaces_.end(), added.begin(), added.end());
  // One step for the whole merge, however many surfaces it added.
  ++revision_;
}

std::vector<glm::vec3> MeshData::get_faces() const {
  std::vector<glm::vec3> faces;
  for (const SurfaceArrays& surface : surfaces_) {
    if (surface.primitive != PrimitiveType::TRIANGLES) continue;
    // Rounds down to whole triangles: 8 elements would give 6 corners.
    const std::size_t count = surface.element_count() - surface.element_count() % 3;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t vertex = surface.indices.empty() ? i : surface.indices[i];
      faces.push_back(surface.positions[vertex]);
    }
  }
  return faces;
}

}  // namespace platform
