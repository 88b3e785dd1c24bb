#pragma once

#include <chrono>
#include <memory>

#include "app/sdl_display.h"
#include "game/foundation/opts.h"
#include "game/hud/settings_host.h"
#include "platform/sdl/app_options.h"

namespace platform {
class Gui;
class RenderingServer;
class SceneTree;
namespace sdl {
class App;
}
}  // namespace platform

namespace qv {

class Audio;
class Music;

// The game as the player gets it, assembled in one place for the executable and the end-to-end
// tests: the per-user folders, the desktop window with its renderer and audio device, the Audio
// node, the settings with their host (volumes to the buses, window mode and size, theme, star and
// cloud quality), the display, the interface and its theme, the unit models, the music, the
// game's scenes with the scene switcher, the web opener, the first scene and the frame drawer.
class GameApp {
 public:
  // Starts at the main menu, or with a seed in the options at a new match of that seed. Throws
  // std::runtime_error when the window cannot be opened.
  explicit GameApp(const platform::sdl::AppOptions& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Frames until the player quits or the frame limit is reached, then the match's worker threads
  // are joined; returns the process exit status.
  int run();

  // What each frame shows, drawn into `rendering`: the current scene's board, then the interface.
  void draw(platform::RenderingServer& rendering, int width, int height);

  platform::sdl::App& app() { return *app_; }
  platform::SceneTree& tree();
  platform::Gui& gui() { return *gui_; }
  Opts& settings() { return settings_; }
  SdlDisplay& display() { return *display_; }
  Audio& audio() { return *audio_; }
  Music& music() { return *music_; }

 private:
  void finish_match();

  // The scenes read the settings, so they outlive the window and its tree.
  Opts settings_;
  std::unique_ptr<platform::sdl::App> app_;
  std::unique_ptr<platform::Gui> gui_;
  std::unique_ptr<SdlDisplay> display_;
  std::unique_ptr<GameOptsHost> host_;
  Audio* audio_ = nullptr;
  Music* music_ = nullptr;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace qv
