#pragma once

// A generated match in a window on SDL's offscreen driver, loaded before the test begins: the
// application, the settings of a small map, the match root and its board view.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/match_scene.h"
#include "game/foundation/opts.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "platform/sdl/app.h"
#include "platform/ui/gui.h"

namespace qvtest {

class MatchWindow : public testing::Test {
 protected:
  static constexpr int WIDTH = 960;
  static constexpr int HEIGHT = 540;

  // With `fogMask` the match's fog mask is made with the window's renderer (otherwise it has no
  // texture and everything shows). The window is WIDTH x HEIGHT unless a size is given.
  void open_match(unsigned seed, bool fogMask, int width = WIDTH, int height = HEIGHT) {
    width_ = width;
    height_ = height;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::sdl::AppOptions options;
    options.width = width;
    options.height = height;
    app_ = std::make_unique<platform::sdl::App>(options);
    settings_.emplace(nullptr, "Linux");
    settings_->mapSize = qv::Opts::MAP_SMALL;
    settings_->showTutorial = false;
    qv::register_unit_models(app_->scene_tree().scenes());
    qv::MatchScene scene =
        qv::make_new_match_scene(*settings_, seed, fogMask ? &app_->rendering_server() : nullptr);
    game_ = scene.root.get();
    view_ = scene.view;
    app_->scene_tree().get_root()->add_child(std::move(scene.root));
    app_->set_frame_drawer([this](platform::RenderingServer& r, int w, int h) { view_->draw(r, {w, h}); });
    qv::run_until_loaded(app_->scene_tree(), *game_);
    ASSERT_TRUE(game_->LOADED);
  }
  void TearDown() override {
    if (game_) qv::finish_match_threads(*game_);
  }

  // From high above the middle of the board, so that many tiles are on screen.
  void look_from_above() {
    view_->camera->zoom = 0.0;
    view_->camera->handle_zoom();
    view_->camera->map_initialized();
  }

  platform::Image frame() {
    platform::RenderingServer& r = app_->rendering_server();
    r.begin_frame(width_, height_);
    view_->draw(r, {width_, height_});
    r.end_frame();
    return r.screenshot();
  }

  // The board with an interface over it, as the game draws a frame.
  platform::Image frame_with(platform::Gui& gui) {
    platform::RenderingServer& r = app_->rendering_server();
    r.begin_frame(width_, height_);
    view_->draw(r, {width_, height_});
    gui.layout();
    gui.draw(r.get_canvas());
    r.end_frame();
    return r.screenshot();
  }

  glm::vec2 on_screen(const glm::vec3& world) const {
    return view_->camera->cam->get_camera3d().unproject_position(world, {float(width_), float(height_)});
  }

  int width_ = WIDTH;
  int height_ = HEIGHT;
  std::unique_ptr<platform::sdl::App> app_;
  std::optional<qv::Opts> settings_;
  qv::Game* game_ = nullptr;
  qv::BoardView* view_ = nullptr;
};

}  // namespace qvtest
