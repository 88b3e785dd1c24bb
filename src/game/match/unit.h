#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/match/spatial.h"
#include "platform/math/curve3d.h"

namespace qv {

class Attack;
class Game;
class GhostUnit;
class NullAttack;
class Player;
class QVTile;
class UnitAnimation;
class Unit;

// Builds an attack or counter-attack animation of a unit type. The weapon spawn, when the type has
// one, is a fresh instance of its scene.
using AttackFactory = std::function<std::shared_ptr<Attack>(
    Unit& attacker, Unit& defender, const glm::vec3& faceVector, int numberOfShots,
    std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack, int damageReceived)>;
// Builds the destruction animation of a unit type with its effect scene (empty for none) and the
// placeholder of the unit that waits for the death.
using DestroyFactory =
    std::function<std::shared_ptr<UnitAnimation>(Unit& unit, const std::string& fx, std::shared_ptr<NullAttack> clearAnim)>;

// A piece on the board: one of the ship types or, through CommandStation, a station. It stands on
// one tile under the "Units" node of its faction, carries its type's data and one animation slot.
class Unit : public Spatial {
 public:
  explicit Unit(std::string name = "Unit");
  ~Unit() override;

  // Settings of the unit type, filled in by the type's model scene.
  int type = 1;
  bool isGhostable = false;
  std::string geomPath = "Geometry";
  std::string actionButtonScene;
  std::string engineFX;
  AttackFactory attackAnimation;
  std::string attackWeaponSpawn;  // scene path, empty for none
  bool randomWeaponSpawn = false;
  int numberOfAttackShots = 1;
  glm::vec3 attackFaceVector{0.0f, 0.0f, 1.0f};
  AttackFactory counterAttackAnimation;  // empty: the type never strikes back (the Aurora aside)
  std::string counterAttackWeaponSpawn;
  bool randomCounterAttackWeaponSpawn = false;
  int numberOfCounterAttackShots = 1;
  glm::vec3 counterAttackFaceVector{0.0f, 0.0f, 1.0f};
  DestroyFactory destroyAnimation;  // empty: the plain destruction
  std::string destroyFX;            // scene path, empty for none

  // Values copied from the unit data table.
  double moveRange = 0.0;
  double attackRange = 0.0;
  double minAttackRange = 0.0;
  double visibilityRange = 0.0;
  int max_attacks = 0;
  int max_moves = 0;
  int maxStrength = 10;

  // State. The strength, moves, attacks, MPA, faction, tile and animation are the unit's own (below):
  // their changes reach the quick-info badge, the action bar and the tile windows.
  bool initialized = false;
  bool execAI_Task = false;
  MeshInstance* geom = nullptr;

  void init_from_dossier();
  QVTile* get_tile() const { return tile; }
  // Sets the tile a unit will enter the board on, before its faction takes it (Player::add_unit).
  // On the board only a move changes the tile: it throws std::logic_error then.
  void place_on(QVTile& site);
  Player* get_player() const { return player; }
  int get_player_number() const;
  Game* get_game() const;
  bool is_command_station() const;
  bool is_local() const;  // owned by the local player

  void set_animation(std::shared_ptr<UnitAnimation> anim);
  const std::shared_ptr<UnitAnimation>& get_animation() const { return animation; }
  bool is_animating() const { return animation != nullptr; }
  // Steps the animation in the slot with a fixed `step` until it ends, the slot takes another one
  // or `maxSteps` have passed (then it goes on frame by frame). For animations that the local
  // player cannot see (UnseenPlay).
  void play_animation_to_end(double step, int maxSteps);
  bool is_alive() const { return strength > 0; }

  std::unique_ptr<GhostUnit> get_ghost() const;

  void set_strength(int value);
  int get_strength() const { return strength; }
  // The state of a unit read from a saved game, taken as the file holds it (each value only cut to
  // the most its kind can hold) and announced as the setters announce their changes.
  struct SavedState {
    int strength = 0;
    int moves = 0;
    int attacks = 0;
    int mpa = 0;
  };
  void restore_state(const SavedState& saved);
  // The values a saved game keeps, as the unit holds them.
  SavedState saved_state() const { return {strength, moves, attacks, mpa}; }
  int get_max_mpa() const;
  void set_mpa(int amount);
  int get_mpa() const { return mpa; }
  void add_mpa(int amount);
  void remove_mpa(int amount);
  void set_attacks(int amount);
  int get_attacks() const;
  void set_moves(int amount);
  int get_moves() const;
  virtual void reset_on_turn();
  void update_button_state();
  void reset_tile_display();

  // Searches. The list forms empty `tiles`, fill it and return it.
  std::vector<QVTile*> get_visible_range(QVTile* origin = nullptr) const;
  std::vector<QVTile*>& get_movement_range(std::vector<QVTile*>& tiles) const;
  // The range as if the unit stood on `from` (its own tile stays occupied by it).
  std::vector<QVTile*>& get_movement_range(std::vector<QVTile*>& tiles, QVTile* from) const;
  std::vector<QVTile*> get_movement_range() const;
  std::vector<QVTile*> get_territory_safe_movement_range() const;
  std::vector<QVTile*> get_attack_range() const;
  struct TotalAttackRange {
    std::vector<QVTile*> tiles;
    std::vector<QVTile*> moveTiles;
    std::vector<QVTile*> attackTiles;
  };
  TotalAttackRange get_total_attack_range() const;

  void add_vis_to_tiles(const std::vector<QVTile*>& tiles);
  void add_vis_to_tiles();
  void remove_vis_from_tiles(const std::vector<QVTile*>& tiles);
  void remove_vis_from_tiles();

  // Actions. A path starts with the unit's own tile; a curve, when given, was made for the whole
  // path (a path cut short gets a new one).
  void move_along_path(std::vector<QVTile*> path, std::optional<platform::Curve3D> curve = std::nullopt);
  void end_move(QVTile& origin, QVTile& dest);
  void attack_tile(QVTile& tileToAttack);
  bool counter_attack(QVTile& tileToAttack, int damage = 0);
  bool subtract_hp(int amount);
  virtual bool damage_unit(int amount, std::shared_ptr<NullAttack> clearAnim = nullptr);
  // Takes the unit off the board (the faction frees it).
  virtual void delete_unit();

 protected:
  // Player::add_unit sets the faction, the only place outside the unit where it changes.
  friend class Player;

  int strength = -1;
  Player* player = nullptr;
  QVTile* tile = nullptr;
  int attacks = 1;
  int moves = 1;
  int mpa = 0;
  std::shared_ptr<UnitAnimation> animation;

  void _enter_tree() override;
  void _process(double delta) override;
  void _physics_process(double delta) override;
  // Steps that the station adds when it enters the board.
  virtual void entered_board() {}

 private:
  std::unique_ptr<Spatial> instance_spawn(const std::string& scene) const;
  // The attack or counter-attack of an exchange that the local player cannot see.
  std::shared_ptr<Attack> hidden_attack(Unit& target, const glm::vec3& faceVector, int shots, bool counter, int damage);
  bool onBoard_ = false;
};

}  // namespace qv
