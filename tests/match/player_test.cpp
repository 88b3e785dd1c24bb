// Faction handles: translated, drawn from the match's source, and never longer than 10 characters.

#include <string>

#include <gtest/gtest.h>

#include "game/match/game.h"
#include "game/foundation/qv.h"
#include "game/match/player.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

namespace {

// "Bot" + 0..2 + "-3", then nothing or one of B, A, RC followed by 1..8.
bool bot_handle_of_faction_3(const std::string& h) {
  if (h.size() < 6 || h.compare(0, 3, "Bot") != 0 || h[3] < '0' || h[3] > '2' || h.compare(4, 2, "-3") != 0)
    return false;
  const std::string suffix = h.substr(6);
  if (suffix.empty()) return true;
  const std::string status = suffix.substr(0, suffix.size() - 1);
  const char n = suffix.back();
  return (status == "B" || status == "A" || status == "RC") && n >= '1' && n <= '8';
}

TEST(PlayerHandleTest, BotHandlesFollowTheirPatternAndTheSeed) {
  int suffixed = 0;
  constexpr int kMatches = 400;
  for (unsigned seed = 0; seed < kMatches; ++seed) {
    qv::Game game(seed);
    qv::Player bot(&game, 2, 2);
    EXPECT_TRUE(bot_handle_of_faction_3(bot.handle)) << bot.handle;
    EXPECT_LE(bot.handle.size(), 10u);
    if (bot.handle.size() > 6) ++suffixed;
    qv::Game again(seed);
    EXPECT_EQ(qv::Player(&again, 2, 2).handle, bot.handle);
  }
  // Four in ten draw a suffix, and every suffix fits here.
  EXPECT_GT(suffixed, kMatches * 3 / 10);
  EXPECT_LT(suffixed, kMatches * 5 / 10);
}

TEST(PlayerHandleTest, GivenAndLocalHandles) {
  qv::Game game(1);
  EXPECT_EQ(qv::Player(&game, 0, 0).handle, "Player 1");
  EXPECT_EQ(qv::Player(&game, 1, 1, "Fourteen chars").handle, "Fourteen c");
  EXPECT_EQ(qv::Player(&game, 1, 1, "Short").handle, "Short");
  EXPECT_EQ(qv::Player(&game, 1, 1, "ÄÖÜäöüßéèêëï").handle, "ÄÖÜäöüßéèê") << "ten letters, not ten bytes";
  EXPECT_EQ(qv::Player(&game, 1, 1, "日本語のハンドル").handle, "日本語のハンドル");
}

// A handle of ten non-ASCII letters comes back whole from a saved game.
TEST(PlayerHandleTest, TenLettersSurviveASave) {
  qvtest::TempDir dir;
  qvtest::AiMatchFixture match(8, 6, 2);
  match.place(0, qv::QV::UNIT_COMMAND_STATION, 2, 2);
  match.place(1, qv::QV::UNIT_COMMAND_STATION, 6, 3);
  match.player(0).handle = "ÄÖÜäöüßéèê";
  match.player(1).handle = "日本語のハンドルです";
  const std::filesystem::path file = dir.path() / "Handles.qvsav";
  ASSERT_EQ(qvtest::save_match(*match.game, file), platform::OK);
  qvtest::RebuiltMatch rebuilt(qvtest::read_save(file));
  ASSERT_TRUE(rebuilt.build());
  EXPECT_EQ(rebuilt.game->get_player(0)->handle, "ÄÖÜäöüßéèê");
  EXPECT_EQ(rebuilt.game->get_player(1)->handle, "日本語のハンドルです");
}

}  // namespace
