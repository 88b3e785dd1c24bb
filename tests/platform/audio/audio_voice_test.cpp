// Voices, streams and player nodes on the silent audio server, which keeps the time itself.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"
#include "support/temp_dir.h"

namespace {

using platform::AudioSample;
using platform::AudioStreamPlayer;
using platform::AudioStreamPlayer3D;
using platform::NullAudioServer;
using platform::VoiceId;
using platform::VoiceStart;

// A silent sample of that length at 1000 frames a second.
std::shared_ptr<AudioSample> silence(double seconds) {
  // At this rate one frame is a millisecond, so silence(0.5) holds 500 frames; the cast drops any
  // part of a frame.
  return std::make_shared<AudioSample>(1000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f));
}

TEST(AudioVoices, PlayAdvanceAndFinishOnceWithTheKeptTime) {
  NullAudioServer server;
  int finished = 0;
  VoiceStart start;
  start.bus = server.get_bus_index("FX");
  const VoiceId voice = server.play(silence(1.0), start, [&] { ++finished; });
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(server.is_playing(voice));
  server.update(0.4);
  EXPECT_NEAR(server.get_position(voice), 0.4, 1e-9);
  // The jump leaves 0.1 s to play. The first 0.05 update stops at 0.95 and must not report the
  // end; the second reaches 1.0 and must.
  server.seek(voice, 0.9);
  server.update(0.05);
  EXPECT_EQ(finished, 0);
  server.update(0.05);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(server.is_playing(voice));
  EXPECT_EQ(server.get_voice_count(), 0);
  // More time after the end must not repeat the notice.
  server.update(1.0);
  EXPECT_EQ(finished, 1);
  // An ended voice reports position 0, not the place where it stopped, so a caller cannot tell
  // from the position alone that it finished.
  EXPECT_EQ(server.get_position(voice), 0.0);
}

TEST(AudioVoices, LoopsWrapSeeksClampAndStoppingReportsNothing) {
  NullAudioServer server;
  int finished = 0;
  VoiceStart start;
  start.loop = true;
  start.from = 0.5;
  const VoiceId looping = server.play(silence(1.0), start, [&] { ++finished; });
  server.update(0.75);
  // Started at 0.5 and advanced by 0.75, the voice is at 1.25, which wraps to 0.25 in the one
  // second stream.
  EXPECT_NEAR(server.get_position(looping), 0.25, 1e-9);
  server.seek(looping, 2.5);  // a looping voice wraps
  // 2.5 s is two whole rounds and 0.5 s.
  EXPECT_NEAR(server.get_position(looping), 0.5, 1e-9);
  server.seek(looping, std::numeric_limits<double>::quiet_NaN());
  // NaN cannot be wrapped or clamped, so the seek goes to the start.
  EXPECT_EQ(server.get_position(looping), 0.0);
  server.stop(looping);
  EXPECT_FALSE(server.is_playing(looping));

  start.loop = false;
  start.from = -3.0;  // starts are clamped to the stream
  const VoiceId once = server.play(silence(1.0), start, [&] { ++finished; });
  EXPECT_EQ(server.get_position(once), 0.0);
  server.seek(once, 7.0);
  // A voice that does not loop stops at the stream's end instead of wrapping. The seek itself
  // sends no finished notice, and stopping the voice before the next update keeps the count at
  // zero.
  EXPECT_EQ(server.get_position(once), 1.0);
  server.stop(once);
  server.update(1.0);
  EXPECT_EQ(finished, 0);
  // Ids are not reused: the stopped ones stay stopped.
  const VoiceId later = server.play(silence(1.0), start);
  EXPECT_NE(later, looping);
  EXPECT_NE(later, once);
  server.stop(0);  // no such voice
  server.seek(12345, 1.0);
}

TEST(AudioVoices, NothingPlaysWithoutAStreamOrOnAnUnknownBus) {
  NullAudioServer server;
  VoiceStart start;
  // An id of 0 means that no voice was started. The other settings are the defaults, so the
  // missing stream is the reason for the refusal.
  EXPECT_EQ(server.play(nullptr, start), 0u);
  start.bus = 17;
  EXPECT_EQ(server.play(silence(1.0), start), 0u);
  EXPECT_EQ(server.get_voice_count(), 0);
}

// A finished notice may start the next sound (as the next music track does) or stop another voice.
TEST(AudioVoices, NoticesMayStartAndStopVoices) {
  NullAudioServer server;
  VoiceId next = 0;
  // Long enough to be still playing when the notice below stops it.
  VoiceId other = server.play(silence(5.0), {});
  // This notice runs inside update and both adds and removes voices there, so the server must not
  // rely on its list of voices staying unchanged across the call.
  server.play(silence(0.5), {}, [&] {
    next = server.play(silence(0.5), {});
    server.stop(other);
  });
  server.play(silence(0.5), {});  // ends in the same update
  server.update(0.5);
  EXPECT_NE(next, 0u);
  // The new sound is as long as the update that started it, so it would already be over if that
  // update had also advanced it.
  EXPECT_TRUE(server.is_playing(next));
  EXPECT_FALSE(server.is_playing(other));
  // Four voices were started: two ended, one was stopped, and the one started by the notice is
  // left.
  EXPECT_EQ(server.get_voice_count(), 1);
}

TEST(AudioVoices, OutputGainsFollowVoiceBusAndListener) {
  NullAudioServer server;
  server.set_bus_volume_db(server.get_bus_index("FX"), -6.0206);
  VoiceStart start;
  start.bus = server.get_bus_index("UIFX");  // feeds "FX"
  start.gain = 0.5;
  const VoiceId plain = server.play(silence(1.0), start);
  // The voice's 0.5 times "UIFX" at 1.0 times "FX" at 0.5 gives 0.25. A voice without a position
  // sounds the same in both ears.
  EXPECT_NEAR(server.get_output_gain(plain).left, 0.25, 1e-4);
  EXPECT_NEAR(server.get_output_gain(plain).right, 0.25, 1e-4);
  server.set_gain(plain, 1.0);
  EXPECT_NEAR(server.get_output_gain(plain).left, 0.5, 1e-4);
  server.set_gain(plain, -2.0);  // no negative levels
  EXPECT_EQ(server.get_output_gain(plain).left, 0.0);

  // "Music" does not pass through "FX", so its gain is 1.0 and the values below come from distance
  // and direction alone.
  start.bus = server.get_bus_index("Music");
  start.gain = 1.0;
  start.positional = true;
  start.position = {30.0f, 0.0f, 0.0f};
  start.unitSize = 10.0;
  const VoiceId placed = server.play(silence(1.0), start);
  EXPECT_NEAR(server.get_output_gain(placed).left, 0.0, 1e-9);
  // The distance is 30 and the unit size 10, so the level is 10 / 30. The sound lies straight
  // along the right ear's axis, which leaves nothing for the left.
  EXPECT_NEAR(server.get_output_gain(placed).right, 1.0 / 3.0, 1e-6);
  // The listener moves next to it and turns round: now it is on the left, within the unit size.
  server.set_listener({{25.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}});
  // The distance is now 5, and 10 / 5 would be 2, but the level is capped at 1.
  EXPECT_NEAR(server.get_output_gain(placed).left, 1.0, 1e-6);
  EXPECT_NEAR(server.get_output_gain(placed).right, 0.0, 1e-6);
  server.set_voice_position(placed, {25.0f, 0.0f, -20.0f});
  // The sound is now 20 away and square to the ear axis: the level is 10 / 20, equal on both
  // sides.
  EXPECT_NEAR(server.get_output_gain(placed).left, 0.5, 1e-6);
  EXPECT_NEAR(server.get_output_gain(placed).right, 0.5, 1e-6);
  EXPECT_EQ(server.get_output_gain(999).left, 0.0);
}

// The level is the unit size divided by the distance, at most 1. The ear on the sound's side gets
// all of it; the other loses the share of the direction that lies along the ear axis. For {1, 0,
// -1} with unit 10 the level is 1 and that share is 0.707, so the left ear keeps 0.293. An
// infinite distance gives silence in both ears rather than NaN.
TEST(AudioVoices, SpatialGain) {
  struct Case {
    glm::vec3 position;
    double unit;
    double left;
    double right;
  };
  const platform::AudioListener listener;  // at the origin, right ear along +x
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f}, 1.0, 1.0, 1.0},      // on the listener
      {{0.0f, 0.0f, -0.5f}, 1.0, 1.0, 1.0},     // ahead, within the unit size
      {{0.0f, 0.0f, -4.0f}, 1.0, 0.25, 0.25},   // ahead, four units away
      {{2.0f, 0.0f, 0.0f}, 2.0, 0.0, 1.0},      // right
      {{-2.0f, 0.0f, 0.0f}, 2.0, 1.0, 0.0},     // left
      {{1.0f, 0.0f, -1.0f}, 10.0, 1.0 - std::sqrt(0.5), 1.0},  // ahead and to the right
      {{0.0f, 300.0f, 0.0f}, 150.0, 0.5, 0.5},  // above, at twice the unit size
      {{0.0f, 0.0f, 5.0f}, 0.0, 0.0, 0.0},      // no unit size: only the listener's own place is heard
      {{std::numeric_limits<float>::infinity(), 0.0f, 0.0f}, 1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const platform::StereoGain g = platform::spatial_gain(listener, c.position, c.unit);
    EXPECT_NEAR(g.left, c.left, 1e-6) << c.position.x << "," << c.position.y << "," << c.position.z;
    EXPECT_NEAR(g.right, c.right, 1e-6) << c.position.x << "," << c.position.y << "," << c.position.z;
  }
}

TEST(AudioVoices, TheCurrentServerIsTheLatestThatLives) {
  // Addresses are compared, so the test holds whichever server was current before it began.
  platform::AudioServer& before = platform::AudioServer::current();
  {
    NullAudioServer outer;
    EXPECT_EQ(&platform::AudioServer::current(), &outer);
    {
      NullAudioServer inner;
      EXPECT_EQ(&platform::AudioServer::current(), &inner);
    }
    // Destroying the inner server must hand the role back to the outer one, not leave a pointer to
    // a dead object.
    EXPECT_EQ(&platform::AudioServer::current(), &outer);
  }
  EXPECT_EQ(&platform::AudioServer::current(), &before);
  EXPECT_FALSE(platform::AudioServer::current().is_active());
}

// --- streams ---

TEST(AudioStreams, WavRoundTripAndDamagedFiles) {
  // The six values are interleaved, left then right, so two channels make three frames. They
  // include both ends of the range, 1.0 and -1.0.
  const auto sample = std::make_shared<AudioSample>(22050, 2, std::vector<float>{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f});
  EXPECT_EQ(sample->get_frame_count(), 3);
  EXPECT_NEAR(sample->get_length(), 3.0 / 22050, 1e-12);
  const std::vector<std::uint8_t> wav = sample->to_wav();
  // Starts as a failure so that the OK checked below must have been written by the call.
  platform::Error error = platform::FAILED;
  const auto back = AudioSample::from_wav(wav, &error);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(error, platform::OK);
  EXPECT_EQ(back->get_mix_rate(), 22050);
  EXPECT_EQ(back->get_channels(), 2);
  ASSERT_EQ(back->get_data().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(back->get_data()[i], sample->get_data()[i], 1e-4);

  std::vector<std::vector<std::uint8_t>> damaged = {{}, {'R', 'I', 'F', 'F'}};
  auto cut = wav;
  cut.resize(30);  // inside the format chunk
  damaged.push_back(cut);
  auto huge = wav;
  // The data size is a little-endian number in bytes 40 to 43. Setting byte 43 to 0x7F makes it
  // over two thousand million, yet still positive when read as a signed 32-bit value.
  huge[40] = 0xFF;  // the data chunk claims more than the file holds
  huge[43] = 0x7F;
  damaged.push_back(huge);
  auto noFormat = wav;
  std::copy_n("abcd", 4, noFormat.begin() + 12);  // the format chunk renamed: data comes first
  damaged.push_back(noFormat);
  auto badChannels = wav;
  // Byte 22 is the low byte of the channel count; a sample takes only one or two channels.
  badChannels[22] = 6;
  damaged.push_back(badChannels);
  for (const auto& bytes : damaged) {
    // Reset for each input, so an error left by the previous one cannot pass for this one's.
    error = platform::OK;
    EXPECT_EQ(AudioSample::from_wav(bytes, &error), nullptr) << bytes.size();
    EXPECT_EQ(error, platform::ERR_FILE_CORRUPT) << bytes.size();
  }
  // One value cannot fill a frame of two channels. The next two lines try a rate of zero and three
  // channels.
  EXPECT_THROW(AudioSample(44100, 2, {0.0f}), std::invalid_argument);
  EXPECT_THROW(AudioSample(0, 1, {}), std::invalid_argument);
  EXPECT_THROW(AudioSample(44100, 3, {}), std::invalid_argument);
}

TEST(AudioStreams, OggFilesOpenWithRateChannelsAndLengthOrFailClearly) {
  // These are the game's own tracks, so the test needs the resource folder in place.
  const std::filesystem::path music = platform::resource_dir() / "sounds" / "music";
  for (const char* name : {"MainMenu.ogg", "InGameMenu.ogg"}) {
    platform::Error error = platform::FAILED;
    const auto track = platform::OggStream::open(music / name, &error);
    ASSERT_NE(track, nullptr) << name;
    EXPECT_EQ(error, platform::OK);
    // Made at 22050 frames a second, two ears, two to four minutes (resources/sounds/make_music.py).
    EXPECT_EQ(track->get_mix_rate(), 22050);
    EXPECT_EQ(track->get_channels(), 2);
    EXPECT_GE(track->get_length(), 120.0);
    EXPECT_LE(track->get_length(), 240.0);
  }

  qvtest::TempDir dir;
  platform::Error error = platform::OK;
  EXPECT_EQ(platform::OggStream::open(dir.path() / "missing.ogg", &error), nullptr);
  EXPECT_EQ(error, platform::ERR_FILE_NOT_FOUND);
  const auto write = [&](const char* name, const std::vector<char>& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the caller opens it by the returned path.
    std::ofstream(dir.path() / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return dir.path() / name;
  };
  std::ifstream real(music / "MainMenu.ogg", std::ios::binary);
  const std::vector<char> good((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
  const std::vector<char> firstPage(good.begin(), good.begin() + 58);  // the header page only, no length
  for (const auto& [name, bytes] : std::vector<std::pair<const char*, std::vector<char>>>{
           {"empty.ogg", {}}, {"text.ogg", {'h', 'e', 'l', 'l', 'o'}}, {"cut.ogg", firstPage},
           {"wav.ogg", std::vector<char>(44, 'R')}}) {
    // Set to OK each time, so the corrupt-file error must come from this call. Damaged content is
    // told apart from a missing file by its error code.
    error = platform::OK;
    EXPECT_EQ(platform::OggStream::open(write(name, bytes), &error), nullptr) << name;
    EXPECT_EQ(error, platform::ERR_FILE_CORRUPT) << name;
  }
  // The length comes from the last whole page, however far into a long file it lies: a track cut
  // off at half its bytes lasts about half as long.
  const auto whole = platform::OggStream::open(music / "MainMenu.ogg");
  ASSERT_NE(whole, nullptr);
  const auto half = platform::OggStream::open(write("half.ogg", std::vector<char>(good.begin(), good.begin() + good.size() / 2)), &error);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(error, platform::OK);
  // The bounds are wide because compressed audio does not spend the same number of bytes on every
  // second. They still rule out a length taken from the early pages or one equal to the whole
  // track.
  EXPECT_GT(half->get_length(), 0.35 * whole->get_length());
  EXPECT_LT(half->get_length(), 0.65 * whole->get_length());
}

TEST(AudioStreams, SynthesisedSoundsAreNormalisedAndEndOnSilence) {
  platform::SoundSynth synth(0.2);
  // The amplitude is far above 1 on purpose: build has to bring the mix down to the peak it is
  // given.
  synth.add_tone({.start = 0.0, .length = 0.2, .frequency = 440.0, .amplitude = 3.0, .decay = 0.05});
  synth.add_noise({.start = 0.05, .length = 0.1, .frequency = 2000.0, .amplitude = 1.0});
  const auto sound = synth.build(0.5);
  // 0.2 s at 44100 frames a second.
  EXPECT_EQ(sound->get_frame_count(), 8820);
  float peak = 0.0f;
  for (float s : sound->get_data()) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, 0.5f, 1e-6f);
  // A sound cut off at a level other than zero would end in a click.
  EXPECT_EQ(sound->get_data().back(), 0.0f);
  // With no samples there is no peak to scale by, and build must still return an empty sound.
  EXPECT_EQ(platform::SoundSynth(0.0).build()->get_frame_count(), 0);
}

// --- players ---

struct PlayerTree {
  // Declared before the tree, so it is the current server when players start and is destroyed
  // after them, while they may still have voices to stop.
  NullAudioServer server;
  platform::SceneTree tree;
  void frame(double delta) {
    // Sound time moves first and the nodes follow with the same step.
    server.update(delta);
    tree.iteration(delta);
  }
};

TEST(AudioPlayers, PlayReportTheEndAndStopWhenTheyLeaveTheTree) {
  PlayerTree t;
  auto* player = t.tree.get_root()->create_child<AudioStreamPlayer>();
  int finished = 0;
  player->finished.connect([&] { ++finished; });
  player->set_stream(silence(0.5));
  player->set_bus("Music");
  player->set_volume_db(-6.0206);
  player->play(0.25);
  ASSERT_TRUE(player->is_playing());
  EXPECT_NEAR(t.server.get_output_gain(player->get_voice()).left, 0.5, 1e-4);
  EXPECT_NEAR(player->get_playback_position(), 0.25, 1e-9);
  // Starting at 0.25 leaves 0.25 s of the stream. This frame reaches 0.45, and the next one passes
  // the end at 0.5.
  t.frame(0.2);
  EXPECT_EQ(finished, 0);
  t.frame(0.1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(player->get_playback_position(), 0.0);

  // Playing again restarts; leaving the tree stops it without a notice.
  player->set_loop(true);
  player->play();
  // Two seconds is four rounds of the 0.5 s stream; without the loop the voice would have ended.
  t.frame(2.0);
  EXPECT_TRUE(player->is_playing());
  // Removal hands back ownership. Keeping it in a variable keeps the node alive for the calls
  // below.
  auto owned = t.tree.get_root()->remove_child(player);
  EXPECT_EQ(t.server.get_voice_count(), 0);
  t.frame(1.0);
  EXPECT_EQ(finished, 1);
  player->play();  // outside the tree nothing plays
  EXPECT_FALSE(player->is_playing());
}

TEST(AudioPlayers, AutoplayStartsOnEnteringAndFreeingAPlayerStopsItsVoice) {
  PlayerTree t;
  auto player = std::make_unique<AudioStreamPlayer>();
  player->set_stream(silence(3.0));
  player->set_autoplay(true);
  EXPECT_FALSE(player->is_playing());
  // The tree takes ownership here, so the plain pointer is good only until the node is freed.
  AudioStreamPlayer* raw = t.tree.get_root()->add_child(std::move(player));
  EXPECT_TRUE(raw->is_playing());
  EXPECT_EQ(t.server.get_voice_count(), 1);
  // The node is freed later, in the tree's frame, and its voice must go with it. The pointer is
  // not to be used after that frame.
  raw->queue_free();
  t.frame(0.1);
  EXPECT_EQ(t.server.get_voice_count(), 0);
}

// A player that stands still in the pause holds its sound; one that runs through it plays on, and
// hears of its end from the server even with its per-frame call off.
TEST(AudioPlayers, ThePauseHoldsThePlayersThatStopInIt) {
  PlayerTree t;
  auto* board = t.tree.get_root()->create_child<platform::Node>("Board");
  auto* held = board->create_child<AudioStreamPlayer>("Held");
  auto* menu = t.tree.get_root()->create_child<platform::Node>("Menu");
  menu->set_pause_mode(platform::PauseMode::Process);
  auto* running = menu->create_child<AudioStreamPlayer>("Running");  // inherits Process
  // With its per-frame call off, the player cannot notice the end by polling.
  running->set_process(false);
  int heldEnds = 0, runningEnds = 0;
  held->finished.connect([&] { ++heldEnds; });
  running->finished.connect([&] { ++runningEnds; });
  for (AudioStreamPlayer* p : {held, running}) {
    p->set_stream(silence(0.5));
    p->play();
  }
  t.frame(0.2);
  t.tree.set_pause(true);
  t.frame(0.1);  // the pause is seen at this update: this frame's time is not played
  EXPECT_TRUE(t.server.is_paused(held->get_voice()));
  EXPECT_FALSE(t.server.is_paused(running->get_voice()));
  // The running player was at 0.3 and passes its end at 0.5 here; the held one must not move.
  t.frame(1.0);
  EXPECT_EQ(runningEnds, 1);
  EXPECT_EQ(heldEnds, 0);
  // Only the 0.2 s before the pause counted; neither the 0.1 nor the 1.0 was added.
  EXPECT_NEAR(held->get_playback_position(), 0.2, 1e-9);
  t.tree.set_pause(false);
  t.frame(0.2);
  // The first frame after the pause counts in full: 0.2 and 0.2 make 0.4. The next 0.1 brings the
  // end.
  EXPECT_NEAR(held->get_playback_position(), 0.4, 1e-9);
  t.frame(0.1);
  EXPECT_EQ(heldEnds, 1);
}

TEST(AudioVoices, PausedVoicesKeepTheirPlace) {
  NullAudioServer server;
  const VoiceId voice = server.play(silence(1.0), {});
  server.set_paused(voice, true);
  EXPECT_TRUE(server.is_paused(voice));
  server.update(5.0);
  // Five seconds would have ended this one second voice had it not been paused.
  EXPECT_TRUE(server.is_playing(voice));
  EXPECT_EQ(server.get_position(voice), 0.0);
  server.set_paused(voice, false);
  server.update(0.5);
  EXPECT_NEAR(server.get_position(voice), 0.5, 1e-9);
  // An unknown id counts as not paused.
  EXPECT_FALSE(server.is_paused(12345));
}

TEST(AudioPlayers, PositionalPlayersFollowTheirPlace) {
  PlayerTree t;
  auto* player = t.tree.get_root()->create_child<AudioStreamPlayer3D>();
  player->set_stream(silence(1.0));
  player->set_bus("FX");
  player->set_unit_size(10.0);
  player->set_position({-40.0f, 0.0f, 0.0f});
  player->play();
  // Straight to the left at distance 40 with unit size 10: the level is 10 / 40, all of it in the
  // left ear.
  EXPECT_NEAR(t.server.get_output_gain(player->get_voice()).left, 0.25, 1e-6);
  EXPECT_NEAR(t.server.get_output_gain(player->get_voice()).right, 0.0, 1e-6);
  player->set_position({0.0f, 0.0f, -5.0f});
  // No frame has run since the move, so the new place must count without waiting for a per-frame
  // call. At distance 5 the sound is within the unit size and straight ahead, hence full in both
  // ears.
  EXPECT_NEAR(t.server.get_output_gain(player->get_voice()).left, 1.0, 1e-6);
  EXPECT_NEAR(t.server.get_output_gain(player->get_voice()).right, 1.0, 1e-6);
}

}  // namespace
