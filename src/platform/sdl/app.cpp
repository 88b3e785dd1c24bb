/*
 * Runs the game's window and frame loop on SDL and OpenGL. The constructor starts the window,
 * context, renderer, audio and tree in that order, since each GL object needs a current context.
 * run() repeats run_frame(), which takes SDL events, updates sound and tree, draws and swaps.
 * Events set quitRequested_ and resizeNoticeDue_, which run_frame() acts on afterwards. Three
 * sizes meet here: window units, drawable pixels and the frame's own pixels; frame_in_window() and
 * to_frame() carry pointer positions from the first to the last.
 */
#include "platform/sdl/app.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/io/log.h"
#include "platform/sdl/png_writer.h"

namespace platform::sdl {
namespace {

// Reads SDL's error text as it throws, so it has to come straight after the failed SDL call,
// before another one can replace the message.
[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

// glGetString returns null on an error, and a null must not reach the log's %s.
const char* gl_string(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace

App::SdlLibrary::SdlLibrary() {
  // A throw here leaves this object unconstructed, so its destructor, and with it SDL_Quit, does
  // not run.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) fail("SDL could not start");
}

App::SdlLibrary::~SdlLibrary() { SDL_Quit(); }

App::App(const AppOptions& options)
    : options_(options), pacer_(options.framesPerSecond), startTime_(FramePacer::Clock::now()) {
  platform::log_format("Video driver: %s", SDL_GetCurrentVideoDriver());

  // SDL reads these attributes when it creates the window and the context; set after that they
  // would have no effect on either.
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
  // Not fatal: run() waits on the pacer whether or not swaps wait for the display.
  if (SDL_GL_SetSwapInterval(1) != 0) {
    platform::log_format("No vsync (%s); pacing frames at %d a second", SDL_GetError(), options_.framesPerSecond);
  }

  rendering_ = std::make_unique<GlRenderingServer>();
  audio_ = std::make_unique<MixerAudioServer>();
  tree_ = std::make_unique<platform::SceneTree>();
}

App::~App() = default;

// The pacer waits between frames only; after the last one run_frame() returns false and the loop
// ends without another sleep.
int App::run() {
  while (run_frame()) pacer_.wait();
  if (options_.frameTimes) std::fputs(frameTimes_.report().c_str(), stdout);
  if (screenshotFailed_) return 1;
  return tree_->is_quit_requested() ? tree_->get_exit_code() : 0;
}

bool App::run_frame() {
  const FramePacer::Clock::time_point start = FramePacer::Clock::now();
  // The first frame has no earlier start to measure from, so sound and tree get a step of 0
  // seconds.
  const double delta = framesDrawn_ == 0 ? 0.0 : std::chrono::duration<double>(start - lastFrameStart_).count();
  lastFrameStart_ = start;

  handle_events();
  if (resizeNoticeDue_) {
    // Cleared before the call, so a handler that itself changes the window mode sets up a new
    // notice for the next frame.
    resizeNoticeDue_ = false;
    if (resizeHandler_) resizeHandler_();
  }
  audio_->update(delta);  // finished sounds report before the tree's frame
  tree_->iteration(delta);
  // Decided after the iteration, so a quit the tree asks for in this frame counts at once.
  // framesDrawn_ does not include the current frame yet: with a limit of 3 this turns true while
  // it is 2.
  const bool lastFrame = quitRequested_ || tree_->is_quit_requested() ||
                         (options_.frames > 0 && framesDrawn_ + 1 >= options_.frames);

  // Read after the events, the resize handler and the iteration, all of which may change the
  // sizes.
  const glm::ivec2 window = drawable_size();
  const glm::ivec2 frame = render_size();
  rendering_->shaderTime = static_cast<float>(std::chrono::duration<double>(start - startTime_).count());
  rendering_->set_window_size(window.x, window.y);
  rendering_->begin_frame(frame.x, frame.y);
  if (drawer_) drawer_(*rendering_, frame.x, frame.y);
  rendering_->end_frame();
  if (lastFrame && !options_.screenshot.empty()) write_screenshot();
  rendering_->present();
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

glm::ivec2 App::screen_size() const {
  SDL_DisplayMode mode{};
  // SDL gives a negative index on failure; the first display stands in for it.
  const int display = std::max(SDL_GetWindowDisplayIndex(window_.get()), 0);
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return window_size();
  return {mode.w, mode.h};
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test holds for the
// desktop mode that set_fullscreen() uses.
bool App::is_fullscreen() const { return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0; }

void App::set_fullscreen(bool on) {
  // Without this a second request for full screen would save the full-screen size and place as the
  // windowed ones.
  if (on == is_fullscreen()) return;
  SDL_Window* window = window_.get();
  if (on) {
    // Saved before the window is moved or resized below; leaving full screen and window_size()
    // both rely on these values.
    SDL_GetWindowSize(window, &windowedSize_.x, &windowedSize_.y);
    SDL_GetWindowPosition(window, &windowedPosition_.x, &windowedPosition_.y);
    // The window first covers the display itself: where no window manager takes the full-screen
    // request (a bare X server), nothing else would move it.
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) == 0) {
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, bounds.x, bounds.y);
      SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
  }
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    platform::log_format("The window could not %s full screen: %s", on ? "go" : "leave", SDL_GetError());
  }
  if (!on) {
    // The same the other way: the window gets its frame, size and place back by itself.
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowedSize_.x, windowedSize_.y);
    SDL_SetWindowPosition(window, windowedPosition_.x, windowedPosition_.y);
  }
  resizeNoticeDue_ = true;
}

glm::ivec2 App::window_size() const {
  if (is_fullscreen()) return windowedSize_;
  glm::ivec2 size{0, 0};
  SDL_GetWindowSize(window_.get(), &size.x, &size.y);
  return size;
}

void App::set_window_size(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return;
  if (is_fullscreen()) {
    // Only remembered for now; set_fullscreen(false) applies it.
    windowedSize_ = size;
  } else {
    SDL_SetWindowSize(window_.get(), size.x, size.y);
  }
}

glm::ivec2 App::drawable_size() const {
  glm::ivec2 size{0, 0};
  SDL_GL_GetDrawableSize(window_.get(), &size.x, &size.y);
  return size;
}

glm::ivec2 App::render_size() const {
  // A size with a zero or negative side counts as no size of its own.
  if (renderSize_ && renderSize_->x > 0 && renderSize_->y > 0) return *renderSize_;
  return drawable_size();
}

std::optional<App::FrameRect> App::frame_in_window() const {
  const glm::ivec2 frame = render_size();
  const glm::ivec2 drawable = drawable_size();
  glm::ivec2 units{0, 0};
  SDL_GetWindowSize(window_.get(), &units.x, &units.y);
  // A side of zero would end up as a divisor in the scales here or in to_frame().
  if (drawable.x <= 0 || drawable.y <= 0 || units.x <= 0 || units.y <= 0) return std::nullopt;
  // Positions in the window's units are already the frame's pixels.
  if (frame == drawable && drawable == units) return std::nullopt;
  const GlRenderingServer::Placement placed = GlRenderingServer::place_frame(frame.x, frame.y, drawable.x, drawable.y);
  // Drawable pixels to window units (they differ on high-density screens).
  const float sx = static_cast<float>(units.x) / static_cast<float>(drawable.x);
  // A window of 1280x720 units with a drawable of 2560x1440 gives scales of 0.5, so a frame placed
  // at pixel x 320 starts at unit 160.
  const float sy = static_cast<float>(units.y) / static_cast<float>(drawable.y);
  return FrameRect{static_cast<float>(placed.x) * sx, static_cast<float>(placed.y) * sy,
                   static_cast<float>(placed.width) * sx, static_cast<float>(placed.height) * sy};
}

void App::handle_events() {
  const InputTranslator::Sink toTree = [this](const platform::InputEvent& event) { tree_->push_input(event); };
  glm::ivec2 units{0, 0};
  // Measured once for the whole queue, so the events of one frame share a single mapping even if a
  // resize is among them.
  SDL_GetWindowSize(window_.get(), &units.x, &units.y);
  const std::optional<FrameRect> placed = frame_in_window();
  const glm::ivec2 frame = render_size();
  // Touch positions go from 0 to 1 across the window, or across the frame once mapped.
  const glm::vec2 touchArea = placed ? glm::vec2(frame) : glm::vec2(units);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // The translator gets the mapped copy, while handle_event() takes the original. That order
    // also means a loss of focus releases the input after the translator has seen the event.
    input_.translate(placed ? to_frame(event, *placed, frame, units) : event, touchArea, toTree);
    handle_event(event);
  }
  input_.flush(toTree);
}

// Subtracts the frame's corner, then scales. With the frame at x 160, 960 units wide and 1920
// pixels across, there are 2 pixels to a unit: mouse x 640 becomes (640 - 160) * 2 = 960. A
// position over the left bar comes out negative; nothing is clamped.
SDL_Event App::to_frame(const SDL_Event& event, const FrameRect& placed, glm::ivec2 frame, glm::ivec2 units) {
  const glm::vec2 perUnit{static_cast<float>(frame.x) / placed.width, static_cast<float>(frame.y) / placed.height};
  const auto point = [&](float x, float y) { return (glm::vec2(x, y) - glm::vec2(placed.x, placed.y)) * perUnit; };
  const auto whole = [](float v) { return static_cast<Sint32>(std::lround(v)); };
  // A touch position, 0 to 1 across the window, as 0 to 1 across the frame.
  const auto touch = [&](float x, float y) {
    return point(x * static_cast<float>(units.x), y * static_cast<float>(units.y)) / glm::vec2(frame);
  };
  // Events without a position pass through as this plain copy.
  SDL_Event mapped = event;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const glm::vec2 p = point(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      mapped.button.x = whole(p.x);
      mapped.button.y = whole(p.y);
      break;
    }
    case SDL_MOUSEMOTION: {
      const glm::vec2 p = point(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      mapped.motion.x = whole(p.x);
      mapped.motion.y = whole(p.y);
      // Movement is a distance, so it is scaled but not shifted by the frame's corner.
      mapped.motion.xrel = whole(static_cast<float>(event.motion.xrel) * perUnit.x);
      mapped.motion.yrel = whole(static_cast<float>(event.motion.yrel) * perUnit.y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      const glm::vec2 p = point(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY));
      mapped.wheel.mouseX = whole(p.x);
      mapped.wheel.mouseY = whole(p.y);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const glm::vec2 p = touch(event.tfinger.x, event.tfinger.y);
      mapped.tfinger.x = p.x;
      mapped.tfinger.y = p.y;
      // From a share of the window to units, to frame pixels, to a share of the frame. With 1280
      // units, 2 pixels a unit and a 1920 pixel frame, 0.3 becomes 384, then 768, then 0.4.
      mapped.tfinger.dx = event.tfinger.dx * static_cast<float>(units.x) * perUnit.x / static_cast<float>(frame.x);
      mapped.tfinger.dy = event.tfinger.dy * static_cast<float>(units.y) * perUnit.y / static_cast<float>(frame.y);
      break;
    }
    case SDL_MULTIGESTURE: {
      const glm::vec2 p = touch(event.mgesture.x, event.mgesture.y);
      mapped.mgesture.x = p.x;
      mapped.mgesture.y = p.y;
      break;
    }
    default:
      break;
  }
  return mapped;
}

void App::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Only a flag: the current frame is still run and drawn, and run_frame() then reports it as
      // the last.
      quitRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
      // SDL sends this for resizes by the user and by the program alike, so set_window_size()
      // leads to a notice as well.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resizeNoticeDue_ = true;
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
    // Kept as a flag so that the last frame is still shown; run() turns it into exit status 1.
    screenshotFailed_ = true;
  }
}

}  // namespace platform::sdl
