#pragma once

#include <memory>

namespace platform {
class AudioStream;
class Node;
}  // namespace platform

namespace qv {

// The interface's sounds, played through the tree's Audio node (nothing when there is none, as in
// tests without one). Every button press goes through ui_click, which sounds at most once a frame.
void ui_click(const platform::Node& from);
void ui_notify(const platform::Node& from);
void ui_chime_in(const platform::Node& from);
void ui_swish(const platform::Node& from);
void ui_play_sound(const platform::Node& from, std::shared_ptr<const platform::AudioStream> sound);

}  // namespace qv
