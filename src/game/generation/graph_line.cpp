#include "game/generation/graph_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace qv {

namespace {

// A moving frame in the plane: origin, x axis along the current segment, y axis a quarter turn
// anticlockwise from it.
struct Frame {
  glm::dvec2 origin{0.0};
  glm::dvec2 xAxis{1.0, 0.0};

  glm::dvec2 yAxis() const { return {-xAxis.y, xAxis.x}; }
  glm::dvec2 at(double a, double b) const { return origin + a * xAxis + b * yAxis(); }
  glm::dvec2 local(const glm::dvec2& p) const {
    const glm::dvec2 d = p - origin;
    return {glm::dot(d, xAxis), glm::dot(d, yAxis())};
  }
  Frame turned(double angle) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {origin, {xAxis.x * c - xAxis.y * s, xAxis.x * s + xAxis.y * c}};
  }
};

}  // namespace

GraphLine::GraphLine(std::string name) : Node(std::move(name)) { set_process(false); }

platform::SurfaceArrays GraphLine::ribbon(const std::vector<glm::vec2>& points, double width, double maxLength,
                                          double leftExtension, double rightExtension) {
  platform::SurfaceArrays arrays;
  const std::size_t n = points.size();
  if (n < 2) return arrays;
  const double w = width / 2.0;
  auto point = [&](std::size_t i) { return glm::dvec2(points[i]); };
  // Without a length to measure against, the line is measured against its own: it still reveals
  // from start to end (and a line of no length at all is shown whole).
  double measure = maxLength;
  if (!(measure > 0.0) || !std::isfinite(measure)) {
    measure = leftExtension + rightExtension;
    for (std::size_t i = 1; i < n; ++i) measure += glm::length(point(i) - point(i - 1));
  }
  double runningLength = leftExtension;
  auto vertex = [&](const glm::dvec2& p) {
    arrays.positions.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
    const auto u = measure > 0.0 && std::isfinite(measure) ? static_cast<float>(runningLength / measure) : 0.0f;
    arrays.uvs.emplace_back(u, u);
  };
  auto quad = [&](std::uint32_t a) {
    // The two triangles between the vertex pair at a and the next pair.
    arrays.indices.insert(arrays.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  };

  Frame frame;
  frame.origin = point(0);
  if (const glm::dvec2 first = point(1) - point(0); glm::length(first) > 0.0) frame.xAxis = glm::normalize(first);
  vertex(frame.at(leftExtension, w));
  vertex(frame.at(leftExtension, -w));

  for (std::size_t i = 1; i + 1 < n; ++i) {
    frame.origin = point(i);
    runningLength += glm::length(point(i) - point(i - 1));
    const glm::dvec2 next = frame.local(point(i + 1));
    const double nextLength = glm::length(next);
    double theta = 0.0;
    if (nextLength > 0.0) {
      theta = std::acos(std::clamp(next.x / nextLength, -1.0, 1.0));
      if (next.y <= 0.0) theta = -theta;
    }
    const Frame mitre = frame.turned(theta / 2.0);
    double s = width / std::sin(std::numbers::pi / 2.0 - std::abs(theta) / 2.0);
    // A line that turns straight back has no mitre: its joint is cut square.
    if (!std::isfinite(s)) s = width;
    vertex(mitre.at(0.0, s / 2.0));
    vertex(mitre.at(0.0, -s / 2.0));
    quad(static_cast<std::uint32_t>(2 * i - 2));
    frame = frame.turned(theta);
  }

  frame.origin = point(n - 1);
  runningLength += glm::length(point(n - 1) - point(n - 2)) + rightExtension;
  vertex(frame.at(rightExtension, w));
  vertex(frame.at(rightExtension, -w));
  quad(static_cast<std::uint32_t>(2 * n - 4));
  return arrays;
}

void GraphLine::create_mesh(const std::vector<glm::vec2>& points, double width, double maxLength,
                            platform::Color lineColor, double leftExtension, double rightExtension) {
  shader = SHADER;
  color = lineColor;
  perc = 0.0;
  if (points.size() < 2) {
    mesh.reset();
    return;
  }
  auto data = std::make_shared<platform::MeshData>();
  data->add_surface(ribbon(points, width, maxLength, leftExtension, rightExtension));
  mesh = std::move(data);
}

void GraphLine::play() {
  tme = 0.0;
  perc = 0.0;
  set_process(true);
}

void GraphLine::update(double delta) {
  tme += delta;
  if (tme < delay) return;
  const double shown = tme - delay;
  // A reveal of no length is complete at once.
  perc = length > 0.0 ? std::min(shown / length, 1.0) : 1.0;
  if (shown >= length) set_process(false);
}

}  // namespace qv
