/*
 * Shows the game music's title, playing time and buttons in a panel that wipes in and out. The
 * buttons call a Music object found when the panel first enters the tree, while _process() reads
 * the playing time back from it and scrolls long titles. open() and close() each play a copy of a
 * wipe prepared in the constructor, and the panel can sit under another parent until that wipe
 * ends or is cut. running_ names the wipe in progress, and place_ keeps the wanted position
 * meanwhile. Button pictures are drawn in code and cached by name.
 */
#include "game/hud/music_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/ui/control_transition.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"
#include "platform/io/utf8.h"
#include "platform/render/image.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/gui.h"
#include "platform/ui/theme.h"

namespace qv {

// Counts characters, not bytes, so a multi-byte character is not split. In "aéb", four bytes long,
// the slice from 1 of length 1 is the two bytes of "é".
std::string utf8_slice(const std::string& text, std::size_t first, std::size_t count) {
  // A character starts at every byte that is not a continuation byte (10xxxxxx).
  std::size_t index = 0;
  // Both ends default to the end of the text: a start beyond it gives an empty string, and a count
  // that is too large gives whatever remains.
  std::size_t begin = text.size();
  std::size_t end = text.size();
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // The end of the text counts as a start too, so that the last character has an end. It is
    // tested first, before a byte is read.
    const bool starts = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (!starts) continue;
    if (index == first) begin = i;
    if (index == first + count) {
      end = i;
      break;
    }
    ++index;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string{};
}

namespace {

// The side of a picture in pixels, and also the least size of the play button's slot.
constexpr int ICON = 28;

// The shape of a button icon at a point (from the icon's centre, in pixels).
bool icon_shape(const std::string& shape, float x, float y) {
  const auto triangle = [](float px, float py, float left, float half) {
    // A triangle pointing right: from x = left to left + 2 half, height 2 half at its base.
    const float along = px - left;
    // The half height shrinks by half a pixel per pixel to the right. With left -7 and half 9 it
    // is 9 at x = -7, 4.5 at x = 2, and 0 at the tip, x = 11.
    return along >= 0.0f && along <= 2.0f * half && std::abs(py) <= half - along * 0.5f;
  };
  if (shape == "play") return triangle(x, y, -7.0f, 9.0f);
  if (shape == "pause") return std::abs(y) < 9.0f && ((x > -8.0f && x < -2.5f) || (x > 2.5f && x < 8.0f));
  if (shape == "stop") return std::abs(x) < 8.0f && std::abs(y) < 8.0f;
  if (shape == "forward") return triangle(x, y, -9.0f, 7.0f) || (x > 5.0f && x < 9.0f && std::abs(y) < 8.0f);
  // The mirror image of "forward", made by negating x.
  if (shape == "back") return triangle(-x, y, -9.0f, 7.0f) || (x < -5.0f && x > -9.0f && std::abs(y) < 8.0f);
  return false;
}

using Rgba = std::array<std::uint8_t, 4>;
Rgba rgba(platform::Color c) {
  return {platform::to_byte(c.r), platform::to_byte(c.g), platform::to_byte(c.b), platform::to_byte(c.a)};
}

// An icon in `ink` on a round plate of `plate` (transparent: none; no shape: the plate alone).
platform::Image icon_image(const std::string& shape, platform::Color ink, platform::Color plate) {
  platform::Image image(ICON, ICON);
  for (int y = 0; y < ICON; ++y) {
    for (int x = 0; x < ICON; ++x) {
      // Measured at the pixel's middle, so the columns run from -13.5 to 13.5 and the icon stays
      // symmetric.
      const float cx = static_cast<float>(x) + 0.5f - ICON / 2.0f;
      const float cy = static_cast<float>(y) + 0.5f - ICON / 2.0f;
      if (icon_shape(shape, cx, cy)) image.set_pixel(x, y, rgba(ink));
      else if (plate.a > 0.0f && std::hypot(cx, cy) < ICON / 2.0f - 0.5f) image.set_pixel(x, y, rgba(plate));
    }
  }
  return image;
}

// The lit play indicator: a play triangle with a soft glow of its colour.
platform::Image highlight_image(platform::Color colour) {
  platform::Image image(ICON, ICON);
  for (int y = 0; y < ICON; ++y) {
    for (int x = 0; x < ICON; ++x) {
      const float cx = static_cast<float>(x) + 0.5f - ICON / 2.0f;
      const float cy = static_cast<float>(y) + 0.5f - ICON / 2.0f;
      if (icon_shape("play", cx, cy)) {
        image.set_pixel(x, y, rgba(colour));
      } else {
        // The glow fades evenly from the centre to nothing 14 pixels out: 7 pixels away the alpha
        // is 0.45 * 0.5 = 0.225. The corners lie farther out, hence the clamp.
        const float glow = std::clamp(1.0f - std::hypot(cx, cy) / (ICON / 2.0f), 0.0f, 1.0f);
        platform::Color c = colour;
        c.a = 0.45f * glow;
        image.set_pixel(x, y, rgba(c));
      }
    }
  }
  return image;
}

// "<shape>[_dark]": a button's icon in the text's colour of the theme; "plate[_dark][_hover|_pressed]":
// the face of a button under it, clear but under the pointer or held down.
platform::Image make_picture(const std::string& name) {
  if (name == "play_blue") return highlight_image({0.1f, 0.35f, 0.95f, 1.0f});
  if (name == "play_green") return highlight_image({0.25f, 1.0f, 0.45f, 1.0f});
  std::string shape = name;
  // Cuts the suffix off `shape` and tells whether it was there. A name that is nothing but the
  // suffix is left whole.
  const auto take = [&shape](const std::string& suffix) {
    if (shape.size() <= suffix.size() || shape.compare(shape.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    shape.resize(shape.size() - suffix.size());
    return true;
  };
  // The state stands last in a name, so it must be taken off before "_dark": "plate_dark_hover"
  // loses "_hover", then "_dark", and leaves "plate".
  const bool hover = take("_hover");
  const bool pressed = !hover && take("_pressed");
  const bool dark = take("_dark");
  const platform::Color clear{0.0f, 0.0f, 0.0f, 0.0f};
  if (shape == "plate") {
    platform::Color plate = clear;
    if (hover) plate = dark ? platform::Color{0.2f, 0.45f, 0.3f, 1.0f} : platform::Color{0.7f, 0.8f, 0.97f, 1.0f};
    if (pressed) plate = dark ? platform::Color{0.24f, 0.5f, 0.33f, 1.0f} : platform::Color{0.55f, 0.68f, 0.95f, 1.0f};
    return icon_image({}, clear, plate);
  }
  if (shape != "play" && shape != "pause" && shape != "stop" && shape != "back" && shape != "forward")
    return platform::Image(ICON, ICON);
  return icon_image(shape, dark ? MusicPlayer::TEXT_DARK : MusicPlayer::TEXT_LIGHT, clear);
}

// Makes a pattern that open() and close() copy for each run. It must survive those runs, so
// freeOnEnd is off here, and start() turns it on for the copy.
std::unique_ptr<ControlTrans_CheckerWipe> make_wipe(bool out) {
  auto wipe = std::make_unique<ControlTrans_CheckerWipe>();
  wipe->length = 0.5;
  wipe->freeOnEnd = false;
  wipe->set_grid({8.0f, 4.0f});
  wipe->set_square_length(0.12f);
  wipe->set_trailing_fade(0.95f);
  wipe->set_edge_size(0.05f);
  wipe->set_edge_color({0.0f, 1.0f, 0.0f, 1.0f});
  if (out) {
    wipe->set_angle(std::numbers::pi_v<float>);
    wipe->set_reverse(true);
    wipe->keepOutControl = true;
  }
  return wipe;
}

// The button's face (a plate under the pointer or held down) and its "Icon" over it.
void set_icons(platform::TextureButton& button, const std::string& icon, bool dark) {
  const std::string plate = std::string("plate") + (dark ? "_dark" : "");
  button.texture_normal = music_player_picture(plate);
  button.texture_hover = music_player_picture(plate + "_hover");
  // Focus, hover and the disabled state share pictures, so only three plates are needed per theme.
  button.texture_focused = button.texture_hover;
  button.texture_pressed = music_player_picture(plate + "_pressed");
  button.texture_disabled = button.texture_normal;
  if (auto* picture = button.get_node_as<platform::TextureRect>("Icon")) picture->set_texture(music_player_picture(icon + (dark ? "_dark" : "")));
}

platform::TextureButton* icon_button(platform::Control& parent, const std::string& name, const std::string& icon,
                                     const char* tooltip) {
  auto* button = parent.add_child(std::make_unique<platform::TextureButton>(name));
  // Clicked, it leaves the keyboard to the match (Enter and Space end the turn).
  button->set_focus_mode(platform::FocusMode::None);
  auto picture = std::make_unique<platform::TextureRect>("Icon");
  picture->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // The picture covers the button and must let the mouse through to it.
  picture->set_mouse_filter(platform::MouseFilter::Ignore);
  button->add_child(std::move(picture));
  // Comes after the "Icon" child is added, because set_icons() finds it by name. The light look is
  // a start; change_theme() sets the one in use.
  set_icons(*button, icon, false);
  button->set_tooltip(platform::tr(tooltip));
  return button;
}


}  // namespace

// Each picture is drawn at its first request and then shared by everyone who asks for that name.
// The cache is not emptied, so names should come from a small fixed set.
platform::ImageTextureRef music_player_picture(const std::string& name) {
  static std::map<std::string, platform::ImageTextureRef> made;
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(name, platform::ImageTexture::from_image(make_picture(name), true)).first;
  return it->second;
}

MusicPlayer::MusicPlayer(std::string name) : platform::PanelContainer(std::move(name)) {
  add_to_group("interface_themeable");
  set_mouse_filter(platform::MouseFilter::Stop);
  auto* content = add_child(std::make_unique<platform::VBoxContainer>("Content"));
  content->add_constant_override("separation", 6.0f);
  auto* display = content->add_child(std::make_unique<platform::HBoxContainer>("Display"));
  display->add_constant_override("separation", 10.0f);
  track = display->add_child(std::make_unique<platform::Label>("Track"));
  // Titles are cut to TRACK_CHARS characters, but in a proportional font they can still be wider
  // than the label.
  track->set_clip_contents(true);
  track->set_h_size_flags(platform::SIZE_EXPAND_FILL);
  position = display->add_child(std::make_unique<platform::Label>("Position"));
  position->set_text("00:00");
  position->set_align(platform::HAlign::Right);

  auto* buttons = content->add_child(std::make_unique<platform::HBoxContainer>("Buttons"));
  buttons->add_constant_override("separation", 6.0f);
  buttons->set_h_size_flags(platform::SIZE_SHRINK_CENTER);
  backButton = icon_button(*buttons, "BackButton", "back", "tooltip_music_back");
  // The play button and the lit indicator lie over each other in this slot, and show_playing()
  // shows one of them at a time. The slot's fixed size keeps the row from shifting when they swap.
  auto* slot = buttons->add_child(std::make_unique<platform::Control>("PlaySlot"));
  slot->set_custom_minimum_size({ICON, ICON});
  slot->set_mouse_filter(platform::MouseFilter::Pass);
  playButton = icon_button(*slot, "PlayButton", "play", "tooltip_music_play");
  playButton->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  playOn = slot->add_child(std::make_unique<platform::Control>("PlayOn"));
  playOn->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // The indicator is only a display and takes no clicks.
  playOn->set_mouse_filter(platform::MouseFilter::Ignore);
  playOnHighlight = playOn->add_child(std::make_unique<platform::TextureRect>("PlayOnHighlight"));
  playOnHighlight->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  playOnHighlight->set_mouse_filter(platform::MouseFilter::Ignore);
  pauseButton = icon_button(*buttons, "PauseButton", "pause", "tooltip_music_pause");
  stopButton = icon_button(*buttons, "StopButton", "stop", "tooltip_music_stop");
  forwardButton = icon_button(*buttons, "ForwardButton", "forward", "tooltip_music_forward");
  playButton->pressed.connect(this, &MusicPlayer::_on_Play);
  pauseButton->pressed.connect(this, &MusicPlayer::_on_Pause);
  stopButton->pressed.connect(this, &MusicPlayer::_on_Stop);
  backButton->pressed.connect(this, &MusicPlayer::_on_Back);
  forwardButton->pressed.connect(this, &MusicPlayer::_on_Forward);

  inAnim = make_wipe(false);
  outAnim = make_wipe(true);
  show_playing(true);
  // The panel starts hidden, and open() shows it.
  hide();
}

// cleanup() may have run before: connected_ guards the disconnect, and resetting an empty wipe
// does nothing.
MusicPlayer::~MusicPlayer() { cleanup(); }

Music* MusicPlayer::music() const { return music_.get(); }

void MusicPlayer::_enter_tree() {
  platform::PanelContainer::_enter_tree();
  // The panel enters the tree again each time return_to_area() puts it back. Without this guard,
  // GameTrackChanged would be connected once more each time.
  if (created_) return;
  created_ = true;
  // The parent has to be noted now as the default area, since a wipe may give the panel another
  // one.
  if (!area_.get()) set_area(dynamic_cast<platform::Control*>(get_parent()));
  if (platform::Gui* gui = platform::Gui::of(get_tree())) {
    // A fixed-width face keeps the title's window the same width while it scrolls.
    if (platform::FontRef mono = gui->server().load_font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 16)) {
      track->add_font_override("font", mono);
      position->add_font_override("font", std::move(mono));
    }
  }
  if (platform::FontRef font = track->get_font("font")) {
    // Measured after the font is replaced, so the title's window is wide enough for TRACK_CHARS
    // characters of the font really used.
    track->set_custom_minimum_size({font->get_string_size(std::string(TRACK_CHARS, 'M')).x + 2.0f, 0.0f});
  }
  if (Music* m = Music::find(*this)) {
    music_ = platform::Weak<Music>(m);
    // The constructor assumed that music plays; this corrects it.
    if (m->gameStopped) show_playing(false);
    // With no title yet, the label waits for the GameTrackChanged signal.
    if (!Music::track_title(m->gameTrack).empty()) set_track(Music::track_title(m->gameTrack));
    trackChanged_ = m->GameTrackChanged.connect(this, &MusicPlayer::set_track);
    connected_ = true;
  }
  const int theme = interface_theme();
  change_theme(Opts::THEME_LIGHT, theme);
  set_process(true);
}

void MusicPlayer::cleanup() {
  if (connected_) {
    // Music is held weakly and may be gone by now, in which case there is nothing to disconnect
    // from.
    if (Music* m = music_.get()) m->GameTrackChanged.disconnect(trackChanged_);
    connected_ = false;
  }
  // The callback points at this panel, so a wipe that outlasts it must not keep it.
  if (ControlTransition* t = running_.get()) t->set_callback(MethodRef());
  // Without these patterns, open() and close() start no further wipe.
  inAnim.reset();
  outAnim.reset();
}

void MusicPlayer::place_at(glm::vec2 position) {
  // Stored even when it cannot be applied yet: during a wipe the panel must not be moved, and
  // return_to_area() and _process() apply the place later.
  place_ = position;
  if (running_.get() != nullptr || get_parent() != area_.get()) return;
  set_anchors_and_offsets_preset(platform::LayoutPreset::TopLeft);
  set_position(position);
  set_size(get_combined_minimum_size());
}

void MusicPlayer::show_playing(bool playing) {
  playOn->set_visible(playing);
  playButton->set_visible(!playing);
}

void MusicPlayer::show_position(int mins, int secs) {
  // Remembered so that _process() can skip setting the same text every frame.
  lastMins = mins;
  lastSecs = secs;
  position->set_text(platform::format_text("%02d:%02d", {mins, secs}));
}

void MusicPlayer::show_title() { track->set_text(utf8_slice(trackName, static_cast<std::size_t>(trackNameOffset), TRACK_CHARS)); }

// A new title starts at its first character, scrolling forward, with the clock at zero until the
// next reading.
void MusicPlayer::set_track(std::string title) {
  trackName = std::move(title);
  trackNameOffset = 0;
  marqTme = 0.0;
  marqForward = true;
  show_title();
  show_position(0, 0);
}

// Moves the title's window back and forth. A title three characters longer than the window has
// last = 3, and its offsets run 0, 1, 2, 3, 2, 1, 0, 1.
void MusicPlayer::step_marquee(int steps) {
  // Both lengths are made signed before subtracting; an unsigned difference would wrap to a huge
  // number for a short title.
  const int last = static_cast<int>(platform::utf8_length(trackName)) - static_cast<int>(TRACK_CHARS);
  if (last <= 0) return;
  for (int i = 0; i < steps; ++i) {
    const int next = trackNameOffset + (marqForward ? 1 : -1);
    if (next < 0 || next > last) {
      // The turn and the first step back happen together, so neither end is held for two steps. As
      // last is at least 1 here, that step stays in range.
      marqForward = !marqForward;
      trackNameOffset += marqForward ? 1 : -1;
    } else {
      trackNameOffset = next;
    }
  }
  show_title();
}

void MusicPlayer::_process(double delta) {
  // Repeated every frame so that the panel's size follows its content.
  if (is_visible()) place_at(place_);
  Music* m = music();
  // While Music's current track is not the game's, the title and the clock stand still.
  if (!m || m->track.empty() || m->track != m->gameTrack) return;
  if (platform::utf8_length(trackName) > TRACK_CHARS) {
    marqTme += delta;
    if (marqTme >= MARQUEE_DELAY) {
      // A long frame can be worth several steps: 2.5 delays give two steps and leave half a delay
      // for the next frame.
      const int steps = static_cast<int>(std::floor(marqTme / MARQUEE_DELAY));
      marqTme -= steps * MARQUEE_DELAY;
      step_marquee(steps);
    }
  }
  if (m->player) {
    const double p = m->player->get_playback_position();
    const int mins = static_cast<int>(std::floor(p / 60.0));
    // At 125.7 seconds this gives 2 minutes and 5 seconds.
    const int secs = static_cast<int>(std::floor(p - 60.0 * mins));
    if (mins != lastMins || secs != lastSecs) show_position(mins, secs);
  }
}

void MusicPlayer::_on_Play() {
  ui_click(*this);
  if (Music* m = music()) m->play_game_track();
  show_playing(true);
}

void MusicPlayer::_on_Pause() {
  ui_click(*this);
  if (Music* m = music()) m->pause_game_track();
  // The clock keeps its time on a pause, whereas _on_Stop() sets it back to zero.
  show_playing(false);
}

void MusicPlayer::_on_Stop() {
  ui_click(*this);
  if (Music* m = music()) m->stop_game_track();
  show_playing(false);
  show_position(0, 0);
}

void MusicPlayer::_on_Back() {
  ui_click(*this);
  if (Music* m = music()) m->play_previous_game_track();
  show_playing(true);
}

void MusicPlayer::_on_Forward() {
  ui_click(*this);
  if (Music* m = music()) m->play_next_game_track();
  show_playing(true);
}

void MusicPlayer::change_theme(int /*oldTheme*/, int newTheme) {
  // Any theme other than the light one gets the dark look.
  const bool dark = newTheme != Opts::THEME_LIGHT;
  if (platform::StyleBoxRef box = game_styles().get(dark ? STYLE_DARK : STYLE_LIGHT)) add_stylebox_override("panel", box);
  playOnHighlight->set_texture(music_player_picture(dark ? "play_green" : "play_blue"));
  const platform::Color text = dark ? TEXT_DARK : TEXT_LIGHT;
  track->set_font_color(text);
  position->set_font_color(text);
  const std::pair<platform::TextureButton*, const char*> icons[] = {
      {playButton, "play"}, {pauseButton, "pause"}, {stopButton, "stop"}, {backButton, "back"}, {forwardButton, "forward"}};
  for (const auto& [button, icon] : icons) set_icons(*button, icon, dark);
}

// Takes over ownership of the panel and puts it back under its area, at the stored place.
void MusicPlayer::return_to_area(std::unique_ptr<platform::Control> self) {
  platform::Control* area = area_.get();
  if (!self) return;
  if (!area) {
    // Nowhere to go: the panel is freed with the transition's leftovers.
    platform::SceneTree* tree = get_tree();
    // The shared pointer makes the move-only owner fit for a copyable callback. Freeing is
    // deferred because a member function of this panel is still running, and its caller may still
    // call hide().
    auto gone = std::make_shared<std::unique_ptr<platform::Control>>(std::move(self));
    if (tree) tree->call_deferred([gone] { gone->reset(); });
    return;
  }
  area->add_child(std::move(self));
  // place_at() ignores a panel that is not under its area, so this must follow add_child().
  place_at(place_);
}

// Stops a wipe midway and brings the panel back, so that the opposite wipe can start from the
// area.
void MusicPlayer::cut_running() {
  ControlTransition* t = running_.get();
  // Cleared first, because place_at(), reached through return_to_area(), does nothing while a wipe
  // is noted as running.
  running_.reset();
  if (t == nullptr) return;
  // A wipe that was cut must not report its end to _on_anim_finished().
  t->set_callback(MethodRef());
  t->pause();
  platform::Control* area = area_.get();
  if (get_parent() != nullptr && get_parent() != area) {
    std::unique_ptr<platform::Node> node = get_parent()->remove_child(this);
    // remove_child() returns this panel as a Node; ownership is passed on as a Control without
    // freeing it in between.
    return_to_area(std::unique_ptr<platform::Control>(static_cast<platform::Control*>(node.release())));
  }
  // Discarded last, once the panel has been taken out of the other parent.
  ControlTransition::discard(t);
}

void MusicPlayer::start(std::unique_ptr<ControlTransition> transition, bool reverse) {
  platform::Control* area = area_.get();
  // start() requires the panel to be under its area, so a running wipe has to be cut first.
  if (!transition || !area || get_parent() != area) return;
  transition->freeOnEnd = true;
  transition->set_callback(MethodRef(this, "_on_anim_finished", &MusicPlayer::_on_anim_finished));
  if (reverse) {
    // The panel leaves with the picture and comes back hidden.
    transition->reattach = false;
    transition->released = [this](std::unique_ptr<platform::Control> control) {
      if (control.get() != this) return;
      // Lets go of the panel without freeing it, so that return_to_area() can become its owner.
      control.release();
      return_to_area(std::unique_ptr<platform::Control>(this));
      hide();
    };
  }
  // Must come before running_ is set, since place_at() has no effect afterwards.
  place_at(place_);
  const glm::vec2 size = get_combined_minimum_size();
  transition->set_control(this, area, -1, size.x, size.y);
  // The weak reference is taken before the move, while the local pointer still holds the
  // transition.
  running_ = platform::Weak<ControlTransition>(transition.get());
  ControlTransition::play_owned(std::move(transition));
}

void MusicPlayer::open() {
  if (opening) return;
  // Opening during a close cuts the closing wipe and starts the opening one from its beginning.
  if (closing) {
    closing = false;
    cut_running();
  }
  if (!inAnim) return;
  inAnim->set_grid({8.0f, 4.0f});
  opening = true;
  show();
  // A copy is played because start() makes it free itself at the end; the pattern stays for the
  // next opening.
  std::unique_ptr<ControlTransition> wipe = inAnim->duplicate();
  wipe->to_start();
  start(std::move(wipe), false);
}

void MusicPlayer::close() {
  if (closing) return;
  if (opening) {
    opening = false;
    cut_running();
  }
  if (!outAnim) return;
  outAnim->set_grid({8.0f, 4.0f});
  closing = true;
  std::unique_ptr<ControlTransition> wipe = outAnim->duplicate();
  wipe->to_start();
  start(std::move(wipe), true);
}

void MusicPlayer::_on_anim_finished(ControlTransition* transition) {
  // The end of an earlier wipe must not change the state of the one now running.
  if (transition != running_.get()) return;
  running_.reset();
  if (closing) {
    hide();
    closing = false;
  } else if (opening) {
    opening = false;
  }
}

}  // namespace qv
