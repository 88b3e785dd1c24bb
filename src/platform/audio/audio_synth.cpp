/*
 * Sums tones and low-passed noise into one mono buffer of doubles, then renders it as an audio
 * sample. The constructor fixes the buffer's length, the add calls mix into it, and build only
 * reads it, so sounds can be layered and built again. Both adders take their loudness from the
 * same envelope. Noise state carries over from one noise call to the next, so the order of those
 * calls changes the result.
 */
#include "platform/audio/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

SoundSynth::SoundSynth(double seconds, int rate) : rate_(std::max(rate, 1)) {
  // An infinite or NaN length gives an empty buffer; finite ones are held to 0 to 60 seconds.
  const double frames = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 60.0) * rate_ : 0.0;
  samples_.assign(static_cast<std::size_t>(std::lround(frames)), 0.0);
}

double SoundSynth::envelope(const Tone& tone, double t) const {
  if (t < 0.0 || t >= tone.length) return 0.0;
  if (tone.attack > 0.0 && t < tone.attack) return tone.amplitude * t / tone.attack;
  // Decay counts from the end of the attack, so the level falls from exactly the peak without a
  // jump.
  const double after = t - std::max(tone.attack, 0.0);
  return tone.decay > 0.0 ? tone.amplitude * std::exp(-after / tone.decay) : tone.amplitude;
}

void SoundSynth::add_tone(const Tone& tone) {
  const double end = tone.endFrequency > 0.0 ? tone.endFrequency : tone.frequency;
  double phase = 0.0;
  // Truncation can pick a frame just before the start; t is then negative and the envelope
  // silences it.
  const auto first = static_cast<std::size_t>(std::max(0.0, tone.start * rate_));
  for (std::size_t i = first; i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_ - tone.start;
    if (t >= tone.length) break;
    const double f = tone.frequency + (end - tone.frequency) * std::clamp(t / tone.length, 0.0, 1.0);
    // Phase is accumulated step by step so that a gliding frequency bends the wave without
    // breaking it.
    phase += 2.0 * std::numbers::pi * f / rate_;
    samples_[i] += envelope(tone, t) * std::sin(phase);
  }
}

void SoundSynth::add_noise(const Tone& shape) {
  const double end = shape.endFrequency > 0.0 ? shape.endFrequency : shape.frequency;
  double filtered = 0.0;
  const auto first = static_cast<std::size_t>(std::max(0.0, shape.start * rate_));
  for (std::size_t i = first; i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_ - shape.start;
    if (t >= shape.length) break;
    noiseState_ = noiseState_ * 1664525u + 1013904223u;
    // The upper 24 bits map to [-1, 1); the low bits of such a generator repeat after short
    // periods.
    const double white = static_cast<double>(noiseState_ >> 8) / (1u << 24) * 2.0 - 1.0;
    const double cutoff = shape.frequency + (end - shape.frequency) * std::clamp(t / shape.length, 0.0, 1.0);
    if (cutoff > 0.0) {
      const double k = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate_);
      filtered += k * (white - filtered);
    } else {
      filtered = white;
    }
    samples_[i] += envelope(shape, t) * filtered;
  }
}

std::shared_ptr<AudioSample> SoundSynth::build(double peak, bool fadeEnd) const {
  double loudest = 0.0;
  for (double s : samples_) loudest = std::max(loudest, std::abs(s));
  // A silent buffer gets scale 0 instead of a division by zero.
  const double scale = loudest > 0.0 ? std::clamp(peak, 0.0, 1.0) / loudest : 0.0;
  std::vector<float> out(samples_.size());
  const std::size_t tail = fadeEnd ? std::min<std::size_t>(samples_.size(), static_cast<std::size_t>(rate_ / 200)) : 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    double s = samples_[i] * scale;
    const std::size_t fromEnd = samples_.size() - i;
    // At 44100 Hz the tail is 220 frames, falling from 219/220 to exactly 0. A tail of 0 never
    // matches, as fromEnd is at least 1.
    if (fromEnd <= tail) s *= static_cast<double>(fromEnd - 1) / static_cast<double>(tail);
    out[i] = static_cast<float>(s);
  }
  return std::make_shared<AudioSample>(rate_, 1, std::move(out));
}

}  // namespace platform
