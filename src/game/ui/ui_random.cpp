/*
 * Every draw shares one engine, seeded from random_device at first use; reseeding restarts its
 * sequence for all callers.
 */
#include "game/ui/ui_random.h"

namespace qv {

std::mt19937& ui_random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

void seed_ui_random(std::uint32_t seed) { ui_random().seed(seed); }

double ui_randf(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(ui_random()); }

}  // namespace qv
