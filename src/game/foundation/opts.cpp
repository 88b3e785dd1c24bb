/*
 * Keeps the player's settings, reads them from the config file at start and writes them back.
 * load_options() first fills in defaults from the screen and platform, then read_config() replaces
 * them one by one, so a short file still leaves values for the rest. read_config() and
 * save_settings() share one fixed field order and must change together. The volume, quality and
 * theme setters bound their input and pass the effect to the OptsHost. A stored render size is
 * applied right after loading on the mobile class, or at the next screen_resized() after a switch
 * to full screen.
 */
#include "game/foundation/opts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "platform/io/file.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"
#include "platform/io/utf8.h"

namespace qv {

namespace {

// The highest map colour (ARENA_ORANGE) and faction colour (PLAYER_GREEN), and the game version
// as a number (VERSION_INT). To be taken from the global constants once they exist.
constexpr int kArenaColorMax = QV::ARENA_COLOR_COUNT - 1;
constexpr int kPlayerColorMax = QV::PLAYER_COLOR_COUNT - 1;
constexpr int kVersionInt = QV::VERSION_INT;

// The settings file stores the handle's byte count in 16 bits.
constexpr std::size_t kMaxHandleBytes = std::numeric_limits<std::uint16_t>::max();

// Full volume 1.0 gives 0 dB, 0.5 about -6 dB and 0.0 minus infinity; the volume setters keep the
// input within 0 to 1.
double to_db(double volume) { return 20.0 * std::log10(volume); }

bool is_landscape(OptsVector2i size) { return size.x > size.y; }
bool is_portrait(OptsVector2i size) { return size.y > size.x; }

}  // namespace

Opts::Opts(OptsHost* host, std::string osName)
    : playerHandle(default_player_handle()), host_(host), osName_(std::move(osName)) {}

OptsHost& Opts::host() const {
  static OptsHost none;
  // Without a host, calls go to a shared default OptsHost, so the other methods need no null
  // check.
  return host_ != nullptr ? *host_ : none;
}

std::string Opts::default_player_handle() { return platform::tr_format("label_player_handle", {1}); }

bool Opts::is_mobile_class() const { return QV::quality_mobile(osName_); }

bool Opts::is_handheld() const { return osName_ == "Android" || osName_ == "iOS"; }

int Opts::get_players_for_map_size(int size) {
  switch (size) {
    case MAP_SMALL: return 2;
    case MAP_MEDIUM: return 3;
    case MAP_LARGE: return 5;
    case MAP_XLARGE: return 7;
    default: return 2;
  }
}

std::vector<OptsVector2i> Opts::get_resolution_options() const {
  const OptsVector2i screen = host().screen_size();
  // The screen's own size is the first entry even when it is not positive, which lets callers use
  // front() without a check. The test below keeps a zero height out of the division.
  std::vector<OptsVector2i> options{screen};
  if (screen.x <= 0 || screen.y <= 0) return options;
  const double aspect = static_cast<double>(screen.x) / screen.y;
  for (const int height : COMMON_HEIGHTS) {
    // A height of 720 on a 1920x1080 screen gives 1280x720; heights not below the screen's are
    // left out.
    if (height < screen.y) options.push_back({static_cast<int>(std::lround(height * aspect)), height});
  }
  return options;
}

double Opts::get_sfx_db() const { return to_db(vol_sfx_); }
double Opts::get_music_db() const { return to_db(vol_music_); }

void Opts::set_vol_sfx(double volume) {
  // NaN cannot be clamped into a range, and a damaged file can hold one, so the old volume stays.
  if (std::isnan(volume)) return;
  vol_sfx_ = std::clamp(volume, 0.0, 1.0);
  host().set_fx_volume(get_sfx_db());
}

void Opts::set_vol_music(double volume) {
  if (std::isnan(volume)) return;
  vol_music_ = std::clamp(volume, 0.0, 1.0);
  host().set_ui_music_volume(get_music_db());
}

void Opts::set_starQuality(int quality) {
  if (quality < QUALITY_LOW || quality > QUALITY_XHIGH || quality == starQuality_) return;
  starQuality_ = quality;
  host().star_quality_changed(quality);
}

void Opts::set_cloudQuality(int quality) {
  if (quality < QUALITY_LOW || quality > QUALITY_XHIGH || quality == cloudQuality_) return;
  cloudQuality_ = quality;
  host().cloud_quality_changed(quality);
}

void Opts::set_theme(int theme) {
  const int oldTheme = theme_;
  theme_ = std::clamp(theme, static_cast<int>(THEME_LIGHT), static_cast<int>(THEME_DARK));
  if (theme_ != oldTheme) host().theme_changed(oldTheme, theme_);
}

// The stored number is capped on reading only: 6 on a medium map for three players gives 2, and 6
// returns once a map for seven is chosen.
int Opts::playerNumber() const { return std::min(playerNumber_, get_players_for_map_size(mapSize) - 1); }

void Opts::set_playerNumber(int number) { playerNumber_ = std::clamp(number, 0, MAX_PLAYER_NUMBER); }

void Opts::apply_first_start_values() {
  if (is_mobile_class()) {
    fullscreen = true;
    starQuality_ = QUALITY_LOW;
    cloudQuality_ = QUALITY_LOW;
  } else {
    fullscreen = false;
    starQuality_ = QUALITY_HIGH;
    cloudQuality_ = QUALITY_HIGH;
  }
  particleDetail = QUALITY_MED;
}

void Opts::load_options() {
  platform::log_format("Starting Quenvar %s...", QV::VERSION);
  // Must come before read_config(), which accepts a stored resolution only if it is in this list.
  resolution_opts = get_resolution_options();
  resolution = resolution_opts.front();

  // What a start without a settings file uses; a damaged file keeps these for whatever it lacks.
  apply_first_start_values();
  host().set_ui_music_volume(get_music_db());
  host().set_fx_volume(get_sfx_db());

  std::optional<platform::File> file = QVIO::get_config_file(platform::File::READ);
  if (!file || !file->is_open()) {
    platform::log_line("Quenvar config not found, loading default options...");
    return;
  }
  platform::log_line("Quenvar config found.");
  read_config(*file);

  if (is_mobile_class()) {
    _apply_resolution();
  } else if (fullscreen) {
    host().set_fullscreen(true);
    // The render size waits for the resize that follows the switch; screen_resized() uses this
    // flag once.
    applyResolutionOnResize_ = true;
  }
}

// Each setting is read into byte, word or real and assigned only if the read succeeded. A file
// that ends after the volumes therefore changes theme and volumes and leaves fullscreen and the
// later settings at their defaults.
void Opts::read_config(platform::File& file) {
  const auto good = [&file] { return file.get_error() == platform::OK; };
  const auto cut_short = [&file] {
    platform::log_format("Quenvar config ends early (%llu bytes), default options kept for the rest.",
                         static_cast<unsigned long long>(file.get_length()));
  };
  std::uint8_t byte = 0;
  double real = 0.0;
  std::uint16_t word = 0;
  const auto get8 = [&] { byte = file.get_8(); return good(); };
  const auto get16 = [&] { word = file.get_16(); return good(); };
  const auto getReal = [&] { real = file.get_double(); return good(); };

  if (!get8()) return cut_short();
  const int formatVersion = byte;
  file.get_8();  // the game version that wrote the file; not needed to read it
  platform::log_format("Loading Quenvar config file version %d...", formatVersion);
  if (!good()) return cut_short();

  if (!get8()) return cut_short();
  set_theme(byte);
  if (!getReal()) return cut_short();
  set_vol_sfx(real);
  if (!getReal()) return cut_short();
  set_vol_music(real);
  if (!get8()) return cut_short();
  fullscreen = byte > 0 || is_handheld();

  if (!get16()) return cut_short();
  // Copied out because the next get16() overwrites word.
  const int width = word;
  if (!get16()) return cut_short();
  const OptsVector2i stored{width, word};
  // A resolution of another screen is dropped in favour of this screen's own size.
  for (const OptsVector2i& option : resolution_opts) {
    if (option == stored) {
      resolution = option;
      break;
    }
  }

  if (!get8()) return cut_short();
  // A byte is never negative, so an upper limit is enough: a larger value becomes the limit, which
  // is lower for stars on the mobile class. The limits below work the same way.
  starQuality_ = std::min<int>(byte, is_mobile_class() ? QUALITY_HIGH : QUALITY_XHIGH);
  if (!get8()) return cut_short();
  cloudQuality_ = std::min<int>(byte, QUALITY_XHIGH);
  if (!get8()) return cut_short();
  particleDetail = std::min<int>(byte, QUALITY_XHIGH);
  if (!get8()) return cut_short();
  mapSize = std::min<int>(byte, MAP_XLARGE);
  if (!get8()) return cut_short();
  mapColor1 = std::min<int>(byte, kArenaColorMax);
  if (!get8()) return cut_short();
  mapColor2 = std::min<int>(byte, kArenaColorMax);
  if (!get8()) return cut_short();
  allVis = byte > 0;
  if (!get8()) return cut_short();
  noFog = byte > 0;
  if (!get8()) return cut_short();
  alliedAI = byte > 0;
  if (!get8()) return cut_short();
  aiDifficulty = std::min<int>(byte, AI_HARD);
  if (!get8()) return cut_short();
  starAmount = std::min<int>(byte, QUANTITY_HIGH);
  if (!get8()) return cut_short();
  asteroidAmount = std::min<int>(byte, QUANTITY_HIGH);

  if (!get16()) return cut_short();
  // Asks for exactly the stored number of bytes, so the fields after it line up even when the
  // handle is rejected below.
  std::string handle = file.get_raw_string(word);
  if (!good()) return cut_short();
  // Older builds cut long handles by bytes, which could split the last letter: the letters before
  // it are kept.
  const std::string_view whole = platform::utf8_without_cut_end(handle);
  if (!whole.empty() && platform::is_valid_utf8(whole)) {
    playerHandle = std::string(whole);
  } else {
    platform::log_line("Quenvar config holds no readable handle, the default handle is kept.");
  }

  if (!get8()) return cut_short();
  set_playerNumber(byte);
  if (!get8()) return cut_short();
  playerColor = std::min<int>(byte, kPlayerColorMax);
  if (!get8()) return cut_short();
  showTutorial = byte > 0;
}

platform::Error Opts::save_settings() const {
  std::optional<platform::File> opened = QVIO::get_config_file(platform::File::WRITE);
  if (!opened || !opened->is_open()) return platform::ERR_FILE_CANT_WRITE;
  platform::File& file = *opened;
  if (file.get_error() != platform::OK) return file.get_error();

  const auto u8 = [](int value) { return static_cast<std::uint8_t>(value); };
  // The order must match read_config(). The format version is only logged there, so a field put in
  // the middle would shift the later values when an older file is read.
  file.store_8(u8(OPTS_VERSION_INT));
  file.store_8(u8(kVersionInt));
  file.store_8(u8(theme_));
  file.store_double(vol_sfx_);
  file.store_double(vol_music_);
  file.store_8(fullscreen ? 1 : 0);
  file.store_16(static_cast<std::uint16_t>(resolution.x));
  file.store_16(static_cast<std::uint16_t>(resolution.y));
  file.store_8(u8(starQuality_));
  file.store_8(u8(cloudQuality_));
  file.store_8(u8(particleDetail));
  file.store_8(u8(mapSize));
  file.store_8(u8(mapColor1));
  file.store_8(u8(mapColor2));
  file.store_8(allVis ? 1 : 0);
  file.store_8(noFog ? 1 : 0);
  file.store_8(alliedAI ? 1 : 0);
  file.store_8(u8(aiDifficulty));
  file.store_8(u8(starAmount));
  file.store_8(u8(asteroidAmount));
  // `handle` is only a view, so the default needs a named string that lives until the text is
  // written; a temporary would be gone by then.
  const std::string fallback = playerHandle.empty() ? default_player_handle() : std::string();
  const std::string_view handle = platform::utf8_prefix(playerHandle.empty() ? fallback : playerHandle, kMaxHandleBytes);
  file.store_16(static_cast<std::uint16_t>(handle.size()));
  file.store_raw_string(handle);
  // The raw number is saved, not playerNumber(), so a small map does not lower the choice for
  // good.
  file.store_8(u8(playerNumber_));
  file.store_8(u8(playerColor));
  file.store_8(showTutorial ? 1 : 0);
  return file.close();
}

void Opts::screen_resized() {
  if (is_handheld()) {
    _resized_screen();
  } else if (applyResolutionOnResize_) {
    // Cleared first, so that a resize raised while applying does not apply the size again.
    applyResolutionOnResize_ = false;
    _apply_resolution();
  }
}

void Opts::_apply_resolution() {
  if (resolution_opts.empty() || resolution == resolution_opts.front()) return;
  host().set_render_size(resolution);
}

void Opts::_resized_screen() {
  resolution_opts = get_resolution_options();
  const OptsVector2i window = host().screen_size();
  OptsVector2i wanted = resolution;
  // After a turn of the device, 1280x720 on a 1080x1920 screen is looked for as 720x1280; a square
  // size is not swapped.
  if ((is_portrait(wanted) && is_landscape(window)) || (is_landscape(wanted) && is_portrait(window))) {
    std::swap(wanted.x, wanted.y);
  }
  OptsVector2i choice = resolution_opts.front();
  bool found = false;
  for (const OptsVector2i& option : resolution_opts) {
    if (option == wanted) {
      choice = option;
      found = true;
      break;
    }
  }
  // Without an exact match, the largest option that exceeds the wanted size in neither direction
  // is taken. For 720x1280, with 608x1080 and 405x720 on offer, that is 608x1080.
  if (!found) {
    bool fits = false;
    for (const OptsVector2i& option : resolution_opts) {
      if (option.x > wanted.x || option.y > wanted.y) continue;
      // `choice` starts as the screen's size, which may not fit, so the first fitting option
      // replaces it without a comparison; if none fits, the screen's size stays.
      if (!fits || (option.x >= choice.x && option.y >= choice.y)) {
        choice = option;
        fits = true;
      }
    }
  }
  resolution = choice;
  host().set_render_size(resolution);
}

}  // namespace qv
