/*
 * Lets painting code run in tests without a renderer and be examined afterwards. The base canvas
 * swallows every call, so a recording canvas overrides only those it looks at. Polygons are kept
 * in drawing order and nothing here empties the list, so several paints into one canvas add up.
 * Transforms and clips are swallowed too, which leaves the corners in the coordinates the painter
 * passed.
 */
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/render/canvas.h"

namespace qvtest {

// A canvas that draws nothing; the recording canvases of the tests keep what they look at.
class QuietCanvas : public platform::Canvas {
 public:
  void draw_rect(const platform::Rect2&, platform::Color, bool, float) override {}
  void draw_polygon(std::span<const glm::vec2>, platform::Color) override {}
  void draw_circle(glm::vec2, float, platform::Color) override {}
  void draw_line(glm::vec2, glm::vec2, platform::Color, float) override {}
  void draw_texture_rect(const platform::Texture&, const platform::Rect2&, const platform::Rect2&,
                         platform::Color) override {}
  void draw_string(const platform::Font&, glm::vec2, std::string_view, platform::Color) override {}
  void draw_string_outline(const platform::Font&, glm::vec2, std::string_view, float, platform::Color) override {}
  void push_transform(const glm::mat3&) override {}
  void pop_transform() override {}
  void push_clip(const platform::Rect2&) override {}
  void pop_clip() override {}
};

// A canvas that keeps every polygon drawn (its corners and its colour) and counts the textures.
class PolygonCanvas final : public QuietCanvas {
 public:
  struct Polygon {
    std::vector<glm::vec2> points;
    platform::Color color;
    // The mean of the corners. It needs at least one, as it divides by their number.
    glm::vec2 centre() const {
      glm::vec2 sum(0.0f);
      for (const glm::vec2& p : points) sum += p;
      return sum / static_cast<float>(points.size());
    }
  };
  std::vector<Polygon> polygons;
  int textures = 0;

  void draw_polygon(std::span<const glm::vec2> points, platform::Color color) override {
    // The span only borrows the caller's corners, so they are copied to outlive the call.
    polygons.push_back({{points.begin(), points.end()}, color});
  }
  void draw_texture_rect(const platform::Texture&, const platform::Rect2&, const platform::Rect2&,
                         platform::Color) override {
    ++textures;
  }
};

}  // namespace qvtest
