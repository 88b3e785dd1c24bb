/*
 * Gives dialog tests a host and a way to step time: the host offers an area for dialogs and
 * records how it is disabled and enabled, and the world steps and draws frame by frame.
 */
#pragma once

#include <memory>

#include "game/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "platform/ui/recording_server.h"

namespace uitest {

// A dialog host: a full-screen area of its own over a row of host controls.
class TestHost : public platform::Control, public qv::DialogHost {
 public:
  TestHost() : platform::Control("Host") {
    set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    set_mouse_filter(platform::MouseFilter::Ignore);
    hostButton = add_child(std::make_unique<platform::Button>("HostButton", "Host"));
    hostButton->set_rect({{0.0f, 0.0f}, {100.0f, 30.0f}});
    auto a = std::make_unique<platform::CenterContainer>("DialogArea");
    a->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    // The area covers the whole host and lies over the button, so it must let the pointer through.
    a->set_mouse_filter(platform::MouseFilter::Ignore);
    area = add_child(std::move(a));
  }

  platform::Button* hostButton = nullptr;
  platform::CenterContainer* area = nullptr;
  // These count calls, not changes: disabling twice in a row adds two.
  int disables = 0;
  int enables = 0;

  platform::Control& dialog_area() override { return *area; }
  void set_host_disabled(bool disabled) override {
    (disabled ? disables : enables)++;
    hostButton->set_disabled(disabled);
  }
  platform::Object& host_object() override { return *this; }
};

constexpr double FRAME = 1.0 / 60.0;

struct DialogWorld : UiWorld {
  // The tree owns the host; this pointer only refers to it.
  TestHost* host = add(std::make_unique<TestHost>());
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      tree.iteration(FRAME);
      draw();
    }
  }
  // Frames until the dialog's intro has finished (it lasts 0.35 s).
  void settle() { frames(30); }
};

}  // namespace uitest
