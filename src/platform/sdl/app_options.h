#pragma once

#include <optional>
#include <string>

namespace platform::sdl {

// How the desktop application runs; set from the command line.
struct AppOptions {
  int width = 1280;         // window size in screen units
  int height = 720;
  int frames = 0;           // quit after this many frames; 0 runs until the user quits
  std::string screenshot;   // write the last frame to this PNG file; empty for none
  int framesPerSecond = 60;  // the frame pacing target
  std::optional<unsigned> seed;  // opens straight onto a new match of this seed; none starts at the menu
  bool frameTimes = false;  // print the frame times' percentiles when the run ends
};

inline constexpr const char* APP_USAGE = "usage: quenvar [--frames N] [--screenshot FILE] [--size WxH] [--seed N] [--frame-times]";

struct AppOptionsResult {
  AppOptions options;
  std::string error;  // empty when the command line was understood

  bool ok() const { return error.empty(); }
};

// Reads "--frames N" (N >= 1), "--screenshot FILE", "--size WxH" (each 1 to 16384) and
// "--seed N" (0 or more) and the flag "--frame-times". Anything else, a missing value or a value out of range is an error naming
// the argument.
AppOptionsResult parse_app_options(int argc, const char* const* argv);

}  // namespace platform::sdl
