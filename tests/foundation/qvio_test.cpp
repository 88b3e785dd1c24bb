/*
 * Runs QVIO against real files: its folder paths, the config file, the save extension, and the
 * listing, deleting, opening and naming of saves. The fixture builds each expected path from its
 * own `home`, and a test that writes saves calls init_directories first, because the folders do
 * not exist until then. Names that could lead out of the save folder are refused with an error
 * code, and the tests also check that the files outside it are left as they were.
 */
#include "game/foundation/qvio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/io/dir.h"
#include "support/data_home.h"

namespace {

using qv::QVIO;

// Spells out the folder names itself instead of asking QVIO, so that FoldersAndConfigPath compares
// two independent sources. Renaming a folder in QVIO means changing it here too.
class QVIOTest : public qvtest::DataHomeTest {
 protected:
  std::filesystem::path data() const { return home.path() / "quenvar"; }
  std::filesystem::path saves() const { return data() / "QVSaves"; }
};

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line runs. A failed open goes unreported, so the parent folder must exist.
void write_text(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST_F(QVIOTest, FoldersAndConfigPath) {
  EXPECT_EQ(QVIO::PATH_DATA(), data());
  EXPECT_EQ(QVIO::PATH_SAVE(), saves());
  // Asking for the paths above must not create anything; only init_directories does. Its second
  // call below finds the folders already there and must leave them in place.
  ASSERT_FALSE(platform::dir_exists(data()));
  QVIO::init_directories();
  EXPECT_TRUE(platform::dir_exists(saves()));
  QVIO::init_directories();
  EXPECT_TRUE(platform::dir_exists(saves()));
}

TEST_F(QVIOTest, UncreatableDataFolderIsNotFatal) {
  // No folder can be created beneath a regular file, whatever the user's permissions, so this
  // makes init_directories fail reliably.
  write_text(home.path() / "blocker", "a file where a folder should be");
  qvtest::ScopedEnv blocked("XDG_DATA_HOME", (home.path() / "blocker").string());
  QVIO::init_directories();
  EXPECT_FALSE(QVIO::get_config_file(platform::File::READ).has_value());
  // Reading and writing report failure differently: a missing file gives an empty optional for
  // READ, but a failed WRITE still gives a File, which the caller has to test with is_open.
  std::optional<platform::File> file = QVIO::get_config_file(platform::File::WRITE);
  ASSERT_TRUE(file.has_value());
  EXPECT_FALSE(file->is_open());
  std::vector<QVIO::SaveEntry> list;
  EXPECT_NE(QVIO::list_saves(list), platform::OK);
  EXPECT_TRUE(list.empty());
}

TEST_F(QVIOTest, ConfigFileOpensOnlyWhenPresentForReading) {
  EXPECT_FALSE(QVIO::get_config_file(platform::File::READ).has_value());
  QVIO::init_directories();
  EXPECT_FALSE(QVIO::get_config_file(platform::File::READ).has_value());
  {
    std::optional<platform::File> out = QVIO::get_config_file(platform::File::WRITE);
    ASSERT_TRUE(out && out->is_open());
    out->store_8(1);
    EXPECT_EQ(out->close(), platform::OK);
  }
  EXPECT_TRUE(platform::file_exists(data() / "qv.cfg"));
  std::optional<platform::File> in = QVIO::get_config_file(platform::File::READ);
  ASSERT_TRUE(in && in->is_open());
  EXPECT_EQ(in->get_8(), 1);
}

TEST(QVIOExtension, TestIncludesTheDotAndIgnoresCase) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"game.qvsav", true}, {"Game.QVSAV", true}, {"g.QvSaV", true}, {".qvsav", true},
      {"gameqvsav", false}, {"qvsav", false},     {"game.qvsav.bak", false}, {"game.qvs", false},
  };
  // The dot is part of the test, so "gameqvsav" does not count and gains a second ending,
  // "gameqvsav.qvsav". A bare ".qvsav" does count here; the listing and the name check turn it
  // away themselves.
  for (const auto& [name, has] : cases) EXPECT_EQ(QVIO::has_save_extension(name), has) << name;
  EXPECT_EQ(QVIO::with_save_extension("game"), "game.qvsav");
  EXPECT_EQ(QVIO::with_save_extension("game.QVSAV"), "game.QVSAV");
  EXPECT_EQ(QVIO::with_save_extension("gameqvsav"), "gameqvsav.qvsav");
}

TEST_F(QVIOTest, ListsSavesNewestFirstWithTheirRealNames) {
  QVIO::init_directories();
  const auto now = std::filesystem::file_time_type::clock::now();
  const std::vector<std::pair<std::string, int>> files{
      {"old.qvsav", 300}, {"Caps.QVSAV", 10}, {"middle.qvsav", 100}, {"notes.txt", 0}, {"qvsav", 0}, {".qvsav", 0}};
  for (const auto& [name, minutesAgo] : files) {
    write_text(saves() / name, "x");
    // Set after the write, which would otherwise stamp the current time. Files written in quick
    // succession might not differ enough to sort, so the ages are spread by hand: 10, 100 and 300
    // minutes for the three real saves.
    std::filesystem::last_write_time(saves() / name, now - std::chrono::minutes(minutesAgo));
  }
  std::filesystem::create_directory(saves() / "folder.qvsav");

  std::vector<QVIO::SaveEntry> list;
  ASSERT_EQ(QVIO::list_saves(list), platform::OK);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].fileName, "Caps.QVSAV");
  EXPECT_EQ(list[0].name, "Caps");
  EXPECT_EQ(list[1].fileName, "middle.qvsav");
  EXPECT_EQ(list[2].fileName, "old.qvsav");
  EXPECT_GT(list[0].modifiedNs, list[1].modifiedNs);
}

TEST_F(QVIOTest, DeleteTakesOnlyPlainNamesInTheSaveFolder) {
  EXPECT_EQ(QVIO::delete_save("game.qvsav"), platform::ERR_FILE_CANT_OPEN);
  QVIO::init_directories();
  write_text(saves() / "game.qvsav", "x");
  write_text(data() / "qv.cfg", "settings");
  // The last name resolves to the existing save and is still refused: the check looks at the name
  // itself, not at where the path ends up.
  for (const char* bad : {"../qv.cfg", "..", "", "a/b.qvsav", "/etc/passwd", "../QVSaves/game.qvsav"}) {
    EXPECT_EQ(QVIO::delete_save(bad), platform::ERR_INVALID_PARAMETER) << bad;
  }
  EXPECT_TRUE(platform::file_exists(data() / "qv.cfg"));
  EXPECT_EQ(QVIO::delete_save("other.qvsav"), platform::ERR_FILE_NOT_FOUND);
  EXPECT_TRUE(QVIO::save_exists("game.qvsav"));
  EXPECT_EQ(QVIO::delete_save("game.qvsav"), platform::OK);
  EXPECT_FALSE(QVIO::save_exists("game.qvsav"));
}

TEST_F(QVIOTest, OpenSaveStaysInTheSaveFolder) {
  QVIO::init_directories();
  platform::File file;
  EXPECT_EQ(QVIO::open_save("../escape.qvsav", platform::File::WRITE, file), platform::ERR_INVALID_PARAMETER);
  EXPECT_FALSE(file.is_open());
  ASSERT_EQ(QVIO::open_save("match.qvsav", platform::File::WRITE, file), platform::OK);
  file.store_string("board");
  ASSERT_EQ(file.close(), platform::OK);
  ASSERT_EQ(QVIO::open_save("match.qvsav", platform::File::READ, file), platform::OK);
  EXPECT_EQ(file.get_string(), "board");
  EXPECT_FALSE(platform::file_exists(data() / "escape.qvsav"));
}

}  // namespace

namespace {

TEST_F(QVIOTest, ANameTheFileSystemCannotTakeIsRefusedBeforeWriting) {
  QVIO::init_directories();
  // The limit comes from the file system that holds the saves. The case of 240 letters below
  // expects a refusal, so it relies on `most` being at most 245.
  const std::size_t most = platform::File::max_target_name_length(saves());
  ASSERT_GT(most, 200u);
  const std::size_t stem = most - 6;  // what the player may type before ".qvsav"
  // An empty `error` means the name is accepted. The name may be typed with or without its
  // extension, which counts once: `stem` letters pass either way, and one letter more is too long.
  const struct {
    std::string typed;
    const char* error;
  } cases[] = {
      {"", "error_save_noname"},
      {".qvsav", "error_save_noname"},  // a hidden file that the list would never show
      {".QVSAV", "error_save_noname"},
      {" lead", "error_save_invalidchar"},
      {"a/b", "error_save_invalidchar"},
      {"tab\tin", "error_save_invalidchar"},
      {std::string(stem, 'n'), ""},
      {std::string(stem, 'n') + ".qvsav", ""},
      {std::string(stem + 1, 'n'), "error_save_toolong"},
      {std::string(240, 'n'), "error_save_toolong"},
      // Letters beyond ASCII count by their bytes.
      {std::string(stem / 2, 'n') + std::string(stem / 2 + 1, 'n').replace(0, 2, "\xc3\xa9"), "error_save_toolong"},
      {"Match 3", ""},
      {".hidden", ""},
      // Blanks of every kind: a name of nothing else is no name; at its ends they count as spaces.
      {"   ", "error_save_blank"},
      {"\u00a0", "error_save_blank"},
      {"\u3000", "error_save_blank"},
      {"\u200b\u200b", "error_save_blank"},
      {"\u00a0.qvsav", "error_save_blank"},
      {"\u00a0lead", "error_save_invalidchar"},
      {"trail\u3000", "error_save_invalidchar"},
      {"\u200bzero width", "error_save_invalidchar"},
      {"trail .qvsav", "error_save_invalidchar"},
      {"two\u00a0words", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.size());
    EXPECT_EQ(QVIO::save_name_error(c.typed), c.error);
  }
}

}  // namespace
