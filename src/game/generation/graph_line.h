#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/node.h"
#include "platform/render/color.h"
#include "platform/render/mesh_data.h"

namespace qv {

// One line of a debrief graph: a ribbon of constant width along a polyline, with mitred joints.
// Its texture coordinate runs along its length (the running length over maxLength, in both
// components), so that the line's shader shows the part up to the revealed fraction "perc"; play()
// reveals it from start to end over `length` seconds after `delay` seconds. The mesh is plain data,
// so lines can be built on a worker thread and shown on the main thread.
class GraphLine : public platform::Node {
 public:
  static constexpr const char* SHADER = "shaders/unshaded/gradient/GraphLine";

  explicit GraphLine(std::string name = "GraphLine");

  double length = 0.5;  // duration of the reveal, in seconds
  double delay = 0.0;   // from play() to the start of the reveal, in seconds
  double tme = 0.0;     // time since play()

  // The ribbon and its material: the shader SHADER with the parameters "color" and "perc".
  std::shared_ptr<const platform::MeshData> mesh;
  std::string shader;
  platform::Color color;
  double perc = 0.0;
  // Where the line sits in the display that shows it.
  glm::vec2 position{0.0f, 0.0f};

  // Builds the ribbon along `points` (at least two; fewer leave the line without a mesh) of the
  // given width. The texture coordinate is measured against maxLength (against the line's own
  // length when maxLength is not above 0); the extensions lengthen the ribbon before the first
  // point (a negative leftExtension reaches behind it) and after the last, along the first and last
  // segments. A joint that turns straight back is cut square.
  void create_mesh(const std::vector<glm::vec2>& points, double width, double maxLength, platform::Color lineColor,
                   double leftExtension = -1.0, double rightExtension = 0.0);

  // The ribbon alone: positions in the plane (z 0), texture coordinates, triangles.
  static platform::SurfaceArrays ribbon(const std::vector<glm::vec2>& points, double width, double maxLength,
                                        double leftExtension = -1.0, double rightExtension = 0.0);

  // Restarts the reveal: tme and perc 0, per-frame call on.
  void play();
  // One frame of the reveal; the per-frame call stops once the line is complete.
  void update(double delta);
  bool is_playing() const { return is_processing(); }

 protected:
  void _process(double delta) override { update(delta); }
};

}  // namespace qv
