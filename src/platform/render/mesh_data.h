#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class PrimitiveType { TRIANGLES, LINES };

// The vertex and index arrays of one surface. `positions` sets the vertex count; every other
// vertex array is either empty (the surface does not have it) or holds one entry per vertex.
// `indices` empty means the vertices are used in order. Tangents carry the direction in xyz and
// the bitangent sign in w. Plain data: build it on any thread.
struct SurfaceArrays {
  PrimitiveType primitive = PrimitiveType::TRIANGLES;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> tangents;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec2> uv2s;
  std::vector<glm::vec4> colors;
  std::vector<std::uint32_t> indices;

  std::size_t vertex_count() const { return positions.size(); }
  // Number of elements (indices, or vertices when not indexed).
  std::size_t element_count() const { return indices.empty() ? positions.size() : indices.size(); }

  // Empty when the arrays are consistent; otherwise what is wrong with them.
  std::string validate() const;

  // Appends `other` to this surface: its vertices, and its indices raised by the number of
  // vertices already here. An array that only one side has is kept and filled for the other side's
  // vertices with zeros (colours with opaque white). When either side is indexed the result is
  // indexed. Both sides must have the same primitive type; an empty surface takes the other's.
  void append(const SurfaceArrays& other);

  // As append, with the copy carried by `transform`: positions by the full transform, normals by
  // its inverse transpose and tangent directions by its linear part, both normalised again
  // (tangent signs are kept).
  void append(const SurfaceArrays& other, const glm::mat4& transform);
};

// CPU-side mesh: a list of surfaces. It holds no GPU objects, so it may be built and read on any
// thread (one thread at a time, or under a lock, like any container); a renderer uploads it on the
// main thread and can use `revision` to see that it changed since the last upload.
class MeshData {
 public:
  // Adds a surface and returns its index. Throws std::invalid_argument when the arrays do not
  // validate, leaving the mesh unchanged.
  int add_surface(SurfaceArrays arrays);
  // Replaces the arrays of an existing surface (per-frame editing). Throws std::out_of_range for a
  // bad index and std::invalid_argument for arrays that do not validate.
  void set_surface(int index, SurfaceArrays arrays);
  void remove_surface(int index);
  void clear();

  int get_surface_count() const { return static_cast<int>(surfaces_.size()); }
  // Throws std::out_of_range for a bad index.
  const SurfaceArrays& get_surface_arrays(int index) const;

  // Appends every surface of `other` as new surfaces of this mesh.
  void merge(const MeshData& other);

  // The corners of every triangle of every triangle surface, three entries per triangle, in
  // surface order.
  std::vector<glm::vec3> get_faces() const;

  // Grows by one on every change.
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<SurfaceArrays> surfaces_;
  std::uint64_t revision_ = 0;
};

}  // namespace platform
