#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace qv {

class Music;

// One streamed music track on a bus, with its own linear fade in or out. It keeps playing while
// the game is paused; when a fade-out ends it records its position back into Music and frees itself.
class MusicStreamPlayer : public platform::AudioStreamPlayer {
 public:
  MusicStreamPlayer(Music& music, std::string trackPath, std::shared_ptr<const platform::AudioStream> stream,
                    std::string bus, bool loop = false);

  std::string track;
  double fadeLength = -1.0;  // no fade while not positive
  double fadeTme = 0.0;
  bool fadeIn = true;

  void fade_in(double length);
  void fade_out(double length);
  // Ends a running fade at full level.
  void cancel_fade();
  bool is_fading() const { return fadeLength > 0.0; }

 protected:
  void _process(double delta) override;

 private:
  Music* music_;
};

// Decides which music plays: the main-menu track in the front end, the in-game-menu track while
// that menu is open and, during a match, random game tracks one after another, cross-faded over
// FADE_LENGTH, each resumed where it was left. The players are its children, so music goes on
// while scenes are switched. One Music node lives under the root for the whole run ("/root/Music").
class Music : public platform::Node {
 public:
  static constexpr const char* NODE_NAME = "Music";
  static constexpr const char* NODE_PATH = "/root/Music";
  static constexpr double FADE_LENGTH = 1.0;
  static constexpr double HELD_POSITION = 0.00001;
  static constexpr std::size_t HISTORY_LENGTH = 100;
  static constexpr const char* TRACK_MAINMENU = "audio/Music/MainMenu.ogg";
  static constexpr const char* TRACK_INGAMEMENU = "audio/Music/InGameMenu.ogg";
  // The game tracks: resource path and display title ("artist - title"), in table order.
  static const std::vector<std::pair<std::string, std::string>>& TRACKS();
  // The display title of a game track; empty for a path that is not one.
  static std::string track_title(std::string_view path);
  // Where the file of a music resource path lies: audio/Music/... is kept in sounds/music/.
  static std::filesystem::path track_file(std::string_view path);

  Music();

  // The Music node of the tree `node` is in; null when there is none.
  static Music* find(const platform::Node& node);

  std::string track;
  std::string gameTrack;
  MusicStreamPlayer* player = nullptr;
  double mainmenuPosition = 0.0;
  double ingamemenuPosition = 0.0;
  double gamePosition = 0.0;
  std::vector<std::string> gameTracks;
  std::vector<std::string> randTrackSpacer;
  std::vector<std::string> prevTracks;
  std::size_t queuePos = 0;
  bool gameStopped = false;

  // The display title of each new game track.
  platform::Signal<std::string> GameTrackChanged;

  bool is_playing() const { return player != nullptr; }
  void set_game_track(std::string path);

  void play_mainmenu();
  void pause_mainmenu();
  void play_ingamemenu();
  void play_game();
  void play_next_random_game_track();
  void play_next_game_track();
  void play_previous_game_track();
  void play_game_track();
  void pause_game_track();
  void stop_game_track();
  std::string get_random_game_track();

  // A player for the track on the bus, a child of this node, not yet started.
  MusicStreamPlayer* get_asp(const std::string& path, const std::string& bus = "Music", bool loop = false);

  // The random choices of game tracks (cosmetic: seeded from the device unless a test seeds it).
  void seed(std::uint32_t value) { random_.seed(value); }

  // Called by a player whose fade-out ended (before it frees itself).
  void fade_out_finished(MusicStreamPlayer& finished);

 private:
  bool is_game_track(std::string_view path) const;
  bool is_menu_track(std::string_view path) const;
  // Silences the current player at once and lets it go; `player` becomes none.
  void drop_player();
  // Starts a player for the track at `from`, fading in over FADE_LENGTH when `fade` is set.
  MusicStreamPlayer* start(const std::string& path, double from, bool fade);
  void playback_finished(MusicStreamPlayer& finished);
  void push_history(const std::string& path);

  std::mt19937 random_;
};

}  // namespace qv
