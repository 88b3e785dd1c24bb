#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_server.h"
#include "platform/sdl/mixer_voice.h"

struct Mix_Chunk;

namespace platform::sdl {

// The audio device through SDL2_mixer. Opening the device may fail (no sound card, no driver):
// the game then runs silently. Either way the constructor logs one line that begins "Audio".
//
// Every bus owns a block of CHANNELS_PER_BUS mixer channels, grouped under the bus's index as
// the mixer's channel tag, so a sound for a bus plays on a free channel of its group; a bus's
// gain is the volume of its channels.
//
// A voice takes a free channel of its bus and plays a silent looping chunk there; an effect on the
// channel renders the voice's stream over it (MixerVoice), so that a channel plays sounds in memory
// and streamed Ogg files alike, with the channel's volume as the bus gain. Without a device the
// server keeps the time as the silent server does.
class MixerAudioServer final : public platform::AudioServer {
 public:
  static constexpr int CHANNELS_PER_BUS = 16;

  explicit MixerAudioServer(const std::vector<platform::AudioBusSpec>& layout = platform::default_bus_layout());
  ~MixerAudioServer() override;

  bool is_active() const override { return active_; }

  // The first mixer channel of a bus's block, or -1 when the device is closed or the bus unknown.
  int first_channel(int bus) const;

  // A linear gain as a mixer volume, 0 to MIX_MAX_VOLUME (the mixer cannot amplify).
  static int mixer_volume(double gain);

 protected:
  void bus_gain_changed(int index) override;
  bool voice_started(Voice& voice) override;
  void voice_stopped(Voice& voice) override;
  bool voice_finished(const Voice& voice) const override;
  double voice_position(const Voice& voice) const override;
  void voice_seek(Voice& voice, double seconds) override;
  void voice_gain_changed(Voice& voice, const platform::StereoGain& gain) override;
  void voice_advance(Voice& voice, double delta) override;
  void voice_pause_changed(Voice& voice) override;

 private:
  static void render_channel(int channel, void* stream, int bytes, void* voice);
  static void channel_done(int channel, void* voice);

  bool subsystemStarted_ = false;
  bool active_ = false;
  std::vector<std::unique_ptr<MixerVoice>> channels_;
  std::vector<std::uint8_t> silence_;
  Mix_Chunk* silentChunk_ = nullptr;
};

}  // namespace platform::sdl
