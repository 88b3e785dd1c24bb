#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/foundation/dossier.h"
#include "platform/core/node.h"

namespace qv {

class Attack;
class CommandStation;
class Game;
class GhostUnit;
class NullAttack;
class Player;
class QVTile;
class UnitAnimation;

// Builds an attack or counter-attack animation of a unit type (the weapon animations later
// provide their own; the base attack turns the unit and resolves the combat).
using AttackFactory = std::function<std::shared_ptr<Attack>(
    Unit& attacker, Unit& defender, const glm::dvec3& faceVector, int numberOfShots,
    std::unique_ptr<platform::Node> weaponSpawn, bool isCounterAttack, int damageReceived)>;
// Builds the destruction animation of a unit type.
using DestroyFactory = std::function<std::shared_ptr<UnitAnimation>(
    Unit& unit, std::string fx, std::shared_ptr<NullAttack> clearAnim)>;

// A piece on the board: one of the ship types or, through CommandStation, a station. It stands on
// one tile under the "Units" node of its faction, carries its type's data and one animation slot.
class Unit : public platform::Node {
 public:
  Unit();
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
  glm::dvec3 attackFaceVector{0.0, 0.0, 1.0};
  AttackFactory counterAttackAnimation;  // empty: the type never strikes back (the Aurora aside)
  std::string counterAttackWeaponSpawn;
  bool randomCounterAttackWeaponSpawn = false;
  int numberOfCounterAttackShots = 1;
  glm::dvec3 counterAttackFaceVector{0.0, 0.0, 1.0};
  DestroyFactory destroyAnimation;
  std::string destroyFX;  // scene path, empty for none

  // Values copied from the unit data table.
  double moveRange = 0.0;
  double attackRange = 0.0;
  double minAttackRange = 0.0;
  double visibilityRange = 0.0;
  int max_attacks = 0;
  int max_moves = 0;
  int maxStrength = 10;
  int strength = -1;

  // State.
  Player* player = nullptr;
  QVTile* tile = nullptr;
  int attacks = 1;
  int moves = 1;
  int mpa = 0;
  std::shared_ptr<UnitAnimation> animation;
  bool initialized = false;
  bool execAI_Task = false;
  platform::Node* geom = nullptr;

  // Place on the board: position in world units and rotation (Euler angles, yaw about +Y).
  glm::dvec3 position{0.0};
  glm::dvec3 rotation{0.0};

  void init_from_dossier();
  QVTile* get_tile() const { return tile; }
  Player* get_player() const;
  Game* get_game() const;

  void set_animation(std::shared_ptr<UnitAnimation> anim);
  const std::shared_ptr<UnitAnimation>& get_animation() const { return animation; }
  bool is_animating() const { return animation != nullptr; }
  bool is_alive() const { return strength > 0; }

  std::unique_ptr<GhostUnit> get_ghost() const;

  void set_strength(int value);
  int get_strength() const { return strength; }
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

  // Searches.
  std::vector<QVTile*> get_visible_range(QVTile* origin = nullptr) const;
  std::vector<QVTile*>& get_movement_range(std::vector<QVTile*>& tiles) const;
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

  // Actions.
  void move_along_path(std::vector<QVTile*> path);
  void end_move(QVTile& origin, QVTile& dest);
  void attack_tile(QVTile& tileToAttack);
  bool counter_attack(QVTile& tileToAttack, int damage = 0);
  bool subtract_hp(int amount);
  virtual bool damage_unit(int amount, std::shared_ptr<NullAttack> clearAnim = nullptr);
  virtual void delete_unit();

  // Node callbacks: entering the board, and the per-frame step of the animation slot.
  void _enter_tree() override;
  void _process(double delta) override;

  // The world transform: rotation by `rotation` then translation to `position`.
  glm::dvec3 to_global(const glm::dvec3& local) const;
  glm::dvec3 basis_x() const;  // the unit's own +X axis in world space
  glm::dvec3 basis_z() const;  // the unit's own +Z axis in world space
  double get_yaw() const { return rotation.y; }
  void set_yaw(double yaw) { rotation = glm::dvec3(0.0, yaw, 0.0); }

 protected:
  // Steps that the station adds when it enters the board.
  virtual void entered_board() {}

 private:
  void step_physics(double delta);
  bool phyActive_ = false;
};

}  // namespace qv
