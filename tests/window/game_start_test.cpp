#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(GameExecutable, StartsAndExitsCleanly) {
  const std::string command = std::string(QV_GAME_EXECUTABLE) + " > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
