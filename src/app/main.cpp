/*
 * Parses the command line and runs the game; the exit status is 2 for bad options, 1 for an
 * exception, and otherwise what the run returns.
 */
#include <exception>

#include "app/game_app.h"
#include "platform/io/log.h"
#include "platform/sdl/app_options.h"

int main(int argc, char** argv) {
  const platform::sdl::AppOptionsResult parsed = platform::sdl::parse_app_options(argc, argv);
  if (!parsed.ok()) {
    platform::log_format("quenvar: %s", parsed.error.c_str());
    platform::log_line(platform::sdl::APP_USAGE);
    return 2;
  }
  try {
    qv::GameApp game(parsed.options);
    return game.run();
  } catch (const std::exception& error) {
    platform::log_format("Quenvar could not start: %s", error.what());
    return 1;
  }
}
