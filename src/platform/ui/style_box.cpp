/*
 * Turns a rectangle into the pieces of a box's background and hands them to the painter. The
 * margins answer layout questions, namely how small a box may be and where its content goes, while
 * the draw methods work from the border widths or slice lines. An explicit content margin
 * therefore moves the content without changing what is drawn. Nothing here changes a box, so one
 * box can serve many rectangles.
 */
#include "platform/ui/style_box.h"

#include <algorithm>

#include "platform/ui/painter.h"

namespace platform {

// Each side falls back on its own: a flat box with 2-wide borders and only the left margin set to
// 8 needs 8 + 2 across and 2 + 2 down.
glm::vec2 StyleBox::get_minimum_size() const {
  return {get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT), get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM)};
}

Rect2 StyleBox::get_content_rect(const Rect2& rect) const {
  const glm::vec2 topLeft{get_margin(SIDE_LEFT), get_margin(SIDE_TOP)};
  // Clamped per axis, so margins of 8 + 8 in a rectangle 10 wide give a content width of 0, not
  // -6.
  const glm::vec2 size = glm::max(rect.size - get_minimum_size(), glm::vec2(0.0f));
  return {rect.position + topLeft, size};
}

void StyleBoxFlat::draw(UiPainter& painter, const Rect2& rect) const {
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  // Left and top take their width first, and right and bottom get what remains. In a rectangle 3
  // wide, two borders of 2 become 2 and 1, so they never overlap and the centre's size does not go
  // below 0.
  const float l = std::min(border_width[SIDE_LEFT], rect.size.x);
  const float r = std::min(border_width[SIDE_RIGHT], rect.size.x - l);
  const float t = std::min(border_width[SIDE_TOP], rect.size.y);
  const float b = std::min(border_width[SIDE_BOTTOM], rect.size.y - t);
  if (draw_center) {
    painter.draw_rect({rect.position + glm::vec2(l, t), rect.size - glm::vec2(l + r, t + b)}, bg_color);
  }
  const glm::vec2 p = rect.position;
  const glm::vec2 s = rect.size;
  // Top and bottom run the full width and the sides fill only the height between them. Each corner
  // is thus painted once, which matters for a translucent border colour.
  if (t > 0.0f) painter.draw_rect({p, {s.x, t}}, border_color);
  if (b > 0.0f) painter.draw_rect({{p.x, p.y + s.y - b}, {s.x, b}}, border_color);
  if (l > 0.0f) painter.draw_rect({{p.x, p.y + t}, {l, s.y - t - b}}, border_color);
  if (r > 0.0f) painter.draw_rect({{p.x + s.x - r, p.y + t}, {r, s.y - t - b}}, border_color);
}

std::array<StyleBoxTexture::Patch, 9> StyleBoxTexture::patches(const Rect2& rect) const {
  Rect2 src = region;
  if ((src.size.x <= 0.0f || src.size.y <= 0.0f) && texture) src = {{0.0f, 0.0f}, texture->get_size()};
  // Target widths of the corners, scaled down evenly when the rectangle cannot hold both.
  auto fit = [](float a, float b, float room) {
    // Slices of 10 and 30 in a room of 20 give k = 0.5, hence 5 and 15. The proportion is kept and
    // the middle piece gets no width.
    const float sum = a + b;
    if (sum <= room || sum <= 0.0f) return std::pair{a, b};
    const float k = std::max(room, 0.0f) / sum;
    return std::pair{a * k, b * k};
  };
  const auto [tl, tr] = fit(slice[SIDE_LEFT], slice[SIDE_RIGHT], rect.size.x);
  const auto [tt, tb] = fit(slice[SIDE_TOP], slice[SIDE_BOTTOM], rect.size.y);
  const std::array<float, 4> tx{rect.position.x, rect.position.x + tl, rect.position.x + rect.size.x - tr,
                                rect.position.x + rect.size.x};
  const std::array<float, 4> ty{rect.position.y, rect.position.y + tt, rect.position.y + rect.size.y - tb,
                                rect.position.y + rect.size.y};
  // The source lines use the unshrunk slices, so a squeezed corner still shows its whole part of
  // the picture, scaled down.
  const std::array<float, 4> sx{src.position.x, src.position.x + slice[SIDE_LEFT],
                                src.position.x + src.size.x - slice[SIDE_RIGHT], src.position.x + src.size.x};
  const std::array<float, 4> sy{src.position.y, src.position.y + slice[SIDE_TOP],
                                src.position.y + src.size.y - slice[SIDE_BOTTOM], src.position.y + src.size.y};
  std::array<Patch, 9> out{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Patch& patch = out[static_cast<std::size_t>(row * 3 + col)];
      patch.target = {{tx[col], ty[row]}, {tx[col + 1] - tx[col], ty[row + 1] - ty[row]}};
      patch.source = {{sx[col], sy[row]}, {sx[col + 1] - sx[col], sy[row + 1] - sy[row]}};
    }
  }
  return out;
}

void StyleBoxTexture::draw(UiPainter& painter, const Rect2& rect) const {
  if (!texture) return;
  const auto pieces = patches(rect);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Piece 4 is row 1, column 1: the centre.
    if (i == 4 && !draw_center) continue;
    const Patch& patch = pieces[i];
    // A slice of 0 leaves an empty row or column, and a region narrower than its two slices gives
    // the middle a negative source width. Both are skipped.
    if (patch.target.size.x <= 0.0f || patch.target.size.y <= 0.0f) continue;
    if (patch.source.size.x <= 0.0f || patch.source.size.y <= 0.0f) continue;
    painter.draw_texture(*texture, patch.target, patch.source, modulate);
  }
}

}  // namespace platform
