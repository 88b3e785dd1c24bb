#pragma once

#include <memory>
#include <vector>

#include "game/board/visual_instance.h"
#include "platform/math/curve3d.h"
#include "platform/render/mesh_data.h"

namespace qv {

// A flat ribbon along closed curves ("TerritoryBoundary"): one surface of triangles per curve.
// Each curve is cut into `segments` cross-sections per segment; a cross-section is a pair of
// vertices `width` apart, shifted by `offset` towards the right-hand side of the direction of
// travel, the right-hand vertex first. The last cross-section joins the first.
class CyclicCurve : public VisualInstance {
 public:
  static constexpr int MAX_SEGMENTS = 256;

  explicit CyclicCurve(std::string name = "TerritoryBoundary") : VisualInstance(std::move(name)) {}

  float width = 5.0f;
  float offset = 0.0f;
  int segments = 12;

  // Replaces the mesh by one surface per curve, in list order; an empty list leaves no mesh.
  void update_geometries(const std::vector<platform::Curve3D>& curves);
  // Appends one curve's surface; a curve of fewer than two points adds nothing.
  void update_geometry(const platform::Curve3D& curve);

  // The surface of one curve (empty arrays for fewer than two points).
  static platform::SurfaceArrays build_surface(const platform::Curve3D& curve, float width, float offset,
                                               int segments);

 private:
  std::shared_ptr<platform::MeshData> ownMesh_;
};

}  // namespace qv
