/*
 * Compares the look-ups of QV with literal values: colours, colour grading, resource and style
 * paths, platform names and tile sizes. The calls are static and the tests share no state, so
 * their order does not matter. Handles are compared by their path text. Values outside an
 * enumeration end in a default colour or, for unit types, in an invalid handle and a line on
 * standard output.
 */
#include "game/foundation/qv.h"

#include <gtest/gtest.h>

#include <string>

using qv::QV;

TEST(QV, ColourEnumerationsAreReadByTheirOwnLookUp) {
  // The two enumerations list their colours in different orders.
  EXPECT_EQ(QV::ARENA_CYAN, 1);
  EXPECT_EQ(QV::PLAYER_CYAN, 3);
  // The look-ups take a plain int, so the compiler accepts a value of the wrong enumeration:
  // ARENA_CYAN given to get_player_color would be read as player colour 1, not 3.
  EXPECT_EQ(QV::get_arena_color(QV::ARENA_CYAN), (qv::Color{0.237f, 0.892f, 1.0f, 1.0f}));
  EXPECT_EQ(QV::get_player_color(QV::PLAYER_CYAN), (qv::Color{0.021f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(QV::get_arena_color(QV::ARENA_RED), (qv::Color{1.0f, 0.073f, 0.025f, 1.0f}));
  EXPECT_EQ(QV::get_player_color(QV::PLAYER_RED), (qv::Color{1.0f, 0.014f, 0.021f, 1.0f}));
  EXPECT_EQ(QV::get_arena_color(QV::ARENA_ORANGE), (qv::Color{1.0f, 0.54f, 0.12f, 1.0f}));
  EXPECT_EQ(QV::get_player_color(QV::PLAYER_GREEN), (qv::Color{0.021f, 1.0f, 0.021f, 1.0f}));
}

TEST(QV, FactionResourcesAreChosenByColourName) {
  struct Case {
    int color;
    const char* frame;
    const char* sparks;
  };
  // The player colours run from 0 to 6, so -1 and 7 sit just outside. For those the frame falls
  // back to gray but the sparks fall back to orange.
  const Case cases[] = {
      {QV::PLAYER_BLUE, "blue", "Blue"},       {QV::PLAYER_RED, "red", "Red"},
      {QV::PLAYER_PURPLE, "purple", "Purple"}, {QV::PLAYER_CYAN, "cyan", "Cyan"},
      {QV::PLAYER_ORANGE, "orange", "Orange"}, {QV::PLAYER_YELLOW, "yellow", "Yellow"},
      {QV::PLAYER_GREEN, "green", "Green"},    {-1, "gray", "Orange"},
      {7, "gray", "Orange"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(QV::get_player_frame(c.color).path(),
              std::string("textures/UI/buttons/frame/framebutton_") + c.frame);
    EXPECT_EQ(QV::get_player_frame(c.color, true), QV::get_player_frame(c.color));
    EXPECT_EQ(QV::get_spark_material(c.color).path(),
              std::string("materials/fx/particles/Sparks_") + c.sparks);
  }
}

TEST(QV, ValuesOutsideTheEnumerationsGiveTheDefaults) {
  const qv::Color black{0.0f, 0.0f, 0.0f, 1.0f};
  for (int value : {-1, 8, 1000}) {
    EXPECT_EQ(QV::get_arena_color(value), black);
    EXPECT_EQ(QV::get_arena_cb(value).lift, glm::vec3(0.919f, 0.99f, 1.0f));
    EXPECT_EQ(QV::get_arena_cb(value).gamma, glm::vec3(0.4f, 0.492f, 1.361f));
  }
  EXPECT_EQ(QV::get_player_color(-1), black);
  EXPECT_EQ(QV::get_player_color(7), black);
}

TEST(QV, ColourGradingTriples) {
  EXPECT_EQ(QV::get_arena_cb(QV::ARENA_BROWN), QV::get_arena_cb(QV::ARENA_ORANGE));
  const qv::ColorGrading yellow = QV::get_arena_cb(QV::ARENA_YELLOW);
  EXPECT_EQ(yellow.lift, glm::vec3(1.0f, 0.873f, 0.507f));
  EXPECT_EQ(yellow.gamma, glm::vec3(1.584f, 0.501f, 0.0f));
  EXPECT_EQ(QV::get_arena_cb(QV::ARENA_PURPLE).gamma, glm::vec3(0.978f, 0.3952f, 1.25f));
  EXPECT_EQ(QV::get_arena_cb(QV::ARENA_BLUE).gain, glm::vec3(0.769f, 0.844f, 1.363f));
}

TEST(QV, UnitResourcesByType) {
  EXPECT_EQ(QV::get_unit(QV::UNIT_COMMAND_STATION).path(), "models/units/CommandStation/Command_Station");
  EXPECT_EQ(QV::get_unit(QV::UNIT_AURORA).path(), "models/units/AuroraClassBattleship/AuroraClassBattleship");
  EXPECT_EQ(QV::get_unit(QV::UNIT_CARGOSHIP).path(), "models/units/CargoShip/CargoShip");
  EXPECT_FALSE(QV::get_unit(QV::UNIT_MPA).is_valid());

  EXPECT_EQ(QV::unit_icons(QV::UNIT_MPA).path(), "textures/UI/tile icons/tile_icon_mpa");
  EXPECT_EQ(QV::unit_icons(QV::UNIT_THANANOS).path(), "textures/UI/tile icons/tile_icon_thananos");
  EXPECT_EQ(QV::unit_sphere(QV::UNIT_GAUMOND).path(), "fx/Heal_Sphere/heal_sphere_gaumond");
}

TEST(QV, UnknownUnitTypesGiveAnInvalidHandleAndALogLine) {
  // The log lines go to standard output, so the capture has to surround the three calls and end
  // before the searches. The numbers searched for are the arguments: UNIT_MPA is 6, and
  // TOTAL_TYPES is 7, one past the last type.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(QV::unit_sphere(QV::UNIT_MPA).is_valid());
  EXPECT_FALSE(QV::unit_icons(QV::TOTAL_TYPES).is_valid());
  EXPECT_FALSE(QV::get_unit(-1).is_valid());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("heal sphere for unit type 6"), std::string::npos) << out;
  EXPECT_NE(out.find("unit icon for unit type 7"), std::string::npos) << out;
  EXPECT_NE(out.find("unit model for unit type -1"), std::string::npos) << out;
}

TEST(QV, WindowBackgroundStyles) {
  EXPECT_EQ(QV::get_window_background_style().path(), "styles/window/window_blue");
  EXPECT_EQ(QV::get_window_background_style(true).path(), "styles/window/window_yellow");
  // The second argument 1 picks the dark variants. The dark partner of blue is dark green, so the
  // path does not follow from the first style's name.
  EXPECT_EQ(QV::get_window_background_style(false, 1).path(), "styles/window/window_dark_green");
  EXPECT_EQ(QV::get_window_background_style(true, 1).path(), "styles/window/window_dark_yellow");
}

TEST(QV, MobilePlatforms) {
  for (const char* name : {"Android", "iOS", "HTML5", "UWP"}) EXPECT_TRUE(QV::quality_mobile(name)) << name;
  for (const char* name : {"Linux", "Windows", "macOS", "X11", ""}) EXPECT_FALSE(QV::quality_mobile(name)) << name;
  EXPECT_FALSE(QV::quality_mobile());  // the desktop build
}

TEST(QV, TileGeometryIsConsistent) {
  // The height is the width times half the square root of 3, as in a regular hexagon with corners
  // at its left and right. The factor here is rounded, hence the tolerance, while the halves must
  // double back to the full sizes.
  EXPECT_NEAR(QV::TILE_HEIGHT, QV::TILE_WIDTH * 1.7320508 / 2.0, 1e-4);
  EXPECT_DOUBLE_EQ(QV::TILE_HALF_HEIGHT * 2.0, QV::TILE_HEIGHT);
  EXPECT_DOUBLE_EQ(QV::TILE_HALF_WIDTH * 2.0, QV::TILE_WIDTH);
}
