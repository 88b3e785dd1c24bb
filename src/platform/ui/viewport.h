#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

#include "platform/core/node.h"
#include "platform/render/color.h"
#include "platform/ui/image_texture.h"

namespace platform {

// An off-screen picture of the controls under it. The controls inside are not drawn on the
// screen and take no pointer input; they are drawn into the target's texture only when a drawing
// is asked for (once per request, never continuously), before the next screen pass. The texture is
// cleared to transparent before each drawing.
class Viewport : public Node {
 public:
  explicit Viewport(std::string name = "Viewport", glm::vec2 size = {0.0f, 0.0f})
      : Node(std::move(name)), size_(size), texture_(ImageTexture::from_texture(nullptr)) {}

  glm::vec2 get_size() const { return size_; }
  void set_size(glm::vec2 size) { size_ = size; }

  // Asks for one drawing at the next screen pass.
  void request_update() { updatePending_ = true; }
  bool is_update_pending() const { return updatePending_; }
  // The picture of the target: the same object for the target's whole life, showing the last
  // drawing (nothing, with a size of 0, before the first one).
  ImageTextureRef get_texture() const { return texture_; }
  // How many drawings were made.
  std::uint64_t get_render_count() const { return renders_; }

  Color get_clear_color() const { return clear_; }
  void set_clear_color(Color color) { clear_ = color; }

 private:
  friend class Gui;
  void rendered(TextureRef texture) {
    texture_->replace_texture(std::move(texture));
    updatePending_ = false;
    ++renders_;
  }

  glm::vec2 size_;
  Color clear_{0.0f, 0.0f, 0.0f, 0.0f};
  bool updatePending_ = false;
  std::shared_ptr<ImageTexture> texture_;
  std::uint64_t renders_ = 0;
};

}  // namespace platform
