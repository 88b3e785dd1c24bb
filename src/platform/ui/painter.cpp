/*
 * Draws shapes, pictures and text on the canvas, tinted by the modulate in force. Each drawing
 * multiplies its colour by the top of the modulate stack, which already includes the entries below
 * it, and returns before reaching the canvas when the resulting alpha is zero or less. Offsets go
 * on the canvas's own transform stack instead, so a push_offset has to be matched by a pop_offset.
 */
#include "platform/ui/painter.h"

#include <glm/mat3x3.hpp>

#include "platform/render/rendering_server.h"

namespace platform {

// glm indexes matrices by column, so the third column holds the translation: offset (10, 5) moves
// the point (1, 2) to (11, 7).
void UiPainter::push_offset(glm::vec2 offset) {
  glm::mat3 transform(1.0f);
  transform[2][0] = offset.x;
  transform[2][1] = offset.y;
  canvas_.push_transform(transform);
}

void UiPainter::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
  const Color c = get_modulate() * color;
  if (c.a <= 0.0f) return;
  canvas_.draw_rect(rect, c, filled, width);
}

void UiPainter::draw_line(glm::vec2 from, glm::vec2 to, Color color, float width) {
  const Color c = get_modulate() * color;
  if (c.a <= 0.0f) return;
  canvas_.draw_line(from, to, c, width);
}

void UiPainter::draw_polygon(std::span<const glm::vec2> points, Color color) {
  const Color c = get_modulate() * color;
  if (c.a <= 0.0f || points.size() < 3) return;
  canvas_.draw_polygon(points, c);
}

void UiPainter::draw_circle(glm::vec2 centre, float radius, Color color) {
  const Color c = get_modulate() * color;
  if (c.a <= 0.0f) return;
  canvas_.draw_circle(centre, radius, c);
}

void UiPainter::draw_texture(const ImageTexture& picture, const Rect2& rect, const Rect2& source, Color modulate) {
  const Color c = get_modulate() * modulate;
  if (c.a <= 0.0f) return;
  const TextureRef& texture = picture.texture(server_);
  if (!texture) return;
  canvas_.draw_texture_rect(*texture, rect, source, c);
}

void UiPainter::draw_string(const Font& font, glm::vec2 baseline, std::string_view utf8, Color color) {
  const Color c = get_modulate() * color;
  if (c.a <= 0.0f || utf8.empty()) return;
  canvas_.draw_string(font, baseline, utf8, c);
}

void UiPainter::draw_string_outline(const Font& font, glm::vec2 baseline, std::string_view utf8, float size, Color color) {
  const Color c = get_modulate() * color;
  // The negated comparison also refuses a NaN size, which `size <= 0` would let through.
  if (c.a <= 0.0f || utf8.empty() || !(size > 0.0f)) return;
  canvas_.draw_string_outline(font, baseline, utf8, size, c);
}

}  // namespace platform
