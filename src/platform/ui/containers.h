#pragma once

#include "platform/ui/control.h"

namespace platform {

// A control that places its children itself; anchors of its children are ignored. Hidden
// children and top-level ones take no room.
class Container : public Control {
 public:
  explicit Container(std::string name = "Container") : Control(std::move(name)) {}
  std::string_view get_theme_type() const override { return "Container"; }

 protected:
  void _layout_children() final;
  // Places the children; called before their own subtrees are laid out.
  virtual void _sort_children() = 0;
  // Places a child in `rect` according to its size flags: filling it, or at its minimum size at
  // the beginning, centre or end of the room.
  void fit_child(Control& child, const Rect2& rect);
  std::vector<Control*> laid_out_children() const;
};

// Children in a row (HBoxContainer) or a column (VBoxContainer), the theme's "separation" apart.
// Children with SIZE_EXPAND share the room left over, by their stretch ratios; without any, the
// row sits at the beginning, centre or end of the box.
class BoxContainer : public Container {
 public:
  enum class Alignment { Begin, Center, End };

  BoxContainer(std::string name, bool vertical) : Container(std::move(name)), vertical_(vertical) {}
  bool is_vertical() const { return vertical_; }
  Alignment get_alignment() const { return alignment_; }
  void set_alignment(Alignment alignment) { alignment_ = alignment; }
  glm::vec2 get_minimum_size() const override;
  std::string_view get_theme_type() const override { return vertical_ ? "VBoxContainer" : "HBoxContainer"; }

 protected:
  void _sort_children() override;

 private:
  bool vertical_;
  Alignment alignment_ = Alignment::Begin;
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(std::move(name), false) {}
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(std::move(name), true) {}
};

// Children fill it less the theme constants "margin_left", "margin_top", "margin_right" and
// "margin_bottom".
class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string name = "MarginContainer") : Container(std::move(name)) {}
  void set_margins(float left, float top, float right, float bottom);
  glm::vec2 get_minimum_size() const override;
  std::string_view get_theme_type() const override { return "MarginContainer"; }

 protected:
  void _sort_children() override;

 private:
  Rect2 inner() const;
};

// Draws its style box "panel" and lays its children inside the box's content margins.
class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string name = "PanelContainer") : Container(std::move(name)) {}
  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "PanelContainer"; }

 protected:
  void _sort_children() override;
};

// A plain panel: the style box "panel" behind children that it does not place.
class Panel : public Control {
 public:
  explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "Panel"; }
};

// Children at their minimum size in its middle.
class CenterContainer : public Container {
 public:
  explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}
  glm::vec2 get_minimum_size() const override;
  std::string_view get_theme_type() const override { return "CenterContainer"; }

 protected:
  void _sort_children() override;
};

// Children in rows of `columns`, each column as wide as its widest child and each row as high as
// its highest, "hseparation" and "vseparation" apart; expanding columns and rows share the rest.
class GridContainer : public Container {
 public:
  explicit GridContainer(std::string name = "GridContainer", int columns = 1)
      : Container(std::move(name)), columns_(columns < 1 ? 1 : columns) {}
  int get_columns() const { return columns_; }
  void set_columns(int columns) { columns_ = columns < 1 ? 1 : columns; }
  glm::vec2 get_minimum_size() const override;
  std::string_view get_theme_type() const override { return "GridContainer"; }

 protected:
  void _sort_children() override;

 private:
  void measure(std::vector<float>& widths, std::vector<float>& heights) const;
  int columns_;
};

// One child, larger than the container, scrolled with the wheel or by dragging the bar; the child
// keeps at least the container's size and is cut to it.
class ScrollContainer : public Container {
 public:
  explicit ScrollContainer(std::string name = "ScrollContainer");

  float get_v_scroll() const { return scroll_.y; }
  void set_v_scroll(float value);
  float get_h_scroll() const { return scroll_.x; }
  void set_h_scroll(float value);
  void scroll_to_top() { set_v_scroll(0.0f); }
  // How far the child reaches past the container, per axis.
  glm::vec2 get_max_scroll() const;
  bool is_h_scroll_enabled() const { return hEnabled_; }
  void set_enable_h_scroll(bool on) { hEnabled_ = on; }
  bool is_v_scroll_enabled() const { return vEnabled_; }
  void set_enable_v_scroll(bool on) { vEnabled_ = on; }
  // Pixels moved by one wheel step.
  float scroll_step = 40.0f;

  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  void _gui_input(const InputEvent& event) override;
  std::string_view get_theme_type() const override { return "ScrollContainer"; }

 protected:
  void _sort_children() override;

 private:
  Control* content() const;
  glm::vec2 scroll_{0.0f, 0.0f};
  bool hEnabled_ = false;
  bool vEnabled_ = true;
};

}  // namespace platform
