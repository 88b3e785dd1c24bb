/*
 * Each helper looks up the Audio node afresh from the caller's node and asks it for one sound; no
 * state is kept here.
 */
#include "game/ui/ui_sounds.h"

#include "game/foundation/audio.h"

namespace qv {

void ui_click(const platform::Node& from) {
  if (Audio* audio = Audio::find(from)) audio->play_click();
}

void ui_notify(const platform::Node& from) {
  if (Audio* audio = Audio::find(from)) audio->play_notify();
}

void ui_chime_in(const platform::Node& from) {
  if (Audio* audio = Audio::find(from)) audio->play_chime_in();
}

void ui_swish(const platform::Node& from) {
  if (Audio* audio = Audio::find(from)) audio->play_swish();
}

// A null sound returns before the lookup.
void ui_play_sound(const platform::Node& from, std::shared_ptr<const platform::AudioStream> sound) {
  if (!sound) return;
  if (Audio* audio = Audio::find(from)) audio->play_sound(std::move(sound));
}

}  // namespace qv
