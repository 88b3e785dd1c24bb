// The reader's range and bound checks, each at its bound (the file loads) and one past it (refused
// with its log line), record by record; and saves of every map size with the local faction at every
// position.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/opts.h"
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
using qvtest::SaveLayout;
using Bytes = std::vector<std::uint8_t>;

// The cases below spell these sizes out in their expected log lines: "12, 7" is one past the last
// column, "11, 8" one past the last row, "Player: 3" one past the last faction. A change here
// needs those strings, and the tiles placed by hand such as (10, 1), changed with it.
constexpr int W = 12;
constexpr int H = 8;
constexpr int P = 3;

// The test of the reals needs at least one star tile and one asteroid tile from this terrain;
// without them its count of fields falls short.
qvtest::TileTerrain terrain_at(int x, int y) { return qvtest::mixed_terrain(x, y); }

// Three factions on a 12 x 8 board, each field of the file at or near its bound: the local faction 0
// with a station whose queue is full, a Nighthawk and a cargo ship (its last unit); computer faction
// 1 with a station and a Thananos, remembering both other factions; computer faction 2 (the last)
// with a Nighthawk and a cargo ship, whose ghost stands on (10, 1) and whose station change sits on
// the last tile.
struct BoundsMatch {
  // Faction 0 is local, so factions 1 and 2 are played by the computer and can hold a memory. The
  // order of the place() calls matters: a unit's index in the file follows it, giving faction 0
  // its station at 0, the Nighthawk at 1 and the cargo ship at 2, and the tests address units by
  // those numbers.
  BoundsMatch() : match(W, H, P, 0, terrain_at) {
    qv::Game& game = *match.game;
    auto& station = static_cast<qv::CommandStation&>(match.place(0, QV::UNIT_COMMAND_STATION, 2, 2));
    // Four items fill the queue, so the "build queue" case needs no edit at its bound and only
    // writes 5 to go past it.
    for (int type : {QV::UNIT_NIGHTHAWK, QV::UNIT_MPA, QV::UNIT_AURORA, QV::UNIT_CARGOSHIP})
      station.buildQueue.push_back(std::make_shared<qv::BuildItem>(qv::unit_data(type)));
    match.place(0, QV::UNIT_NIGHTHAWK, 3, 4);
    // Kept because faction 1's memory below has to refer to this very unit, not to an anonymous
    // id.
    cargo = &match.place(0, QV::UNIT_CARGOSHIP, 4, 2);
    match.place(1, QV::UNIT_COMMAND_STATION, 9, 5);
    match.place(1, QV::UNIT_THANANOS, 5, 3);
    match.place(2, QV::UNIT_NIGHTHAWK, 7, 6);
    match.place(2, QV::UNIT_CARGOSHIP, 8, 1);

    // The cast holds only while faction 1 is a computer faction, which depends on the local
    // faction passed to the match above.
    auto& ai = static_cast<qv::Player_AI&>(match.player(1));
    qv::FactionAssets* memory = ai.factionManager->get_assets(0);
    // Cleared first so that the entry pushed next is the one at index 0, where the cases look for
    // it. The same goes for the cargo ships and stations below.
    memory->ships[QV::UNIT_GAUMOND].clear();
    memory->ships[QV::UNIT_GAUMOND].push_back({qv::UnitRef::anonymous(5), 3});
    memory->ships[QV::UNIT_CARGOSHIP].clear();
    // A reference to a real unit, written to the file as the unit's index (2), whereas an
    // anonymous id is written as a negative number.
    memory->ships[QV::UNIT_CARGOSHIP].push_back({qv::UnitRef(cargo), 1});
    memory->stations.clear();
    // Column 0 of the last row: the row is at its bound already, and the column case can move the
    // entry to column 11 and still be on the board.
    memory->stations.push_back({&match.tile(0, 7), qv::UnitRef::anonymous(9)});
    // One above the largest anonymous id remembered, which is 9. The loaded game is expected to
    // come back with the same 10.
    ai.factionManager->freedID = 10;

    // Faction 2 is the last one, so this field is at its upper bound without an edit; 3 is
    // refused.
    game.get_arena()->get_tile(7, 1)->lastSightedTerritory = 2;
    auto ghost = match.player(2).get_ghost(QV::UNIT_COMMAND_STATION);
    // Set before the ghost is handed over: after the std::move below, the local pointer no longer
    // holds it. The tile keeps what add_child returns.
    ghost->position = match.tile(10, 1).get_world_loc_3d();
    match.tile(10, 1).ghostUnit = game.ghostUnits->add_child(std::move(ghost));
    // The last column, last row, last faction and last colour, so each of the four station-change
    // cases has only to write one past. In the file they are the bytes 1 to 4 after the start of
    // the record.
    game.turnStations.push_back({true, &match.tile(W - 1, H - 1), 2, QV::PLAYER_COLOR_COUNT - 1});
    // Taken last, so that the snapshots see all the units placed above.
    for (qv::Player* p : game.get_players()) p->turns.push_back(qv::Player::turn_snapshot(*p, nullptr));
  }

  qvtest::AiMatchFixture match;
  qv::Unit* cargo = nullptr;
};

// Each test starts from the bytes of one valid save and edits a copy. The offsets in layout are
// measured on the unedited file; they stay right in an edited copy because edits overwrite bytes
// in place or append at the end, and do not insert.
class SaveBoundsTest : public ::testing::Test {
 protected:
  // The match lives only for this call; the tests work from the bytes alone. A fatal failure here
  // keeps the test body from running, so no test edits an empty file.
  void SetUp() override {
    BoundsMatch m;
    ASSERT_EQ(qvtest::save_match(*m.match.game, dir.path() / "good.qvsav"), platform::OK);
    good = qvtest::read_bytes(dir.path() / "good.qvsav");
    layout = SaveLayout::of(good);
  }

  // The outcome of one load. The save is kept for refused files too, since the error code is read
  // from it, and units looked at through loadedGame stay valid only as long as the save is held.
  struct Result {
    std::shared_ptr<SavedGame> save;
    std::string log;
    platform::Error error() const { return save->get_error(); }
  };
  // Overwrites the same file on each call, so a result must not depend on the file staying as it
  // was. The reader reports its reasons on standard output, which is captured around the read
  // alone; googletest allows one such capture at a time, so calls cannot be nested.
  Result load(const Bytes& bytes) {
    qvtest::write_bytes(dir.path() / "case.qvsav", bytes);
    testing::internal::CaptureStdout();
    Result r;
    r.save = qvtest::read_save(dir.path() / "case.qvsav");
    r.log = testing::internal::GetCapturedStdout();
    return r;
  }
  // Appends `size` bytes from `from` to the end of the file and points the 64-bit field there, so
  // that the part ends exactly where the file does.
  static void move_to_end(Bytes& b, std::size_t field, std::size_t from, std::size_t size) {
    // Taken before the copy grows the vector, as this is where the moved part will start. The loop
    // indexes b afresh for each byte because push_back may reallocate. The unit-table case passes
    // 16 bytes for two 8-byte entries, then 15, which leaves the second entry with 7.
    const std::size_t at = b.size();
    for (std::size_t i = 0; i < size; ++i) b.push_back(b[from + i]);
    qvtest::write_u64(b, field, at);
  }

  qvtest::TempDir dir;
  Bytes good;
  SaveLayout layout;
};

using Edit = std::function<void(Bytes&, const SaveLayout&)>;

// One check of the reader, tried from both sides. Passing only the bound would not show that the
// check exists, and failing only past it would not show that the bound itself is allowed. pastLog
// has to be specific enough to tell this check from the others, as many of them give the same
// error code.
struct BoundCase {
  const char* name;
  Edit atBound;    // the file still loads (no edit: the saved file is at the bound already)
  Edit pastBound;  // refused with pastLog
  const char* pastLog;
  // The check at its bound passes, but the file then fails another check: only pastLog must not
  // be the reason.
  bool boundFailsLater = false;
};

// For header fields, whose offsets are plain members of SaveLayout: the pointer to member is
// resolved when the edit runs, so the table can be built without naming an offset.
Edit set8(std::size_t SaveLayout::*field, int value) {
  return [field, value](Bytes& b, const SaveLayout& l) { b[l.*field] = static_cast<std::uint8_t>(value); };
}
// For fields found by a lookup, such as one tile's flag. The value is cut to a byte: 255 and 254
// are -1 and -2 when read as signed, which is how the "below" cases of the tile colour and the
// sighted territory sit at and past their lower bound.
Edit at8(std::function<std::size_t(const SaveLayout&)> where, int value) {
  return [where, value](Bytes& b, const SaveLayout& l) { b[where(l)] = static_cast<std::uint8_t>(value); };
}
// As at8, for two bytes. Negative values wrap modulo 65536: the anonymous id -32766 is written as
// 32770.
Edit at16(std::function<std::size_t(const SaveLayout&)> where, int value) {
  return [where, value](Bytes& b, const SaveLayout& l) { qvtest::put_u16(b, where(l), static_cast<std::uint16_t>(value)); };
}

// Guards the case table: a case with an empty atBound relies on the saved file being at the bound
// already. If the match above changes, this test points at the assumption that broke, where the
// table alone would then leave a bound untested.
TEST_F(SaveBoundsTest, TheSavedFileLoadsAndSitsAtTheBoundsTheCasesAssume) {
  const Result r = load(good);
  ASSERT_EQ(r.error(), platform::OK) << r.log;
  const SaveLayout& l = layout;
  EXPECT_EQ(l.players, P);
  const SaveLayout::Block& ai = l.blocks[1];
  EXPECT_EQ(good[ai.factionCount], P - 1) << "faction 1 remembers every other faction";
  EXPECT_EQ(good[ai.factions.back().faction], P - 1);
  EXPECT_EQ(good[ai.factions.back().types.back().type], QV::UNIT_CARGOSHIP);
  EXPECT_EQ(good[l.tile(10, 1).ghostPlayer], P - 1);
  EXPECT_EQ(good[l.tile(7, 6).unitOwner], P - 1);
  EXPECT_EQ(qvtest::get_u16(good, l.tile(4, 2).unitIndex), 2) << "the local cargo ship is the local faction's last unit";
  EXPECT_EQ(good[l.blocks[0].units[0].queueCount], QV::COMMAND_STATION_MAX_QUEUE);
  // Fatal, because back() on an empty vector below would be undefined.
  ASSERT_FALSE(l.turnStations.empty());
  EXPECT_EQ(good[l.turnStations.back() + 1], W - 1);
  EXPECT_EQ(good[l.turnStations.back() + 2], H - 1);
  EXPECT_EQ(good[l.turnStations.back() + 3], P - 1);
  EXPECT_EQ(good[l.turnStations.back() + 4], QV::PLAYER_COLOR_COUNT - 1);
  EXPECT_EQ(r.save->loadedGame->playerMemoryFreedIDs[1], 10);
}

TEST_F(SaveBoundsTest, EveryCheckHoldsAtItsBoundAndRefusesOnePastIt) {
  // Where the memory of faction 1 keeps its entries for faction 0.
  auto memory_type = [](const SaveLayout& l, int type) -> const SaveLayout::MemoryType& {
    // Indexes by position, which equals the unit type only as long as the file lists the types in
    // order from 0. at() throws if the memory has fewer types than that.
    return l.blocks[1].factions[0].types.at(static_cast<std::size_t>(type));
  };
  // The length before any edit. The tile-record edits capture it by value and append nothing, so
  // it is still the real length when they run: at the bound 9 + P = 12 bytes remain from the
  // offset to the end, past it 11.
  const std::size_t fileSize = good.size();
  // The log lines quote the value that was refused, so they change with the edit: writing P into
  // an owner byte gives "PLAYER: 3", and the index there stays what the saved file had.
  const std::vector<BoundCase> cases = {
      // Header.
      {"header size", {}, [](Bytes& b, const SaveLayout& l) { b[2] = static_cast<std::uint8_t>(l.H - 1); },
       "Unable to load header"},
      {"preview length", {}, [](Bytes& b, const SaveLayout&) { b[18] = 3; }, "Unable to load header"},
      {"number of factions, above", {}, set8(&SaveLayout::numPlayers, QV::PLAYER_COLOR_COUNT + 1),
       "Player count out of range"},
      {"number of factions, below", {}, set8(&SaveLayout::numPlayers, 1), "Player count out of range"},
      {"local faction", {}, set8(&SaveLayout::localPlayer, P), "Unable to load local player"},
      {"local faction's colour", set8(&SaveLayout::playerColor, QV::PLAYER_COLOR_COUNT - 1),
       set8(&SaveLayout::playerColor, QV::PLAYER_COLOR_COUNT), "Unable to load map"},
      {"first cloud colour", set8(&SaveLayout::mapColor1, QV::ARENA_COLOR_COUNT - 1),
       set8(&SaveLayout::mapColor1, QV::ARENA_COLOR_COUNT), "Unable to load map"},
      {"second cloud colour", set8(&SaveLayout::mapColor2, QV::ARENA_COLOR_COUNT - 1),
       set8(&SaveLayout::mapColor2, QV::ARENA_COLOR_COUNT), "Unable to load map"},
      {"board width", {}, set8(&SaveLayout::mapWidth, 0), "Unable to load map"},

      // Offsets: at the bound the part ends exactly at the end of the file.
      {"tile records",
       [fileSize](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.tileOffsetField, fileSize - (9 + P)); },
       [fileSize](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.tileOffsetField, fileSize - (9 + P) + 1); },
       "Unable to load tiles. Offset out of range", true},
      {"player block",
       [](Bytes& b, const SaveLayout& l) {
         // The last faction's block without its handle: 34 bytes, its unit table left where it is.
         const SaveLayout::Block& k = l.blocks[2];
         const std::size_t at = b.size();
         for (std::size_t i = 0; i < 11; ++i) b.push_back(b[k.start + i]);
         // Two zero bytes where the handle was: a handle of no characters.
         b.push_back(0), b.push_back(0);
         for (std::size_t i = k.difficulty; i < k.memoryField + 8; ++i) b.push_back(b[i]);
         // 11 bytes before the handle, 2 for the empty handle and 21 from the difficulty to the
         // end of the 8-byte memory offset. The past-bound edit leaves 33 bytes, one short of
         // this. A failure here returns from the lambda only, not from the test.
         ASSERT_EQ(b.size() - at, 34u);
         qvtest::write_u64(b, l.blockFields[2], at);
       },
       [](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.blockFields[2], b.size() - 33); },
       "Unable to load player. Block out of range: Player: 2"},
      {"turn-record list",
       [](Bytes& b, const SaveLayout& l) {
         // The count of records takes two bytes, so an empty list needs exactly these. The
         // past-bound edit leaves one byte, too few for the count.
         b.push_back(0), b.push_back(0);  // no records
         qvtest::write_u64(b, l.blocks[0].recordsField, b.size() - 2);
       },
       [](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.blocks[0].recordsField, b.size() - 1); },
       "Unable to load player. Offset out of range: Player: 0"},
      {"the local faction's empty memory",
       [](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.blocks[0].memoryField, b.size()); },
       [](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.blocks[0].memoryField, b.size() + 1); },
       "Unable to load player. Offset out of range: Player: 0"},
      {"a computer faction's memory",
       [](Bytes& b, const SaveLayout& l) {
         // Unlike the local faction, whose empty memory takes no bytes and may start right at the
         // end of the file, a computer faction's memory has at least its one-byte count. An offset
         // equal to the file's length is therefore past the bound here.
         b.push_back(0);  // remembers nobody
         qvtest::write_u64(b, l.blocks[2].memoryField, b.size() - 1);
       },
       [](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.blocks[2].memoryField, b.size()); },
       "Unable to load player. Offset out of range: Player: 2"},
      {"unit table",
       [](Bytes& b, const SaveLayout& l) { move_to_end(b, l.blocks[2].start, l.blocks[2].table, 16); },
       [](Bytes& b, const SaveLayout& l) {
         // The first entry whole, the second a byte short.
         move_to_end(b, l.blocks[2].start, l.blocks[2].table, 15);
       },
       "Unable to load unit. Unit table out of range: Index: 1"},
      {"unit record",
       [](Bytes& b, const SaveLayout& l) {
         // Unit 0 of the last faction; its offset is the first entry of the unit table, which is
         // why the table's own start serves as the field to redirect.
         const SaveLayout::Unit& hawk = l.blocks[2].units[0];
         move_to_end(b, l.blocks[2].table, hawk.start, hawk.end - hawk.start);
         // Pins the record's size, so that the 43 bytes left by the past-bound edit are known to
         // be just one short.
         ASSERT_EQ(hawk.end - hawk.start, 44u);
       },
       [](Bytes& b, const SaveLayout& l) { qvtest::write_u64(b, l.blocks[2].table, b.size() - 43); },
       "Unable to load unit. Record out of range: Index: 0"},

      // A computer faction's memory.
      {"factions remembered", {}, at8([](const SaveLayout& l) { return l.blocks[1].factionCount; }, P),
       "Unable to load player memory, too many factions: Index: 3 Range: 3"},
      {"remembered faction", {}, at8([](const SaveLayout& l) { return l.blocks[1].factions[1].faction; }, P),
       "Unable to load player memory. Faction out of range: Player: 1 Faction: 3"},
      {"remembered faction that is itself", {}, at8([](const SaveLayout& l) { return l.blocks[1].factions[1].faction; }, 1),
       "Unable to load player memory. Faction out of range: Player: 1 Faction: 1"},
      {"remembered unit type", {},
       at8([](const SaveLayout& l) { return l.blocks[1].factions[1].types.back().type; }, QV::UNIT_MPA),
       "Unable to load player memory. Unit type out of range: 6"},
      {"anonymous id",
       at16([memory_type](const SaveLayout& l) { return memory_type(l, QV::UNIT_GAUMOND).entries[0]; },
            -qv::FactionAssetManager::MAX_FREED_ID),
       at16([memory_type](const SaveLayout& l) { return memory_type(l, QV::UNIT_GAUMOND).entries[0]; },
            -qv::FactionAssetManager::MAX_FREED_ID - 1),
       "Anonymous id out of range: 32767"},
      {"remembered station's column",
       at8([memory_type](const SaveLayout& l) { return memory_type(l, QV::UNIT_COMMAND_STATION).entries[0]; }, W - 1),
       at8([memory_type](const SaveLayout& l) { return memory_type(l, QV::UNIT_COMMAND_STATION).entries[0]; }, W),
       "Unable to load player memory. Station tile out of range: 12, 7"},
      {"remembered station's row",
       at8([memory_type](const SaveLayout& l) { return memory_type(l, QV::UNIT_COMMAND_STATION).entries[0] + 1; }, H - 1),
       at8([memory_type](const SaveLayout& l) { return memory_type(l, QV::UNIT_COMMAND_STATION).entries[0] + 1; }, H),
       "Unable to load player memory. Station tile out of range: 0, 8"},

      // Tiles.
      {"tile row beyond the board", {},
       [](Bytes& b, const SaveLayout& l) {
         // Column 0 is on the board, which leaves the row, 8 where the last is 7, as the only
         // coordinate out of range.
         b[l.tile(1, 0).start] = 0;
         b[l.tile(1, 0).start + 1] = H;
       },
       "Unable to load tile. Tile out of place: 0, 8"},
      {"tile column out of place", {}, [](Bytes& b, const SaveLayout& l) { b[l.tile(1, 1).start] = 2; },
       "Unable to load tile. Tile out of place: 2, 1"},
      {"tile cloud colour, above", at8([](const SaveLayout& l) { return l.tile(3, 3).color; }, QV::ARENA_COLOR_COUNT - 1),
       at8([](const SaveLayout& l) { return l.tile(3, 3).color; }, QV::ARENA_COLOR_COUNT),
       "Unable to load tile. Value out of range: 3, 3"},
      {"tile cloud colour, below", at8([](const SaveLayout& l) { return l.tile(3, 3).color; }, 255),
       at8([](const SaveLayout& l) { return l.tile(3, 3).color; }, 254), "Unable to load tile. Value out of range: 3, 3"},
      {"last sighted territory, above", {}, at8([](const SaveLayout& l) { return l.tile(7, 1).sighted; }, P),
       "Unable to load tile. Value out of range: 7, 1"},
      {"last sighted territory, below", at8([](const SaveLayout& l) { return l.tile(7, 1).sighted; }, 255),
       at8([](const SaveLayout& l) { return l.tile(7, 1).sighted; }, 254), "Unable to load tile. Value out of range: 7, 1"},
      {"star flag", {}, at8([](const SaveLayout& l) { return l.tile(1, 0).starFlag; }, 2),
       "Unable to load tile. Flag out of range: 2"},
      {"asteroid flag", {}, at8([](const SaveLayout& l) { return l.tile(2, 1).asteroidFlag; }, 2),
       "Unable to load tile. Flag out of range: 2"},
      {"unit flag", {}, at8([](const SaveLayout& l) { return l.tile(2, 2).unitFlag; }, 2),
       "Unable to load tile. Flag out of range: 2"},
      {"ghost flag", {}, at8([](const SaveLayout& l) { return l.tile(10, 1).ghostFlag; }, 2),
       "Unable to load tile. Flag out of range: 2"},
      {"tile unit's owner", {}, at8([](const SaveLayout& l) { return l.tile(7, 6).unitOwner; }, P),
       "Unable to load tile unit. Unit index out of range: PLAYER: 3 Index: 0"},
      {"tile unit's index", {}, at16([](const SaveLayout& l) { return l.tile(4, 2).unitIndex; }, 3),
       "Unable to load tile unit. Unit index out of range: PLAYER: 0 Index: 3"},
      {"ghost's faction", {}, at8([](const SaveLayout& l) { return l.tile(10, 1).ghostPlayer; }, P),
       "Unable to load ghost unit player. Player index out of range: 3"},
      {"collector's owner", at8([](const SaveLayout& l) { return l.tile(9, 5).collectors.at(0).owner; }, P - 1),
       at8([](const SaveLayout& l) { return l.tile(9, 5).collectors.at(0).owner; }, P),
       "Unable to load tile collection station. Unit index out of range: Player: 3 Index: 0", true},
      {"collector's index", at16([](const SaveLayout& l) { return l.tile(9, 5).collectors.at(0).index; }, 1),
       at16([](const SaveLayout& l) { return l.tile(9, 5).collectors.at(0).index; }, 2),
       "Unable to load tile collection station. Unit index out of range: Player: 1 Index: 2", true},

      // The station changes since the last turn record.
      {"station change's column", {}, at8([](const SaveLayout& l) { return l.turnStations.back() + 1; }, W),
       "Unable to load station change. Tile out of range: 12, 7"},
      {"station change's row", {}, at8([](const SaveLayout& l) { return l.turnStations.back() + 2; }, H),
       "Unable to load station change. Tile out of range: 11, 8"},
      {"station change's faction", {}, at8([](const SaveLayout& l) { return l.turnStations.back() + 3; }, P),
       "Unable to load station change. Player out of range: 3"},
      {"station change's colour", {}, at8([](const SaveLayout& l) { return l.turnStations.back() + 4; }, QV::PLAYER_COLOR_COUNT),
       "Color: 7"},

      // Unit records.
      {"strength", at8([](const SaveLayout& l) { return l.blocks[0].units[1].strength; }, 1),
       at8([](const SaveLayout& l) { return l.blocks[0].units[1].strength; }, 0),
       "Unable to load unit. Unit without strength: Index: 1"},
      {"build queue", {}, at8([](const SaveLayout& l) { return l.blocks[0].units[0].queueCount; }, 5),
       "Unable to load unit. Build queue too long: 5"},
      {"build item type, above", at8([](const SaveLayout& l) { return l.blocks[0].units[0].queueItems[0]; }, QV::UNIT_MPA),
       at8([](const SaveLayout& l) { return l.blocks[0].units[0].queueItems[0]; }, QV::UNIT_MPA + 1),
       "Unable to load unit. Build item of type out of range: 7"},
      {"build item type, below", at8([](const SaveLayout& l) { return l.blocks[0].units[0].queueItems[0]; }, QV::UNIT_NIGHTHAWK),
       at8([](const SaveLayout& l) { return l.blocks[0].units[0].queueItems[0]; }, QV::UNIT_COMMAND_STATION),
       "Unable to load unit. Build item of type out of range: 0"},
  };
  // The checks in this loop are non-fatal, so one failing case does not hide those after it; the
  // trace adds the case's name to each failure.
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.atBound) {
      // A fresh copy for each edit, so that no case sees the changes of another.
      Bytes bytes = good;
      c.atBound(bytes, layout);
      // Some edits append bytes, and the recorded length has to follow before the file is loaded,
      // or the appended part would lie beyond it.
      qvtest::fix_length(bytes);
      const Result r = load(bytes);
      // For example, the tile records moved to the last 12 bytes pass the offset check, but the
      // bytes there are not the board's tiles. The load may fail, just not for the reason under
      // test.
      if (c.boundFailsLater) {
        EXPECT_EQ(r.log.find(c.pastLog), std::string::npos) << r.log;
      } else {
        EXPECT_EQ(r.error(), platform::OK) << "at the bound: " << r.log;
      }
    }
    // Starts from the saved file again, not from the copy at the bound: the past-bound edits
    // measure from the unextended end of the file.
    Bytes bytes = good;
    c.pastBound(bytes, layout);
    qvtest::fix_length(bytes);
    const Result r = load(bytes);
    EXPECT_EQ(r.error(), platform::ERR_FILE_CORRUPT) << "one past the bound";
    EXPECT_NE(r.log.find("QUENVAR LOAD GAME: "), std::string::npos) << r.log;
    // The error code is shared by all these cases, so this line is what ties the refusal to the
    // intended check.
    EXPECT_NE(r.log.find(c.pastLog), std::string::npos) << r.log;
    // A refused file must leave no half-filled game behind.
    EXPECT_EQ(r.save->loadedGame, nullptr);
  }
}

TEST_F(SaveBoundsTest, TheRecordedLengthMayEqualTheFilesAndNotExceedIt) {
  Bytes longer = good;
  longer.push_back(0);  // a byte more than recorded is left alone
  EXPECT_EQ(load(longer).error(), platform::OK);
  Bytes claims = good;
  // The recorded length is the 64-bit field at byte 6. A file shorter than it claims is reported
  // as ended early, not as corrupt.
  qvtest::write_u64(claims, 6, good.size() + 1);
  EXPECT_EQ(load(claims).error(), platform::ERR_FILE_EOF);
}

TEST_F(SaveBoundsTest, AMemoryReferenceBeyondTheUnitsIsAnAnonymousId) {
  // Offset of the 16-bit reference to the local cargo ship in faction 1's memory of faction 0.
  auto cargo_entry = [](const SaveLayout& l) { return l.blocks[1].factions[0].types[QV::UNIT_CARGOSHIP].entries.at(0); };
  {
    const Result r = load(good);
    ASSERT_EQ(r.error(), platform::OK);
    const auto& ships = r.save->loadedGame->playerMemory[1][0].ships.at(QV::UNIT_CARGOSHIP);
    ASSERT_EQ(ships.size(), 1u);
    // The loaded memory points at the loaded unit itself, so the entry and the unit list must
    // agree on the address.
    EXPECT_EQ(ships[0].unit, r.save->loadedGame->playerUnits[0][2].get()) << "the local faction's last unit";
  }
  Bytes bytes = good;
  // Faction 0 has units 0 to 2. Index 3 is not refused: the entry survives with no unit and with 3
  // as its anonymous id.
  qvtest::put_u16(bytes, cargo_entry(layout), 3);  // one past the local faction's units
  const Result r = load(bytes);
  ASSERT_EQ(r.error(), platform::OK);
  const auto& ships = r.save->loadedGame->playerMemory[1][0].ships.at(QV::UNIT_CARGOSHIP);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0].unit, nullptr);
  EXPECT_EQ(ships[0].id, 3);
}

// The next free id is one above the largest remembered, 10 in the unedited file. With 32766, the
// largest allowed, the sum would leave the range, so it starts again at 1; the id 9 of the
// remembered station plays no part.
TEST_F(SaveBoundsTest, TheLargestAnonymousIdWrapsTheNextFreeId) {
  Bytes bytes = good;
  qvtest::put_u16(bytes, layout.blocks[1].factions[0].types[QV::UNIT_GAUMOND].entries.at(0),
                  static_cast<std::uint16_t>(-qv::FactionAssetManager::MAX_FREED_ID));
  const Result r = load(bytes);
  ASSERT_EQ(r.error(), platform::OK);
  EXPECT_EQ(r.save->loadedGame->playerMemoryFreedIDs[1], 1);
}

TEST_F(SaveBoundsTest, StrengthAboveTheMostIsCutAndAtLeastOneIsKept) {
  // The lowest strength allowed, the most, one above it and the largest byte: the last two both
  // load as 10. Zero is not in the list because it is refused, which the "strength" case covers.
  for (const int stored : {1, 10, 11, 255}) {
    SCOPED_TRACE(stored);
    Bytes bytes = good;
    bytes[layout.blocks[0].units[1].strength] = static_cast<std::uint8_t>(stored);
    const Result r = load(bytes);
    ASSERT_EQ(r.error(), platform::OK);
    EXPECT_EQ(r.save->loadedGame->playerUnits[0][1]->get_strength(), std::min(stored, 10));
  }
}

TEST_F(SaveBoundsTest, EveryRealOfTheFileMustBeFiniteAndWithinAFloat) {
  // Pairs of the name the reader uses in its log line and the byte offset of the number. The name
  // is spliced into the expected message below, so it must match the reader's wording.
  std::vector<std::pair<std::string, std::size_t>> fields;
  for (std::size_t i = 0; i < layout.cameraReals.size(); ++i) fields.emplace_back("camera", layout.cameraReals[i]);
  // One star tile is enough, as is one asteroid tile below; taking them all would add eight loads
  // for each number.
  for (const SaveLayout::Tile& t : layout.tiles) {
    if (!t.starReals.empty()) {
      for (std::size_t at : t.starReals) fields.emplace_back("star", at);
      break;
    }
  }
  for (const SaveLayout::Tile& t : layout.tiles) {
    if (!t.asteroidReals.empty()) {
      for (std::size_t at : t.asteroidReals) fields.emplace_back("asteroid", at);
      break;
    }
  }
  for (std::size_t at : layout.tile(10, 1).ghostReals) fields.emplace_back("ghost unit", at);
  for (const SaveLayout::Block& k : layout.blocks)
    for (const SaveLayout::Unit& u : k.units)
      for (std::size_t at : u.reals) fields.emplace_back("unit", at);
  // 3 camera, 4 star, 7 asteroid and 5 ghost numbers, and 5 for each of the 7 units (3 + 2 + 2 by
  // faction): 54 in all. Without this count, a kind missing from the layout would go untested with
  // no failure.
  ASSERT_EQ(fields.size(), 3u + 4u + 7u + 5u + 7u * 5u);

  // The file holds doubles but the limit is that of a float, so the bound is the largest float,
  // written as a double.
  const double most = std::numeric_limits<float>::max();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [what, at] : fields) {
    SCOPED_TRACE(what + " at byte " + std::to_string(at));
    for (const double fine : {most, -most, 0.0}) {
      Bytes bytes = good;
      qvtest::put_double(bytes, at, fine);
      EXPECT_EQ(load(bytes).error(), platform::OK) << fine;
    }
    // The first value is the next double above the largest float. Converted to float it would
    // round back to that float, so only a check made on the double itself can refuse it. NaN is
    // listed apart from the infinities because its ordered comparisons are all false, and a plain
    // "greater than the most" test would let it through.
    for (const double bad : {std::nextafter(most, inf), -std::nextafter(most, inf), inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()}) {
      Bytes bytes = good;
      qvtest::put_double(bytes, at, bad);
      const Result r = load(bytes);
      EXPECT_EQ(r.error(), platform::ERR_FILE_CORRUPT) << bad;
      EXPECT_NE(r.log.find("QUENVAR LOAD GAME: Unable to load " + what + ". Value out of range"), std::string::npos)
          << r.log;
    }
  }
}

// Each map size with its number of factions, the local faction at every position: each faction
// has a station and a ship, each computer faction remembers the others.
TEST(SaveEveryPosition, EverySaveOfEveryMapSizeLoadsBackWhereverTheLocalFactionStands) {
  // One directory for the whole test; match.qvsav is overwritten at each position.
  qvtest::TempDir dir;
  for (int size = qv::Opts::MAP_SMALL; size <= qv::Opts::MAP_XLARGE; ++size) {
    const qv::OptsVector2i dims = qv::Opts::MAP_SIZES[static_cast<std::size_t>(size)];
    const int factions = qv::Opts::get_players_for_map_size(size);
    for (int local = 0; local < factions; ++local) {
      SCOPED_TRACE(testing::Message() << "map size " << size << ", local faction " << local << " of " << factions);
      qvtest::AiMatchFixture match(dims.x, dims.y, factions, local);
      for (int f = 0; f < factions; ++f) {
        // Each faction gets its own columns, four apart, so no two units share a tile: faction 0
        // stands on (2, 2) and (3, 5), faction 1 on (6, 3) and (7, 6). The board must be at least
        // 4 * factions columns wide and 5 + factions rows high.
        match.place(f, QV::UNIT_COMMAND_STATION, 2 + 4 * f, 2 + f);
        match.place(f, f % 2 ? QV::UNIT_CARGOSHIP : QV::UNIT_NIGHTHAWK, 3 + 4 * f, 5 + f);
        match.player(f).turns.push_back(qv::Player::turn_snapshot(match.player(f), nullptr));
      }
      const std::filesystem::path file = dir.path() / "match.qvsav";
      ASSERT_EQ(qvtest::save_match(*match.game, file), platform::OK);
      testing::internal::CaptureStdout();
      std::shared_ptr<SavedGame> saved = qvtest::read_save(file);
      // Ends the capture before the first assertion, since a fatal failure would otherwise leave
      // the test with output still captured.
      const std::string log = testing::internal::GetCapturedStdout();
      ASSERT_EQ(saved->get_error(), platform::OK) << log;
      EXPECT_EQ(saved->player, local);
      // The last faction's memory offset is the file's length when that faction is the local one.
      const SaveLayout layout = SaveLayout::of(qvtest::read_bytes(file));
      // The whole rebuild for the last position of each size.
      if (local == factions - 1) {
        // The local faction remembers nothing, so its memory is zero bytes long, and as the last
        // part it begins where the file ends. This is the offset that the reader has to accept
        // although no byte follows.
        EXPECT_EQ(layout.blocks.back().memory, std::filesystem::file_size(file));
        qvtest::RebuiltMatch rebuilt(saved);
        ASSERT_TRUE(rebuilt.build());
        // Compares the game rebuilt from the file with the one that was saved, which catches
        // values that load without an error but come back different.
        EXPECT_EQ(qvtest::match_fingerprint(*rebuilt.game), qvtest::match_fingerprint(*match.game));
      }
    }
  }
}

}  // namespace
