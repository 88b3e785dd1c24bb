#pragma once

// A generated match in a window on SDL's offscreen driver, loaded before the test begins: the
// application, the settings of a small map, the match root and its board view. open_game starts
// the game as the player gets it (the assembly the executable starts, with its interface);
// open_match puts a match together by hand for tests of the board's drawing in chosen set-ups.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/game_app.h"
#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/hud/match_scene.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/match/turn_snapshot.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit_models.h"
#include "platform/sdl/app.h"
#include "platform/ui/gui.h"
#include "support/data_home.h"

namespace qvtest {

class MatchWindow : public DataHomeTest {
 protected:
  static constexpr int WIDTH = 960;
  static constexpr int HEIGHT = 540;

  // The game opening a new match of `seed` at once, from a settings file of a small map without
  // the tutorial; the test steps the tree itself.
  void open_game(unsigned seed, int width = WIDTH, int height = HEIGHT) {
    width_ = width;
    height_ = height;
    qv::QVIO::init_directories();
    qv::Opts stored(nullptr, "Linux");
    stored.mapSize = qv::Opts::MAP_SMALL;
    stored.showTutorial = false;
    ASSERT_EQ(stored.save_settings(), platform::OK);
    platform::sdl::AppOptions options;
    options.width = width;
    options.height = height;
    options.seed = seed;
    assembly_ = std::make_unique<qv::GameApp>(options);
    app_ = &assembly_->app();
    game_ = app_->scene_tree().get_root()->get_node_as<qv::Game>("Game");
    ASSERT_NE(game_, nullptr);
    view_ = game_->get_node_as<qv::BoardView>("BoardView");
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(qv::run_until_loaded(app_->scene_tree(), *game_));
  }
  // The frame as the window draws it: the board and the interface over it.
  platform::Image screen() {
    platform::RenderingServer& r = app_->rendering_server();
    r.begin_frame(width_, height_);
    assembly_->draw(r, width_, height_);
    r.end_frame();
    return r.screenshot();
  }
  // Steps the tree and draws the frame, `n` times.
  void run_frames(int n) {
    for (int i = 0; i < n; ++i) {
      app_->scene_tree().iteration(1.0 / 60.0);
      screen();
    }
  }

  // With `fogMask` the match's fog mask is made with the window's renderer (otherwise it has no
  // texture and everything shows). The window is WIDTH x HEIGHT unless a size is given; `configure`
  // may change the settings of the match before it is built.
  void open_match(unsigned seed, bool fogMask, int width = WIDTH, int height = HEIGHT,
                  const std::function<void(qv::Opts&)>& configure = {}) {
    width_ = width;
    height_ = height;
    platform::sdl::AppOptions options;
    options.width = width;
    options.height = height;
    ownApp_ = std::make_unique<platform::sdl::App>(options);
    app_ = ownApp_.get();
    settings_.emplace(nullptr, "Linux");
    settings_->mapSize = qv::Opts::MAP_SMALL;
    settings_->showTutorial = false;
    if (configure) configure(*settings_);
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
    if (assembly_) {
      assembly_.reset();  // it joins the match's workers
    } else if (game_) {
      qv::finish_match_threads(*game_);
    }
  }

  // Ends the match after `turns` recorded turns per faction with rising and falling ore incomes,
  // and steps the tree until the debrief is launched (the analysis runs on a worker).
  bool end_after_recorded_turns(int turns) {
    const auto& players = game_->get_players();
    for (std::size_t p = 0; p < players.size(); ++p) {
      players[p]->turns.clear();
      for (int t = 0; t < turns; ++t) {
        int types[qv::Turn_Snapshot::TYPE_COUNT] = {};
        types[qv::QV::UNIT_COMMAND_STATION] = 1 + t / 3;
        const int ore = 10 + static_cast<int>(p) * 12 + (t * (static_cast<int>(p) + 2)) % 17;
        players[p]->turns.push_back(qv::Turn_Snapshot::encode(ore, 5 + t, t, types, {}));
      }
    }
    game_->end_game();
    for (int i = 0; i < 3000 && !game_->debrief_launched(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      run_frames(1);
    }
    return game_->debrief_launched();
  }

  // A command station of the local faction on the first free tile beside its first unit, or none
  // when that unit is hemmed in.
  qv::CommandStation* add_local_station_beside_start() {
    qv::Player& local = *game_->get_player(game_->thisPlayer);
    qv::QVTile* site = nullptr;
    for (qv::QVTile* t : local.get_units().front()->get_tile()->get_surrounding())
      if (!t->is_occupied() && site == nullptr) site = t;
    if (site == nullptr) return nullptr;
    std::unique_ptr<qv::Unit> made = qv::make_unit(qv::QV::UNIT_COMMAND_STATION, game_);
    auto* station = static_cast<qv::CommandStation*>(made.get());
    station->place_on(*site);
    local.add_unit(std::move(made));
    return station;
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
  ScopedEnv video_{"SDL_VIDEODRIVER", "offscreen"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<qv::GameApp> assembly_;
  std::unique_ptr<platform::sdl::App> ownApp_;
  platform::sdl::App* app_ = nullptr;
  std::optional<qv::Opts> settings_;
  qv::Game* game_ = nullptr;
  qv::BoardView* view_ = nullptr;
};

}  // namespace qvtest
