#pragma once

#include <memory>
#include <vector>

#include "game/foundation/dossier.h"
#include "game/generation/turn_snapshot.h"
#include "game/match/match_hooks.h"
#include "game/match/territory_generator.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/signal.h"

namespace qv {

class Arena;
class Player;
class QVTile;

// The root of a match: the factions and whose turn it is, the turn loop with the factions, the end
// of the match, the territory worker, and the shut-down of every worker thread.
class Game : public platform::Node {
 public:
  explicit Game(unsigned rseed = 0);
  ~Game() override;

  TerritoryGenerator TERRITORY_GEN;
  Arena* arena = nullptr;
  bool LOADED = false;
  bool FIN = false;
  unsigned rseed = 0;
  int thisPlayer = 0;
  int playerTurn = 0;
  int finishingTurn = -1;
  std::vector<StationChange> turnStations;
  bool allVis = false;
  bool noFog = false;
  int particleDetail = 1;

  // The match source: every draw that changes the match. The cosmetic source: draws that only
  // change what is seen or heard.
  platform::Random random;
  platform::Random cosmeticRandom;

  platform::Signal<int, Game*> start_turn;
  platform::Signal<int, Game*> end_turn_signal;
  platform::Signal<Game*> end_game_signal;
  platform::Signal<QVTile*> tile_selected;
  platform::Signal<QVTile*> tile_hovered;
  platform::Signal<int> action_initiated;
  platform::Signal<int> action_activated;

  const Dossier& dossier() const { return dossier_; }
  MatchHooks& hooks() { return *hooks_; }
  void set_hooks(std::unique_ptr<MatchHooks> hooks);

  void game_loaded();
  void set_players(std::vector<std::unique_ptr<Player>> list);
  const std::vector<Player*>& get_players() const { return players_; }
  Player* get_player(int playerNum) const;
  Player* get_local_player() const { return get_player(thisPlayer); }
  bool is_local_turn() const;
  void end_turn();
  void next_turn();
  void end_game();
  bool finish_threads();
  void finish_threads_and_block();

  // The end-of-match analysis: how many were started and whether the debrief was opened.
  int analysesStarted = 0;
  bool debriefLaunched = false;

  void _process(double delta) override;

 private:
  bool analysisRunning_ = false;
  Dossier dossier_;
  std::unique_ptr<MatchHooks> hooks_;
  std::vector<Player*> players_;
};

}  // namespace qv
