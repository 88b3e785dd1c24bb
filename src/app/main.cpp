#include <exception>

#include "game/board/board_view.h"
#include "game/board/match_scene.h"
#include "game/foundation/opts.h"
#include "game/foundation/version.h"
#include "game/ui/styles.h"
#include "game/match/unit_models.h"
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
  platform::log_format("Starting Quenvar %s...", qv::GAME_VERSION);
  try {
    platform::sdl::App app(parsed.options);
    // Until the main menu takes over, the game opens straight onto a new match with the
    // settings' defaults.
    const qv::Opts settings;
    platform::SceneTree& tree = app.scene_tree();
    // The interface of the tree: the in-game interface's controls are laid out and drawn over the
    // board each frame.
    platform::Gui gui(tree, app.rendering_server());
    qv::apply_interface_theme(gui, qv::interface_theme(), qv::interface_theme());
    qv::register_unit_models(tree.scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, parsed.options.seed, &app.rendering_server());
    qv::Game* game = scene.root.get();
    qv::BoardView* view = scene.view;
    tree.get_root()->add_child(std::move(scene.root));
    tree.set_current_scene(game);
    app.set_frame_drawer([view, &gui](platform::RenderingServer& rendering, int width, int height) {
      view->draw(rendering, {width, height});
      gui.set_viewport_size({static_cast<float>(width), static_cast<float>(height)});
      gui.process(1.0 / 60.0);
      gui.layout();
      gui.draw(rendering.get_canvas());
    });
    const int status = app.run();
    qv::finish_match_threads(*game);
    return status;
  } catch (const std::exception& error) {
    platform::log_format("Quenvar could not start: %s", error.what());
    return 1;
  }
}
