#pragma once

#include <memory>
#include <string>

#include "game/hud/side_panel.h"
#include "game/ui/styles.h"
#include "platform/core/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace qv {

class ControlTrans_CheckerWipe;
class ControlTransition;
class Music;

// The characters (code points) of UTF-8 text from character `first`, at most `count` of them.
std::string utf8_slice(const std::string& text, std::size_t first, std::size_t count);

// The pictures of the music player, made in code: the button icons ("play", "pause", "stop",
// "back", "forward", each with "_dark" for the dark theme), the buttons' faces under them
// ("plate", "plate_dark", clear, with "_hover" / "_pressed" looks) and the lit play indicators
// "play_blue" (light theme) and "play_green" (dark theme). An unknown name gives an empty picture.
platform::ImageTextureRef music_player_picture(const std::string& name);

// The music player panel of the match screen ("MusicPlayer" in the HUD's panel): the current game
// track's title in an eleven-character window that swings back and forth when the title is longer,
// the time played, and Play, Pause, Stop, Back and Forward for the game music. It follows the
// track changes of Music ("GameTrackChanged"), opens and closes with checker wipes from the side
// panel's music button and is hidden while closed. The HUD's layout places it (under the side
// panel).
//
// Nodes: "Content" holds "Display" ("Track", "Position") and "Buttons" ("BackButton", "PlaySlot"
// with "PlayButton" and the indicator "PlayOn" with its picture "PlayOnHighlight", "PauseButton",
// "StopButton", "ForwardButton"); each button carries its picture as "Icon".
class MusicPlayer : public platform::PanelContainer, public MusicPlayerPanel, public ThemeChangeListener {
 public:
  static constexpr double MARQUEE_DELAY = 0.7;
  static constexpr std::size_t TRACK_CHARS = 11;
  static constexpr const char* STYLE_LIGHT = "styles/window/MusicPlayer";
  static constexpr const char* STYLE_DARK = "styles/window/MusicPlayer_Dark";
  // The text colours of the two themes, chosen against the panels' fills.
  static constexpr platform::Color TEXT_LIGHT{0.04f, 0.09f, 0.24f, 1.0f};
  static constexpr platform::Color TEXT_DARK{0.86f, 0.98f, 0.9f, 1.0f};

  explicit MusicPlayer(std::string name = "MusicPlayer");
  ~MusicPlayer() override;

  std::string trackName;
  int trackNameOffset = 0;
  bool marqForward = true;
  double marqTme = 0.0;
  int lastMins = 0;
  int lastSecs = 0;
  // The showing and hiding wipes, kept for the whole match; each opening and closing plays a copy.
  std::unique_ptr<ControlTrans_CheckerWipe> inAnim;
  std::unique_ptr<ControlTrans_CheckerWipe> outAnim;
  bool opening = false;
  bool closing = false;

  platform::Label* track = nullptr;
  platform::Label* position = nullptr;
  platform::TextureButton* playButton = nullptr;
  platform::Control* playOn = nullptr;
  platform::TextureRect* playOnHighlight = nullptr;
  platform::TextureButton* pauseButton = nullptr;
  platform::TextureButton* stopButton = nullptr;
  platform::TextureButton* backButton = nullptr;
  platform::TextureButton* forwardButton = nullptr;

  // MusicPlayerPanel.
  void open() override;
  void close() override;
  bool is_open() const override { return is_visible() && !closing; }

  void set_track(std::string title);
  void _on_Play();
  void _on_Pause();
  void _on_Stop();
  void _on_Back();
  void _on_Forward();
  void _on_anim_finished(ControlTransition* transition);
  void change_theme(int oldTheme, int newTheme) override;
  // Lets go of Music and of the transitions before the match is freed.
  void cleanup() override;

  // The control the panel stands in (the HUD's panel); it goes back there after a transition.
  void set_area(platform::Control* area) { area_ = platform::Weak<platform::Control>(area); }
  // Where the panel stands in its area (the HUD's layout gives it every frame); a wipe that runs
  // keeps the place it started at.
  void place_at(glm::vec2 position);
  glm::vec2 get_place() const { return place_; }
  // The transition running now, or null.
  ControlTransition* running() const { return running_.get(); }

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  Music* music() const;
  void show_playing(bool playing);
  void show_position(int mins, int secs);
  void show_title();
  void step_marquee(int steps);
  void start(std::unique_ptr<ControlTransition> transition, bool reverse);
  // Ends the running transition where it is and puts the panel back into its area.
  void cut_running();
  void return_to_area(std::unique_ptr<platform::Control> self);

  platform::Weak<platform::Control> area_;
  platform::Weak<ControlTransition> running_;
  platform::Weak<Music> music_;
  platform::Connection trackChanged_;
  bool connected_ = false;
  bool created_ = false;
  glm::vec2 place_{0.0f, 0.0f};
};

}  // namespace qv
