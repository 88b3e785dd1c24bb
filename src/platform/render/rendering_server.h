#pragma once

#include <functional>
#include <string>

#include "platform/render/canvas.h"
#include "platform/render/color.h"
#include "platform/render/image.h"

namespace platform {

// The colour frames start with until the game sets another: a dark, slightly blue space.
inline constexpr Color DEFAULT_CLEAR_COLOR{0.05f, 0.06f, 0.10f, 1.0f};

// The renderer as the rest of the program sees it. A frame is drawn between begin_frame and
// end_frame into a viewport of the window's size; the window shows it afterwards (the swap is the
// window's business, not the renderer's). A screenshot reads the frame drawn so far, so take it
// after end_frame and before the frame is shown.
class RenderingServer {
 public:
  virtual ~RenderingServer() = default;

  // The colour every frame starts with.
  void set_clear_color(Color color) { clearColor_ = color; }
  Color get_clear_color() const { return clearColor_; }

  // Starts a frame of width x height pixels and clears it with the clear colour.
  virtual void begin_frame(int width, int height) = 0;
  // Finishes the drawing of the frame.
  virtual void end_frame() = 0;
  // The pixels of the current frame, with alpha 255 everywhere; empty when there is no frame.
  virtual Image screenshot() = 0;

  // The screen layer of the current frame: 2D drawing over the 3D scene, in window pixels.
  virtual Canvas& get_canvas() = 0;

  // A texture from RGBA pixels. `filter` smooths it when scaled, `repeat` tiles it outside 0..1.
  virtual TextureRef create_texture(const Image& image, bool filter = true, bool repeat = false) = 0;

  // A font from a TrueType file at a pixel size, or null (with a log line) when it cannot be read.
  virtual FontRef load_font(const std::string& path, int pixelSize) = 0;

  // Draws `draw` into a new width x height texture cleared to `clear`, once, now.
  virtual TextureRef render_to_texture(int width, int height, Color clear,
                                       const std::function<void(Canvas&)>& draw) = 0;

 private:
  Color clearColor_ = DEFAULT_CLEAR_COLOR;
};

// A renderer with no device, for headless runs and tests: it keeps the frame's size and "draws"
// only the clear colour, so its screenshots are frames filled with the clear colour.
class NullRenderingServer final : public RenderingServer {
 public:
  void begin_frame(int width, int height) override;
  void end_frame() override {}
  Image screenshot() override;
  Canvas& get_canvas() override;
  TextureRef create_texture(const Image& image, bool filter, bool repeat) override;
  FontRef load_font(const std::string& path, int pixelSize) override;
  TextureRef render_to_texture(int width, int height, Color clear,
                               const std::function<void(Canvas&)>& draw) override;

  int frames_begun() const { return framesBegun_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int framesBegun_ = 0;
};

}  // namespace platform
