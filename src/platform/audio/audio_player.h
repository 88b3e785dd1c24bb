#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/audio/audio_server.h"
#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace platform {

// A node that plays one stream on a bus of the current audio server (AudioServer::current()).
// Playback stops when the node leaves the tree. `finished` is emitted when the stream reaches its
// end (never while it loops; stop() emits nothing). Notices come from the server's update, not from
// the node's per-frame call, so a player reports its end even when its per-frame call is off.
// While the tree is paused a player that cannot process then holds its sound (silent, its place
// kept) and goes on when the pause ends; a player meant to go on through the pause (interface
// sounds, music) takes PauseMode::Process.
class AudioStreamPlayer : public Node {
 public:
  explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
  ~AudioStreamPlayer() override;

  Signal<> finished;

  void set_stream(std::shared_ptr<const AudioStream> stream) { stream_ = std::move(stream); }
  const std::shared_ptr<const AudioStream>& get_stream() const { return stream_; }
  // A bus by name; none (the default) or an unknown name plays on the server's first bus.
  void set_bus(std::string bus) { bus_ = std::move(bus); }
  const std::string& get_bus() const { return bus_; }
  // The level in decibels (minus infinity is silence); applies at once to a playing stream.
  void set_volume_db(double db);
  double get_volume_db() const { return volumeDb_; }
  // Whether the stream starts over at its end. Read when play() starts it.
  void set_loop(bool loop) { loop_ = loop; }
  bool get_loop() const { return loop_; }
  // Starts playing when the node enters the tree.
  void set_autoplay(bool on) { autoplay_ = on; }
  bool is_autoplay() const { return autoplay_; }

  // Starts (or restarts) the stream `from` seconds in. Outside the tree nothing plays.
  void play(double from = 0.0);
  void stop();
  bool is_playing() const;
  // Seconds into the stream; 0 when not playing.
  double get_playback_position() const;
  void seek(double seconds);

  VoiceId get_voice() const { return voice_; }
  // The server the stream plays on; null when it is not playing.
  AudioServer* get_voice_server() const { return server_.get(); }

 protected:
  void _enter_tree() override;
  void _exit_tree() override;

  // The start settings for the server; positional players add their place.
  virtual VoiceStart voice_start(double from) const;

 private:
  void on_voice_finished();

  std::shared_ptr<const AudioStream> stream_;
  std::string bus_;
  double volumeDb_ = 0.0;
  bool loop_ = false;
  bool autoplay_ = false;
  VoiceId voice_ = 0;
  Weak<AudioServer> server_;  // the server the voice plays on
};

// A player placed in the scene: heard at full level up to `unit_size` from the server's listener,
// quieter beyond, and leaning to the listener's side it is on.
class AudioStreamPlayer3D : public AudioStreamPlayer {
 public:
  explicit AudioStreamPlayer3D(std::string name = "AudioStreamPlayer3D");

  void set_position(const glm::vec3& position);
  const glm::vec3& get_position() const { return position_; }
  void set_unit_size(double size) { unitSize_ = size; }
  double get_unit_size() const { return unitSize_; }

 protected:
  VoiceStart voice_start(double from) const override;

 private:
  glm::vec3 position_{0.0f};
  double unitSize_ = 1.0;
};

}  // namespace platform
