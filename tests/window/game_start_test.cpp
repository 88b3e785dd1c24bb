// The game executable: opening its window under each video driver, screenshots of the last frame,
// quitting on request, and running with or without an audio device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/foundation/version.h"
#include "game/ui/curtain_control.h"
#include "game_process.h"
#include "platform/render/rendering_server.h"
#include "png_file.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using qvtest::GameProcess;

// Generous: a sanitizer build under a busy machine starts slowly. Normal runs take well under a second.
constexpr auto START_TIMEOUT = 20s;

// Only x11 needs a display server here, so every other driver runs regardless. A DISPLAY that is
// set but empty counts as present, since only a null result is tested.
bool no_display_for(const std::string& driver) { return driver == "x11" && std::getenv("DISPLAY") == nullptr; }

// The dummy audio driver needs no sound device, so these runs don't depend on the machine's
// hardware. The map is returned by value, and a test may change its copy before starting the game.
GameProcess::Env video_env(const std::string& driver) {
  return {{"SDL_VIDEODRIVER", driver}, {"SDL_AUDIODRIVER", "dummy"}};
}

// The first seconds show the main menu's curtain: its dark colour all round the maker's logo.
void expect_curtain_screenshot(const std::filesystem::path& file, int width, int height) {
  const platform::Image shot = qvtest::load_png(file);
  // A fatal failure returns from this helper only, not from the test that called it. It comes
  // before the pixel reads below, which need a loaded image.
  ASSERT_FALSE(shot.empty()) << "no screenshot at " << file;
  EXPECT_EQ(shot.width, width);
  EXPECT_EQ(shot.height, height);
  // The last column and row are one less than the size: for 320 x 200 the corners are (0, 0),
  // (319, 0), (0, 199) and (319, 199).
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1}, std::pair{width - 1, height - 1}}) {
    // The comparison takes a whole image, so each corner is copied into one of a single pixel.
    platform::Image corner(1, 1);
    corner.set_pixel(0, 0, shot.pixel(x, y));
    EXPECT_EQ(qvtest::pixels_unlike(corner, qv::CurtainControl::CURTAIN_COLOR), 0) << x << ", " << y;
  }
}

class GameWindow : public testing::TestWithParam<std::string> {};

TEST_P(GameWindow, ShowsTheMainMenuCurtainAndQuitsAfterTheFrameLimit) {
  if (no_display_for(GetParam())) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  qvtest::TempDir dir;
  const auto shot = dir.path() / "shot.png";
  // The frame limit ends this run by itself. The size must agree with the one checked at the end
  // of the test.
  GameProcess game({"--frames", "3", "--screenshot", shot.string(), "--size", "320x200"}, video_env(GetParam()),
                   dir.path());
  ASSERT_TRUE(game.started());
  // Waiting for the exit comes first, so the log read below is that of a finished run.
  EXPECT_EQ(game.wait(START_TIMEOUT), qvtest::exited_with(0)) << game.output() << game.errors();

  const std::string out = game.output();
  EXPECT_NE(out.find(std::string("Starting Quenvar ") + qv::GAME_VERSION + "..."), std::string::npos) << out;
  // Comparing the whole list demands exactly one such line, naming the requested driver; a
  // fallback to another one would fail here.
  EXPECT_EQ(game.lines_starting("Video driver: "), std::vector<std::string>{"Video driver: " + GetParam()});
  EXPECT_EQ(game.lines_starting("OpenGL ").size(), 1u) << out;
  expect_curtain_screenshot(shot, 320, 200);
}

struct QuitSignal {
  std::string driver;
  int signal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QuitSignal.
void PrintTo(const QuitSignal& c, std::ostream* out) { *out << c.driver << " " << strsignal(c.signal); }

class GameQuitSignal : public testing::TestWithParam<QuitSignal> {};

TEST_P(GameQuitSignal, ExitsCleanlyWithAScreenshotOfTheLastFrame) {
  if (no_display_for(GetParam().driver)) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  qvtest::TempDir dir;
  const auto shot = dir.path() / "shot.png";
  // With no frame limit given, the run is left to end by the signal.
  GameProcess game({"--screenshot", shot.string(), "--size", "200x120"}, video_env(GetParam().driver), dir.path());
  ASSERT_TRUE(game.started());
  // The audio line is the last one before the frame loop starts.
  ASSERT_TRUE(game.wait_for_output("Audio", START_TIMEOUT)) << game.output() << game.errors();
  game.send_signal(GetParam().signal);
  // A process killed by a signal's default action has no exit status of 0, so this also shows that
  // the game handled it. Startup is already over, hence the shorter limit.
  EXPECT_EQ(game.wait(10s), qvtest::exited_with(0)) << game.output() << game.errors();
  expect_curtain_screenshot(shot, 200, 120);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GameWindow, testing::Values("x11", "offscreen"));
INSTANTIATE_TEST_SUITE_P(Drivers, GameQuitSignal,
                         testing::Values(QuitSignal{"x11", SIGTERM}, QuitSignal{"offscreen", SIGTERM},
                                         QuitSignal{"offscreen", SIGINT}),
                         [](const auto& info) {
                           // Test names must be unique and may not contain spaces or dashes. The
                           // offscreen driver appears twice, so the signal is part of the name, as
                           // in offscreen_SIGINT. A third kind of signal would need its own
                           // branch.
                           return info.param.driver + (info.param.signal == SIGTERM ? "_SIGTERM" : "_SIGINT");
                         });

struct AudioCase {
  const char* name;
  const char* driver;
  const char* line;  // the start of the one audio line expected
};

void PrintTo(const AudioCase& c, std::ostream* out) { *out << "SDL_AUDIODRIVER=" << c.driver; }

class GameAudio : public testing::TestWithParam<AudioCase> {};

// Missing audio must not stop the game: each case expects exit code 0, and only the logged line
// differs.
TEST_P(GameAudio, RunsAndLogsTheAudioLineOnce) {
  const AudioCase& c = GetParam();
  // The alsa case expects audio to be unavailable, which holds only where Linux exposes no sound
  // devices.
  if (std::string(c.driver) == "alsa" && std::filesystem::exists("/dev/snd")) {
    GTEST_SKIP() << "this machine has a sound card";
  }
  qvtest::TempDir dir;
  GameProcess game({"--frames", "2"}, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", c.driver}}, dir.path());
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.wait(START_TIMEOUT), qvtest::exited_with(0)) << game.output() << game.errors();
  const auto lines = game.lines_starting("Audio");
  // Fatal, because the next check reads the first element.
  ASSERT_EQ(lines.size(), 1u) << game.output();
  EXPECT_TRUE(lines[0].starts_with(c.line)) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Drivers, GameAudio,
                         testing::Values(AudioCase{"dummy", "dummy", "Audio: driver dummy"},
                                         AudioCase{"alsa_without_card", "alsa", "Audio unavailable"},
                                         AudioCase{"unknown_driver", "no_such_driver", "Audio unavailable"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameStart, RefusesABadCommandLineBeforeOpeningAWindow) {
  // In order: a zero count, a missing value, a size without a height, a zero width and an option
  // the game does not accept.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "0"}, {"--frames"}, {"--size", "640"}, {"--size", "0x480"}, {"--fullscreen"}};
  for (const auto& args : cases) {
    qvtest::TempDir dir;
    GameProcess game(args, video_env("offscreen"), dir.path());
    // Exit code 2 marks a refused command line, while the failures tested further down give 1.
    EXPECT_EQ(game.wait(START_TIMEOUT), qvtest::exited_with(2)) << args[0];
    EXPECT_NE(game.output().find("usage: quenvar"), std::string::npos) << game.output();
    EXPECT_TRUE(game.lines_starting("Video driver").empty()) << game.output();
  }
}

TEST(GameStart, ReportsAScreenshotThatCannotBeWritten) {
  qvtest::TempDir dir;
  // The folder is never created here, so writing fails whatever the user's permissions are.
  const auto shot = dir.path() / "missing-folder" / "shot.png";
  GameProcess game({"--frames", "1", "--screenshot", shot.string()}, video_env("offscreen"), dir.path());
  EXPECT_EQ(game.wait(START_TIMEOUT), qvtest::exited_with(1)) << game.output();
  EXPECT_EQ(game.lines_starting("Screenshot: could not write ").size(), 1u) << game.output();
}

// Unlike the other x11 tests this one needs no display, so it has no skip.
TEST(GameStart, FailsWithAMessageWhenTheVideoDriverCannotStart) {
  qvtest::TempDir dir;
  GameProcess::Env env = video_env("x11");
  env["DISPLAY"] = "";  // removes it: the X11 driver then has nothing to connect to
  GameProcess game({"--frames", "1"}, env, dir.path());
  EXPECT_EQ(game.wait(START_TIMEOUT), qvtest::exited_with(1)) << game.output();
  EXPECT_EQ(game.lines_starting("Quenvar could not start: ").size(), 1u) << game.output();
}

}  // namespace
