#pragma once

#include <cstdint>
#include <random>

namespace qv {

// The interface's own random source (transition patterns, colour picks), apart from the match's
// seeded generator so that the look of the interface never changes a match. Main thread only.
std::mt19937& ui_random();
// Fixes the interface's random source (tests).
void seed_ui_random(std::uint32_t seed);
// A uniform real in [lo, hi].
double ui_randf(double lo, double hi);

}  // namespace qv
