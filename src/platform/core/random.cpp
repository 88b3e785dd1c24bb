/*
 * Produces random integers and doubles from one 64-bit state guarded by a mutex. Public calls take
 * the lock and the _locked helpers expect it held; the mutex is not recursive, so a helper must
 * not call a public method. Rejection sampling keeps integer ranges even, which means one call may
 * consume several draws.
 */
#include "platform/core/random.h"

#include <chrono>
#include <cmath>
#include <random>
#include <utility>

namespace platform {

// The increment must be odd for the state to run through its full period. No lock is needed, as no
// other thread can hold the object yet.
Random::Random(std::uint64_t seed, std::uint64_t stream) : increment_((stream << 1u) | 1u) { seed_locked(seed); }

void Random::seed(std::uint64_t seed) {
  std::lock_guard lock(mutex_);
  seed_locked(seed);
}

std::uint64_t Random::get_seed() const {
  std::lock_guard lock(mutex_);
  return seed_;
}

void Random::randomize() { seed(entropy_seed()); }

std::uint64_t Random::entropy_seed() {
  std::random_device device;
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ((high << 32) | low) ^ (ticks * 0x9E3779B97F4A7C15ull);
}

std::uint32_t Random::randi() {
  std::lock_guard lock(mutex_);
  return next_locked();
}

double Random::randf() {
  std::lock_guard lock(mutex_);
  // Dividing by 2^32 keeps the largest draw just below 1.
  return next_locked() * (1.0 / 4294967296.0);
}

void Random::randf_fill(double* out, std::size_t count) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < count; ++i) out[i] = next_locked() * (1.0 / 4294967296.0);
}

std::int64_t Random::randi_range(std::int64_t from, std::int64_t to) {
  if (from > to) std::swap(from, to);
  // Unsigned subtraction cannot overflow, even from the lowest to the highest int64; -5 to 5 gives
  // a span of 10.
  const std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
  std::lock_guard lock(mutex_);
  std::uint64_t offset;
  if (span < 0xFFFFFFFFull) {
    offset = bounded_locked(static_cast<std::uint32_t>(span + 1));
  } else if (span == 0xFFFFFFFFull) {
    // Here span + 1 would wrap to 0 in 32 bits, and a raw draw already covers the range.
    offset = next_locked();
  } else {
    // Wider than 32 bits: draw 64 bits and reject the uneven tail.
    const std::uint64_t bound = span + 1;  // 0 stands for the whole 64-bit range
    for (;;) {
      // Drawn in its own statement because the order of two calls within one expression is not
      // fixed, and the sequence must be reproducible.
      const std::uint64_t high = next_locked();
      const std::uint64_t r = (high << 32) | next_locked();
      if (bound == 0) {
        offset = r;
        break;
      }
      const std::uint64_t threshold = (0 - bound) % bound;
      if (r >= threshold) {
        offset = r % bound;
        break;
      }
    }
  }
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + offset);
}

double Random::randf_range(double from, double to) {
  const double r = randf();
  const double value = from + (to - from) * r;
  // Rounding can land on `to` itself when the range is wide; keep the upper end open.
  return (value >= to && from < to) ? std::nextafter(to, from) : value;
}

std::uint32_t Random::next_locked() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + increment_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

// For bound 10 the threshold is 2^32 mod 10 = 6, so draws 0 to 5 are rejected and the 4294967290
// left divide evenly by 10. The bound must not be 0.
std::uint32_t Random::bounded_locked(std::uint32_t bound) {
  // Rejects the few lowest values so that every remainder is equally likely.
  const std::uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const std::uint32_t r = next_locked();
    if (r >= threshold) return r % bound;
  }
}

void Random::seed_locked(std::uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  // One step before and one after adding the seed mix it into the state, so the first output is
  // not taken from the bare seed.
  next_locked();
  state_ += seed;
  next_locked();
}

}  // namespace platform
