/*
 * Carries one blow from the turn to the damage. The constructor occupies the defender's slot with
 * a placeholder and works out the turn, phy_update fills shotInfo once, and update calls finish
 * when both are done. If the defender answers, finish applies no damage: the counter-attack is an
 * Attack with the roles swapped, which carries the first blow in damageReceived and settles both.
 * resolved_ lets only the first call of finish or abandon take effect, and each way out has to
 * release the waiting units and let a computer faction go on.
 */
#include "game/match/animations/attack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/foundation/math_combat.h"
#include "game/match/combat.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/math/ray_mesh.h"

namespace qv {

namespace {

// Drops the height, so that the angle between two directions is a pure yaw.
glm::vec3 flat(const glm::vec3& v) { return glm::vec3(v.x, 0.0f, v.z); }

// The unit still stands on its tile (it has not been taken off the board meanwhile).
bool on_board(const Unit* unit) { return unit && unit->get_tile() && unit->get_tile()->get_unit() == unit; }

}  // namespace

Attack::Attack(Unit& attackUnit, Unit& defendUnit, const glm::vec3& faceVector, int numberOfShots,
               std::unique_ptr<Spatial> weaponSpawnInstance, bool counter, int damage)
    : attacker(&attackUnit), defender(&defendUnit), numShots(numberOfShots), isCounterAttack(counter),
      damageReceived(damage) {
  phyUpdate = true;
  // Held here as well as in the defender's slot, so it can be released even when the defender is
  // gone or its slot holds something else.
  defenderWait = std::make_shared<NullAttack>();
  defendUnit.set_animation(defenderWait);
  Game* game = attackUnit.get_game();
  if (!isCounterAttack && !attackUnit.is_local() && game) game->hud_hooks().zoom_to_attack(attackUnit, defendUnit);
  randomSpawn = isCounterAttack ? attackUnit.randomCounterAttackWeaponSpawn : attackUnit.randomWeaponSpawn;
  if (!weaponSpawnInstance) weaponSpawnInstance = std::make_unique<Spatial>("WeaponSpawn");
  // A command station fires without turning: its present rotation is both start and end, and
  // update goes straight on to the shots.
  if (attackUnit.is_command_station()) {
    initRot = false;
    startAngle = endAngle = attackUnit.rotation;
    weaponSpawnInstance->rotation += attackUnit.rotation;
  } else {
    const glm::vec3 toRaw = flat(defendUnit.position - attackUnit.position);
    const glm::vec3 fromRaw = flat(attackUnit.to_global(faceVector) - attackUnit.position);
    startAngle = endAngle = glm::vec3(0.0f, attackUnit.get_yaw(), 0.0f);
    // A zero vector cannot be normalized. It arises when the units differ only in height or the
    // face vector points straight up or down; the unit then keeps its yaw.
    if (glm::length(toRaw) > 1e-6f && glm::length(fromRaw) > 1e-6f) {
      const glm::vec3 to = glm::normalize(toRaw);
      const glm::vec3 from = glm::normalize(fromRaw);
      // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
      // number; hence the clamp.
      const double angle = std::acos(std::clamp(static_cast<double>(glm::dot(to, from)), -1.0, 1.0));
      if (angle >= NO_TURN_ANGLE) {
        // rotPerc runs from 0 to 1 whatever the angle, so the speed is divided by the angle to
        // keep the average turning rate the same. A half turn gives 1.5 and lasts 2/3 of a time
        // unit, a quarter turn gives 3 and lasts 1/3.
        ROTSPEED = 1.5 * std::numbers::pi / angle;
        // Turning the yaw up moves the face vector toward Y x face: that side of it is "up".
        const glm::vec3 upward = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), from);
        // acos gives no direction, so the sign comes from here. Facing +Z with the target at +X,
        // upward is +X and side is 1, so the yaw grows by a quarter turn. A target exactly behind
        // gives about 0, and either way round is right.
        const double side = glm::dot(to, upward);
        endAngle.y = static_cast<float>(startAngle.y + (side >= 0.0 ? angle : -angle));
      } else {
        initRot = false;
      }
    } else {
      initRot = false;
    }
    // The spawn gets the final yaw at once, because the physics step may compute the shots while
    // the unit is still turning.
    weaponSpawnInstance->rotation += endAngle;
  }
  weaponSpawnInstance->position = attackUnit.position;
  // The weak handle is taken before the move, since ownership then passes to the effects node or
  // to ownedSpawn_.
  shotSpawn = platform::Weak<Spatial>(weaponSpawnInstance.get());
  if (game && game->effects) game->effects->add_child(std::move(weaponSpawnInstance));
  else ownedSpawn_ = std::move(weaponSpawnInstance);
}

Attack::~Attack() { free_spawn(); }

std::shared_ptr<Attack> Attack::make(Unit& attacker, Unit& defender, const glm::vec3& faceVector, int numberOfShots,
                                     std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack, int damageReceived) {
  return std::make_shared<Attack>(attacker, defender, faceVector, numberOfShots, std::move(weaponSpawn),
                                  isCounterAttack, damageReceived);
}

bool Attack::update_turn(double delta) {
  if (!initRot) return true;
  Unit* unit = attacker.get();
  rotPerc += delta * ROTSPEED;
  // A value that is no number ends the turn as well.
  if (!(rotPerc < 1.0)) {
    rotPerc = 1.0;
    initRot = false;
  }
  if (unit) unit->set_yaw(static_cast<float>(MathCombat::fsmooth(startAngle.y, endAngle.y, rotPerc)));
  // Also false in the frame that completes the turn; the next update is the first to go past it.
  return false;
}

bool Attack::update(double delta) {
  if (!update_turn(delta)) return false;
  if (phyUpdate && !shotsDone) return false;
  return finish();
}

bool Attack::phy_update(double /*delta*/) {
  if (shotsDone) return true;
  // Set before the early returns below, so a target without a usable hull leaves shotInfo empty
  // instead of holding up update for ever.
  shotsDone = true;
  Unit* from = attacker.get();
  Unit* to = defender.get();
  Spatial* spawn = shotSpawn.get();
  if (!from || !to || !to->geom || !to->geom->mesh) return true;
  Game* game = from->get_game();
  const std::vector<glm::vec3> faces = to->geom->mesh->get_faces();
  if (faces.size() < 3) return true;
  const glm::mat4 hull = to->geom->get_global_transform();
  // Aim draws come from cosmeticRandom and the combat in finish draws from game->random, so the
  // number of aim attempts does not shift the combat rolls.
  auto uniform = [game] { return game ? game->cosmeticRandom.randf() : 0.5; };
  std::vector<Spatial*> muzzles;
  if (spawn)
    for (platform::Node* child : spawn->get_children())
      if (auto* m = dynamic_cast<Spatial*>(child)) muzzles.push_back(m);
  std::size_t muzzle = 0;
  auto pick_random = [&] {
    // The remainder keeps the index in range if the product reaches the size: with 4 muzzles a
    // draw of 1.0 gives 4, which becomes 0.
    return muzzles.empty() ? 0 : static_cast<std::size_t>(uniform() * static_cast<double>(muzzles.size())) % muzzles.size();
  };
  if (randomSpawn) muzzle = pick_random();
  const std::size_t triangles = faces.size() / 3;
  while (static_cast<int>(shotInfo.size()) < numShots) {
    const glm::vec3 origin = muzzles.empty() ? (spawn ? spawn->get_global_position() : from->position)
                                             : muzzles[muzzle]->get_global_position();
    Shot shot{origin, to->position, glm::vec3(0.0f, 1.0f, 0.0f)};
    for (int draw = 0; draw < MAX_AIM_DRAWS; ++draw) {
      // A random point of a random triangle of the hull (crowding toward the third corner).
      const std::size_t t = static_cast<std::size_t>(uniform() * static_cast<double>(triangles)) % triangles;
      // The first draw picks a point on one edge, the second moves it toward the third corner. Two
      // draws of 0.5 weight the corners 1/4, 1/4 and 1/2.
      glm::vec3 p = faces[3 * t] + (faces[3 * t + 1] - faces[3 * t]) * static_cast<float>(uniform());
      p = p + (faces[3 * t + 2] - p) * static_cast<float>(uniform());
      const glm::vec3 aim = glm::vec3(hull * glm::vec4(p, 1.0f));
      shot.dest = aim;
      // The segment runs on to twice the aim distance, so it passes through the hull instead of
      // ending on its surface, where rounding could miss it.
      const auto hit = platform::intersect_segment(faces, hull, origin, aim + (aim - origin));
      if (!hit) continue;
      shot.dest = hit->position;
      shot.norm = hit->normal;
      const glm::vec3 up(0.0f, 50.0f, 0.0f);
      // Looks again along the vertical through the hit, from 50 above to 50 below, and takes that
      // point and normal; if this finds nothing the first hit stands.
      if (const auto top = platform::intersect_segment(faces, hull, shot.dest + up, shot.dest - up)) {
        shot.dest = top->position;
        shot.norm = top->normal;
      }
      break;
    }
    shotInfo.push_back(shot);
    // Without random choice the muzzles take turns: 5 shots from 3 muzzles leave from 0, 1, 2, 0,
    // 1.
    if (!muzzles.empty()) muzzle = randomSpawn ? pick_random() : (muzzle + 1) % muzzles.size();
  }
  return true;
}

// A spawn in the tree is deleted through the tree's queue, one kept here by resetting its owner.
// Both handles are empty afterwards, so a later call, such as the destructor's, does nothing.
void Attack::free_spawn() {
  if (Spatial* spawn = shotSpawn.get()) {
    if (spawn->is_inside_tree()) spawn->queue_free();
  }
  shotSpawn.reset();
  ownedSpawn_.reset();
}

void Attack::abandon() {
  if (resolved_) return;
  resolved_ = true;
  free_spawn();
  release_all();
}

void Attack::release_all() {
  // One side left the board during the exchange: there is nothing to resolve, but the side that
  // is left must not wait on it for ever, and a computer faction's turn goes on.
  defenderWait->set_finished(true);
  // The unit that opened the exchange, whichever side this attack is on; its attacks are used up
  // and its faction may be the one in turn.
  Unit* first = isCounterAttack ? defender.get() : attacker.get();
  if (!on_board(first)) return;
  if (isCounterAttack)
    if (auto wait = std::dynamic_pointer_cast<NullAttack>(first->get_animation())) wait->set_finished(true);
  first->set_attacks(0);
  if (first->get_player() && first->get_player()->is_computer()) first->get_player()->exec_next_task();
}

bool Attack::finish() {
  if (resolved_) return true;
  resolved_ = true;
  free_spawn();
  Unit* striker = attacker.get();
  Unit* struck = defender.get();
  if (!on_board(striker) || !on_board(struck)) {
    release_all();
    return true;
  }
  Game* game = striker->get_game();
  auto draw = [game] { return game ? game->random.randf() : 0.5; };
  if (!isCounterAttack) {
    // A: the striker; D: the struck unit.
    defenderWait->set_finished(true);
    const int damage = Combat::calc_attack_amount(*striker, *struck, false, draw);
    // With strength 10 a damage of 9 leaves room for a counter-attack, while 10 goes to the lethal
    // branch below.
    if (damage < struck->get_strength()) {
      // The damage is handed over, not applied: the counter-attack deducts it in its own finish.
      // The striker then waits in a placeholder, and false keeps the caller from emptying that
      // slot.
      if (!striker->is_command_station() && striker->get_tile() && struck->counter_attack(*striker->get_tile(), damage)) {
        striker->set_animation(std::make_shared<NullAttack>());
        return false;
      }
      striker->set_attacks(0);
      struck->damage_unit(damage);
      if (striker->get_player() && striker->get_player()->is_computer()) striker->get_player()->exec_next_task();
      return true;
    }
    striker->set_attacks(0);
    auto wait = std::make_shared<NullAttack>();
    striker->set_animation(wait);
    // No next task is started here, because destroy_unit does that for a computer faction in turn
    // when the death is played.
    struck->damage_unit(damage, wait);
    return true;
  }
  // Counter-attack: the striker is D, striking back at A, the unit that struck first.
  Unit* first = struck;
  Unit* answering = striker;
  first->set_attacks(0);
  // Read from the slot, because the opening attack's finish put a placeholder there that this
  // attack has no handle to.
  auto firstWait = std::dynamic_pointer_cast<NullAttack>(first->get_animation());
  if (answering->damage_unit(damageReceived, firstWait) && firstWait) firstWait->set_finished(true);
  // Computed only after the answering unit has taken the first blow, so the order of these two
  // steps affects the result.
  const int counter = Combat::calc_counter_attack_amount(*answering, *first, false, std::nullopt, draw);
  const bool survives = first->damage_unit(counter);
  // If the first unit falls instead, its death animation lets the computer faction go on; doing it
  // here too would start a second task.
  if (survives && first->get_player() && first->get_player()->is_computer()) first->get_player()->exec_next_task();
  return true;
}

}  // namespace qv

namespace qv {

std::shared_ptr<Attack> EffectHooks::make_attack(WeaponKind kind, Unit& attacker, Unit& defender,
                                                const glm::vec3& faceVector, int numberOfShots,
                                                std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack,
                                                int damageReceived) {
  auto attack = Attack::make(attacker, defender, faceVector, numberOfShots, std::move(weaponSpawn), isCounterAttack,
                             damageReceived);
  // A bomb does not wait for the physics step, so update resolves the combat as soon as the turn
  // is over, even with shotInfo empty.
  if (kind == WeaponKind::Bomb) attack->phyUpdate = false;
  return attack;
}

}  // namespace qv
