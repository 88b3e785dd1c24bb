/*
 * Drives a match from its root node: whose turn it is, how a turn ends, when the match is over and
 * how the worker threads are stopped. end_turn either completes at once or sets finishingTurn, and
 * _process then carries the pending end forward frame by frame until complete_end_turn hands over
 * to the faction. next_turn picks the next living faction or calls end_game, which _process keeps
 * calling while the analysis runs. What the player sees goes through hook objects that are never
 * null, so the same loop runs without any display.
 */
#include "game/match/game.h"

#include "game/foundation/opts.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"

namespace qv {

Game::Game(unsigned seed)
    : Node("Game"),
      hud_(std::make_shared<HudHooks>()),
      turnIndicator_(std::make_shared<TurnIndicatorHooks>()),
      quickInfo_(std::make_shared<QuickInfoHooks>()),
      effects_(std::make_shared<EffectHooks>()),
      analysis_(std::make_shared<AnalysisHooks>()) {
  seed_random(seed);
  effects = add_child(std::make_unique<platform::Node>("Effects"));
  ghostUnits = add_child(std::make_unique<platform::Node>("GhostUnits"));
  add_to_group("notify_finish_load");
}

Game::~Game() {
  // Every worker reads the board: stop them all, then free the factions and their units while the
  // board still stands.
  finish_threads_and_block();
  while (get_child_count() > 0) remove_child(get_child(get_child_count() - 1));
  endOfFrame_.clear();
}

namespace {

template <class Hooks>
void install(std::shared_ptr<Hooks>& slot, std::shared_ptr<Hooks> hooks) {
  // A null argument installs a fresh do-nothing object instead, because the accessors dereference
  // the slot without checking it.
  slot = hooks ? std::move(hooks) : std::make_shared<Hooks>();
}

}  // namespace

void Game::set_hud_hooks(std::shared_ptr<HudHooks> hooks) { install(hud_, std::move(hooks)); }
void Game::set_turn_indicator_hooks(std::shared_ptr<TurnIndicatorHooks> hooks) {
  install(turnIndicator_, std::move(hooks));
}
void Game::set_quick_info_hooks(std::shared_ptr<QuickInfoHooks> hooks) { install(quickInfo_, std::move(hooks)); }
void Game::set_effect_hooks(std::shared_ptr<EffectHooks> hooks) { install(effects_, std::move(hooks)); }
void Game::set_analysis_hooks(std::shared_ptr<AnalysisHooks> hooks) { install(analysis_, std::move(hooks)); }

void Game::follow_settings(const Opts* settings) {
  settings_ = settings;
  if (!settings_) return;
  // Copied here and not in take_settings, so the value stays put during the frames while planning
  // threads read it.
  asteroidAmount = settings_->asteroidAmount;
  take_settings();
}

void Game::take_settings() {
  if (!settings_) return;
  particleDetail = settings_->particleDetail;
  vol_sfx = settings_->vol_sfx();
}

void Game::seed_random(unsigned seed) {
  rseed_ = seed;
  random.seed(seed);
  cosmeticRandom.seed(seed);
}

void Game::set_arena(std::unique_ptr<Arena> board) {
  // A second board is destroyed on return, since the parameter owns it; the tiles of the first
  // keep their hooks.
  if (arenaOwned_ || !board) return;
  arenaOwned_ = std::move(board);
  for (const auto& tile : arenaOwned_->get_arena()) tile->set_hooks(this);
}

void Game::game_loaded() { LOADED = true; }

void Game::set_players(std::vector<std::unique_ptr<Player>> list) {
  // Even an empty list counts as the first one, so a later call cannot add factions.
  if (playersSet_) return;
  playersSet_ = true;
  for (auto& player : list) players_.push_back(add_child(std::move(player)));
  // Runs as a second pass so that players_ is complete before any faction is told about it.
  for (Player* player : players_) player->match_players_set();
}

Player* Game::get_player(int playerNum) const {
  if (playerNum < 0 || playerNum >= static_cast<int>(players_.size())) return nullptr;
  return players_[static_cast<std::size_t>(playerNum)];
}

bool Game::is_local_turn() const { return playerTurn == thisPlayer && finishingTurn == -1 && !FIN; }

// The HUD is reset on every request, even one that is then ignored. The end is deferred when the
// turn indicator is animating or the living local player is on turn, whose units must come to rest
// first; otherwise it completes within this call.
void Game::end_turn() {
  hud_hooks().set_end_turn_toggled(true);
  hud_hooks().close_actions();
  hud_hooks().clear_selected_tile();
  // A turn ends once: a request while the end is pending waits for the same checks, and one after
  // the record is under way (or the match is over) changes nothing.
  if (finishingTurn >= 0 || FIN) return;
  Player* current = get_player(playerTurn);
  if (!current || current->snapshot_running()) return;
  Player* local = get_player(thisPlayer);
  const bool localAlive = local && local->is_alive();
  if ((turn_indicator_hooks().has_turn_indicator() && turn_indicator_hooks().turn_indicator_animating()) || (playerTurn == thisPlayer && localAlive)) {
    finishingTurn = 0;
    return;
  }
  complete_end_turn();
}

void Game::complete_end_turn() {
  // Cleared before the signal goes out, so that _process does not complete the same turn again and
  // a new request is not taken for a pending one.
  finishingTurn = -1;
  end_turn_signal.emit(playerTurn, this);
  if (Player* current = get_player(playerTurn)) current->finish_turn();
}

void Game::_process(double /*delta*/) {
  // Nodes handed to keep_until_frame_end during the previous frame are freed here, before anything
  // else in this frame runs.
  endOfFrame_.clear();
  take_settings();
  if (finishingTurn >= 0) {
    if (turn_indicator_hooks().has_turn_indicator() && turn_indicator_hooks().turn_indicator_animating()) return;
    Player* local = get_player(thisPlayer);
    if (playerTurn == thisPlayer && local && local->is_alive()) {
      const int count = local->unit_count();
      // The count is read afresh each frame. With 25 resting units, three frames move
      // finishingTurn to 10, 20 and 25, and the fourth completes the turn; with no units the first
      // frame does.
      if (finishingTurn >= count) {
        complete_end_turn();
        return;
      }
      for (int checked = 0; checked < 10 && finishingTurn < count; ++checked) {
        const Unit* unit = local->unit_at(finishingTurn);
        // Leaves finishingTurn on this unit, so the next frame resumes with it and does not look
        // again at those already passed.
        if (!unit || !unit->is_alive() || unit->is_animating()) return;
        ++finishingTurn;
      }
      return;
    }
    // Reached when only the indicator was being waited for, or when the local player died
    // meanwhile: no units are checked.
    complete_end_turn();
    return;
  }
  if (analysisState_ == AnalysisState::Running) end_game();
}

void Game::next_turn() {
  Player* local = get_player(thisPlayer);
  bool over = !local || !local->is_alive();
  if (!over) {
    // At least 1 here, because a local player was found, so the modulo below is valid.
    const int count = static_cast<int>(players_.size());
    const int ended = playerTurn;
    do {
      playerTurn = (playerTurn + 1) % count;
      // Tested before is_alive, so a full circle ends the match. With 4 factions and faction 3
      // just done, the search tries 0, 1, 2; if all are dead it comes back to 3 and nobody is left
      // to play against.
      if (playerTurn == ended) {
        over = true;
        break;
      }
    } while (!players_[static_cast<std::size_t>(playerTurn)]->is_alive());
  }
  if (over) {
    end_game();
    if (turn_indicator_hooks().has_turn_indicator()) turn_indicator_hooks().turn_indicator_finish();
    return;
  }
  Player& next = *players_[static_cast<std::size_t>(playerTurn)];
  if (!turn_indicator_hooks().has_turn_indicator()) turn_indicator_hooks().launch_turn_indicator(next);
  else turn_indicator_hooks().turn_indicator_next_player(next);
  start_turn.emit(playerTurn, this);
  next.start_turn();
}

// Meant to be called repeatedly: the FIN block runs once, while the switch advances the analysis
// by one step per call. If start_analysis returns false the state goes straight to Done, and no
// debrief is launched.
void Game::end_game() {
  if (!FIN) {
    FIN = true;
    hud_hooks().clear_selected_tile();
    hud_hooks().close_build_menu();
    hud_hooks().disable_hud();
    end_game_signal.emit(this);
  }
  switch (analysisState_) {
    case AnalysisState::None:
      analysisState_ = analysis_hooks().start_analysis(*this) ? AnalysisState::Running : AnalysisState::Done;
      break;
    case AnalysisState::Running:
      if (analysis_hooks().poll_analysis()) {
        analysisState_ = AnalysisState::Launched;
        hud_hooks().launch_debrief();
      }
      break;
    case AnalysisState::Done:
    case AnalysisState::Launched:
      break;
  }
}

// Never waits for a worker to end; call it again until it returns true. A worker that is still
// busy does not cut the pass short, so the others are polled in the same call.
bool Game::finish_threads() {
  bool finished = true;
  for (Player* player : players_) {
    if (player->is_computer() && !player->poll_planner_finished()) finished = false;
    player->territoryMutexOnDeck.reset();
    if (!player->poll_snapshot_finished()) finished = false;
  }
  if (!TERRITORY_GEN.poll_finish()) finished = false;
  if (analysisState_ == AnalysisState::Running) {
    // If the cancel finds the lock busy, polling is skipped and both are tried again on the next
    // call. Done, unlike Launched, keeps end_game from opening the debrief afterwards.
    if (analysis_hooks().cancel_analysis() && analysis_hooks().poll_analysis()) analysisState_ = AnalysisState::Done;
    else finished = false;
  }
  return finished;
}

void Game::finish_threads_and_block() {
  for (Player* player : players_) {
    if (player->is_computer()) player->cancel_ai_and_block();
    player->territoryMutexOnDeck.reset();
    player->join_snapshot();
  }
  TERRITORY_GEN.finish_and_block();
  if (analysisState_ == AnalysisState::Running) {
    analysis_hooks().cancel_analysis_and_block();
    analysisState_ = AnalysisState::Done;
  }
}

void Game::spawn_launch_effects(QVTile& tile, Player& player) { effect_hooks().spawn_launch_effects(tile, player); }

void Game::spawn_mpa_effects(QVTile& tile) { effect_hooks().spawn_mpa_effects(tile); }

void Game::spawn_mpa_strength_effects(QVTile& tile) {
  if (Unit* unit = tile.get_unit()) effect_hooks().spawn_mpa_strength_effects(*unit);
}

void Game::keep_until_frame_end(std::unique_ptr<platform::Node> node) { endOfFrame_.push_back(std::move(node)); }

void Game::update_fog(QVTile& tile) {
  if (get_arena() == nullptr) return;
  // The board finds its mask when it enters the tree; a board outside the tree looks it up here.
  platform::Node* node = get_arena()->get_fog_control();
  if (node == nullptr) node = get_arena()->get_node("FogControl");
  // The cast gives null for a missing node or one of another type, and the fog is then left as it
  // is.
  if (auto* fog = dynamic_cast<FogMaskUpdater*>(node)) fog->update(tile);
}

void Game::update_map(QVTile& tile) { hud_hooks().update_map(tile); }

void Game::show_quick_info(Unit* unit) {
  if (unit) quick_info_hooks().quick_info_show(*unit, true);
}

void Game::hide_quick_info(Unit* unit) {
  if (unit) quick_info_hooks().quick_info_show(*unit, false);
}

void Game::show_unit(Unit* /*unit*/) {}

void Game::hide_unit(Unit* /*unit*/) {}

bool Game::is_ghostable(Unit* unit) { return unit && unit->isGhostable; }

GhostUnit* Game::make_ghost(Unit* unit) {
  if (!unit) return nullptr;
  // The ghostUnits node owns the ghost; the caller gets a plain pointer and gives it back through
  // free_ghost.
  return ghostUnits->add_child(unit->get_ghost());
}

void Game::free_ghost(GhostUnit* ghost) {
  // A ghost held by another parent, or by none, is left alone.
  if (!ghost || ghost->get_parent() != ghostUnits) return;
  // Either way the ghost outlives this call, so code still holding the pointer in this frame can
  // finish with it. Outside a tree, endOfFrame_ takes ownership until the next _process or the
  // destructor.
  if (is_inside_tree()) ghost->queue_free();
  else keep_until_frame_end(ghostUnits->remove_child(ghost));
}

}  // namespace qv
