/*
 * Holds a picture either as its own pixels or as a wrapped renderer texture, and answers size and
 * texture requests from whichever it has. Where pixels exist, they decide the size.
 */
#include "platform/ui/image_texture.h"

#include "platform/render/rendering_server.h"

namespace platform {

std::shared_ptr<ImageTexture> ImageTexture::from_image(Image image, bool filter, Repeat repeat) {
  auto picture = std::shared_ptr<ImageTexture>(new ImageTexture());
  picture->image_ = std::move(image);
  picture->hasImage_ = true;
  picture->filter_ = filter;
  picture->repeat_ = repeat;
  return picture;
}

std::shared_ptr<ImageTexture> ImageTexture::from_texture(TextureRef texture) {
  auto picture = std::shared_ptr<ImageTexture>(new ImageTexture());
  picture->texture_ = std::move(texture);
  return picture;
}

int ImageTexture::get_width() const {
  if (hasImage_) return image_.width;
  return texture_ ? texture_->get_width() : 0;
}

int ImageTexture::get_height() const {
  if (hasImage_) return image_.height;
  return texture_ ? texture_->get_height() : 0;
}

const TextureRef& ImageTexture::texture(RenderingServer& server) const {
  // The upload is repeated when a renderer with another serial asks, because the kept texture
  // belongs to the one that made it. A wrapping picture skips this and returns what it was given,
  // which may be null.
  if (hasImage_ && (!texture_ || madeBy_ != server.get_serial())) {
    texture_ = server.create_texture(image_, filter_, repeat_ != Repeat::None);
    madeBy_ = server.get_serial();
  }
  return texture_;
}

}  // namespace platform
