#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/render/canvas.h"
#include "platform/render/color.h"
#include "platform/render/image.h"
#include "platform/render/material.h"

namespace platform {

// An off-screen image that the renderer draws before the frame's main pass, in the order the
// targets were made, and that others draw as a texture. Targets with a `material` are drawn after
// the frame's drawing has been handed over (after the others), or when their owner asks for it
// during the frame (RenderingServer::draw_target_now), so that the frame's camera and
// `materialArea` count.
class RenderTarget {
 public:
  enum class UpdateMode {
    DISABLED,  // keeps its image
    ONCE,      // draws at the next frame, then keeps the image (set again to redraw)
    ALWAYS,    // draws every frame
  };
  enum class ClearMode {
    ALWAYS,     // every drawing starts from the clear colour
    NEVER,      // every drawing paints over the image kept so far
    NEXT_ONLY,  // the next drawing clears, later ones keep the image
  };

  virtual ~RenderTarget() = default;

  int get_width() const { return width_; }
  int get_height() const { return height_; }

  UpdateMode updateMode = UpdateMode::ONCE;
  ClearMode clearMode = ClearMode::ALWAYS;
  Color clearColor{0.0f, 0.0f, 0.0f, 0.0f};
  // What is drawn into the target, in its pixels (y down).
  std::function<void(Canvas&)> draw;
  // When set, a board shader drawn over the whole target, replacing its pixels, before `draw`:
  // its texture coordinates run from (0, 0) at the target's first pixel to (1, 1) at its last,
  // so that a texture made of it reads back at the coordinates it was worked out for.
  MaterialRef material;
  // When set, the clear and the material cover only this part of the target, in its pixels (y
  // down); the rest keeps what it held. The owner sets it each frame to what will be read.
  std::optional<Rect2> materialArea;

  // Asks for one drawing at the next frame.
  void request_update() {
    if (updateMode == UpdateMode::DISABLED) updateMode = UpdateMode::ONCE;
  }

  // The image as a texture; its content follows the target's drawings.
  virtual TextureRef get_texture() const = 0;
  // The pixels of the last drawing (top row first); the null backend gives the clear colour.
  virtual Image get_image() const = 0;

  // For backends: whether the target draws this frame, and then whether it clears first. Moves a
  // ONCE target to DISABLED and a NEXT_ONLY clear to NEVER. A target that never drew clears.
  struct Pass {
    bool draw = false;
    bool clear = false;
  };
  Pass take_pass() {
    Pass pass;
    if (updateMode == UpdateMode::DISABLED) return pass;
    pass.draw = true;
    pass.clear = !drawnOnce_ || clearMode == ClearMode::ALWAYS || clearMode == ClearMode::NEXT_ONLY;
    if (updateMode == UpdateMode::ONCE) updateMode = UpdateMode::DISABLED;
    if (clearMode == ClearMode::NEXT_ONLY) clearMode = ClearMode::NEVER;
    drawnOnce_ = true;
    return pass;
  }

 protected:
  RenderTarget(int width, int height) : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

 private:
  int width_;
  int height_;
  bool drawnOnce_ = false;
};

using RenderTargetRef = std::shared_ptr<RenderTarget>;

}  // namespace platform
