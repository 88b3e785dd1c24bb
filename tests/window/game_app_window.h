#pragma once

// The game as the player gets it (the assembly the executable starts) in a real window on the X
// server, driven by real pointer and key events (xdotool), with what the audio device mixed
// written to a file (SDL's disk driver). Run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24".

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <glm/vec4.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/hud/side_panel.h"
#include "game/match/game.h"
#include "game/ui/main_menu.h"
#include "game/ui/options_menu.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/control.h"
#include "platform/ui/lists.h"
#include "support/data_home.h"

extern char** environ;

namespace qvtest {

// Samples the device played, per ear, 16 bits each.
struct MixedSound {
  std::vector<std::int16_t> left;
  std::vector<std::int16_t> right;
  int rate = 44100;

  // Frames heard in both ears (a torn last frame counts in neither).
  std::size_t frames() const { return std::min(left.size(), right.size()); }
  // The loudest sample of either ear in [from, to) (frames).
  int peak(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    int loudest = 0;
    const std::size_t end = std::min(to, frames());
    for (std::size_t i = from; i < end; ++i) {
      loudest = std::max({loudest, std::abs(int{left[i]}), std::abs(int{right[i]})});
    }
    return loudest;
  }
  // The root mean square of both ears in [from, to) (frames), in sample units.
  double rms(std::size_t from, std::size_t to) const {
    to = std::min(to, frames());
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
    return std::sqrt(sum / (2.0 * static_cast<double>(to - from)));
  }
  std::size_t seconds_to_frames(double seconds) const { return static_cast<std::size_t>(seconds * rate); }
};

class GameAppWindow : public DataHomeTest {
 protected:
  using Clock = std::chrono::steady_clock;
  static constexpr int SCREEN_W = 1280;
  static constexpr int SCREEN_H = 720;

  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  }
  void TearDown() override { game_.reset(); }

  // Writes the settings file the game reads as it starts: the defaults, the tutorial off, then
  // whatever `change` sets.
  void write_settings(const std::function<void(qv::Opts&)>& change = {}) {
    qv::QVIO::init_directories();
    qv::Opts settings(nullptr, "Linux");
    settings.resolution_opts = settings.get_resolution_options();
    settings.resolution = settings.resolution_opts.front();
    settings.showTutorial = false;
    if (change) change(settings);
    ASSERT_EQ(settings.save_settings(), platform::OK);
  }

  // Starts the game on the X server, at the main menu, or at a new match of `seed`.
  // A game started again reads the settings file the one before wrote.
  void start(int width = SCREEN_W, int height = SCREEN_H, std::optional<unsigned> seed = std::nullopt) {
    game_.reset();
    platform::sdl::AppOptions options;
    options.width = width;
    options.height = height;
    options.seed = seed;
    game_ = std::make_unique<qv::GameApp>(options);
    int frequency = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels_), 1) << "the audio device is open";
    ASSERT_EQ(format, AUDIO_S16SYS);
    rate_ = frequency;
  }

  // Starts at the main menu and waits until its buttons take clicks (the curtain has opened).
  void start_at_menu(int width = SCREEN_W, int height = SCREEN_H) {
    start(width, height);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(run_until(
        [&] {
          menu_ = dynamic_cast<qv::MainMenu*>(game().tree().get_current_scene());
          return menu_ != nullptr && !menu_->is_disabled() && menu_->is_title_shown();
        },
        std::chrono::seconds(30)))
        << "the main menu comes up";
  }
  // Starts at a new match of `seed` on a small map in a window of `size` and waits until the
  // player can act in it (the match has loaded, the curtain has gone and the side panel stands).
  void start_match(unsigned seed, const std::function<void(qv::Opts&)>& change = {},
                   glm::ivec2 size = {SCREEN_W, SCREEN_H}) {
    write_settings([&](qv::Opts& s) {
      s.mapSize = qv::Opts::MAP_SMALL;
      if (change) change(s);
    });
    if (HasFatalFailure()) return;
    start(size.x, size.y, seed);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for_match(std::chrono::seconds(60))) << "the match comes up";
  }
  // Runs frames until the player can act in a match (it has loaded, the curtain has gone and the
  // side panel stands); false when `timeout` ran out first.
  bool wait_for_match(std::chrono::milliseconds timeout) {
    return run_until([&] { return match_stands(true); }, timeout);
  }
  // Waits until a match loaded from a saved game has come up behind the curtain (the curtain gone).
  bool loaded_match_comes_up() {
    return run_until([&] { return match_stands(false); }, std::chrono::seconds(60));
  }
  // Whether the scene's match has loaded with its side panel and its curtain gone (with
  // `interfaceOn`, its HUD taking input too); finds `match_` and `hud_`.
  bool match_stands(bool interfaceOn) {
    match_ = game().tree().get_root()->get_node_as<qv::Game>("Game");
    hud_ = match_ ? match_->get_node_as<qv::HUD>("HUDLayer") : nullptr;
    return hud_ != nullptr && match_->LOADED && hud_->infoView != nullptr && (!interfaceOn || !hud_->is_disabled()) &&
           hud_->curtainArea->get_child_count() == 0;
  }
  // Opens the in-game menu with the side panel's button and waits until it has come in.
  qv::InGameMenu* open_ingame_menu() {
    click(*hud_->infoView->optionsButton);
    qv::InGameMenu* menu = nullptr;
    EXPECT_TRUE(run_until(
        [&] {
          menu = hud_->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
          return menu != nullptr && !menu->animating;
        },
        std::chrono::seconds(5)))
        << "the in-game menu opens";
    return menu;
  }
  // Presses a host's window button and waits until its window has come in.
  template <typename Window>
  Window* open_window(qv::MenuHost& host, platform::BaseButton& button) {
    click(button);
    Window* window = nullptr;
    EXPECT_TRUE(run_until(
        [&] {
          window = dynamic_cast<Window*>(host.menu.get());
          return window != nullptr && !window->animating;
        },
        std::chrono::seconds(5)))
        << "the window opens";
    return window;
  }
  qv::OptionsMenu* open_options(qv::MenuHost& host, platform::BaseButton& button) {
    return open_window<qv::OptionsMenu>(host, button);
  }

  // Presses the options button of the main menu and waits until the window has come in.
  qv::OptionsMenu* open_options() { return open_options(*menu_, *menu_->button_options); }

  qv::GameApp& game() { return *game_; }
  platform::sdl::App& app() { return game_->app(); }

  // Runs frames at the player's pace (60 a second) until `done` holds; false when `timeout` ran
  // out first.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      frame();
    }
    return true;
  }
  // Runs frames for as long as the game's own clock needs to pass `seconds` (it follows the wall clock).
  void run_for(double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) frame();
  }
  void frame() {
    const auto start = Clock::now();
    app().run_frame();
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }

  // --- input through the X server ---
  // Runs xdotool with these arguments and waits for it; returns what it printed.
  std::string xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string printed = (home.path() / "xdotool.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "xdotool is installed";
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool " << args.front();
    std::ifstream in(printed);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Where the X server has the game's window, and its size: x, y, width, height.
  glm::ivec4 x_window_geometry() {
    // The test's process has the one window.
    std::string id = xdotool({"search", "--pid", std::to_string(getpid())});
    id = id.substr(0, id.find('\n'));
    if (id.empty()) return {};
    // "Window N", "  Position: X,Y (screen: 0)", "  Geometry: WxH"
    const std::string text = xdotool({"getwindowgeometry", id});
    glm::ivec4 g{0, 0, 0, 0};
    if (const std::size_t at = text.find("Position: "); at != std::string::npos) {
      std::sscanf(text.c_str() + at, "Position: %d,%d", &g.x, &g.y);
    }
    if (const std::size_t at = text.find("Geometry: "); at != std::string::npos) {
      std::sscanf(text.c_str() + at, "Geometry: %dx%d", &g.z, &g.w);
    }
    return g;
  }
  // A point of the frame (the interface's coordinates) on the screen.
  glm::ivec2 on_screen(glm::vec2 point) {
    glm::ivec2 windowAt{0, 0};
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GetWindowPosition(window, &windowAt.x, &windowAt.y);
    const glm::ivec2 frameSize = app().render_size();
    const glm::ivec2 drawable = app().drawable_size();
    glm::vec2 inWindow = point;
    if (frameSize != drawable) {
      const auto placed = platform::sdl::GlRenderingServer::place_frame(frameSize.x, frameSize.y, drawable.x, drawable.y);
      inWindow = {placed.x + point.x * placed.width / frameSize.x, placed.y + point.y * placed.height / frameSize.y};
    }
    return windowAt + glm::ivec2(std::lround(inWindow.x), std::lround(inWindow.y));
  }
  // Moves the pointer over the point, presses and releases the left button, a few frames apart
  // as a player's click is.
  void click_at(glm::vec2 point) {
    const glm::ivec2 at = on_screen(point);
    xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
    run_frames(4);
    xdotool({"mousedown", "1"});
    run_frames(4);
    xdotool({"mouseup", "1"});
    run_frames(4);
  }
  void click(const platform::Control& control) {
    const platform::Rect2 r = control.get_global_rect();
    click_at(r.position + r.size * 0.5f);
  }
  // Opens the list and clicks its item of `index`.
  void choose(platform::OptionButton& list, int index) {
    click(list);
    platform::PopupList& popup = list.get_popup();
    ASSERT_TRUE(run_until([&] { return popup.is_open(); }, std::chrono::seconds(3))) << "the list opens";
    const platform::Rect2 rows = popup.get_list_rect();
    const glm::vec2 origin = popup.get_global_rect().position;
    click_at(origin + glm::vec2(rows.position.x + rows.size.x * 0.5f,
                                rows.position.y + 2.0f + (static_cast<float>(index) + 0.5f) * popup.item_height()));
    ASSERT_TRUE(run_until([&] { return !popup.is_open(); }, std::chrono::seconds(3))) << "the list closes";
  }
  // A key by its X name ("Escape", "Return", "a").
  void key(const std::string& name) {
    xdotool({"key", name});
    run_frames(4);
  }
  void run_frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // --- the mixed sound ---
  std::string sound_file() const { return (home.path() / "mixed.raw").string(); }
  // Frames the device has mixed so far.
  std::size_t sound_frames() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(sound_file(), error);
    return error ? 0 : static_cast<std::size_t>(bytes) / (2u * static_cast<std::size_t>(std::max(channels_, 1)));
  }
  // What the device mixed from frame `from` on.
  MixedSound sound_since(std::size_t from) const {
    MixedSound out;
    out.rate = rate_;
    std::ifstream in(sound_file(), std::ios::binary);
    const std::size_t frameBytes = 2u * static_cast<std::size_t>(channels_);
    in.seekg(static_cast<std::streamoff>(from * frameBytes));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frames = bytes.size() / frameBytes;
    for (std::size_t f = 0; f < frames; ++f) {
      std::int16_t l = 0;
      std::int16_t r = 0;
      std::memcpy(&l, bytes.data() + f * frameBytes, 2);
      std::memcpy(&r, bytes.data() + f * frameBytes + (channels_ > 1 ? 2 : 0), 2);
      out.left.push_back(l);
      out.right.push_back(r);
    }
    return out;
  }
  // Runs frames until the device has mixed `seconds` more of sound (false after `timeout`).
  bool mix_for(double seconds, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const std::size_t until = sound_frames() + static_cast<std::size_t>(seconds * rate_);
    return run_until([&] { return sound_frames() >= until; }, timeout);
  }

  // --- the screen ---
  // The frame as the player sees it; with QV_TEST_IMAGES set to a folder it is also written
  // there under `name`.
  platform::Image screenshot(const char* name = nullptr) {
    platform::RenderingServer& r = app().rendering_server();
    const glm::ivec2 size = app().render_size();
    r.begin_frame(size.x, size.y);
    game().draw(r, size.x, size.y);
    r.end_frame();
    platform::Image shot = r.screenshot();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && name != nullptr) {
      platform::sdl::write_png((std::filesystem::path(folder) / (std::string(name) + ".png")).string(), shot);
    }
    return shot;
  }

  ScopedEnv video_{"SDL_VIDEODRIVER", "x11"};
  ScopedEnv audioDriver_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv audioFile_{"SDL_DISKAUDIOFILE", sound_file()};
  std::unique_ptr<qv::GameApp> game_;
  qv::MainMenu* menu_ = nullptr;
  qv::Game* match_ = nullptr;
  qv::HUD* hud_ = nullptr;
  int channels_ = 2;
  int rate_ = 44100;
};

}  // namespace qvtest
