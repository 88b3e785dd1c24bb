#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <functional>
#include <span>

#include "platform/render/canvas.h"
#include "platform/render/render_target.h"

namespace platform {
class RenderingServer;
}

namespace qv {

class QVTile;

// The images laid over the board (the fog mask, the dust clouds): TEX_PADDING tiles of margin on
// every side, one flat-topped hexagon a tile, `pixWidth` x `pixHeight` pixels a hexagon.

// The six corners of a tile's hexagon, in image pixels, for an image of `width` x `height`
// computed pixels. The image takes the whole pixels of that size, so the hexagons are squeezed by
// the dropped fraction: texture coordinates computed with the unrounded size (as the materials
// do) land on the hexagon of their tile.
std::array<glm::vec2, 6> board_hexagon(const QVTile& tile, double pixWidth, double pixHeight, double width,
                                       double height);

// A target of the whole pixels of `width` x `height` that draws once, at the next frame.
platform::RenderTargetRef make_board_target(platform::RenderingServer& rendering, int width, int height,
                                            platform::Color clear, platform::RenderTarget::ClearMode clearMode,
                                            std::function<void(platform::Canvas&)> draw);

// Draws `raw` over the whole target once at every pair of the shifts (in pixels), each copy
// blended in with the weight that keeps a running mean: a box blur of the image.
void draw_mean_blur(platform::Canvas& canvas, const platform::Texture& raw, std::span<const float> shifts);

}  // namespace qv
