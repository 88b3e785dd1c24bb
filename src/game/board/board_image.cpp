/*
 * Geometry and drawing helpers for the images laid over the board. board_hexagon places a tile's
 * corners in image pixels, make_board_target sets up the target to draw them into, and
 * draw_mean_blur softens a finished image.
 */
#include "game/board/board_image.h"

#include <cmath>

#include "game/match/qvtile.h"
#include "platform/render/rendering_server.h"

namespace qv {

std::array<glm::vec2, 6> board_hexagon(const QVTile& tile, double pixWidth, double pixHeight, double width,
                                       double height) {
  glm::dvec2 squeeze(1.0);
  // For a computed width of 100.6 the image has 100 pixels, so x is scaled by 100 / 100.6 and a
  // corner at 50.3 lands on 50. Below one pixel the floor would be 0 and flatten the hexagon, so
  // no squeeze is applied.
  if (width >= 1.0 && height >= 1.0) squeeze = {std::floor(width) / width, std::floor(height) / height};
  const double cx = tile.get_tex_x(pixWidth);
  const double cy = tile.get_tex_y(pixHeight);
  const double half = pixWidth * 0.5;
  const double quarter = pixWidth * 0.25;
  const double hh = pixHeight * 0.5;
  const double corners[6][2] = {{-half, 0.0}, {-quarter, -hh}, {quarter, -hh}, {half, 0.0}, {quarter, hh}, {-quarter, hh}};
  std::array<glm::vec2, 6> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = glm::vec2(glm::dvec2(cx + corners[i][0], cy + corners[i][1]) * squeeze);
  }
  return out;
}

platform::RenderTargetRef make_board_target(platform::RenderingServer& rendering, int width, int height,
                                            platform::Color clear, platform::RenderTarget::ClearMode clearMode,
                                            std::function<void(platform::Canvas&)> draw) {
  platform::RenderTargetRef target = rendering.create_render_target(width, height);
  target->clearColor = clear;
  target->clearMode = clearMode;
  target->updateMode = platform::RenderTarget::UpdateMode::ONCE;
  target->draw = std::move(draw);
  return target;
}

void draw_mean_blur(platform::Canvas& canvas, const platform::Texture& raw, std::span<const float> shifts) {
  const glm::vec2 size = raw.get_size();
  const platform::Rect2 whole{{0.0f, 0.0f}, size};
  int copies = 0;
  for (const float dy : shifts) {
    for (const float dx : shifts) {
      ++copies;
      const platform::Rect2 source{{dx, dy}, size};
      // Copy n gets weight 1/n, which leaves (n - 1)/n for the mean so far. The first copy, at
      // weight 1, replaces what was there; with three shifts the ninth goes in at 1/9, and all
      // nine count equally.
      canvas.draw_texture_rect(raw, whole, source, platform::Color{1.0f, 1.0f, 1.0f, 1.0f / static_cast<float>(copies)});
    }
  }
}

}  // namespace qv
