/*
 * Checks how a command line becomes options for the SDL application. The tests share one helper
 * that lays the arguments out as main would receive them and hands them to the parser. An accepted
 * line is judged by the option values it fills in, a refused one only by ok() being false.
 */
#include "platform/sdl/app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::sdl::AppOptionsResult;
using platform::sdl::parse_app_options;

AppOptionsResult parse(std::vector<const char*> args) {
  // Index 0 holds the program name, as in argv, so parse({}) passes a count of 1. The vector is a
  // copy: the caller's list stays unchanged.
  args.insert(args.begin(), "quenvar");
  return parse_app_options(static_cast<int>(args.size()), args.data());
}

TEST(AppOptions, NoArgumentsRunUntilQuitAtTheDefaultSize) {
  const AppOptionsResult r = parse({});
  ASSERT_TRUE(r.ok()) << r.error;
  // 0 means no limit, and it can only come from the default, since "--frames 0" is rejected below.
  EXPECT_EQ(r.options.frames, 0);
  EXPECT_TRUE(r.options.screenshot.empty());
  EXPECT_EQ(r.options.width, 1280);
  EXPECT_EQ(r.options.height, 720);
}

TEST(AppOptions, ReadsEveryOption) {
  const AppOptionsResult r = parse({"--size", "320x200", "--frames", "12", "--screenshot", "out dir/shot.png"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.width, 320);
  EXPECT_EQ(r.options.height, 200);
  EXPECT_EQ(r.options.frames, 12);
  EXPECT_EQ(r.options.screenshot, "out dir/shot.png");
}

TEST(AppOptions, FrameTimesIsAFlag) {
  EXPECT_FALSE(parse({}).options.frameTimes);
  const AppOptionsResult r = parse({"--frame-times", "--frames", "5"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.frameTimes);
  EXPECT_EQ(r.options.frames, 5);
}

TEST(AppOptions, RejectsBadCommandLines) {
  // 99999999999 does not fit a 32-bit int, and 0x480 counts as a zero width.
  const std::vector<std::vector<const char*>> cases = {
      {"--frames"},           {"--frames", "0"},       {"--frames", "-3"},      {"--frames", "3x"},
      {"--frames", ""},       {"--frames", "99999999999"}, {"--size", "640"},   {"--size", "x480"},
      {"--size", "640x"},     {"--size", "0x480"},     {"--size", "640x16385"}, {"--size", "640x480x2"},
      {"--screenshot", ""},   {"--screenshot"},        {"--fullscreen"},        {"frames", "3"},
  };
  for (const auto& args : cases) {
    const AppOptionsResult r = parse(args);
    std::string shown;
    for (const char* a : args) shown += std::string(a) + " ";
    EXPECT_FALSE(r.ok()) << shown;
  }
}

}  // namespace
