#pragma once

#include "platform/ui/control.h"

namespace platform {

// A value between a minimum and a maximum, snapped to `step` (0: no snapping).
class Range : public Control {
 public:
  explicit Range(std::string name = "Range") : Control(std::move(name)) {}

  double get_value() const { return value_; }
  // Clamps and snaps; emits `value_changed` when the value changes.
  void set_value(double value);
  double get_min() const { return min_; }
  double get_max() const { return max_; }
  void set_min(double min);
  void set_max(double max);
  double get_step() const { return step_; }
  void set_step(double step) { step_ = step < 0.0 ? 0.0 : step; }
  // The value as a fraction of the range, 0 when the range is empty.
  double get_as_ratio() const;
  void set_as_ratio(double ratio) { set_value(min_ + (max_ - min_) * ratio); }

  Signal<double> value_changed;

 private:
  double value_ = 0.0;
  double min_ = 0.0;
  double max_ = 100.0;
  double step_ = 1.0;
};

// A horizontal slider: dragging the grabber or clicking the track sets the value; "ui_left" and
// "ui_right" move it by a step (a twentieth of the range without one). Not editable: it only shows.
class HSlider : public Range {
 public:
  explicit HSlider(std::string name = "HSlider");

  bool is_editable() const { return editable_; }
  void set_editable(bool editable) { editable_ = editable; }

  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  void _gui_input(const InputEvent& event) override;
  std::string_view get_theme_type() const override { return "HSlider"; }

 private:
  void set_from_x(float x);
  bool editable_ = true;
  bool dragging_ = false;
};

// A bar filled to its value: style box "bg" behind, "fg" over the filled part (either can be
// swapped with add_stylebox_override), and the percentage in the middle when `percent_visible`.
class ProgressBar : public Range {
 public:
  explicit ProgressBar(std::string name = "ProgressBar");

  bool percent_visible = true;

  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "ProgressBar"; }
};

}  // namespace platform
