// The desktop application in this process, on SDL's offscreen driver: the frame loop, quit
// requests and screenshots of the back buffer.

#include "platform/sdl/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/node.h"
#include "platform/input/input_event.h"

#include "png_file.h"
#include "support/temp_dir.h"

namespace {

class AppTest : public testing::Test {
 protected:
  // Must run before a test constructs its App, because SDL looks up these variables when its video
  // and audio subsystems start. The final 1 replaces values already set in the environment.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // With frames left at 0 the loop has no limit, so a test must step single frames or arrange a
  // quit before it calls run(), which would otherwise not return.
  static platform::sdl::AppOptions small(int frames = 0) {
    platform::sdl::AppOptions options;
    options.width = 64;
    options.height = 48;
    options.frames = frames;
    return options;
  }
};

TEST_F(AppTest, StopsAfterTheFrameLimit) {
  platform::sdl::App app(small(3));
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.frames_drawn(), 3);
  EXPECT_FALSE(app.quit_requested());
}

TEST_F(AppTest, TheCloseButtonEndsTheLoopAfterTheCurrentFrame) {
  platform::sdl::App app(small());
  EXPECT_TRUE(app.run_frame());
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
  // The event waits in SDL's queue until this call, which still draws its frame before returning
  // false: one frame before the close and one with it make 2.
  EXPECT_FALSE(app.run_frame());
  EXPECT_TRUE(app.quit_requested());
  EXPECT_EQ(app.frames_drawn(), 2);
}

TEST_F(AppTest, AQuitEventEndsRunWithAScreenshotInTheGamesClearColour) {
  qvtest::TempDir dir;
  platform::sdl::AppOptions options = small();
  options.screenshot = (dir.path() / "shot.png").string();
  platform::sdl::App app(options);
  const platform::Color orange{1.0f, 0.5f, 0.0f, 0.25f};  // alpha must not reach the file
  app.rendering_server().set_clear_color(orange);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Queued before run() starts, so the loop ends after a single frame although no frame limit is
  // set.
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.frames_drawn(), 1);

  const platform::Image shot = qvtest::load_png(options.screenshot);
  ASSERT_EQ(shot.width, 64);
  ASSERT_EQ(shot.height, 48);
  EXPECT_EQ(qvtest::pixels_unlike(shot, orange), 0);
}

// The screenshot is read from the bottom-up GL framebuffer: its first row must be the top of the
// frame. An odd width checks that rows are packed without padding.
TEST_F(AppTest, ScreenshotsKeepTheFrameUprightAndUnpadded) {
  platform::sdl::App app(small());
  platform::RenderingServer& rendering = app.rendering_server();
  rendering.set_clear_color({0.0f, 0.0f, 1.0f, 1.0f});
  // Drawn straight through the rendering server, so the frame may differ from the 64x48 window. A
  // row of 33 three-byte pixels takes 99 bytes, which GL's default pack alignment of 4 would
  // stretch to 100, skewing the rows after it.
  rendering.begin_frame(33, 20);
  rendering.get_canvas().draw_rect({{0.0f, 0.0f}, {11.0f, 10.0f}}, {1.0f, 0.0f, 0.0f, 1.0f});  // the top-left block
  rendering.end_frame();

  const platform::Image shot = rendering.screenshot();
  ASSERT_EQ(shot.width, 33);
  ASSERT_EQ(shot.height, 20);
  using Pixel = std::array<std::uint8_t, 4>;
  // The block covers columns 0 to 10 and rows 0 to 9, so (10, 9) is its last pixel and (11, 9) and
  // (0, 10) are the first ones outside. A flipped image would put red in rows 10 to 19 and fail at
  // both (0, 0) and (0, 10).
  EXPECT_EQ(shot.pixel(0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(10, 9), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(11, 9), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(shot.pixel(0, 10), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(shot.pixel(32, 19), (Pixel{0, 0, 255, 255}));
}

// Records the keys it sees and quits the tree with a chosen code when asked.
class Listener : public platform::Node {
 public:
  Listener() : Node("Listener") {
    set_process(true);
    set_process_input(true);
  }
  // Filled in step with pressed: entry i of both vectors describes the same key event.
  std::vector<platform::Key> keys;
  std::vector<bool> pressed;
  // Negative means keep running, which leaves 0 usable as an exit code.
  int quitWith = -1;

  void _input(const platform::InputEvent& event) override {
    if (const auto* key = event.as<platform::InputEventKey>()) {
      keys.push_back(key->key);
      pressed.push_back(key->pressed);
    }
  }
  void _process(double) override {
    if (quitWith >= 0) get_tree()->quit(quitWith);
  }
};

SDL_Event key_event(SDL_Keycode sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  return e;
}

TEST_F(AppTest, SdlEventsReachTheTreeAsInputEventsBeforeItsIteration) {
  platform::sdl::App app(small());
  // The tree takes ownership of the node; the raw pointer is good only while the app and its tree
  // live.
  auto* listener = app.scene_tree().get_root()->add_child(std::make_unique<Listener>());
  ASSERT_NE(listener, nullptr);
  SDL_Event press = key_event(SDLK_RETURN, true);
  // A different key from the one pressed, so Enter is still held after the frame and its action
  // can be checked below.
  SDL_Event release = key_event(SDLK_ESCAPE, false);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  ASSERT_EQ(SDL_PushEvent(&release), 1);
  EXPECT_TRUE(app.run_frame());
  EXPECT_EQ(listener->keys, (std::vector<platform::Key>{platform::Key::Enter, platform::Key::Escape}));
  EXPECT_EQ(listener->pressed, (std::vector<bool>{true, false}));
  EXPECT_TRUE(app.scene_tree().get_input().is_action_pressed("end_turn"));
  EXPECT_EQ(app.scene_tree().get_frame(), 1u);
}

TEST_F(AppTest, LosingFocusLetsGoOfHeldKeys) {
  platform::sdl::App app(small());
  SDL_Event press = key_event(SDLK_LEFT, true);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up for Left is ever pushed, so only the focus loss, queued behind the press in the same
  // frame, can clear the key and its action.
  ASSERT_EQ(SDL_PushEvent(&focus), 1);
  EXPECT_TRUE(app.run_frame());
  EXPECT_FALSE(app.scene_tree().get_input().is_key_pressed(platform::Key::Left));
  EXPECT_FALSE(app.scene_tree().get_input().is_action_pressed("camera_left"));
}

TEST_F(AppTest, TheTreesQuitEndsRunWithItsExitCode) {
  platform::sdl::App app(small());
  auto* listener = app.scene_tree().get_root()->add_child(std::make_unique<Listener>());
  EXPECT_TRUE(app.run_frame());
  // Set after a first frame that had to carry on. The next _process then quits the tree, and that
  // frame still counts, giving 2 in total across run_frame() and run().
  listener->quitWith = 3;
  EXPECT_EQ(app.run(), 3);
  EXPECT_EQ(app.frames_drawn(), 2);
}

}  // namespace
