/*
 * Synthesizes the game's effect and interface sounds in code and plays them, with no sound files
 * read. Samples are made on first request and kept by name, so later players share them. Interface
 * sounds play through short-lived child players of the Audio node, while effects are scenes whose
 * node frees itself when its sound or its fade-out ends. Bus volumes are given in decibels, but
 * the volumes and fades of a single effect are linear and converted on the way to the player.
 */
#include "game/foundation/audio.h"

#include <cmath>
#include <initializer_list>

#include "platform/audio/audio_synth.h"
#include "platform/core/scene_registry.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"

namespace qv {

namespace {

using platform::SoundSynth;

// A short, dry tick: a high partial that dies within a few milliseconds over a burst of bright noise.
std::shared_ptr<platform::AudioSample> make_click() {
  SoundSynth synth(0.045);
  synth.add_tone({.start = 0.0, .length = 0.045, .frequency = 2400.0, .endFrequency = 1700.0, .amplitude = 1.0,
                  .attack = 0.0005, .decay = 0.006});
  synth.add_tone({.start = 0.0, .length = 0.045, .frequency = 5200.0, .amplitude = 0.35, .attack = 0.0003, .decay = 0.003});
  synth.add_noise({.start = 0.0, .length = 0.02, .frequency = 7000.0, .amplitude = 0.5, .attack = 0.0002, .decay = 0.002});
  return synth.build(0.7);
}

// Two soft rising notes (E5 then A5), each with a quiet octave above.
std::shared_ptr<platform::AudioSample> make_notify() {
  SoundSynth synth(0.55);
  const double notes[] = {659.26, 880.0};
  for (int i = 0; i < 2; ++i) {
    // The second note starts at 0.11 s and, with its 0.44 s, ends exactly at the 0.55 s the synth
    // was given.
    const double start = 0.11 * i;
    synth.add_tone({.start = start, .length = 0.44, .frequency = notes[i], .amplitude = 1.0, .attack = 0.006, .decay = 0.12});
    synth.add_tone({.start = start, .length = 0.44, .frequency = 2.0 * notes[i], .amplitude = 0.25, .attack = 0.004, .decay = 0.06});
  }
  return synth.build(0.6);
}

// Air moving past: noise whose low-pass cutoff sweeps up and back down under a rounded swell.
std::shared_ptr<platform::AudioSample> make_swish() {
  SoundSynth synth(0.32);
  synth.add_noise({.start = 0.0, .length = 0.16, .frequency = 500.0, .endFrequency = 4500.0, .amplitude = 1.0, .attack = 0.15});
  // Starts 0.01 s before the rising part ends and at the same 4500 cutoff, so the two halves join
  // without a gap. It ends at 0.15 + 0.17 = 0.32 s, the full length.
  synth.add_noise({.start = 0.15, .length = 0.17, .frequency = 4500.0, .endFrequency = 600.0, .amplitude = 1.0, .attack = 0.01,
                   .decay = 0.05});
  return synth.build(0.55);
}

// A soft pop that settles: a short falling pair of notes (A5 then E5) with a round body.
std::shared_ptr<platform::AudioSample> make_message_intro() {
  SoundSynth synth(0.4);
  synth.add_tone({.start = 0.0, .length = 0.12, .frequency = 880.0, .endFrequency = 840.0, .amplitude = 0.8, .attack = 0.003,
                  .decay = 0.04});
  // Both tones of the second note begin while the first, which lasts until 0.12 s, is still
  // fading. The lower one runs at half the frequency, an octave below, and gives the body.
  synth.add_tone({.start = 0.06, .length = 0.34, .frequency = 659.26, .amplitude = 1.0, .attack = 0.004, .decay = 0.09});
  synth.add_tone({.start = 0.06, .length = 0.34, .frequency = 329.63, .amplitude = 0.35, .attack = 0.006, .decay = 0.07});
  return synth.build(0.55);
}

// A bell-like arpeggio (C6, E6, G6) with inharmonic upper partials and a long ring.
std::shared_ptr<platform::AudioSample> make_chime_in() {
  SoundSynth synth(1.1);
  const double notes[] = {1046.5, 1318.5, 1568.0};
  for (int i = 0; i < 3; ++i) {
    const double start = 0.07 * i;
    // Later notes are shorter so that all end together: the third starts at 0.14 s and lasts 0.96
    // s.
    const double length = 1.1 - start;
    synth.add_tone({.start = start, .length = length, .frequency = notes[i], .amplitude = 1.0, .attack = 0.002, .decay = 0.32});
    synth.add_tone({.start = start, .length = length, .frequency = notes[i] * 2.76, .amplitude = 0.3, .attack = 0.001, .decay = 0.09});
    synth.add_tone({.start = start, .length = length, .frequency = notes[i] * 5.4, .amplitude = 0.12, .attack = 0.001, .decay = 0.04});
  }
  return synth.build(0.6);
}

// A blast: a low thump gliding down under a burst of noise whose brightness falls away.
struct Blast {
  // The blasts in effect_sound are filled in by position and all fields are doubles, so a changed
  // field order would still compile while mixing up the values.
  double seconds;
  double thumpFrom, thumpTo, thumpDecay;
  double noiseFrom, noiseTo, noiseDecay;
  double rumble;  // level of a long dark tail, 0 for none
};

std::shared_ptr<platform::AudioSample> make_blast(const Blast& b) {
  SoundSynth synth(b.seconds);
  synth.add_tone({.start = 0.0, .length = b.seconds, .frequency = b.thumpFrom, .endFrequency = b.thumpTo, .amplitude = 1.0,
                  .attack = 0.004, .decay = b.thumpDecay});
  synth.add_noise({.start = 0.0, .length = b.seconds, .frequency = b.noiseFrom, .endFrequency = b.noiseTo, .amplitude = 1.4,
                   .attack = 0.002, .decay = b.noiseDecay});
  // The tail starts 0.05 s late and is shortened by as much, so it ends with the blast; a blast
  // with rumble therefore has to last longer than 0.05 s. For "ExplosionBig" at 2.2 s it runs 2.15
  // s with a decay of about 0.73.
  if (b.rumble > 0.0) {
    synth.add_noise({.start = 0.05, .length = b.seconds - 0.05, .frequency = 220.0, .endFrequency = 90.0, .amplitude = b.rumble,
                     .attack = 0.2, .decay = b.seconds / 3.0});
  }
  return synth.build(0.85);
}

// Crackling: bright bursts of noise at fixed, uneven times over a low buzz.
std::shared_ptr<platform::AudioSample> make_electrical_damage() {
  SoundSynth synth(1.6);
  // Five harmonics of 100 Hz, each weaker in proportion to its number: 0.5 at 100 Hz down to 0.1
  // at 500 Hz.
  for (int h = 1; h <= 5; ++h)
    synth.add_tone({.start = 0.0, .length = 1.6, .frequency = 100.0 * h, .amplitude = 0.5 / h, .attack = 0.02, .decay = 0.9});
  const double bursts[] = {0.0, 0.07, 0.19, 0.24, 0.41, 0.52, 0.58, 0.77, 0.93, 1.05, 1.22, 1.38};
  for (double at : bursts) {
    // Later bursts are quieter: 1.2 for the first, 0.51 for the one at 1.38 s. That last one ends
    // at 1.43 s, inside the 1.6 s of the sound.
    synth.add_noise({.start = at, .length = 0.05, .frequency = 9000.0, .amplitude = 1.2 - 0.5 * at, .attack = 0.001, .decay = 0.012});
  }
  return synth.build(0.7);
}

// A falling zap with a bright partial above it.
std::shared_ptr<platform::AudioSample> make_laser() {
  SoundSynth synth(0.35);
  synth.add_tone({.start = 0.0, .length = 0.35, .frequency = 1900.0, .endFrequency = 380.0, .amplitude = 1.0, .attack = 0.002,
                  .decay = 0.11});
  // Both ends of this glide are twice those of the tone above, so the partial stays an octave
  // higher all the way down.
  synth.add_tone({.start = 0.0, .length = 0.35, .frequency = 3800.0, .endFrequency = 760.0, .amplitude = 0.3, .attack = 0.002,
                  .decay = 0.06});
  return synth.build(0.7);
}

// A rocket leaving: noise brightening as it goes, over a rising tone.
std::shared_ptr<platform::AudioSample> make_missile_launch() {
  SoundSynth synth(1.2);
  synth.add_noise({.start = 0.0, .length = 1.2, .frequency = 700.0, .endFrequency = 2600.0, .amplitude = 1.0, .attack = 0.08,
                   .decay = 0.45});
  synth.add_tone({.start = 0.0, .length = 1.2, .frequency = 180.0, .endFrequency = 620.0, .amplitude = 0.35, .attack = 0.05,
                  .decay = 0.4});
  return synth.build(0.75);
}

// An even hum that loops without a seam: every partial makes whole cycles over the length.
std::shared_ptr<platform::AudioSample> make_unit_engine() {
  SoundSynth synth(2.0);
  // Over 2 s these frequencies make 180, 270, 360 and 545 cycles. A new frequency has to be a
  // multiple of 0.5 Hz to keep the loop seamless, and the attack is zero because a fade-in would
  // be heard again on every pass.
  for (double f : {90.0, 135.0, 180.0, 272.5}) synth.add_tone({.start = 0.0, .length = 2.0, .frequency = f, .amplitude = 90.0 / f, .attack = 0.0});
  return synth.build(0.5, false);
}

}  // namespace

// Returns null for an unknown name and does not store it, so the map holds only real sounds. The
// map is shared by all callers and has no lock, so calls must not overlap between threads.
std::shared_ptr<const platform::AudioSample> effect_sound(std::string_view name) {
  static std::map<std::string, std::shared_ptr<const platform::AudioSample>, std::less<>> made;
  if (const auto it = made.find(name); it != made.end()) return it->second;
  std::shared_ptr<const platform::AudioSample> sound;
  if (name == "ExplosionSmall") sound = make_blast({0.7, 110.0, 50.0, 0.08, 3500.0, 300.0, 0.12, 0.0});
  else if (name == "CannonExplosion") sound = make_blast({0.8, 140.0, 60.0, 0.06, 6000.0, 500.0, 0.09, 0.0});
  else if (name == "Explosion") sound = make_blast({1.3, 80.0, 35.0, 0.2, 2500.0, 150.0, 0.25, 0.3});
  else if (name == "ExplosionBig") sound = make_blast({2.2, 60.0, 28.0, 0.4, 2000.0, 100.0, 0.45, 0.6});
  else if (name == "MidFarExplosion") sound = make_blast({1.5, 55.0, 30.0, 0.25, 700.0, 80.0, 0.3, 0.4});
  else if (name == "SwooshBlast") {
    SoundSynth synth(0.9);
    synth.add_noise({.start = 0.0, .length = 0.35, .frequency = 400.0, .endFrequency = 5000.0, .amplitude = 0.8, .attack = 0.3});
    // The blast sets in at 0.33 s, just before the rising noise ends at 0.35 s, so no silence
    // falls between them. Noise and thump both run to 0.9 s.
    synth.add_noise({.start = 0.33, .length = 0.57, .frequency = 3000.0, .endFrequency = 150.0, .amplitude = 1.4, .attack = 0.003,
                     .decay = 0.16});
    synth.add_tone({.start = 0.33, .length = 0.57, .frequency = 90.0, .endFrequency = 40.0, .amplitude = 1.0, .attack = 0.004,
                    .decay = 0.12});
    sound = synth.build(0.85);
  } else if (name == "ElectricalDamage") sound = make_electrical_damage();
  else if (name == "Laser") sound = make_laser();
  else if (name == "MissileLaunch") sound = make_missile_launch();
  else if (name == "UnitEngine") sound = make_unit_engine();
  if (sound) made.emplace(std::string(name), sound);
  return sound;
}

void register_effect_sounds(platform::SceneRegistry& scenes) {
  for (const char* name : EFFECT_SOUNDS) {
    const std::string shortName = name;
    // The factory runs later, so it captures its own copy of the name. The sound itself is
    // synthesized only when a scene is first made, not at registration.
    scenes.add(EFFECT_SOUND_FOLDER + shortName, [shortName] {
      auto effect = std::make_unique<OneShotAudio>(shortName);
      effect->set_stream(effect_sound(shortName));
      effect->set_bus("FX");
      effect->set_loop(shortName == "UnitEngine");
      return effect;
    });
  }
}

// Synthesizes a new sample on each call; Audio::get_sound is the one that keeps them.
std::shared_ptr<const platform::AudioSample> make_interface_sound(std::string_view name) {
  if (name == Audio::SOUND_CLICK) return make_click();
  if (name == Audio::SOUND_NOTIFY) return make_notify();
  if (name == Audio::SOUND_SWISH) return make_swish();
  if (name == Audio::SOUND_CHIME_IN) return make_chime_in();
  if (name == Audio::SOUND_MESSAGE) return make_message_intro();
  return nullptr;
}

// --- Audio ---

Audio::Audio() : Node(NODE_NAME) {
  // Deferred calls and freeing of the sound players must go on while the game is paused.
  set_pause_mode(platform::PauseMode::Process);
  set_process(false);
  set_physics_process(false);
}

Audio* Audio::find(const platform::Node& node) { return node.get_node_as<Audio>(NODE_PATH); }

void Audio::_enter_tree() {
  // Bus indices are read on entering the tree. A volume set before that finds no bus and is only
  // logged, and buses added or reordered later are not noticed until the node enters again.
  bus.clear();
  const platform::AudioServer& server = platform::AudioServer::current();
  for (int i = 0; i < server.get_bus_count(); ++i) bus.emplace(std::string(server.get_bus_name(i)), i);
}

// The volume is in decibels, unlike the linear value OneShotAudio::set_volume takes.
void Audio::set_bus_volume(std::string_view name, double volume) {
  const auto it = bus.find(name);
  if (it == bus.end()) {
    platform::log_line("Audio: no bus \"" + std::string(name) + "\"");
    return;
  }
  platform::AudioServer::current().set_bus_volume_db(it->second, volume);
}

void Audio::set_fx_volume(double volume) { set_bus_volume("FX", volume); }
void Audio::set_music_volume(double volume) { set_bus_volume("Music", volume); }
void Audio::set_ui_volume(double volume) { set_bus_volume("UIFX", volume); }
void Audio::set_ui_music_volume(double volume) { set_bus_volume("UIMusic", volume); }

void Audio::set_global_fx_volume(double volume) {
  set_fx_volume(volume);
  set_ui_volume(volume);
}

void Audio::set_global_music_volume(double volume) {
  set_music_volume(volume);
  set_ui_music_volume(volume);
}

// Plays at most one click until the deferred call has run, so several controls answering the same
// press do not stack their clicks.
void Audio::play_click() {
  if (!playClick || !is_inside_tree()) return;
  play_sound(get_sound(SOUND_CLICK));
  playClick = false;
  get_tree()->call_deferred(*this, [this] { set_play_click(true); });
}

void Audio::play_notify() { play_sound(get_sound(SOUND_NOTIFY)); }
void Audio::play_swish() { play_sound(get_sound(SOUND_SWISH)); }
void Audio::play_chime_in() { play_sound(get_sound(SOUND_CHIME_IN)); }

// The pointer returned is not owned by the caller and dangles once the player has freed itself at
// the end of its sound, so it must not be kept beyond that. Null means that nothing plays: no
// sound was given, this node is outside the tree, or no voice was free.
platform::AudioStreamPlayer* Audio::play_sound(std::shared_ptr<const platform::AudioStream> sound) {
  if (!sound || !is_inside_tree()) return nullptr;
  auto player = std::make_unique<platform::AudioStreamPlayer>("Sound");
  player->set_stream(std::move(sound));
  player->set_bus("UIFX");
  // Stream, bus and autoplay are set before add_child because entering the tree starts the
  // playback, which is checked right after.
  player->set_autoplay(true);
  // Interface sounds go on playing while the game is paused.
  player->set_pause_mode(platform::PauseMode::Process);
  platform::AudioStreamPlayer* raw = add_child(std::move(player));
  raw->finished.connect(*raw, [raw] { raw->queue_free(); });
  if (!raw->is_playing()) {
    // No voice was free: nothing would ever report the end, so the player goes at once.
    raw->queue_free();
    return nullptr;
  }
  return raw;
}

std::shared_ptr<const platform::AudioSample> Audio::get_sound(std::string_view name) {
  if (const auto it = sounds_.find(name); it != sounds_.end()) return it->second;
  std::shared_ptr<const platform::AudioSample> sound = make_interface_sound(name);
  // A null result is not stored, so an unknown name is looked up afresh each time.
  if (sound) sounds_.emplace(std::string(name), sound);
  return sound;
}

// --- OneShotAudio ---

OneShotAudio::OneShotAudio(std::string name) : AudioStreamPlayer3D(std::move(name)) {
  set_unit_size(UNIT_SIZE);
  set_autoplay(true);
  set_process(false);  // on only while a fade runs
  // The node frees itself when playback ends, so pointers to it are valid only while the sound
  // lasts.
  finished.connect(*this, [this] { queue_free(); });
}

void OneShotAudio::_enter_tree() {
  // Set again before the base class enters the tree, so a unit size changed since construction
  // does not apply.
  set_unit_size(UNIT_SIZE);
  AudioStreamPlayer3D::_enter_tree();
}

// Converts the linear level to decibels: 1 is 0 dB and 0.5 about -6 dB. It leaves volume and
// fadeVolume alone, so callers keep those up to date themselves.
void OneShotAudio::apply_level(double linear) { set_volume_db(platform::linear_to_db(linear)); }

void OneShotAudio::set_volume(double value) {
  volume = value;
  apply_level(value);
  // During a fade, fadeVolume belongs to _process; the new value becomes the full level that the
  // next step scales.
  if (!is_processing()) fadeVolume = value;
}

// Rises from silence to the current volume, so the wanted volume has to be set beforehand or while
// the fade runs.
void OneShotAudio::fade_in(double length) {
  fadeIn = true;
  fadeTme = 0.0;
  fadeLength = length;
  fadeVolume = 0.0;
  apply_level(0.0);
  set_process(true);
}

// Ends by freeing the node, not just by silencing it.
void OneShotAudio::fade_out(double length) {
  fadeIn = false;
  fadeTme = 0.0;
  fadeLength = length;
  // The fade starts from the level the sound has now, which a running fade-in may hold below full.
  volume = fadeVolume;
  set_process(true);
}

void OneShotAudio::_process(double delta) {
  fadeTme += delta;
  // Checked before the division below, so a fade of length zero finishes on its first step and
  // never divides by zero.
  if (fadeTme >= fadeLength) {
    if (fadeIn) {
      set_process(false);
      // Lands exactly on the full volume, since the last step usually overshoots the length.
      fadeVolume = volume;
      apply_level(volume);
    } else {
      queue_free();
    }
    return;
  }
  const double t = fadeTme / fadeLength;
  fadeVolume = fadeIn ? volume * t : volume * (1.0 - t);
  apply_level(fadeVolume);
}

}  // namespace qv
