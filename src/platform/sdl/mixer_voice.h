#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_stream.h"

namespace platform::sdl {

// Frames of a stream as floats, read in order: a sample in memory or an Ogg Vorbis file decoded as
// it is read. Used on the audio thread under the voice's lock.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  virtual int rate() const = 0;
  virtual int channels() const = 0;
  // Up to `frames` interleaved frames into `out`; fewer (0 at the end) when the stream runs out.
  virtual int read(float* out, int frames) = 0;
  // To a frame from the start; false when the stream cannot go there.
  virtual bool seek(std::int64_t frame) = 0;

  // A source for the stream: null when it is of no kind the mixer plays or its file cannot be opened.
  static std::unique_ptr<PcmSource> open(const std::shared_ptr<const platform::AudioStream>& stream);
};

// One voice as the mixer plays it: renders its source into the device's 16-bit frames on the audio
// thread, resampled linearly to the device's rate, with per-ear gains that glide over one buffer so
// that changes never click. The main thread starts, seeks and sets gains under the same lock.
class MixerVoice {
 public:
  MixerVoice(int deviceRate, int deviceChannels) : deviceRate_(deviceRate), deviceChannels_(deviceChannels) {}

  // Replaces the source (null: silence); `from` in frames of the source.
  void start(std::unique_ptr<PcmSource> source, bool loop, std::int64_t from, double left, double right);
  void stop();
  void seek(std::int64_t frame);
  void set_gain(double left, double right);
  // A paused voice renders silence and keeps its place.
  void set_paused(bool paused) { paused_.store(paused, std::memory_order_release); }

  // Renders `bytes` bytes of signed 16-bit frames of the device's channel count (overwriting them).
  void render(std::int16_t* out, int bytes);

  bool ended() const { return ended_.load(std::memory_order_acquire); }
  // Seconds into the source.
  double position() const;

 private:
  bool fetch(float frame[2]);
  void prime();

  const int deviceRate_;
  const int deviceChannels_;
  mutable std::mutex mutex_;
  std::unique_ptr<PcmSource> source_;
  bool loop_ = false;
  double ratio_ = 1.0;  // source frames per device frame
  double frac_ = 0.0;
  float prev_[2] = {0.0f, 0.0f};
  float next_[2] = {0.0f, 0.0f};
  bool sourceDone_ = false;
  std::vector<float> block_;
  int blockFrames_ = 0;
  int blockAt_ = 0;
  double targetLeft_ = 0.0, targetRight_ = 0.0;
  double left_ = 0.0, right_ = 0.0;
  std::int64_t consumed_ = 0;  // source frames fetched, in the current pass
  std::atomic<bool> ended_{false};
  std::atomic<bool> paused_{false};
  std::atomic<double> positionSeconds_{0.0};
};

}  // namespace platform::sdl
