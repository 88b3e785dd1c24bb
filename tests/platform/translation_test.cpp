/*
 * Checks key lookup, printf-like formatting and UTF-8 helpers. The loading tests write files into
 * a temporary folder, load it into a Translations table and look the keys up there. Messages are
 * checked by capturing standard output, so calls whose log matters have to run between the start
 * of the capture and its read. The formatting and UTF-8 tests mostly walk tables of input and
 * expected output.
 */
#include "platform/io/translation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/io/utf8.h"
#include "support/data_home.h"
#include "support/temp_dir.h"

namespace {

using platform::format_text;

// Binary mode keeps \r\n and invalid UTF-8 bytes as written, and the temporary stream closes at
// the end of the statement, so the file is complete before a load reads it.
void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Moves one position past each hit, so overlapping matches count: "aa" is found twice in "aaa".
int count_of(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
  return n;
}

TEST(Translations, ReadsEveryTextFileOfTheFolder) {
  qvtest::TempDir dir;
  write_text(dir.path() / "a.txt",
             "# a comment\tthat has a tab\n"
             "\n"
             "greeting\tHello\n"
             "escapes\tone\\ntwo\\tthree\\\\four\\x\n"
             "windows\tline\r\n"
             "spaces\t  kept  \n"
             "shared\tfirst\n"
             "last\tno newline at the end");
  write_text(dir.path() / "b.txt", "shared\tsecond\nempty\t\n");
  write_text(dir.path() / "notes.md", "ignored\tyes\n");
  platform::Translations table;
  testing::internal::CaptureStdout();
  EXPECT_EQ(table.load_folder(dir.path()), platform::OK);
  const std::string log = testing::internal::GetCapturedStdout();

  EXPECT_EQ(table.get("greeting"), "Hello");
  EXPECT_EQ(table.get("escapes"), "one\ntwo\tthree\\four\\x");
  EXPECT_EQ(table.get("windows"), "line");
  EXPECT_EQ(table.get("spaces"), "  kept  ");
  EXPECT_EQ(table.get("shared"), "second");
  EXPECT_EQ(table.get("last"), "no newline at the end");
  EXPECT_TRUE(table.has("empty"));
  EXPECT_EQ(table.get("empty"), "");
  EXPECT_FALSE(table.has("ignored"));
  // Seven keys: shared counts once, empty counts although its value is blank, and the comment line
  // is no entry despite its tab.
  EXPECT_EQ(table.size(), 7u);
  EXPECT_EQ(count_of(log, "repeats the key shared"), 1) << log;
}

TEST(Translations, DamagedFilesAreLoggedAndSkipped) {
  qvtest::TempDir dir;
  write_text(dir.path() / "bad.txt", "no tab here\n\tno key\nbroken\t\xff\xfe\ngood\tstill read\n");
  platform::Translations table;
  testing::internal::CaptureStdout();
  EXPECT_EQ(table.load_folder(dir.path()), platform::OK);
  // Runs after the good load, so the size check below also shows that a failed load keeps the
  // entries already there.
  EXPECT_EQ(table.load_folder(dir.path() / "missing"), platform::ERR_FILE_NOT_FOUND);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(table.get("good"), "still read");
  EXPECT_EQ(table.size(), 1u);
  EXPECT_NE(log.find("bad.txt line 1 has no key and tab"), std::string::npos) << log;
  EXPECT_NE(log.find("bad.txt line 2 has no key and tab"), std::string::npos) << log;
  EXPECT_NE(log.find("bad.txt line 3 is not valid UTF-8"), std::string::npos) << log;
  EXPECT_NE(log.find("cannot open the folder"), std::string::npos) << log;
}

TEST(Translations, MissingKeyGivesTheKeyAndIsLoggedOnce) {
  platform::Translations table;
  table.add("label_x", "X %d");
  testing::internal::CaptureStdout();
  EXPECT_EQ(table.get("label_missing"), "label_missing");
  EXPECT_EQ(table.get("label_missing"), "label_missing");
  // A missing key serves as its own format, so its %d still takes the argument, while the log
  // names the key unformatted.
  EXPECT_EQ(table.format("label_gone %d", {4}), "label_gone 4");
  EXPECT_EQ(table.format("label_x", {4}), "X 4");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(log, "\"label_missing\""), 1) << log;
  EXPECT_EQ(count_of(log, "\"label_gone %d\""), 1) << log;
}

TEST(Translations, GameTableComesFromTheResourceFolder) {
  EXPECT_EQ(platform::tr("label_player_handle"), "Player %d");
  EXPECT_EQ(platform::tr_format("label_player_handle", {1}), "Player 1");
  qvtest::ScopedEnv resources("QUENVAR_RESOURCES", "/elsewhere");
  EXPECT_EQ(platform::resource_dir(), std::filesystem::path("/elsewhere"));
}

TEST(FormatText, Directives) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string format;
    std::vector<platform::FormatValue> args;
    std::string expected;
  };
  // Numbers follow the directive, not their own type: 4 gives 4.0 under %.1f and -2.9 is cut to -2
  // under %d, while text and NaN are written as they are. A directive of an unsupported kind, or
  // with no argument left, stays in the output, and surplus arguments are dropped. Padding counts
  // characters, so the two-byte é gets three spaces under %4s.
  const std::vector<Case> cases{
      {"Player %d", {1}, "Player 1"},
      {"%d of %d", {-3, 7}, "-3 of 7"},
      {"%s wins", {"Zoë"}, "Zoë wins"},
      {"%s %s %s", {1, 2.5, std::string("x")}, "1 2.5 x"},
      {"%f", {1.5}, "1.500000"},
      {"%.2f", {3.14159}, "3.14"},
      {"%.0f", {2.5}, "2"},
      {"%.1f", {4}, "4.0"},
      {"100%%", {}, "100%"},
      {"%02d:%02d", {7, 5}, "07:05"},
      {"%0.d x %0.d", {0, 32}, "0 x 32"},
      {"%5d|%-5d|%05d", {42, 42, -42}, "   42|42   |-0042"},
      {"%+d % d", {3, 3}, "+3  3"},
      {"%4s|%-4s|", {"é", "é"}, "   é|é   |"},
      {"%d", {2.9}, "2"},
      {"%d", {-2.9}, "-2"},
      {"%d", {nan}, "nan"},
      {"%d", {"text"}, "text"},
      {"%f", {"text"}, "text"},
      {"%d and %d", {1}, "1 and %d"},
      {"%s", {}, "%s"},
      {"%x %n %p", {1, 2, 3}, "%x %n %p"},
      {"%ld", {5}, "%ld"},
      {"end %", {1}, "end %"},
      {"end %5", {1}, "end %5"},
      {"extra", {1, 2}, "extra"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_text(c.format, c.args), c.expected) << c.format;
}

TEST(FormatText, HugeWidthsAndPrecisionsAreBounded) {
  // These are limits, not exact sizes: taken literally, this width would ask for about a terabyte.
  EXPECT_LE(format_text("%999999999999d", {1}).size(), 256u);
  EXPECT_LE(format_text("%.999999999f", {1.0}).size(), 64u);
  // Written out, 1e308 has 309 digits before the point; the point and six decimals make 316
  // characters.
  EXPECT_LE(format_text("%f", {1e308}).size(), 400u);
}

TEST(Utf8, ValidityAndPrefixes) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"", true},           {"plain", true},         {"Zoë 日本 🚀", true}, {"\xc3", false},
      {"\xc0\xaf", false},  {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"\x80", false},
      {"\xe6\x97", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(platform::is_valid_utf8(text), valid) << text;
  // The limit is in bytes and no character is split: é is bytes 2 and 3, so a limit of 2 leaves
  // only the a.
  EXPECT_EQ(platform::utf8_prefix("aé", 2), "a");
  EXPECT_EQ(platform::utf8_prefix("aé", 3), "aé");
  EXPECT_EQ(platform::utf8_prefix("🚀", 3), "");
  EXPECT_EQ(platform::utf8_length("Zoë 🚀"), 5u);
}

TEST(Utf8, FirstCharactersAndCutEnds) {
  struct Case {
    std::string text;
    std::size_t chars;
    std::string first;
  };
  // Here the limit counts characters, not bytes: the first four of 日本語🚀🚀 take 13 bytes.
  const Case firsts[] = {
      {"AVeryLongHandle", 10, "AVeryLongH"}, {"ÄÖÜäöüßéèêë", 10, "ÄÖÜäöüßéèê"}, {"日本語🚀🚀", 4, "日本語🚀"},
      {"short", 10, "short"},                {"é", 0, ""},                        {"", 3, ""},
  };
  for (const Case& c : firsts) {
    EXPECT_EQ(platform::utf8_first_chars(c.text, c.chars), c.first) << c.text;
    EXPECT_TRUE(platform::is_valid_utf8(platform::utf8_first_chars(c.text, c.chars))) << c.text;
  }
  // Only an unfinished sequence at the end is dropped: the third entry ends in a complete ë and
  // stays whole.
  const std::vector<std::pair<std::string, std::string>> cutEnds{
      {"abc", "abc"},          {"ab\xc3", "ab"},        {"Zo\xc3\xab", "Zoë"}, {"x\xe6\x97", "x"},
      {"x\xf0\x9f\x9a", "x"}, {"x🚀", "x🚀"},            {"", ""},               {"\xc3", ""},
  };
  for (const auto& [text, whole] : cutEnds) EXPECT_EQ(platform::utf8_without_cut_end(text), whole) << text;
}

}  // namespace
