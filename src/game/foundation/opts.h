#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/error.h"
#include "platform/io/system.h"

namespace platform {
class File;
}

namespace qv {

// A pair of whole numbers (resolutions, map sizes) held by value. Vector2i is an object with an
// identity, shared between its holders; the settings and their constant tables want plain values.
struct OptsVector2i {
  int x = 0;
  int y = 0;
  friend bool operator==(const OptsVector2i&, const OptsVector2i&) = default;
};

// What the settings do to the rest of the program: audio volumes, the window and the running
// scene. The application gives Opts one that reaches the audio and window layers and the scene
// tree; every operation does nothing by default, and without a host the screen is 1280 x 720.
class OptsHost {
 public:
  virtual ~OptsHost() = default;

  // The volume of the "FX" bus and of the "UIMusic" bus, in decibels (minus infinity is silence).
  virtual void set_fx_volume(double /*db*/) {}
  virtual void set_ui_music_volume(double /*db*/) {}

  // The size of the screen the window is on.
  virtual OptsVector2i screen_size() { return {1280, 720}; }
  virtual void set_fullscreen(bool /*on*/) {}
  // The size the window renders at.
  virtual void set_render_size(OptsVector2i /*size*/) {}

  // Calls update_star_material_quality on the node "StarControl" when the running scene has one.
  virtual void star_quality_changed(int /*quality*/) {}
  // Calls update_cloud_material_quality on the node "CloudControl" when the running scene has one.
  virtual void cloud_quality_changed(int /*quality*/) {}
  // Calls change_theme(oldTheme, newTheme) on every member of the group "interface_themeable".
  virtual void theme_changed(int /*oldTheme*/, int /*newTheme*/) {}
};

// The settings of the game: display, sound and quality, the options of the next new match, and
// the option enumerations the whole game uses. One instance lives for the whole run; it reads the
// settings file "qv.cfg" at start-up (load_options) and writes it with save_settings.
class Opts {
 public:
  enum Theme { THEME_LIGHT, THEME_DARK };
  enum Difficulty { AI_EASY, AI_MEDIUM, AI_HARD };
  enum MapSize { MAP_SMALL, MAP_MEDIUM, MAP_LARGE, MAP_XLARGE };
  enum Quality { QUALITY_LOW, QUALITY_MED, QUALITY_HIGH, QUALITY_XHIGH };
  enum Quantity { QUANTITY_NONE, QUANTITY_LOW, QUANTITY_MED, QUANTITY_HIGH };

  // Format version of the settings file.
  static constexpr int OPTS_VERSION_INT = 1;
  // Income per collected asteroid tile and per collected star tile.
  static constexpr int OREVALUE = 1;
  static constexpr int STARVALUE = 1;
  // Board width and height in tiles, by map size.
  static constexpr std::array<OptsVector2i, 4> MAP_SIZES{{{32, 16}, {32, 32}, {64, 32}, {64, 64}}};
  // The common screen heights offered below the screen's own size.
  static constexpr std::array<int, 23> COMMON_HEIGHTS{8640, 8192, 4096, 2880, 2048, 1920, 1800, 1700,
                                                      1600, 1536, 1440, 1280, 1152, 1080, 1024, 960,
                                                      832,  768,  720,  640,  600,  480,  450};
  // The highest faction number a settings file may name.
  static constexpr int MAX_PLAYER_NUMBER = 6;

  // `host` may be null and is not owned; `osName` is the operating system the game runs on
  // (platform::os_name()), which selects the mobile-class defaults and limits.
  explicit Opts(OptsHost* host = nullptr, std::string osName = platform::os_name());

  void set_host(OptsHost* host) { host_ = host; }

  // The start-up read of the settings file; runs once, when the game starts.
  void load_options();
  // Writes the settings file. The previous file stays as it was unless the whole new file was
  // written: ERR_FILE_CANT_WRITE when the file cannot be opened, else the file's own error.
  platform::Error save_settings() const;

  // Factions by map size: 2, 3, 5, 7; 2 for any other value.
  static int get_players_for_map_size(int size);
  // The screen's own size first, then each common height below it at the screen's aspect ratio.
  std::vector<OptsVector2i> get_resolution_options() const;
  // Volumes in decibels, 20 log10(volume); a volume of 0 gives minus infinity.
  double get_sfx_db() const;
  double get_music_db() const;

  // Options whose change reaches the rest of the program.
  double vol_sfx() const { return vol_sfx_; }
  void set_vol_sfx(double volume);
  double vol_music() const { return vol_music_; }
  void set_vol_music(double volume);
  int starQuality() const { return starQuality_; }
  void set_starQuality(int quality);
  int cloudQuality() const { return cloudQuality_; }
  void set_cloudQuality(int quality);
  int theme() const { return theme_; }
  void set_theme(int theme);
  // The local player's faction number in a new match, never past the factions of `mapSize`.
  int playerNumber() const;
  // Stores a faction number, kept within 0..MAX_PLAYER_NUMBER.
  void set_playerNumber(int number);

  // The handle of the first player, used when no handle is set.
  static std::string default_player_handle();

  // Window handlers. The window layer calls screen_resized() after every resize of the screen.
  void screen_resized();
  void _apply_resolution();
  void _resized_screen();

  // True on "Android", "iOS", "HTML5" and "UWP".
  bool is_mobile_class() const;
  // True on "Android" and "iOS".
  bool is_handheld() const;

  bool fullscreen = false;
  OptsVector2i resolution;
  std::vector<OptsVector2i> resolution_opts;
  int particleDetail = QUALITY_MED;
  int mapSize = MAP_MEDIUM;
  int mapColor1 = 0;  // ARENA_BLUE
  int mapColor2 = 1;  // ARENA_CYAN
  bool allVis = false;
  bool noFog = false;
  bool alliedAI = false;
  int aiDifficulty = AI_EASY;
  int starAmount = QUANTITY_MED;
  int asteroidAmount = QUANTITY_MED;
  std::string playerHandle;
  int playerColor = 0;  // PLAYER_BLUE
  bool showTutorial = true;

 private:
  OptsHost& host() const;
  void apply_first_start_values();
  void read_config(platform::File& file);

  OptsHost* host_ = nullptr;
  std::string osName_;
  double vol_sfx_ = 1.0;
  double vol_music_ = 0.3;
  int starQuality_ = QUALITY_HIGH;
  int cloudQuality_ = QUALITY_MED;
  int theme_ = THEME_LIGHT;
  int playerNumber_ = 0;
  // On the desktop, full screen from the settings file applies the resolution at the next resize.
  bool applyResolutionOnResize_ = false;
};

}  // namespace qv
