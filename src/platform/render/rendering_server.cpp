/*
 * Provides the renderer without a device, along with the serial numbers and mesh-draw queue that
 * all renderers share. Its textures carry only a size, its canvas discards every call, and its
 * fonts work out metrics from the pixel size unless real fonts are on. A frame runs due render
 * targets in begin_frame, collects draws through draw_mesh, and counts and empties them in
 * end_frame.
 */
#include "platform/render/rendering_server.h"

#include <atomic>

#include <algorithm>
#include <cmath>

#include "platform/io/utf8.h"
#include "platform/render/font.h"

namespace platform {

namespace {

class NullTexture final : public Texture {
 public:
  NullTexture(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {}
  int get_width() const override { return width_; }
  int get_height() const override { return height_; }

 private:
  int width_;
  int height_;
};

// Fixed metrics that follow the pixel size, so that layouts can be computed without a font file.
class NullFont final : public Font {
 public:
  explicit NullFont(int pixelSize) : size_(static_cast<float>(std::max(pixelSize, 1))) {}
  // At size 16 the ascent is round(12.8) = 13, the descent round(3.2) = 3 and the height 16; each
  // counted character is round(9.6) = 10 wide.
  float get_ascent() const override { return std::round(size_ * 0.8f); }
  float get_descent() const override { return std::round(size_ * 0.2f); }
  float get_height() const override { return get_ascent() + get_descent(); }
  glm::vec2 get_string_size(std::string_view utf8) const override {
    return {static_cast<float>(utf8_length(utf8)) * std::round(size_ * 0.6f), get_height()};
  }

 private:
  float size_;
};

class NullRenderTarget final : public RenderTarget {
 public:
  // The base class is built first and raises sizes below 1 to 1, so the texture takes its size
  // from the getters rather than from the raw arguments.
  NullRenderTarget(int width, int height)
      : RenderTarget(width, height), texture_(std::make_shared<NullTexture>(get_width(), get_height())) {}
  TextureRef get_texture() const override { return texture_; }
  Image get_image() const override {
    Image image(get_width(), get_height());
    image.fill(clearColor);
    return image;
  }

 private:
  TextureRef texture_;
};

class NullCanvas final : public Canvas {
 public:
  void draw_rect(const Rect2&, Color, bool, float) override {}
  void draw_polygon(std::span<const glm::vec2>, Color) override {}
  void draw_circle(glm::vec2, float, Color) override {}
  void draw_line(glm::vec2, glm::vec2, Color, float) override {}
  void draw_texture_rect(const Texture&, const Rect2&, const Rect2&, Color) override {}
  void draw_string(const Font&, glm::vec2, std::string_view, Color) override {}
  void draw_string_outline(const Font&, glm::vec2, std::string_view, float, Color) override {}
  void push_transform(const glm::mat3&) override {}
  void pop_transform() override {}
  void push_clip(const Rect2&) override {}
  void pop_clip() override {}
};

NullCanvas& null_canvas() {
  // One instance can serve every caller, since the canvas holds no state.
  static NullCanvas canvas;
  return canvas;
}

}  // namespace

std::uint64_t RenderingServer::next_serial() {
  static std::atomic<std::uint64_t> last{0};
  // Incrementing before returning makes the first serial 1, so 0 is never given out. The atomic
  // keeps serials distinct across threads.
  return ++last;
}

Canvas& NullRenderingServer::get_canvas() { return null_canvas(); }

TextureRef NullRenderingServer::create_texture(const Image& image, bool, bool) {
  return std::make_shared<NullTexture>(image.width, image.height);
}

FontRef NullRenderingServer::load_font(const std::string& path, int pixelSize) {
  if (realFonts_) return FreetypeFont::load(path, pixelSize);
  return std::make_shared<NullFont>(pixelSize);
}

RenderTargetRef NullRenderingServer::create_render_target(int width, int height) {
  auto target = std::make_shared<NullRenderTarget>(width, height);
  // Held weakly, so the list does not keep a target alive; begin_frame drops entries whose owners
  // have let go.
  targets_.push_back(target);
  return target;
}

TextureRef NullRenderingServer::render_to_texture(int width, int height, Color,
                                                  const std::function<void(Canvas&)>& draw) {
  // The callback still runs, so whatever else it does happens as it would with a device.
  if (draw) draw(null_canvas());
  return std::make_shared<NullTexture>(width, height);
}

void NullRenderingServer::begin_frame(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  frameSize_ = {width_, height_};
  ++framesBegun_;
  std::erase_if(targets_, [](const std::weak_ptr<RenderTarget>& t) { return t.expired(); });
  for (const std::weak_ptr<RenderTarget>& weak : targets_) {
    // The lock keeps the target alive while it draws. take_pass comes before the test for a draw
    // function, so a ONCE target without one still uses up its turn and becomes DISABLED.
    if (const RenderTargetRef target = weak.lock(); target && target->take_pass().draw && target->draw) {
      target->draw(null_canvas());
    }
  }
}

void NullRenderingServer::end_frame() {
  // Taking the draws also empties the queue, so the next frame starts with none. Draw calls and
  // triangles stay 0 in the statistics, as nothing reaches a device.
  const std::vector<MeshDraw> draws = take_mesh_draws();
  stats_ = {};
  stats_.meshDraws = static_cast<int>(draws.size());
}

Image NullRenderingServer::screenshot() {
  if (width_ == 0 || height_ == 0) return {};
  Image image(width_, height_);
  Color color = get_clear_color();
  // The frame is opaque even when the clear colour is not.
  color.a = 1.0f;
  image.fill(color);
  return image;
}

void RenderingServer::draw_mesh(std::shared_ptr<const MeshData> mesh, MaterialRef material, const glm::mat4& transform,
                                int surface) {
  // Draws lacking a mesh or a material are dropped here, so they are not counted and backends
  // receive only entries with both set.
  if (!mesh || !material) return;
  meshDraws_.push_back(MeshDraw{std::move(mesh), std::move(material), transform, surface});
}

}  // namespace platform
