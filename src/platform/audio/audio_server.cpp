/*
 * Keeps the table of buses and the map of playing voices, and leaves the device to virtual hooks
 * that a backend can override. play() checks a request, asks voice_started() and stores the voice;
 * after that callers hold only its id, which every call looks up afresh, so an id that is gone has
 * no effect. update() drives the time: it settles holds, advances clocks, drops ended voices and
 * then runs their notices. Voice levels and bus levels are reported by separate hooks and
 * multiplied together in get_output_gain(). Servers list themselves while they live, which is how
 * current() finds the newest.
 */
#include "platform/audio/audio_server.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace platform {

namespace {

// The servers alive, oldest first; the last is current.
std::vector<AudioServer*>& live_servers() {
  // Built on first use, so a server made during static initialisation finds it ready. current()
  // calls this before it makes its own static server, so the list outlives that server and its
  // destructor can still erase from it.
  static std::vector<AudioServer*> servers;
  return servers;
}

}  // namespace

double db_to_linear(double db) {
  // The negated comparison also catches NaN, which `db <= -infinity` would let through. For finite
  // input, -20 dB gives 10^(-1) = 0.1.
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

// The level depends on distance alone and the lean on direction alone. With unitSize 2 and a sound
// 8 away the level is 2 / 8 = 0.25; if it lies halfway to the right (side 0.5), the left ear gets
// 0.25 * 0.5 = 0.125 and the right ear keeps 0.25. Neither ear is ever raised above the level.
StereoGain spatial_gain(const AudioListener& listener, const glm::vec3& position, double unitSize) {
  const glm::vec3 offset = position - listener.position;
  const double distance = glm::length(offset);
  if (!std::isfinite(distance)) return {0.0, 0.0};
  // The test for zero distance matters when unitSize is negative: without it the division would be
  // by zero.
  const double level = (distance <= unitSize || distance <= 0.0) ? 1.0 : std::max(unitSize, 0.0) / distance;
  double side = 0.0;  // -1 straight to the left, +1 straight to the right
  const double earLength = glm::length(listener.right);
  if (distance > 1e-6 && earLength > 1e-6) {
    // This is the cosine of the angle between the offset and the ear direction, so `right` need
    // not have length 1. The clamp removes rounding that could push it just past 1 and make a gain
    // negative.
    side = std::clamp(static_cast<double>(glm::dot(offset, listener.right)) / (distance * earLength), -1.0, 1.0);
  }
  return {level * std::min(1.0, 1.0 - side), level * std::min(1.0, 1.0 + side)};
}

AudioServer::AudioServer(const std::vector<AudioBusSpec>& layout) {
  for (const AudioBusSpec& spec : layout) {
    if (spec.name.empty()) throw std::invalid_argument("audio bus without a name");
    if (get_bus_index(spec.name) >= 0) throw std::invalid_argument("audio bus \"" + spec.name + "\" listed twice");
    Bus bus{spec.name, -1, 0.0};
    if (!spec.send.empty()) {
      // The bus is looked up before it is added itself, so naming itself or a later bus gives -1
      // and is refused. Every send is therefore a smaller index than its own bus, which is what
      // makes the walks in get_bus_gain() and feeds() end. In the default layout "Music" is 3 and
      // sends to 2.
      bus.send = get_bus_index(spec.send);
      if (bus.send < 0) {
        throw std::invalid_argument("audio bus \"" + spec.name + "\" sends to \"" + spec.send +
                                    "\", which is not an earlier bus");
      }
    }
    buses_.push_back(std::move(bus));
  }
  // Registered last: a constructor that throws runs no destructor, and a pointer added earlier
  // would stay in the list after the object was gone.
  live_servers().push_back(this);
}

AudioServer::~AudioServer() { std::erase(live_servers(), this); }

AudioServer& AudioServer::current() {
  if (live_servers().empty()) {
    // Made once and kept to the end of the program; it registers itself as it is made.
    static NullAudioServer silent;
    if (live_servers().empty()) live_servers().push_back(&silent);
  }
  // The silent server, once made, stays at the front of the list. Servers made later come after it
  // and take over, and when they are gone it is current again.
  return *live_servers().back();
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
  // Stored before the hooks run, so a backend that calls get_bus_gain() from bus_gain_changed()
  // reads the new value. Setting "UIMusic" in the default layout reports both "UIMusic" and
  // "Music".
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
    // Factors multiply where decibels would add: two buses in a row at -6 dB give about 0.501 *
    // 0.501 = 0.251, which is -12 dB.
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

// --- voices ---

VoiceId AudioServer::play(std::shared_ptr<const AudioStream> stream, const VoiceStart& start,
                          std::function<void()> onFinished) {
  if (!stream || !valid(start.bus)) return 0;
  Voice voice;
  voice.id = nextVoice_;
  voice.stream = std::move(stream);
  voice.start = start;
  const double length = voice.stream->get_length();
  voice.start.from = std::clamp(std::isfinite(start.from) ? start.from : 0.0, 0.0, length);
  voice.clock = voice.start.from;
  voice.onFinished = std::move(onFinished);
  // The backend sees a local object here that is moved into the map afterwards, so it must not
  // keep this address. A refusal leaves the id unused. Accepted ids are not handed out again, so
  // an old id can't reach a newer voice.
  if (!voice_started(voice)) return 0;
  ++nextVoice_;
  Voice& stored = voices_.emplace(voice.id, std::move(voice)).first->second;
  // The first level is sent only now, through the same hook as later changes; voice_started()
  // alone does not announce it.
  voice_gain_changed(stored, voice_gain(stored));
  return stored.id;
}

void AudioServer::stop(VoiceId voice) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  voice_stopped(it->second);
  voices_.erase(it);
}

void AudioServer::stop_all() {
  for (auto& [id, voice] : voices_) voice_stopped(voice);
  voices_.clear();
}

bool AudioServer::is_playing(VoiceId voice) const {
  const auto it = voices_.find(voice);
  // A voice past its end stays in the map until the next update() drops it, and already counts as
  // not playing in between.
  return it != voices_.end() && !voice_finished(it->second);
}

double AudioServer::get_position(VoiceId voice) const {
  const auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0 : voice_position(it->second);
}

void AudioServer::seek(VoiceId voice, double seconds) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  const double length = it->second.stream->get_length();
  if (!std::isfinite(seconds)) seconds = 0.0;
  if (it->second.start.loop && length > 0.0) {
    // fmod keeps the sign of its first argument, hence the correction below. In a loop of 10
    // seconds, 23 becomes 3, and -3 stays -3 and then becomes 7.
    seconds = std::fmod(seconds, length);
    if (seconds < 0.0) seconds += length;
  }
  voice_seek(it->second, std::clamp(seconds, 0.0, length));
}

void AudioServer::set_gain(VoiceId voice, double linear) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.start.gain = std::isfinite(linear) ? std::max(linear, 0.0) : 0.0;
  voice_gain_changed(it->second, voice_gain(it->second));
}

void AudioServer::set_paused(VoiceId voice, bool paused) {
  const auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.pausedByCall == paused) return;
  const bool was = it->second.paused();
  it->second.pausedByCall = paused;
  // A voice can be paused by call and by hold at once. The hook runs only when the combined state
  // flips: pausing a voice that is already held reports nothing, and neither does resuming it
  // while the hold lasts.
  if (it->second.paused() != was) voice_pause_changed(it->second);
}

bool AudioServer::is_paused(VoiceId voice) const {
  const auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused();
}

void AudioServer::set_voice_position(VoiceId voice, const glm::vec3& position) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.start.position = position;
  if (it->second.start.positional) voice_gain_changed(it->second, voice_gain(it->second));
}

StereoGain AudioServer::get_output_gain(VoiceId voice) const {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return {0.0, 0.0};
  const StereoGain gain = voice_gain(it->second);
  const double bus = get_bus_gain(it->second.start.bus);
  return {gain.left * bus, gain.right * bus};
}

void AudioServer::set_listener(const AudioListener& listener) {
  listener_ = listener;
  for (auto& [id, voice] : voices_) {
    if (voice.start.positional) voice_gain_changed(voice, voice_gain(voice));
  }
}

StereoGain AudioServer::voice_gain(const Voice& voice) const {
  const double gain = voice.start.gain;
  if (!voice.start.positional) return {gain, gain};
  const StereoGain ears = spatial_gain(listener_, voice.start.position, voice.start.unitSize);
  return {gain * ears.left, gain * ears.right};
}

void AudioServer::update(double delta) {
  if (!(delta > 0.0)) delta = 0.0;
  std::vector<VoiceId> ended;
  for (auto& [id, voice] : voices_) {
    // Asked before the clock moves, so a voice that becomes held in this update does not advance
    // by its delta. The call happens during the walk over the map, so `hold` must not stop voices:
    // erasing the current entry would break the iteration.
    const bool held = voice.start.hold && voice.start.hold();
    if (held != voice.held) {
      const bool was = voice.paused();
      voice.held = held;
      if (voice.paused() != was) voice_pause_changed(voice);
    }
    if (!voice.paused()) voice_advance(voice, delta);
    if (voice_finished(voice)) ended.push_back(id);
  }
  // The notices run after the bookkeeping: a handler may start or stop other voices.
  std::vector<std::function<void()>> notices;
  // Ended voices are erased in a second pass because the walk above still needs their entries. The
  // callback is moved out first, since erasing destroys it. All of them are gone before the first
  // notice runs, and a notice already collected still runs if an earlier handler calls stop() on
  // its id.
  for (VoiceId id : ended) {
    const auto it = voices_.find(id);
    voice_stopped(it->second);
    if (it->second.onFinished) notices.push_back(std::move(it->second.onFinished));
    voices_.erase(it);
  }
  for (const auto& notice : notices) notice();
}

bool AudioServer::voice_finished(const Voice& voice) const {
  return !voice.start.loop && voice.clock >= voice.stream->get_length();
}

void AudioServer::voice_advance(Voice& voice, double delta) {
  voice.clock += delta;
  const double length = voice.stream->get_length();
  // Wrapping keeps the overshoot, so loops don't drift: at 1.9 of 2 seconds, a delta of 0.25 leads
  // to 0.15. An empty stream is held at 0 because fmod by zero gives NaN.
  if (voice.start.loop) voice.clock = length > 0.0 ? std::fmod(voice.clock, length) : 0.0;
}

}  // namespace platform
