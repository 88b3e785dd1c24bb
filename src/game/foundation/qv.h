#pragma once

#include "game/foundation/qv_types.h"

#include <string_view>

namespace qv {

// The game's constants, enumerations and the look-ups that turn a colour or a unit type into a
// colour value or a resource. Everything is static: there is nothing to create.
class QV {
 public:
  QV() = delete;

  // Version.
  static constexpr int VERSION_INT = 14;
  static constexpr const char* VERSION = "1.2.0";

  // Tile geometry (world units). Tiles are flat-topped hexes; columns are 0.75 of a width apart and
  // odd columns sit half a height lower.
  static constexpr double BASE_TILE_SIZE = 16.0;
  static constexpr double TILE_WIDTH = 16.0;
  static constexpr double TILE_HEIGHT = 13.8564;
  static constexpr double TILE_HALF_WIDTH = 8.0;
  static constexpr double TILE_HALF_HEIGHT = 6.9282;
  // Margin, in tiles, of the textures that map the board.
  static constexpr int TEX_PADDING = 2;

  // Economy.
  static constexpr int ASTEROID_ORE = 1;
  static constexpr int STAR_ENERGY = 1;
  static constexpr int MPA_HEAL_AMOUNT = 2;
  static constexpr int TOTAL_TYPES = 7;
  static constexpr int CARGOSHIP_MAX_MPA = 4;
  static constexpr int COMMAND_STATION_MAX_MPA = 10;
  static constexpr int COMMAND_STATION_RESOURCE_RANGE = 3;
  static constexpr int COMMAND_STATION_MAX_QUEUE = 4;
  static constexpr int COMMAND_STATION_MIN_ENERGY = 1;
  static constexpr int COMMAND_STATION_MIN_ORE = 1;

  static constexpr const char* DEFAULT_DISMISS_TEXT = "Dismiss";

  // Map (dust cloud) colours.
  static constexpr int ARENA_BLUE = 0;
  static constexpr int ARENA_CYAN = 1;
  static constexpr int ARENA_PURPLE = 2;
  static constexpr int ARENA_GREEN = 3;
  static constexpr int ARENA_RED = 4;
  static constexpr int ARENA_YELLOW = 5;
  static constexpr int ARENA_BROWN = 6;
  static constexpr int ARENA_ORANGE = 7;
  static constexpr int ARENA_COLOR_COUNT = 8;

  // Faction colours. Not in the same order as the map colours: a value only means something to the
  // look-ups of its own enumeration.
  static constexpr int PLAYER_BLUE = 0;
  static constexpr int PLAYER_RED = 1;
  static constexpr int PLAYER_PURPLE = 2;
  static constexpr int PLAYER_CYAN = 3;
  static constexpr int PLAYER_ORANGE = 4;
  static constexpr int PLAYER_YELLOW = 5;
  static constexpr int PLAYER_GREEN = 6;
  static constexpr int PLAYER_COLOR_COUNT = 7;

  // Unit types. An MPA is cargo: it has costs and counts but no model on the board.
  static constexpr int UNIT_COMMAND_STATION = 0;
  static constexpr int UNIT_NIGHTHAWK = 1;
  static constexpr int UNIT_GAUMOND = 2;
  static constexpr int UNIT_THANANOS = 3;
  static constexpr int UNIT_AURORA = 4;
  static constexpr int UNIT_CARGOSHIP = 5;
  static constexpr int UNIT_MPA = 6;

  // Whether this build runs on a mobile-class platform ("Android", "iOS", "HTML5" or "UWP"), which
  // gets lighter materials and smaller defaults.
  static bool quality_mobile();
  // The same test for a given operating system name.
  static bool quality_mobile(std::string_view osName);
  // The name of the operating system this build runs on ("Linux", "Windows", "macOS", "Android",
  // "iOS", "HTML5").
  static std::string_view os_name();

  // Shaders may use high-precision floats on every platform.
  static bool highp_float() { return true; }

  // Colour of a map colour; any other value gives opaque black.
  static Color get_arena_color(int colorInt);
  // Colour of a faction colour; any other value gives opaque black.
  static Color get_player_color(int colorInt);
  // Colour name of a faction colour in lower case ("blue", "red", ...), or an empty view for any
  // other value.
  static std::string_view get_player_color_name(int colorInt);

  // Frame-button texture of a faction colour; any other value (such as -1 for an empty tile) gives
  // the gray frame. Both sizes use the same textures.
  static ResourcePath get_player_frame(int colorInt, bool big = false);
  // The spark particle material of a faction colour; any other value gives the orange one. Every
  // user of a colour shares the one material behind the path.
  static ResourcePath get_spark_material(int playerColor);
  // Colour grading of the star materials for a map colour; any other value gives a neutral default.
  static ColorGrading get_arena_cb(int colorInt);
  // Model scene of a unit type. UNIT_MPA has no model: it and unknown types give an invalid handle
  // (unknown types also log a line).
  static ResourcePath get_unit(int type);
  // Window background style box. The theme is the settings' theme value (0 light, 1 dark).
  static ResourcePath get_window_background_style(bool highlight = false, int theme = 0);

  // Atlas icon of a unit type. An unknown type gives an invalid handle and logs a line.
  static ResourcePath unit_icons(int type);
  // Heal-sphere effect scene of a unit type; there is none for UNIT_MPA. A type without a sphere
  // gives an invalid handle and logs a line.
  static ResourcePath unit_sphere(int type);
};

}  // namespace qv
