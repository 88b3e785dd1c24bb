/*
 * Plays one stream at a time as a voice of the current AudioServer. play() stops the previous
 * voice, then starts one from voice_start(), which the 3D player extends with its position. The
 * voice number and a weak reference to its server are set and cleared together, and later calls go
 * through that reference, so they do nothing once the server is gone.
 */
#include "platform/audio/audio_player.h"

#include <algorithm>

namespace platform {

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

AudioStreamPlayer::~AudioStreamPlayer() { stop(); }

void AudioStreamPlayer::set_volume_db(double db) {
  volumeDb_ = db;
  if (AudioServer* server = server_.get()) server->set_gain(voice_, db_to_linear(db));
}

VoiceStart AudioStreamPlayer::voice_start(double from) const {
  VoiceStart start;
  const AudioServer& server = AudioServer::current();
  // A negative index, as for a bus that isn't found, becomes bus 0.
  start.bus = std::max(server.get_bus_index(bus_), 0);
  start.gain = db_to_linear(volumeDb_);
  start.loop = loop_;
  start.from = from;
  // A player that stands still in the pause holds its sound meanwhile.
  Weak<const AudioStreamPlayer> self(this);
  // The weak reference lets this callback outlive the player; a player that is gone or outside the
  // tree holds nothing.
  start.hold = [self] {
    const AudioStreamPlayer* player = self.get();
    return player && player->is_inside_tree() && !player->can_process();
  };
  return start;
}

void AudioStreamPlayer::play(double from) {
  stop();
  if (!is_inside_tree() || !stream_) return;
  AudioServer& server = AudioServer::current();
  Weak<AudioStreamPlayer> self(this);
  voice_ = server.play(stream_, voice_start(from), [self] {
    if (AudioStreamPlayer* player = self.get()) player->on_voice_finished();
  });
  // Voice 0 means nothing started, so no server is remembered.
  if (voice_ != 0) server_ = Weak<AudioServer>(&server);
}

void AudioStreamPlayer::stop() {
  if (AudioServer* server = server_.get()) server->stop(voice_);
  voice_ = 0;
  server_.reset();
}

bool AudioStreamPlayer::is_playing() const {
  const AudioServer* server = server_.get();
  return server && server->is_playing(voice_);
}

double AudioStreamPlayer::get_playback_position() const {
  const AudioServer* server = server_.get();
  return server ? server->get_position(voice_) : 0.0;
}

void AudioStreamPlayer::seek(double seconds) {
  if (AudioServer* server = server_.get()) server->seek(voice_, seconds);
}

void AudioStreamPlayer::_enter_tree() {
  if (autoplay_) play();
}

void AudioStreamPlayer::_exit_tree() { stop(); }

// The voice is forgotten before the signal, so a handler may call play() and keep its new voice.
void AudioStreamPlayer::on_voice_finished() {
  voice_ = 0;
  server_.reset();
  finished.emit();
}

// --- AudioStreamPlayer3D ---

AudioStreamPlayer3D::AudioStreamPlayer3D(std::string name) : AudioStreamPlayer(std::move(name)) {}

void AudioStreamPlayer3D::set_position(const glm::vec3& position) {
  position_ = position;
  if (AudioServer* server = get_voice_server()) server->set_voice_position(get_voice(), position);
}

VoiceStart AudioStreamPlayer3D::voice_start(double from) const {
  VoiceStart start = AudioStreamPlayer::voice_start(from);
  start.positional = true;
  start.position = position_;
  start.unitSize = unitSize_;
  return start;
}

}  // namespace platform
