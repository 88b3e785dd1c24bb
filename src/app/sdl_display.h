#pragma once

#include <functional>
#include <optional>

#include "game/ui/display.h"

namespace platform::sdl {
class App;
}

namespace qv {

// The desktop window behind the settings and the options menu. Full screen covers the display at
// its own mode; there the game may draw at a size of its own (one of the sizes the options offer),
// which the window scales up to fill the screen. Outside full screen frames are drawn at the
// window's size, and a render size asked for there becomes the window's size.
class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(platform::sdl::App& app);

  bool is_fullscreen() const override;
  OptsVector2i render_size() const override;
  OptsVector2i window_size() const override;
  OptsVector2i screen_size() const override;
  // Leaving full screen also goes back to drawing at the window's own size.
  void set_fullscreen(bool on) override;
  void set_render_size(OptsVector2i size) override;
  void set_render_size_on_next_resize(OptsVector2i size) override { pending_ = size; }

  // The window's size or mode has changed: a pending render size is applied, then `on_resized`
  // runs (the settings' screen handler).
  void resized();
  std::function<void()> on_resized;

 private:
  platform::sdl::App& app_;
  std::optional<OptsVector2i> pending_;
};

}  // namespace qv
