#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_player.h"
#include "platform/audio/audio_stream.h"
#include "platform/core/node.h"

namespace platform {
class SceneRegistry;
}

namespace qv {

// The interface sounds and the bus volumes. One Audio node lives under the root for the whole run
// ("/root/Audio"); the settings set its volumes as they start. Each sound it plays gets its own
// player on the bus "UIFX" that keeps playing while the game is paused and is freed when it ends.
//
// From a control or any node in the tree:
//   if (qv::Audio* audio = qv::Audio::find(*this)) audio->play_click();
class Audio : public platform::Node {
 public:
  static constexpr const char* NODE_NAME = "Audio";
  static constexpr const char* NODE_PATH = "/root/Audio";

  // The interface sounds, by resource name (the folder audio/UI).
  static constexpr const char* SOUND_CLICK = "ButtonClick.wav";
  static constexpr const char* SOUND_NOTIFY = "Notify.wav";
  static constexpr const char* SOUND_SWISH = "ToolBox_Swish.wav";
  static constexpr const char* SOUND_CHIME_IN = "ChimeIn.wav";
  // The opening sound of a message box (its `introSound`, played through play_sound).
  static constexpr const char* SOUND_MESSAGE = "MessageIntro.wav";

  Audio();

  // The Audio node of the tree `node` is in; null when there is none (a test without one).
  static Audio* find(const platform::Node& node);

  // Bus name -> bus index, filled from the audio server when the node enters the tree.
  std::map<std::string, int, std::less<>> bus;
  // A click may still be played in this frame.
  bool playClick = true;
  void set_play_click(bool on) { playClick = on; }
  bool get_play_click() const { return playClick; }

  // Volumes in decibels (minus infinity is silence). An unknown bus name is ignored with a log line.
  void set_bus_volume(std::string_view name, double volume);
  void set_fx_volume(double volume);        // "FX"
  void set_music_volume(double volume);     // "Music"
  void set_ui_volume(double volume);        // "UIFX"
  void set_ui_music_volume(double volume);  // "UIMusic"
  void set_global_fx_volume(double volume);     // "FX" and "UIFX"
  void set_global_music_volume(double volume);  // "Music" and "UIMusic"

  // The click of every button: at most once a frame, further clicks of the same frame are dropped.
  void play_click();
  void play_notify();
  void play_swish();
  void play_chime_in();
  // Plays any stream on "UIFX" in a player of its own under this node, running while the game is
  // paused and freed when it ends. Returns the player, or null when nothing could play (no stream,
  // this node outside the tree, no voice free).
  platform::AudioStreamPlayer* play_sound(std::shared_ptr<const platform::AudioStream> sound);

  // The interface sound of that resource name, made once and kept; null for an unknown name.
  std::shared_ptr<const platform::AudioSample> get_sound(std::string_view name);

 protected:
  void _enter_tree() override;

 private:
  std::map<std::string, std::shared_ptr<const platform::AudioSample>, std::less<>> sounds_;
};

// The interface sounds, made in code: the sample of that resource name (Audio::SOUND_*), or null.
std::shared_ptr<const platform::AudioSample> make_interface_sound(std::string_view name);

// A positional sound effect of the board (explosions, lasers, launches, engines): plays once at its
// place, can fade in and out (linearly in amplitude), and frees itself when it ends or has faded out.
class OneShotAudio : public platform::AudioStreamPlayer3D {
 public:
  // The distance from the listener at which the sound is heard at full level.
  static constexpr double UNIT_SIZE = 150.0;

  explicit OneShotAudio(std::string name = "OneShotAudio");

  // Linear level at full volume, 0 to 1.
  double volume = 1.0;
  // The running fade goes up.
  bool fadeIn = true;
  // The linear level the fade has reached.
  double fadeVolume = 1.0;
  double fadeLength = 1.0;
  double fadeTme = 0.0;

  // Sets `volume` and the level at once; with no fade running the fade level follows.
  void set_volume(double value);
  // From silence up to `volume` over `length` seconds.
  void fade_in(double length);
  // From the current level down to silence over `length` seconds, then the player frees itself.
  void fade_out(double length);

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  void apply_level(double linear);
};

// The effect scenes of the board's sounds, by scene path: "audio/SFX/ExplosionSmall",
// "audio/SFX/CannonExplosion", "audio/SFX/SwooshBlast", "audio/SFX/Explosion",
// "audio/SFX/ExplosionBig", "audio/SFX/ElectricalDamage", "audio/SFX/MidFarExplosion",
// "audio/SFX/Laser", "audio/SFX/MissileLaunch" and "audio/SFX/UnitEngine".
inline constexpr const char* EFFECT_SOUNDS[] = {"ExplosionSmall", "CannonExplosion", "SwooshBlast", "Explosion",
                                                "ExplosionBig",   "ElectricalDamage", "MidFarExplosion", "Laser",
                                                "MissileLaunch",  "UnitEngine"};
inline constexpr const char* EFFECT_SOUND_FOLDER = "audio/SFX/";

// The sound of an effect scene by its short name ("Laser"), made in code once and kept; null for
// an unknown name.
std::shared_ptr<const platform::AudioSample> effect_sound(std::string_view name);

// Registers the effect scenes: each builds a OneShotAudio on the bus "FX" that starts as it enters
// the tree. The engine sound loops until it is faded out (a move lasts as long as it lasts); the
// others play once.
void register_effect_sounds(platform::SceneRegistry& scenes);

}  // namespace qv
