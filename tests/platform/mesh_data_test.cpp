/*
 * Tests SurfaceArrays, the vertex and index arrays of one surface, and MeshData, the list of
 * surfaces built from them. Most tests start from the quad built below, which passes validation,
 * and then store, spoil, edit, append or transform it. Bad input must throw and leave the mesh as
 * it was, and the revision number is how a change to the mesh is noticed. The last test flattens
 * several surfaces into one list of triangle corners.
 */
#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <stdexcept>

namespace {

using platform::MeshData;
using platform::PrimitiveType;
using platform::SurfaceArrays;

// A unit quad in the xy plane as two indexed triangles, with every vertex array filled.
SurfaceArrays quad() {
  SurfaceArrays s;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The filled vertex arrays must have one entry per position, here four; the refusal test below
  // shortens or lengthens them one at a time.
  s.normals.assign(4, glm::vec3(0, 0, 1));
  // The w of -1 differs from the usual 1, so the transform test can tell that it is carried over
  // and not reset.
  s.tangents.assign(4, glm::vec4(1, 0, 0, -1));
  s.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  s.uv2s = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
  s.colors.assign(4, glm::vec4(1, 0, 0, 1));
  s.indices = {0, 1, 2, 0, 2, 3};
  return s;
}

}  // namespace

TEST(MeshData, SurfacesAreStoredAndReadBack) {
  MeshData mesh;
  // add_surface returns the index of the new surface, counting from 0.
  EXPECT_EQ(mesh.add_surface(quad()), 0);
  SurfaceArrays line;
  line.primitive = PrimitiveType::LINES;
  line.positions = {{0, 0, 0}, {0, 0, 5}};
  EXPECT_EQ(mesh.add_surface(line), 1);
  ASSERT_EQ(mesh.get_surface_count(), 2);

  const SurfaceArrays& back = mesh.get_surface_arrays(0);
  EXPECT_EQ(back.positions, quad().positions);
  EXPECT_EQ(back.normals, quad().normals);
  EXPECT_EQ(back.tangents, quad().tangents);
  EXPECT_EQ(back.uvs, quad().uvs);
  EXPECT_EQ(back.uv2s, quad().uv2s);
  EXPECT_EQ(back.colors, quad().colors);
  EXPECT_EQ(back.indices, quad().indices);
  EXPECT_EQ(mesh.get_surface_arrays(1).primitive, PrimitiveType::LINES);
  // Two surfaces are stored, so 2 is the first index past the end; a negative index is refused in
  // the same way.
  EXPECT_THROW(mesh.get_surface_arrays(2), std::out_of_range);
  EXPECT_THROW(mesh.get_surface_arrays(-1), std::out_of_range);
}

TEST(MeshData, InconsistentArraysAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    void (*spoil)(SurfaceArrays&);
  };
  // Each entry breaks one rule of a valid surface. With four vertices the highest index is 3, so 4
  // is one too far; dropping one of six indices leaves five, which is no multiple of three; and
  // two unindexed positions make no triangle.
  const Case cases[] = {
      {"short normals", [](SurfaceArrays& s) { s.normals.pop_back(); }},
      {"long colours", [](SurfaceArrays& s) { s.colors.push_back(glm::vec4(1)); }},
      {"short tangents", [](SurfaceArrays& s) { s.tangents.resize(1); }},
      {"short uv", [](SurfaceArrays& s) { s.uvs.resize(3); }},
      {"short uv2", [](SurfaceArrays& s) { s.uv2s.resize(2); }},
      {"index past the end", [](SurfaceArrays& s) { s.indices[4] = 4; }},
      {"partial triangle", [](SurfaceArrays& s) { s.indices.pop_back(); }},
      {"partial unindexed triangle", [](SurfaceArrays& s) {
         // Starts from empty arrays, since the quad's other arrays would no longer match two
         // positions and the case would be refused for that instead.
         s = SurfaceArrays{};
         s.positions = {{0, 0, 0}, {1, 0, 0}};
       }},
  };
  for (const Case& c : cases) {
    SurfaceArrays bad = quad();
    c.spoil(bad);
    EXPECT_FALSE(bad.validate().empty()) << c.what;
    MeshData mesh;
    mesh.add_surface(quad());
    // Taken after the good surface went in, so a refused add or set that still counted as a change
    // would show.
    const auto revision = mesh.revision();
    EXPECT_THROW(mesh.add_surface(bad), std::invalid_argument) << c.what;
    EXPECT_THROW(mesh.set_surface(0, bad), std::invalid_argument) << c.what;
    EXPECT_EQ(mesh.get_surface_count(), 1) << c.what;
    EXPECT_EQ(mesh.get_surface_arrays(0).indices, quad().indices) << c.what;
    EXPECT_EQ(mesh.revision(), revision) << c.what;
  }
}

TEST(MeshData, EditingASurfaceReplacesItAndCountsAsAChange) {
  MeshData mesh;
  mesh.add_surface(quad());
  const auto revision = mesh.revision();
  // This is a copy: the getter hands out a const reference, and edits reach the mesh only through
  // set_surface, which raises the revision.
  SurfaceArrays edited = mesh.get_surface_arrays(0);
  edited.colors[2].a = 0.25f;
  mesh.set_surface(0, edited);
  EXPECT_EQ(mesh.get_surface_arrays(0).colors[2].a, 0.25f);
  EXPECT_GT(mesh.revision(), revision);
  EXPECT_THROW(mesh.set_surface(1, edited), std::out_of_range);

  // The mesh is both source and target here. The surfaces it had before the call are added once,
  // so one becomes two, and the growing list must not upset the copying.
  mesh.merge(mesh);
  EXPECT_EQ(mesh.get_surface_count(), 2);
  mesh.remove_surface(0);
  EXPECT_EQ(mesh.get_surface_count(), 1);
  EXPECT_THROW(mesh.remove_surface(3), std::out_of_range);
  mesh.clear();
  EXPECT_EQ(mesh.get_surface_count(), 0);
}

TEST(MeshData, AppendOffsetsIndicesAndFillsArraysOnlyOneSideHas) {
  SurfaceArrays merged = quad();
  SurfaceArrays bare;  // positions only, not indexed
  bare.positions = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}};
  // The bare surface has no indices but the target has, so its vertices get running ones after the
  // first four: 0, 1, 2 become 4, 5, 6. The next quad starts at vertex 4 + 3 = 7, which turns 0,
  // 2, 3 into 7, 9, 10.
  merged.append(bare);
  merged.append(quad());

  EXPECT_TRUE(merged.validate().empty()) << merged.validate();
  EXPECT_EQ(merged.vertex_count(), 11u);
  const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9, 7, 9, 10};
  EXPECT_EQ(merged.indices, indices);
  EXPECT_EQ(merged.colors[5], glm::vec4(1, 1, 1, 1));  // filled for the bare copy
  EXPECT_EQ(merged.colors[8], glm::vec4(1, 0, 0, 1));
  // Missing normals are filled with zero vectors, whereas missing colours become white.
  EXPECT_EQ(merged.normals[5], glm::vec3(0));

  // An empty surface takes the layout of what is appended to it.
  SurfaceArrays lines;
  lines.primitive = PrimitiveType::LINES;
  lines.positions = {{0, 0, 0}, {1, 0, 0}};
  SurfaceArrays empty;
  empty.append(lines);
  EXPECT_EQ(empty.primitive, PrimitiveType::LINES);
  EXPECT_TRUE(empty.indices.empty());
  // Triangles and lines cannot share a surface. The refusal must come before anything is copied,
  // so the vertex count stays at 11.
  EXPECT_THROW(merged.append(lines), std::invalid_argument);
  EXPECT_EQ(merged.vertex_count(), 11u);
}

TEST(MeshData, AppendWithATransform) {
  // Turn a quarter about y, scale by 2 and move by (10, 0, 0).
  glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
  transform = glm::rotate(transform, glm::radians(90.0f), glm::vec3(0, 1, 0));
  // glm multiplies on the right, so points are scaled first, then turned, then moved: (1, 0, 0)
  // becomes (2, 0, 0), then (0, 0, -2), then (10, 0, -2).
  transform = glm::scale(transform, glm::vec3(2.0f));
  SurfaceArrays block;
  block.append(quad(), transform);

  const auto near = [](const glm::vec3& a, const glm::vec3& b) {
    // The quarter turn leaves tiny rounding errors in float, so the results are compared by
    // distance and not exactly.
    return glm::length(a - b) < 1e-5f;
  };
  EXPECT_TRUE(near(block.positions[1], glm::vec3(10, 0, -2)));
  EXPECT_TRUE(near(block.positions[2], glm::vec3(10, 2, -2)));
  EXPECT_TRUE(near(block.normals[0], glm::vec3(1, 0, 0)));  // turned, still of unit length
  // Tangents are directions: turned with the surface, but neither moved by the 10 nor left at
  // double length.
  EXPECT_TRUE(near(glm::vec3(block.tangents[0]), glm::vec3(0, 0, -1)));
  EXPECT_EQ(block.tangents[0].w, -1.0f);
  EXPECT_EQ(block.uvs, quad().uvs);
  EXPECT_EQ(block.indices, quad().indices);
}

TEST(MeshData, FacesListTheCornersOfEveryTriangle) {
  MeshData mesh;
  mesh.add_surface(quad());
  SurfaceArrays line;
  line.primitive = PrimitiveType::LINES;
  line.positions = {{0, 0, 0}, {0, 0, 5}};
  mesh.add_surface(line);
  SurfaceArrays loose;
  loose.positions = {{0, 0, 7}, {1, 0, 7}, {0, 1, 7}};
  mesh.add_surface(loose);

  // The quad's six indices are expanded to six corners, the line surface adds none, and the
  // unindexed triangle adds its three positions in order, nine in all.
  const std::vector<glm::vec3> faces = mesh.get_faces();
  const std::vector<glm::vec3> expected = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0},
                                           {0, 1, 0}, {0, 0, 7}, {1, 0, 7}, {0, 1, 7}};
  EXPECT_EQ(faces, expected);
}
