// The saved-game bytes of one small hand-built match, kept in tests/golden/: the writer must give
// exactly these bytes, and the reader must read them back, together with the same match written in
// format version 1 (no music byte in the header).
//
// After a deliberate change of the format, write the files again with
//   QV_WRITE_GOLDEN_SAVES=1 quenvar_tests --gtest_filter='SaveGolden*'
// and bump SavedGame::VERSION_INT.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/qv.h"
#include "game/generation/save_game.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/ghost_unit.h"
#include "game/match/qvtile.h"
#include "game/match/unit_table.h"
#include "support/save_fixture.h"
#include "support/save_layout.h"
#include "support/temp_dir.h"

namespace {

using qv::QV;
using qv::SavedGame;

const std::filesystem::path GOLDEN_DIR = QV_GOLDEN_DIR;
const std::filesystem::path GOLDEN_V3 = GOLDEN_DIR / "saved_match_v3.qvsav";
const std::filesystem::path GOLDEN_V1 = GOLDEN_DIR / "saved_match_v1.qvsav";

// Three factions on a 10 x 7 board with every kind of record: stars, asteroids and a green cloud; the
// local faction's station with a build queue and MPA, a wounded Nighthawk and a loaded cargo ship; a
// computer faction with a station, a Thananos and a memory of the local faction holding living units
// and anonymous ids; a second computer faction with a Gaumond and an empty memory; a ghost, two
// station changes, two turn records per faction, a preview and presentation settings off their
// defaults.
struct GoldenMatch {
  GoldenMatch() : match(10, 7, 3, 0, qvtest::mixed_terrain) {
    qv::Game& game = *match.game;
    auto& station = static_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 2, 2));
    station.set_mpa(3);
    station.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_NIGHTHAWK)));
    station.buildQueue.back()->dossier.oreCost = 5;
    station.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_MPA)));
    qv::Unit& hawk = match.place(0, QV::UNIT_NIGHTHAWK, 3, 4);
    hawk.set_moves(0);
    hawk.set_strength(6);
    match.place(0, QV::UNIT_CARGOSHIP, 4, 2).set_mpa(3);

    auto& enemyStation = static_cast<qv::CommandStation&>(match.place(1, QV::UNIT_COMMAND_STATION, 8, 5));
    enemyStation.set_mpa(7);
    enemyStation.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_GAUMOND)));
    match.place(1, QV::UNIT_THANANOS, 5, 3).set_attacks(0);
    match.place(2, QV::UNIT_GAUMOND, 6, 6);

    auto& ai = static_cast<qv::Player_AI&>(match.player(1));
    qv::FactionAssets* memory = ai.factionManager->get_assets(0);
    memory->ships[QV::UNIT_GAUMOND].push_back({qv::UnitRef::anonymous(5), 3});
    memory->ships[QV::UNIT_NIGHTHAWK].push_back({qv::UnitRef(&hawk), 1});
    memory->stations.push_back({&match.tile(0, 6), qv::UnitRef::anonymous(9)});
    memory->stations.push_back({&match.tile(2, 2), qv::UnitRef(&station)});
    ai.factionManager->freedID = 10;

    game.get_arena()->get_tile(7, 1)->lastSightedTerritory = 1;
    auto ghost = match.player(1).get_ghost(QV::UNIT_COMMAND_STATION);
    ghost->position = match.tile(9, 1).get_world_loc_3d();
    ghost->rotation = {0.0f, 1.25f, 0.0f};
    match.tile(9, 1).ghostUnit = game.ghostUnits->add_child(std::move(ghost));

    game.turnStations.push_back({true, &match.tile(8, 5), 1, match.player(1).color});
    game.turnStations.push_back({false, &match.tile(6, 6), 2, match.player(2).color});
    for (qv::Player* p : game.get_players()) {
      p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
      p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
    }
    match.player(2).handle = "Golden";
    view.previewWidth = 3;
    view.previewHeight = 2;
    for (int i = 0; i < 18; ++i) view.previewRGB.push_back(static_cast<std::uint8_t>(i * 13));
    view.musicStopped = true;
    view.gridVisible = true;
    view.quickInfoVisible = false;
    view.zoomToAttacks = 2;
    view.camLoc = {40.0f, 0.0f, 30.0f};
    view.camZoom = 0.25;
  }

  qvtest::AiMatchFixture match;
  qv::SaveView view;
};

// The same file in format version 1: the header without its music byte, every offset after it one
// byte earlier.
std::vector<std::uint8_t> as_version_1(const std::vector<std::uint8_t>& v3) {
  const qvtest::SaveLayout layout = qvtest::SaveLayout::of(v3);
  std::vector<std::uint8_t> bytes = v3;
  auto earlier = [&](std::size_t field) { qvtest::write_u64(bytes, field, qvtest::read_u64(bytes, field) - 1); };
  earlier(6);
  earlier(layout.tileOffsetField);
  for (std::size_t field : layout.blockFields) earlier(field);
  for (const qvtest::SaveLayout::Block& block : layout.blocks) {
    earlier(block.start);
    earlier(block.recordsField);
    earlier(block.memoryField);
    for (std::size_t u = 0; u < block.units.size(); ++u) earlier(block.table + 8 * u);
  }
  const std::size_t music = 44 + layout.n;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(music));
  qvtest::put_u16(bytes, 0, 1);
  const std::uint32_t H = static_cast<std::uint32_t>(layout.H - 1);
  for (int i = 0; i < 4; ++i) bytes[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(H >> (8 * i));
  return bytes;
}

class SaveGoldenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("QV_WRITE_GOLDEN_SAVES")) return;
    qvtest::TempDir dir;
    GoldenMatch golden;
    ASSERT_EQ(qvtest::save_match(*golden.match.game, dir.path() / "golden.qvsav", golden.view), platform::OK);
    const std::vector<std::uint8_t> bytes = qvtest::read_bytes(dir.path() / "golden.qvsav");
    qvtest::write_bytes(GOLDEN_V3, bytes);
    qvtest::write_bytes(GOLDEN_V1, as_version_1(bytes));
  }

  qvtest::TempDir dir;
};

TEST_F(SaveGoldenTest, TheWriterGivesTheGoldenBytes) {
  const std::vector<std::uint8_t> golden = qvtest::read_bytes(GOLDEN_V3);
  ASSERT_FALSE(golden.empty()) << GOLDEN_V3;
  SavedGame header(GOLDEN_V3);
  ASSERT_EQ(header.load_header(), platform::OK);
  GoldenMatch match;
  match.view.date = header.date;  // the golden file's time of saving
  ASSERT_EQ(qvtest::save_match(*match.match.game, dir.path() / "again.qvsav", match.view), platform::OK);
  const std::vector<std::uint8_t> again = qvtest::read_bytes(dir.path() / "again.qvsav");
  ASSERT_EQ(again.size(), golden.size());
  for (std::size_t i = 0; i < golden.size(); ++i) ASSERT_EQ(again[i], golden[i]) << "first difference at byte " << i;

  // Without a date the header holds the time of saving.
  const std::time_t before = std::time(nullptr);
  match.view.date.reset();
  ASSERT_EQ(qvtest::save_match(*match.match.game, dir.path() / "now.qvsav", match.view), platform::OK);
  SavedGame now(dir.path() / "now.qvsav");
  ASSERT_EQ(now.load_header(), platform::OK);
  std::tm local{};
  localtime_r(&before, &local);
  EXPECT_TRUE(now.date.year == local.tm_year + 1900 || now.date.year == local.tm_year + 1901) << now.date.year;
  qvtest::expect_same_but_date(qvtest::read_bytes(dir.path() / "now.qvsav"), golden);
}

TEST_F(SaveGoldenTest, BothVersionsReadBackAsTheMatch) {
  GoldenMatch match;
  // The factions' counts by type are not saved; a rebuilt match counts them again from the units.
  const std::string expected = qvtest::match_fingerprint(*match.match.game, false);
  struct Case {
    std::filesystem::path path;
    int version;
    int headerSize;
    bool musicStopped;
  };
  for (const Case& c : {Case{GOLDEN_V3, 3, 49 + 18, true}, Case{GOLDEN_V1, 1, 48 + 18, false}}) {
    SCOPED_TRACE(c.path.filename().string());
    SavedGame header(c.path);
    ASSERT_EQ(header.load_header(), platform::OK);
    EXPECT_EQ(header.version, c.version);
    EXPECT_EQ(header.headerSize, c.headerSize);
    EXPECT_EQ(header.fileSize, std::filesystem::file_size(c.path));
    EXPECT_EQ(header.preview, match.view.previewRGB);
    EXPECT_EQ(header.numPlayers, 3);
    EXPECT_EQ(header.mapWidth, 10);
    EXPECT_EQ(header.mapHeight, 7);
    EXPECT_EQ(header.musicStopped, c.musicStopped);
    EXPECT_FALSE(header.allVis);
    EXPECT_FALSE(header.noFog);
    EXPECT_EQ(header.turn, 2);

    std::shared_ptr<SavedGame> saved = qvtest::read_save(c.path);
    ASSERT_EQ(saved->get_error(), platform::OK);
    ASSERT_NE(saved->loadedGame, nullptr);
    EXPECT_TRUE(saved->loadedGame->gridVisible);
    EXPECT_FALSE(saved->loadedGame->quickInfoVisible);
    EXPECT_EQ(saved->loadedGame->zoomToAttacks, 2);
    EXPECT_EQ(saved->loadedGame->camZoom, 0.25);
    EXPECT_EQ(saved->loadedGame->playerDifficulty[0], -1);
    EXPECT_EQ(saved->loadedGame->playerMemoryFreedIDs[1], 10);
    qvtest::RebuiltMatch rebuilt(saved);
    ASSERT_TRUE(rebuilt.build());
    EXPECT_EQ(qvtest::match_fingerprint(*rebuilt.game, false), expected);
  }
}

TEST_F(SaveGoldenTest, TheVersion1FileIsTheGoldenFileWithoutItsMusicByte) {
  EXPECT_EQ(qvtest::read_bytes(GOLDEN_V1), as_version_1(qvtest::read_bytes(GOLDEN_V3)));
}

}  // namespace
