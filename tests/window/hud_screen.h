#pragma once

// A hand-built match with the in-game interface in a window on SDL's offscreen driver: the board's
// presentation and the HUD as the game attaches them, with the side panel made, drawn by the
// window's renderer at a chosen screen size. Frames run with a fixed delta.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/mouse_control.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/hud.h"
#include "game/ui/styles.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"
#include "support/match_fixture.h"

namespace qvtest {

class HudScreen {
 public:
  HudScreen(int mapWidth, int mapHeight, glm::ivec2 screenSize, int players = 2, int theme = qv::Opts::THEME_LIGHT)
      : screen(screenSize), app(app_options(screenSize)), match(mapWidth, mapHeight, players),
        gui(match.tree, app.rendering_server(), glm::vec2(screenSize)), settings(nullptr, "Linux") {
    settings.set_theme(theme);
    qv::set_interface_opts(&settings);
    qv::apply_interface_theme(gui, theme, theme);
    view = match.game->add_child(std::make_unique<qv::BoardView>(*match.game, settings, &app.rendering_server()));
    hud = qv::attach_hud(*match.game);
    view->camera->start_saved_match(mapWidth * 0.4 * qv::QV::TILE_WIDTH, mapHeight * 0.4 * qv::QV::TILE_HEIGHT, 0.3);
    view->mouse->set_viewport(glm::vec2(screenSize));
    view->mouse->game_loaded_saved(match.tile(0, 0).get_world_loc_3d());
    hud->build_side_panel();
    frames(2);
  }
  ~HudScreen() { qv::set_interface_opts(nullptr); }

  static platform::sdl::AppOptions app_options(glm::ivec2 size) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::sdl::AppOptions options;
    options.width = size.x;
    options.height = size.y;
    return options;
  }

  glm::ivec2 screen;
  platform::sdl::App app;
  MatchFixture match;
  platform::Gui gui;
  qv::Opts settings;
  qv::BoardView* view = nullptr;
  qv::HUD* hud = nullptr;

  void set_theme(int theme) {
    const int old = settings.theme();
    settings.set_theme(theme);
    qv::apply_interface_theme(gui, old, theme);
  }
  // Draws the board and the interface over it.
  void draw() {
    platform::RenderingServer& r = app.rendering_server();
    r.begin_frame(screen.x, screen.y);
    view->draw(r, screen);
    gui.layout();
    gui.draw(r.get_canvas());
    r.end_frame();
  }
  // A frame, read back.
  platform::Image frame(const std::string& name = {}) {
    draw();
    platform::Image shot = app.rendering_server().screenshot();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && !name.empty())
      platform::sdl::write_png((std::filesystem::path(folder) / (name + ".png")).string(), shot);
    return shot;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      match.tree.iteration(MatchFixture::DELTA);
      draw();
    }
  }
  // Frames until the interface's transitions have played.
  void settle_ui() { frames(45); }
  glm::vec2 screen_of(int x, int y) const {
    return view->camera->cam->get_camera3d().unproject_position(match.tile(x, y).get_world_loc_3d(), glm::vec2(screen));
  }
};

}  // namespace qvtest
