#pragma once

#include <vector>

#include "platform/audio/audio_server.h"

namespace platform::sdl {

// The audio device through SDL2_mixer. Opening the device may fail (no sound card, no driver):
// the game then runs silently. Either way the constructor logs one line that begins "Audio".
//
// Every bus owns a block of CHANNELS_PER_BUS mixer channels, grouped under the bus's index as
// the mixer's channel tag, so a sound for a bus plays on a free channel of its group; a bus's
// gain is the volume of its channels.
class MixerAudioServer final : public platform::AudioServer {
 public:
  static constexpr int CHANNELS_PER_BUS = 8;

  explicit MixerAudioServer(const std::vector<platform::AudioBusSpec>& layout = platform::default_bus_layout());
  ~MixerAudioServer() override;

  bool is_active() const override { return active_; }

  // The first mixer channel of a bus's block, or -1 when the device is closed or the bus unknown.
  int first_channel(int bus) const;

  // A linear gain as a mixer volume, 0 to MIX_MAX_VOLUME (the mixer cannot amplify).
  static int mixer_volume(double gain);

 protected:
  void bus_gain_changed(int index) override;

 private:
  bool subsystemStarted_ = false;
  bool active_ = false;
};

}  // namespace platform::sdl
