#pragma once

#include <glm/vec2.hpp>
#include <glm/mat3x3.hpp>

#include <memory>
#include <span>
#include <string_view>

#include "platform/render/color.h"

namespace platform {

// An axis-aligned rectangle in pixels: position of the top-left corner and size.
struct Rect2 {
  glm::vec2 position{0.0f, 0.0f};
  glm::vec2 size{0.0f, 0.0f};

  glm::vec2 end() const { return position + size; }
  bool has_point(glm::vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  // Whether the two share any area (touching edges do not count).
  bool intersects(const Rect2& other) const {
    return position.x < other.position.x + other.size.x && other.position.x < position.x + size.x &&
           position.y < other.position.y + other.size.y && other.position.y < position.y + size.y;
  }
  // Whether `other` lies wholly inside.
  bool encloses(const Rect2& other) const {
    return other.position.x >= position.x && other.position.y >= position.y &&
           other.position.x + other.size.x <= position.x + size.x && other.position.y + other.size.y <= position.y + size.y;
  }
  friend bool operator==(const Rect2&, const Rect2&) = default;
};

// A texture the renderer can draw. Its pixels live wherever the backend keeps them (GPU memory for
// the desktop backend, nowhere for the null one); the size is always known.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int get_width() const = 0;
  virtual int get_height() const = 0;
  glm::vec2 get_size() const { return {static_cast<float>(get_width()), static_cast<float>(get_height())}; }
};

using TextureRef = std::shared_ptr<Texture>;

// A font at one pixel size: metrics for laying out text. Drawing goes through Canvas::draw_string.
class Font {
 public:
  virtual ~Font() = default;
  // Pixels from the baseline up to the top of the tallest glyphs, and down to the lowest.
  virtual float get_ascent() const = 0;
  virtual float get_descent() const = 0;
  // The distance between two baselines.
  virtual float get_height() const = 0;
  // The advance of one line of UTF-8 text (no line breaks) and the font's height.
  virtual glm::vec2 get_string_size(std::string_view utf8) const = 0;
};

using FontRef = std::shared_ptr<const Font>;

// 2D drawing into the screen layer or a render target, in pixels, y downwards. Calls are
// recorded in order and drawn in that order. The transform and clip stacks apply to every call
// made while they are pushed.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void draw_rect(const Rect2& rect, Color color, bool filled = true, float lineWidth = 1.0f) = 0;
  // A convex or concave simple polygon, filled.
  virtual void draw_polygon(std::span<const glm::vec2> points, Color color) = 0;
  virtual void draw_circle(glm::vec2 centre, float radius, Color color) = 0;
  virtual void draw_line(glm::vec2 from, glm::vec2 to, Color color, float width = 1.0f) = 0;
  // The part `source` of the texture (in texture pixels; an empty size means the whole texture)
  // stretched over `rect`, multiplied by `modulate`.
  virtual void draw_texture_rect(const Texture& texture, const Rect2& rect, const Rect2& source = {},
                                 Color modulate = {1.0f, 1.0f, 1.0f, 1.0f}) = 0;
  // One line of UTF-8 text with its baseline starting at `baseline`.
  virtual void draw_string(const Font& font, glm::vec2 baseline, std::string_view utf8, Color color) = 0;
  // The outline of that line of text: its glyphs grown by `size` pixels all round, filled once in
  // `color`. Drawn first, with the text over it, it makes outlined text: an even ring of the
  // outline's colour (of its own opacity, however the glyphs' rings meet) around every glyph.
  virtual void draw_string_outline(const Font& font, glm::vec2 baseline, std::string_view utf8, float size,
                                   Color color) = 0;

  // Affine transform of later calls (multiplied onto the current one) and clipping to a rectangle
  // given in the current transform's space (intersected with the current clip).
  virtual void push_transform(const glm::mat3& transform) = 0;
  virtual void pop_transform() = 0;
  virtual void push_clip(const Rect2& rect) = 0;
  virtual void pop_clip() = 0;
};

}  // namespace platform
