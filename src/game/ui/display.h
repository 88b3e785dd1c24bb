#pragma once

#include <optional>

#include "game/foundation/opts.h"

namespace qv {

// The window as the settings see it: whether it fills the screen and the size it renders at. The
// application gives the interface one that reaches the real window; without one a NullDisplay
// stands in (headless runs and tests).
class Display {
 public:
  virtual ~Display() = default;
  virtual bool is_fullscreen() const = 0;
  virtual OptsVector2i render_size() const = 0;
  // The size of the window itself (outside full screen, the size it is shown at).
  virtual OptsVector2i window_size() const = 0;
  // The size of the screen the window is on.
  virtual OptsVector2i screen_size() const = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual void set_render_size(OptsVector2i size) = 0;
  // The next screen-resize notice (once) sets the render size to `size`.
  virtual void set_render_size_on_next_resize(OptsVector2i size) = 0;
};

// A window that only remembers what it was told. A switch of the window mode counts as a screen
// resize, so a pending size is applied then.
class NullDisplay : public Display {
 public:
  explicit NullDisplay(bool fullscreen = false, OptsVector2i size = {1280, 720})
      : fullscreen_(fullscreen), size_(size), window_(size) {}

  bool is_fullscreen() const override { return fullscreen_; }
  OptsVector2i render_size() const override { return size_; }
  OptsVector2i window_size() const override { return window_; }
  OptsVector2i screen_size() const override { return window_; }
  void set_fullscreen(bool on) override;
  void set_render_size(OptsVector2i size) override { size_ = size; }
  void set_render_size_on_next_resize(OptsVector2i size) override { pending_ = size; }
  const std::optional<OptsVector2i>& pending_size() const { return pending_; }

 private:
  bool fullscreen_;
  OptsVector2i size_;
  OptsVector2i window_;
  std::optional<OptsVector2i> pending_;
};

// The window of the interface; a NullDisplay of its own when none is set.
void set_interface_display(Display* display);
Display& interface_display();

}  // namespace qv
