#pragma once

// A desktop app on SDL's offscreen driver with the game's scenes registered and the main menu as its
// scene, for image tests of the front end.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/board/fx/menu_particles.h"
#include "game/foundation/opts.h"
#include "game/foundation/scene_loader.h"
#include "game/hud/game_scenes.h"
#include "game/ui/main_menu.h"
#include "game/ui/styles.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"
#include "support/data_home.h"

namespace qvtest {

class MainMenuWindowTest : public DataHomeTest {
 protected:
  using Pixel = std::array<std::uint8_t, 4>;
  static constexpr int W = 1280;
  static constexpr int H = 720;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::sdl::AppOptions options;
    options.width = W;
    options.height = H;
    app_ = std::make_unique<platform::sdl::App>(options);
    gui_ = std::make_unique<platform::Gui>(app_->scene_tree(), app_->rendering_server(), glm::vec2{W, H});
    qv::set_interface_opts(&settings_);
    qv::register_game_scenes(app_->scene_tree(), settings_, 5u, &app_->rendering_server());
    platform::SceneTree& tree = app_->scene_tree();
    tree.switch_scene_now([&tree] { return tree.scenes().instantiate(qv::SceneLoader::SCENE_MAIN_MENU); });
    menu_ = dynamic_cast<qv::MainMenu*>(tree.get_current_scene());
    ASSERT_NE(menu_, nullptr);
  }
  void TearDown() override {
    gui_.reset();
    qv::set_interface_opts(nullptr);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->scene_tree().iteration(1.0 / 60.0);
  }
  // Draws the menu's 3D background and the interface over it, and reads the frame back; with QV_TEST_IMAGES set to a folder and a name
  // given, the frame is also written there as a PNG file to look at.
  platform::Image frame(const char* name = nullptr) {
    platform::RenderingServer& r = app_->rendering_server();
    r.begin_frame(W, H);
    qv::draw_scene_3d(app_->scene_tree().get_current_scene(), r, {W, H});
    gui_->draw(r.get_canvas());
    r.end_frame();
    platform::Image shot = r.screenshot();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && name != nullptr) {
      platform::sdl::write_png((std::filesystem::path(folder) / (std::string(name) + ".png")).string(), shot);
    }
    return shot;
  }
  static bool light(Pixel p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; }

  qv::Opts settings_{nullptr, "Linux"};
  std::unique_ptr<platform::sdl::App> app_;
  std::unique_ptr<platform::Gui> gui_;
  qv::MainMenu* menu_ = nullptr;
};

}  // namespace qvtest
