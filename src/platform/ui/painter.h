#pragma once

#include <glm/vec2.hpp>

#include <span>
#include <string_view>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/ui/image_texture.h"

namespace platform {

class RenderingServer;

inline constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color TRANSPARENT{0.0f, 0.0f, 0.0f, 0.0f};

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// The linear mix of two colours, `t` from 0 (a) to 1 (b).
inline Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// What the interface draws with: a canvas, the renderer that owns the pictures, and the colour
// every drawing is multiplied by (the modulate of the controls above the one drawing).
class UiPainter {
 public:
  UiPainter(Canvas& canvas, RenderingServer& server) : canvas_(canvas), server_(server) {}

  Canvas& canvas() { return canvas_; }
  RenderingServer& server() { return server_; }

  Color get_modulate() const { return modulate_.empty() ? WHITE : modulate_.back(); }
  void push_modulate(Color color) { modulate_.push_back(get_modulate() * color); }
  void pop_modulate() {
    if (!modulate_.empty()) modulate_.pop_back();
  }

  void push_offset(glm::vec2 offset);
  void pop_offset() { canvas_.pop_transform(); }
  void push_clip(const Rect2& rect) { canvas_.push_clip(rect); }
  void pop_clip() { canvas_.pop_clip(); }

  void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f);
  void draw_line(glm::vec2 from, glm::vec2 to, Color color, float width = 1.0f);
  void draw_polygon(std::span<const glm::vec2> points, Color color);
  void draw_circle(glm::vec2 centre, float radius, Color color);
  void draw_texture(const ImageTexture& picture, const Rect2& rect, const Rect2& source = {}, Color modulate = WHITE);
  void draw_string(const Font& font, glm::vec2 baseline, std::string_view utf8, Color color);
  // The outline under a text (Canvas::draw_string_outline).
  void draw_string_outline(const Font& font, glm::vec2 baseline, std::string_view utf8, float size, Color color);

 private:
  Canvas& canvas_;
  RenderingServer& server_;
  std::vector<Color> modulate_;
};

}  // namespace platform
