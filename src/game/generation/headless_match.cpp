/*
 * Plays whole matches without a display and collects figures for each computer turn. A new match
 * is built from the settings: board, factions, starting tiles and units, then the first turn is
 * started by hand. A saved match is instead rebuilt by running frames until its loader node has
 * gone. Both then enter play, which steps the scene tree frame by frame, turns finished planning
 * into turn records and stops at the end of the match, at the turn limit or on a hang. Once a game
 * stands in the tree, its threads are finished before the result is returned.
 */
#include "game/generation/headless_match.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "game/ai/ai_loadout.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/generation/loader.h"
#include "game/generation/save_game.h"
#include "game/generation/save_loader.h"
#include "game/generation/simplex3d.h"
#include "game/match/arena.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"

namespace qv {

namespace {

// An amount without a case of its own gets the middle share, 0.10.
double quantity_share(int amount) {
  switch (amount) {
    case Opts::QUANTITY_NONE: return 0.0;
    case Opts::QUANTITY_LOW: return 0.05;
    case Opts::QUANTITY_HIGH: return 0.16;
    default: return 0.10;
  }
}

// Draws from the game's own generator: first the noise offset, then one number per tile. Changing
// the number or order of draws gives another board for the same seed, and also other starting
// tiles, which are drawn later from the same generator.
std::unique_ptr<Arena> make_board(Game& game, int width, int height, int players, const HeadlessSettings& s) {
  platform::Random& random = game.random;
  const Simplex3D clouds(0.06, 3, Simplex3D::random_offset(random));
  const double stars = quantity_share(s.starAmount) * 0.5;
  const double asteroids = quantity_share(s.asteroidAmount);
  Arena::TileList tiles;
  // Columns are the outer loop, so tile (x, y) lands at index x * height + y in the list handed to
  // init_arena.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const double n = clouds.get_noise(glm::vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
      const int color = n > 0.62 ? QV::ARENA_CYAN : n < 0.34 ? QV::ARENA_PURPLE : -1;
      auto tile = std::make_unique<QVTile>(x, y, players, nullptr, color, s.allVis, s.noFog);
      // One draw decides both props, so a tile gets at most one. With both amounts high, stars is
      // 0.08 and asteroids 0.16: a draw below 0.08 gives a star, one from there up to 0.24 an
      // asteroid field, and the rest stay empty.
      const double r = random.randf();
      if (r < stars) tile->set_star_props(StarProps{});
      else if (r < stars + asteroids) tile->set_asteroid_props(AsteroidProps{});
      tiles.push_back(std::move(tile));
    }
  }
  auto arena = std::make_unique<Arena>();
  arena->init_arena(std::move(tiles), width, height, QV::ARENA_CYAN, QV::ARENA_PURPLE);
  return arena;
}

// Starting tiles spread on an ellipse around the centre, each given a star and two asteroids nearby.
std::vector<QVTile*> start_tiles(Arena& arena, int players, platform::Random& random) {
  const int w = arena.get_map_width();
  const int h = arena.get_map_height();
  // A random turn of the whole ellipse varies the positions while the factions stay evenly spaced
  // in angle.
  const double turn = random.randf() * 2.0 * std::numbers::pi;
  std::vector<QVTile*> result;
  for (int i = 0; i < players; ++i) {
    const double a = turn + 2.0 * std::numbers::pi * i / players;
    // On a map 40 wide, a cosine of 1 gives 20 + 14.4, rounded to 34. The clamp keeps two tiles
    // free towards each edge and needs a width and height of at least 5, as its lower bound must
    // not exceed its upper one.
    const int x = std::clamp(static_cast<int>(std::lround(w / 2.0 + std::cos(a) * w * 0.36)), 2, w - 3);
    const int y = std::clamp(static_cast<int>(std::lround(h / 2.0 + std::sin(a) * h * 0.36)), 2, h - 3);
    QVTile* tile = arena.get_tile(x, y);
    // The home tile and its neighbours are cleared because the starting units are placed there.
    tile->set_star_props(std::nullopt);
    tile->set_asteroid_props(std::nullopt);
    const auto around = tile->get_surrounding();
    for (std::size_t k = 0; k < around.size(); ++k) {
      around[k]->set_star_props(std::nullopt);
      around[k]->set_asteroid_props(std::nullopt);
    }
    std::vector<QVTile*> ring = Math::get_tile_range(tile, 3);
    int placedStar = 0, placedOre = 0;
    for (QVTile* t : ring) {
      // Tiles closer than one and a half tile widths are passed over, which keeps the new props
      // off the neighbours just cleared.
      if (Math::path_euclidean_distance(t, tile) < QV::TILE_WIDTH * 1.5) continue;
      if (placedStar < 1) {
        t->set_star_props(StarProps{});
        // The first tile far enough away takes the star without a draw. Later tiles take asteroids
        // on a draw below 0.5 until three are placed, and no number is drawn after that.
        ++placedStar;
      } else if (placedOre < 3 && random.randf() < 0.5) {
        t->set_asteroid_props(AsteroidProps{});
        ++placedOre;
      }
    }
    result.push_back(tile);
  }
  return result;
}

// The unit is put on its tile before the player takes ownership; the returned reference points to
// the unit the player now owns.
Unit& place(Game& game, Player& owner, int type, QVTile& tile) {
  std::unique_ptr<Unit> unit = make_unit(type, &game);
  unit->place_on(tile);
  if (type == QV::UNIT_COMMAND_STATION) static_cast<CommandStation&>(*unit).calcBoundaries = true;
  return *owner.add_unit(std::move(unit));
}

// Writes each unit as player:type@x,y, then s with its strength and m with its mpa, as in
// "0:3@12,7s10m2 ". A unit without a tile shows -1,-1. Units appear in stored order, so two equal
// positions match only if their lists are ordered alike.
std::string fingerprint(const Game& game) {
  std::string out;
  for (const Player* p : game.get_players()) {
    for (const Unit* u : p->get_all_units()) {
      const QVTile* t = u->get_tile();
      out += std::to_string(p->get_player_number()) + ":" + std::to_string(u->type) + "@" + std::to_string(t ? t->x : -1) + "," +
             std::to_string(t ? t->y : -1) + "s" + std::to_string(u->get_strength()) + "m" + std::to_string(u->get_mpa()) + " ";
    }
    out += "| ";
  }
  return out;
}

// Plays from the current turn on until the match ends, the turn limit is reached or a turn hangs.
void play(platform::SceneTree& tree, Game& game, const HeadlessSettings& s,
          const std::function<void(const HeadlessTurn&)>& onTurn, HeadlessResult& result) {
  const int players = static_cast<int>(game.get_players().size());
  // Each faction's figures are taken when its turn ends, before its turn record is made: later in
  // that frame the next faction may already be resetting its units.
  struct Ended {
    int incomeOre = 0;
    int incomeEnergy = 0;
    int ships = 0;
    int stations = 0;
    std::string fingerprint;
  };
  // Holds one list per faction, with one entry per ended turn. The entry at an index belongs to
  // the planning time at the same index in that faction's planningSeconds.
  std::vector<std::vector<Ended>> ended(static_cast<std::size_t>(players));
  game.end_turn_signal.connect([&](int faction, Game*) {
    Player* p = game.get_player(faction);
    if (!p || faction < 0 || faction >= players) return;
    Ended e;
    e.incomeOre = p->incomeOre;
    e.incomeEnergy = p->incomeEnergy;
    e.ships = p->loadout->get_total_ships();
    e.stations = static_cast<int>(p->get_command_stations().size());
    // Building the text walks every unit of every player, so it is done only on request.
    if (s.turnFingerprints) e.fingerprint = fingerprint(game);
    ended[static_cast<std::size_t>(faction)].push_back(std::move(e));
  });
  // Counts, for each faction, the planning times already turned into records.
  std::vector<std::size_t> reported(static_cast<std::size_t>(players), 0);
  int lastTurn = game.playerTurn;
  int turnFrames = 0;
  bool localEnded = false;
  auto turnStart = std::chrono::steady_clock::now();
  while (!game.FIN) {
    // A local faction that nobody plays ends its turn at once; a round ends when the turn comes
    // back to it.
    Player* local = game.get_player(game.thisPlayer);
    if (local && !local->is_computer() && game.playerTurn == game.thisPlayer && !localEnded && local->startingTurn < 0) {
      // Set before end_turn so that the turn is not ended again in later frames while playerTurn
      // still names this faction. A change of turn clears it.
      localEnded = true;
      game.end_turn();
    }
    tree.iteration(s.delta);
    ++result.frames;
    if (game.playerTurn != game.thisPlayer) {
      // The list grows as rounds are reached. Each frame of another faction's turn counts once, as
      // animating if at least one unit of any player is moving, otherwise as other.
      if (result.computerRounds.size() <= static_cast<std::size_t>(result.rounds))
        result.computerRounds.resize(static_cast<std::size_t>(result.rounds) + 1);
      bool animating = false;
      for (Player* p : game.get_players())
        for (Unit* u : p->get_all_units()) animating = animating || u->is_animating();
      HeadlessRoundFrames& round = result.computerRounds[static_cast<std::size_t>(result.rounds)];
      ++(animating ? round.animating : round.other);
    }
    for (int i = 0; i < players; ++i) {
      auto* ai = dynamic_cast<Player_AI*>(game.get_player(i));
      if (!ai) continue;
      // More than one planning time may have been added since the last look, so all new ones are
      // reported, oldest first.
      while (reported[static_cast<std::size_t>(i)] < ai->planningSeconds.size()) {
        HeadlessTurn line;
        const std::size_t index = reported[static_cast<std::size_t>(i)]++;
        line.round = static_cast<int>(index);
        line.faction = i;
        const std::vector<Ended>& mine = ended[static_cast<std::size_t>(i)];
        // Without a matching ended turn the record keeps its default figures and carries only the
        // planning times.
        if (index < mine.size()) {
          line.incomeOre = mine[index].incomeOre;
          line.incomeEnergy = mine[index].incomeEnergy;
          line.ships = mine[index].ships;
          line.stations = mine[index].stations;
          line.fingerprint = mine[index].fingerprint;
        }
        line.planningSeconds = ai->planningSeconds[index];
        line.planningCpuSeconds = index < ai->planningCpuSeconds.size() ? ai->planningCpuSeconds[index] : 0.0;
        // Rounds are counted here when the local faction is a Player_AI, and at the change of turn
        // below when it is not a computer.
        if (i == game.thisPlayer) ++result.rounds;
        result.turns.push_back(line);
        if (onTurn) onTurn(line);
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if (game.playerTurn != lastTurn) {
      if (game.playerTurn == game.thisPlayer && local && !local->is_computer()) ++result.rounds;
      localEnded = false;
      lastTurn = game.playerTurn;
      turnStart = now;
      turnFrames = 0;
    }
    // Frames in which a planner works on its own are its time, not the match's.
    auto* current = dynamic_cast<Player_AI*>(game.get_player(game.playerTurn));
    // Only the frame limit leaves out thinking time; the limit in seconds runs on through it. A
    // maxFramesPerTurn of 0 switches the frame limit off.
    if (!current || !current->planner_thinking()) ++turnFrames;
    result.mostFramesPerTurn = std::max(result.mostFramesPerTurn, turnFrames);
    if (std::chrono::duration<double>(now - turnStart).count() > s.maxSecondsPerTurn ||
        (s.maxFramesPerTurn > 0 && turnFrames > s.maxFramesPerTurn)) {
      result.hung = true;
      break;
    }
    // While the planner works the main thread has nothing to do: a frame waits for it, at most its
    // own length, as a player's frame would. The same holds while a turn record is made.
    if (current && current->planner_running())
      current->wait_while_planning(s.delta);
    else if (Player* inTurn = game.get_player(game.playerTurn); inTurn && inTurn->snapshot_running())
      inTurn->wait_for_snapshot(s.delta);
    // Tested after the frame, so even a turn limit of 0 plays one frame when the match is not
    // already over.
    if (result.rounds >= s.turnLimit) break;
  }
  result.finished = game.FIN;
  int alive = 0;
  for (Player* p : game.get_players())
    if (p->is_alive()) {
      ++alive;
      // The last living player found is kept for now. It stands only if the match has ended with
      // exactly one alive; a match stopped at the turn limit gives -1.
      result.winner = p->get_player_number();
    }
  if (alive != 1 || !game.FIN) result.winner = -1;
  result.fingerprint = fingerprint(game);
}

HeadlessResult run_saved_match(const HeadlessSettings& s, const std::function<void(const HeadlessTurn&)>& onTurn) {
  HeadlessResult result;
  auto saved = std::make_shared<SavedGame>(s.loadFile);
  saved->load_game();
  result.loadError = static_cast<int>(saved->get_error());
  saved->close();
  // A save that cannot be loaded returns here, before a tree or game exists, with the error code
  // in the result.
  if (result.loadError != platform::OK) return result;
  platform::SceneTree tree;
  register_unit_models(tree.scenes());
  auto root = std::make_unique<Game>(0);
  Game& game = *root;
  // Of the settings that shape a new match, this is the only one applied to a saved one: seed, map
  // size and difficulty are not used on this path.
  game.unseenPlay.enabled = s.playUnseenAtOnce;
  game.set_arena(std::make_unique<Arena>());
  game.add_child(make_save_loader(saved));
  tree.get_root()->add_child(std::move(root));
  // The rebuild does a bounded amount of work a frame.
  const int loadBudget = std::max(10000, s.maxFramesPerTurn);
  // Both conditions are needed: the game must report itself loaded and the Loader node must have
  // left it before play begins.
  for (int frame = 0; !(game.LOADED && !game.get_node("Loader")); ++frame) {
    if (frame > loadBudget) {
      // A load that runs out of frames is reported like a hung turn, but with no rounds or turn
      // records.
      result.hung = true;
      game.finish_threads_and_block();
      return result;
    }
    tree.iteration(s.delta);
  }
  play(tree, game, s, onTurn, result);
  game.finish_threads_and_block();
  return result;
}

}  // namespace

HeadlessResult run_headless_match(const HeadlessSettings& s, const std::function<void(const HeadlessTurn&)>& onTurn) {
  if (!s.loadFile.empty()) return run_saved_match(s, onTurn);
  HeadlessResult result;
  platform::SceneTree tree;
  register_unit_models(tree.scenes());
  // An index outside the table is moved to the nearest valid one, so -1 plays on the first size.
  const int mapSize = std::clamp(s.mapSize, 0, static_cast<int>(Opts::MAP_SIZES.size()) - 1);
  const int width = Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)].x;
  const int height = Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)].y;
  const int players = Opts::get_players_for_map_size(mapSize);

  auto root = std::make_unique<Game>(static_cast<unsigned>(s.seed));
  // The reference stays good after the tree takes over the pointer, because moving a unique_ptr
  // does not move the object.
  Game& game = *root;
  game.allVis = s.allVis;
  game.noFog = s.noFog;
  game.alliedAI = s.alliedAI;
  game.asteroidAmount = s.asteroidAmount;
  game.thisPlayer = 0;
  game.unseenPlay.enabled = s.playUnseenAtOnce;
  tree.get_root()->add_child(std::move(root));
  // The board draws from game.random, so the game has to exist, with its seed, before the board is
  // made.
  game.set_arena(make_board(game, width, height, players, s));

  std::vector<std::unique_ptr<Player>> list;
  for (int i = 0; i < players; ++i) {
    // Every faction of a new match is a computer, the local faction 0 included. Colours repeat
    // once there are more factions than colours.
    auto ai = std::make_unique<Player_AI>(&game, i, i % QV::PLAYER_COLOR_COUNT);
    ai->difficulty = s.difficulty;
    list.push_back(std::move(ai));
  }
  game.set_players(std::move(list));
  const std::vector<QVTile*> starts = start_tiles(*game.get_arena(), players, game.random);
  for (int i = 0; i < players; ++i) {
    Player& p = *game.get_player(i);
    QVTile* home = starts[static_cast<std::size_t>(i)];
    place(game, p, QV::UNIT_COMMAND_STATION, *home);
    const auto around = home->get_surrounding();
    // The cargo ship and the nighthawk go on neighbours half the list apart: with six neighbours,
    // indices 0 and 3.
    Unit& cargo = place(game, p, QV::UNIT_CARGOSHIP, *around[0]);
    cargo.set_mpa(QV::CARGOSHIP_MAX_MPA);
    // The load put on the ship is also entered in the player's loadout, so that both hold the same
    // amount.
    p.loadout->add_unit_type(QV::UNIT_MPA, QV::CARGOSHIP_MAX_MPA);
    place(game, p, QV::UNIT_NIGHTHAWK, *around[around.size() / 2]);
  }
  // What each faction sees of the others once every unit stands.
  for (Player* owner : game.get_players())
    for (Unit* u : owner->get_all_units())
      for (Player* other : game.get_players())
        if (other != owner && u->get_tile()->is_visible(other->get_player_number())) other->unit_sighted(*u);
  // Each player's first turn record is made once all units stand and before any turn has started.
  for (Player* p : game.get_players()) p->turns.push_back(Player::turn_snapshot(*p, nullptr));
  game.game_loaded();
  game.playerTurn = 0;

  // Nothing in the loop starts the first turn, so it is started here, after playerTurn has been
  // set to the same faction.
  game.get_player(0)->start_turn();
  play(tree, game, s, onTurn, result);
  game.finish_threads_and_block();
  return result;
}

}  // namespace qv
