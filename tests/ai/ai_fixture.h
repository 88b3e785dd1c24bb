#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <vector>

#include "game/ai/ai_loadout.h"
#include "game/ai/faction_asset_manager.h"
#include "game/ai/player_ai.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "support/board_fixture.h"

namespace aitest {

struct AiOptions {
  int difficulty = 0;
  bool alliedAI = false;
  bool allVis = false;
  bool noFog = false;
  unsigned seed = 7;
};

// A match built by hand for the computer player's tests: faction 0 is the local player, every other
// faction a computer player; the board, its terrain and the units are placed by the test, and the
// scene tree is stepped with a fixed delta.
class AiMatch {
 public:
  static constexpr double DELTA = 1.0 / 60.0;

  using Options = AiOptions;

  AiMatch(int width, int height, int players, const qvtest::TerrainAt& terrain = {}, Options options = {}) {
    qv::register_unit_models(tree.scenes());
    auto root = std::make_unique<qv::Game>(options.seed);
    game = root.get();
    game->allVis = options.allVis;
    game->noFog = options.noFog;
    game->alliedAI = options.alliedAI;
    tree.get_root()->add_child(std::move(root));
    qvtest::BoardOptions board;
    board.players = players;
    board.allVis = options.allVis;
    board.noFog = options.noFog;
    game->set_arena(qvtest::make_arena(width, height, terrain, board));
    std::vector<std::unique_ptr<qv::Player>> list;
    for (int i = 0; i < players; ++i) {
      if (i == 0) {
        list.push_back(std::make_unique<qv::Player>(game, i, i));
      } else {
        auto ai = std::make_unique<qv::Player_AI>(game, i, i);
        ai->difficulty = options.difficulty;
        list.push_back(std::move(ai));
      }
    }
    game->set_players(std::move(list));
    game->game_loaded();
  }

  // A test may have switched the match away (and freed it) already.
  ~AiMatch() {
    if (tree.get_root()->get_node("Game") == game) game->finish_threads_and_block();
  }

  platform::SceneTree tree;
  qv::Game* game = nullptr;

  qv::Player& player(int num) const { return *game->get_player(num); }
  qv::Player_AI& ai(int num) const { return static_cast<qv::Player_AI&>(player(num)); }
  qv::FactionAssetManager& memory(int num) const { return *ai(num).factionManager; }
  qv::QVTile& tile(int x, int y) const { return *game->get_arena()->get_tile(x, y); }

  qv::Unit& place(int playerNum, int type, int x, int y) {
    std::unique_ptr<qv::Unit> unit = qv::make_unit(type, game);
    unit->place_on(tile(x, y));
    return *player(playerNum).add_unit(std::move(unit));
  }
  qv::CommandStation& station(int playerNum, int x, int y) {
    return static_cast<qv::CommandStation&>(place(playerNum, qv::QV::UNIT_COMMAND_STATION, x, y));
  }

  void step(int frames = 1, double delta = DELTA) {
    for (int i = 0; i < frames; ++i) tree.iteration(delta);
  }
  // Frames come much faster than in the game, so each one leaves the planner thread a moment; the
  // bound is generous (a turn takes a few dozen frames) so that a loaded machine does not fail it.
  bool run_until(const std::function<bool()>& done, int maxFrames = 100000, double delta = DELTA) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      tree.iteration(delta);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return done();
  }
  // Makes it the faction's turn and starts it as the match root would.
  void begin_turn(int num) {
    game->playerTurn = num;
    player(num).start_turn();
  }
  // Steps until the faction's turn has handed over to the next faction (or the match ended).
  bool finish_turn_of(int num, int maxFrames = 100000) {
    return run_until([&] { return game->FIN || (game->playerTurn != num && !player(num).snapshot_running()); }, maxFrames);
  }
};

}  // namespace aitest
