#include "platform/audio/audio_server.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {

double db_to_linear(double db) {
  if (!(db > -std::numeric_limits<double>::infinity())) return 0.0;
  return std::pow(10.0, db / 20.0);
}

double linear_to_db(double linear) {
  if (!(linear > 0.0)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(linear);
}

std::vector<AudioBusSpec> default_bus_layout() {
  return {{"FX", ""}, {"UIFX", "FX"}, {"UIMusic", ""}, {"Music", "UIMusic"}};
}

AudioServer::AudioServer(const std::vector<AudioBusSpec>& layout) {
  for (const AudioBusSpec& spec : layout) {
    if (spec.name.empty()) throw std::invalid_argument("audio bus without a name");
    if (get_bus_index(spec.name) >= 0) throw std::invalid_argument("audio bus \"" + spec.name + "\" listed twice");
    Bus bus{spec.name, -1, 0.0};
    if (!spec.send.empty()) {
      bus.send = get_bus_index(spec.send);
      if (bus.send < 0) {
        throw std::invalid_argument("audio bus \"" + spec.name + "\" sends to \"" + spec.send +
                                    "\", which is not an earlier bus");
      }
    }
    buses_.push_back(std::move(bus));
  }
}

int AudioServer::get_bus_index(std::string_view name) const {
  for (int i = 0; i < get_bus_count(); ++i) {
    if (buses_[static_cast<std::size_t>(i)].name == name) return i;
  }
  return -1;
}

std::string_view AudioServer::get_bus_name(int index) const {
  return valid(index) ? std::string_view(buses_[static_cast<std::size_t>(index)].name) : std::string_view();
}

int AudioServer::get_bus_send(int index) const {
  return valid(index) ? buses_[static_cast<std::size_t>(index)].send : -1;
}

void AudioServer::set_bus_volume_db(int index, double db) {
  if (!valid(index)) return;
  buses_[static_cast<std::size_t>(index)].volumeDb = db;
  for (int i = 0; i < get_bus_count(); ++i) {
    if (feeds(i, index)) bus_gain_changed(i);
  }
}

double AudioServer::get_bus_volume_db(int index) const {
  return valid(index) ? buses_[static_cast<std::size_t>(index)].volumeDb : 0.0;
}

double AudioServer::get_bus_gain(int index) const {
  if (!valid(index)) return 0.0;
  double gain = 1.0;
  for (int i = index; i >= 0; i = buses_[static_cast<std::size_t>(i)].send) {
    gain *= db_to_linear(buses_[static_cast<std::size_t>(i)].volumeDb);
  }
  return gain;
}

// True when sound on bus index passes through target (a bus passes through itself).
bool AudioServer::feeds(int index, int target) const {
  for (int i = index; i >= 0; i = buses_[static_cast<std::size_t>(i)].send) {
    if (i == target) return true;
  }
  return false;
}

}  // namespace platform
