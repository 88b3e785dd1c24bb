#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/error.h"

namespace platform {

// Something that can be played: a sound held in memory or a file decoded as it plays. Streams are
// immutable once made and may be shared by any number of players.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Frames per second and interleaved channels of the stream's own data.
  virtual int get_mix_rate() const = 0;
  virtual int get_channels() const = 0;
  virtual std::int64_t get_frame_count() const = 0;
  // Length in seconds.
  double get_length() const;
};

// Sound held in memory as interleaved float samples in -1..1: the interface sounds, which the game
// makes in code, and sounds read from WAV files.
class AudioSample final : public AudioStream {
 public:
  // `channels` is 1 or 2 and `rate` positive; other values, or data that is not a whole number of
  // frames, throw std::invalid_argument.
  AudioSample(int rate, int channels, std::vector<float> samples);

  int get_mix_rate() const override { return rate_; }
  int get_channels() const override { return channels_; }
  std::int64_t get_frame_count() const override;
  const std::vector<float>& get_data() const { return samples_; }

  // The sound as a 16-bit PCM WAV file.
  std::vector<std::uint8_t> to_wav() const;
  // Reads 8-, 16-, 24- or 32-bit integer or 32-bit float PCM WAV data with one or two channels.
  // Anything else gives a null sample and sets `error` (ERR_FILE_CORRUPT for damaged or unknown data).
  static std::shared_ptr<AudioSample> from_wav(const std::vector<std::uint8_t>& bytes, Error* error = nullptr);
  static std::shared_ptr<AudioSample> load_wav(const std::filesystem::path& path, Error* error = nullptr);

 private:
  int rate_;
  int channels_;
  std::vector<float> samples_;
};

// An Ogg Vorbis file, decoded by the audio device while it plays (music). Opening reads only what
// the headless layer needs: rate, channels and length, from the stream's first and last pages.
class OggStream final : public AudioStream {
 public:
  // A null stream and `error` set when the file is missing (ERR_FILE_NOT_FOUND), unreadable, or
  // not an Ogg Vorbis stream (ERR_FILE_CORRUPT).
  static std::shared_ptr<OggStream> open(const std::filesystem::path& path, Error* error = nullptr);

  const std::filesystem::path& get_path() const { return path_; }
  int get_mix_rate() const override { return rate_; }
  int get_channels() const override { return channels_; }
  std::int64_t get_frame_count() const override { return frames_; }

 private:
  OggStream(std::filesystem::path path, int rate, int channels, std::int64_t frames)
      : path_(std::move(path)), rate_(rate), channels_(channels), frames_(frames) {}

  std::filesystem::path path_;
  int rate_;
  int channels_;
  std::int64_t frames_;
};

}  // namespace platform
