#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_stream.h"

namespace platform {

// A small additive synthesiser for sounds made in code: tones and noise with exponential decays,
// summed into one mono buffer and normalised. Deterministic: the noise has a fixed seed.
class SoundSynth {
 public:
  static constexpr int RATE = 44100;

  explicit SoundSynth(double seconds, int rate = RATE);

  struct Tone {
    double start = 0.0;     // seconds
    double length = 0.1;    // seconds; nothing sounds outside [start, start + length)
    double frequency = 440.0;
    double endFrequency = 0.0;  // a glide to this frequency over the length; 0 keeps `frequency`
    double amplitude = 1.0;
    double attack = 0.002;  // seconds of linear rise
    double decay = 0.0;     // e-folding time in seconds of the fall after the attack; 0 holds
  };
  // A sine partial.
  void add_tone(const Tone& tone);
  // Noise shaped like a tone (the frequency fields are the cutoff of a one-pole low-pass filter,
  // gliding as for a tone; 0 leaves it unfiltered).
  void add_noise(const Tone& shape);

  // The sum, scaled so that its loudest sample reaches `peak`, with a short fade at the very end so
  // that the sound never stops on a step (left out with `fadeEnd` false, for sounds made to loop).
  std::shared_ptr<AudioSample> build(double peak = 0.8, bool fadeEnd = true) const;

  const std::vector<double>& samples() const { return samples_; }

 private:
  double envelope(const Tone& tone, double t) const;

  int rate_;
  std::vector<double> samples_;
  std::uint32_t noiseState_ = 0x1234567u;
};

}  // namespace platform
