#include "game/foundation/version.h"
#include "platform/io/log.h"

int main() {
  platform::log_format("Starting Quenvar %s...", qv::GAME_VERSION);
  return 0;
}
