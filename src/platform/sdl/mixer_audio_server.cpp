/*
 * Plays voices on SDL_mixer channels. Each playing voice holds one channel that loops a silent
 * chunk, while an effect registered on it hands every buffer to the channel's MixerVoice. A bus is
 * a run of neighbouring channels with a common volume. voice_started stores the channel in the
 * voice, and the other voice methods use it until voice_stopped sets it back to -1. Without a
 * usable device active_ stays false, and the calls go to the base class or do nothing.
 */
#include "platform/sdl/mixer_audio_server.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>

#include "platform/io/log.h"

namespace platform::sdl {

MixerAudioServer::MixerAudioServer(const std::vector<platform::AudioBusSpec>& layout) : AudioServer(layout) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::log_format("Audio unavailable (%s); running without sound", SDL_GetError());
    return;
  }
  // Kept apart from active_, so that the destructor shuts the subsystem down even when opening the
  // device failed afterwards.
  subsystemStarted_ = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) != 0) {
    platform::log_format("Audio unavailable (%s); running without sound", Mix_GetError());
    return;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // The device may have been opened with other values than those asked for. render_channel treats
  // the buffer as native 16-bit samples, so any other format is refused.
  if (format != AUDIO_S16SYS || channels < 1 || frequency <= 0) {
    platform::log_format("Audio unavailable (device format %#x, %d channels); running without sound", format, channels);
    Mix_CloseAudio();
    return;
  }
  // Must be set before the bus loop below: first_channel returns -1 while it is false.
  active_ = true;
  Mix_AllocateChannels(get_bus_count() * CHANNELS_PER_BUS);
  // The index in channels_ is the mixer's channel number, which the voice methods rely on.
  for (int c = 0; c < get_bus_count() * CHANNELS_PER_BUS; ++c) channels_.push_back(std::make_unique<MixerVoice>(frequency, channels));
  // A quarter of a second of silence per pass, so the effect is rarely split inside one buffer.
  silence_.assign(static_cast<std::size_t>(frequency / 4) * static_cast<std::size_t>(channels) * 2, 0);
  // The chunk points into silence_ without copying, so that vector must not change while the chunk
  // is in use. At 44100 Hz in stereo it holds 11025 * 2 * 2 = 44100 bytes.
  silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  for (int bus = 0; bus < get_bus_count(); ++bus) {
    // The last channel is inclusive, hence the - 1. The bus number is the group's tag, by which
    // voice_started looks for a free channel.
    Mix_GroupChannels(first_channel(bus), first_channel(bus) + CHANNELS_PER_BUS - 1, bus);
    bus_gain_changed(bus);
  }
  platform::log_format("Audio: driver %s, %d Hz, %d output channels", SDL_GetCurrentAudioDriver(), frequency, channels);
}

MixerAudioServer::~MixerAudioServer() {
  stop_all();
  if (active_) {
    Mix_HaltChannel(-1);
    // Closing the device ends the mixing callbacks, so the chunk is freed only after it.
    Mix_CloseAudio();
    Mix_FreeChunk(silentChunk_);
  }
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioServer::first_channel(int bus) const {
  if (!active_ || bus < 0 || bus >= get_bus_count()) return -1;
  return bus * CHANNELS_PER_BUS;
}

int MixerAudioServer::mixer_volume(double gain) {
  // Written as a negation so that NaN gives silence as well. Gains from 1 up are capped, and 0.5
  // gives 64 of 128.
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

bool MixerAudioServer::voice_started(Voice& voice) {
  if (!active_) return AudioServer::voice_started(voice);
  std::unique_ptr<PcmSource> source = PcmSource::open(voice.stream);
  if (!source) {
    platform::log_line("Audio: a stream of no kind the mixer plays, or a file it cannot open");
    return false;
  }
  const int channel = Mix_GroupAvailable(voice.start.bus);
  if (channel < 0) {
    platform::log_format("Audio: no free channel on bus \"%s\"", std::string(get_bus_name(voice.start.bus)).c_str());
    return false;
  }
  MixerVoice& mixer = *channels_[static_cast<std::size_t>(channel)];
  // Seconds become frames at the source's own rate: 1.5 s at 22050 Hz is frame 33075.
  const auto from = static_cast<std::int64_t>(std::llround(voice.start.from * source->rate()));
  const platform::StereoGain gain = voice_gain(voice);
  // The MixerVoice must be ready before the effect is registered, because the audio thread may
  // call render from then on.
  mixer.start(std::move(source), voice.start.loop, from, gain.left, gain.right);
  // The silence loops without end (-1), so the channel runs until it is halted. SDL_mixer drops a
  // channel's effects when it halts, so each start registers the effect anew.
  if (Mix_PlayChannel(channel, silentChunk_, -1) < 0 ||
      Mix_RegisterEffect(channel, &MixerAudioServer::render_channel, &MixerAudioServer::channel_done, &mixer) == 0) {
    platform::log_format("Audio: cannot play (%s)", Mix_GetError());
    Mix_HaltChannel(channel);
    mixer.stop();
    return false;
  }
  voice.channel = channel;
  return true;
}

void MixerAudioServer::voice_stopped(Voice& voice) {
  if (!active_ || voice.channel < 0) return;
  // Halting first removes the effect, so render is no longer called for this MixerVoice when it is
  // stopped.
  Mix_HaltChannel(voice.channel);
  channels_[static_cast<std::size_t>(voice.channel)]->stop();
  voice.channel = -1;
}

bool MixerAudioServer::voice_finished(const Voice& voice) const {
  if (!active_) return AudioServer::voice_finished(voice);
  // The channel itself never runs out, so the end of the sound has to come from the MixerVoice.
  return voice.channel < 0 || channels_[static_cast<std::size_t>(voice.channel)]->ended();
}

double MixerAudioServer::voice_position(const Voice& voice) const {
  if (!active_) return AudioServer::voice_position(voice);
  return voice.channel < 0 ? 0.0 : channels_[static_cast<std::size_t>(voice.channel)]->position();
}

void MixerAudioServer::voice_seek(Voice& voice, double seconds) {
  if (!active_) return AudioServer::voice_seek(voice, seconds);
  if (voice.channel < 0) return;
  const int rate = voice.stream->get_mix_rate();
  channels_[static_cast<std::size_t>(voice.channel)]->seek(static_cast<std::int64_t>(std::llround(seconds * rate)));
}

void MixerAudioServer::voice_gain_changed(Voice& voice, const platform::StereoGain& gain) {
  if (!active_ || voice.channel < 0) return;
  channels_[static_cast<std::size_t>(voice.channel)]->set_gain(gain.left, gain.right);
}

void MixerAudioServer::voice_advance(Voice& voice, double delta) {
  // With a device the position comes from the MixerVoice; only the silent mode has to count time
  // itself.
  if (!active_) AudioServer::voice_advance(voice, delta);
}

void MixerAudioServer::voice_pause_changed(Voice& voice) {
  if (!active_ || voice.channel < 0) return;
  channels_[static_cast<std::size_t>(voice.channel)]->set_paused(voice.paused());
}

// Called by SDL_mixer while it mixes, with the pointer given at registration. The length is in
// bytes: 2048 stereo frames are 8192.
void MixerAudioServer::render_channel(int /*channel*/, void* stream, int bytes, void* voice) {
  static_cast<MixerVoice*>(voice)->render(static_cast<std::int16_t*>(stream), bytes);
}

// Nothing to free: channels_ owns the MixerVoice and reuses it for later sounds.
void MixerAudioServer::channel_done(int /*channel*/, void* /*voice*/) {}

}  // namespace platform::sdl
