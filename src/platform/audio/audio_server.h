#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/audio_stream.h"
#include "platform/core/object.h"

namespace platform {

// Decibels to a linear amplitude factor and back. Minus infinity decibels (and NaN) is silence.
double db_to_linear(double db);
double linear_to_db(double linear);

// One bus of the layout: its name and the bus its output feeds ("send"), empty for the device.
// A bus may only send to a bus listed before it, so the routing has no loops.
struct AudioBusSpec {
  std::string name;
  std::string send;
};

// The game's buses: "FX" (sound effects), "UIFX" (interface sounds, through "FX"), "UIMusic" (menu
// music) and "Music" (game music, through "UIMusic"). The sound and music volume settings act on
// "FX" and "UIMusic", so routing the other two through them lets the settings reach every sound.
std::vector<AudioBusSpec> default_bus_layout();

// Names one playing sound ("voice") of an audio server; 0 names none.
using VoiceId = std::uint64_t;

// Where the sounds are heard from: a position and the direction of the listener's right ear.
struct AudioListener {
  glm::vec3 position{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
};

// The level of a voice in each ear, linear, before the bus gain.
struct StereoGain {
  double left = 1.0;
  double right = 1.0;
  friend bool operator==(const StereoGain&, const StereoGain&) = default;
};

// How a voice starts.
struct VoiceStart {
  int bus = 0;
  double gain = 1.0;  // linear
  bool loop = false;
  double from = 0.0;  // seconds into the stream
  // Positional voices are placed in the scene: their level falls with the distance beyond
  // `unitSize` (inversely), and they lean to the side of the listener they are on.
  bool positional = false;
  glm::vec3 position{0.0f};
  double unitSize = 1.0;
  // Asked at every update: while it answers true the voice holds (silent, its position kept), as
  // a player in a paused part of the tree does.
  std::function<bool()> hold;
};

// The ear levels of a positional sound at `position` for `listener`: full up to `unitSize` away,
// then unitSize / distance; a sound on the listener's right side fades from the left ear, as far
// as silence when it is straight to the right.
StereoGain spatial_gain(const AudioListener& listener, const glm::vec3& position, double unitSize);

// The audio device as the rest of the program sees it: named buses with volumes in decibels, and
// voices that play streams on them. A bus's gain, the factor applied to the sounds played on it, is
// its own volume times the volumes of the buses it feeds, down to the device.
//
// Voices: play() starts one and returns its id; it plays until its stream ends (never, when it
// loops) or it is stopped. update(delta), once a frame on the main thread, hands out the finished
// notices: a voice that reached its end is dropped and its `onFinished` call runs (stopping a voice
// calls nothing). Without a device the server keeps the time itself: voices advance by the deltas
// given to update(), so the game behaves the same, only silently. Main thread only.
class AudioServer : public Object {
 public:
  // Throws std::invalid_argument for a layout with an empty or repeated name or a send that does
  // not name an earlier bus.
  explicit AudioServer(const std::vector<AudioBusSpec>& layout = default_bus_layout());
  virtual ~AudioServer();
  AudioServer(const AudioServer&) = delete;
  AudioServer& operator=(const AudioServer&) = delete;

  // True when sound reaches an output device; false when the game runs silently.
  virtual bool is_active() const = 0;

  int get_bus_count() const { return static_cast<int>(buses_.size()); }
  // The bus's index, or -1 when there is no bus of that name.
  int get_bus_index(std::string_view name) const;
  // The bus's name; empty for an index out of range.
  std::string_view get_bus_name(int index) const;
  // The index of the bus this one feeds, or -1 when it feeds the device (or the index is bad).
  int get_bus_send(int index) const;

  // Volumes in decibels, 0 by default. Writes to an index out of range are ignored; reads give 0.
  void set_bus_volume_db(int index, double db);
  double get_bus_volume_db(int index) const;
  // The linear factor for sounds on the bus, following its sends; 0 for an index out of range.
  double get_bus_gain(int index) const;

  // --- voices ---
  // 0 (nothing plays) for a null stream, an unknown bus or a device that has no voice free.
  VoiceId play(std::shared_ptr<const AudioStream> stream, const VoiceStart& start,
               std::function<void()> onFinished = {});
  // Nothing for an id that is not playing.
  void stop(VoiceId voice);
  bool is_playing(VoiceId voice) const;
  // Seconds into the stream; 0 for an id that is not playing.
  double get_position(VoiceId voice) const;
  // Clamped to the stream; a looping voice wraps.
  void seek(VoiceId voice, double seconds);
  void set_gain(VoiceId voice, double linear);
  // A paused voice is silent and keeps its position until it is resumed.
  void set_paused(VoiceId voice, bool paused);
  // Paused by set_paused or held by its start's `hold`.
  bool is_paused(VoiceId voice) const;
  void set_voice_position(VoiceId voice, const glm::vec3& position);
  // The voice's levels in each ear including its bus gain; zero for an id that is not playing.
  StereoGain get_output_gain(VoiceId voice) const;
  int get_voice_count() const { return static_cast<int>(voices_.size()); }
  // Stops every voice.
  void stop_all();

  void set_listener(const AudioListener& listener);
  const AudioListener& get_listener() const { return listener_; }

  // Once a frame: advances the kept time (without a device) and hands out finished notices.
  void update(double delta);

  // The server that players use: the one made last that still lives, or a silent one when none does.
  static AudioServer& current();

 protected:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioStream> stream;
    VoiceStart start;
    std::function<void()> onFinished;
    double clock = 0.0;  // the kept position when the device does not play the voice
    int channel = -1;    // the backend's slot
    bool pausedByCall = false;
    bool held = false;
    bool paused() const { return pausedByCall || held; }
  };

  // Called for the bus whose volume was set and for every bus that feeds it, directly or not.
  virtual void bus_gain_changed(int /*index*/) {}

  // Backend hooks. The defaults keep the time without a device. voice_started may refuse (false).
  virtual bool voice_started(Voice& /*voice*/) { return true; }
  virtual void voice_stopped(Voice& /*voice*/) {}
  virtual bool voice_finished(const Voice& voice) const;
  virtual double voice_position(const Voice& voice) const { return voice.clock; }
  virtual void voice_seek(Voice& voice, double seconds) { voice.clock = seconds; }
  // The levels (before the bus gain) changed.
  virtual void voice_gain_changed(Voice& /*voice*/, const StereoGain& /*gain*/) {}
  virtual void voice_advance(Voice& voice, double delta);
  // paused() changed.
  virtual void voice_pause_changed(Voice& /*voice*/) {}

  StereoGain voice_gain(const Voice& voice) const;

 private:
  struct Bus {
    std::string name;
    int send = -1;
    double volumeDb = 0.0;
  };

  bool valid(int index) const { return index >= 0 && index < get_bus_count(); }
  bool feeds(int index, int target) const;

  std::vector<Bus> buses_;
  std::map<VoiceId, Voice> voices_;
  VoiceId nextVoice_ = 1;
  AudioListener listener_;
};

// No device: the buses keep their volumes and nothing is heard.
class NullAudioServer final : public AudioServer {
 public:
  using AudioServer::AudioServer;
  bool is_active() const override { return false; }
};

}  // namespace platform
