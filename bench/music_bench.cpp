// Starting a music track, as the game does each time one begins or resumes: the header read (rate,
// channels and length from the file's first and last pages), then the mixer's decoder opened on
// the file and moved to the place the track starts at, up to its first block of sound. The
// decoder reads the file as it plays; `decoder_kb` is what it holds in memory while it does, and
// `file_kb` the file it streams.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "game/foundation/music.h"
#include "platform/audio/audio_stream.h"
#include "platform/sdl/mixer_voice.h"

// The declarations only (the mixer holds the decoder), and last: its macros would reach the headers above.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

// The longest game track: the most to seek through.
std::filesystem::path longest_track() {
  std::filesystem::path longest;
  double most = 0.0;
  for (const auto& [path, title] : qv::Music::TRACKS()) {
    const std::filesystem::path file = qv::Music::track_file(path);
    if (const auto stream = platform::OggStream::open(file); stream && stream->get_length() > most) {
      most = stream->get_length();
      longest = file;
    }
  }
  return longest;
}

void BM_MusicHeader(benchmark::State& state) {
  const std::filesystem::path file = longest_track();
  for (auto _ : state) benchmark::DoNotOptimize(platform::OggStream::open(file));
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}
BENCHMARK(BM_MusicHeader)->Unit(benchmark::kMicrosecond);

// Argument: where the track starts, in percent of its length (0: from the start; 50: resumed halfway).
void BM_MusicStartToFirstSound(benchmark::State& state) {
  const std::filesystem::path file = longest_track();
  std::vector<float> block(512 * 2);
  for (auto _ : state) {
    const auto stream = platform::OggStream::open(file);
    const auto source = platform::sdl::PcmSource::open(stream);
    source->seek(stream->get_frame_count() * state.range(0) / 100);
    benchmark::DoNotOptimize(source->read(block.data(), 512));
  }
  int error = 0;
  if (stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr)) {
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    state.counters["decoder_kb"] = static_cast<double>(info.setup_memory_required + info.temp_memory_required) / 1024.0;
    stb_vorbis_close(v);
  }
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}
BENCHMARK(BM_MusicStartToFirstSound)->Arg(0)->Arg(50)->Arg(95)->Unit(benchmark::kMillisecond);

}  // namespace
