#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/frame_times.h"
#include "platform/core/scene_tree.h"
#include "platform/sdl/app_options.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/gl_rendering_server.h"
#include "platform/sdl/mixer_audio_server.h"
#include "platform/sdl/sdl_input.h"

namespace platform::sdl {

// The desktop application: SDL with one window and its OpenGL 3.3 core context, the renderer, the
// audio device, the scene tree and the frame loop. Each frame hands the pending SDL events to the
// tree as input events, runs the tree's iteration, draws and shows the frame. SDL turns the
// window's close button, SIGINT and SIGTERM into a quit request; that, or the tree's quit, ends the
// loop after the frame in which it arrived.
class App {
 public:
  // Throws std::runtime_error when SDL, the window or the GL context cannot be started. A missing
  // audio device is not an error: the game then runs silently.
  explicit App(const AppOptions& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Frames until a quit request or the frame limit; returns the process exit status: 1 when the
  // screenshot that was asked for could not be written, else the tree's exit code (0 unless the
  // game quit with another).
  int run();

  // One frame: hand the pending events to the tree, run its iteration, draw, write the screenshot when this is the last frame
  // and one was asked for, show the frame. False once the last frame has been shown.
  bool run_frame();

  // What the game draws into each frame, after the tree's iteration: meshes and the screen canvas
  // of the renderer, for a frame of the given size in pixels.
  using FrameDrawer = std::function<void(platform::RenderingServer& rendering, int width, int height)>;
  void set_frame_drawer(FrameDrawer drawer) { drawer_ = std::move(drawer); }

  // --- the window ---
  // The size of the screen the window is on (its display's desktop mode), in screen units.
  glm::ivec2 screen_size() const;
  bool is_fullscreen() const;
  // Full screen covers the whole display at the display's own mode. Leaving it gives the window
  // back the size and place it had before.
  void set_fullscreen(bool on);
  // The window's size outside full screen: its size now, or in full screen the size it returns to.
  glm::ivec2 window_size() const;
  void set_window_size(glm::ivec2 size);
  // Frames are drawn at the window's drawable size, or at a size of their own: such frames are
  // scaled into the window keeping their shape (with black bars where the shapes differ). Either
  // way the mouse and touch positions the tree gets are in the frame's pixels.
  void set_render_size(std::optional<glm::ivec2> size) { renderSize_ = size; }
  glm::ivec2 render_size() const;
  // The window's drawable size in pixels.
  glm::ivec2 drawable_size() const;
  // Runs at the start of a frame when the window's size has changed since the last frame, and
  // once after each change of the window mode, whether the size changed or not.
  void set_resize_handler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }

  bool quit_requested() const { return quitRequested_; }
  int frames_drawn() const { return framesDrawn_; }
  bool screenshot_failed() const { return screenshotFailed_; }

  platform::RenderingServer& rendering_server() { return *rendering_; }
  platform::AudioServer& audio_server() { return *audio_; }
  platform::SceneTree& scene_tree() { return *tree_; }

 private:
  struct SdlLibrary {
    SdlLibrary();
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
  };
  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
  };

  void handle_events();
  void handle_event(const SDL_Event& event);
  // Where the frame lies in the window, in the window's units: x, y, width, height; none when
  // the window's units are the frame's pixels.
  struct FrameRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
  };
  std::optional<FrameRect> frame_in_window() const;
  // The event with its positions moved from the window's units into the frame's pixels.
  static SDL_Event to_frame(const SDL_Event& event, const FrameRect& placed, glm::ivec2 frame, glm::ivec2 units);
  void write_screenshot();

  AppOptions options_;
  platform::FrameTimes frameTimes_;
  // Declared in the order of start-up; they are torn down in reverse.
  SdlLibrary sdl_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<void, ContextDeleter> context_;
  std::unique_ptr<GlRenderingServer> rendering_;
  std::unique_ptr<MixerAudioServer> audio_;
  // Nodes may hold renderer and audio resources, so the tree goes first.
  std::unique_ptr<platform::SceneTree> tree_;
  InputTranslator input_;
  FramePacer pacer_;
  FrameDrawer drawer_;
  std::function<void()> resizeHandler_;
  std::optional<glm::ivec2> renderSize_;
  // Where the window was, and how big, before it went full screen.
  glm::ivec2 windowedSize_{0, 0};
  glm::ivec2 windowedPosition_{0, 0};
  bool resizeNoticeDue_ = false;

  FramePacer::Clock::time_point startTime_;
  FramePacer::Clock::time_point lastFrameStart_{};
  bool quitRequested_ = false;
  bool screenshotFailed_ = false;
  int framesDrawn_ = 0;
};

}  // namespace platform::sdl
