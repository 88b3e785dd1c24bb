/*
 * Checks where user data is kept, how folders and files are made, listed and removed, and which
 * names are accepted, working on real files in a temporary folder. The name checks are tables of a
 * string and its expected answer, a strict one and a looser one. Both deal with Unicode, so the
 * last test covers the classification of blank characters and the UTF-8 decoding directly.
 */
#include "platform/io/dir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "platform/io/utf8.h"
#include "support/data_home.h"
#include "support/temp_dir.h"

namespace {

// The stream is a temporary that is closed at the end of its statement. Were it still open, its
// flush could come after the time is set and overwrite it.
void touch(const std::filesystem::path& path, std::filesystem::file_time_type when) {
  std::ofstream(path) << "x";
  std::filesystem::last_write_time(path, when);
}

TEST(UserDataDir, FollowsXdgDataHomeElseHome) {
  {
    qvtest::ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(platform::user_data_dir(), std::filesystem::path("/data/home/quenvar"));
  }
  qvtest::ScopedEnv home("HOME", "/users/me");
  // No value, an empty one and a relative path are treated alike: the folder then comes from HOME.
  for (const std::optional<std::string>& ignored : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                    std::optional<std::string>{"relative/dir"}}) {
    qvtest::ScopedEnv xdg("XDG_DATA_HOME", ignored);
    EXPECT_EQ(platform::user_data_dir(), std::filesystem::path("/users/me/.local/share/quenvar"));
  }
}

TEST(UserDataDir, IsCreatedWhenMissing) {
  qvtest::TempDir dir;
  // Neither "a" nor "b" exists, so the call has to create three levels, and asking for the path
  // alone must create none.
  qvtest::ScopedEnv xdg("XDG_DATA_HOME", (dir.path() / "a" / "b").string());
  ASSERT_FALSE(platform::dir_exists(platform::user_data_dir()));
  EXPECT_EQ(platform::ensure_user_data_dir(), platform::OK);
  EXPECT_TRUE(platform::dir_exists(dir.path() / "a" / "b" / "quenvar"));
  EXPECT_EQ(platform::ensure_user_data_dir(), platform::OK);
}

TEST(Folders, CreateExistsAndRemove) {
  qvtest::TempDir dir;
  const auto nested = dir.path() / "x" / "y" / "z";
  EXPECT_EQ(platform::make_dir_recursive(nested), platform::OK);
  EXPECT_TRUE(platform::dir_exists(nested));
  EXPECT_FALSE(platform::file_exists(nested));

  const auto file = dir.path() / "x" / "file";
  std::ofstream(file) << "1";
  EXPECT_TRUE(platform::file_exists(file));
  EXPECT_FALSE(platform::dir_exists(file));
  // A regular file blocks the call both as a parent and as the target itself, though the path
  // exists in the second case.
  EXPECT_NE(platform::make_dir_recursive(file / "sub"), platform::OK);
  EXPECT_NE(platform::make_dir_recursive(file), platform::OK);

  // The folder is empty, so a plain std::filesystem::remove would delete it; remove_file has to
  // check the kind first.
  EXPECT_EQ(platform::remove_file(nested), platform::ERR_INVALID_PARAMETER);
  EXPECT_TRUE(platform::dir_exists(nested));
  EXPECT_EQ(platform::remove_file(file), platform::OK);
  EXPECT_FALSE(platform::file_exists(file));
  EXPECT_EQ(platform::remove_file(file), platform::ERR_FILE_NOT_FOUND);
}

TEST(Folders, ListingGivesKindsAndModificationTimes) {
  qvtest::TempDir dir;
  const auto now = std::filesystem::file_time_type::clock::now();
  touch(dir.path() / "old", now - std::chrono::hours(2));
  touch(dir.path() / "new", now - std::chrono::minutes(1));
  std::filesystem::create_directory(dir.path() / "folder");
  // A FIFO shows that isFile is not simply the opposite of isDir.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);

  // The entry already in the vector must be gone afterwards: the listing replaces the contents and
  // does not append.
  std::vector<platform::DirEntry> entries{{"stale", false, 0}};
  ASSERT_EQ(platform::list_dir(dir.path(), entries), platform::OK);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "folder");
  EXPECT_TRUE(entries[0].isDir);
  EXPECT_FALSE(entries[0].isFile);
  EXPECT_EQ(entries[1].name, "new");
  EXPECT_EQ(entries[2].name, "old");
  EXPECT_FALSE(entries[1].isDir);
  EXPECT_TRUE(entries[1].isFile);
  EXPECT_EQ(entries[3].name, "pipe");
  EXPECT_FALSE(entries[3].isDir);
  EXPECT_FALSE(entries[3].isFile) << "a FIFO is no regular file";
  // 120 minutes less 1 minute is 119 minutes in nanoseconds, with one second allowed for coarse
  // time stamps.
  EXPECT_NEAR(static_cast<double>(entries[1].modifiedNs - entries[2].modifiedNs), 119 * 60 * 1e9, 1e9);

  // The vector still holds four entries here, and a failed listing must not leave them behind.
  EXPECT_EQ(platform::list_dir(dir.path() / "missing", entries), platform::ERR_FILE_NOT_FOUND);
  EXPECT_TRUE(entries.empty());
}

TEST(Folders, ValidFileNames) {
  // Dots are refused just when they are the whole name, so "a..b" and ".hidden" pass. The name
  // with a NUL is built with an explicit length, as a plain literal would end at the NUL and test
  // "nul" instead.
  const std::vector<std::pair<std::string, bool>> cases{
      {"save.qvsav", true},
      {"My game 2", true},
      {"Zoë 日本", true},
      {".hidden", true},
      {"a..b", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"../up", false},
      {"a\\b", false},
      {" lead", false},
      {"trail ", false},
      {"tab\tinside", false},
      {std::string("nul\0x", 5), false},
      {"bell\x07", false},
      {"del\x7f", false},
      {"c:drive", false},
      {"what?", false},
      {"star*", false},
      {"quote\"", false},
      {"pipe|", false},
      {"100%", false},
      {"<angle>", false},
      // Blanks of every kind count as the space does: not at either end, but inside.
      {"no\u00a0break", true},
      {"\u00a0lead", false},
      {"trail\u3000", false},
      {"\u200bzero width", false},
      {"joiner\u200d", false},
      {"\u00a0", false},
      {"\u3000\u200b\u00a0", false},
      {"\ufeffmark", false},
      {"soft\u00ad", false},
      {"nel\u0085", false},  // a C1 control
      {"\xff\xfe", false},   // no UTF-8
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(platform::is_valid_file_name(name), valid) << name;
}

// What a folder may hold that can be shown: only the slash, control characters and bytes that are no
// UTF-8 are out.
TEST(Folders, PlainFileNames) {
  // Names the strict check turns away, such as " lead" and "c:drive", pass here. The last entry
  // ends in a UTF-8 lead byte without its continuation byte.
  const std::vector<std::pair<std::string, bool>> cases{
      {"save.qvsav", true},  {" lead", true},     {"trail ", true},   {"c:drive", true}, {"a\\b", true},
      {"what?*\"|%<>", true}, {"\u00a0", true},   {"Zoë 日本", true}, {".hidden", true}, {"", false},
      {".", false},          {"..", false},       {"a/b", false},     {"tab\tin", false}, {"new\nline", false},
      {"del\x7f", false},    {"nel\u0085", false}, {"\xff", false},   {"cut\xc3", false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(platform::is_plain_file_name(name), plain) << name;
}

TEST(Utf8, BlankCharacters) {
  // Blank means more than white space: zero-width characters, the byte order mark, the Braille
  // blank, a Hangul filler and a variation selector draw nothing either.
  for (const char32_t c : {U' ', U'\t', U'\n', U'\u0085', U'\u00a0', U'\u00ad', U'\u1680', U'\u2002', U'\u200b',
                           U'\u200d', U'\u200f', U'\u202f', U'\u205f', U'\u2060', U'\u2800', U'\u3000', U'\u3164',
                           U'\ufe0f', U'\ufeff', U'\U000e0041'}) {
    EXPECT_TRUE(platform::is_blank_char(c)) << static_cast<unsigned>(c);
  }
  // Several of these sit right beside a blank, such as U+00A1 after U+00A0 and U+3001 after
  // U+3000, to catch ranges that are one too wide.
  for (const char32_t c : {U'a', U'!', U'\u00a1', U'\u00e9', U'\u0301', U'\u2010', U'\u2070', U'\u3001', U'\u65e5',
                           U'\ufffd', U'\U0001f680'}) {
    EXPECT_FALSE(platform::is_blank_char(c)) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(platform::utf8_code_points("aé日🚀"), U"aé日🚀");
  // Each bad byte gives one U+FFFD. The literal is split because "\xffb" would be read as a single
  // hex escape.
  EXPECT_EQ(platform::utf8_code_points("a\xff" "b\xc3"), U"a\ufffdb\ufffd");
  EXPECT_TRUE(platform::has_visible_char("\u00a0x\u3000"));
  EXPECT_FALSE(platform::has_visible_char("\u00a0\u200b\u3000 "));
  EXPECT_FALSE(platform::has_visible_char(""));
}

}  // namespace
