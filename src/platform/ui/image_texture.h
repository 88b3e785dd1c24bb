#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

#include "platform/render/canvas.h"
#include "platform/render/image.h"

namespace platform {

class RenderingServer;

// A picture for the interface: either pixels kept on our side (uploaded to the renderer the first
// time they are drawn) or a texture the renderer already holds, such as a render target's image.
// Pixels kept here can be read back, which the interface effects that sample their own lookup
// pictures rely on.
class ImageTexture {
 public:
  // How a picture continues outside 0..1 when it is sampled there.
  enum class Repeat { None, Repeat, Mirrored };

  static std::shared_ptr<ImageTexture> from_image(Image image, bool filter = true, Repeat repeat = Repeat::None);
  static std::shared_ptr<ImageTexture> from_texture(TextureRef texture);

  int get_width() const;
  int get_height() const;
  glm::vec2 get_size() const { return {static_cast<float>(get_width()), static_cast<float>(get_height())}; }

  // The pixels, or null when the picture only wraps a renderer texture.
  const Image* image() const { return hasImage_ ? &image_ : nullptr; }
  bool is_filtered() const { return filter_; }
  Repeat get_repeat() const { return repeat_; }

  // The renderer's texture, made from the pixels on first use by `server`.
  const TextureRef& texture(RenderingServer& server) const;
  // Points a wrapping picture at another renderer texture (render targets do this after each
  // drawing, so that everyone holding their picture sees the new one).
  void replace_texture(TextureRef texture) {
    if (!hasImage_) texture_ = std::move(texture);
  }

 private:
  ImageTexture() = default;

  Image image_;
  bool hasImage_ = false;
  bool filter_ = true;
  Repeat repeat_ = Repeat::None;
  mutable TextureRef texture_;
  mutable std::uint64_t madeBy_ = 0;  // the serial of the renderer that made texture_
};

using ImageTextureRef = std::shared_ptr<const ImageTexture>;

}  // namespace platform
