/*
 * Fixed tables for colours, colour gradings and resource paths sit in an unnamed namespace, and
 * the static look-ups below index them with the plain integers of the enumerations in the header.
 * A look-up first passes its integer through in_range and then either reads the table or gives a
 * fallback: a default colour, the gray frame, the orange sparks, or an invalid handle with a log
 * line. Row order is therefore the contract: a row moved in a table changes what an enumeration
 * value means. Apart from the operating system name, which is fetched once and kept, nothing here
 * holds state, so calls may come in any order.
 */
#include "game/foundation/qv.h"

#include "platform/io/system.h"

#include "platform/io/log.h"

#include <array>
#include <string>

namespace qv {

namespace {

// The settings' dark theme value; every other value is the light theme.
constexpr int THEME_DARK = 1;

// Indexed by the ARENA_ values, so the rows must keep that order. A row left out would still
// compile: std::array fills missing rows at the end with a default Color.
constexpr std::array<Color, QV::ARENA_COLOR_COUNT> ARENA_COLORS = {{
    {0.196f, 0.537f, 1.0f, 1.0f},    // ARENA_BLUE
    {0.237f, 0.892f, 1.0f, 1.0f},    // ARENA_CYAN
    {0.712f, 0.337f, 1.0f, 1.0f},    // ARENA_PURPLE
    {0.238f, 0.674f, 0.278f, 1.0f},  // ARENA_GREEN
    {1.0f, 0.073f, 0.025f, 1.0f},    // ARENA_RED
    {1.0f, 0.753f, 0.057f, 1.0f},    // ARENA_YELLOW
    {0.378f, 0.264f, 0.1f, 1.0f},    // ARENA_BROWN
    {1.0f, 0.54f, 0.12f, 1.0f},      // ARENA_ORANGE
}};

// Indexed by the PLAYER_ values, which differ from the ARENA_ order: 1 is red here but cyan in the
// table above.
constexpr std::array<Color, QV::PLAYER_COLOR_COUNT> PLAYER_COLORS = {{
    {0.021f, 0.021f, 1.0f, 1.0f},  // PLAYER_BLUE
    {1.0f, 0.014f, 0.021f, 1.0f},  // PLAYER_RED
    {0.521f, 0.014f, 1.0f, 1.0f},  // PLAYER_PURPLE
    {0.021f, 1.0f, 1.0f, 1.0f},    // PLAYER_CYAN
    {1.0f, 0.4f, 0.0f, 1.0f},      // PLAYER_ORANGE
    {1.0f, 1.0f, 0.0f, 1.0f},      // PLAYER_YELLOW
    {0.021f, 1.0f, 0.021f, 1.0f},  // PLAYER_GREEN
}};

// Names of the faction colours, in the order of the enumeration.
constexpr std::array<std::string_view, QV::PLAYER_COLOR_COUNT> PLAYER_COLOR_NAMES = {
    "blue", "red", "purple", "cyan", "orange", "yellow", "green"};
// The spark material paths spell the colour with a capital, so this list must stay in step with
// the lower-case one.
constexpr std::array<std::string_view, QV::PLAYER_COLOR_COUNT> PLAYER_COLOR_NAMES_CAPITAL = {
    "Blue", "Red", "Purple", "Cyan", "Orange", "Yellow", "Green"};

// The argument order is that of the ColorGrading members, so each row below reads lift, gamma,
// gain.
constexpr ColorGrading grading(glm::vec3 lift, glm::vec3 gamma, glm::vec3 gain) {
  return ColorGrading{lift, gamma, gain};
}

// One row for each ARENA_ value. The brown and orange rows hold the same numbers, so those two
// maps grade alike although their colours differ.
const std::array<ColorGrading, QV::ARENA_COLOR_COUNT> ARENA_GRADINGS = {{
    grading({1, 1, 1}, {0.519f, 0.59f, 1.361f}, {0.769f, 0.844f, 1.363f}),        // ARENA_BLUE
    grading({1, 1, 1}, {0.562f, 1.0f, 0.903f}, {0.741f, 1.179f, 1.106f}),         // ARENA_CYAN
    grading({1, 1, 1}, {0.978f, 0.3952f, 1.25f}, {0.764f, 0.763f, 1.413f}),       // ARENA_PURPLE
    grading({1, 1, 1}, {0.535f, 1.0f, 0.43f}, {0.939f, 1.113f, 1.021f}),          // ARENA_GREEN
    grading({1, 1, 1}, {0.5952f, 0.2144f, 0.2028f}, {1.29f, 1.098f, 0.541f}),     // ARENA_RED
    grading({1, 0.873f, 0.507f}, {1.584f, 0.501f, 0.0f}, {1.215f, 1.098f, 0.694f}),  // ARENA_YELLOW
    grading({1, 1, 1}, {0.5556f, 0.3328f, 0.1472f}, {1.285f, 1.013f, 0.696f}),    // ARENA_BROWN
    grading({1, 1, 1}, {0.5556f, 0.3328f, 0.1472f}, {1.285f, 1.013f, 0.696f}),    // ARENA_ORANGE
}};
// What get_arena_cb gives for an unknown map colour. It is not the same as a default-constructed
// ColorGrading, whose vectors are all ones.
const ColorGrading DEFAULT_GRADING =
    grading({0.919f, 0.99f, 1.0f}, {0.4f, 0.492f, 1.361f}, {0.769f, 0.844f, 1.363f});

// Model scenes by unit type; empty for the MPA, which has none.
constexpr std::array<std::string_view, QV::TOTAL_TYPES> UNIT_MODELS = {
    "models/units/CommandStation/Command_Station",
    "models/units/NightHawk/NightHawk",
    "models/units/Gaumond/Gaumond",
    "models/units/Thananos/Thananos",
    "models/units/AuroraClassBattleship/AuroraClassBattleship",
    "models/units/CargoShip/CargoShip",
    "",
};

// Unlike the model table, this one has a path for the MPA as well, so 6 is a normal key here.
constexpr std::array<std::string_view, QV::TOTAL_TYPES> UNIT_ICONS = {
    "textures/UI/tile icons/tile_icon_commandstation",
    "textures/UI/tile icons/tile_icon_nighthawk",
    "textures/UI/tile icons/tile_icon_gaumond",
    "textures/UI/tile icons/tile_icon_thananos",
    "textures/UI/tile icons/tile_icon_aurora",
    "textures/UI/tile icons/tile_icon_cargoship",
    "textures/UI/tile icons/tile_icon_mpa",
};

// Heal spheres by unit type; the MPA has none.
constexpr std::array<std::string_view, QV::TOTAL_TYPES - 1> UNIT_SPHERES = {
    "fx/Heal_Sphere/heal_sphere_commandstation",
    "fx/Heal_Sphere/heal_sphere_nighthawk",
    "fx/Heal_Sphere/heal_sphere_gaumond",
    "fx/Heal_Sphere/heal_sphere_thananos",
    "fx/Heal_Sphere/heal_sphere_aurora",
    "fx/Heal_Sphere/heal_sphere_cargoship",
};

// The bounds test the table look-ups share. The size comes from the array itself, so the limit
// follows the table: with seven player colours, 6 passes while 7 and -1 fail. Negative values are
// turned away before the cast, which would otherwise make them huge unsigned numbers.
template <typename Array>
bool in_range(const Array& array, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < array.size();
}

}  // namespace

// The string is static because the result is only a view of it: a view of an ordinary local would
// dangle on return. The platform is asked on the first call, and later calls reuse that answer.
std::string_view QV::os_name() {
  static const std::string name = platform::os_name();
  return name;
}

bool QV::quality_mobile() { return quality_mobile(os_name()); }

// The comparison is exact and case-sensitive, so "android" does not count as mobile.
bool QV::quality_mobile(std::string_view osName) {
  return osName == "Android" || osName == "iOS" || osName == "HTML5" || osName == "UWP";
}

Color QV::get_arena_color(int colorInt) {
  return in_range(ARENA_COLORS, colorInt) ? ARENA_COLORS[static_cast<std::size_t>(colorInt)] : Color{};
}

Color QV::get_player_color(int colorInt) {
  return in_range(PLAYER_COLORS, colorInt) ? PLAYER_COLORS[static_cast<std::size_t>(colorInt)] : Color{};
}

// The view points at a string literal, so callers may keep it for as long as they like.
std::string_view QV::get_player_color_name(int colorInt) {
  return in_range(PLAYER_COLOR_NAMES, colorInt) ? PLAYER_COLOR_NAMES[static_cast<std::size_t>(colorInt)]
                                                : std::string_view{};
}

// The size flag is ignored. 4 gives ".../framebutton_orange" and -1 gives ".../framebutton_gray";
// the handle is valid for any integer.
ResourcePath QV::get_player_frame(int colorInt, bool /*big*/) {
  const std::string_view name = in_range(PLAYER_COLOR_NAMES, colorInt)
                                    ? PLAYER_COLOR_NAMES[static_cast<std::size_t>(colorInt)]
                                    : std::string_view("gray");
  return ResourcePath("textures/UI/buttons/frame/framebutton_" + std::string(name));
}

// Falls back to a real colour rather than an empty name, so the path is complete for any integer:
// 3 gives "Sparks_Cyan", 9 gives "Sparks_Orange".
ResourcePath QV::get_spark_material(int playerColor) {
  const std::string_view name = in_range(PLAYER_COLOR_NAMES_CAPITAL, playerColor)
                                    ? PLAYER_COLOR_NAMES_CAPITAL[static_cast<std::size_t>(playerColor)]
                                    : PLAYER_COLOR_NAMES_CAPITAL[PLAYER_ORANGE];
  return ResourcePath("materials/fx/particles/Sparks_" + std::string(name));
}

ColorGrading QV::get_arena_cb(int colorInt) {
  return in_range(ARENA_GRADINGS, colorInt) ? ARENA_GRADINGS[static_cast<std::size_t>(colorInt)]
                                            : DEFAULT_GRADING;
}

// Two different cases end in an invalid handle. An unknown type such as 7 fails the range test and
// is logged; UNIT_MPA (6) is in range but has an empty path, and returns quietly because having no
// model is normal for it.
ResourcePath QV::get_unit(int type) {
  if (!in_range(UNIT_MODELS, type)) {
    platform::log_format("QV: no unit model for unit type %d", type);
    return {};
  }
  const std::string_view path = UNIT_MODELS[static_cast<std::size_t>(type)];
  return path.empty() ? ResourcePath{} : ResourcePath(std::string(path));
}

// Only the value 1 selects the dark styles, so theme 2 with highlight gives "window_yellow", the
// light one.
ResourcePath QV::get_window_background_style(bool highlight, int theme) {
  if (theme == THEME_DARK) {
    return ResourcePath(highlight ? "styles/window/window_dark_yellow" : "styles/window/window_dark_green");
  }
  return ResourcePath(highlight ? "styles/window/window_yellow" : "styles/window/window_blue");
}

ResourcePath QV::unit_icons(int type) {
  if (!in_range(UNIT_ICONS, type)) {
    platform::log_format("QV: no unit icon for unit type %d", type);
    return {};
  }
  return ResourcePath(std::string(UNIT_ICONS[static_cast<std::size_t>(type)]));
}

// The sphere table is one entry shorter than the others, so UNIT_MPA (6) fails the range test and
// is logged here, where get_unit stays silent. This relies on the MPA being the last unit type.
ResourcePath QV::unit_sphere(int type) {
  if (!in_range(UNIT_SPHERES, type)) {
    platform::log_format("QV: no heal sphere for unit type %d", type);
    return {};
  }
  return ResourcePath(std::string(UNIT_SPHERES[static_cast<std::size_t>(type)]));
}

}  // namespace qv
