/*
 * Builds matches for saved-game tests, writes and reads their saves, and compares the results as
 * bytes or as text. A typical round trip sets up a match by hand, saves it, reads the file back,
 * rebuilds it in a second scene tree and compares the two fingerprints. Both fixtures hand the
 * match root to their tree and keep a plain pointer to it, which is valid only while the tree
 * keeps that node. The byte helpers work on the little-endian layout of the save, whose later
 * offsets shift with the length of the preview.
 */
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "game/ai/ai_loadout.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/generation/loader.h"
#include "game/generation/save_loader.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/ghost_unit.h"
#include "game/match/qvtile.h"
#include "game/match/unit_models.h"

namespace qvtest {

AiMatchFixture::AiMatchFixture(int width, int height, int players, int local, const TerrainAt& terrain,
                               BoardOptions options, bool alliedAI) {
  qv::register_unit_models(tree.scenes());
  auto root = std::make_unique<qv::Game>(11);
  // The plain pointer is taken before ownership moves into the tree below.
  game = root.get();
  game->allVis = options.allVis;
  game->noFog = options.noFog;
  game->alliedAI = alliedAI;
  game->thisPlayer = local;
  game->playerTurn = local;
  tree.get_root()->add_child(std::move(root));
  // The caller's player count and hooks are overwritten here, so that the board agrees with this
  // match.
  options.players = players;
  options.hooks = game;
  game->set_arena(make_arena(width, height, terrain, options));
  std::vector<std::unique_ptr<qv::Player>> list;
  for (int i = 0; i < players; ++i) {
    if (i == local) {
      list.push_back(std::make_unique<qv::Player>(game, i, i));
    } else {
      auto ai = std::make_unique<qv::Player_AI>(game, i, i);
      // Spreads the difficulties 0 to 2 over the factions: with four factions and local 0,
      // factions 1, 2 and 3 get 1, 2 and 0.
      ai->difficulty = i % 3;
      list.push_back(std::move(ai));
    }
  }
  game->set_players(std::move(list));
  game->game_loaded();
}

// The body runs before the members are destroyed, so the workers have stopped by the time the tree
// frees the match they work on.
AiMatchFixture::~AiMatchFixture() { game->finish_threads_and_block(); }

qv::Unit& AiMatchFixture::place(int playerNum, int type, int x, int y) {
  std::unique_ptr<qv::Unit> unit = qv::make_unit(type, game);
  // The unit takes its tile while it is still owned here; only then does it move to the faction,
  // whose returned pointer is the one to use.
  unit->place_on(tile(x, y));
  return *player(playerNum).add_unit(std::move(unit));
}

// The match gets an empty arena and its loader child before it enters the tree, and `prepare` has
// run by then, so nodes it adds are already in place when the match arrives.
RebuiltMatch::RebuiltMatch(std::shared_ptr<qv::SavedGame> savedGame, qv::Opts* settings,
                           const std::function<void(platform::Node& root)>& prepare) {
  qv::register_unit_models(tree.scenes());
  if (prepare) prepare(*tree.get_root());
  auto root = std::make_unique<qv::Game>(0);
  game = root.get();
  game->set_arena(std::make_unique<qv::Arena>());
  game->add_child(qv::make_save_loader(std::move(savedGame), settings));
  tree.get_root()->add_child(std::move(root));
}

RebuiltMatch::~RebuiltMatch() { game->finish_threads_and_block(); }

// `frames` is a member and is not reset, so maxFrames bounds the total over repeated calls.
// Success inside the loop needs both the loaded flag and the loader node gone; once the limit is
// reached, the flag alone decides the result.
bool RebuiltMatch::build(int maxFrames) {
  for (; frames < maxFrames; ++frames) {
    if (game->LOADED && !game->get_node("Loader")) return true;
    tree.iteration(1.0 / 60.0);
  }
  return game->LOADED;
}

platform::Error save_match(const qv::Game& game, const std::filesystem::path& path, const qv::SaveView& view) {
  qv::SavedGame saved(path, platform::File::WRITE);
  const platform::Error written = saved.save(game, view);
  // The file is closed even when saving failed, and the error from saving takes precedence over
  // one from closing.
  const platform::Error closed = saved.close();
  return written != platform::OK ? written : closed;
}

std::shared_ptr<qv::SavedGame> read_save(const std::filesystem::path& path) {
  auto saved = std::make_shared<qv::SavedGame>(path);
  saved->load_game();
  return saved;
}

// Fatal assertions need a function returning void and leave only this function, so a caller goes
// on after a mismatch unless it checks for failure itself. The form returning bool reports nothing
// and suits conditions.
void expect_same_but_date(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 22u);
  // The preview length is the little-endian number at bytes 18 to 21, and the preview starts at
  // byte 22. The 14 date bytes follow it: with n = 100, bytes 122 to 135 are skipped. Using a's
  // length for both is enough, because bytes 18 to 21 are compared as well.
  const std::size_t n = a[18] | a[19] << 8 | a[20] << 16 | static_cast<std::size_t>(a[21]) << 24;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= 22 + n && i < 36 + n) continue;  // day to second
    ASSERT_EQ(a[i], b[i]) << "first difference at byte " << i;
  }
}

bool same_but_date(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.size() < 22) return false;
  const std::size_t n = a[18] | a[19] << 8 | a[20] << 16 | static_cast<std::size_t>(a[21]) << 24;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= 22 + n && i < 36 + n) continue;  // day to second
    if (a[i] != b[i]) return false;
  }
  return true;
}

TileTerrain mixed_terrain(int x, int y) {
  TileTerrain t;
  if ((x + y) % 5 == 0) t.color = qv::QV::ARENA_GREEN;
  // A star wins where both patterns meet: (5, 3) fits the star and the asteroid rule and gets only
  // the star. The cloud is independent, so (5, 0) has both a cloud and a star.
  if (x % 4 == 1 && y % 3 == 0) t.star = true;
  else if (x % 3 == 2 && y % 2 == 1) t.asteroid = true;
  return t;
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// Names units by faction and index among the faction's living units.
class UnitNames {
 public:
  // The index counts living units only, so dead units still in the list do not shift the names of
  // those after them. Names are fixed at construction; units that join or die later are not
  // followed.
  explicit UnitNames(const qv::Game& game) {
    for (const qv::Player* p : game.get_players()) {
      int index = 0;
      for (const qv::Unit* u : p->get_all_units())
        if (u->is_alive()) names_[u] = name_of(p->get_player_number(), index++);
    }
  }
  std::string operator()(const qv::Unit* unit) const {
    const auto it = names_.find(unit);
    // Covers a null pointer too, since only living units are in the map.
    return it == names_.end() ? "dead" : it->second;
  }

 private:
  static std::string name_of(int faction, int index) {
    std::ostringstream name;
    name << 'u' << faction << ':' << index;
    return name.str();
  }
  std::unordered_map<const qv::Unit*, std::string> names_;
};

// A reference still held as an id is written as '#' and the number, so it differs in the text from
// one that points to a unit.
std::string ref_name(const qv::UnitRef& ref, const UnitNames& names) {
  if (ref.is_id()) {
    std::ostringstream id;
    id << '#' << ref.id;
    return id.str();
  }
  return names(ref.get());
}

}  // namespace

// Names are collected first because tiles mention units before the faction sections list them.
// Reals are written with the stream's default six significant digits, so smaller differences do
// not show. A new field belongs here only if it survives saving and loading, or else under
// `withCounts`.
std::string match_fingerprint(const qv::Game& game, bool withCounts) {
  std::ostringstream out;
  const UnitNames names(game);
  const qv::Arena& arena = *game.get_arena();
  const int P = static_cast<int>(game.get_players().size());
  out << "match " << game.thisPlayer << " " << game.playerTurn << " " << game.allVis << game.noFog << game.alliedAI
      << " seed " << game.get_rseed() << " board " << arena.get_map_width() << "x" << arena.get_map_height() << " "
      << arena.get_color_int_scheme1() << "/" << arena.get_color_int_scheme2() << "\n";
  for (const auto& owned : arena.get_arena()) {
    const qv::QVTile& t = *owned;
    out << "t" << t.x << "," << t.y << " c" << t.get_color() << " ls" << t.lastSightedTerritory << " m";
    for (int p = 0; p < P; ++p) out << t.is_mapped(p) << t.is_visible(p);
    if (const auto& s = t.get_star_props())
      out << " star " << s->translation.x << " " << s->translation.y << " " << s->translation.z << " " << s->scale;
    if (const auto& a = t.get_asteroid_props())
      out << " ast " << a->meshIndex << " " << a->translation.x << " " << a->translation.z << " " << a->rotation.y
          << " " << a->scale;
    // Dead units, and dead stations among the collectors, are left out, as they are in the faction
    // lists below.
    if (const qv::Unit* u = t.get_unit(); u && u->is_alive()) out << " unit " << names(u);
    if (const qv::GhostUnit* g = t.ghostUnit)
      out << " ghost " << g->playerNum << " " << g->position.x << " " << g->position.z << " " << g->rotation.y;
    for (const qv::QVTile::Collector& c : t.get_collectors())
      if (c.station->is_alive()) out << " col " << names(c.station) << "/" << c.playerNumber;
    out << "\n";
  }
  for (const qv::StationChange& c : game.turnStations)
    out << "change " << c.add << " " << (c.tile ? c.tile->x : -1) << "," << (c.tile ? c.tile->y : -1) << " " << c.player
        << " " << c.color << "\n";
  for (const qv::Player* p : game.get_players()) {
    out << "player " << p->get_player_number() << " '" << p->handle << "' col" << p->color << " local"
        << p->is_local_player() << " ore" << p->incomeOre << " energy" << p->incomeEnergy;
    if (withCounts) {
      out << " types";
      for (int type : p->loadout->types) out << " " << type;
    }
    out << " turns";
    for (const qv::TurnRecord& r : p->turns) {
      out << " " << r.size << ":";
      // The cast makes the stream write a number; a std::uint8_t would come out as a character.
      for (std::uint8_t b : r.data) out << static_cast<int>(b) << ".";
    }
    out << "\n";
    for (const qv::Unit* u : p->get_all_units()) {
      if (!u->is_alive()) continue;
      const qv::Unit::SavedState state = u->saved_state();
      out << "  " << names(u) << " type" << u->type << " at " << u->get_tile()->x << "," << u->get_tile()->y << " s"
          << state.strength << " m" << state.moves << " a" << state.attacks << " mpa" << state.mpa << " yaw"
          << u->rotation.y;
      if (const auto* s = dynamic_cast<const qv::CommandStation*>(u)) {
        out << " income " << s->incomeOre << "/" << s->incomeEnergy << " tiles " << s->collectedTiles.size() << " queue";
        for (const auto& item : s->buildQueue) out << " " << item->get_type() << ":" << item->get_ore();
      }
      out << "\n";
    }
    const auto* ai = dynamic_cast<const qv::Player_AI*>(p);
    // Local factions and computer factions without a memory end here, so not even a difficulty is
    // written for them.
    if (!ai || !ai->factionManager) continue;
    out << "  difficulty " << ai->difficulty;
    if (const auto* plan = dynamic_cast<const qv::AILoadout*>(ai->loadout.get()); plan && withCounts) {
      out << " station mpa " << plan->stationMPA << " builds";
      for (int type : plan->buildTypes) out << " " << type;
    }
    out << "\n";
    for (const auto& [enemy, assets] : ai->factionManager->factions) {
      out << "  memory of " << assets->factionNum << ":";
      for (const auto& [type, ships] : assets->ships) {
        out << " [" << type;
        for (const auto& e : ships) out << " " << ref_name(e.key, names) << "/" << e.age;
        out << "]";
      }
      out << " stations";
      for (const auto& e : assets->stations) out << " " << e.tile->x << "," << e.tile->y << "=" << ref_name(e.station, names);
      out << "\n";
    }
  }
  return out.str();
}

std::uint64_t read_u64(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint64_t value = 0;
  // Starts at the highest byte, so the first byte in the file ends up lowest: 01 02 followed by
  // six zeros gives 513.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

void write_u64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Finds the first record through the 64-bit offset stored at H and walks width times height
// records, each starting where the last one ended. The bytes must be a whole save, because every
// flag and count read decides where the next field lies.
std::vector<TileRecordAt> tile_records(const std::vector<std::uint8_t>& bytes) {
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  const std::size_t n = u32(18);
  const std::size_t H = u32(2);
  const int P = bytes[36 + n];
  const int count = bytes[40 + n] * bytes[41 + n];
  std::size_t at = static_cast<std::size_t>(read_u64(bytes, H));
  std::vector<TileRecordAt> records;
  for (int i = 0; i < count; ++i) {
    TileRecordAt r;
    r.start = at;
    // With two factions and nothing on the tile a record takes 4 + 2 bytes, four flags and a zero
    // collector count, 11 bytes in all; two collectors make it 17.
    at += 4 + static_cast<std::size_t>(P);
    // A flag of 1 brings its data with it: four reals of 8 bytes for a star, a mesh index and
    // seven reals for an asteroid.
    if (bytes[at++] == 1) at += 32;
    if (bytes[at++] == 1) at += 1 + 56;
    r.unitFlag = at;
    if (bytes[at++] == 1) at += 3;
    r.ghostFlag = at;
    if (bytes[at++] == 1) at += 1 + 40;
    r.collectorCount = at;
    at += 1 + 3 * static_cast<std::size_t>(bytes[at]);
    r.end = at;
    records.push_back(r);
  }
  return records;
}

}  // namespace qvtest
