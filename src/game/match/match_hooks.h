#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace qv {

class Attack;
class Spatial;
class CommandStation;
class Game;
class Player;
class QVTile;
class Unit;
class destroy_unit_flareblast;

// The weapon animation a unit type attacks with.
enum class WeaponKind { Plain, Aurora, Bomb, Laser, Missile };

// The seams between the match model and the systems that show it, one interface per system that
// fills one in. Every call does nothing here; those systems install their own implementation on the
// match root (`Game::set_hud_hooks` and the like). The match runs and is tested headless with these
// defaults.

// The HUD with its action bar, tile windows, build window and minimap, the camera and the board's
// territory boundaries.
class HudHooks {
 public:
  virtual ~HudHooks() = default;

  virtual void set_end_turn_toggled(bool /*toggled*/) {}
  virtual void reset_turn_button() {}
  virtual void close_actions() {}
  virtual void clear_selected_tile() {}
  virtual const QVTile* get_selected_tile() const { return nullptr; }
  virtual const QVTile* get_hovered_tile() const { return nullptr; }
  virtual void select_tile(QVTile& /*tile*/) {}
  virtual bool actions_open_on(const QVTile& /*tile*/) const { return false; }
  virtual void refresh_actions() {}
  virtual void close_build_menu() {}
  virtual void disable_hud() {}
  virtual void reset_tile(const QVTile& /*tile*/) {}
  virtual void update_map(const QVTile& /*tile*/) {}
  virtual void update_station(const CommandStation& /*station*/) {}
  virtual void clear_indicators() {}
  virtual void launch_debrief() {}

  // The faction's territory boundary: rebuilt from its territoryCurves, or taken off the board
  // when territoryShown is false.
  virtual void update_territory(const Player& /*player*/) {}

  // Camera.
  virtual void zoom_to_attack(const Unit& /*attacker*/, const Unit& /*defender*/) {}
};

// The turn indicator: absent by default.
class TurnIndicatorHooks {
 public:
  virtual ~TurnIndicatorHooks() = default;

  virtual bool has_turn_indicator() const { return false; }
  virtual bool turn_indicator_animating() const { return false; }
  virtual void launch_turn_indicator(const Player& /*player*/) {}
  virtual void turn_indicator_next_player(const Player& /*player*/) {}
  virtual void turn_indicator_finish() {}
};

// The quick-info panels over units.
class QuickInfoHooks {
 public:
  virtual ~QuickInfoHooks() = default;

  virtual void quick_info_attach(Unit& /*unit*/) {}
  virtual void quick_info_detach(Unit& /*unit*/) {}
  virtual void quick_info_show(Unit& /*unit*/, bool /*shown*/) {}
  virtual void quick_info_update_strength(const Unit& /*unit*/) {}
  virtual void quick_info_update_icons(const Unit& /*unit*/) {}
  virtual void quick_info_update_build(const CommandStation& /*station*/) {}
};

// Effects and sounds. They only change what is seen or heard.
class EffectHooks {
 public:
  virtual ~EffectHooks() = default;

  virtual void spawn_point_loss(const QVTile& /*tile*/, int /*points*/) {}
  virtual void spawn_launch_effects(const QVTile& /*tile*/, const Player& /*player*/) {}
  virtual void spawn_mpa_effects(const QVTile& /*tile*/) {}
  virtual void spawn_mpa_strength_effects(Unit& /*unit*/) {}
  virtual void spawn_destroy_effects(Unit& /*unit*/, const std::string& /*fxScene*/, const std::string& /*sound*/,
                                     bool /*playSound*/, const std::optional<glm::vec3>& /*fxOffset*/) {}
  virtual void spawn_engine_effects(Unit& /*unit*/, bool /*playSound*/) {}
  virtual void finish_engine_effects(Unit& /*unit*/, bool /*hadSound*/) {}
  virtual void spawn_flame_trails(Unit& /*unit*/, const std::vector<double>& /*yaws*/) {}
  // A flare over a dying unit; true when one was placed: it calls spawn_exp of the animation when
  // its own animation reaches the blast. False (the default) runs the blast at once.
  virtual bool spawn_flare(destroy_unit_flareblast& /*animation*/) { return false; }
  virtual void fade_flare_sound(destroy_unit_flareblast& /*animation*/) {}

  // The attack animation of a weapon. Here every weapon ends as soon as its turn and its shots are
  // done (the gravity bomb computes no shots); the running game plays the weapons.
  virtual std::shared_ptr<Attack> make_attack(WeaponKind kind, Unit& attacker, Unit& defender,
                                              const glm::vec3& faceVector, int numberOfShots,
                                              std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack,
                                              int damageReceived);
};

// End of the match: the analysis worker behind the debrief. start_analysis returns false when no
// analysis is made; poll_analysis never waits and returns true once it has finished and its worker
// is joined.
class AnalysisHooks {
 public:
  virtual ~AnalysisHooks() = default;

  virtual bool start_analysis(const Game& /*game*/) { return false; }
  virtual bool poll_analysis() { return true; }
  // Asks a running analysis to stop without waiting for its lock; false when the lock was busy.
  virtual bool cancel_analysis() { return true; }
  virtual void cancel_analysis_and_block() {}
};

}  // namespace qv
