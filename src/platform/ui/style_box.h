#pragma once

#include <array>
#include <memory>

#include "platform/render/canvas.h"
#include "platform/ui/image_texture.h"

namespace platform {

class UiPainter;

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

// How a box behind a control is drawn, and how far its content keeps off the box's edges.
class StyleBox {
 public:
  virtual ~StyleBox() = default;

  // The content margin of a side: the one set here, or the box's own (a border's width, a
  // nine-patch's slice) while it is negative.
  void set_content_margin(Side side, float margin) { contentMargin_[side] = margin; }
  void set_content_margin_all(float margin) { contentMargin_.fill(margin); }
  float get_margin(Side side) const { return contentMargin_[side] >= 0.0f ? contentMargin_[side] : default_margin(side); }
  // The size of the margins together: the smallest box that shows all of its edges.
  glm::vec2 get_minimum_size() const;
  // `rect` less the margins.
  Rect2 get_content_rect(const Rect2& rect) const;

  virtual void draw(UiPainter& painter, const Rect2& rect) const = 0;

 protected:
  virtual float default_margin(Side) const { return 0.0f; }

 private:
  std::array<float, 4> contentMargin_{-1.0f, -1.0f, -1.0f, -1.0f};
};

using StyleBoxRef = std::shared_ptr<const StyleBox>;

// Draws nothing; only its margins count.
class StyleBoxEmpty final : public StyleBox {
 public:
  void draw(UiPainter&, const Rect2&) const override {}
};

// A filled rectangle with a border of its own width on each side.
class StyleBoxFlat final : public StyleBox {
 public:
  Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
  Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
  std::array<float, 4> border_width{0.0f, 0.0f, 0.0f, 0.0f};
  bool draw_center = true;

  void set_border_width_all(float width) { border_width.fill(width); }
  void draw(UiPainter& painter, const Rect2& rect) const override;

 protected:
  float default_margin(Side side) const override { return border_width[side]; }
};

// A nine-patch: the picture is cut by four slice lines into corners that keep their size, edges
// that stretch along one axis and a centre that stretches along both.
class StyleBoxTexture final : public StyleBox {
 public:
  ImageTextureRef texture;
  // The part of the picture used; an empty size means all of it.
  Rect2 region;
  // Distances of the slice lines from the region's edges, in picture pixels.
  std::array<float, 4> slice{0.0f, 0.0f, 0.0f, 0.0f};
  bool draw_center = true;
  Color modulate = {1.0f, 1.0f, 1.0f, 1.0f};

  struct Patch {
    Rect2 target;
    Rect2 source;
  };
  // The nine pieces (row by row, top-left first) that cover `rect`; corners shrink evenly when the
  // rectangle is smaller than two of them.
  std::array<Patch, 9> patches(const Rect2& rect) const;

  void draw(UiPainter& painter, const Rect2& rect) const override;

 protected:
  float default_margin(Side side) const override { return slice[side]; }
};

}  // namespace platform
