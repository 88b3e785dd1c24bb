// Sound really mixed by SDL_mixer: SDL's disk driver writes the device's output to a file, which
// these tests read back. The driver is told to wait only a millisecond between buffers, so it runs
// many times faster than real time.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "game/foundation/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"
#include "platform/sdl/mixer_audio_server.h"
#include "platform/sdl/mixer_voice.h"
#include "support/temp_dir.h"

namespace {

using platform::sdl::MixerAudioServer;

// What the device played, per ear, as 16-bit samples.
struct Output {
  std::vector<std::int16_t> left;
  std::vector<std::int16_t> right;

  static int peak(const std::vector<std::int16_t>& ear, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int loudest = 0;
    for (std::size_t i = from; i < std::min(to, ear.size()); ++i) loudest = std::max(loudest, std::abs(int{ear[i]}));
    return loudest;
  }
};

// A mixer on the disk driver, writing into a temporary file.
class DiskAudio {
 public:
  DiskAudio() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    server_ = std::make_unique<MixerAudioServer>();
    Mix_QuerySpec(&rate_, &format_, &channels_);
  }
  ~DiskAudio() { unsetenv("SDL_DISKAUDIODELAY"); }

  MixerAudioServer& server() { return *server_; }
  int rate() const { return rate_; }

  // Runs update() until `done` holds, waiting a millisecond between tries; false after 20 s.
  bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      server_->update(0.001);
      if (done()) return true;
      SDL_Delay(1);
    }
    return false;
  }

  // Closes the device and reads what it wrote.
  Output close() {
    server_.reset();
    Output out;
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frames = bytes.size() / 2 / static_cast<std::size_t>(channels_);
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    for (std::size_t f = 0; f < frames; ++f) {
      out.left.push_back(samples[f * static_cast<std::size_t>(channels_)]);
      out.right.push_back(samples[f * static_cast<std::size_t>(channels_) + (channels_ > 1 ? 1 : 0)]);
    }
    return out;
  }

 private:
  qvtest::TempDir dir_;
  std::string file_ = (dir_.path() / "out.raw").string();
  std::unique_ptr<MixerAudioServer> server_;
  int rate_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
};

std::shared_ptr<platform::AudioSample> tone(double seconds, double frequency, double amplitude) {
  std::vector<float> data(static_cast<std::size_t>(seconds * 44100));
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / 44100.0));
  return std::make_shared<platform::AudioSample>(44100, 1, std::move(data));
}

// Plays one click through Audio and the tree, as a button press does, and returns the output.
Output click_output(double uiVolumeDb) {
  DiskAudio disk;
  EXPECT_TRUE(disk.server().is_active());
  platform::SceneTree tree;
  auto* audio = tree.get_root()->create_child<qv::Audio>();
  audio->set_ui_volume(uiVolumeDb);
  audio->play_click();
  EXPECT_EQ(audio->get_child_count(), 1);
  EXPECT_TRUE(disk.wait_until([&] {
    tree.iteration(0.001);
    return audio->get_child_count() == 0;  // the player is freed when the click has ended
  }));
  return disk.close();
}

TEST(MixerAudioOutput, AClickIsMixedIntoTheOutputAtTheLevelOfItsBus) {
  const Output full = click_output(0.0);
  const int fullPeak = Output::peak(full.left);
  // The click peaks at 0.7 of full scale; the mixer's 16-bit path loses a little.
  EXPECT_GT(fullPeak, 20000);
  EXPECT_EQ(Output::peak(full.right), fullPeak);  // an interface sound is centred

  const Output half = click_output(-6.0206);
  EXPECT_NEAR(Output::peak(half.left), fullPeak / 2.0, fullPeak * 0.03);
  const Output none = click_output(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(Output::peak(none.left), 0);
}

TEST(MixerAudioOutput, APositionalSoundLeansToItsSideAndFallsWithDistance) {
  struct Case {
    glm::vec3 position;
    double left;
    double right;
  };
  const Case cases[] = {
      {{5.0f, 0.0f, 0.0f}, 0.0, 1.0},    // straight to the right, within the unit size
      {{-5.0f, 0.0f, 0.0f}, 1.0, 0.0},   // straight to the left
      {{0.0f, 0.0f, -40.0f}, 0.25, 0.25},  // ahead, four unit sizes away
  };
  for (const Case& c : cases) {
    DiskAudio disk;
    platform::VoiceStart start;
    start.bus = disk.server().get_bus_index("FX");
    start.positional = true;
    start.position = c.position;
    start.unitSize = 10.0;
    bool done = false;
    ASSERT_NE(disk.server().play(tone(0.3, 440.0, 0.5), start, [&] { done = true; }), 0u);
    ASSERT_TRUE(disk.wait_until([&] { return done; }));
    const Output out = disk.close();
    const double full = 0.5 * 32767;
    EXPECT_NEAR(Output::peak(out.left), c.left * full, full * 0.03) << c.position.x;
    EXPECT_NEAR(Output::peak(out.right), c.right * full, full * 0.03) << c.position.x;
  }
}

// A sound at another rate than the device's is resampled: it lasts as long as it should.
TEST(MixerAudioOutput, SoundsAtOtherRatesKeepTheirLength) {
  DiskAudio disk;
  ASSERT_EQ(disk.rate(), 44100);
  std::vector<float> data(11025);  // half a second at 22050 frames a second
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 200.0 * static_cast<double>(i) / 22050.0));
  bool done = false;
  platform::VoiceStart start;
  start.bus = disk.server().get_bus_index("UIFX");
  ASSERT_NE(disk.server().play(std::make_shared<platform::AudioSample>(22050, 1, std::move(data)), start, [&] { done = true; }), 0u);
  ASSERT_TRUE(disk.wait_until([&] { return done; }));
  const Output out = disk.close();
  std::size_t first = out.left.size(), last = 0;
  for (std::size_t i = 0; i < out.left.size(); ++i) {
    if (std::abs(int{out.left[i]}) > 300) {
      first = std::min(first, i);
      last = i;
    }
  }
  ASSERT_LT(first, last);
  EXPECT_NEAR(static_cast<double>(last - first), 22050.0, 100.0);
  EXPECT_NEAR(Output::peak(out.left), 0.5 * 32767, 0.5 * 32767 * 0.03);
}

TEST(MixerAudioOutput, MusicStreamsLoopSeekReportTheirPositionAndFinish) {
  platform::Error error = platform::FAILED;
  const auto track = platform::OggStream::open(platform::resource_dir() / "sounds/music/MainMenu.ogg", &error);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(error, platform::OK);
  const double length = track->get_length();
  ASSERT_GT(length, 60.0);

  DiskAudio disk;
  MixerAudioServer& server = disk.server();
  platform::VoiceStart start;
  start.bus = server.get_bus_index("UIMusic");
  start.loop = true;
  int finishedCount = 0;
  const platform::VoiceId looping = server.play(track, start, [&] { ++finishedCount; });
  ASSERT_NE(looping, 0u);
  ASSERT_TRUE(disk.wait_until([&] { return server.get_position(looping) > 1.0; }));
  // Paused, so that the device does not move it on before it is read.
  server.set_paused(looping, true);
  server.seek(looping, length - 2.0);
  EXPECT_NEAR(server.get_position(looping), length - 2.0, 1e-6);
  server.set_paused(looping, false);
  ASSERT_TRUE(disk.wait_until([&] { return server.get_position(looping) > length - 0.5; }));
  // Past the end it starts over and goes on.
  ASSERT_TRUE(disk.wait_until([&] { return server.get_position(looping) < 1.0; }));
  EXPECT_TRUE(server.is_playing(looping));
  server.stop(looping);

  start.loop = false;
  start.from = length - 1.0;
  const platform::VoiceId once = server.play(track, start, [&] { ++finishedCount; });
  ASSERT_NE(once, 0u);
  EXPECT_GE(server.get_position(once), length - 1.0 - 1e-9);  // the device may have played on a little
  ASSERT_TRUE(disk.wait_until([&] { return finishedCount > 0; }));
  disk.wait_until([&] { return true; });
  EXPECT_EQ(finishedCount, 1);  // stopping the looping voice reported nothing
  EXPECT_FALSE(server.is_playing(once));
  const Output out = disk.close();
  EXPECT_GT(Output::peak(out.left), 8000);
  EXPECT_GT(Output::peak(out.right), 8000);
}

// The music as the mixer decodes it: as long as each file's header says (the player's time and
// the end of a track follow the header), and the looping menu tracks meet at a quiet seam, so
// that their loop never clicks.
TEST(MixerAudioOutput, MusicFilesDecodeToTheirHeaderLengthAndTheMenuLoopsMeetQuietly) {
  struct Track {
    const char* file;
    bool loops;
  };
  for (const Track t : {Track{"MainMenu.ogg", true}, Track{"InGameMenu.ogg", true},
                        Track{"Game/Halden Voss/Tharsis Drift.ogg", false}}) {
    SCOPED_TRACE(t.file);
    const auto stream = platform::OggStream::open(platform::resource_dir() / "sounds/music" / t.file);
    ASSERT_NE(stream, nullptr);
    const std::unique_ptr<platform::sdl::PcmSource> source = platform::sdl::PcmSource::open(stream);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->rate(), stream->get_mix_rate());
    const int channels = source->channels();
    const auto edge = static_cast<int>(0.005 * source->rate());
    // The peak of the next `frames` frames, and how many there were.
    std::vector<float> block(static_cast<std::size_t>(edge * channels));
    const auto read_peak = [&](int frames, int& got) {
      float peak = 0.0f;
      got = 0;
      while (got < frames) {
        const int n = source->read(block.data(), std::min(edge, frames - got));
        if (n <= 0) break;
        for (int i = 0; i < n * channels; ++i) peak = std::max(peak, std::abs(block[static_cast<std::size_t>(i)]));
        got += n;
      }
      return peak;
    };
    int got = 0;
    const float start = read_peak(edge, got);
    ASSERT_TRUE(source->seek(stream->get_frame_count() - source->rate()));
    const float end = read_peak(2 * source->rate(), got);
    EXPECT_EQ(got, source->rate()) << "the last second, and nothing after it";
    if (t.loops) {
      ASSERT_TRUE(source->seek(stream->get_frame_count() - edge));
      EXPECT_LT(read_peak(edge, got), 0.01f) << "the loop's last 5 ms";
      EXPECT_LT(start, 0.01f) << "the loop's first 5 ms";
    } else {
      EXPECT_LT(end, 0.05f) << "a track that ends dies away";
    }
    ASSERT_TRUE(source->seek(stream->get_frame_count() / 2));
    EXPECT_GT(read_peak(source->rate(), got), 0.05f) << "music in the middle";
  }
}

TEST(MixerAudioOutput, APausedVoiceIsSilentAndKeepsItsPlace) {
  // The disk driver runs far faster than real time and this thread may be kept waiting on a busy
  // machine, so every wait here is measured on the device's own clock (a silent voice) and the
  // paused tone is long enough never to end before the pause comes.
  DiskAudio disk;
  MixerAudioServer& server = disk.server();
  platform::VoiceStart start;
  start.bus = server.get_bus_index("FX");
  const auto toneToPause = tone(20.0, 500.0, 0.5);
  const auto longTone = tone(10.0, 500.0, 0.5);
  start.loop = true;
  start.gain = 0.0;  // a silent clock
  const platform::VoiceId clock = server.play(longTone, start);
  start.loop = false;
  start.gain = 1.0;
  const platform::VoiceId paused = server.play(toneToPause, start);
  ASSERT_TRUE(disk.wait_until([&] { return server.get_position(paused) > 0.3; }));
  server.set_paused(paused, true);
  // A buffer that was being mixed when the pause came is finished first; from then on nothing moves.
  const double clockAtPause = server.get_position(clock);
  ASSERT_TRUE(disk.wait_until([&] { return server.get_position(clock) > clockAtPause + 0.2; }));
  const double held = server.get_position(paused);
  EXPECT_LT(held, 19.0);
  ASSERT_TRUE(disk.wait_until([&] { return server.get_position(clock) > clockAtPause + 2.2; }));
  EXPECT_EQ(server.get_position(paused), held);
  EXPECT_TRUE(server.is_playing(paused));
  server.set_paused(paused, false);
  ASSERT_TRUE(disk.wait_until([&] { return !server.is_playing(paused); }));
  const Output out = disk.close();
  // The pause is a stretch of silence of two seconds or more between the two parts of the tone,
  // from where the tone had come to when it paused.
  std::size_t first = 0;
  while (first < out.left.size() && std::abs(int{out.left[first]}) < 300) ++first;
  const std::size_t pauseStart = first + static_cast<std::size_t>(held * 44100);
  EXPECT_GT(Output::peak(out.left, pauseStart - 2000, pauseStart - 100), 15000) << "the tone up to the pause";
  EXPECT_LT(Output::peak(out.left, pauseStart + 100, pauseStart + 88200), 100);
  EXPECT_GT(Output::peak(out.left, pauseStart + 88200), 15000) << "and after it";
}

TEST(MixerAudioOutput, ABusRunsOutOfChannelsWithoutHarm) {
  DiskAudio disk;
  platform::VoiceStart start;
  start.bus = disk.server().get_bus_index("FX");
  start.loop = true;
  const auto sound = tone(0.1, 300.0, 0.1);
  std::vector<platform::VoiceId> voices;
  for (int i = 0; i < MixerAudioServer::CHANNELS_PER_BUS; ++i) voices.push_back(disk.server().play(sound, start));
  for (platform::VoiceId v : voices) EXPECT_NE(v, 0u);
  EXPECT_EQ(disk.server().play(sound, start), 0u);  // the bus is full
  start.bus = disk.server().get_bus_index("UIFX");
  EXPECT_NE(disk.server().play(sound, start), 0u);  // other buses are not
  disk.server().stop(voices[3]);
  start.bus = disk.server().get_bus_index("FX");
  EXPECT_NE(disk.server().play(sound, start), 0u);  // a stopped voice frees its channel
}

}  // namespace
