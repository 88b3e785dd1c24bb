/*
 * Gives the settings a display backed by the SDL window, converting between the two vector types.
 * A chosen size changes the drawing resolution in full screen but the window itself otherwise.
 */
#include "app/sdl_display.h"

#include "platform/sdl/app.h"

namespace qv {

namespace {
OptsVector2i to_opts(glm::ivec2 v) { return {v.x, v.y}; }
}  // namespace

SdlDisplay::SdlDisplay(platform::sdl::App& app) : app_(app) {}

bool SdlDisplay::is_fullscreen() const { return app_.is_fullscreen(); }

OptsVector2i SdlDisplay::render_size() const { return to_opts(app_.render_size()); }

OptsVector2i SdlDisplay::window_size() const { return to_opts(app_.window_size()); }

OptsVector2i SdlDisplay::screen_size() const { return to_opts(app_.screen_size()); }

void SdlDisplay::set_fullscreen(bool on) {
  app_.set_fullscreen(on);
  // A resolution chosen for full screen must not stay in force in the window.
  if (!on) app_.set_render_size(std::nullopt);
}

void SdlDisplay::set_render_size(OptsVector2i size) {
  if (size.x <= 0 || size.y <= 0) return;
  const glm::ivec2 wanted{size.x, size.y};
  if (app_.is_fullscreen()) {
    // A size equal to the drawable needs no separate render size, so the override is cleared.
    app_.set_render_size(wanted == app_.drawable_size() ? std::nullopt : std::optional<glm::ivec2>(wanted));
  } else {
    app_.set_render_size(std::nullopt);
    app_.set_window_size(wanted);
  }
}

void SdlDisplay::resized() {
  if (pending_) {
    const OptsVector2i size = *pending_;
    pending_.reset();
    set_render_size(size);
  }
  if (on_resized) on_resized();
}

}  // namespace qv
