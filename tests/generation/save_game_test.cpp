/*
 * Builds small matches with known contents, writes them to save files and checks what comes back:
 * the rebuilt match, the header alone, the refusal of cut or damaged files, and the names accepted
 * in the save folder. A Scenario supplies match and view, save_match or QVIOSaves writes them,
 * SavedGame parses the bytes into loadedGame, and RebuiltMatch or SaveLoader turns that into a
 * live game again. Tests that damage a file reach their bytes by following offsets stored in it,
 * so their numbers must move with the format. SaveGameTest cases work in a temporary folder,
 * SaveFileTest cases in the folder QVIO names, after init_directories.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "game/ai/ai_loadout.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/music.h"
#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "game/generation/save_loader.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/ghost_unit.h"
#include "game/match/qvtile.h"
#include "game/match/unit_models.h"
#include "game/match/unit_table.h"
#include "support/data_home.h"
#include "support/file_size_limit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

namespace {

using qv::QV;
using qv::SavedGame;

qvtest::TileTerrain terrain_at(int x, int y) { return qvtest::mixed_terrain(x, y); }

// Three factions on a 12 x 8 board: the local faction with a station (queue and MPA), a Nighthawk
// and a loaded cargo ship; a computer faction with a station and a Thananos that watches the local
// faction's ships; a computer faction with nothing left. Ghosts, station changes, turn records and
// anonymous memory entries as a match has them.
struct Scenario {
  // Expects local to be 0 or 1; the other of the two becomes the computer faction with a station,
  // and faction 2 stays empty. The order of placing matters: the local station gets unit index 0,
  // the Nighthawk 1 and the cargo ship 2, and the tests that patch file bytes address the units by
  // these numbers.
  explicit Scenario(int local = 0, qvtest::BoardOptions options = {}, bool alliedAI = false)
      : match(12, 8, 3, local, terrain_at, options, alliedAI) {
    const int other = local == 0 ? 1 : 0;
    qv::Game& game = *match.game;
    auto& station = static_cast<qv::CommandStation&>(match.place(local, QV::UNIT_COMMAND_STATION, 2, 2));
    // The MPA aboard a unit and the loadout's count of them are set by separate calls, here as for
    // the cargo ship and the enemy station below. Keep each pair together, or the loadout no
    // longer accounts for what the units carry.
    station.set_mpa(3);
    station.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_NIGHTHAWK)));
    station.buildQueue.back()->dossier.oreCost = 5;
    station.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_MPA)));
    match.player(local).loadout->add_unit_type(QV::UNIT_MPA, 3);
    // The income as the station worked it out before something changed on its tiles (a match works
    // it out again only on some moves): a rebuilt match keeps it as saved.
    station.incomeOre += 2;
    match.player(local).incomeOre += 2;
    qv::Unit& hawk = match.place(local, QV::UNIT_NIGHTHAWK, 3, 4);
    hawk.set_moves(0);
    // LoadedUnitsBadgesShowTheirSavedStrength looks for exactly this 6 on tile (3, 4).
    hawk.set_strength(6);
    qv::Unit& cargo = match.place(local, QV::UNIT_CARGOSHIP, 4, 2);
    cargo.set_mpa(3);
    match.player(local).loadout->add_unit_type(QV::UNIT_MPA, 3);

    auto& enemyStation = static_cast<qv::CommandStation&>(match.place(other, QV::UNIT_COMMAND_STATION, 9, 5));
    enemyStation.set_mpa(7);
    match.player(other).loadout->add_station_mpa(7);
    enemyStation.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_GAUMOND)));
    // The queue and the AI's loadout are separate records of the same build, so the item is
    // entered in both.
    static_cast<qv::AILoadout&>(*match.player(other).loadout).add_build(*enemyStation.buildQueue.back());
    match.place(other, QV::UNIT_THANANOS, 5, 3).set_attacks(0);

    auto& ai = static_cast<qv::Player_AI&>(match.player(other));
    qv::FactionAssets* memory = ai.factionManager->get_assets(local);
    // An anonymous reference carries an id in place of a unit. The counter freedID is set to 10
    // below, above the ids 5 and 9 used here, because the saved counter has to exceed every id in
    // the memory.
    memory->ships[QV::UNIT_GAUMOND].push_back({qv::UnitRef::anonymous(5), 3});
    memory->stations.push_back({&match.tile(0, 7), qv::UnitRef::anonymous(9)});
    ai.factionManager->freedID = 10;

    game.get_arena()->get_tile(7, 1)->lastSightedTerritory = other;
    auto ghost = match.player(other).get_ghost(QV::UNIT_COMMAND_STATION);
    ghost->position = match.tile(10, 1).get_world_loc_3d();
    ghost->rotation = {0.0f, 1.25f, 0.0f};
    // The ghostUnits node takes ownership of the ghost, and the tile keeps a plain pointer to it.
    // Whoever removes the ghost must therefore clear the tile's pointer as well.
    match.tile(10, 1).ghostUnit = game.ghostUnits->add_child(std::move(ghost));

    // One change has its flag set and one has it clear, so both values pass through the file.
    // These records follow the tiles there, which is where the damage test finds a faction number
    // to overwrite.
    game.turnStations.push_back({true, &match.tile(9, 5), other, match.player(other).color});
    game.turnStations.push_back({false, &match.tile(6, 6), 2, match.player(2).color});
    for (qv::Player* p : game.get_players()) {
      // Each faction, the empty one included, gets two snapshots. The header test expects turn 2
      // from this scenario, and the test of the empty faction expects two snapshots.
      p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
      p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
    }
    match.player(2).handle = "Empty";
    view.previewWidth = 4;
    view.previewHeight = 3;
    // A preview of 4 x 3 pixels with three bytes each needs 36 bytes. The values run from 0 to 35
    // * 7 = 245, so none wraps and no two are equal, and a shifted or swapped byte shows. The byte
    // offsets in later tests count on these 36 bytes.
    for (int i = 0; i < 36; ++i) view.previewRGB.push_back(static_cast<std::uint8_t>(i * 7));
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

// What the quick-info badges are told about each unit: the strength at the badge's binding and
// every later change of it.
class BadgeStrengths : public qv::QuickInfoHooks {
 public:
  // Keyed by the unit's address, so an entry means something only while that unit lives. A later
  // report replaces the earlier one, which leaves the last strength the badge was told.
  std::map<const qv::Unit*, int> shown;
  void quick_info_attach(qv::Unit& unit) override { shown[&unit] = unit.get_strength(); }
  void quick_info_update_strength(const qv::Unit& unit) override { shown[&unit] = unit.get_strength(); }
};

// Gives each test a temporary folder of its own, so one test may reuse a file name without meeting
// another test's file.
class SaveGameTest : public ::testing::Test {
 protected:
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
  qvtest::TempDir dir;
};

// Follows one match through the whole round trip: save, read, rebuild, compare fingerprints, then
// save the rebuilt match and compare the two files byte for byte. The fingerprint shows a
// difference in the live state, the second file one in what the writer makes of it.
TEST_F(SaveGameTest, AHandBuiltMatchComesBackWhole) {
  struct Case {
    int local;
    bool allVis;
    bool noFog;
    bool alliedAI;
  };
  // Both seats are tried as the local one, because the saved memory and difficulty belong to
  // whichever faction the computer plays. Each round overwrites a.qvsav and b.qvsav of the round
  // before.
  for (const Case c : {Case{0, false, false, false}, Case{1, false, false, false}, Case{0, false, true, true},
                       Case{1, true, false, false}, Case{0, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << "local " << c.local << " allVis " << c.allVis << " noFog " << c.noFog
                                    << " allied " << c.alliedAI);
    qvtest::BoardOptions options;
    options.allVis = c.allVis;
    options.noFog = c.noFog;
    Scenario s(c.local, options, c.alliedAI);
    const int local = c.local;
    // Taken before the save, so the rebuilt match is held against the state that went into the
    // writer.
    const std::string before = qvtest::match_fingerprint(*s.match.game);
    ASSERT_EQ(qvtest::save_match(*s.match.game, path("a.qvsav"), s.view), platform::OK);

    std::shared_ptr<SavedGame> saved = qvtest::read_save(path("a.qvsav"));
    ASSERT_EQ(saved->get_error(), platform::OK);
    ASSERT_NE(saved->loadedGame, nullptr);
    EXPECT_EQ(saved->loadedGame->playerMemoryFreedIDs[local == 0 ? 1 : 0], 10);

    // Handed to the rebuild, which sets the three option flags in it from the save; the checks
    // below read them back from here.
    qv::Opts settings(nullptr, "Linux");
    // The root node owns the Music object and this pointer only looks at it. The node has to exist
    // by the time build() runs, since the rebuild passes the saved musicStopped on to it as
    // gameStopped.
    qv::Music* music = nullptr;
    qvtest::RebuiltMatch rebuilt(saved, &settings,
                                 [&](platform::Node& root) { music = root.add_child(std::make_unique<qv::Music>()); });
    ASSERT_TRUE(rebuilt.build());
    EXPECT_TRUE(music->gameStopped) << "the player had stopped the match music";
    EXPECT_EQ(qvtest::match_fingerprint(*rebuilt.game), before);
    EXPECT_EQ(settings.allVis, c.allVis);
    EXPECT_EQ(settings.noFog, c.noFog);
    EXPECT_EQ(settings.alliedAI, c.alliedAI);
    EXPECT_EQ(rebuilt.game->thisPlayer, local);
    EXPECT_EQ(rebuilt.game->playerTurn, local);
    EXPECT_EQ(rebuilt.game->get_player(1)->color, s.match.player(1).color);

    // Saving the rebuilt match gives the same file.
    ASSERT_EQ(qvtest::save_match(*rebuilt.game, path("b.qvsav"), s.view), platform::OK);
    // The two saves are made at different moments, so the date is the one part allowed to differ.
    qvtest::expect_same_but_date(qvtest::read_bytes(path("a.qvsav")), qvtest::read_bytes(path("b.qvsav")));
  }
}

// The file keeps no ghost's type: a ghost whose unit still stands on its tile out of sight comes
// back as that unit's image; any other as a command station's.
TEST_F(SaveGameTest, ARebuiltGhostShowsTheUnitStillStandingWhereItWasLastSeen) {
  qvtest::AiMatchFixture match(12, 8, 3, 0, terrain_at);
  match.place(0, QV::UNIT_NIGHTHAWK, 1, 1);
  match.place(1, QV::UNIT_THANANOS, 10, 6);
  match.place(2, QV::UNIT_AURORA, 8, 6);
  match.place(1, QV::UNIT_NIGHTHAWK, 8, 2);
  struct Case {
    const char* name;
    int x, y;
    int ghostOf;
    int leftBy;
    int comesBackAs;
  };
  // Only the first ghost keeps its type: faction 1's Thananos still stands on (10, 6). On (6, 6)
  // there is no unit; the Aurora on (8, 6) belongs to faction 2 while the ghost is faction 1's;
  // and the Nighthawk on (8, 2) has the right owner but is of a type that leaves no ghost. These
  // three fall back to the command station.
  const Case cases[] = {
      {"its ship still there", 10, 6, 1, QV::UNIT_THANANOS, QV::UNIT_THANANOS},
      {"the ship gone", 6, 6, 1, QV::UNIT_THANANOS, QV::UNIT_COMMAND_STATION},
      {"another faction's ship there", 8, 6, 1, QV::UNIT_AURORA, QV::UNIT_COMMAND_STATION},
      {"a ship that leaves no ghost there", 8, 2, 1, QV::UNIT_THANANOS, QV::UNIT_COMMAND_STATION},
  };
  for (const Case& c : cases) {
    // The rule applies to units the local faction cannot see, so a tile in its sight would make
    // the case test something else.
    ASSERT_FALSE(match.tile(c.x, c.y).is_visible(0)) << c.name;
    auto ghost = match.player(c.ghostOf).get_ghost(c.leftBy);
    ghost->position = match.tile(c.x, c.y).get_world_loc_3d();
    match.tile(c.x, c.y).ghostUnit = match.game->ghostUnits->add_child(std::move(ghost));
  }
  ASSERT_EQ(qvtest::save_match(*match.game, path("ghosts.qvsav")), platform::OK);
  qvtest::RebuiltMatch rebuilt(qvtest::read_save(path("ghosts.qvsav")));
  ASSERT_TRUE(rebuilt.build());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qv::GhostUnit* ghost = rebuilt.game->get_arena()->get_tile(c.x, c.y)->ghostUnit;
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->unitType, c.comesBackAs);
    EXPECT_EQ(ghost->playerNum, c.ghostOf);
    // The material depends on the ghost's type, so it has to be that of the type it came back as,
    // not of the type that left it.
    EXPECT_EQ(ghost->material, rebuilt.game->get_player(c.ghostOf)->get_ghost_material(c.comesBackAs));
  }
}

// The badges of a rebuilt match show every unit's saved strength, a damaged ship's among them.
TEST_F(SaveGameTest, LoadedUnitsBadgesShowTheirSavedStrength) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("badges.qvsav"), s.view), platform::OK);
  qvtest::RebuiltMatch rebuilt(qvtest::read_save(path("badges.qvsav")));
  auto badges = std::make_shared<BadgeStrengths>();
  // Set before build(), because the badges are attached while the units are being built; hooks set
  // afterwards would have missed the strengths reported then.
  rebuilt.game->set_quick_info_hooks(badges);
  ASSERT_TRUE(rebuilt.build());
  const qv::Unit* hawk = rebuilt.game->get_arena()->get_tile(3, 4)->get_unit();
  ASSERT_NE(hawk, nullptr);
  EXPECT_EQ(hawk->get_strength(), 6);
  int units = 0;
  for (const qv::Player* p : rebuilt.game->get_players())
    for (const qv::Unit* u : p->get_all_units()) {
      ++units;
      ASSERT_TRUE(badges->shown.contains(u)) << "every loaded unit has a badge";
      EXPECT_EQ(badges->shown.at(u), u->get_strength()) << "type " << u->type;
    }
  // Three local units, two of the computer faction and none of the third. The count keeps the loop
  // above from passing on a match that lost some of its units.
  EXPECT_EQ(units, 5);
  EXPECT_EQ(badges->shown.at(hawk), 6);
}

// Reads the same file twice: load_header fills the summary fields and the preview and leaves
// loadedGame null, while the full read also brings back the view, the ghosts and the tiles.
TEST_F(SaveGameTest, TheHeaderReadsAloneWithThePreview) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("h.qvsav"), s.view), platform::OK);
  SavedGame header(path("h.qvsav"));
  ASSERT_EQ(header.load_header(), platform::OK);
  EXPECT_EQ(header.version, SavedGame::VERSION_INT);
  // The fixed part takes 49 bytes, and the preview adds 4 x 3 pixels of three bytes: 85 in all.
  // The header's size therefore changes with the preview.
  EXPECT_EQ(header.headerSize, 49 + 3 * 4 * 3);
  EXPECT_EQ(header.fileSize, qvtest::read_bytes(path("h.qvsav")).size());
  EXPECT_EQ(header.preview, s.view.previewRGB);
  EXPECT_EQ(header.previewWidth, 4);
  EXPECT_EQ(header.numPlayers, 3);
  EXPECT_EQ(header.mapWidth, 12);
  EXPECT_EQ(header.mapHeight, 8);
  EXPECT_EQ(header.playerColor, 0);
  EXPECT_TRUE(header.musicStopped);
  EXPECT_EQ(header.turn, 2);
  EXPECT_GE(header.date.year, 2024);
  EXPECT_EQ(header.loadedGame, nullptr);

  std::shared_ptr<SavedGame> whole = qvtest::read_save(path("h.qvsav"));
  ASSERT_NE(whole->loadedGame, nullptr);
  EXPECT_TRUE(whole->loadedGame->gridVisible);
  EXPECT_FALSE(whole->loadedGame->quickInfoVisible);
  EXPECT_EQ(whole->loadedGame->zoomToAttacks, 2);
  EXPECT_FLOAT_EQ(whole->loadedGame->camLoc.z, 30.0f);
  EXPECT_DOUBLE_EQ(whole->loadedGame->camZoom, 0.25);
  // The local faction is not played by the computer, and -1 stands for having no difficulty.
  EXPECT_EQ(whole->loadedGame->playerDifficulty[0], -1);
  ASSERT_EQ(whole->loadedGame->ghostUnits.size(), 1u);
  EXPECT_EQ(whole->loadedGame->ghostUnits[0].type, QV::UNIT_COMMAND_STATION);
  // Open space is stored as 255 and reads back as -1.
  EXPECT_EQ(whole->loadedGame->arena[1]->get_color(), -1);
}

// Puts a header together byte by byte, since the writer makes only the current version. The sizes
// add up as 2 + 4 + 8 + 2 + 2 + 4 = 22 for version, lengths and an empty preview, 14 for the date
// line, 8 for the match and 4 for options and turn: 48, one less than the fixed part of the
// current header.
TEST_F(SaveGameTest, AVersionOneHeaderHasNoMusicByte) {
  std::vector<std::uint8_t> b;
  // Appends the low bytes of v, lowest first, as the file stores its numbers: put(2025, 2) adds
  // 0xE9 and then 0x07.
  auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(1, 2);
  // The header's size and, in the next line, the file's length are both 48, as this file is
  // nothing but a header.
  put(48, 4);
  put(48, 8);
  put(0, 2);
  put(0, 2);
  put(0, 4);
  put(5, 1), put(6, 1), put(2025, 2), put(7, 1), put(8, 1), put(9, 8);
  put(2, 1), put(0, 1), put(0, 1), put(3, 1), put(32, 1), put(16, 1), put(1, 1), put(2, 1);
  put(1, 1), put(0, 1), put(17, 2);  // all visible, fog, 17 turns
  ASSERT_EQ(b.size(), 48u);
  qvtest::write_bytes(path("v1.qvsav"), b);
  SavedGame header(path("v1.qvsav"));
  ASSERT_EQ(header.load_header(), platform::OK);
  // With no byte to read, the flag has to come out as false; the file ends right after the turn,
  // so reading one byte more would fail at its end.
  EXPECT_FALSE(header.musicStopped);
  EXPECT_TRUE(header.allVis);
  EXPECT_FALSE(header.noFog);
  EXPECT_EQ(header.turn, 17);
  EXPECT_EQ(header.playerColor, 3);
}

TEST_F(SaveGameTest, AFileCutShortAnywhereFailsWithEndOfFile) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("full.qvsav"), s.view), platform::OK);
  const std::vector<std::uint8_t> full = qvtest::read_bytes(path("full.qvsav"));
  // The step grows with the offset: every length up to 16 is tried, then every second one, and
  // about a sixteenth further each time later on. The beginning is covered closely, and a large
  // file still needs few rounds.
  for (std::size_t cut = 0; cut < full.size(); cut += 1 + cut / 16) {
    SCOPED_TRACE(cut);
    qvtest::write_bytes(path("cut.qvsav"), std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    SavedGame saved(path("cut.qvsav"));
    EXPECT_EQ(saved.load_game(), nullptr);
    EXPECT_EQ(saved.get_error(), platform::ERR_FILE_EOF);
  }
}

// Complements the test above by trying every length without gaps, which is affordable only with a
// small file. It also checks that a failed read leaves no half-filled loadedGame behind.
TEST_F(SaveGameTest, ASmallSaveCutAtEveryLengthFailsWithEndOfFileAndLeavesTheFileAlone) {
  // Two factions on a 5 x 4 board: every kind of record, in a file small enough to cut at every
  // length.
  qvtest::AiMatchFixture match(5, 4, 2, 0, terrain_at);
  auto& station = static_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 1, 1));
  station.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(QV::UNIT_AURORA)));
  match.place(0, QV::UNIT_CARGOSHIP, 2, 1).set_mpa(2);
  match.place(1, QV::UNIT_NIGHTHAWK, 3, 2);
  auto& ai = static_cast<qv::Player_AI&>(match.player(1));
  ai.factionManager->get_assets(0)->ships[QV::UNIT_AURORA].push_back({qv::UnitRef::anonymous(4), 2});
  auto ghost = match.player(1).get_ghost(QV::UNIT_COMMAND_STATION);
  match.tile(4, 3).ghostUnit = match.game->ghostUnits->add_child(std::move(ghost));
  match.game->turnStations.push_back({true, &match.tile(1, 1), 0, match.player(0).color});
  // Gives each faction a turn record too, so that cuts also fall inside those.
  for (qv::Player* p : match.game->get_players()) p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
  qv::SaveView view;
  view.previewWidth = 1;
  view.previewHeight = 1;
  view.previewRGB = {10, 20, 30};
  ASSERT_EQ(qvtest::save_match(*match.game, path("small.qvsav"), view), platform::OK);
  const std::vector<std::uint8_t> full = qvtest::read_bytes(path("small.qvsav"));
  // The uncut file has to load, or the failures below would say nothing about the cutting.
  ASSERT_EQ(qvtest::read_save(path("small.qvsav"))->get_error(), platform::OK);

  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    qvtest::write_bytes(path("cut.qvsav"), part);
    {
      // The inner block destroys the reader, and with it its hold on the file, before the bytes
      // are compared.
      SavedGame saved(path("cut.qvsav"));
      EXPECT_EQ(saved.load_game(), nullptr);
      EXPECT_EQ(saved.get_error(), platform::ERR_FILE_EOF);
      EXPECT_EQ(saved.loadedGame, nullptr);
    }
    EXPECT_EQ(qvtest::read_bytes(path("cut.qvsav")), part) << "reading leaves the file as it was";
  }
}

// One way to spoil a good file: apply changes a copy of its bytes in place, and logLine is the
// text that the loader's output has to contain. A part of the line is enough, since it is searched
// for and not compared whole.
struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
  const char* logLine;
};

// Changes one detail of a good save at a time and expects three things: no game returned,
// ERR_FILE_CORRUPT, and a log line naming that detail. The line matters because the error code is
// the same for all cases, so a file refused for another reason would otherwise pass.
TEST_F(SaveGameTest, AContradictoryFileIsRefusedWithItsLogLine) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("good.qvsav"), s.view), platform::OK);
  const std::vector<std::uint8_t> good = qvtest::read_bytes(path("good.qvsav"));
  // The records run column by column with eight tiles to a column, so the tile (x, y) is found at
  // x * 8 + y: the station on (2, 2) at 18, the ghost on (10, 1) at 81.
  const std::vector<qvtest::TileRecordAt> tiles = qvtest::tile_records(good);
  // n is the length of the preview, 4 x 3 x 3 bytes. It lies inside the header, so a field behind
  // it, such as the local player at 38, shifts by n. H = 85 is the first byte after the header.
  const std::size_t n = 36;
  const std::size_t H = 49 + n;
  // The tile of the local station (2, 2) holds a unit and collectors; (10, 1) holds the ghost.
  const qvtest::TileRecordAt station = tiles[2 * 8 + 2];
  const qvtest::TileRecordAt ghost = tiles[10 * 8 + 1];
  // From H + 43 on, the file holds one eight-byte offset for each faction's block, so the computer
  // faction, number 1, is found eight bytes further on.
  const std::size_t aiBlock = qvtest::read_u64(good, H + 43 + 8);
  // The handle lies within the block and its length is the byte at 11, so whatever comes after the
  // handle has to be addressed with that length added.
  const std::size_t aiMemory = qvtest::read_u64(good, aiBlock + 26 + good[aiBlock + 11]);
  // The numbers written are chosen to be just wrong. With three factions the last valid number is
  // 2, so 3 is refused; the local faction has units 0 to 2, so 9 and 40 are out of range; and unit
  // 1 exists but is the Nighthawk, so as a collector it fails for being no station.
  const std::vector<Damage> cases = {
      {"local player beyond the factions", [&](auto& b) { b[38 + n] = 3; }, "Unable to load local player"},
      {"too many factions in a memory", [&](auto& b) { b[aiMemory] = 3; },
       "QUENVAR LOAD GAME: Unable to load player memory, too many factions: Index: 3 Range: 3"},
      {"a remembered faction beyond the factions", [&](auto& b) { b[aiMemory + 1] = 5; },
       "Unable to load player memory. Faction out of range"},
      {"a tile unit beyond its owner's units", [&](auto& b) { b[station.unitFlag + 2] = 9; },
       "QUENVAR LOAD GAME: Unable to load tile unit. Unit index out of range: PLAYER: 0 Index: 9"},
      {"a tile unit owner beyond the factions", [&](auto& b) { b[station.unitFlag + 1] = 200; },
       "Unable to load tile unit. Unit index out of range: PLAYER: 200"},
      {"a ghost of no faction", [&](auto& b) { b[ghost.ghostFlag + 1] = 7; },
       "QUENVAR LOAD GAME: Unable to load ghost unit player. Player index out of range: 7"},
      {"a collector beyond its owner's units", [&](auto& b) { b[station.collectorCount + 2] = 40; },
       "QUENVAR LOAD GAME: Unable to load tile collection station. Unit index out of range: Player: 0 Index: 40"},
      {"a collector that is no station", [&](auto& b) { b[station.collectorCount + 2] = 1; },
       "Unit is no station"},
      {"a tile out of place", [&](auto& b) { b[tiles[5].start] = 3; }, "Tile out of place"},
      {"a cloud colour out of range", [&](auto& b) { b[tiles[5].start + 2] = 9; }, "Value out of range"},
      // The Nighthawk's tile (3, 4) claims the local station as well.
      {"a unit on two tiles", [&](auto& b) { b[tiles[3 * 8 + 4].unitFlag + 2] = 0; }, "Unit on two tiles"},
      {"a star flag that is neither 1 nor 0", [&](auto& b) { b[tiles[5].start + 4 + 3] = 2; }, "Flag out of range"},
      {"an anonymous id beyond the ids", [&](auto& b) {
         // These two checks make sure that the bytes patched next belong to a remembered station;
         // a change in the order of the memory fails here and not with a puzzling log line.
         ASSERT_EQ(b[aiMemory + 3], QV::UNIT_COMMAND_STATION);
         ASSERT_GT(b[aiMemory + 4], 0);
         b[aiMemory + 8] = 0x01;  // reference -32767
         b[aiMemory + 9] = 0x80;
       }, "Anonymous id out of range: 32767"},
      {"a station change of no faction", [&](auto& b) { b[tiles.back().end + 4] = 3; },
       "Unable to load station change. Player out of range: 3"},
      {"a preview length that is not its size", [&](auto& b) { b[18] = 35; }, "Unable to load header"},
      {"a player block beyond the file", [&](auto& b) { qvtest::write_u64(b, H + 43, 1u << 30); },
       "Block out of range"},
      {"a queue of more than four", [&](auto& b) {
         // Three steps lead to the record: the offset table gives the faction's block, the block
         // begins with the offset of its unit table, and the first entry there points to the
         // station. The length of its queue is 47 bytes into that record.
         const std::size_t block = qvtest::read_u64(b, H + 43);
         const std::size_t table = qvtest::read_u64(b, block);
         const std::size_t record = qvtest::read_u64(b, table);
         b[record + 1 + 40 + 3 + 3] = 9;
       }, "Build queue too long"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Each case starts from a fresh copy, so damage never adds up.
    std::vector<std::uint8_t> bytes = good;
    d.apply(bytes);
    // Keep the recorded length equal to the file's, so that only the damage speaks.
    qvtest::write_u64(bytes, 6, bytes.size());
    qvtest::write_bytes(path("bad.qvsav"), bytes);
    SavedGame saved(path("bad.qvsav"));
    // The loader reports on standard output. The capture has to be ended in each round before the
    // next one starts, so nothing between the two calls may leave the loop.
    testing::internal::CaptureStdout();
    EXPECT_EQ(saved.load_game(), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(saved.get_error(), platform::ERR_FILE_CORRUPT);
    EXPECT_NE(log.find("QUENVAR LOAD GAME: "), std::string::npos) << log;
    EXPECT_NE(log.find(d.logLine), std::string::npos) << log;
  }
}

// An unknown unit costs only itself. Its place in the list stays as a null entry, because tiles
// and memories refer to units by owner and index; closing the gap would make index 2 point past
// the end and leave the cargo ship unreachable.
TEST_F(SaveGameTest, AUnitOfATypeWithoutModelIsSkippedAndTheLoadGoesOn) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("mpa.qvsav"), s.view), platform::OK);
  std::vector<std::uint8_t> bytes = qvtest::read_bytes(path("mpa.qvsav"));
  const std::size_t H = 49 + 36;
  const std::size_t block = qvtest::read_u64(bytes, H + 43);
  const std::size_t table = qvtest::read_u64(bytes, block);
  // The table holds one eight-byte offset per unit, so table + 8 leads to unit 1, whose record
  // begins with its type.
  bytes[qvtest::read_u64(bytes, table + 8)] = QV::UNIT_MPA;  // the local Nighthawk
  qvtest::write_bytes(path("mpa.qvsav"), bytes);
  testing::internal::CaptureStdout();
  std::shared_ptr<SavedGame> saved = qvtest::read_save(path("mpa.qvsav"));
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(saved->get_error(), platform::OK);
  EXPECT_NE(log.find("LOAD GAME: Attempt to load invalid unit"), std::string::npos);
  const auto& units = saved->loadedGame->playerUnits[0];
  ASSERT_EQ(units.size(), 3u);
  EXPECT_NE(units[0], nullptr);
  EXPECT_EQ(units[1], nullptr);
  // The tile (3, 4) names the dropped unit by index, and the null entry leaves it without a unit.
  EXPECT_EQ(saved->loadedGame->arena[3 * 8 + 4]->get_unit(), nullptr);
  // The remembered Nighthawk is dropped from the memory along with it.
  for (const auto& faction : saved->loadedGame->playerMemory[1])
    for (const auto& [type, ships] : faction.ships)
      for (const auto& e : ships) EXPECT_TRUE(e.unit != nullptr || e.id > 0);
}

// Drives SaveLoader by hand, one call at a time as a loading screen would, and records which phase
// each call worked in and the progress it left behind.
TEST_F(SaveGameTest, TheRebuildStepsThroughItsPhasesOneSliceACall) {
  // A save without ghosts whose local Nighthawk cannot be rebuilt (an empty entry), and whose
  // computer faction claims a difficulty beyond the hardest.
  Scenario s;
  // The ghost node and the tile's pointer to it are removed separately; a pointer left in place
  // would still be written as a ghost.
  s.match.tile(10, 1).ghostUnit->queue_free();
  s.match.tile(10, 1).ghostUnit = nullptr;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("steps.qvsav"), s.view), platform::OK);
  std::vector<std::uint8_t> bytes = qvtest::read_bytes(path("steps.qvsav"));
  const std::size_t H = 49 + 36;
  const std::size_t local = qvtest::read_u64(bytes, H + 43);
  bytes[qvtest::read_u64(bytes, qvtest::read_u64(bytes, local) + 8)] = QV::UNIT_MPA;
  const std::size_t computer = qvtest::read_u64(bytes, H + 43 + 8);
  // The difficulty lies behind the handle, so the handle's length from byte 11 is added to reach
  // it.
  bytes[computer + 13 + bytes[computer + 11]] = 9;
  qvtest::write_bytes(path("steps.qvsav"), bytes);
  testing::internal::CaptureStdout();
  std::shared_ptr<SavedGame> saved = qvtest::read_save(path("steps.qvsav"));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(saved->get_error(), platform::OK);

  platform::SceneTree tree;
  // The models have to be registered before the loader builds units from them.
  qv::register_unit_models(tree.scenes());
  auto root = std::make_unique<qv::Game>(0);
  // Taken before root is moved into the tree. The move hands over ownership but leaves the Game
  // object where it is, so the reference stays good.
  qv::Game& game = *root;
  game.set_arena(std::make_unique<qv::Arena>());
  tree.get_root()->add_child(std::move(root));
  qv::SaveLoader loader(game, saved);
  // Counts entries and not usable units: the local Nighthawk is null after reading but is still
  // one of the three.
  EXPECT_EQ(loader.totalUnits, 3 + 2 + 0);
  struct Call {
    int step;
    double progress;
  };
  std::vector<Call> calls;
  // The limit turns a loader that never finishes into a failed check on done below, where an open
  // loop would hang.
  for (int i = 0; i < 1000; ++i) {
    // Read before the call, because load_step may move on to the next phase. The call that ends a
    // phase is thus listed under that phase, while the progress is the value after the call.
    const int step = loader.loadStep;
    const bool done = loader.load_step(1.0 / 60.0);
    calls.push_back({step, loader.current_progress.progress});
    if (done) break;
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(loader.current_progress.done);
  auto calls_of = [&](int step) {
    std::vector<double> progress;
    for (const Call& c : calls)
      if (c.step == step) progress.push_back(c.progress);
    return progress;
  };
  // Units: three entries of the local faction (the empty one counts), then the computer's two,
  // never two factions in one call; the faction without units is passed over.
  EXPECT_EQ(calls_of(6), (std::vector<double>{0.6, 1.0, 0.0}));
  EXPECT_EQ(calls_of(7), (std::vector<double>{0.0})) << "no ghosts: the phase ends in one call";
  EXPECT_EQ(calls_of(9), (std::vector<double>{1.0}));
  // The station and the cargo ship; the empty entry produces no unit.
  EXPECT_EQ(game.get_player(0)->get_all_units().size(), 2u);
  // The stored 9 is brought down to the hardest level there is, and the load goes on.
  EXPECT_EQ(static_cast<qv::Player_AI*>(game.get_player(1))->difficulty, qv::Opts::AI_HARD);
  EXPECT_EQ(game.get_player(0)->color, 0);
  EXPECT_EQ(game.playerTurn, 0);
}

// Overwrites three bytes at a time in 300 copies of a good save. A round may well load, for
// instance when only preview pixels were hit, so the test asks for no crash, for an error code
// with every refusal, and for at least one refusal.
TEST_F(SaveGameTest, RandomDamageNeverCrashesTheReader) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("fuzz.qvsav"), s.view), platform::OK);
  const std::vector<std::uint8_t> good = qvtest::read_bytes(path("fuzz.qvsav"));
  // The fixed seed makes each run try the same damage, so a failure can be repeated.
  std::mt19937 random(5);
  int refused = 0;
  testing::internal::CaptureStdout();
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes = good;
    for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    qvtest::write_bytes(path("fuzz.qvsav"), bytes);
    SavedGame saved(path("fuzz.qvsav"));
    if (saved.load_game() == nullptr) {
      ++refused;
      EXPECT_NE(saved.get_error(), platform::OK);
    }
  }
  testing::internal::GetCapturedStdout();
  EXPECT_GT(refused, 0);
}

// Checks what the writer makes of references to dead units: a loss the faction could not see stays
// in its memory under an anonymous id, and one it could see is left out. The conversion shows only
// in the file, not in the live memory.
TEST_F(SaveGameTest, RememberedUnitsThatDiedAreSavedAsTheFactionWouldBelieve) {
  Scenario s;
  qv::Game& game = *s.match.game;
  auto& ai = static_cast<qv::Player_AI&>(s.match.player(1));
  // Two local stations the computer faction remembers, both destroyed: one on a tile it cannot see,
  // one in its sight; and a remembered ship that died.
  qv::QVTile* out = &s.match.tile(0, 6);
  out->set_unit_vis(1, 0);  // out of the computer faction's sight
  auto& hidden = static_cast<qv::CommandStation&>(s.match.place(0, QV::UNIT_COMMAND_STATION, out->x, out->y));
  auto& seen = static_cast<qv::CommandStation&>(s.match.place(0, QV::UNIT_COMMAND_STATION, 6, 2));
  // The two stations differ only in whether the computer faction sees their tile, so both sides of
  // that are made sure of before going on.
  ASSERT_FALSE(out->is_visible(1));
  ASSERT_TRUE(s.match.tile(6, 2).is_visible(1));
  qv::FactionAssets* memory = ai.factionManager->get_assets(0);
  memory->stations.push_back({out, qv::UnitRef(&hidden)});
  // Placing a unit in sight may already have entered it in the memory. The entry is added only if
  // it is lacking, here and for the cargo ship, so that no unit is remembered twice.
  if (!memory->has_station_tile(s.match.tile(6, 2))) memory->stations.push_back({&s.match.tile(6, 2), qv::UnitRef(&seen)});
  hidden.set_strength(0);
  seen.set_strength(0);
  qv::Unit* cargo = s.match.tile(4, 2).get_unit();
  if (memory->ships[QV::UNIT_CARGOSHIP].empty()) memory->ships[QV::UNIT_CARGOSHIP].push_back({qv::UnitRef(cargo), 1});
  cargo->set_strength(0);
  // Turning a dead unit into an anonymous one takes a new id, so the live counter is noted here to
  // show that the writer does not draw on it.
  const int counter = ai.factionManager->freedID;

  ASSERT_EQ(qvtest::save_match(game, path("dead.qvsav"), s.view), platform::OK);
  EXPECT_EQ(ai.factionManager->freedID, counter) << "saving leaves the live memory alone";
  std::shared_ptr<SavedGame> saved = qvtest::read_save(path("dead.qvsav"));
  ASSERT_EQ(saved->get_error(), platform::OK);
  const auto& factions = saved->loadedGame->playerMemory[1];
  const auto local = std::find_if(factions.begin(), factions.end(), [](const auto& f) { return f.faction == 0; });
  ASSERT_NE(local, factions.end());
  int largest = 0;
  bool hiddenKept = false;
  for (const auto& e : local->stations) {
    EXPECT_FALSE(e.tile->x == 6 && e.tile->y == 2) << "a station that died in sight is forgotten";
    if (e.tile->x == out->x && e.tile->y == out->y) {
      hiddenKept = true;
      // The entry keeps its tile but no longer names a unit: an id above 0 and a null station are
      // the marks of an anonymous one.
      EXPECT_GT(e.id, 0);
      EXPECT_EQ(e.station, nullptr);
    }
    largest = std::max(largest, e.id);
  }
  EXPECT_TRUE(hiddenKept);
  for (const auto& [type, ships] : local->ships) {
    if (type == QV::UNIT_CARGOSHIP) {
      EXPECT_TRUE(ships.empty());
    }
    for (const auto& e : ships) largest = std::max(largest, e.id);
  }
  // The next id given out after loading comes from this counter, so it has to lie above every id
  // in the saved memory, or two different units would share one.
  EXPECT_GT(saved->loadedGame->playerMemoryFreedIDs[1], largest);
}

TEST_F(SaveGameTest, AFactionWithoutUnitsWritesACompleteEmptyBlock) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("e.qvsav"), s.view), platform::OK);
  const std::vector<std::uint8_t> bytes = qvtest::read_bytes(path("e.qvsav"));
  // The third entry of the offset table that begins 43 bytes after the header belongs to faction
  // 2.
  const std::size_t block = qvtest::read_u64(bytes, 49 + 36 + 43 + 16);
  // The number of units is stored in two bytes, the low one first.
  EXPECT_EQ(bytes[block + 9] | bytes[block + 10] << 8, 0);
  // A block is 34 bytes plus its handle, here 34 + 5 = 39. The unit table's offset is filled in
  // although the table is empty, and it points right behind the block.
  EXPECT_EQ(qvtest::read_u64(bytes, block), block + 34 + 5);  // handle "Empty", no unit table
  std::shared_ptr<SavedGame> saved = qvtest::read_save(path("e.qvsav"));
  ASSERT_EQ(saved->get_error(), platform::OK);
  EXPECT_TRUE(saved->loadedGame->playerUnits[2].empty());
  EXPECT_EQ(saved->loadedGame->playerHandles[2], "Empty");
  EXPECT_EQ(saved->loadedGame->playerSnapshots[2].size(), 2u);
}

// A faction whose planner is at work on its turn.
class PlanningFaction : public qv::Player {
 public:
  using Player::Player;
  // Stands in for a planner in the middle of its work, without starting one; the writer has to
  // refuse a match while this is true.
  bool planner_running() const override { return true; }
};

// Tries each way in which a save can be refused or abandoned and compares the previous file byte
// for byte after each one.
TEST_F(SaveGameTest, ASaveThatCannotBeMadeLeavesThePreviousFileAlone) {
  Scenario s;
  ASSERT_EQ(qvtest::save_match(*s.match.game, path("keep.qvsav"), s.view), platform::OK);
  const std::vector<std::uint8_t> before = qvtest::read_bytes(path("keep.qvsav"));

  qv::Game empty(3);  // no board, no factions
  EXPECT_EQ(qvtest::save_match(empty, path("keep.qvsav")), platform::ERR_INVALID_PARAMETER);
  EXPECT_EQ(qvtest::read_bytes(path("keep.qvsav")), before);

  // A computer faction at work on its turn: its memory is not to be read.
  qv::Game planning(3);
  // This match has a board and factions, unlike the one above, so the running planner is the
  // reason left for refusing it.
  planning.set_arena(qvtest::make_arena(4, 4, {}, {}));
  std::vector<std::unique_ptr<qv::Player>> factions;
  factions.push_back(std::make_unique<qv::Player>(&planning, 0, 0));
  factions.push_back(std::make_unique<PlanningFaction>(&planning, 1, 1));
  planning.set_players(std::move(factions));
  EXPECT_EQ(qvtest::save_match(planning, path("keep.qvsav")), platform::ERR_INVALID_PARAMETER);
  EXPECT_EQ(qvtest::read_bytes(path("keep.qvsav")), before);

  // A file opened for writing and closed without a save.
  { SavedGame unused(path("keep.qvsav"), platform::File::WRITE); }
  EXPECT_EQ(qvtest::read_bytes(path("keep.qvsav")), before);

  // A file opened for reading is not written.
  SavedGame reading(path("keep.qvsav"));
  EXPECT_EQ(reading.save(*s.match.game, s.view), platform::ERR_INVALID_PARAMETER);
  reading.close();
  EXPECT_EQ(qvtest::read_bytes(path("keep.qvsav")), before);
  // Looks at the whole folder, so a leftover from any of the attempts above would show, whatever
  // its name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "keep.qvsav") << "no temporary file is left behind";
}

// These tests pass bare file names to QVIO and QVIOSaves, which place them in the save folder,
// while SaveGameTest hands over full paths.
class SaveFileTest : public qvtest::DataHomeTest {};

TEST_F(SaveFileTest, NamesThatWouldLeaveTheSaveFolderAreRefused) {
  qv::QVIO::init_directories();
  Scenario s;
  const std::filesystem::path folder = qv::QVIO::PATH_SAVE();
  // Names that other systems read as a drive or a folder stay names in the save folder here: no
  // save is written under them, and reading one looks in the save folder only.
  const std::pair<const char*, platform::Error> cases[] = {
      {"../out.qvsav", platform::ERR_INVALID_PARAMETER}, {"sub/out.qvsav", platform::ERR_INVALID_PARAMETER},
      {"/tmp/out.qvsav", platform::ERR_INVALID_PARAMETER}, {"..", platform::ERR_INVALID_PARAMETER},
      {".", platform::ERR_INVALID_PARAMETER},           {"", platform::ERR_INVALID_PARAMETER},
      {"sub\\out.qvsav", platform::ERR_FILE_NOT_FOUND}, {"C:out.qvsav", platform::ERR_FILE_NOT_FOUND},
  };
  // Saving answers every name here with the same error, while reading tells two kinds apart: names
  // with a slash, dot names and the empty name are refused outright, but a backslash or a colon is
  // an ordinary character here, so such a name is looked for and not found.
  for (const auto& [name, readError] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(qv::QVIOSaves::save_file(*s.match.game, name, s.view), platform::ERR_INVALID_PARAMETER);
    EXPECT_EQ(qv::QVIOSaves::load_header(name)->get_error(), readError);
    std::shared_ptr<SavedGame> whole = qv::QVIOSaves::load_file(name);
    EXPECT_EQ(whole->get_error(), readError);
    EXPECT_EQ(whole->loadedGame, nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "out.qvsav"));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(SaveFileTest, TheLongestNameTheSaveWindowTakesIsWrittenAndListed) {
  qv::QVIO::init_directories();
  Scenario s;
  const std::size_t most = platform::File::max_target_name_length(qv::QVIO::PATH_SAVE());
  // The extension .qvsav has six characters, so a stem of most - 6 gives a file name of exactly
  // the greatest length.
  const std::string longest = qv::QVIO::with_save_extension(std::string(most - 6, 'n'));
  ASSERT_EQ(qv::QVIO::save_name_error(longest), "");
  ASSERT_EQ(qv::QVIOSaves::save_file(*s.match.game, longest, s.view), platform::OK);
  std::vector<qv::QVIO::SaveEntry> listed;
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].fileName, longest);
  EXPECT_EQ(qv::QVIOSaves::load_file(longest)->get_error(), platform::OK);
}

TEST_F(SaveFileTest, AFailedWriteKeepsThePreviousSaveWhole) {
  qv::QVIO::init_directories();
  Scenario s;
  ASSERT_EQ(qv::QVIOSaves::save_file(*s.match.game, "keep.qvsav", s.view), platform::OK);
  std::filesystem::path file;
  ASSERT_EQ(qv::QVIO::save_path("keep.qvsav", file), platform::OK);
  const std::vector<std::uint8_t> before = qvtest::read_bytes(file);
  // Changes the match after the first save, so a file replaced by the new state would differ from
  // the bytes noted above.
  s.match.place(0, QV::UNIT_AURORA, 8, 1);
  {
    // Half the earlier size is too little for the larger match, so the write breaks off partway.
    // The limit covers only this block, and the checks after it run without one.
    qvtest::FileSizeLimit limit(before.size() / 2);
    EXPECT_NE(qv::QVIOSaves::save_file(*s.match.game, "keep.qvsav", s.view), platform::OK);
  }
  EXPECT_EQ(qvtest::read_bytes(file), before);
  std::unique_ptr<SavedGame> header = qv::QVIOSaves::load_header("keep.qvsav");
  EXPECT_EQ(header->get_error(), platform::OK);
  header->close();
  std::shared_ptr<SavedGame> whole = qv::QVIOSaves::load_file("keep");
  EXPECT_NE(whole->get_error(), platform::OK) << "names get no extension here";
  whole = qv::QVIOSaves::load_file("keep.qvsav");
  EXPECT_EQ(whole->get_error(), platform::OK);
  EXPECT_EQ(qv::QVIOSaves::load_file("../keep.qvsav")->get_error(), platform::ERR_INVALID_PARAMETER);
}

}  // namespace

namespace {

// A disk that fills up anywhere in a save (in the tiles, at an offset patched after the fact, at the
// last flush) reports that the file could not be written, and the previous save stays whole.
TEST_F(SaveFileTest, ADiskThatFillsUpAnywhereInASaveReportsTheWriteFailure) {
  qv::QVIO::init_directories();
  Scenario s;
  ASSERT_EQ(qv::QVIOSaves::save_file(*s.match.game, "full.qvsav", s.view), platform::OK);
  std::filesystem::path file;
  ASSERT_EQ(qv::QVIO::save_path("full.qvsav", file), platform::OK);
  const std::vector<std::uint8_t> before = qvtest::read_bytes(file);
  s.match.place(0, QV::UNIT_AURORA, 8, 1);
  // Each round allows 97 bytes more: 16, 113, 210 and so on. As 97 is one more than a multiple of
  // 8, the breaks do not keep landing at the same place within eight-byte fields.
  for (std::size_t room = 16; room < before.size(); room += 97) {
    SCOPED_TRACE(room);
    // Declared outside the block so that the result is checked, and the old file read, after the
    // limit has been lifted.
    platform::Error saved = platform::OK;
    {
      qvtest::FileSizeLimit limit(room);
      saved = qv::QVIOSaves::save_file(*s.match.game, "full.qvsav", s.view);
    }
    ASSERT_EQ(saved, platform::ERR_FILE_CANT_WRITE);
    ASSERT_EQ(qvtest::read_bytes(file), before);
  }
  std::vector<qv::QVIO::SaveEntry> listed;
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  ASSERT_EQ(listed.size(), 1u) << "no temporary file is left";
}

// The player's files in the save folder, whatever their names: each one is either listed and then
// previewed, loaded and deleted like any other, or neither listed nor opened.
TEST_F(SaveFileTest, EverySaveTheListShowsOpensAndDeletesAndNoOtherOpens) {
  qv::QVIO::init_directories();
  Scenario s;
  ASSERT_EQ(qv::QVIOSaves::save_file(*s.match.game, "model.qvsav", s.view), platform::OK);
  const std::filesystem::path folder = qv::QVIO::PATH_SAVE();
  const std::vector<std::uint8_t> bytes = qvtest::read_bytes(folder / "model.qvsav");
  // Only its bytes are needed from here on; left in the folder, it would turn up in the list as
  // one name too many.
  std::filesystem::remove(folder / "model.qvsav");
  // Names made elsewhere (another system, a file manager): every one a real save.
  const std::vector<std::string> shown = {
      "colon: round 2", "back\\slash", "what?", "star*", "quote\"", "pipe|", "100%", "<angle>", " leading space",
      "trailing space ", "no\u00a0break inside", "Zo\u00eb \u65e5\u672c", ".hidden", "e\u0301", "Caps",
  };
  // Names that are refused: blank or invisible characters only, control characters, bytes that are
  // not valid UTF-8 (such as a first byte without its second), and no name at all. A no-break
  // space within other text is fine, as the list above shows.
  const std::vector<std::string> hidden = {
      "\u00a0", "\u3000", "\u200b", "\u00a0\u200b\u3000", " ", "tab\tin", "new\nline", "\xff\xfe", "cut\xc3", "nel\u0085",
      "",
  };
  // One name gets its extension in capitals, which must not keep it out of the list.
  for (const std::string& name : shown) qvtest::write_bytes(folder / (name + (name == "Caps" ? ".QVSAV" : ".qvsav")), bytes);
  for (const std::string& name : hidden) qvtest::write_bytes(folder / (name + ".qvsav"), bytes);
  // Three entries that end like saves but are none: a named pipe, a folder and a link whose target
  // does not exist. Opening a pipe to read normally waits for a writer, so the reader has to turn
  // it away without waiting.
  ASSERT_EQ(::mkfifo((folder / "fifo.qvsav").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.qvsav");
  std::filesystem::create_symlink(folder / "missing", folder / "dangling.qvsav");

  std::vector<qv::QVIO::SaveEntry> listed;
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  std::vector<std::string> names;
  for (const auto& entry : listed) names.push_back(entry.name);
  std::vector<std::string> expected = shown;
  // Both lists are sorted, because the order in which saves are listed is not what this test is
  // about.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const auto& entry : listed) {
    SCOPED_TRACE(entry.fileName);
    // The name shown is the file name without its extension, and the two have to agree for every
    // entry, as the player picks by one and the game opens by the other.
    EXPECT_EQ(qv::QVIO::shown_name(entry.fileName), entry.name);
    std::unique_ptr<SavedGame> header = qv::QVIOSaves::load_header(entry.fileName);
    EXPECT_EQ(header->get_error(), platform::OK);
    EXPECT_EQ(header->numPlayers, 3);
    header->close();
    std::shared_ptr<SavedGame> whole = qv::QVIOSaves::load_file(entry.fileName);
    EXPECT_EQ(whole->get_error(), platform::OK);
    EXPECT_NE(whole->loadedGame, nullptr);
    whole->close();
    EXPECT_EQ(qv::QVIO::delete_save(entry.fileName), platform::OK);
    EXPECT_FALSE(std::filesystem::exists(folder / entry.fileName));
  }
  for (const std::string& name : hidden) {
    // Every file here holds the bytes of a real save, so the refusal can come only from the name.
    // Deleting is refused in the same way, and the file has to stay.
    SCOPED_TRACE(name);
    const std::string fileName = name + ".qvsav";
    EXPECT_EQ(qv::QVIOSaves::load_header(fileName)->get_error(), platform::ERR_INVALID_PARAMETER);
    EXPECT_EQ(qv::QVIO::delete_save(fileName), platform::ERR_INVALID_PARAMETER);
    EXPECT_TRUE(std::filesystem::exists(folder / fileName)) << "left alone";
  }
  // What is no regular file fails at once.
  EXPECT_EQ(qv::QVIOSaves::load_header("fifo.qvsav")->get_error(), platform::ERR_FILE_CANT_OPEN);
  EXPECT_EQ(qv::QVIOSaves::load_file("fifo.qvsav")->get_error(), platform::ERR_FILE_CANT_OPEN);
  EXPECT_EQ(qv::QVIOSaves::load_header("folder.qvsav")->get_error(), platform::ERR_FILE_CANT_OPEN);
  EXPECT_EQ(qv::QVIOSaves::save_file(*s.match.game, "fifo.qvsav", s.view), platform::ERR_FILE_CANT_OPEN);
  // Saving to the pipe's name must not replace the pipe with a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo.qvsav"));
}

// Saving writes only names the save window takes, even over a listed save whose name it does not.
TEST_F(SaveFileTest, SavingWritesNoNameThePlayerCouldNotHaveTyped) {
  qv::QVIO::init_directories();
  Scenario s;
  // Stricter than reading: names like what? or one with a leading space open when they are already
  // in the folder, but are not written. The last one fails for having no extension, as saving adds
  // none.
  for (const char* name : {"what?.qvsav", " lead.qvsav", "trail .qvsav", "\u00a0.qvsav", "\u200bzero.qvsav", "plain"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(qv::QVIOSaves::save_file(*s.match.game, name, s.view), platform::ERR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(std::filesystem::is_empty(qv::QVIO::PATH_SAVE()));
  // A no-break space between letters and an extension in capitals are both accepted, so the check
  // is not simply one for plain characters.
  EXPECT_EQ(qv::QVIOSaves::save_file(*s.match.game, "no\u00a0break.QVSAV", s.view), platform::OK);
}

// Names that differ only in the case of the extension are one save.
TEST_F(SaveFileTest, TheExtensionInAnyCaseIsOneSave) {
  qv::QVIO::init_directories();
  const std::filesystem::path folder = qv::QVIO::PATH_SAVE();
  // Taken once, so that two files written with the same minutesAgo get exactly the same time,
  // which the tie at the end needs.
  const auto now = std::filesystem::file_time_type::clock::now();
  // Writes a single byte, which is no valid save: finding and listing go by name and time and do
  // not need the contents. The time is set after the bytes, because writing would renew it. A
  // larger minutesAgo makes an older file.
  const auto write = [&](const std::string& name, int minutesAgo) {
    qvtest::write_bytes(folder / name, {1});
    std::filesystem::last_write_time(folder / name, now - std::chrono::minutes(minutesAgo));
  };
  write("qv.QVSAV", 5);
  std::optional<qv::QVIO::SaveEntry> found = qv::QVIO::find_save("qv");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fileName, "qv.QVSAV");
  // Any spelling of the extension leads to the one file present, and the answer carries the
  // spelling found on disk, not the one asked for.
  for (const char* asked : {"qv.qvsav", "qv.QvSaV", "qv.QVSAV"}) {
    found = qv::QVIO::find_save(asked);
    ASSERT_TRUE(found) << asked;
    EXPECT_EQ(found->fileName, "qv.QVSAV") << asked;
  }
  EXPECT_FALSE(qv::QVIO::find_save("QV")) << "the name itself keeps its case";
  EXPECT_FALSE(qv::QVIO::find_save("q"));

  // Both spellings (written by an older game): listed once, as the newer file.
  write("qv.qvsav", 10);
  write("other.qvsav", 1);
  std::vector<qv::QVIO::SaveEntry> listed;
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  // Three files but two saves. other.qvsav is one minute old and comes first; of the two qv files
  // the one of five minutes stands for the save, ahead of the one of ten.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].fileName, "other.qvsav");
  EXPECT_EQ(listed[1].fileName, "qv.QVSAV");
  EXPECT_EQ(qv::QVIO::find_save("qv")->fileName, "qv.QVSAV");
  EXPECT_EQ(qv::QVIO::find_save("qv.qvsav")->fileName, "qv.qvsav") << "named exactly, it stands for itself";
  // Now two minutes old, the lower-case file is newer than the other spelling's five and takes its
  // place; other.qvsav, at one minute, stays first.
  write("qv.qvsav", 2);
  // The vector still holds the earlier result, and a size of 2 afterwards shows that list_saves
  // replaces the contents and does not append.
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1].fileName, "qv.qvsav");
  EXPECT_EQ(qv::QVIO::find_save("qv")->fileName, "qv.qvsav");
  // At the same time the game's own spelling stands for the save.
  write("qv.QVSAV", 2);
  ASSERT_EQ(qv::QVIO::list_saves(listed), platform::OK);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1].fileName, "qv.qvsav");
}

}  // namespace
