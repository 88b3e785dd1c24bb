/*
 * Plays the weapon animations of attacking units on the board, from taking aim to impact effects.
 * make_weapon_attack picks the class for a weapon kind; after that update(delta) is the frame
 * step, which first lets update_turn turn the attacker, then moves through the weapon's own phases
 * and ends by returning finish(). The gun and laser classes also extend phy_update, which turns
 * the hits in shotInfo into gun yaws or beams, so their update holds back until that has run.
 * Effects, sounds and fog all reach the game through the attacker, and the helpers give null or a
 * default once it is gone.
 */
#include "game/board/fx/weapons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/board/fx/fx_control.h"
#include "game/board/resources.h"
#include "game/foundation/audio.h"
#include "game/foundation/math_combat.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"

namespace qv {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180.0;

// Euler angles (pitch, yaw, 0) that turn +Z onto `dir`.
glm::vec3 rotation_along(const glm::vec3& dir) {
  // A direction without length has no angles, and normalizing it would divide by zero.
  if (glm::length(dir) < 1e-6f) return glm::vec3(0.0f);
  const glm::vec3 d = glm::normalize(dir);
  // For (1, 0, 0) this gives pitch 0 and yaw pi/2; for (0, 1, 0) pitch -pi/2 and yaw 0. Pitch is
  // negated because a positive turn about X tips +Z downward. The clamp keeps a y that rounding
  // pushed just past 1 from making asin return NaN.
  return glm::vec3(-std::asin(std::clamp(d.y, -1.0f, 1.0f)), std::atan2(d.x, d.z), 0.0f);
}

// Built on the first call and then shared by every bolt, hence const: an edit would show on all of
// them.
std::shared_ptr<const platform::MeshData> beam_mesh() {
  static const std::shared_ptr<const platform::MeshData> mesh = [] {
    platform::SurfaceArrays a;
    // Two crossed strips along -Z, 0.67 long: the bolt.
    const float w = 0.18f, l = 1.34f;
    const glm::vec3 quads[2][4] = {{{-w, 0, 0}, {w, 0, 0}, {w, 0, -l}, {-w, 0, -l}}, {{0, -w, 0}, {0, w, 0}, {0, w, -l}, {0, -w, -l}}};
    for (const auto& q : quads) {
      // Index of the strip's first vertex, so it must be read before the corners are pushed. The
      // second strip starts at 4, which makes its triangles 4 5 6 and 4 6 7.
      const auto b = static_cast<std::uint32_t>(a.positions.size());
      for (const glm::vec3& p : q) a.positions.push_back(p);
      for (const glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) a.uvs.push_back(uv);
      for (const std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) a.indices.push_back(b + k);
    }
    auto m = std::make_shared<platform::MeshData>();
    m->add_surface(std::move(a));
    return m;
  }();
  return mesh;
}

}  // namespace

// --- WeaponAttack ---

bool WeaponAttack::audible() const {
  const Unit* a = attacker.get();
  const Unit* d = defender.get();
  const Game* game = a ? a->get_game() : nullptr;
  if (!game || game->vol_sfx <= 0.0001) return false;
  // One end of the shot near a visible tile is enough. Without an attacker there is no game to
  // ask, so the attack is silent even if the defender can be seen.
  return (a->get_tile() && Math::is_near_visible(a->get_tile(), game->thisPlayer)) ||
         (d && d->get_tile() && Math::is_near_visible(d->get_tile(), game->thisPlayer));
}

// Effects of a unit that is not local are hidden by the fog mask; an attacker that no longer
// exists counts as not local.
bool WeaponAttack::masked() const {
  const Unit* a = attacker.get();
  return !a || !a->is_local();
}

platform::Node* WeaponAttack::effects() const {
  const Unit* a = attacker.get();
  const Game* game = a ? a->get_game() : nullptr;
  return game ? game->effects : nullptr;
}

FxControl* WeaponAttack::control() const {
  const Unit* a = attacker.get();
  const Game* game = a ? a->get_game() : nullptr;
  return game ? game->get_node_as<FxControl>(FxControl::NODE_NAME) : nullptr;
}

Spatial* WeaponAttack::place_effect(const std::string& path, const glm::vec3& at, bool mask) {
  platform::Node* parent = effects();
  auto fx = make_effect_scene(path);
  if (!parent || !fx) return nullptr;
  fx->position = at;
  // Set before add_child, so the flag is already in place when the effect enters the tree. Roots
  // of other types ignore `mask`. The parent owns the effect; the caller gets a plain pointer, or
  // null if there was no parent or scene.
  if (auto* one = dynamic_cast<Particles_OneShot*>(fx.get())) one->setMask = mask;
  return parent->add_child(std::move(fx));
}

// --- aurora_attack ---

aurora_attack::aurora_attack(Unit& a, Unit& d, const glm::vec3& face, int shots, std::unique_ptr<Spatial> spawn,
                             bool counter, int damage)
    : WeaponAttack(a, d, face, shots, std::move(spawn), counter, damage), recoilAmount(-10.0 * DEG) {
  if (Spatial* geom = a.geom) {
    rootBone = dynamic_cast<Spatial*>(geom->find_node("Root"));
    bone1 = dynamic_cast<Spatial*>(geom->find_node("Front_Gun"));
    bone2 = dynamic_cast<Spatial*>(geom->find_node("Rear_Gun"));
  }
  // The rest rotations are kept because each later pose is written as rest plus offset, never
  // added to the current rotation, so errors cannot build up over the frames.
  if (Spatial* r = rootBone.get()) rootTrans = r->rotation;
  if (Spatial* b = bone1.get()) trans1 = b->rotation;
  if (Spatial* b = bone2.get()) trans2 = b->rotation;
  // With fewer than two children the roots and flashes stay empty, usable() is false, and update()
  // ends the attack without moving the guns.
  if (Spatial* s = shotSpawn.get(); s && s->get_child_count() >= 2) {
    root1 = dynamic_cast<Spatial*>(s->get_child(0));
    root2 = dynamic_cast<Spatial*>(s->get_child(1));
    for (int i = 0; i < 2; ++i) {
      Spatial* root = (i == 0 ? root1 : root2).get();
      platform::Node* barrel = root && root->get_child_count() > 0 ? root->get_child(0) : root;
      if (!barrel) continue;
      auto flash = std::make_unique<FlameTrail>();
      // The flash must outlive its own end, since update() reads its `fin` and then frees it
      // itself.
      flash->removeOnFinish = false;
      flash->set_process(false);
      (i == 0 ? muzzleFlash1 : muzzleFlash2) = barrel->add_child(std::move(flash));
    }
  }
}

bool aurora_attack::usable() const {
  return numShots >= 2 && root1 && root2 && muzzleFlash1 && muzzleFlash2;
}

bool aurora_attack::phy_update(double delta) {
  const bool done = Attack::phy_update(delta);
  if (!usable() || shotInfo.size() < 2) return done;
  Spatial* r1 = root1.get();
  Spatial* r2 = root2.get();
  const glm::vec3 s0 = shotInfo[0].dest;
  const glm::vec3 s1 = shotInfo[1].dest;
  const float z1 = r1->get_global_position().z;
  // Gun 1 takes the hit farther from it along world z, and gun 2 the other. With gun 1 at z = 0
  // and hits at z = 3 and z = 1, gun 1 takes the first; a tie also gives it the first.
  const bool firstTakesS0 = std::abs(s0.z - z1) >= std::abs(s1.z - z1);
  // Aims a gun root at a point at its own height: its yaw relative to the weapon spawn.
  auto aim = [](Spatial& root, const glm::vec3& target) {
    const Spatial* spawn = dynamic_cast<const Spatial*>(root.get_parent());
    // The target is brought into the spawn's space because root.rotation is relative to that
    // parent; a world-space yaw would be off by the unit's own heading.
    const glm::mat4 toSpawn = spawn ? glm::inverse(spawn->get_global_transform()) : glm::mat4(1.0f);
    const glm::vec3 local = glm::vec3(toSpawn * glm::vec4(target, 1.0f)) - root.position;
    // Yaw 0 is along +Z and height is ignored: a local offset of (1, 5, 1) gives pi/4. A target
    // straight above or below has no heading and yields 0.
    const double yaw = (std::abs(local.x) < 1e-6f && std::abs(local.z) < 1e-6f) ? 0.0 : std::atan2(local.x, local.z);
    root.rotation = glm::vec3(0.0f, static_cast<float>(yaw), 0.0f);
    return yaw;
  };
  yaw1 = aim(*r1, firstTakesS0 ? s0 : s1);
  yaw2 = aim(*r2, firstTakesS0 ? s1 : s0);
  // A gun already on target needs no traverse (and no division by its zero yaw).
  auto speed = [](double yaw) { return std::abs(yaw) > 1e-9 ? 1.5 * PI / std::abs(yaw) : 0.0; };
  // Speeds are in sweeps per second, not radians: a yaw of pi/2 gives 3, so the sweep takes a
  // third of a second, and a wider yaw takes proportionally longer.
  rotSpeed1 = speed(yaw1);
  rotSpeed2 = speed(yaw2);
  // At speed 0 the percentage would never grow, and update() would wait forever for this gun
  // before firing.
  if (rotSpeed1 == 0.0) rotPerc1 = 1.0;
  if (rotSpeed2 == 0.0) rotPerc2 = 1.0;
  return done;
}

void aurora_attack::pose_guns() {
  if (Spatial* b = bone1.get())
    b->rotation = trans1 + glm::vec3(0.0f, static_cast<float>(MathCombat::fsmooth(0.0, yaw1, rotPerc1)), 0.0f);
  if (Spatial* b = bone2.get())
    b->rotation = trans2 + glm::vec3(0.0f, static_cast<float>(MathCombat::fsmooth(0.0, yaw2, rotPerc2)), 0.0f);
}

void aurora_attack::fire() {
  fired = true;
  // Without a control node the default fog parameters stand in.
  const FogMaskParams fog = control() ? control()->get_fog() : FogMaskParams{};
  for (auto* flash : {muzzleFlash1.get(), muzzleFlash2.get()})
    if (flash)
      flash->init(22, 0.1, 6.0, 0.2, 1.0, 5.0, 6.8, 0.86, 3.3, -16.0 * DEG, 16.0 * DEG, 0.3,
                  masked() ? std::optional<FogMaskParams>(fog) : std::nullopt);
  recoilRot = true;
  // Bounded by both 2 and the hit count, so a short shotInfo is never read past its end.
  for (std::size_t i = 0; i < 2 && i < shotInfo.size(); ++i)
    place_effect("fx/attacks/Aurora/Explosion", shotInfo[i].dest + glm::vec3(0.0f, 1.0f, 0.0f), masked());
  if (audible())
    if (FxControl* fx = control()) {
      if (Unit* d = defender.get()) fx->play_sound("ExplosionSmall", d->get_global_position());
      if (Unit* a = attacker.get()) fx->play_sound("CannonExplosion", a->get_global_position());
    }
}

bool aurora_attack::update(double delta) {
  if (!update_turn(delta)) return false;
  // The yaws and speeds come from phy_update, so the guns must not start before the shots are
  // resolved.
  if (phyUpdate && !shotsDone) return false;
  if (!usable()) return finish();
  if (gunRot) {
    rotPerc1 += delta * rotSpeed1;
    rotPerc2 += delta * rotSpeed2;
    // Both guns fire together, so the faster one waits on target, held at 1 by the clamps below,
    // until the slower one arrives.
    if (rotPerc1 >= 1.0 && rotPerc2 >= 1.0) {
      rotPerc1 = rotPerc2 = 1.0;
      gunRot = false;
      fire();
    } else {
      rotPerc1 = std::min(rotPerc1, 1.0);
      rotPerc2 = std::min(rotPerc2, 1.0);
    }
    pose_guns();
    return false;
  }
  Spatial* root = rootBone.get();
  if (recoilRot) {
    recoilPerc += delta * RECOILSPEED;
    if (recoilPerc >= 1.0) {
      // Full recoil: the overshoot is dropped and the return takes this frame's step below.
      recoilPerc = 1.0;
      recoilRot = false;
      recoilReturn = true;
    } else if (root) {
      root->rotation = rootTrans + glm::vec3(0.0f, 0.0f, static_cast<float>(MathCombat::fsmooth_stop(0.0, recoilAmount, recoilPerc)));
    }
  }
  if (recoilReturn) {
    // The return runs at 0.6 of the kick's speed and so takes about 1.67 times as long.
    recoilPerc -= delta * 0.6 * RECOILSPEED;
    if (recoilPerc <= 0.0) {
      recoilPerc = 0.0;
      recoilReturn = false;
      if (root) root->rotation = rootTrans;
    } else if (root) {
      root->rotation = rootTrans + glm::vec3(0.0f, 0.0f, static_cast<float>(MathCombat::fsmooth(0.0, recoilAmount, recoilPerc)));
    }
  }
  if (!flashFin) {
    FlameTrail* f1 = muzzleFlash1.get();
    FlameTrail* f2 = muzzleFlash2.get();
    // Recoil is stepped above this return, so it keeps moving while the flashes burn. Both must
    // have ended before either is freed.
    if ((f1 && !f1->fin) || (f2 && !f2->fin)) return false;
    flashFin = true;
    for (FlameTrail* f : {f1, f2})
      if (f && f->is_inside_tree()) f->queue_free();
  }
  rotPerc1 -= delta * rotSpeed1;
  rotPerc2 -= delta * rotSpeed2;
  if (rotSpeed1 == 0.0) rotPerc1 = 0.0;
  if (rotSpeed2 == 0.0) rotPerc2 = 0.0;
  if (rotPerc1 <= 0.0 && rotPerc2 <= 0.0 && !recoilReturn && !recoilRot) {
    if (Spatial* b = bone1.get()) b->rotation = trans1;
    if (Spatial* b = bone2.get()) b->rotation = trans2;
    if (root) root->rotation = rootTrans;
    return finish();
  }
  rotPerc1 = std::max(rotPerc1, 0.0);
  rotPerc2 = std::max(rotPerc2, 0.0);
  pose_guns();
  return false;
}

// --- bomb_attack ---

bomb_attack::bomb_attack(Unit& a, Unit& d, const glm::vec3& face, int shots, bool counter, int damage)
    : WeaponAttack(a, d, face, shots, std::make_unique<Spatial>("WeaponSpawn"), counter, damage),
      EXP(std::make_unique<GravityBomb>()) {
  // The bomb needs no resolved shots: its update() reads neither shotInfo nor shotsDone.
  phyUpdate = false;
}

bool bomb_attack::update(double delta) {
  if (!update_turn(delta)) return false;
  if (!blast) {
    blast = true;
    Unit* d = defender.get();
    platform::Node* parent = effects();
    if (!d || !parent || !EXP) return finish();
    // On a command station the bomb goes off 4 units along the station's own -Z axis, turned with
    // it, rather than at its origin.
    EXP->position = d->is_command_station() ? d->to_global(glm::vec3(0.0f, 0.0f, -4.0f)) : d->get_global_position();
    EXP->setMask = masked();
    // Copied now because EXP is null once it has been moved into the tree, and the sound still
    // needs the place.
    const glm::vec3 at = EXP->position;
    // The bomb reports to this animation through the unit's slot, which holds it; an animation
    // played outside the slot has nothing to wait on and ends at once.
    Unit* a = attacker.get();
    const bool held = a && a->get_animation().get() == this;
    if (held) EXP->anim = a->get_animation();
    else fin = true;
    parent->add_child(std::move(EXP));
    if (audible())
      if (FxControl* fx = control()) fx->play_sound("SwooshBlast", at);
    return false;
  }
  if (!fin) return false;
  return finish();
}

// --- laser_attack ---

bool laser_attack::phy_update(double delta) {
  const bool done = Attack::phy_update(delta);
  // The base step runs on every call, but the beams are made on the first one only; a second pass
  // would fire them again.
  if (beamsMade) return done;
  beamsMade = true;
  const bool mask = masked();
  const bool sound = audible();
  const FogMaskParams fog = control() ? control()->get_fog() : FogMaskParams{};
  platform::Node* parent = effects();
  for (std::size_t i = 0; i < shotInfo.size(); ++i) {
    Beam beam;
    beam.origin = shotInfo[i].origin;
    beam.dest = shotInfo[i].dest;
    beam.norm = shotInfo[i].norm;
    beam.tripLength = glm::distance(beam.origin, beam.dest) / Beam::SPEED;
    // Flight time less the time to cover 0.67 units, so the bolt starts that far along its path.
    // Over 6.7 units it begins at 10% and still ends on `dest`. A path shorter than 0.67 gives a
    // negative eta and lands on its first step.
    beam.eta = beam.tripLength - 0.67 / Beam::SPEED;
    // Staggers the shots: the third one leaves 0.18 s after the first.
    beam.delay = 0.09 * static_cast<double>(i);
    beam.setMask = mask;
    beam.spawnAudio = sound;
    if (parent) {
      auto bolt = std::make_unique<VisualInstance>("LaserBeam");
      bolt->mesh = beam_mesh();
      bolt->material = particle_material(glm::vec4(1.0f, 0.3f, 0.25f, 1.0f));
      bolt->material->set_shader("beam");
      if (mask) particle_mask(*bolt, fog);
      bolt->position = beam.origin;
      bolt->rotation = rotation_along(beam.origin - beam.dest);  // -Z toward the target
      // Stays hidden at the origin until the beam's delay has run out.
      bolt->hide();
      beam.mesh = parent->add_child(std::move(bolt));
    }
    shots.push_back(beam);
  }
  // Each beam has copied its origin, destination and normal, so the list can go.
  shotInfo.clear();
  return done;
}

bool laser_attack::Beam::update(double delta, laser_attack& owner) {
  // Returns true once the beam has landed, which tells the owner to drop it. A beam without a mesh
  // is timed the same way, so the attack still ends.
  delay -= delta;
  if (!started) {
    if (delay > 0.0) return false;
    started = true;
    if (VisualInstance* m = mesh.get()) m->show();
    if (spawnAudio)
      if (FxControl* fx = owner.control()) fx->play_sound("Laser", origin);
  }
  eta -= delta;
  // The floor on tripLength avoids dividing by zero when origin and destination coincide; the
  // floor on eta stops the bolt from passing `dest`.
  if (VisualInstance* m = mesh.get())
    m->position = origin + (dest - origin) * static_cast<float>(1.0 - std::max(eta, 0.0) / std::max(tripLength, 1e-9));
  if (eta > 0.0) return false;
  if (VisualInstance* m = mesh.get(); m && m->is_inside_tree()) m->queue_free();
  const glm::vec3 dir = glm::length(dest - origin) > 1e-6f ? glm::normalize(dest - origin) : glm::vec3(0.0f, 0.0f, 1.0f);
  // Sparks leave along the mirrored flight direction: a bolt falling along (1, -1, 0) on a surface
  // facing +Y throws them along (1, 1, 0). A missing normal counts as +Y.
  if (Spatial* sparks = owner.place_effect("fx/Sparks", dest, setMask))
    sparks->rotation = rotation_along(glm::reflect(dir, glm::length(norm) > 1e-6f ? glm::normalize(norm) : glm::vec3(0, 1, 0)));
  return true;
}

bool laser_attack::update(double delta) {
  if (!update_turn(delta)) return false;
  if (!beamsMade) return false;
  // The predicate also advances the beam, which works because erase_if calls it exactly once per
  // element.
  std::erase_if(shots, [&](Beam& beam) { return beam.update(delta, *this); });
  if (!shots.empty()) return false;
  return finish();
}

// --- missile_attack ---

missile_attack::missile_attack(Unit& a, Unit& d, const glm::vec3& face, int shots, std::unique_ptr<Spatial> spawn,
                               bool counter, int damage)
    : WeaponAttack(a, d, face, shots, std::move(spawn), counter, damage) {
  xRot = a.type == QV::UNIT_THANANOS;
  if (Spatial* s = shotSpawn.get()) pitch = s->rotation.x;
  mobile = QV::quality_mobile();
}

void missile_attack::set_model_pitch(double amount) {
  Unit* a = attacker.get();
  if (!a || a->type != QV::UNIT_THANANOS) return;
  // The first child is taken as the model, and its whole rotation is replaced, so any yaw or roll
  // set on it is lost.
  if (auto* model = dynamic_cast<Spatial*>(a->get_child(0)))
    model->rotation = glm::vec3(static_cast<float>(MathCombat::fsmooth(0.0, pitch, amount)), 0.0f, 0.0f);
}

bool missile_attack::update(double delta) {
  const bool turned = update_turn(delta);
  // Remains true on the frame that completes the pitch, so the first launch comes a frame later at
  // the earliest. The pitch advances while the unit is still turning, so the two overlap.
  bool pitching = false;
  if (xRot) {
    pitching = true;
    xRotPerc += delta * XROT_SPEED;
    if (xRotPerc >= 1.0) {
      xRotPerc = 1.0;
      xRot = false;
    }
    set_model_pitch(xRotPerc);
  }
  if (!turned) return false;
  if (phyUpdate && !shotsDone) return false;
  if (pitching) return false;
  // Every missile has arrived: the model is lowered again before the attack ends.
  if (shotsHit >= numShots) {
    xRotPerc -= delta * XROT_SPEED;
    if (xRotPerc <= 0.0) {
      xRotPerc = 0.0;
      set_model_pitch(0.0);
      return finish();
    }
    set_model_pitch(xRotPerc);
    return false;
  }
  if (shotsFired >= numShots) return false;
  nextShot -= delta;
  // A launch is due once the delay has run down (within rounding: 0.3 s is 18 frames of 1/60 s).
  if (nextShot > 1e-9) return false;
  nextShot = SHOT_DELAY;
  platform::Node* parent = effects();
  Spatial* spawn = shotSpawn.get();
  const std::size_t index = static_cast<std::size_t>(shotsFired);
  // Counted before the checks, so a shot that cannot fly is not tried again. At most one missile
  // leaves per frame.
  ++shotsFired;
  if (!parent || !spawn || index >= shotInfo.size()) {
    // Without this, shotsHit would never reach numShots and the attack would never end.
    ++shotsHit;  // nowhere to fly: counts as arrived
    return false;
  }
  auto missile = std::make_unique<Missile>(mobile);
  missile->unit = attacker.get();
  // The path is computed while `spawn` and the hit are at hand, before the tree takes the missile
  // over.
  missile->calc_curve(shotInfo[index], *spawn);
  if (masked()) missile->set_mask(control() ? control()->get_fog() : FogMaskParams{});
  const bool sound = audible();
  missile->spawnAudio = sound;
  const glm::vec3 at = shotInfo[index].origin;
  parent->add_child(std::move(missile));
  if (sound)
    if (FxControl* fx = control()) fx->play_sound("MissileLaunch", at);
  return false;
}

// --- factory ---

std::shared_ptr<Attack> make_weapon_attack(WeaponKind kind, Unit& attacker, Unit& defender, const glm::vec3& face,
                                           int shots, std::unique_ptr<Spatial> spawn, bool counter, int damage) {
  switch (kind) {
    case WeaponKind::Aurora:
      return std::make_shared<aurora_attack>(attacker, defender, face, shots, std::move(spawn), counter, damage);
    // The bomb makes its own spawn node, so the one passed in is destroyed when this function
    // returns.
    case WeaponKind::Bomb: return std::make_shared<bomb_attack>(attacker, defender, face, shots, counter, damage);
    case WeaponKind::Laser:
      return std::make_shared<laser_attack>(attacker, defender, face, shots, std::move(spawn), counter, damage);
    case WeaponKind::Missile:
      return std::make_shared<missile_attack>(attacker, defender, face, shots, std::move(spawn), counter, damage);
    default: return Attack::make(attacker, defender, face, shots, std::move(spawn), counter, damage);
  }
}

}  // namespace qv
