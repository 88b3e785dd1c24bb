#include <SDL.h>

#include <chrono>
#include <exception>

#include "game/board/board_view.h"
#include "game/board/fx/menu_particles.h"
#include "game/board/match_scene.h"
#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/foundation/scene_loader.h"
#include "game/hud/game_scenes.h"
#include "game/match/unit_models.h"
#include "game/ui/main_menu.h"
#include "game/ui/styles.h"
#include "platform/io/log.h"
#include "platform/sdl/app.h"
#include "platform/ui/gui.h"

int main(int argc, char** argv) {
  const platform::sdl::AppOptionsResult parsed = platform::sdl::parse_app_options(argc, argv);
  if (!parsed.ok()) {
    platform::log_format("quenvar: %s", parsed.error.c_str());
    platform::log_line(platform::sdl::APP_USAGE);
    return 2;
  }
  try {
    qv::QVIO::init_directories();
    // Logs "Starting Quenvar ..." and reads the settings file, or falls back to the defaults.
    qv::Opts settings;
    settings.load_options();
    qv::set_interface_opts(&settings);
    platform::sdl::App app(parsed.options);
    platform::SceneTree& tree = app.scene_tree();
    platform::Gui gui(tree, app.rendering_server(),
                      {static_cast<float>(parsed.options.width), static_cast<float>(parsed.options.height)});
    qv::apply_interface_theme(gui, settings.theme(), settings.theme());
    qv::register_unit_models(tree.scenes());
    tree.get_root()->add_child(std::make_unique<qv::Music>());
    qv::register_game_scenes(tree, settings, parsed.options.seed, &app.rendering_server());
    qv::MainMenu::web_opener() = [](const std::string& address) { SDL_OpenURL(address.c_str()); };
    // The program starts at the main menu, whose curtain opens with the intro; a seed on the command
    // line names a match, which then opens at once.
    const char* first = parsed.options.seed ? qv::SceneLoader::SCENE_GAME : qv::SceneLoader::SCENE_MAIN_MENU;
    tree.switch_scene_now([&tree, first] { return tree.scenes().instantiate(first); });
    auto lastDraw = std::chrono::steady_clock::now();
    app.set_frame_drawer([&](platform::RenderingServer& rendering, int width, int height) {
      const auto now = std::chrono::steady_clock::now();
      gui.process(std::chrono::duration<double>(now - lastDraw).count());
      lastDraw = now;
      qv::draw_scene_3d(tree.get_current_scene(), rendering, {width, height});
      gui.set_viewport_size({static_cast<float>(width), static_cast<float>(height)});
      gui.layout();
      gui.draw(rendering.get_canvas());
    });
    const int status = app.run();
    if (auto* game = tree.get_root()->get_node_as<qv::Game>("Game")) qv::finish_match_threads(*game);
    return status;
  } catch (const std::exception& error) {
    platform::log_format("Quenvar could not start: %s", error.what());
    return 1;
  }
}
