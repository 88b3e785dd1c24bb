#include "game/generation/save_game.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>
#include <set>
#include <unordered_map>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "game/match/unit_table.h"
#include "platform/io/log.h"

namespace qv {

namespace {

constexpr int MAX_FACTIONS = QV::PLAYER_COLOR_COUNT;
constexpr int MEMORY_TYPES = 6;  // every unit type but the MPA

std::uint8_t u8(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }
std::uint16_t u16(int value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 65535)); }
std::uint8_t s8(int value) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(value, -128, 127))); }
std::uint16_t s16(int value) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
}
int signed8(std::uint8_t value) { return static_cast<std::int8_t>(value); }
int signed16(std::uint16_t value) { return static_cast<std::int16_t>(value); }

SaveDate local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec};
}

// The living units of a faction in its unit order: they number the units in the file.
struct LivingUnits {
  std::vector<Unit*> list;
  std::unordered_map<const Unit*, int> index;

  explicit LivingUnits(const Player& player) {
    for (Unit* u : player.get_all_units()) {
      if (!u->is_alive()) continue;
      index.emplace(u, static_cast<int>(list.size()));
      list.push_back(u);
    }
  }
  int find(const Unit* unit) const {
    const auto it = index.find(unit);
    return it == index.end() ? -1 : it->second;
  }
};

// Writes at the end of the file and patches fields written before.
class Writer {
 public:
  explicit Writer(platform::File& f) : file(f) {}
  std::uint64_t here() const { return file.get_position(); }
  void patch_64(std::uint64_t at, std::uint64_t value) {
    file.seek(at);
    file.store_64(value);
    file.seek_end();
  }
  void patch_16(std::uint64_t at, std::uint16_t value) {
    file.seek(at);
    file.store_16(value);
    file.seek_end();
  }
  platform::File& file;
};

}  // namespace

LoadedGame::LoadedGame() = default;
LoadedGame::~LoadedGame() = default;
LoadedGame::LoadedGame(LoadedGame&&) noexcept = default;
LoadedGame& LoadedGame::operator=(LoadedGame&&) noexcept = default;

SavedGame::SavedGame(const std::filesystem::path& path, platform::File::Mode mode) : file(path, mode) {}

SavedGame::~SavedGame() { close(); }

platform::Error SavedGame::get_error() const { return error != platform::OK ? error : file.get_error(); }

platform::Error SavedGame::close() {
  if (!file.is_open()) return get_error();
  if (error != platform::OK || (file.get_mode() == platform::File::WRITE && !saved_)) {
    // A save that stopped on its own error, or never ran, must not replace the previous file.
    file.discard();
    return get_error();
  }
  return file.close();
}

bool SavedGame::corrupt(const std::string& why) {
  platform::log_line("QUENVAR LOAD GAME: " + why);
  error = platform::ERR_FILE_CORRUPT;
  return false;
}

// --- writing --------------------------------------------------------------------------------

platform::Error SavedGame::save(const Game& game, const SaveView& view) {
  if (const platform::Error e = get_error(); e != platform::OK) return e;
  const std::vector<Player*>& players = game.get_players();
  // Nothing to save without a board, and a computer faction's memory cannot be read while its
  // planner works on it.
  const bool planning = std::any_of(players.begin(), players.end(), [](const Player* p) { return p->planner_running(); });
  if (file.get_mode() != platform::File::WRITE || !game.arena || players.empty() || planning) {
    error = platform::ERR_INVALID_PARAMETER;
    return error;
  }
  const int P = static_cast<int>(players.size());
  const Arena& arena = *game.arena;
  std::vector<LivingUnits> living;
  for (const Player* p : players) living.emplace_back(*p);
  auto living_index = [&](const Unit* unit, int owner) {
    return owner >= 0 && owner < P && unit ? living[static_cast<std::size_t>(owner)].find(unit) : -1;
  };

  Writer w(file);
  // Header.
  const bool previewOk = view.previewWidth > 0 && view.previewHeight > 0 && view.previewWidth <= 65535 &&
                         view.previewHeight <= 65535 &&
                         view.previewRGB.size() ==
                             static_cast<std::size_t>(view.previewWidth) * static_cast<std::size_t>(view.previewHeight) * 3;
  const std::uint32_t n = previewOk ? static_cast<std::uint32_t>(view.previewRGB.size()) : 0;
  const std::uint32_t H = 49 + n;
  file.store_16(VERSION_INT);
  file.store_32(H);
  file.store_64(0);
  file.store_16(previewOk ? static_cast<std::uint16_t>(view.previewWidth) : 0);
  file.store_16(previewOk ? static_cast<std::uint16_t>(view.previewHeight) : 0);
  file.store_32(n);
  if (previewOk) file.store_buffer(view.previewRGB);
  const SaveDate now = local_now();
  file.store_8(u8(now.day));
  file.store_8(u8(now.month));
  file.store_16(u16(now.year));
  file.store_8(u8(now.hour));
  file.store_8(u8(now.minute));
  file.store_64(static_cast<std::uint64_t>(now.second));
  const Player* local = game.get_player(game.thisPlayer);
  file.store_8(u8(P));
  file.store_8(game.alliedAI ? 1 : 0);
  file.store_8(u8(game.thisPlayer));
  file.store_8(u8(local ? local->color : 0));
  file.store_8(u8(arena.get_map_width()));
  file.store_8(u8(arena.get_map_height()));
  file.store_8(u8(arena.get_color_int_scheme1()));
  file.store_8(u8(arena.get_color_int_scheme2()));
  file.store_8(view.musicStopped ? 1 : 0);
  file.store_8(game.allVis ? 1 : 0);
  file.store_8(game.noFog ? 1 : 0);
  file.store_16(u16(local ? static_cast<int>(local->turns.size()) : 0));

  // Body.
  file.store_64(static_cast<std::uint64_t>(H) + 43 + 8 * static_cast<std::uint64_t>(P));
  file.store_64(game.rseed);
  file.store_8(view.gridVisible ? 1 : 0);
  file.store_8(view.quickInfoVisible ? 1 : 0);
  file.store_8(u8(view.zoomToAttacks));
  file.store_double(view.camLoc.x);
  file.store_double(view.camLoc.z);
  file.store_double(view.camZoom);
  const std::uint64_t playerTable = w.here();
  for (int i = 0; i < P; ++i) file.store_64(0);

  // Tiles.
  for (const auto& owned : arena.get_arena()) {
    const QVTile& tile = *owned;
    file.store_8(u8(tile.x));
    file.store_8(u8(tile.y));
    file.store_8(s8(tile.get_color()));
    file.store_8(s8(tile.lastSightedTerritory));
    for (int i = 0; i < P; ++i) file.store_8(tile.is_mapped(i) ? 1 : 0);
    if (const auto& star = tile.get_star_props()) {
      file.store_8(1);
      file.store_double(star->translation.x);
      file.store_double(star->translation.y);
      file.store_double(star->translation.z);
      file.store_double(star->scale);
    } else {
      file.store_8(0);
    }
    if (const auto& rock = tile.get_asteroid_props()) {
      file.store_8(1);
      file.store_8(u8(rock->meshIndex));
      file.store_double(rock->translation.x);
      file.store_double(rock->translation.y);
      file.store_double(rock->translation.z);
      file.store_double(rock->rotation.x);
      file.store_double(rock->rotation.y);
      file.store_double(rock->rotation.z);
      file.store_double(rock->scale);
    } else {
      file.store_8(0);
    }
    const int owner = tile.get_player_number();
    const int unitIndex = living_index(tile.get_unit(), owner);
    if (unitIndex >= 0) {
      file.store_8(1);
      file.store_8(u8(owner));
      file.store_16(u16(unitIndex));
    } else {
      file.store_8(0);
    }
    const GhostUnit* ghost = tile.ghostUnit;
    if (ghost && ghost->playerNum >= 0 && ghost->playerNum < P) {
      file.store_8(1);
      file.store_8(u8(ghost->playerNum));
      file.store_double(ghost->position.x);
      file.store_double(ghost->position.z);
      file.store_double(ghost->rotation.x);
      file.store_double(ghost->rotation.y);
      file.store_double(ghost->rotation.z);
    } else {
      file.store_8(0);
    }
    std::vector<std::pair<int, int>> collectors;
    for (const QVTile::Collector& c : tile.get_collectors()) {
      const int index = living_index(c.station, c.playerNumber);
      if (index >= 0) collectors.emplace_back(c.playerNumber, index);
    }
    const std::size_t count = std::min<std::size_t>(collectors.size(), 255);
    file.store_8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      file.store_8(u8(collectors[i].first));
      file.store_16(u16(collectors[i].second));
    }
  }

  // Station changes since the last turn record; like a turn record it holds at most 255, the oldest.
  const std::size_t changes = std::min<std::size_t>(game.turnStations.size(), MAX_TURN_STATIONS);
  file.store_8(static_cast<std::uint8_t>(changes));
  for (std::size_t i = 0; i < changes; ++i) {
    const StationChange& c = game.turnStations[i];
    file.store_8(c.add ? 1 : 0);
    file.store_8(u8(c.tile ? c.tile->x : 0));
    file.store_8(u8(c.tile ? c.tile->y : 0));
    file.store_8(u8(c.player));
    file.store_8(u8(c.color));
  }

  // Faction blocks.
  for (int i = 0; i < P; ++i) {
    const Player& p = *players[static_cast<std::size_t>(i)];
    const LivingUnits& units = living[static_cast<std::size_t>(i)];
    const auto* ai = dynamic_cast<const Player_AI*>(&p);
    const bool isLocal = p.is_local_player();
    const std::uint64_t block = w.here();
    w.patch_64(playerTable + 8 * static_cast<std::uint64_t>(i), block);
    const std::string handle = p.handle.substr(0, 65535);
    const int U = std::min<int>(static_cast<int>(units.list.size()), 65535);
    file.store_64(0);
    file.store_8(isLocal ? 1 : 0);
    file.store_16(static_cast<std::uint16_t>(U));
    file.store_16(static_cast<std::uint16_t>(handle.size()));
    file.store_raw_string(handle);
    file.store_8(s8(isLocal ? -1 : (ai ? ai->difficulty : Opts::AI_EASY)));
    file.store_16(u16(p.incomeOre));
    file.store_16(u16(p.incomeEnergy));
    const std::uint64_t recordsField = w.here();
    file.store_64(0);
    const std::uint64_t memoryField = w.here();
    file.store_64(0);
    const std::uint64_t table = w.here();
    w.patch_64(block, table);
    for (int u = 0; u < U; ++u) file.store_64(0);
    for (int u = 0; u < U; ++u) {
      const Unit& unit = *units.list[static_cast<std::size_t>(u)];
      w.patch_64(table + 8 * static_cast<std::uint64_t>(u), w.here());
      file.store_8(u8(unit.type));
      file.store_double(unit.position.x);
      file.store_double(unit.position.z);
      file.store_double(unit.rotation.x);
      file.store_double(unit.rotation.y);
      file.store_double(unit.rotation.z);
      const Unit::SavedState state = unit.saved_state();
      file.store_8(u8(state.strength));
      file.store_8(u8(state.moves));
      file.store_8(u8(state.attacks));
      if (unit.type == QV::UNIT_CARGOSHIP) file.store_8(u8(state.mpa));
      if (const auto* station = dynamic_cast<const CommandStation*>(&unit)) {
        file.store_8(u8(station->incomeOre));
        file.store_8(u8(station->incomeEnergy));
        file.store_8(u8(state.mpa));
        const std::size_t q = std::min<std::size_t>(station->buildQueue.size(), 255);
        file.store_8(static_cast<std::uint8_t>(q));
        for (std::size_t k = 0; k < q; ++k) {
          file.store_8(u8(station->buildQueue[k]->get_type()));
          file.store_8(u8(station->buildQueue[k]->get_ore()));
        }
      }
    }
    w.patch_64(recordsField, w.here());
    const std::size_t S = std::min<std::size_t>(p.turns.size(), 65535);
    file.store_16(static_cast<std::uint16_t>(S));
    for (std::size_t k = 0; k < S; ++k) {
      const TurnRecord& record = p.turns[k];
      const std::size_t size = std::min({static_cast<std::size_t>(std::max(record.size, 0)), record.data.size(),
                                         static_cast<std::size_t>(65535)});
      file.store_16(static_cast<std::uint16_t>(size));
      file.store_buffer(std::span<const std::uint8_t>(record.data.data(), size));
    }
    w.patch_64(memoryField, w.here());
    if (isLocal) continue;
    const FactionAssetManager* memory = ai ? ai->factionManager.get() : nullptr;
    if (!memory) {
      file.store_8(0);
      continue;
    }
    // Stations that died out of sight get fresh ids here, so that the faction goes on believing in
    // them after loading; the live memory and its id counter stay as they are.
    int nextId = memory->freedID;
    std::set<int> handedOut;
    auto fresh_id = [&] {
      for (int tries = 0; tries < FactionAssetManager::MAX_FREED_ID; ++tries) {
        const int id = nextId;
        nextId = nextId >= FactionAssetManager::MAX_FREED_ID ? 1 : nextId + 1;
        const bool held = std::any_of(memory->factions.begin(), memory->factions.end(),
                                      [id](const auto& f) { return f.second->holds_id(id); });
        if (!held && handedOut.insert(id).second) return id;
      }
      return nextId;
    };
    std::vector<const FactionAssets*> factions;
    for (const auto& f : memory->factions)
      if (f.second->factionNum >= 0 && f.second->factionNum < P && f.second->factionNum != i)
        factions.push_back(f.second.get());
    file.store_8(u8(static_cast<int>(factions.size())));
    for (const FactionAssets* assets : factions) {
      const int enemy = assets->factionNum;
      file.store_8(u8(enemy));
      file.store_8(MEMORY_TYPES);
      for (int type = QV::UNIT_COMMAND_STATION; type < QV::UNIT_MPA; ++type) {
        file.store_8(static_cast<std::uint8_t>(type));
        const std::uint64_t countField = w.here();
        int N = 0;
        file.store_16(0);
        if (type == QV::UNIT_COMMAND_STATION) {
          for (const FactionAssets::StationEntry& e : assets->stations) {
            if (!e.tile || N >= 65535) continue;
            int ref = 0;
            if (e.station.is_id()) {
              ref = -e.station.id;
            } else if (const int index = living_index(e.station.get(), enemy); index >= 0) {
              ref = index;
            } else if (!e.tile->is_visible(i)) {
              ref = -fresh_id();
            } else {
              continue;
            }
            file.store_8(u8(e.tile->x));
            file.store_8(u8(e.tile->y));
            file.store_16(s16(ref));
            ++N;
          }
        } else if (const auto found = assets->ships.find(type); found != assets->ships.end()) {
          for (const FactionAssets::ShipEntry& e : found->second) {
            if (N >= 65535) break;
            int ref = 0;
            if (e.key.is_id()) ref = -e.key.id;
            else if (const int index = living_index(e.key.get(), enemy); index >= 0) ref = index;
            else continue;
            file.store_16(s16(ref));
            file.store_8(u8(e.age));
            ++N;
          }
        }
        w.patch_16(countField, static_cast<std::uint16_t>(N));
      }
    }
  }
  w.patch_64(6, w.here());
  saved_ = file.get_error() == platform::OK;
  return file.get_error();
}

// --- reading --------------------------------------------------------------------------------

platform::Error SavedGame::load_header() {
  if (const platform::Error e = get_error(); e != platform::OK) return e;
  file.seek(0);
  version = file.get_16();
  headerSize = static_cast<int>(file.get_32());
  if (file.get_error() != platform::OK) return get_error();
  if (file.get_length() < static_cast<std::uint64_t>(headerSize)) {
    error = platform::ERR_FILE_EOF;
    return error;
  }
  fileSize = file.get_64();
  previewWidth = file.get_16();
  previewHeight = file.get_16();
  const std::uint32_t n = file.get_32();
  const std::uint64_t fixed = version > 1 ? 49 : 48;
  if (n != static_cast<std::uint64_t>(previewWidth) * static_cast<std::uint64_t>(previewHeight) * 3 ||
      static_cast<std::uint64_t>(headerSize) < fixed + n) {
    corrupt("Unable to load header. Preview size: " + std::to_string(n) + " Header size: " + std::to_string(headerSize));
    return error;
  }
  preview = file.get_buffer(n);
  date.day = file.get_8();
  date.month = file.get_8();
  date.year = file.get_16();
  date.hour = file.get_8();
  date.minute = file.get_8();
  date.second = static_cast<std::int64_t>(file.get_64());
  numPlayers = file.get_8();
  alliedAI = file.get_8() > 0;
  player = file.get_8();
  playerColor = file.get_8();
  mapWidth = file.get_8();
  mapHeight = file.get_8();
  mapColor1 = file.get_8();
  mapColor2 = file.get_8();
  musicStopped = version > 1 ? file.get_8() > 0 : false;
  allVis = file.get_8() > 0;
  noFog = file.get_8() > 0;
  turn = file.get_16();
  if (file.get_error() != platform::OK) return get_error();
  headerRead_ = true;
  return platform::OK;
}

LoadedGame* SavedGame::load_game() {
  if (get_error() != platform::OK) return nullptr;
  if (!headerRead_ && load_header() != platform::OK) return nullptr;
  if (file.get_length() < fileSize) {
    error = platform::ERR_FILE_EOF;
    return nullptr;
  }
  if (numPlayers < 2 || numPlayers > MAX_FACTIONS) {
    corrupt("Unable to load players. Player count out of range: " + std::to_string(numPlayers));
    return nullptr;
  }
  if (player >= numPlayers) {
    corrupt("Unable to load local player. Player index out of range: " + std::to_string(player) +
            " Range: " + std::to_string(numPlayers));
    return nullptr;
  }
  if (mapWidth < 1 || mapHeight < 1 || playerColor >= QV::PLAYER_COLOR_COUNT || mapColor1 >= QV::ARENA_COLOR_COUNT ||
      mapColor2 >= QV::ARENA_COLOR_COUNT) {
    corrupt("Unable to load map. Size: " + std::to_string(mapWidth) + "x" + std::to_string(mapHeight) +
            " Colors: " + std::to_string(mapColor1) + " " + std::to_string(mapColor2) + " " +
            std::to_string(playerColor));
    return nullptr;
  }
  auto loaded = std::make_unique<LoadedGame>();
  const auto P = static_cast<std::size_t>(numPlayers);
  loaded->playerTypes.assign(P, false);
  loaded->playerHandles.assign(P, {});
  loaded->playerDifficulty.assign(P, -1);
  loaded->playerOre.assign(P, 0);
  loaded->playerEnergy.assign(P, 0);
  loaded->playerUnits.resize(P);
  loaded->playerSnapshots.resize(P);
  loaded->playerMemory.resize(P);
  loaded->playerMemoryFreedIDs.assign(P, 1);
  if (!read_body(*loaded)) return nullptr;
  for (int i = 0; i < numPlayers; ++i)
    if (!read_player(*loaded, i)) return nullptr;
  if (!read_tiles(*loaded) || !read_turn_stations(*loaded)) return nullptr;

  // Memory station entries now get their tiles; every rebuilt unit must stand on one.
  for (int i = 0; i < numPlayers; ++i) {
    for (int u = 0; u < unitCounts_[static_cast<std::size_t>(i)]; ++u) {
      const Unit* unit = loaded->playerUnits[static_cast<std::size_t>(i)][static_cast<std::size_t>(u)].get();
      if (unit && !unit->get_tile()) {
        corrupt("Unable to load unit. Unit stands on no tile: Player: " + std::to_string(i) +
                " Index: " + std::to_string(u));
        return nullptr;
      }
    }
  }
  loadedGame = std::move(loaded);
  return loadedGame.get();
}

bool SavedGame::read_body(LoadedGame& loaded) {
  file.seek(static_cast<std::uint64_t>(headerSize));
  const std::uint64_t tileOffset = file.get_64();
  loaded.rseed = static_cast<unsigned>(file.get_64());
  loaded.gridVisible = file.get_8() > 0;
  loaded.quickInfoVisible = file.get_8() > 0;
  loaded.zoomToAttacks = file.get_8();
  if (!read_float(loaded.camLoc.x, "camera") || !read_float(loaded.camLoc.z, "camera") ||
      !read_double(loaded.camZoom, "camera"))
    return false;
  playerOffsets_.assign(static_cast<std::size_t>(numPlayers), 0);
  unitCounts_.assign(static_cast<std::size_t>(numPlayers), 0);
  unitTried_.assign(static_cast<std::size_t>(numPlayers), {});
  for (auto& offset : playerOffsets_) offset = file.get_64();
  if (file.get_error() != platform::OK) return false;
  // One tile record at the least: its place, colours, mapped flags and five flags or counts.
  if (!fits(tileOffset, 9 + static_cast<std::uint64_t>(numPlayers)))
    return corrupt("Unable to load tiles. Offset out of range: " + std::to_string(tileOffset));
  for (int i = 0; i < numPlayers; ++i) {
    const std::uint64_t block = playerOffsets_[static_cast<std::size_t>(i)];
    // The fixed part of a block, with an empty handle and no units.
    if (!fits(block, 34)) return corrupt("Unable to load player. Block out of range: Player: " + std::to_string(i));
    file.seek(block + 9);
    const int U = file.get_16();
    unitCounts_[static_cast<std::size_t>(i)] = U;
    loaded.playerUnits[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(U));
    unitTried_[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(U), 0);
  }
  return file.get_error() == platform::OK;
}

bool SavedGame::read_player(LoadedGame& loaded, int i) {
  const auto at = static_cast<std::size_t>(i);
  file.seek(playerOffsets_[at] + 8);
  loaded.playerTypes[at] = file.get_8() == 1;
  file.get_16();
  const int L = file.get_16();
  loaded.playerHandles[at] = file.get_raw_string(static_cast<std::size_t>(L));
  loaded.playerDifficulty[at] = signed8(file.get_8());
  loaded.playerOre[at] = file.get_16();
  loaded.playerEnergy[at] = file.get_16();
  const std::uint64_t records = file.get_64();
  const std::uint64_t memory = file.get_64();
  if (file.get_error() != platform::OK) return false;
  if (loaded.playerTypes[at] != (i == player))
    return corrupt("Unable to load player. Local player mismatch: Player: " + std::to_string(i));
  // The turn-record list starts with its count; the local faction's memory is empty and may start
  // at the very end of the file, a computer faction's starts with its count of factions.
  if (!fits(records, 2) || !fits(memory, loaded.playerTypes[at] ? 0 : 1))
    return corrupt("Unable to load player. Offset out of range: Player: " + std::to_string(i));
  file.seek(records);
  const int S = file.get_16();
  for (int k = 0; k < S && file.get_error() == platform::OK; ++k) {
    TurnRecord record;
    record.size = file.get_16();
    record.data = file.get_buffer(static_cast<std::size_t>(record.size));
    loaded.playerSnapshots[at].push_back(std::move(record));
  }
  if (file.get_error() != platform::OK) return false;
  if (loaded.playerTypes[at]) return true;
  file.seek(memory);
  return read_memory(loaded, i);
}

bool SavedGame::read_memory(LoadedGame& loaded, int i) {
  const int F = file.get_8();
  if (file.get_error() != platform::OK) return false;
  if (F >= numPlayers)
    return corrupt("Unable to load player memory, too many factions: Index: " + std::to_string(F) +
                   " Range: " + std::to_string(numPlayers));
  int largestId = 0;
  std::vector<LoadedFactionMemory>& memory = loaded.playerMemory[static_cast<std::size_t>(i)];
  for (int f = 0; f < F; ++f) {
    LoadedFactionMemory faction;
    faction.faction = file.get_8();
    const int T = file.get_8();
    if (file.get_error() != platform::OK) return false;
    if (faction.faction >= numPlayers || faction.faction == i)
      return corrupt("Unable to load player memory. Faction out of range: Player: " + std::to_string(i) +
                     " Faction: " + std::to_string(faction.faction));
    const int U = unitCounts_[static_cast<std::size_t>(faction.faction)];
    for (int t = 0; t < T; ++t) {
      const int type = file.get_8();
      const int N = file.get_16();
      if (file.get_error() != platform::OK) return false;
      if (type < QV::UNIT_COMMAND_STATION || type > QV::UNIT_CARGOSHIP)
        return corrupt("Unable to load player memory. Unit type out of range: " + std::to_string(type));
      for (int k = 0; k < N; ++k) {
        int x = 0;
        int y = 0;
        if (type == QV::UNIT_COMMAND_STATION) {
          x = file.get_8();
          y = file.get_8();
        }
        const int ref = signed16(file.get_16());
        const int age = type == QV::UNIT_COMMAND_STATION ? 0 : file.get_8();
        if (file.get_error() != platform::OK) return false;
        int id = 0;
        Unit* unit = nullptr;
        if (ref < 0) {
          id = -ref;
          if (id > FactionAssetManager::MAX_FREED_ID)
            return corrupt("Unable to load player memory. Anonymous id out of range: " + std::to_string(id));
        } else if (ref < U) {
          unit = unit_of(loaded, faction.faction, ref);
          if (get_error() != platform::OK) return false;
          if (!unit) continue;
          if ((type == QV::UNIT_COMMAND_STATION) != unit->is_command_station() || unit->type != type)
            return corrupt("Unable to load player memory. Unit of another type: Player: " + std::to_string(i) +
                           " Index: " + std::to_string(ref));
        } else if (ref > 0) {
          // Never written: taken as an anonymous id of that number.
          id = ref;
          if (id > FactionAssetManager::MAX_FREED_ID)
            return corrupt("Unable to load player memory. Anonymous id out of range: " + std::to_string(id));
        } else {
          continue;
        }
        largestId = std::max(largestId, id);
        if (type == QV::UNIT_COMMAND_STATION) {
          if (x >= mapWidth || y >= mapHeight)
            return corrupt("Unable to load player memory. Station tile out of range: " + std::to_string(x) + ", " +
                           std::to_string(y));
          // The tile is found once the tiles are read.
          LoadedFactionMemory::Station entry;
          entry.station = unit;
          entry.id = id;
          entry.tileIndex = x * mapHeight + y;
          faction.stations.push_back(entry);
        } else {
          faction.ships[type].push_back({unit, id, age});
        }
      }
    }
    const auto same = std::find_if(memory.begin(), memory.end(),
                                   [&](const LoadedFactionMemory& m) { return m.faction == faction.faction; });
    if (same != memory.end()) *same = std::move(faction);
    else memory.push_back(std::move(faction));
  }
  // Ids run from 1 to MAX_FREED_ID and then wrap, as the live counter does.
  loaded.playerMemoryFreedIDs[static_cast<std::size_t>(i)] =
      largestId >= FactionAssetManager::MAX_FREED_ID ? 1 : largestId + 1;
  return true;
}

bool SavedGame::read_tiles(LoadedGame& loaded) {
  file.seek(static_cast<std::uint64_t>(headerSize));
  file.seek(file.get_64());
  const std::size_t total = static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight);
  loaded.arena.reserve(total);
  for (std::size_t index = 0; index < total; ++index) {
    const int x = file.get_8();
    const int y = file.get_8();
    const int color = signed8(file.get_8());
    const int sighted = signed8(file.get_8());
    if (file.get_error() != platform::OK) return false;
    if (static_cast<std::size_t>(x) * static_cast<std::size_t>(mapHeight) + static_cast<std::size_t>(y) != index ||
        y >= mapHeight)
      return corrupt("Unable to load tile. Tile out of place: " + std::to_string(x) + ", " + std::to_string(y));
    if (color < -1 || color >= QV::ARENA_COLOR_COUNT || sighted < -1 || sighted >= numPlayers)
      return corrupt("Unable to load tile. Value out of range: " + std::to_string(x) + ", " + std::to_string(y));
    auto tile = std::make_unique<QVTile>(x, y, numPlayers, nullptr, color, allVis, noFog);
    tile->lastSightedTerritory = sighted;
    for (int p = 0; p < numPlayers; ++p) {
      const bool mapped = file.get_8() > 0;
      tile->set_mapped(p, mapped);
      if (mapped && noFog && !allVis) tile->set_unit_vis(p, 1);
    }
    int flag = 0;
    if (!read_flag(flag)) return false;
    if (flag == 1) {
      StarProps star;
      if (!read_float(star.translation.x, "star") || !read_float(star.translation.y, "star") ||
          !read_float(star.translation.z, "star") || !read_float(star.scale, "star"))
        return false;
      tile->set_star_props(star);
    }
    if (!read_flag(flag)) return false;
    if (flag == 1) {
      AsteroidProps rock;
      rock.meshIndex = file.get_8();
      for (float* value : {&rock.translation.x, &rock.translation.y, &rock.translation.z, &rock.rotation.x,
                           &rock.rotation.y, &rock.rotation.z, &rock.scale})
        if (!read_float(*value, "asteroid")) return false;
      tile->set_asteroid_props(rock);
    }
    if (!read_flag(flag)) return false;
    if (flag == 1) {
      const int owner = file.get_8();
      const int unitIndex = file.get_16();
      if (file.get_error() != platform::OK) return false;
      if (owner >= numPlayers || unitIndex >= unitCounts_[static_cast<std::size_t>(owner)])
        return corrupt("Unable to load tile unit. Unit index out of range: PLAYER: " + std::to_string(owner) +
                       " Index: " + std::to_string(unitIndex));
      Unit* unit = unit_of(loaded, owner, unitIndex);
      if (get_error() != platform::OK) return false;
      if (unit) {
        if (unit->get_tile())
          return corrupt("Unable to load tile unit. Unit on two tiles: PLAYER: " + std::to_string(owner) +
                         " Index: " + std::to_string(unitIndex));
        unit->place_on(*tile);
      }
    }
    if (!read_flag(flag)) return false;
    if (flag == 1) {
      LoadedGhost ghost;
      ghost.type = QV::UNIT_COMMAND_STATION;
      ghost.player = file.get_8();
      ghost.tile = tile.get();
      for (float* value : {&ghost.translation.x, &ghost.translation.z, &ghost.rotation.x, &ghost.rotation.y,
                           &ghost.rotation.z})
        if (!read_float(*value, "ghost unit")) return false;
      if (ghost.player >= numPlayers)
        return corrupt("Unable to load ghost unit player. Player index out of range: " + std::to_string(ghost.player));
      loaded.ghostUnits.push_back(ghost);
    }
    const int C = file.get_8();
    for (int c = 0; c < C; ++c) {
      const int owner = file.get_8();
      const int unitIndex = file.get_16();
      if (file.get_error() != platform::OK) return false;
      if (owner >= numPlayers || unitIndex >= unitCounts_[static_cast<std::size_t>(owner)])
        return corrupt("Unable to load tile collection station. Unit index out of range: Player: " +
                       std::to_string(owner) + " Index: " + std::to_string(unitIndex));
      Unit* unit = unit_of(loaded, owner, unitIndex);
      if (get_error() != platform::OK) return false;
      if (!unit) continue;
      auto* station = dynamic_cast<CommandStation*>(unit);
      if (!station)
        return corrupt("Unable to load tile collection station. Unit is no station: Player: " + std::to_string(owner) +
                       " Index: " + std::to_string(unitIndex));
      tile->add_collector(station, owner);
      station->collectedTiles.push_back(tile.get());
      station->hasCollectedTiles = true;
    }
    if (file.get_error() != platform::OK) return false;
    loaded.arena.push_back(std::move(tile));
  }
  // Memory station entries get their tiles.
  for (auto& perPlayer : loaded.playerMemory) {
    for (LoadedFactionMemory& faction : perPlayer) {
      for (LoadedFactionMemory::Station& s : faction.stations)
        s.tile = loaded.arena[static_cast<std::size_t>(s.tileIndex)].get();
      std::erase_if(faction.stations, [](const LoadedFactionMemory::Station& s) { return !s.station && s.id <= 0; });
    }
  }
  return true;
}

bool SavedGame::read_double(double& out, const char* what) {
  const double value = file.get_double();
  if (file.get_error() != platform::OK) return false;
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    std::ostringstream text;
    text << "Unable to load " << what << ". Value out of range: " << value;
    return corrupt(text.str());
  }
  out = value;
  return true;
}

bool SavedGame::read_float(float& out, const char* what) {
  double value = 0.0;
  if (!read_double(value, what)) return false;
  out = static_cast<float>(value);
  return true;
}

bool SavedGame::read_flag(int& flag) {
  flag = file.get_8();
  if (file.get_error() != platform::OK) return false;
  if (flag > 1) return corrupt("Unable to load tile. Flag out of range: " + std::to_string(flag));
  return true;
}

bool SavedGame::read_turn_stations(LoadedGame& loaded) {
  const int count = file.get_8();
  for (int k = 0; k < count; ++k) {
    StationChange change;
    change.add = file.get_8() == 1;
    const int x = file.get_8();
    const int y = file.get_8();
    change.player = file.get_8();
    change.color = file.get_8();
    if (file.get_error() != platform::OK) return false;
    if (x >= mapWidth || y >= mapHeight)
      return corrupt("Unable to load station change. Tile out of range: " + std::to_string(x) + ", " + std::to_string(y));
    if (change.player >= numPlayers || change.color >= QV::PLAYER_COLOR_COUNT)
      return corrupt("Unable to load station change. Player out of range: " + std::to_string(change.player) +
                     " Color: " + std::to_string(change.color));
    change.tile = loaded.arena[static_cast<std::size_t>(x * mapHeight + y)].get();
    loaded.turnStations.push_back(change);
  }
  return file.get_error() == platform::OK;
}

Unit* SavedGame::unit_of(LoadedGame& loaded, int owner, int index) {
  auto& slot = loaded.playerUnits[static_cast<std::size_t>(owner)][static_cast<std::size_t>(index)];
  char& tried = unitTried_[static_cast<std::size_t>(owner)][static_cast<std::size_t>(index)];
  if (slot || tried) return slot.get();
  tried = 1;
  const std::uint64_t keep = file.get_position();
  slot = load_unit(playerOffsets_[static_cast<std::size_t>(owner)], index);
  file.seek(keep);
  return slot.get();
}

std::unique_ptr<Unit> SavedGame::load_unit(std::uint64_t playerOffset, int unitIndex) {
  file.seek(playerOffset);
  const std::uint64_t table = file.get_64();
  if (file.get_error() != platform::OK) return nullptr;
  if (!fits(table, 8 * (static_cast<std::uint64_t>(unitIndex) + 1))) {
    corrupt("Unable to load unit. Unit table out of range: Index: " + std::to_string(unitIndex));
    return nullptr;
  }
  file.seek(table + 8 * static_cast<std::uint64_t>(unitIndex));
  const std::uint64_t record = file.get_64();
  if (file.get_error() != platform::OK) return nullptr;
  // The shortest record: type, position, rotation, strength, moves and attacks.
  if (!fits(record, 1 + 5 * 8 + 3)) {
    corrupt("Unable to load unit. Record out of range: Index: " + std::to_string(unitIndex));
    return nullptr;
  }
  file.seek(record);
  const int type = file.get_8();
  if (file.get_error() != platform::OK) return nullptr;
  if (type < QV::UNIT_COMMAND_STATION || type > QV::UNIT_CARGOSHIP) {
    platform::log_line("LOAD GAME: Attempt to load invalid unit");
    return nullptr;
  }
  std::unique_ptr<Unit> unit = make_unit(type);
  if (!unit) {
    platform::log_line("LOAD GAME: Attempt to load invalid unit");
    return nullptr;
  }
  unit->init_from_dossier();
  for (float* value : {&unit->position.x, &unit->position.z, &unit->rotation.x, &unit->rotation.y, &unit->rotation.z})
    if (!read_float(*value, "unit")) return nullptr;
  const int strength = file.get_8();
  if (file.get_error() != platform::OK) return nullptr;
  // Only living units are saved: a unit without strength would stand on the board for ever, and its
  // faction's turn would wait for it.
  if (strength == 0) {
    corrupt("Unable to load unit. Unit without strength: Index: " + std::to_string(unitIndex));
    return nullptr;
  }
  Unit::SavedState saved;
  saved.strength = strength;
  saved.moves = file.get_8();
  saved.attacks = file.get_8();
  if (type == QV::UNIT_CARGOSHIP) saved.mpa = file.get_8();
  auto* station = dynamic_cast<CommandStation*>(unit.get());
  if (station) {
    station->incomeOre = file.get_8();
    station->incomeEnergy = file.get_8();
    saved.mpa = file.get_8();
  }
  unit->restore_state(saved);
  if (station) {
    station->calcBoundaries = false;
    const int Q = file.get_8();
    if (Q > QV::COMMAND_STATION_MAX_QUEUE) {
      corrupt("Unable to load unit. Build queue too long: " + std::to_string(Q));
      return nullptr;
    }
    for (int k = 0; k < Q; ++k) {
      const int itemType = file.get_8();
      const int ore = file.get_8();
      if (itemType < QV::UNIT_NIGHTHAWK || itemType > QV::UNIT_MPA) {
        corrupt("Unable to load unit. Build item of type out of range: " + std::to_string(itemType));
        return nullptr;
      }
      auto item = std::make_shared<BuildItem>(unit_data(itemType));
      item->dossier.oreCost = ore;
      station->buildQueue.push_back(std::move(item));
    }
  }
  if (file.get_error() != platform::OK) return nullptr;
  return unit;
}

}  // namespace qv
