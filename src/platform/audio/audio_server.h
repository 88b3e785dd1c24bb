#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The audio device as the rest of the program sees it: named buses with volumes in decibels.
// A bus's gain, the factor applied to the sounds played on it, is its own volume times the
// volumes of the buses it feeds, down to the device.
class AudioServer {
 public:
  // Throws std::invalid_argument for a layout with an empty or repeated name or a send that does
  // not name an earlier bus.
  explicit AudioServer(const std::vector<AudioBusSpec>& layout = default_bus_layout());
  virtual ~AudioServer() = default;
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

 protected:
  // Called for the bus whose volume was set and for every bus that feeds it, directly or not.
  virtual void bus_gain_changed(int /*index*/) {}

 private:
  struct Bus {
    std::string name;
    int send = -1;
    double volumeDb = 0.0;
  };

  bool valid(int index) const { return index >= 0 && index < get_bus_count(); }
  bool feeds(int index, int target) const;

  std::vector<Bus> buses_;
};

// No device: the buses keep their volumes and nothing is heard.
class NullAudioServer final : public AudioServer {
 public:
  using AudioServer::AudioServer;
  bool is_active() const override { return false; }
};

}  // namespace platform
