/*
 * Reads a stream as float frames and renders it, resampled, into the device's 16-bit output.
 * start() and seek() place the source and call prime(), which loads two neighbouring frames;
 * render() moves between those two and calls fetch() for each source frame it passes, and fetch()
 * refills a block from the PcmSource when that runs out. The source, the block, the gains and the
 * interpolation state are touched only under the mutex, while the ended, paused and position
 * values are atomics that can be read without it. The end of a stream travels from an empty read()
 * through sourceDone_ to ended_.
 */
#include "platform/sdl/mixer_voice.h"

#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// Frames asked for per refill. start() gives the block two floats for each, so a source must not
// report more than two channels.
constexpr int BLOCK_FRAMES = 512;

class SampleSource final : public PcmSource {
 public:
  explicit SampleSource(std::shared_ptr<const platform::AudioSample> sample) : sample_(std::move(sample)) {}
  int rate() const override { return sample_->get_mix_rate(); }
  int channels() const override { return sample_->get_channels(); }
  int read(float* out, int frames) override {
    // With 1000 frames in the sample, reads of 512 return 512, then 488, then 0.
    const std::int64_t left = sample_->get_frame_count() - at_;
    const int n = static_cast<int>(std::clamp<std::int64_t>(left, 0, frames));
    const int ch = channels();
    std::copy_n(sample_->get_data().data() + at_ * ch, static_cast<std::size_t>(n) * static_cast<std::size_t>(ch), out);
    at_ += n;
    return n;
  }
  bool seek(std::int64_t frame) override {
    // The clamp keeps read()'s offset inside the data; a seek past the end succeeds and the next
    // read returns 0.
    at_ = std::clamp<std::int64_t>(frame, 0, sample_->get_frame_count());
    return true;
  }

 private:
  // Shared ownership keeps the sample's data alive for as long as the source reads from it.
  std::shared_ptr<const platform::AudioSample> sample_;
  std::int64_t at_ = 0;
};

class VorbisSource final : public PcmSource {
 public:
  static std::unique_ptr<VorbisSource> open(const platform::OggStream& stream) {
    int error = 0;
    stb_vorbis* file = stb_vorbis_open_filename(stream.get_path().c_str(), &error, nullptr);
    if (!file) return nullptr;
    return std::unique_ptr<VorbisSource>(new VorbisSource(file));
  }
  ~VorbisSource() override { stb_vorbis_close(file_); }
  VorbisSource(const VorbisSource&) = delete;
  VorbisSource& operator=(const VorbisSource&) = delete;

  int rate() const override { return static_cast<int>(info_.sample_rate); }
  // A file with more channels is read as two, which is what the block has room for.
  int channels() const override { return std::min(info_.channels, 2); }
  int read(float* out, int frames) override {
    // The library takes the buffer's size in floats but returns frames per channel: 512 stereo
    // frames are asked for as 1024.
    return stb_vorbis_get_samples_float_interleaved(file_, channels(), out, frames * channels());
  }
  bool seek(std::int64_t frame) override {
    // Negative frames are caught here too, since the cast below would turn them into huge
    // positions.
    if (frame <= 0) return stb_vorbis_seek_start(file_) != 0;
    return stb_vorbis_seek(file_, static_cast<unsigned int>(frame)) != 0;
  }

 private:
  explicit VorbisSource(stb_vorbis* file) : file_(file), info_(stb_vorbis_get_info(file)) {}
  stb_vorbis* file_;
  stb_vorbis_info info_;
};

}  // namespace

std::unique_ptr<PcmSource> PcmSource::open(const std::shared_ptr<const platform::AudioStream>& stream) {
  if (auto sample = std::dynamic_pointer_cast<const platform::AudioSample>(stream)) {
    return std::make_unique<SampleSource>(std::move(sample));
  }
  // The Ogg source takes only the path, so unlike SampleSource it holds no reference to the
  // stream.
  if (const auto* ogg = dynamic_cast<const platform::OggStream*>(stream.get())) return VorbisSource::open(*ogg);
  return nullptr;
}

void MixerVoice::start(std::unique_ptr<PcmSource> source, bool loop, std::int64_t from, double left, double right) {
  std::lock_guard lock(mutex_);
  source_ = std::move(source);
  loop_ = loop;
  paused_.store(false, std::memory_order_release);
  // A 22050 Hz source on a 44100 Hz device gives 0.5: each source frame spans two device frames.
  ratio_ = source_ ? static_cast<double>(source_->rate()) / deviceRate_ : 1.0;
  block_.assign(static_cast<std::size_t>(BLOCK_FRAMES) * 2, 0.0f);
  // Current and target gains start equal, so a new sound begins at its gain instead of gliding
  // from the last one's.
  targetLeft_ = left_ = left;
  targetRight_ = right_ = right;
  // A voice without a source counts as ended at once.
  ended_.store(source_ == nullptr, std::memory_order_release);
  if (source_) source_->seek(from);
  consumed_ = from;
  positionSeconds_.store(source_ ? static_cast<double>(from) / source_->rate() : 0.0);
  prime();
}

void MixerVoice::stop() {
  std::lock_guard lock(mutex_);
  // Released under the lock, so render() cannot be reading the source while it is destroyed.
  source_.reset();
  ended_.store(true, std::memory_order_release);
}

void MixerVoice::seek(std::int64_t frame) {
  std::lock_guard lock(mutex_);
  if (!source_) return;
  source_->seek(frame);
  consumed_ = frame;
  positionSeconds_.store(static_cast<double>(frame) / source_->rate());
  // A voice that ran out can play again after a seek; a stopped one has no source and returned
  // above.
  ended_.store(false, std::memory_order_release);
  prime();
}

void MixerVoice::set_gain(double left, double right) {
  std::lock_guard lock(mutex_);
  targetLeft_ = left;
  targetRight_ = right;
}

double MixerVoice::position() const { return positionSeconds_.load(); }

// Called with the lock held: starts the interpolation afresh at the source's read position.
void MixerVoice::prime() {
  // Emptying the block makes fetch() read from the new place instead of playing frames left from
  // the old one.
  blockFrames_ = blockAt_ = 0;
  sourceDone_ = false;
  frac_ = 0.0;
  prev_[0] = prev_[1] = next_[0] = next_[1] = 0.0f;
  if (!fetch(next_)) return;
  prev_[0] = next_[0];
  prev_[1] = next_[1];
  // A source of one frame that does not loop leaves next_ silent, so the sound fades to zero.
  fetch(next_);
}

// The next source frame as two ears; false (and silence) once a stream that does not loop has ended.
bool MixerVoice::fetch(float frame[2]) {
  frame[0] = frame[1] = 0.0f;
  if (!source_ || sourceDone_) return false;
  if (blockAt_ >= blockFrames_) {
    blockAt_ = 0;
    blockFrames_ = source_->read(block_.data(), BLOCK_FRAMES);
    // On a loop the last frame stays in prev_ while the first becomes next_, so interpolation runs
    // across the seam. The test on consumed_ keeps an empty source started at frame 0 from being
    // rewound.
    if (blockFrames_ <= 0 && loop_ && consumed_ > 0) {
      source_->seek(0);
      consumed_ = 0;
      blockFrames_ = source_->read(block_.data(), BLOCK_FRAMES);
    }
    if (blockFrames_ <= 0) {
      blockFrames_ = 0;
      sourceDone_ = true;
      return false;
    }
  }
  const int ch = source_->channels();
  const float* at = block_.data() + static_cast<std::size_t>(blockAt_) * static_cast<std::size_t>(ch);
  frame[0] = at[0];
  frame[1] = ch > 1 ? at[1] : at[0];
  ++blockAt_;
  ++consumed_;
  return true;
}

void MixerVoice::render(std::int16_t* out, int bytes) {
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / deviceChannels_;
  std::lock_guard lock(mutex_);
  if (!source_ || paused_.load(std::memory_order_acquire)) {
    std::fill_n(out, bytes / static_cast<int>(sizeof(std::int16_t)), std::int16_t{0});
    return;
  }
  // The gain moves by an equal step per frame: from 0 to 1 over 1024 frames, each adds 1/1024.
  const double stepLeft = frames > 0 ? (targetLeft_ - left_) / frames : 0.0;
  const double stepRight = frames > 0 ? (targetRight_ - right_) / frames : 0.0;
  for (int i = 0; i < frames; ++i) {
    const auto f = static_cast<float>(frac_);
    const double l = (prev_[0] + (next_[0] - prev_[0]) * f) * left_;
    const double r = (prev_[1] + (next_[1] - prev_[1]) * f) * right_;
    left_ += stepLeft;
    right_ += stepRight;
    std::int16_t* frame = out + static_cast<std::ptrdiff_t>(i) * deviceChannels_;
    // Clamping comes before scaling, so 1.5 becomes 32767 instead of overflowing 16 bits.
    auto to16 = [](double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); };
    if (deviceChannels_ == 1) {
      frame[0] = to16((l + r) * 0.5);
    } else {
      frame[0] = to16(l);
      frame[1] = to16(r);
      for (int c = 2; c < deviceChannels_; ++c) frame[c] = 0;
    }
    frac_ += ratio_;
    // A ratio of 2.0 runs this twice for each device frame; below 1.0 some device frames fetch
    // nothing.
    while (frac_ >= 1.0) {
      frac_ -= 1.0;
      prev_[0] = next_[0];
      prev_[1] = next_[1];
      fetch(next_);
    }
  }
  // Set exactly, so that rounding in the added steps does not build up from buffer to buffer.
  left_ = targetLeft_;
  right_ = targetRight_;
  if (sourceDone_) ended_.store(true, std::memory_order_release);
  // prev_ is two frames behind the source's read position.
  positionSeconds_.store(std::max(0.0, static_cast<double>(consumed_) - 2.0 + frac_) / source_->rate());
}

}  // namespace platform::sdl
