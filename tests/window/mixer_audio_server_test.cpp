// The SDL_mixer audio device: bus volumes reach the mixer channels of each bus, and a device that
// cannot be opened leaves a silent but usable audio server.

#include "platform/sdl/mixer_audio_server.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

using platform::sdl::MixerAudioServer;

int channel_volume(const MixerAudioServer& audio, const char* bus) {
  return Mix_Volume(audio.first_channel(audio.get_bus_index(bus)), -1);
}

TEST(MixerAudioServer, BusVolumesSetTheVolumeOfTheirChannelsAndOfBusesFeedingThem) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudioServer audio;
  ASSERT_TRUE(audio.is_active());
  EXPECT_EQ(Mix_AllocateChannels(-1), audio.get_bus_count() * MixerAudioServer::CHANNELS_PER_BUS);
  for (int bus = 0; bus < audio.get_bus_count(); ++bus) {
    EXPECT_EQ(Mix_GroupCount(bus), MixerAudioServer::CHANNELS_PER_BUS) << audio.get_bus_name(bus);
  }

  audio.set_bus_volume_db(audio.get_bus_index("FX"), -6.0206);  // half
  EXPECT_EQ(channel_volume(audio, "FX"), 64);
  EXPECT_EQ(channel_volume(audio, "UIFX"), 64);
  EXPECT_EQ(channel_volume(audio, "UIMusic"), MIX_MAX_VOLUME);

  audio.set_bus_volume_db(audio.get_bus_index("UIFX"), -6.0206);
  EXPECT_EQ(channel_volume(audio, "UIFX"), 32);
  EXPECT_EQ(channel_volume(audio, "FX"), 64);
  // Every channel of the block follows, not just the first.
  const int last = audio.first_channel(audio.get_bus_index("UIFX")) + MixerAudioServer::CHANNELS_PER_BUS - 1;
  EXPECT_EQ(Mix_Volume(last, -1), 32);

  audio.set_bus_volume_db(audio.get_bus_index("UIMusic"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(channel_volume(audio, "Music"), 0);
  audio.set_bus_volume_db(audio.get_bus_index("UIMusic"), 12.0);  // the mixer cannot amplify
  EXPECT_EQ(channel_volume(audio, "UIMusic"), MIX_MAX_VOLUME);
}

TEST(MixerAudioServer, WithoutADeviceTheBusesStillWork) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  MixerAudioServer audio;
  EXPECT_FALSE(audio.is_active());
  const int fx = audio.get_bus_index("FX");
  EXPECT_EQ(audio.first_channel(fx), -1);
  audio.set_bus_volume_db(fx, -10.0);
  EXPECT_DOUBLE_EQ(audio.get_bus_volume_db(fx), -10.0);

  // Sounds keep their time silently, so whatever waits for their end still hears of it.
  const auto second = std::make_shared<platform::AudioSample>(100, 1, std::vector<float>(100, 0.0f));
  bool finished = false;
  platform::VoiceStart start;
  start.bus = fx;
  const platform::VoiceId voice = audio.play(second, start, [&] { finished = true; });
  ASSERT_NE(voice, 0u);
  audio.update(0.5);
  EXPECT_NEAR(audio.get_position(voice), 0.5, 1e-9);
  audio.update(0.5);
  EXPECT_TRUE(finished);
}

TEST(MixerAudioServer, MixerVolumeRoundsAndClamps) {
  EXPECT_EQ(MixerAudioServer::mixer_volume(0.0), 0);
  EXPECT_EQ(MixerAudioServer::mixer_volume(-1.0), 0);
  EXPECT_EQ(MixerAudioServer::mixer_volume(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(MixerAudioServer::mixer_volume(0.5), 64);
  EXPECT_EQ(MixerAudioServer::mixer_volume(1.0), MIX_MAX_VOLUME);
  EXPECT_EQ(MixerAudioServer::mixer_volume(4.0), MIX_MAX_VOLUME);
}

}  // namespace
