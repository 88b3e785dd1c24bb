#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/turn_snapshot.h"
#include "game/match/animations/unseen_play.h"
#include "game/match/arena.h"
#include "game/match/match_hooks.h"
#include "game/match/qvtile.h"
#include "game/match/territory_generator.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/signal.h"

namespace qv {

class Opts;
class Player;

// The root of a match ("/root/Game"): the board, the factions and whose turn it is, the turn loop
// that it runs with the factions, the end of the match, the territory worker, and the shut-down of
// every worker thread. It also answers the tiles' sight changes (fog, minimap, ghost images).
class Game : public platform::Node, public TileHooks {
 public:
  // Particle detail levels, as the settings name them.
  static constexpr int QUALITY_LOW = 0;
  static constexpr int QUALITY_MED = 1;
  static constexpr int QUALITY_HIGH = 2;
  static constexpr int QUALITY_XHIGH = 3;

  // The cosmetic source runs on a stream of its own, so that its sequence never repeats the match's.
  static constexpr std::uint64_t COSMETIC_STREAM = 1013;

  explicit Game(unsigned seed = 0);
  ~Game() override;

  TerritoryGenerator TERRITORY_GEN;
  bool LOADED = false;
  bool FIN = false;
  int thisPlayer = 0;
  int playerTurn = 0;
  int finishingTurn = -1;
  std::vector<StationChange> turnStations;
  // Match options, from the settings. The particle detail and the effects volume follow the
  // settings while the match runs (follow_settings).
  bool allVis = false;
  bool noFog = false;
  int particleDetail = QUALITY_MED;
  double vol_sfx = 1.0;
  // The computer players' alliance option and the asteroid amount (an Opts quantity value, medium
  // by default), which the computer players read.
  bool alliedAI = false;
  int asteroidAmount = 2;

  // The match source, seeded with the match seed (seed_random): every draw that changes the match (tile defence, unit
  // headings, handles). The cosmetic source: draws that only change what is seen or heard, so that
  // a match replays from its seed whatever the frame rate.
  platform::Random random;
  platform::Random cosmeticRandom{0, COSMETIC_STREAM};
  // Plays the animations that the local player cannot see to their end at once.
  UnseenPlay unseenPlay{*this};

  // User signals (the end_turn and end_game signals carry the names of their operations).
  platform::Signal<int, Game*> start_turn;
  platform::Signal<int, Game*> end_turn_signal;
  platform::Signal<Game*> end_game_signal;
  platform::Signal<QVTile*> tile_selected;
  platform::Signal<QVTile*> tile_hovered;
  platform::Signal<int> action_initiated;
  platform::Signal<int> action_activated;
  // The running tutorial of a new match (none without one); it follows the signals above.
  std::unique_ptr<platform::Object> tutorial;

  // The seams to the systems that show the match: the HUD, the turn indicator, the quick-info
  // panels, the effects and the end-of-match analysis. Each does nothing until one is set; setting
  // none puts that default back. One object may serve several of them.
  HudHooks& hud_hooks() const { return *hud_; }
  TurnIndicatorHooks& turn_indicator_hooks() const { return *turnIndicator_; }
  QuickInfoHooks& quick_info_hooks() const { return *quickInfo_; }
  EffectHooks& effect_hooks() const { return *effects_; }
  AnalysisHooks& analysis_hooks() const { return *analysis_; }
  void set_hud_hooks(std::shared_ptr<HudHooks> hooks);
  void set_turn_indicator_hooks(std::shared_ptr<TurnIndicatorHooks> hooks);
  void set_quick_info_hooks(std::shared_ptr<QuickInfoHooks> hooks);
  void set_effect_hooks(std::shared_ptr<EffectHooks> hooks);
  void set_analysis_hooks(std::shared_ptr<AnalysisHooks> hooks);

  // The settings the match follows: the asteroid amount now (the computer players read it from
  // their threads), the particle detail and the effects volume now and at the start of every frame,
  // so that a change in the options reaches the running match. `settings` is not owned and must
  // outlive the match's frames; none stops following.
  void follow_settings(const Opts* settings);

  // Sets the match seed and restarts both random sources from it (the loader calls it with the
  // map's seed). The saved game keeps the seed.
  void seed_random(unsigned seed);
  unsigned get_rseed() const { return rseed_; }

  // The board: the root owns it. Its tiles report sight changes to this root. Only the first board
  // is kept; none until one is set.
  void set_arena(std::unique_ptr<Arena> board);
  Arena* get_arena() const { return arenaOwned_.get(); }

  // The end of loading (group "notify_finish_load", which the root joins when it is made; the
  // loading driver calls it there).
  void game_loaded();
  // Only the first list is kept; its factions become children of the root, in order.
  void set_players(std::vector<std::unique_ptr<Player>> list);
  const std::vector<Player*>& get_players() const { return players_; }
  Player* get_player(int playerNum) const;
  bool is_local_turn() const;
  void end_turn();
  void next_turn();
  void end_game();
  bool finish_threads();
  void finish_threads_and_block();

  // Effects of the match's short events.
  void spawn_launch_effects(QVTile& tile, Player& player);
  void spawn_mpa_effects(QVTile& tile);
  void spawn_mpa_strength_effects(QVTile& tile);

  // Holder nodes.
  platform::Node* effects = nullptr;
  platform::Node* ghostUnits = nullptr;

  // Keeps a node alive until the end of the frame when the root is outside a tree.
  void keep_until_frame_end(std::unique_ptr<platform::Node> node);

  // The end-of-match analysis: started at most once, the debrief launched at most once.
  bool analysis_started() const { return analysisState_ != AnalysisState::None; }
  bool debrief_launched() const { return analysisState_ == AnalysisState::Launched; }

  // TileHooks.
  int local_player() const override { return thisPlayer; }
  void update_fog(QVTile& tile) override;
  void update_map(QVTile& tile) override;
  void show_quick_info(Unit* unit) override;
  void hide_quick_info(Unit* unit) override;
  void show_unit(Unit* unit) override;
  void hide_unit(Unit* unit) override;
  bool is_ghostable(Unit* unit) override;
  GhostUnit* make_ghost(Unit* unit) override;
  void free_ghost(GhostUnit* ghost) override;

 protected:
  void _process(double delta) override;

 private:
  enum class AnalysisState { None, Running, Done, Launched };
  // Step 3 of ending a turn: the turn is over, its record is taken.
  void complete_end_turn();

  // The particle detail and effects volume of the followed settings.
  void take_settings();

  std::shared_ptr<HudHooks> hud_;
  std::shared_ptr<TurnIndicatorHooks> turnIndicator_;
  std::shared_ptr<QuickInfoHooks> quickInfo_;
  std::shared_ptr<EffectHooks> effects_;
  std::shared_ptr<AnalysisHooks> analysis_;
  const Opts* settings_ = nullptr;
  std::unique_ptr<Arena> arenaOwned_;
  unsigned rseed_ = 0;
  std::vector<Player*> players_;
  bool playersSet_ = false;
  AnalysisState analysisState_ = AnalysisState::None;
  std::vector<std::unique_ptr<platform::Node>> endOfFrame_;
};

}  // namespace qv
