#pragma once

// The game as the player gets it (the assembly the executable starts), on SDL's offscreen driver,
// at its main menu, for image tests of the front end. The tests step the tree themselves, 1/60 s
// a frame, and draw the frames they look at as the window does. The window is W x H unless a test
// opens the game at a size of its own (open_at, from its SetUp).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/game_app.h"
#include "game/ui/main_menu.h"
#include "platform/core/scene_tree.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "support/data_home.h"

namespace qvtest {

class MainMenuWindowTest : public DataHomeTest {
 protected:
  using Pixel = std::array<std::uint8_t, 4>;
  static constexpr int W = 1280;
  static constexpr int H = 720;

  void SetUp() override { open_at(W, H); }
  void open_at(int width, int height) {
    size_ = {width, height};
    platform::sdl::AppOptions options;
    options.width = width;
    options.height = height;
    game_ = std::make_unique<qv::GameApp>(options);
    menu_ = dynamic_cast<qv::MainMenu*>(game_->tree().get_current_scene());
    ASSERT_NE(menu_, nullptr);
  }
  void TearDown() override { game_.reset(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) game_->tree().iteration(1.0 / 60.0);
  }
  // Draws the frame as the window does (the menu's 3D background and the interface over it) and
  // reads it back; with QV_TEST_IMAGES set to a folder and a name given, the frame is also written
  // there as a PNG file to look at.
  platform::Image frame(const char* name = nullptr) {
    platform::RenderingServer& r = game_->app().rendering_server();
    r.begin_frame(size_.x, size_.y);
    game_->draw(r, size_.x, size_.y);
    r.end_frame();
    platform::Image shot = r.screenshot();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && name != nullptr) {
      platform::sdl::write_png((std::filesystem::path(folder) / (std::string(name) + ".png")).string(), shot);
    }
    return shot;
  }
  static bool light(Pixel p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; }

  glm::ivec2 size_{W, H};
  ScopedEnv video_{"SDL_VIDEODRIVER", "offscreen"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<qv::GameApp> game_;
  qv::MainMenu* menu_ = nullptr;
};

}  // namespace qvtest
