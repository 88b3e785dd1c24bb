#include "platform/sdl/app.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/io/log.h"
#include "platform/sdl/png_writer.h"

namespace platform::sdl {
namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

const char* gl_string(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace

App::SdlLibrary::SdlLibrary() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) fail("SDL could not start");
}

App::SdlLibrary::~SdlLibrary() { SDL_Quit(); }

App::App(const AppOptions& options)
    : options_(options), pacer_(options.framesPerSecond), startTime_(FramePacer::Clock::now()) {
  platform::log_format("Video driver: %s", SDL_GetCurrentVideoDriver());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  window_.reset(SDL_CreateWindow("Quenvar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                 options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) fail("The window could not be opened");
  context_.reset(SDL_GL_CreateContext(window_.get()));
  if (!context_) fail("No OpenGL 3.3 core context");
  platform::log_format("OpenGL %s, renderer %s", gl_string(GL_VERSION), gl_string(GL_RENDERER));
  if (SDL_GL_SetSwapInterval(1) != 0) {
    platform::log_format("No vsync (%s); pacing frames at %d a second", SDL_GetError(), options_.framesPerSecond);
  }

  rendering_ = std::make_unique<GlRenderingServer>();
  audio_ = std::make_unique<MixerAudioServer>();
  tree_ = std::make_unique<platform::SceneTree>();
}

App::~App() = default;

int App::run() {
  while (run_frame()) pacer_.wait();
  if (options_.frameTimes) std::fputs(frameTimes_.report().c_str(), stdout);
  if (screenshotFailed_) return 1;
  return tree_->is_quit_requested() ? tree_->get_exit_code() : 0;
}

bool App::run_frame() {
  const FramePacer::Clock::time_point start = FramePacer::Clock::now();
  const double delta = framesDrawn_ == 0 ? 0.0 : std::chrono::duration<double>(start - lastFrameStart_).count();
  lastFrameStart_ = start;

  handle_events();
  audio_->update(delta);  // finished sounds report before the tree's frame
  tree_->iteration(delta);
  const bool lastFrame = quitRequested_ || tree_->is_quit_requested() ||
                         (options_.frames > 0 && framesDrawn_ + 1 >= options_.frames);

  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_.get(), &width, &height);
  rendering_->shaderTime = static_cast<float>(std::chrono::duration<double>(start - startTime_).count());
  rendering_->begin_frame(width, height);
  if (drawer_) drawer_(*rendering_, width, height);
  rendering_->end_frame();
  if (lastFrame && !options_.screenshot.empty()) write_screenshot();
  SDL_GL_SwapWindow(window_.get());
  if (options_.frameTimes) {
    const FramePacer::Clock::time_point end = FramePacer::Clock::now();
    // The first frame has no interval; its work (the first uploads) still counts.
    frameTimes_.add(framesDrawn_ == 0 ? std::chrono::duration<double>(end - start).count() : delta,
                    std::chrono::duration<double>(end - start).count());
  }
  ++framesDrawn_;
  return !lastFrame;
}

void App::handle_events() {
  const InputTranslator::Sink toTree = [this](const platform::InputEvent& event) { tree_->push_input(event); };
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  const glm::vec2 windowSize{static_cast<float>(width), static_cast<float>(height)};
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    input_.translate(event, windowSize, toTree);
    handle_event(event);
  }
  input_.flush(toTree);
}

void App::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quitRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
      // Keys and buttons let go of while the window is not focused never report their release.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tree_->get_input().release_all();
      break;
    default:
      break;
  }
}

void App::write_screenshot() {
  const platform::Image image = rendering_->screenshot();
  if (write_png(options_.screenshot, image)) {
    platform::log_format("Screenshot: %s (%dx%d)", options_.screenshot.c_str(), image.width, image.height);
  } else {
    platform::log_format("Screenshot: could not write %s", options_.screenshot.c_str());
    screenshotFailed_ = true;
  }
}

}  // namespace platform::sdl
