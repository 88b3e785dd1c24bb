/*
 * Turns the contents of a loaded save into a running match, a slice at a time. The constructor
 * copies the match options, then repeated calls of load_step work through numbered cases until one
 * returns true. The order matters: units need the factions and the board, ghosts look at the units
 * already standing, and the computer factions' memories point at both units and tiles. Tiles,
 * units and turn records are moved out of the LoadedGame on the way, so one loaded save serves one
 * rebuild. Ghosts, incomes, memories and camera values are only read and stay there.
 */
#include "game/generation/save_loader.h"

#include <algorithm>

#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/generation/board_hosts.h"
#include "game/generation/loader.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_table.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

// Modulus for first_color, which adds it once after the first remainder because C++ remainders
// keep the sign. With 8 colours, playerColor 1 and player 3 give -2, then 6; faction 3 counted on
// from 6 lands on 1 again.
constexpr int COLORS = QV::PLAYER_COLOR_COUNT;

// The colour the first faction had: the save keeps the local faction's colour, and the factions'
// colours follow one another from the first faction's.
int first_color(const SavedGame& sg) { return ((sg.playerColor - sg.player) % COLORS + COLORS) % COLORS; }

}  // namespace

// The base class is built before the member sg, so its arguments still read savedGame before the
// move empties it. Without a loaded game the seed falls back to 0 and only header values are used.
SaveLoader::SaveLoader(Game& g, std::shared_ptr<SavedGame> savedGame, Opts* settings)
    : LevelGenerator(g, {}, savedGame->mapWidth, savedGame->mapHeight, savedGame->mapColor1, savedGame->mapColor2,
                     savedGame->numPlayers, savedGame->player, first_color(*savedGame),
                     savedGame->loadedGame ? savedGame->loadedGame->rseed : 0u),
      sg(std::move(savedGame)) {
  alliedAI = sg->alliedAI;
  game.allVis = sg->allVis;
  game.noFog = sg->noFog;
  game.alliedAI = sg->alliedAI;
  if (Music* music = Music::find(game)) music->gameStopped = sg->musicStopped;
  if (settings) {
    settings->allVis = sg->allVis;
    settings->noFog = sg->noFog;
    settings->alliedAI = sg->alliedAI;
  }
  // Matches the nine numbered cases of load_step; change both together.
  totalSteps = 9.0;
  if (!sg->loadedGame) {
    platform::log_line("QUENVAR LOAD GAME: Nothing to rebuild, the saved game was not read");
    return;
  }
  // Copied, not moved, so the LoadedGame keeps its own list.
  game.turnStations = loaded().turnStations;
  // Counts empty entries too. populate_units_step counts them in the same way, which lets its
  // progress reach exactly 1.
  for (const auto& list : loaded().playerUnits) totalUnits += static_cast<int>(list.size());
}

// Does one slice of the current step and returns true once there is nothing left to do. A step
// that is not finished returns false without changing loadStep, so the next call enters the same
// case again.
bool SaveLoader::load_step(double /*delta*/) {
  if (!sg->loadedGame) {
    set_progress_done();
    return true;
  }
  LoadedGame& save = loaded();
  switch (loadStep) {
    case 1: {
      current_progress.section = platform::tr("label_create_players");
      std::vector<std::unique_ptr<Player>> players;
      for (int i = 0; i < numPlayers; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int color = playerColors[at];
        std::unique_ptr<Player> p;
        if (i == thisPlayer) {
          p = std::make_unique<Player>(&game, i, color, save.playerHandles[at]);
        } else {
          auto ai = std::make_unique<Player_AI>(&game, i, color, save.playerHandles[at]);
          // The number comes from the file, so it is held within the known levels. The -1 stored
          // for the local player does not get here, as that faction takes the other branch.
          ai->difficulty = std::clamp(save.playerDifficulty[at], static_cast<int>(Opts::AI_EASY),
                                      static_cast<int>(Opts::AI_HARD));
          p = std::move(ai);
        }
        // Set here first and written once more by restore_incomes, since placing the units can
        // change both figures.
        p->incomeOre = save.playerOre[at];
        p->incomeEnergy = save.playerEnergy[at];
        p->turns = std::move(save.playerSnapshots[at]);
        players.push_back(std::move(p));
      }
      game.set_players(std::move(players));
      current_progress.set_progress(0.0);
      ++loadStep;
      return false;
    }
    case 2:
      // The hooks go on while save.arena still holds the tiles; the next statement moves the list
      // away. A board that fails to build is only logged, and loading goes on.
      for (const auto& tile : save.arena) tile->set_hooks(&game);
      if (!arena.init_arena(std::move(save.arena), WIDTH, HEIGHT, colorInt1, colorInt2))
        platform::log_line("QUENVAR LOAD GAME: The board could not be made");
      // A moved-from list has no guaranteed contents, so it is emptied explicitly.
      save.arena.clear();
      next_step("label_gen_hex");
      return false;
    case 3:
      if (!gen_hexgrid_step()) return false;
      next_step("label_pop_stars");
      return false;
    case 4: {
      if (!populate_stars_step()) return false;
      // Reached only after the last star slice, so the listeners are told once, with all the star
      // work done. A game outside a scene tree skips the notice.
      platform::Node* starControl = arena.get_node("StarControl");
      if (platform::SceneTree* tree = game.get_tree())
        tree->call_group<StarsInitListener>("star_init_notify", &StarsInitListener::stars_initialized, starControl);
      next_step("label_pop_ast");
      return false;
    }
    case 5:
      if (!populate_asteroids_step()) return false;
      next_step("label_pop_unit");
      return false;
    case 6:
      if (!populate_units_step()) return false;
      next_step("label_pop_ghost");
      return false;
    case 7:
      if (!populate_ghosts_step()) return false;
      next_step("label_init_ai");
      return false;
    case 8:
      init_ai_manager();
      current_progress.set_progress(0.0);
      ++loadStep;
      return false;
    // Only shows the closing label. The call after this one falls to the default case and reports
    // the end.
    case 9:
      next_step("label_fin", 1.0);
      return false;
    default:
      platform::log_line("Level Loaded");
      set_progress_done();
      return true;
  }
}

// loadX is the faction and loadY the entry in its list; both keep their place between calls. A
// call handles entries of a single faction: seven units take three calls, of 3, 3 and 1.
bool SaveLoader::populate_units_step() {
  LoadedGame& save = loaded();
  auto list_of = [&](int p) -> std::vector<std::unique_ptr<Unit>>& { return save.playerUnits[static_cast<std::size_t>(p)]; };
  // Rewinds the cursor and puts the saved incomes back. It returns true so that both exits can
  // hand its result straight to the caller.
  auto reset = [&] {
    loadX = 0;
    loadY = 0;
    unitsLoaded = 0.0;
    restore_incomes();
    return true;
  };
  // Factions without units are passed over within the same call. If none is left after them, the
  // step ends here.
  while (loadX < numPlayers && list_of(loadX).empty()) {
    ++loadX;
    loadY = 0;
  }
  if (loadX >= numPlayers) return reset();
  Player* player = game.get_player(loadX);
  auto& list = list_of(loadX);
  for (int handled = 0; handled < UNITS_PER_STEP && loadY < static_cast<int>(list.size()); ++handled, ++loadY) {
    unitsLoaded += 1.0;
    std::unique_ptr<Unit> unit = std::move(list[static_cast<std::size_t>(loadY)]);
    // An empty entry still uses up one of the call's places and counts as progress.
    if (!unit || !player) continue;
    // Both values are read now because the unit's ownership passes to the player before they are
    // used.
    const int mpa = unit->get_mpa();
    const bool station = unit->is_command_station();
    // The incomes must be noted before set_unit and add_unit, which can make the station work them
    // out afresh.
    if (auto* s = dynamic_cast<CommandStation*>(unit.get())) {
      savedIncomes_.push_back({s, s->incomeOre, s->incomeEnergy});
      translate_build_queue(*s);
    }
    // The tile gets a plain pointer while the unit is still owned here; add_unit then takes the
    // ownership.
    if (unit->get_tile()) unit->get_tile()->set_unit(unit.get(), player, loadX);
    Unit* added = player->add_unit(std::move(unit));
    if (added && mpa > 0) {
      // MPAs aboard a computer faction's station are entered separately. Those of the local
      // player's station count like those of any other unit.
      if (station && player->is_computer()) player->loadout->add_station_mpa(mpa);
      else player->loadout->add_unit_type(QV::UNIT_MPA, mpa);
    }
  }
  current_progress.set_progress(totalUnits > 0 ? unitsLoaded / totalUnits : 1.0);
  if (loadY < static_cast<int>(list.size())) return false;
  // Done once per faction, when its last unit has been placed.
  if (player) player->calc_boundaries();
  loadY = 0;
  if (++loadX >= numPlayers) return reset();
  return false;
}

// The save keeps a queued item's type and the ore still to pay; its texts are shown in the
// current language like those of an item queued in this session.
void SaveLoader::translate_build_queue(CommandStation& station) {
  for (const std::shared_ptr<BuildItem>& item : station.buildQueue) {
    if (!item) continue;
    // Read before the dossier is replaced, since the new one brings its own oreCost. An item with
    // 120 still to pay keeps 120, whatever the fresh data says.
    const int ore = item->get_ore();
    item->dossier = translated_unit_data(item->get_type());
    item->dossier.oreCost = ore;
  }
}

// A station entering the board works its income out from the board as it stands, and so does a
// station whose tiles another unit enters. The live match works it out again only on some moves, so
// the figures it had when it was saved can differ from fresh ones: they are put back as saved.
void SaveLoader::restore_incomes() {
  for (const SavedIncome& saved : savedIncomes_) {
    saved.station->incomeOre = saved.ore;
    saved.station->incomeEnergy = saved.energy;
  }
  for (int i = 0; i < numPlayers; ++i) {
    Player* player = game.get_player(i);
    if (!player) continue;
    player->incomeOre = loaded().playerOre[static_cast<std::size_t>(i)];
    player->incomeEnergy = loaded().playerEnergy[static_cast<std::size_t>(i)];
  }
  // A separate pass, so that every station and faction has its saved figures back before any
  // indicator is refreshed.
  for (const SavedIncome& saved : savedIncomes_) saved.station->update_indicators();
  savedIncomes_.clear();
}

bool SaveLoader::populate_ghosts_step() {
  const std::vector<LoadedGhost>& ghosts = loaded().ghostUnits;
  for (int placed = 0; placed < GHOSTS_PER_STEP && ghostsPlaced_ < static_cast<int>(ghosts.size()); ++placed) {
    // The index moves on before the checks, so a record that is skipped below counts as handled
    // and is not tried again.
    const LoadedGhost& record = ghosts[static_cast<std::size_t>(ghostsPlaced_++)];
    Player* owner = game.get_player(record.player);
    if (!owner || !record.tile || !game.ghostUnits) continue;
    std::unique_ptr<GhostUnit> ghost = owner->get_ghost(ghost_type(record));
    ghost->position = record.translation;
    ghost->rotation = record.rotation;
    record.tile->ghostUnit = game.ghostUnits->add_child(std::move(ghost));
  }
  // Leaves before the division below, which would otherwise divide by zero. Seven ghosts report
  // 3/7, 6/7 and then 1, which ends the step.
  if (ghosts.empty()) return true;
  current_progress.set_progress(static_cast<double>(ghostsPlaced_) / static_cast<double>(ghosts.size()));
  return ghostsPlaced_ >= static_cast<int>(ghosts.size());
}

// The file keeps no ghost's type. A ghost is left where a unit went out of sight, and a unit of
// the ghost's faction that still stands there, out of sight, is most likely the one it shows; any
// other ghost comes back as a command station's.
int SaveLoader::ghost_type(const LoadedGhost& record) const {
  // Relies on the unit step having finished; before that the tiles would hold no units to compare
  // with.
  const Unit* unit = record.tile ? record.tile->get_unit() : nullptr;
  if (unit && unit->get_player_number() == record.player && unit->isGhostable) return unit->type;
  return record.type;
}

void SaveLoader::init_ai_manager() {
  LoadedGame& save = loaded();
  for (Player* p : game.get_players()) {
    auto* ai = dynamic_cast<Player_AI*>(p);
    if (!ai) continue;
    const auto at = static_cast<std::size_t>(ai->get_player_number());
    const std::vector<LoadedFactionMemory>& memory = save.playerMemory[at];
    // Enemies the match does not have are left out here, and the loop below skips a memory for
    // which the manager has no assets.
    std::vector<Player*> enemies;
    for (const LoadedFactionMemory& f : memory)
      if (Player* enemy = game.get_player(f.faction)) enemies.push_back(enemy);
    auto manager = std::make_unique<FactionAssetManager>(enemies, ai->get_player_number());
    manager->freedID = save.playerMemoryFreedIDs[at];
    for (const LoadedFactionMemory& f : memory) {
      FactionAssets* assets = manager->get_assets(f.faction);
      if (!assets) continue;
      // Goes through the types the manager already holds, so a saved type missing there is
      // dropped. Each list is cleared first, which leaves a type without saved entries empty.
      for (auto& [type, ships] : assets->ships) {
        ships.clear();
        const auto saved = f.ships.find(type);
        if (saved == f.ships.end()) continue;
        for (const LoadedFactionMemory::Ship& s : saved->second)
          ships.push_back({s.unit ? UnitRef(s.unit) : UnitRef::anonymous(s.id), s.age});
      }
      assets->stations.clear();
      for (const LoadedFactionMemory::Station& s : f.stations)
        assets->stations.push_back({s.tile, s.station ? UnitRef(s.station) : UnitRef::anonymous(s.id)});
    }
    ai->factionManager = std::move(manager);
  }
}

QVTile* SaveLoader::camera_tile() const {
  if (!sg->loadedGame) return nullptr;
  if (QVTile* tile = arena.world_to_tile(camera_location())) return tile;
  return arena.get_tile(0, 0);
}

glm::vec3 SaveLoader::camera_location() const {
  if (!sg->loadedGame) return glm::vec3(0.0f);
  // Height is dropped: a saved (3, 7, 5) gives (3, 0, 5).
  return glm::vec3(loaded().camLoc.x, 0.0f, loaded().camLoc.z);
}

// The fallback of 1.0 equals the default in LoadedGame.
double SaveLoader::camera_zoom() const { return sg->loadedGame ? std::clamp(loaded().camZoom, 0.0, 1.0) : 1.0; }

int SaveLoader::zoom_to_attacks() const { return sg->loadedGame ? std::clamp(loaded().zoomToAttacks, 0, 2) : 1; }

bool SaveLoader::grid_visible() const { return sg->loadedGame ? loaded().gridVisible : false; }

bool SaveLoader::quick_info_visible() const { return sg->loadedGame ? loaded().quickInfoVisible : true; }

// The generator is not made here but when the Loader calls the function with its Game. The
// function shares ownership of the save until then; settings is a plain pointer and must still be
// valid at that moment.
std::unique_ptr<Loader> make_save_loader(std::shared_ptr<SavedGame> savedGame, Opts* settings) {
  return std::make_unique<Loader>(
      [savedGame = std::move(savedGame), settings](Game& game) -> std::unique_ptr<LevelGenerator> {
        return std::make_unique<SaveLoader>(game, savedGame, settings);
      },
      "label_reading_save");
}

}  // namespace qv
