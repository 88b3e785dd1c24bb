#include "app/game_app.h"

#include <SDL.h>

#include "game/board/fx/menu_particles.h"
#include "game/hud/match_scene.h"
#include "game/foundation/audio.h"
#include "game/foundation/music.h"
#include "game/foundation/qvio.h"
#include "game/foundation/scene_loader.h"
#include "game/hud/game_scenes.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "game/ui/main_menu.h"
#include "game/ui/styles.h"
#include "platform/sdl/app.h"
#include "platform/ui/gui.h"

namespace qv {

GameApp::GameApp(const platform::sdl::AppOptions& options) {
  QVIO::init_directories();
  app_ = std::make_unique<platform::sdl::App>(options);
  platform::SceneTree& tree = app_->scene_tree();
  gui_ = std::make_unique<platform::Gui>(tree, app_->rendering_server(),
                                         glm::vec2{static_cast<float>(options.width), static_cast<float>(options.height)});
  // The settings set the bus volumes as they start, so the Audio node comes first.
  audio_ = tree.get_root()->create_child<Audio>();
  display_ = std::make_unique<SdlDisplay>(*app_);
  host_ = std::make_unique<GameOptsHost>(tree, gui_.get(), *display_);
  settings_.set_host(host_.get());
  // Logs "Starting Quenvar ...", reads the settings file or falls back to the defaults, applies
  // the volumes and a stored full screen.
  settings_.load_options();
  display_->on_resized = [this] { settings_.screen_resized(); };
  app_->set_resize_handler([this] { display_->resized(); });
  set_interface_opts(&settings_);
  set_interface_display(display_.get());
  apply_interface_theme(*gui_, settings_.theme(), settings_.theme());

  register_unit_models(tree.scenes());
  music_ = tree.get_root()->create_child<Music>();
  register_game_scenes(tree, settings_, options.seed, &app_->rendering_server());
  MainMenu::web_opener() = [](const std::string& address) { SDL_OpenURL(address.c_str()); };
  // The program starts at the main menu, whose curtain opens with the intro; a seed names a
  // match, which then opens at once.
  const char* first = options.seed ? SceneLoader::SCENE_GAME : SceneLoader::SCENE_MAIN_MENU;
  tree.switch_scene_now([&tree, first] { return tree.scenes().instantiate(first); });
  lastDraw_ = std::chrono::steady_clock::now();
  app_->set_frame_drawer([this](platform::RenderingServer& rendering, int width, int height) { draw(rendering, width, height); });
}

GameApp::~GameApp() {
  finish_match();
  app_->set_frame_drawer({});
  app_->set_resize_handler({});
  display_->on_resized = {};
  MainMenu::web_opener() = {};
  set_interface_display(nullptr);
  set_interface_opts(nullptr);
  settings_.set_host(nullptr);
}

platform::SceneTree& GameApp::tree() { return app_->scene_tree(); }

int GameApp::run() {
  const int status = app_->run();
  finish_match();
  return status;
}

void GameApp::finish_match() {
  if (auto* game = tree().get_root()->get_node_as<Game>("Game")) finish_match_threads(*game);
}

void GameApp::draw(platform::RenderingServer& rendering, int width, int height) {
  const auto now = std::chrono::steady_clock::now();
  gui_->process(std::chrono::duration<double>(now - lastDraw_).count());
  lastDraw_ = now;
  draw_scene_3d(tree().get_current_scene(), rendering, {width, height});
  gui_->set_viewport_size({static_cast<float>(width), static_cast<float>(height)});
  // The drawing lays the controls out first.
  gui_->draw(rendering.get_canvas());
}

}  // namespace qv
