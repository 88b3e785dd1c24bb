#include "game/ui/display.h"

namespace qv {

void NullDisplay::set_fullscreen(bool on) {
  // Asking for the current mode is no resize, so a pending size keeps waiting.
  if (on == fullscreen_) return;
  fullscreen_ = on;
  if (pending_) {
    size_ = *pending_;
    pending_.reset();
  }
}

namespace {
Display*& current_display() {
  static Display* display = nullptr;
  return display;
}
}  // namespace

void set_interface_display(Display* display) { current_display() = display; }

Display& interface_display() {
  static NullDisplay fallback;
  Display* display = current_display();
  return display ? *display : fallback;
}

}  // namespace qv
