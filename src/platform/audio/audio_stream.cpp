/*
 * Turns WAV data into float samples in memory and back, and reads the rate, channels and length of
 * an Ogg Vorbis file without decoding it. Both readers first set the caller's error to
 * ERR_FILE_CORRUPT and replace it with OK only on success, so each early return in the parsing
 * already carries the right code. File problems are reported separately, before any parsing
 * starts. Multi-byte numbers go through the small read and put helpers, which fix the byte order
 * whatever the machine uses. The helpers check no bounds, so callers must test sizes first.
 */
#include "platform/audio/audio_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace platform {

namespace {

void set_error(Error* out, Error value) {
  if (out) *out = value;
}

// Lowest byte first: 44 AC 00 00 in hexadecimal gives 44100. Each byte is widened to unsigned
// before the shift, because shifting a promoted int by 24 could reach its sign bit.
std::uint32_t read_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t read_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint64_t read_u64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(read_u32(p)) | static_cast<std::uint64_t>(read_u32(p + 4)) << 32;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Byte by byte: GCC 12's optimiser misreads a range insert here as an overflow.
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Opens a regular file to read it, or gives an error code.
Error open_to_read(const std::filesystem::path& path, std::ifstream& in) {
  std::error_code ec;
  // The error_code form reports failure without throwing. A directory also ends here, as
  // ERR_FILE_NOT_FOUND.
  if (!std::filesystem::is_regular_file(path, ec)) return ERR_FILE_NOT_FOUND;
  in.open(path, std::ios::binary);
  return in ? OK : ERR_FILE_CANT_OPEN;
}

// The bytes of a file, or an error code.
Error read_file(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in;
  if (const Error e = open_to_read(path, in); e != OK) return e;
  // Stream buffer iterators copy every byte, while formatted reading would skip whitespace.
  // Reaching the end is normal and does not set bad().
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return ERR_FILE_CANT_READ;
  return OK;
}

// One sample of PCM data as a float in -1..1.
float pcm_sample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    const std::uint32_t raw = read_u32(p);
    std::memcpy(&f, &raw, sizeof f);
    // Files may hold NaN, infinities or values beyond full scale. The first two become silence and
    // the rest is clamped, which keeps the range promised for samples.
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    // 8-bit WAV data is unsigned with its middle at 128, unlike the wider formats: 0 gives -1, 128
    // gives 0 and 255 gives about 0.992.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(read_u16(p)) / 32768.0f;
    case 24: {
      std::int32_t v = static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16);
      // Extends the sign of a 24-bit value by hand: FFFFFF is read as 16777215, and subtracting
      // 16777216 gives -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    // Reached for 32 bits, since from_wav() admits no other width. The division is done in double
    // and rounded to float once.
    default: return static_cast<float>(static_cast<std::int32_t>(read_u32(p)) / 2147483648.0);
  }
}

}  // namespace

double AudioStream::get_length() const {
  const int rate = get_mix_rate();
  return rate > 0 ? static_cast<double>(get_frame_count()) / rate : 0.0;
}

// --- AudioSample ---

AudioSample::AudioSample(int rate, int channels, std::vector<float> samples)
    : rate_(rate), channels_(channels), samples_(std::move(samples)) {
  // The checks run after the data was moved, so they look at `samples_`, not at the emptied
  // parameter. The channel test must come before the remainder below, which would otherwise divide
  // by zero for 0 channels.
  if (rate <= 0) throw std::invalid_argument("audio sample with a rate of " + std::to_string(rate));
  if (channels != 1 && channels != 2) throw std::invalid_argument("audio sample with " + std::to_string(channels) + " channels");
  if (samples_.size() % static_cast<std::size_t>(channels) != 0) throw std::invalid_argument("audio sample with a partial frame");
}

std::int64_t AudioSample::get_frame_count() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }

std::vector<std::uint8_t> AudioSample::to_wav() const {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: the header is 12 + 24 + 8 = 44 bytes,
  // less 8 is 36.
  put_u32(out, 36 + dataBytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // integer PCM
  put_u16(out, static_cast<std::uint16_t>(channels_));
  put_u32(out, static_cast<std::uint32_t>(rate_));
  // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
  put_u32(out, static_cast<std::uint32_t>(rate_ * channels_ * 2));
  put_u16(out, static_cast<std::uint16_t>(channels_ * 2));
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, dataBytes);
  for (float s : samples_) {
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps +1 inside 16 bits. Reading divides by 32768, so a full-scale sample
    // comes back as about 0.99997 and a round trip is close but not exact.
    put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

std::shared_ptr<AudioSample> AudioSample::from_wav(const std::vector<std::uint8_t>& bytes, Error* error) {
  set_error(error, ERR_FILE_CORRUPT);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return nullptr;
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::size_t size = read_u32(chunk + 4);
    const std::size_t body = at + 8;
    // Compares with the bytes that remain instead of adding to the offset, so a huge size cannot
    // wrap around. The loop condition guarantees that `body` is not past the end.
    if (size > bytes.size() - body) return nullptr;  // a chunk that runs past the end
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return nullptr;
      format = read_u16(chunk + 8);
      channels = read_u16(chunk + 10);
      rate = read_u32(chunk + 12);
      bits = read_u16(chunk + 22);
      // The sub-format lies 24 bytes into the chunk's body and takes 2 bytes, hence the 26.
      if (format == 0xFFFE && size >= 26) format = read_u16(chunk + 32);  // extensible: the sub-format's code
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The samples can't be interpreted without the format, so a data chunk that comes first is
      // refused. The first data chunk ends the search; later chunks are not read.
      if (!haveFormat) return nullptr;
      const bool isFloat = format == 3;
      if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32)) return nullptr;
      if ((channels != 1 && channels != 2) || rate == 0 || rate > 384000) return nullptr;
      const std::size_t step = static_cast<std::size_t>(bits / 8);
      // Integer division drops an incomplete frame at the end, which the constructor would reject
      // with an exception. For 16-bit stereo, 10 bytes make 5 samples, then 2 frames, so 4 samples
      // are kept.
      const std::size_t count = size / step / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
      std::vector<float> samples(count);
      for (std::size_t i = 0; i < count; ++i) samples[i] = pcm_sample(bytes.data() + body + i * step, bits, isFloat);
      set_error(error, OK);
      return std::make_shared<AudioSample>(static_cast<int>(rate), channels, std::move(samples));
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte. If that byte is
    // absent at the end of the file, `at` lands one past the end and the loop stops.
    at = body + size + (size & 1);
  }
  return nullptr;
}

std::shared_ptr<AudioSample> AudioSample::load_wav(const std::filesystem::path& path, Error* error) {
  std::vector<std::uint8_t> bytes;
  if (const Error e = read_file(path, bytes); e != OK) {
    set_error(error, e);
    return nullptr;
  }
  return from_wav(bytes, error);
}

// --- OggStream ---

std::shared_ptr<OggStream> OggStream::open(const std::filesystem::path& path, Error* error) {
  // Only the first page and the end of the file are read, however long the track: the first page
  // holds the identification header, the last page the length. An Ogg page is at most 65307 bytes.
  constexpr std::size_t PAGE_HEADER = 27;
  constexpr std::size_t LONGEST_PAGE = PAGE_HEADER + 255 + 255 * 255;
  std::ifstream in;
  if (const Error e = open_to_read(path, in); e != OK) {
    set_error(error, e);
    return nullptr;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    set_error(error, ERR_FILE_CANT_READ);
    return nullptr;
  }
  const auto read_at = [&in](std::uintmax_t from, std::size_t count, std::vector<std::uint8_t>& bytes) {
    bytes.resize(count);
    in.seekg(static_cast<std::streamoff>(from));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // The ranges asked for lie within the measured size, so a short count means that reading
    // failed or the file shrank meanwhile.
    return in.gcount() == static_cast<std::streamsize>(count);
  };
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> tail;
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uintmax_t>(size, LONGEST_PAGE));
  // 512 bytes are enough for what is parsed from the start: a 27-byte header, at most 255 segment
  // entries and 16 bytes of the packet come to 298.
  if (!read_at(0, static_cast<std::size_t>(std::min<std::uintmax_t>(size, 512)), head) ||
      !read_at(size - tailSize, tailSize, tail)) {
    set_error(error, ERR_FILE_CANT_READ);
    return nullptr;
  }
  set_error(error, ERR_FILE_CORRUPT);
  // The first page holds the identification header: packet type 1, "vorbis", version, channels, rate.
  if (head.size() < PAGE_HEADER || std::memcmp(head.data(), "OggS", 4) != 0) return nullptr;
  // Byte 26 counts the entries of the segment table, and the packet follows that table. With one
  // entry the packet starts at 28, the channel count is at 39 and the rate at 40 to 43.
  const std::size_t segments = head[26];
  const std::size_t packet = PAGE_HEADER + segments;
  if (head.size() < packet + 16 || head[packet] != 1 || std::memcmp(head.data() + packet + 1, "vorbis", 6) != 0)
    return nullptr;
  const int channels = head[packet + 11];
  const std::uint32_t rate = read_u32(head.data() + packet + 12);
  if (channels < 1 || channels > 8 || rate == 0 || rate > 384000) return nullptr;
  // The length is the granule position (frames decoded so far) of the last page that has one. The
  // header pages have 0: a file without a page of sound is damaged.
  std::int64_t frames = 0;
  // Walks backwards, so the first positive position found is the last in the file. The decrement
  // in the condition runs before the body: a tail of 100 bytes starts with 74 and first looks at
  // 73, the last place where a 27-byte header fits. Testing the version byte as well as the tag
  // makes a chance match inside sound data less likely.
  for (std::size_t at = tail.size() >= PAGE_HEADER ? tail.size() - PAGE_HEADER + 1 : 0; at-- > 0 && frames <= 0;) {
    if (std::memcmp(tail.data() + at, "OggS", 4) != 0 || tail[at + 4] != 0) continue;
    frames = static_cast<std::int64_t>(read_u64(tail.data() + at + 6));  // -1: no packet ends on the page
  }
  if (frames <= 0) return nullptr;
  set_error(error, OK);
  // The constructor is private, so std::make_shared could not call it. Only the path and the
  // numbers are kept; the file is closed on return.
  return std::shared_ptr<OggStream>(new OggStream(path, static_cast<int>(rate), channels, frames));
}

}  // namespace platform
