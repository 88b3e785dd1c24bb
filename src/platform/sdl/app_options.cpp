/*
 * Turns the command line into AppOptions, walking the arguments once from left to right. Names are
 * checked before a value is taken, and the first problem ends the walk with a message in the
 * result. A repeated option overwrites the earlier one.
 */
#include "platform/sdl/app_options.h"

#include <charconv>
#include <climits>
#include <string_view>

namespace platform::sdl {
namespace {

constexpr int MAX_WINDOW_SIDE = 16384;

// A whole decimal number from min to max that fills the text, or false.
bool parse_int(std::string_view text, int min, int max, int& value) {
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The end check turns away trailing text such as "12a"; empty text already fails in from_chars.
  // The output stays untouched on failure.
  if (error != std::errc() || end != text.data() + text.size() || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. Both sides are written together or not at all.
bool parse_size(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!parse_int(text.substr(0, x), 1, MAX_WINDOW_SIDE, w) || !parse_int(text.substr(x + 1), 1, MAX_WINDOW_SIDE, h)) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

}  // namespace

AppOptionsResult parse_app_options(int argc, const char* const* argv) {
  AppOptionsResult result;
  AppOptions& options = result.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--frame-times") {
      options.frameTimes = true;
      continue;
    }
    if (arg != "--frames" && arg != "--screenshot" && arg != "--size" && arg != "--seed") {
      result.error = "unknown argument \"" + std::string(arg) + "\"";
      return result;
    }
    if (i + 1 >= argc) {
      result.error = std::string(arg) + " needs a value";
      return result;
    }
    // Steps over the value, so the loop does not read it as an option.
    const std::string_view value = argv[++i];
    bool good = true;
    if (arg == "--frames") {
      good = parse_int(value, 1, INT_MAX, options.frames);
    } else if (arg == "--seed") {
      int seed = 0;
      good = parse_int(value, 0, INT_MAX, seed);
      options.seed = static_cast<unsigned>(seed);
    } else if (arg == "--screenshot") {
      good = !value.empty();
      options.screenshot = value;
    } else {
      good = parse_size(value, options.width, options.height);
    }
    if (!good) {
      result.error = "bad value \"" + std::string(value) + "\" for " + std::string(arg);
      return result;
    }
  }
  return result;
}

}  // namespace platform::sdl
