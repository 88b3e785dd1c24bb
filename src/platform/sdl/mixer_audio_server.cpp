#include "platform/sdl/mixer_audio_server.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/io/log.h"

namespace platform::sdl {

MixerAudioServer::MixerAudioServer(const std::vector<platform::AudioBusSpec>& layout) : AudioServer(layout) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::log_format("Audio unavailable (%s); running without sound", SDL_GetError());
    return;
  }
  subsystemStarted_ = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) != 0) {
    platform::log_format("Audio unavailable (%s); running without sound", Mix_GetError());
    return;
  }
  active_ = true;
  Mix_AllocateChannels(get_bus_count() * CHANNELS_PER_BUS);
  for (int bus = 0; bus < get_bus_count(); ++bus) {
    Mix_GroupChannels(first_channel(bus), first_channel(bus) + CHANNELS_PER_BUS - 1, bus);
    bus_gain_changed(bus);
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  platform::log_format("Audio: driver %s, %d Hz, %d output channels", SDL_GetCurrentAudioDriver(), frequency, channels);
}

MixerAudioServer::~MixerAudioServer() {
  if (active_) Mix_CloseAudio();
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioServer::first_channel(int bus) const {
  if (!active_ || bus < 0 || bus >= get_bus_count()) return -1;
  return bus * CHANNELS_PER_BUS;
}

int MixerAudioServer::mixer_volume(double gain) {
  if (!(gain > 0.0)) return 0;
  if (gain >= 1.0) return MIX_MAX_VOLUME;
  return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

void MixerAudioServer::bus_gain_changed(int index) {
  const int first = first_channel(index);
  if (first < 0) return;
  const int volume = mixer_volume(get_bus_gain(index));
  for (int channel = first; channel < first + CHANNELS_PER_BUS; ++channel) Mix_Volume(channel, volume);
}

}  // namespace platform::sdl
