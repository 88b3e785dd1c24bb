/*
 * Keeps a bounded, stepped number and shows it as a slider or a progress bar. Changes to the value
 * go through set_value, which snaps, clamps and emits only on a real change; mouse and key input
 * on the slider end there too. Drawing goes the other way, reading the value back as a ratio from
 * 0 to 1 and scaling it to the control's width.
 */
#include "platform/ui/range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/ui/painter.h"

namespace platform {

// --- Range ---

void Range::set_value(double value) {
  // NaN would pass through the clamp and, being unequal to itself, count as a change on each call.
  if (std::isnan(value)) return;
  // Steps are counted from the minimum, not from zero: with min 1 and step 2, 3.9 becomes 3.
  if (step_ > 0.0) value = min_ + std::round((value - min_) / step_) * step_;
  // Clamping after snapping keeps the result in bounds: with range 0 to 100 and step 30, 105 snaps
  // to 120 and ends at 100. The inner max makes the minimum win when the bounds are crossed.
  value = std::clamp(value, min_, std::max(min_, max_));
  if (value == value_) return;
  value_ = value;
  value_changed.emit(value_);
}

void Range::set_min(double min) {
  min_ = min;
  if (value_ < min_) set_value(min_);
}

void Range::set_max(double max) {
  max_ = max;
  if (value_ > max_) set_value(max_);
}

double Range::get_as_ratio() const {
  if (max_ <= min_) return 0.0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

// --- HSlider ---

HSlider::HSlider(std::string name) : Range(std::move(name)) { set_focus_mode(FocusMode::All); }

glm::vec2 HSlider::get_minimum_size() const {
  const StyleBoxRef grabber = get_stylebox("grabber");
  const float h = grabber ? grabber->get_minimum_size().y + 4.0f : 16.0f;
  return {32.0f, std::max(h, 16.0f)};
}

void HSlider::set_from_x(float x) {
  const float w = std::max(1.0f, get_size().x);
  // The ratio still passes through set_value, so a drag lands on steps.
  set_as_ratio(std::clamp(x / w, 0.0f, 1.0f));
}

void HSlider::_draw(UiPainter& painter) {
  const float h = get_size().y;
  const Rect2 track{{0.0f, std::floor(h / 2.0f) - 2.0f}, {get_size().x, 4.0f}};
  if (StyleBoxRef box = get_stylebox("slider")) box->draw(painter, track);
  const float x = static_cast<float>(get_as_ratio()) * get_size().x;
  if (StyleBoxRef area = get_stylebox("grabber_area")) area->draw(painter, {track.position, {x, track.size.y}});
  const float gw = 10.0f;
  // Centres the grabber on the value but keeps it inside the control: at width 200 its left edge
  // runs from 0 to 190, not -5 to 195.
  const Rect2 grab{{std::clamp(x - gw / 2.0f, 0.0f, std::max(0.0f, get_size().x - gw)), 0.0f}, {gw, h}};
  if (StyleBoxRef g = get_stylebox("grabber")) g->draw(painter, grab);
  if (has_focus()) {
    if (StyleBoxRef focus = get_stylebox("focus")) focus->draw(painter, {{0.0f, 0.0f}, get_size()});
  }
}

void HSlider::_gui_input(const InputEvent& event) {
  if (!editable_) return;
  if (const auto* b = event.as<InputEventMouseButton>()) {
    if (b->button != MouseButton::Left) return;
    accept_event();
    // A press starts the drag and jumps to the pointer; the release only ends the drag, leaving
    // the value as the last motion set it.
    dragging_ = b->pressed;
    if (b->pressed) set_from_x(to_local(b->position).x);
    return;
  }
  if (const auto* m = event.as<InputEventMouseMotion>()) {
    if (dragging_) {
      set_from_x(to_local(m->position).x);
      accept_event();
    }
    return;
  }
  if (!event.as<InputEventKey>() || !event.is_pressed()) return;
  SceneTree* tree = get_tree();
  if (!tree) return;
  const double step = get_step() > 0.0 ? get_step() : (get_max() - get_min()) / 20.0;
  if (tree->get_input().event_is_action_pressed(event, "ui_left", true)) {
    set_value(get_value() - step);
    accept_event();
  } else if (tree->get_input().event_is_action_pressed(event, "ui_right", true)) {
    set_value(get_value() + step);
    accept_event();
  }
}

// --- ProgressBar ---

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
  // Without this the inherited step of 1 would leave a bar from 0 to 1 only its two ends.
  set_step(0.0);
  set_mouse_filter(MouseFilter::Ignore);
}

glm::vec2 ProgressBar::get_minimum_size() const {
  glm::vec2 m{0.0f, 0.0f};
  if (StyleBoxRef bg = get_stylebox("bg")) m = bg->get_minimum_size();
  if (percent_visible) {
    if (const FontRef font = get_font("font")) m.y = std::max(m.y, font->get_height());
  }
  return m;
}

void ProgressBar::_draw(UiPainter& painter) {
  const Rect2 whole{{0.0f, 0.0f}, get_size()};
  const StyleBoxRef bg = get_stylebox("bg");
  if (bg) bg->draw(painter, whole);
  // The filled part grows within the background's content rectangle, so the background's border
  // stays visible around it.
  const Rect2 inner = bg ? bg->get_content_rect(whole) : whole;
  const float w = std::round(inner.size.x * static_cast<float>(get_as_ratio()));
  if (w > 0.0f) {
    if (StyleBoxRef fg = get_stylebox("fg")) fg->draw(painter, {inner.position, {w, inner.size.y}});
  }
  if (percent_visible) {
    if (const FontRef font = get_font("font")) {
      char text[16];
      // Shows the share of the range, not the value: 75 between 50 and 150 reads 25%. The ratio's
      // clamp limits the text to "100%", well within the buffer.
      std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(get_as_ratio() * 100.0)));
      const glm::vec2 s = font->get_string_size(text);
      // Text is placed by its baseline, hence the ascent added to the centred top edge.
      painter.draw_string(*font, {std::floor((get_size().x - s.x) / 2.0f), std::floor((get_size().y - s.y) / 2.0f) + font->get_ascent()},
                          text, get_color("font_color"));
    }
  }
}

}  // namespace platform
