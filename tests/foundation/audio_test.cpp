// The interface sounds and the board's one-shot sounds, on the silent audio server that keeps the
// time itself.

#include "game/foundation/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"

namespace {

using platform::AudioStreamPlayer;
using qv::Audio;
using qv::OneShotAudio;

// Drives the audio nodes by hand against a silent server, so that seconds of sound pass in a few
// calls and levels can be compared as exact numbers. AudioTree covers the interface sounds, which
// live as children of one Audio node, and EffectTree covers one-shot sounds that sit in the tree
// by themselves. In both, a frame advances the server's clock and then the tree, and finished
// sounds are expected to free themselves. Tests therefore copy a length or hold a weak pointer
// before letting time run.
constexpr double FRAME = 1.0 / 60.0;

// A tree with Audio under its root, on a silent server made for the test (the current one).
struct AudioTree {
  // Declared before the tree, so it exists when the nodes enter and is destroyed after them.
  platform::NullAudioServer server;
  platform::SceneTree tree;
  Audio* audio = tree.get_root()->create_child<Audio>();

  void frame(double delta = FRAME) {
    // The server goes first: a sound that runs out within delta has already ended when the nodes
    // get their turn in the same frame.
    server.update(delta);
    tree.iteration(delta);
  }
  // A playing interface sound is a child node of audio, so the child count is the number of sounds
  // not yet freed.
  int sounds() const { return audio->get_child_count(); }
};

TEST(Audio, KnowsTheBusesOfTheServerAndSetsTheirVolumes) {
  AudioTree t;
  EXPECT_EQ(t.audio->bus.size(), 4u);
  EXPECT_EQ(Audio::find(*t.tree.get_root()), t.audio);
  // Pairs a volume setter with the buses it may change; the loop also checks that the other buses
  // stay put.
  struct Case {
    void (Audio::*set)(double);
    std::vector<const char*> changed;
  };
  const Case cases[] = {
      {&Audio::set_fx_volume, {"FX"}},
      {&Audio::set_music_volume, {"Music"}},
      {&Audio::set_ui_volume, {"UIFX"}},
      {&Audio::set_ui_music_volume, {"UIMusic"}},
      {&Audio::set_global_fx_volume, {"FX", "UIFX"}},
      {&Audio::set_global_music_volume, {"Music", "UIMusic"}},
  };
  for (const Case& c : cases) {
    // Back to 0 dB before each setter, so a -12 left by the previous case cannot pass for this
    // one's work.
    for (const char* name : {"FX", "Music", "UIFX", "UIMusic"}) t.server.set_bus_volume_db(t.audio->bus[name], 0.0);
    (t.audio->*c.set)(-12.0);
    for (const char* name : {"FX", "Music", "UIFX", "UIMusic"}) {
      const bool expected = std::find(c.changed.begin(), c.changed.end(), std::string(name)) != c.changed.end();
      EXPECT_EQ(t.server.get_bus_volume_db(t.audio->bus[name]), expected ? -12.0 : 0.0) << name;
    }
  }
  t.audio->set_bus_volume("NoSuchBus", -3.0);  // ignored
  // Minus infinity decibels is a gain of zero. It is set on UIMusic but read on Music, which the
  // last case left at -12 dB, so the silence has to reach Music through UIMusic.
  t.audio->set_bus_volume("UIMusic", -std::numeric_limits<double>::infinity());
  EXPECT_EQ(t.server.get_bus_gain(t.audio->bus["Music"]), 0.0);
}

TEST(Audio, ClicksAtMostOnceAFrame) {
  AudioTree t;
  // Two buttons handle one press: one click.
  t.audio->play_click();
  t.audio->play_click();
  EXPECT_EQ(t.sounds(), 1);
  // The flag drops with the first click, which is what swallows the second, and the next frame
  // raises it again.
  EXPECT_FALSE(t.audio->get_play_click());
  t.frame();
  EXPECT_TRUE(t.audio->get_play_click());
  // The next frame clicks again, also from inside a frame's own calls.
  t.audio->play_click();
  EXPECT_EQ(t.sounds(), 2);
  // Presses from inside _process, where the click is used up and rearmed within the tree's own
  // iteration rather than between frames.
  struct Clicker : platform::Node {
    int presses = 0;
    void _process(double) override {
      for (int i = 0; i < presses; ++i) Audio::find(*this)->play_click();
    }
  };
  t.frame(1.0);  // every click so far has ended
  ASSERT_EQ(t.server.get_voice_count(), 0);
  // Added after the long frame, so the voice count starts at zero and three presses must add
  // exactly one.
  auto* clicker = t.tree.get_root()->create_child<Clicker>();
  clicker->presses = 3;
  t.frame();
  EXPECT_EQ(t.server.get_voice_count(), 1);
  t.frame();
  EXPECT_EQ(t.server.get_voice_count(), 2);  // the first is still sounding
}

TEST(Audio, InterfaceSoundsPlayOnUIFXAndAreFreedWhenTheyEnd) {
  AudioTree t;
  using Play = void (Audio::*)();
  for (Play play : {&Audio::play_click, &Audio::play_notify, &Audio::play_swish, &Audio::play_chime_in}) {
    (t.audio->*play)();
    ASSERT_EQ(t.sounds(), 1);
    auto* player = dynamic_cast<AudioStreamPlayer*>(t.audio->get_child(0));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->get_bus(), "UIFX");
    EXPECT_TRUE(player->is_playing());
    // Copied now, because the player is freed during the loop below and must not be touched after
    // it.
    const double length = player->get_stream()->get_length();
    EXPECT_GT(length, 0.01);
    EXPECT_LT(length, 1.5);
    // Runs about two frames past the end, leaving time for the node to be freed. A sound of 0.11 s
    // gets 9 frames, 0.15 s in all.
    for (double played = 0.0; played < length + 2 * FRAME; played += FRAME) t.frame();
    EXPECT_EQ(t.sounds(), 0);
    EXPECT_EQ(t.server.get_voice_count(), 0);
  }
}

TEST(Audio, AnInterfaceSoundStartedWhileThePauseHoldsPlaysToItsEnd) {
  AudioTree t;
  t.tree.set_pause(true);
  t.audio->play_chime_in();
  auto* player = dynamic_cast<AudioStreamPlayer*>(t.audio->get_child(0));
  ASSERT_NE(player, nullptr);
  // Read before time passes, as the player is gone by the last check.
  const double length = player->get_stream()->get_length();
  t.frame(length / 2);
  EXPECT_NEAR(player->get_playback_position(), length / 2, 1e-9);
  // The click is free again after the paused frame, too.
  t.audio->play_click();
  t.frame(FRAME);
  EXPECT_TRUE(t.audio->get_play_click());
  // A whole further length ends the chime, which was already half played, and the click as well.
  t.frame(length);
  EXPECT_EQ(t.sounds(), 0);
}

TEST(Audio, NothingPlaysOutsideTheTreeOrWithoutAStream) {
  platform::NullAudioServer server;
  Audio loose;
  loose.play_click();
  // Outside the tree the request is dropped without using up the frame's click.
  EXPECT_TRUE(loose.get_play_click());
  EXPECT_EQ(loose.get_child_count(), 0);
  AudioTree t;
  // Without a stream there is no player to return, and no child is left behind.
  EXPECT_EQ(t.audio->play_sound(nullptr), nullptr);
  EXPECT_EQ(t.sounds(), 0);
}

TEST(Audio, TheInterfaceSoundsAreMadeOnceAndAreNotSilent) {
  AudioTree t;
  for (const char* name : {Audio::SOUND_CLICK, Audio::SOUND_NOTIFY, Audio::SOUND_SWISH, Audio::SOUND_CHIME_IN,
                           Audio::SOUND_MESSAGE}) {
    const auto sound = t.audio->get_sound(name);
    ASSERT_NE(sound, nullptr) << name;
    // The same pointer both times: the samples are kept after the first request, not made again.
    EXPECT_EQ(t.audio->get_sound(name), sound) << name;
    float peak = 0.0f;
    for (float s : sound->get_data()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_EQ(sound->get_data().back(), 0.0f) << name;  // no step at the end
  }
  EXPECT_EQ(t.audio->get_sound("Nothing.wav"), nullptr);
}

// --- OneShotAudio ---

struct EffectTree {
  platform::NullAudioServer server;
  platform::SceneTree tree;

  // A one-shot sound of that length in the tree, playing.
  OneShotAudio* add(double seconds) {
    auto effect = std::make_unique<OneShotAudio>();
    // 1000 mono samples a second, so 0.5 s is 500 samples. Zeros will do, because the tests read
    // the gain and not the samples.
    effect->set_stream(std::make_shared<platform::AudioSample>(
        1000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f)));
    effect->set_bus("FX");
    // Entering the tree starts the sound, so stream and bus are set before this.
    return tree.get_root()->add_child(std::move(effect));
  }
  void frame(double delta) {
    server.update(delta);
    tree.iteration(delta);
  }
  // The linear level the server gives the sound, centred and within its unit size.
  double level(const OneShotAudio* effect) const { return server.get_output_gain(effect->get_voice()).left; }
};

TEST(OneShotAudio, PlaysAtOnceWithItsUnitSizeAndFreesItselfAtTheEnd) {
  EffectTree t;
  // A weak pointer, since the node deletes itself and a raw one would dangle.
  platform::Weak<OneShotAudio> effect(t.add(0.5));
  ASSERT_TRUE(effect->is_playing());
  EXPECT_EQ(effect->get_unit_size(), OneShotAudio::UNIT_SIZE);
  // Without a fade there is nothing to do per frame.
  EXPECT_FALSE(effect->is_processing());
  t.server.set_listener({{0.0f, 0.0f, 300.0f}, {1.0f, 0.0f, 0.0f}});  // two unit sizes away
  // The level falls as unit size over distance: one unit size over two gives 0.5.
  EXPECT_NEAR(t.level(effect.get()), 0.5, 1e-6);
  t.frame(0.4);
  EXPECT_TRUE(effect.is_valid());
  t.frame(0.2);
  EXPECT_FALSE(effect.is_valid());
}

TEST(OneShotAudio, FadesAreLinearInAmplitude) {
  EffectTree t;
  OneShotAudio* effect = t.add(10.0);
  effect->set_volume(0.8);
  EXPECT_NEAR(t.level(effect), 0.8, 1e-9);
  // With no fade running, the fade level follows the volume directly.
  EXPECT_EQ(effect->fadeVolume, 0.8);
  effect->fade_in(1.0);
  EXPECT_EQ(t.level(effect), 0.0);
  t.frame(0.25);
  // A quarter of the fade towards 0.8 gives 0.2; at 0.75 s it is 0.6.
  EXPECT_NEAR(effect->fadeVolume, 0.2, 1e-9);
  EXPECT_NEAR(t.level(effect), 0.2, 1e-9);
  t.frame(0.5);
  EXPECT_NEAR(t.level(effect), 0.6, 1e-9);
  t.frame(0.25);  // the fade-in ends at full level and stops its per-frame call
  EXPECT_NEAR(t.level(effect), 0.8, 1e-9);
  EXPECT_EQ(effect->fadeVolume, 0.8);
  EXPECT_FALSE(effect->is_processing());

  platform::Weak<OneShotAudio> weak(effect);
  effect->fade_out(0.5);
  t.frame(0.125);
  // A quarter of the 0.5 s fade-out is over, leaving three quarters of 0.8. At 0.375 s a quarter
  // remains, 0.2, and at 0.5 s nothing.
  EXPECT_NEAR(t.level(effect), 0.6, 1e-9);
  t.frame(0.25);
  EXPECT_NEAR(t.level(effect), 0.2, 1e-9);
  t.frame(0.125);
  EXPECT_FALSE(weak.is_valid());  // faded out and freed, long before the sound's end
}

TEST(OneShotAudio, FadingOutHalfwayThroughAFadeInStartsFromTheCurrentLevel) {
  EffectTree t;
  OneShotAudio* effect = t.add(10.0);
  effect->fade_in(0.3);  // an engine sound
  t.frame(0.15);
  EXPECT_NEAR(t.level(effect), 0.5, 1e-9);
  effect->fade_out(0.35);
  // fade_out takes the level reached so far, 0.15 of 0.3 s, as its new starting volume.
  EXPECT_NEAR(effect->volume, 0.5, 1e-9);
  // A frame of no length runs the fade's step without moving time, which would expose a wrong
  // starting level.
  t.frame(0.0);
  EXPECT_NEAR(t.level(effect), 0.5, 1e-9);  // no jump up to full volume
  t.frame(0.175);
  // Half of 0.35 s has passed, so half of 0.5 is left.
  EXPECT_NEAR(t.level(effect), 0.25, 1e-9);
}

TEST(OneShotAudio, SetVolumeDuringAFadeLeavesTheFadeLevel) {
  EffectTree t;
  OneShotAudio* effect = t.add(10.0);
  effect->fade_in(1.0);
  t.frame(0.5);
  effect->set_volume(0.4);
  EXPECT_NEAR(effect->fadeVolume, 0.5, 1e-9);
  t.frame(0.25);
  // The progress carries on to 0.75 and is now scaled by 0.4, which gives 0.3.
  EXPECT_NEAR(t.level(effect), 0.3, 1e-9);  // the fade goes on towards the new volume
}

TEST(OneShotAudio, ASoundThatEndsBeforeItsFadeOutIsFreedWhenItEnds) {
  EffectTree t;
  platform::Weak<OneShotAudio> effect(t.add(0.3));
  effect->fade_out(1.0);  // electrical damage
  t.frame(0.2);
  EXPECT_TRUE(effect.is_valid());
  // After 0.4 s the fade still has 0.6 s to run, so it is the end of the 0.3 s sound that frees
  // the node.
  t.frame(0.2);
  EXPECT_FALSE(effect.is_valid());
  EXPECT_EQ(t.server.get_voice_count(), 0);
}

TEST(OneShotAudio, AFadeAskedForBeforeEnteringTheTreeRuns) {
  EffectTree t;
  auto effect = std::make_unique<OneShotAudio>();
  effect->set_stream(std::make_shared<platform::AudioSample>(1000, 1, std::vector<float>(5000, 0.0f)));
  // Asked for while the node has no parent. The request must survive until add_child, and the
  // sound must start silent instead of at full level.
  effect->fade_in(0.3);
  OneShotAudio* raw = t.tree.get_root()->add_child(std::move(effect));
  EXPECT_EQ(t.level(raw), 0.0);
  t.frame(0.15);
  EXPECT_NEAR(t.level(raw), 0.5, 1e-9);
}

// The in-game menu pauses the board: its sounds and their fades hold until the game goes on.
TEST(OneShotAudio, ThePauseHoldsTheSoundAndItsFade) {
  EffectTree t;
  platform::Weak<OneShotAudio> effect(t.add(1.0));
  effect->fade_out(0.5);
  t.frame(0.25);
  t.tree.set_pause(true);
  // Gives the tree one iteration under the pause with no time passing, before the 3 s frame in
  // which the server moves first.
  t.frame(0.0);
  // Far longer than both the 1 s sound and its fade, so either would have finished if it were
  // still running.
  t.frame(3.0);
  ASSERT_TRUE(effect.is_valid());
  EXPECT_NEAR(t.level(effect.get()), 0.5, 1e-9);
  EXPECT_NEAR(effect->get_playback_position(), 0.25, 1e-9);
  t.tree.set_pause(false);
  // The remaining 0.25 s completes the 0.5 s fade, which frees the node.
  t.frame(0.25);
  EXPECT_FALSE(effect.is_valid());
}

TEST(OneShotAudio, TheEffectScenesBuildOneShotSoundsOnFX) {
  EffectTree t;
  // The paths must be registered before they can be instantiated below.
  qv::register_effect_sounds(t.tree.scenes());
  for (const char* name : qv::EFFECT_SOUNDS) {
    const std::string path = std::string(qv::EFFECT_SOUND_FOLDER) + name;
    auto effect = t.tree.scenes().instantiate_as<OneShotAudio>(path);
    ASSERT_NE(effect, nullptr) << path;
    ASSERT_NE(effect->get_stream(), nullptr) << path;
    EXPECT_EQ(effect->get_bus(), "FX");
    const double length = effect->get_stream()->get_length();
    EXPECT_GT(length, 0.2) << path;
    EXPECT_LT(length, 3.0) << path;
    EXPECT_EQ(effect->get_loop(), std::string(name) == "UnitEngine") << path;
    // The sound is made once and shared by every instance.
    EXPECT_EQ(t.tree.scenes().instantiate_as<OneShotAudio>(path)->get_stream(), effect->get_stream());

    // The tree takes ownership and effect is empty afterwards, so the rest of the loop goes
    // through placed.
    platform::Weak<OneShotAudio> placed(t.tree.get_root()->add_child(std::move(effect)));
    placed->set_position({10.0f, 0.0f, 0.0f});
    EXPECT_TRUE(placed->is_playing()) << path;
    if (placed->get_loop()) {
      // Three lengths would have ended a sound that does not loop.
      t.frame(length * 3);
      EXPECT_TRUE(placed.is_valid()) << path;  // the engine runs until it fades out
      placed->fade_out(0.35);
      // Two frames of 0.2 s pass the 0.35 s fade, and its end is what frees a looping sound.
      t.frame(0.2);
      t.frame(0.2);
    } else {
      t.frame(length + 0.01);
    }
    EXPECT_FALSE(placed.is_valid()) << path;
  }
  EXPECT_EQ(t.server.get_voice_count(), 0);
  EXPECT_EQ(qv::effect_sound("Nothing"), nullptr);
}

// The engine sound loops without a seam: its last sample leads into its first.
TEST(OneShotAudio, TheEngineLoopsWithoutASeam) {
  const auto engine = qv::effect_sound("UnitEngine");
  const std::vector<float>& data = engine->get_data();
  // The jump heard when playback wraps from the last sample to the first.
  const float step = std::abs(data.front() - data.back());
  float largest = 0.0f;
  for (std::size_t i = 1; i < data.size(); ++i) largest = std::max(largest, std::abs(data[i] - data[i - 1]));
  // The wrap may be no larger than the biggest step between neighbouring samples, plus one per
  // cent: a largest step of 0.1 allows 0.101.
  EXPECT_LE(step, largest * 1.01f);
}

}  // namespace
