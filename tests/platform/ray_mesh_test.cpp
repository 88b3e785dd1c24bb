/*
 * Tests intersect_segment, which finds where a segment between two world points first meets a
 * transformed triangle mesh and returns an optional hit with position, normal and distance. A cube
 * of side 1 serves as the mesh, so the expected values can be worked out by hand. The cases go
 * from a plain hit through misses and a start inside the cube to turned, stretched and flattened
 * transforms. Misses come back as an empty optional, hence the ASSERT_TRUE before a hit is read.
 */
#include "platform/math/ray_mesh.h"

#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// A closed cube of side 1 centred on the origin, as one indexed surface.
platform::MeshData unit_cube() {
  platform::SurfaceArrays s;
  // The bits of i choose the corner: bit 0 gives x, bit 1 gives y and bit 2 gives z, so i = 5 is
  // (0.5, -0.5, 0.5). The index table below relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    s.positions.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  }
  // The corners of each triangle run so that the cross product of its edges points out of the
  // cube: 0, 2, 1 has edges +y and +x, whose product is -z. Keep this when changing the table.
  s.indices = {0, 2, 1, 1, 2, 3,   // -z
               4, 5, 6, 5, 7, 6,   // +z
               0, 1, 4, 1, 5, 4,   // -y
               2, 6, 3, 3, 6, 7,   // +y
               0, 4, 2, 2, 4, 6,   // -x
               1, 3, 5, 3, 7, 5};  // +x
  platform::MeshData mesh;
  mesh.add_surface(s);
  return mesh;
}

void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(RayMesh, HitsTheNearFaceOfACube) {
  // The ray is off centre so that it crosses the inside of a triangle and not the diagonal where
  // the two halves of the face join. It starts at z = 5 and meets z = 0.5, hence the distance of
  // 4.5.
  const auto hit = platform::intersect_segment(unit_cube(), glm::mat4(1.0f), glm::vec3(0.1f, 0.2f, 5),
                                               glm::vec3(0.1f, 0.2f, -5));
  ASSERT_TRUE(hit.has_value());
  expect_near(hit->position, glm::vec3(0.1f, 0.2f, 0.5f));
  expect_near(hit->normal, glm::vec3(0, 0, 1));
  EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
}

TEST(RayMesh, MissesAndShortSegments) {
  const platform::MeshData cube = unit_cube();
  struct Case {
    const char* what;
    glm::vec3 from, to;
  };
  // The face lies at z = 0.5, so a segment ending at z = 1 falls short of it: the end point limits
  // the search, not just the direction. A start exactly on the face does not count as a hit when
  // the segment leaves the cube.
  const Case cases[] = {
      {"passes beside", {2, 0, 5}, {2, 0, -5}},
      {"stops short", {0, 0, 5}, {0, 0, 1}},
      {"points away", {0, 0, 5}, {0, 0, 10}},
      {"zero length", {0, 0, 0.5f}, {0, 0, 0.5f}},
      {"starts on the face, leaves outward", {0, 0, 0.5f}, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(platform::intersect_segment(cube, glm::mat4(1.0f), c.from, c.to).has_value()) << c.what;
  }
  // A mesh without surfaces is valid input and simply gives no hit.
  EXPECT_FALSE(platform::intersect_segment(platform::MeshData{}, glm::mat4(1.0f), glm::vec3(0, 0, 5),
                                           glm::vec3(0, 0, -5))
                   .has_value());
}

TEST(RayMesh, FromInsideHitsTheInnerSideWithTheNormalTowardTheStart) {
  // This ray meets the -y face at its middle, right on the edge shared by its two triangles, and
  // must not slip between them.
  const auto hit = platform::intersect_segment(unit_cube(), glm::mat4(1.0f), glm::vec3(0, 0, 0),
                                               glm::vec3(0, -3, 0));
  ASSERT_TRUE(hit.has_value());
  expect_near(hit->position, glm::vec3(0, -0.5f, 0));
  // The face's outward normal is -y, but the hit came from inside, so the normal is turned to face
  // the start.
  expect_near(hit->normal, glm::vec3(0, 1, 0));
  EXPECT_NEAR(hit->distance, 0.5f, 1e-5f);
}

TEST(RayMesh, HonoursARotatedScaledAndMovedTransform) {
  // Cube doubled in size, turned 30 degrees about y and moved to (10, 0, 0): the ray down the z
  // axis through its centre meets the face whose normal is (sin 30, 0, cos 30), at z = 1 / cos 30.
  glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
  transform = glm::rotate(transform, glm::radians(30.0f), glm::vec3(0, 1, 0));
  transform = glm::scale(transform, glm::vec3(2.0f));
  const auto hit = platform::intersect_segment(unit_cube(), transform, glm::vec3(10, 0, 5),
                                               glm::vec3(10, 0, -5));
  ASSERT_TRUE(hit.has_value());
  // Doubling puts the face 1 from the centre. Along z the distance is 1 / cos 30, about 1 / 0.866
  // = 1.155.
  expect_near(hit->position, glm::vec3(10, 0, 1.0f / std::cos(glm::radians(30.0f))));
  expect_near(hit->normal, glm::vec3(0.5f, 0, std::cos(glm::radians(30.0f))));

  // The same cube seen from the side, on the far side of the segment's start: the hit is on the
  // face toward the start, not the far one.
  const auto side = platform::intersect_segment(unit_cube(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -4)),
                                                glm::vec3(0, 0, 0), glm::vec3(0, 0, -10));
  ASSERT_TRUE(side.has_value());
  // The cube spans z from -4.5 to -3.5, so the near face is the one at -3.5.
  expect_near(side->position, glm::vec3(0, 0, -3.5f));
}

TEST(RayMesh, NormalStaysPerpendicularUnderUnevenScale) {
  glm::mat4 transform = glm::rotate(glm::mat4(1.0f), glm::radians(40.0f), glm::vec3(0, 0, 1));
  transform = glm::scale(transform, glm::vec3(4.0f, 1.0f, 1.0f));
  // The +y face of the cube, carried into the world.
  const glm::vec3 a(transform * glm::vec4(-0.5f, 0.5f, -0.5f, 1));
  const glm::vec3 b(transform * glm::vec4(0.5f, 0.5f, -0.5f, 1));
  const glm::vec3 c(transform * glm::vec4(-0.5f, 0.5f, 0.5f, 1));
  const glm::vec3 face_point(transform * glm::vec4(0.1f, 0.5f, 0.2f, 1));
  // The edges c - a and b - a run along the cube's z and x, and z cross x is +y, so this points
  // out of the face; the turn and the positive scale do not flip it.
  const glm::vec3 outward = glm::normalize(glm::cross(c - a, b - a));
  // The cube is still 1 thick in this direction, so ending 0.2 below the face keeps the far side
  // out of reach.
  const auto hit = platform::intersect_segment(unit_cube(), transform, face_point + outward * 3.0f,
                                               face_point - outward * 0.2f);
  ASSERT_TRUE(hit.has_value());
  expect_near(hit->position, face_point, 1e-4f);
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(b - a)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c - a)), 0.0f, 1e-5f);
  // The two dot products above would also accept the opposite direction; this one settles the
  // sign.
  EXPECT_GT(glm::dot(hit->normal, outward), 0.99f);
}

TEST(RayMesh, FlattenedTransformHitsNothing) {
  // A y scale of 0 gives a matrix with no inverse. The segment does cross the flattened square,
  // yet the expected answer is no hit.
  const glm::mat4 flat = glm::scale(glm::mat4(1.0f), glm::vec3(1, 0, 1));
  EXPECT_FALSE(platform::intersect_segment(unit_cube(), flat, glm::vec3(0, 5, 0), glm::vec3(0, -5, 0))
                   .has_value());
}
