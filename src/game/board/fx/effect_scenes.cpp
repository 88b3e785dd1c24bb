/*
 * Runs the short-lived visuals of combat and the engine plumes of units, and builds particle
 * scenes from path strings. Constructors prepare children and materials, while set-up that depends
 * on the match, such as faction colour, quality and fog mask, waits for _enter_tree or an explicit
 * init. From then on _process advances a clock until the effect ends; an engine ends only after
 * finish. A missile needs calc_curve before it enters the tree, and on arrival it asks
 * make_effect_scene for its blast. Missile, GravityBomb and Exp_Flare also signal the animation
 * waiting for them, if it still exists.
 */
#include "game/board/fx/effect_scenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/board/camera_control.h"
#include "game/board/fx/fx_control.h"
#include "game/board/resources.h"
#include "game/foundation/audio.h"
#include "game/foundation/math_combat.h"
#include "game/foundation/qv.h"
#include "game/match/animations/destroy_unit.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"

namespace qv {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// Takes a world point into the node's own space. The w of 1 makes the inverse undo the node's
// translation as well as its rotation and scale.
glm::vec3 local_point(const Spatial& node, const glm::vec3& world) {
  return glm::vec3(glm::inverse(node.get_global_transform()) * glm::vec4(world, 1.0f));
}

glm::mat3 turn_about(const glm::vec3& axis, double angle) {
  return glm::mat3(glm::rotate(glm::mat4(1.0f), static_cast<float>(angle), axis));
}

std::shared_ptr<const platform::MeshData> sphere_mesh() { return ResourceRegistry::game().get_mesh(paths::STAR_MESH); }

platform::MaterialRef shock_material(const glm::vec4& c1, const glm::vec4& c2, const glm::vec4& c3) {
  auto m = std::make_shared<platform::Material>("shock");
  // Additive light sums to the same result in any order, so the spheres need not write depth, and
  // with culling off their inner sides show too.
  m->blend = platform::BlendMode::ADDITIVE;
  m->depthWrite = false;
  m->cull = platform::CullMode::NONE;
  m->set_shader_param("col1", c1);
  m->set_shader_param("col2", c2);
  m->set_shader_param("col3", c3);
  return m;
}

void mask_material(platform::MaterialRef& material, const FogMaskParams& fog, bool withFog = false) {
  if (!material) return;
  // The caller's reference is switched to a private copy before the mask is written, so other
  // holders of the old material keep their values.
  material = material->duplicate();
  material->set_shader_param("mask_tex", fog.mask);
  material->set_shader_param("mask_offset", fog.offset);
  material->set_shader_param("mask_scale", fog.scale);
  if (withFog) material->set_shader_param("fog", fog.fogMapped);
}

}  // namespace

platform::MaterialRef particle_material(const glm::vec4& colour) {
  auto m = std::make_shared<platform::Material>("particle");
  m->blend = platform::BlendMode::ADDITIVE;
  m->depthWrite = false;
  m->cull = platform::CullMode::NONE;
  m->set_shader_param("albedo", colour);
  return m;
}

void add_fx_materials(ResourceRegistry& registry) {
  // Relies on the faction colours being consecutive numbers from blue to green. Each material is
  // registered under the path that EngineFX::findSparks looks up. A channel of 0.2 becomes 0.6,
  // while a full channel stays at 1.
  for (int colour = QV::PLAYER_BLUE; colour <= QV::PLAYER_GREEN; ++colour) {
    const platform::Color c = QV::get_player_color(colour);
    // Sparks glow toward white in the middle of their faction's colour.
    registry.add_material(QV::get_spark_material(colour).path(),
                          particle_material(glm::vec4(0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 1.0f)));
  }
}

// --- FlameTrail ---

FlameTrail::FlameTrail() : VisualInstance("FlameTrail") {
  // Nothing runs until init has laid out the flames and switches processing on.
  set_process(false);
  material = particle_material(glm::vec4(1.0f, 0.55f, 0.2f, 1.0f));
}

// Spreads the flames along +Z and spaces their starts evenly over timeLength. With an arm of 10
// and 5 flames they sit at 0, 2, 4, 6 and 8, so none is placed at the arm's very end. Calling it
// again discards the old flames and restarts the trail.
void FlameTrail::init(int numFlames, double timeLength, double armLength, double startPScale, double endPScale,
                      double minPSize, double maxPSize, double minPLife, double maxPLife, double minRotSpeed,
                      double maxRotSpeed, double tipScale, std::optional<FogMaskParams> fogControl) {
  platform::Random& random = *find_env(*this).random;
  particles.clear();
  fin = false;
  startedFlames = 0;
  const int n = std::max(numFlames, 1);
  // The share of size lost towards the tip. With tipScale 0.25 and 4 flames, shrink is 0.75 and
  // the last flame has p = 0.75 * 0.75 = 0.5625, so its size range is multiplied by 0.4375.
  const double shrink = 1.0 - std::clamp(tipScale, 0.0, 1.0);
  margin = armLength / n;
  interval = timeLength / n;
  quads_.build(n);
  for (int i = 0; i < n; ++i) {
    FlameParticle f;
    const double p = (static_cast<double>(i) / n) * shrink;
    f.idx = i;
    f.place = glm::vec3(0.0f, 0.0f, static_cast<float>(margin * i));
    f.rot = random.randf_range(0.0, TAU);
    f.rotSpeed = random.randf_range(minRotSpeed, maxRotSpeed);
    f.size = random.randf_range(minPSize * (1.0 - p), maxPSize * (1.0 - p));
    f.startScale = startPScale;
    f.endScale = endPScale;
    f.lifeTme = random.randf_range(minPLife, maxPLife);
    const glm::mat3 spin = turn_about(glm::vec3(0.0f, 1.0f, 0.0f), f.rot);
    // Written flat in the XZ plane with alpha 0: the quad exists from the start but stays
    // invisible until its flame is started.
    quads_.write(i, f.place, spin[0], spin[2], static_cast<float>(startPScale * f.size * 0.5), 0.0f);
    particles.push_back(f);
  }
  mesh = quads_.commit();
  // A full interval is credited in advance, so the first flame starts on the first processed frame
  // instead of one interval later.
  tme = interval;
  initialized = true;
  set_process(true);
  if (fogControl) mask_material(material, *fogControl);
}

void FlameTrail::_process(double delta) {
  if (!initialized || fin) return;
  const FxEnv env = find_env(*this);
  // The quads are stored in the trail's own space, so the camera has to be brought there before
  // they can be turned towards it.
  const glm::vec3 camera = local_point(*this, env.camera_position(get_global_position()));
  tme += delta;
  const int remaining = static_cast<int>(particles.size()) - startedFlames;
  if (tme >= interval && remaining > 0) {
    // A long frame may start several flames at once. The lower bound of 1e-9 keeps the division
    // finite when timeLength is 0, and the cap keeps the index inside the list.
    const int k = std::min(static_cast<int>(std::floor(tme / std::max(interval, 1e-9))), remaining);
    for (int j = 0; j < k; ++j) {
      FlameParticle& f = particles[static_cast<std::size_t>(startedFlames + j)];
      f.started = true;
      // Flames that were due earlier start older. With an interval of 0.1 and tme at 0.25, two
      // flames start with ages 0.15 and 0.05, and 0.05 is carried over to the next frame.
      f.tmeAlive = tme - interval * (j + 1);
    }
    startedFlames += k;
    tme -= k * interval;
  }
  bool anyAlive = false;
  for (FlameParticle& f : particles) {
    if (!f.started) {
      // A waiting flame counts as alive; otherwise the trail would end in a gap between one flame
      // dying and the next one starting.
      anyAlive = true;
      continue;
    }
    // A dead flame needs no more writes, because the step that took it past its lifetime already
    // drew it with perc capped at 1.
    if (f.tmeAlive >= f.lifeTme) continue;
    f.tmeAlive += delta;
    f.rot += f.rotSpeed * delta;
    f.perc = std::min(f.tmeAlive / f.lifeTme, 1.0);
    const double alpha = MathCombat::fsmooth_start(1.0, 0.0, f.perc);
    const double half = MathCombat::fsmooth_stop(f.startScale, f.endScale, f.perc) * f.size * 0.5;
    const glm::mat3 face = facing_basis(f.place, camera);
    // The spin is applied before the facing turn, so it rolls the quad about its own normal and
    // leaves it facing the camera.
    const glm::mat3 spun = face * turn_about(glm::vec3(0.0f, 0.0f, 1.0f), f.rot);
    quads_.write(f.idx, f.place, spun[0], spun[1], static_cast<float>(half), static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    anyAlive = anyAlive || f.tmeAlive < f.lifeTme;
  }
  mesh = quads_.commit();
  if (!anyAlive) {
    // Without removeOnFinish the node stays in place, idle, and a new init can run it again.
    fin = true;
    set_process(false);
    if (removeOnFinish) free_effect(*this);
  }
}

// --- GravityBomb ---

GravityBomb::GravityBomb() : ParticleSystem("GravityBomb") {
  lifetime = 0.15;
  amount = 40;
  // Negative speeds set this system apart from the debris below: it plays the implosion, and the
  // debris plays the outward blast that follows.
  minSpeed = -30.0;
  maxSpeed = -18.0;
  material = particle_material(glm::vec4(0.6f, 0.4f, 1.0f, 1.0f));
  auto d = std::make_unique<ParticleSystem>("Debris");
  d->lifetime = 1.0;
  d->amount = 60;
  d->one_shot = true;
  d->minSpeed = 8.0;
  d->maxSpeed = 24.0;
  d->material = particle_material(glm::vec4(0.8f, 0.6f, 1.0f, 1.0f));
  debris = add_child(std::move(d));
  const glm::vec4 cols[2][3] = {{{0.5f, 0.3f, 1.0f, 1.0f}, {0.2f, 0.1f, 0.9f, 1.0f}, {0.9f, 0.8f, 1.0f, 1.0f}},
                                {{0.3f, 0.6f, 1.0f, 1.0f}, {0.1f, 0.2f, 0.8f, 1.0f}, {0.8f, 0.9f, 1.0f, 1.0f}}};
  for (int i = 0; i < 2; ++i) {
    auto s = std::make_unique<VisualInstance>(i == 0 ? "Sphere1" : "Sphere2");
    s->mesh = sphere_mesh();
    s->material = shock_material(cols[i][0], cols[i][1], cols[i][2]);
    s->scale = glm::vec3(0.3f);
    // The spheres belong to the second phase and stay hidden until _process switches to the
    // explosion.
    s->hide();
    (i == 0 ? sphere1 : sphere2) = add_child(std::move(s));
  }
}

void GravityBomb::_enter_tree() {
  // Entering the tree again must not restart a bomb that is already emitting, exploding or
  // finished.
  if (done_ || explode || emitting) return;
  // Both phase lengths are read here and not in the constructor, so lifetimes changed before the
  // bomb enters the tree still count.
  implodeLength = lifetime;
  length = debris->lifetime * LENGTH_FACTOR;
  one_shot = true;
  set_emitting(true);
  FxEnv env = find_env(*this);
  // Holds six colours in a fixed order, col1 to col3 of sphere1 and then of sphere2. _process
  // depends on that order to find the sphere and parameter for an index.
  sCols.clear();
  for (VisualInstance* s : {sphere1, sphere2}) {
    // The copy lets this bomb fade its own colours without touching a material that something else
    // may hold.
    s->material = s->material->duplicate();
    s->rotation.y = static_cast<float>(env.random->randf_range(20.0, 90.0) * std::numbers::pi / 180.0);
    for (const char* name : {"col1", "col2", "col3"}) {
      const platform::ShaderValue v = s->material->get_shader_param(name);
      sCols.push_back(std::holds_alternative<glm::vec4>(v) ? std::get<glm::vec4>(v) : glm::vec4(1.0f));
    }
  }
  if (setMask) particle_mask(*this, env.fog());
}

void GravityBomb::_process(double delta) {
  ParticleSystem::_process(delta);
  if (done_) return;
  tme += delta;
  if (!explode) {
    if (tme < implodeLength) return;
    explode = true;
    // The clock starts afresh for the explosion, and the return leaves the first growth step to
    // the next frame.
    tme = 0.0;
    debris->set_emitting(true);
    sphere1->show();
    sphere2->show();
    return;
  }
  const double q = std::min(tme / length, 1.0);
  // Growth starts at the 0.3 given in the constructor, so the spheres don't jump when they appear,
  // and heads for 8 * 0.3 = 2.4.
  const float s = static_cast<float>(MathCombat::fsmooth_stop(1.0, 8.0, q)) * 0.3f;
  // Half a turn per second, with the two spheres turning in opposite directions.
  const double turn = std::numbers::pi * delta;
  sphere1->rotation.y -= static_cast<float>(turn);
  sphere2->rotation.y += static_cast<float>(turn);
  sphere1->scale = sphere2->scale = glm::vec3(s);
  const float a = static_cast<float>(MathCombat::fsmooth_start(1.0, 0.0, q));
  const char* names[3] = {"col1", "col2", "col3"};
  for (std::size_t i = 0; i < sCols.size() && i < 6; ++i) {
    VisualInstance* sphere = i < 3 ? sphere1 : sphere2;
    // Only the alpha changes. Index 4, for example, is col2 of sphere2. Starting from the saved
    // colour keeps the fade from building on an already faded value.
    const glm::vec4 c = sCols[i];
    sphere->material->set_shader_param(names[i % 3], glm::vec4(c.r, c.g, c.b, a));
  }
  if (tme >= length) {
    // Set before the waiter is told and the node is freed, so a further _process call can't report
    // the end twice.
    done_ = true;
    if (auto a2 = anim.lock())
      if (auto* waiter = dynamic_cast<BombWaiter*>(a2.get())) waiter->fin = true;
    free_effect(*this);
  }
}

// --- Missile ---

namespace {

// Builds a prism along +Z, open at the back, with a pointed nose. Each side adds six vertices for
// its wall and three for the nose, so 4 sides give 36 vertices and 6 sides give 54.
std::shared_ptr<const platform::MeshData> missile_mesh(bool mobile) {
  platform::SurfaceArrays a;
  const int sides = mobile ? 4 : 6;
  const float r = 0.35f, back = -1.2f, front = 1.2f, tip = 2.0f;
  for (int i = 0; i < sides; ++i) {
    const double a0 = TAU * i / sides, a1 = TAU * (i + 1) / sides;
    const glm::vec3 p0(r * static_cast<float>(std::cos(a0)), r * static_cast<float>(std::sin(a0)), 0.0f);
    const glm::vec3 p1(r * static_cast<float>(std::cos(a1)), r * static_cast<float>(std::sin(a1)), 0.0f);
    const glm::vec3 quads[6] = {p0 + glm::vec3(0, 0, back), p1 + glm::vec3(0, 0, back), p1 + glm::vec3(0, 0, front),
                                p0 + glm::vec3(0, 0, back), p1 + glm::vec3(0, 0, front), p0 + glm::vec3(0, 0, front)};
    for (const glm::vec3& p : quads) a.positions.push_back(p);
    for (const glm::vec3& p : {p0 + glm::vec3(0, 0, front), p1 + glm::vec3(0, 0, front), glm::vec3(0, 0, tip)})
      a.positions.push_back(p);
  }
  for (std::size_t i = 0; i < a.positions.size(); i += 3) {
    // No vertices are shared, so each triangle gets one flat normal. The order of its corners
    // makes the normal point outwards, and changing that order would turn the lighting inside out.
    const glm::vec3 n = glm::normalize(glm::cross(a.positions[i + 1] - a.positions[i], a.positions[i + 2] - a.positions[i]));
    for (int k = 0; k < 3; ++k) a.normals.push_back(n);
  }
  auto mesh = std::make_shared<platform::MeshData>();
  mesh->add_surface(std::move(a));
  return mesh;
}

}  // namespace

Missile::Missile(bool mobile) : Spatial("Missile") {
  curve.set_bake_interval(2.0f);
  auto b = std::make_unique<VisualInstance>("Missile");
  b->mesh = missile_mesh(mobile);
  b->material = std::make_shared<platform::Material>("lit");
  b->material->set_shader_param("albedo", platform::Color{0.75f, 0.75f, 0.8f, 1.0f});
  body = add_child(std::move(b));
  auto e = std::make_unique<ParticleSystem>("Particles");
  e->amount = mobile ? 12 : 30;
  e->lifetime = 0.4;
  e->spread = 0.25;
  e->minSpeed = 6.0;
  e->maxSpeed = 10.0;
  e->rotation.y = static_cast<float>(std::numbers::pi);  // out of the back
  e->material = particle_material(glm::vec4(1.0f, 0.6f, 0.25f, 1.0f));
  e->set_emitting(true);
  exhaust = add_child(std::move(e));
}

// Lays a two-point curve that leaves along the launcher's +Z and bends into the target. At a
// distance of 100 the handles are 62 long for an unscaled spawn node. It must run before the
// missile enters the tree, because the first placement reads the curve.
void Missile::calc_curve(const Attack::Shot& shot, const Spatial& shotSpawn) {
  curve.clear_points();
  curve.set_bake_interval(2.0f);
  const float d = glm::distance(shot.origin, shot.dest);
  // Adding the difference of the two origins moves the handle's end from the spawn node to the
  // shot's own starting point, while keeping the spawn node's direction.
  const glm::vec3 out = shotSpawn.to_global(glm::vec3(0.0f, 0.0f, 0.62f * d)) + (shot.origin - shotSpawn.get_global_position());
  glm::vec3 toOut = out - shot.dest;
  // The incoming handle aims back at the end of the outgoing one, so both bend the same way. If
  // that end falls on the target there is no direction to normalize, and a zero handle is used.
  const glm::vec3 inHandle = glm::length(toOut) > 1e-6f ? glm::normalize(toOut) * (0.62f * d) : glm::vec3(0.0f);
  curve.add_point(shot.origin, -(out - shot.origin), out - shot.origin);
  curve.add_point(shot.dest, inHandle, -inHandle);
  length = curve.get_baked_length();
  position = shot.origin;
}

void Missile::set_mask(const FogMaskParams& fog) {
  // The hull also takes the tint of explored space, while the exhaust takes just the mask and its
  // mapping.
  mask_material(body->material, fog, true);
  mask_material(exhaust->material, fog);
}

void Missile::place_at(double distance) {
  const glm::vec3 at = curve.interpolate_baked(static_cast<float>(distance), true);
  // The heading comes from a second sample half a unit further on. If the two samples coincide,
  // the line from start to target stands in, and if that has no length either, the old rotation
  // stays.
  const glm::vec3 ahead = curve.interpolate_baked(static_cast<float>(distance + 0.5), true);
  glm::vec3 dir = ahead - at;
  if (glm::length(dir) < 1e-5f && curve.get_point_count() > 1) dir = curve.get_point_position(1) - curve.get_point_position(0);
  if (glm::length(dir) > 1e-5f) {
    dir = glm::normalize(dir);
    // The missile's front is +Z. A direction of (1, 0, 0) gives a yaw of pi/2, and straight up
    // gives a pitch of -pi/2. The clamp keeps rounding from pushing asin out of its domain.
    rotation = glm::vec3(-std::asin(std::clamp(dir.y, -1.0f, 1.0f)), std::atan2(dir.x, dir.z), 0.0f);
  }
  position = at;
}

void Missile::_enter_tree() {
  if (Unit* launcher = unit.get(); launcher && launcher->is_command_station()) body->scale = glm::vec3(0.57f);
  // Gives the missile a place and heading 0.02 seconds along its flight before the first _process.
  // A missile already under way is not set back.
  if (offset == 0.0) place_at(SPEED * 0.02);
}

void Missile::_process(double delta) {
  // Keeps the blast, the sound and the hit count to one per missile.
  if (arrived) return;
  offset += SPEED * delta;
  if (offset >= length) {
    arrived = true;
    FxEnv env = find_env(*this);
    // The blast uses the curve's exact end, because the offset has usually run past it by part of
    // a frame.
    const glm::vec3 end = curve.get_point_count() > 0 ? curve.get_point_position(curve.get_point_count() - 1) : position;
    Unit* launcher = unit.get();
    // An unknown path gives no scene; the missile still arrives, plays its sound and counts its
    // hit.
    if (auto blast = make_effect_scene(explosionEffects)) {
      blast->position = end;
      // The fog mask is left off the blast only when the launcher still exists and is local.
      const bool masked = !launcher || !launcher->is_local();
      if (auto* one = dynamic_cast<Particles_OneShot*>(blast.get())) one->setMask = masked;
      // Attached beside the missile and not under it, since the missile is about to be freed and
      // would take its children along.
      if (get_parent()) get_parent()->add_child(std::move(blast));
    }
    if (spawnAudio && env.control) env.control->play_sound("ExplosionSmall", end);
    free_effect(*this);
    // Uses the local pointer and no member, because the missile has just been handed over for
    // freeing. The hit is counted only if the launcher's current animation is a MissileWaiter.
    if (launcher)
      if (auto* waiter = dynamic_cast<MissileWaiter*>(launcher->get_animation().get())) ++waiter->shotsHit;
  }
  place_at(offset);
}

// --- EngineFX ---

void PlumeAnimation::play(const std::string& clip) {
  clip_ = clip;
  // Restarts the clock, so a new clip replaces the running one at once. A "stop" played halfway
  // through "start" begins again from full length.
  tme_ = 0.0;
  playing_ = true;
  set_process(true);
}

void PlumeAnimation::_process(double delta) {
  if (!playing_) return;
  tme_ += delta;
  const double t = std::min(tme_ / CLIP_LENGTH, 1.0);
  // The cone is a sibling of this node and is stretched along its Z axis alone. "stop" runs from 1
  // to 0, and any other clip name runs from 0 to 1.
  if (auto* cone = dynamic_cast<VisualInstance*>(get_parent() ? get_parent()->get_node("Cone") : nullptr))
    cone->scale = glm::vec3(1.0f, 1.0f, static_cast<float>(clip_ == "stop" ? 1.0 - t : t));
  // EngineFX::_process polls this flag to learn when the plume has closed.
  if (t >= 1.0) playing_ = false;
}

EngineFX::EngineFX(std::string name) : Spatial(std::move(name)) {}

std::string EngineFX::gradient_for(int playerColor) {
  std::string name = "blue";
  switch (playerColor) {
    case QV::PLAYER_CYAN: name = "cyan"; break;
    case QV::PLAYER_GREEN: name = "green"; break;
    case QV::PLAYER_ORANGE: name = "orange"; break;
    case QV::PLAYER_PURPLE: name = "purple"; break;
    case QV::PLAYER_RED: name = "red"; break;
    case QV::PLAYER_YELLOW: name = "yellow"; break;
    // A colour without a case of its own keeps the blue set above.
    default: break;
  }
  return "fx/engine/color gradients/EnginePlume_" + name;
}

void EngineFX::_enter_tree() {
  // Plumes and sparks are set up once; entering the tree a second time would collect and start
  // them again.
  if (started_) return;
  started_ = true;
  set_process(false);
  FxEnv env = find_env(*this);
  const Unit* unit = dynamic_cast<const Unit*>(get_parent());
  const Player* owner = unit ? unit->get_player() : nullptr;
  // The colour comes from the parent unit's player. Under any other parent, or without a player,
  // blue is used.
  const int colour = owner ? owner->color : QV::PLAYER_BLUE;
  gradient = gradient_for(colour);
  if (platform::Node* plumes = get_node("plumes")) {
    for (platform::Node* plume : plumes->get_children()) {
      if (auto* cone = dynamic_cast<VisualInstance*>(plume->get_node("Cone")); cone && cone->material) {
        cone->material = cone->material->duplicate();
        const platform::Color c = QV::get_player_color(colour);
        cone->material->set_shader_param("tex", glm::vec4(c.r, c.g, c.b, 1.0f));
        if (unit && !unit->is_local()) mask_material(cone->material, env.fog());
      }
      if (auto* anim = dynamic_cast<PlumeAnimation*>(plume->get_node("AnimationPlayer"))) {
        // Remembered so that finish can close the same plumes and _process can wait for them.
        enginePlumes.emplace_back(anim);
        anim->play("start");
      }
    }
  }
  // This moves the sparks out of the engine and into the effects node, and fills the list that the
  // loop below goes through.
  if (env.game && env.game->effects) findSparks(*this, *env.game->effects);
  const bool low = env.particle_detail() <= Game::QUALITY_LOW;
  for (auto& weak : engineSparks) {
    EngineSparks* sparks = weak.get();
    if (!sparks) continue;
    // At low detail the sparks are removed one by one, since they no longer sit under the engine
    // and would not go away with it.
    if (low) {
      sparks->emit = false;
      free_effect(*sparks);
    } else {
      sparks->particleDetail = env.particle_detail();
      sparks->init();
    }
  }
  if (low) engineSparks.clear();
}

void EngineFX::findSparks(platform::Node& node, platform::Node& gameFXNode) {
  std::vector<EngineSparks*> found;
  std::vector<platform::Node*> stack{&node};
  // Depth first, in child order.
  auto visit = [&](auto&& self, platform::Node& n) -> void {
    if (auto* s = dynamic_cast<EngineSparks*>(&n)) found.push_back(s);
    for (platform::Node* child : n.get_children()) self(self, *child);
  };
  // The whole subtree is collected before anything is moved, because reparenting changes the child
  // lists the walk is reading.
  visit(visit, node);
  const Unit* unit = dynamic_cast<const Unit*>(get_parent());
  const Player* owner = unit ? unit->get_player() : nullptr;
  // Without an owner the lookup uses -1. If no material is found, the sparks keep the one they
  // have.
  platform::MaterialRef spark = ResourceRegistry::game().get_material(QV::get_spark_material(owner ? owner->color : -1));
  for (EngineSparks* s : found) {
    if (spark) {
      s->material = spark->duplicate();
      s->material->set_shader("particle");
    }
    // The emitter must be found before the move, as it is looked up among the siblings. One that
    // was set beforehand is kept.
    if (!s->emitterNode)
      if (auto* sibling = s->get_parent() ? dynamic_cast<Spatial*>(s->get_parent()->get_node("Emitter")) : nullptr)
        s->emitterNode = sibling;
    s->reparent(&gameFXNode);
    s->position = glm::vec3(0.0f);
    s->rotation = glm::vec3(0.0f);
    engineSparks.emplace_back(s);
  }
}

// Starts the shutdown: plumes close, sparks stop emitting, and _process then waits for the plumes.
// The flag makes repeated calls harmless to the closing clip, which would otherwise start over.
void EngineFX::finish() {
  if (finishing) return;
  finishing = true;
  set_process(true);
  for (auto& plume : enginePlumes)
    if (PlumeAnimation* a = plume.get()) a->play("stop");
  for (auto& weak : engineSparks)
    if (EngineSparks* s = weak.get()) s->emit = false;
}

void EngineFX::_process(double /*delta*/) {
  if (!finishing) return;
  // One plume still playing is enough to wait another frame. A plume that has been freed counts as
  // closed, so it can't hold up the end.
  for (auto& plume : enginePlumes)
    if (PlumeAnimation* a = plume.get(); a && a->is_playing()) return;
  set_process(false);
  if (is_inside_tree()) queue_free();
}

// --- HealSphere ---

HealSphere::HealSphere(std::string name) : Spatial(std::move(name)) {}

void HealSphere::_process(double delta) {
  if (finished_) return;
  tme += delta;
  const double t = std::min(tme / LENGTH, 1.0);
  // Expects the mesh to be the first child, as heal_sphere adds it.
  if (auto* sphere = dynamic_cast<VisualInstance*>(get_child(0))) {
    // Dividing by 9 makes endRadius the final scale. With a radius of 13 the sphere grows from 2 /
    // 9 * 13, about 2.9, to 13.
    const double grown = MathCombat::fsmooth_stop(2.0, 9.0, t) / 9.0;
    sphere->scale = glm::vec3(static_cast<float>(grown * endRadius));
    if (sphere->material) sphere->material->set_shader_param("alpha", static_cast<float>(MathCombat::fsmooth_start(0.8, 0.0, t)));
  }
  if (t >= 1.0) _finish();
}

void HealSphere::_finish() {
  if (finished_) return;
  finished_ = true;
  set_process(false);
  // Taken out of the unit and freed with it: a sphere only hidden would stay under the unit.
  if (auto* sphere = dynamic_cast<VisualInstance*>(get_child(0))) sphere->hide();
  if (is_inside_tree()) queue_free();
}

// --- PointLoss ---

PointLoss::PointLoss() : Label("PointLoss") {
  set_position(glm::vec2(-20.0f, -30.0f));
  set_size(glm::vec2(40.0f, 20.0f));
  set_align(platform::HAlign::Center);
  set_font_color(platform::Color{1.0f, 0.25f, 0.2f, 1.0f});
}

void PointLoss::set_points(int value) {
  set_text(std::to_string(value));
  // Zero and negative values turn the text green; a positive value leaves the red set in the
  // constructor.
  if (value <= 0) set_font_color(platform::Color{0.0f, 1.0f, 0.0f, 1.0f});
}

// Projected anew on each call, so the label stays over its tile while the camera moves. Without a
// tile or an effects control it falls back to the screen origin.
glm::vec2 PointLoss::tile_screen() const {
  const FxEnv env = find_env(*this);
  if (!tile || !env.control) return glm::vec2(0.0f);
  return env.control->project(tile->get_world_loc_3d());
}

void PointLoss::_enter_tree() {
  // Saved before the label is moved: it is the offset from the tile's screen point. A tile at
  // (300, 200) puts the label at (280, 170).
  origPos = get_position();
  alpha = 0.0;
  set_modulate(platform::Color{1.0f, 1.0f, 1.0f, 0.0f});
  if (tile) set_position(glm::round(origPos + tile_screen()));
}

void PointLoss::_process(double delta) {
  tme += delta;
  if (tme >= LENGTH) {
    free_effect(*this);
    return;
  }
  if (tile) {
    // Screen y grows downwards, so the falling value makes the number rise.
    y -= SPEED * delta;
    set_position(glm::round(tile_screen() + glm::vec2(0.0f, static_cast<float>(y)) + origPos));
  }
  // Fades in over the first 0.4 seconds and out over the 0.4 seconds from 1.6. At 1.8 the fade-out
  // is halfway through its input, and between the two ramps the min holds the label fully visible.
  alpha = tme >= 1.6 ? MathCombat::fsmooth(1.0, 0.0, (tme - 1.6) / 0.4) : MathCombat::fsmooth(0.0, 1.0, std::min(1.0, tme / 0.4));
  set_modulate(platform::Color{1.0f, 1.0f, 1.0f, static_cast<float>(alpha)});
}

// --- Exp_Flare ---

Exp_Flare::Exp_Flare() : Control("Exp_Flare") { set_mouse_filter(platform::MouseFilter::Ignore); }

void Exp_Flare::_process(double delta) {
  if (finished_) return;
  tme += delta;
  const FxEnv env = find_env(*this);
  // Used when there is no game or no camera rig to read the zoom from.
  double zoom = 0.25;
  if (env.game)
    if (auto* rig = dynamic_cast<CameraControl*>(env.game->get_node("CameraControl"))) zoom = rig->zoom;
  flareScale = static_cast<float>(MathCombat::fsmooth_stop(0.5, 4.0, zoom));
  // _draw paints around the control's own origin, so this position is the centre of the flare on
  // screen.
  if (env.control) set_position(glm::round(env.control->project(worldLoc)));
  // Checked before the end, so that one long frame passing both times still triggers spawn_exp.
  if (!exploded && tme >= EXPLODE_AT) explode();
  if (tme >= LENGTH) finish_flare();
}

void Exp_Flare::explode() {
  if (exploded) return;
  exploded = true;
  // The flare doesn't keep the animation alive; if it has gone, or is of another type, nothing is
  // spawned.
  if (auto anim = animation.lock())
    if (auto* blast = dynamic_cast<destroy_unit_flareblast*>(anim.get())) blast->spawn_exp();
}

void Exp_Flare::finish_flare() {
  if (finished_) return;
  finished_ = true;
  free_effect(*this);
}

void Exp_Flare::_draw(platform::UiPainter& painter) {
  // Swelling to the blast, then fading.
  const double grow = std::min(tme / EXPLODE_AT, 1.0);
  // Stays at 1 until the blast, then falls in a straight line to 0 at LENGTH, while the size holds
  // its peak.
  const double fade = tme <= EXPLODE_AT ? 1.0 : 1.0 - std::min((tme - EXPLODE_AT) / (LENGTH - EXPLODE_AT), 1.0);
  const float r = static_cast<float>(MathCombat::fsmooth_start(4.0, 28.0, grow)) * flareScale;
  const float a = static_cast<float>(fade);
  // Painted from the widest and faintest disc to the smallest and brightest, so the core ends up
  // on top. At flareScale 1 the peak radius of 28 makes the outer disc 61.6 wide from centre to
  // rim.
  painter.draw_circle(glm::vec2(0.0f), r * 2.2f, platform::Color{1.0f, 0.55f, 0.2f, 0.25f * a});
  painter.draw_circle(glm::vec2(0.0f), r * 1.3f, platform::Color{1.0f, 0.8f, 0.5f, 0.5f * a});
  painter.draw_circle(glm::vec2(0.0f), r * 0.6f, platform::Color{1.0f, 1.0f, 0.95f, 0.9f * a});
}

// --- effect scenes ---

namespace {

std::unique_ptr<Spatial> burst(const std::string& name, const std::vector<std::tuple<const char*, glm::vec4, int, double, double, double>>& systems) {
  auto root = std::make_unique<Particles_OneShot>(name);
  for (const auto& [sysName, colour, amount, life, speed, size] : systems) {
    auto* s = root->add_child(std::make_unique<ParticleSystem>(sysName));
    s->amount = amount;
    s->lifetime = life;
    s->minSpeed = speed * 0.4;
    s->maxSpeed = speed;
    s->minSize = size * 0.5;
    s->maxSize = size;
    s->damping = 1.5;
    s->material = particle_material(colour);
  }
  return root;
}

// The heal sphere of each unit type: its size round the model and its three shades.
struct SphereLook {
  std::string_view path;
  double radius;
  glm::vec4 col1, col2, col3;
};
constexpr glm::vec4 HEAL_GREEN(0.3f, 1.0f, 0.5f, 0.8f), HEAL_DEEP(0.1f, 0.6f, 0.3f, 0.8f), HEAL_PALE(0.8f, 1.0f, 0.9f, 0.8f);
constexpr SphereLook SPHERE_LOOKS[] = {
    {"fx/Heal_Sphere/heal_sphere_commandstation", 13.0, HEAL_GREEN, HEAL_DEEP, HEAL_PALE},
    {"fx/Heal_Sphere/heal_sphere_nighthawk", 6.5, HEAL_GREEN, HEAL_DEEP, {0.7f, 1.0f, 1.0f, 0.8f}},
    {"fx/Heal_Sphere/heal_sphere_gaumond", 8.0, HEAL_GREEN, {0.15f, 0.5f, 0.45f, 0.8f}, HEAL_PALE},
    {"fx/Heal_Sphere/heal_sphere_thananos", 11.0, {0.4f, 1.0f, 0.4f, 0.8f}, HEAL_DEEP, HEAL_PALE},
    {"fx/Heal_Sphere/heal_sphere_aurora", 9.0, HEAL_GREEN, HEAL_DEEP, {0.9f, 1.0f, 0.8f, 0.8f}},
    {"fx/Heal_Sphere/heal_sphere_cargoship", 7.5, {0.3f, 0.95f, 0.7f, 0.8f}, HEAL_DEEP, HEAL_PALE},
};

std::unique_ptr<Spatial> heal_sphere(const SphereLook& look) {
  auto sphere = std::make_unique<HealSphere>();
  sphere->endRadius = look.radius;
  auto* mesh = sphere->add_child(std::make_unique<VisualInstance>("Sphere"));
  mesh->mesh = ResourceRegistry::game().get_mesh(paths::STAR_MESH);
  platform::MaterialRef m = particle_material(look.col1);
  // Swaps the shader but keeps the additive blending, depth and culling settings that
  // particle_material made. The material is new for this sphere, so HealSphere can fade its alpha
  // directly.
  m->set_shader("shock");
  m->set_shader_param("col1", look.col1);
  m->set_shader_param("col2", look.col2);
  m->set_shader_param("col3", look.col3);
  mesh->material = std::move(m);
  return sphere;
}

}  // namespace

// Paths must match exactly, and the heal spheres are tried first. The caller owns the returned
// scene and has to place it in the tree. An unknown path gives null, which callers need to check.
std::unique_ptr<Spatial> make_effect_scene(const std::string& path) {
  for (const SphereLook& look : SPHERE_LOOKS)
    if (path == look.path) return heal_sphere(look);
  const glm::vec4 fire(1.0f, 0.55f, 0.2f, 1.0f), smoke(0.5f, 0.45f, 0.4f, 1.0f), spark(1.0f, 0.85f, 0.5f, 1.0f);
  if (path == "fx/Sparks") {
    auto s = burst("Sparks", {{"Sparks", spark, 14, 0.5, 18.0, 0.5}});
    // burst has just added this system as the first child, so the cast finds it; adding another
    // child ahead of it would break that.
    dynamic_cast<ParticleSystem*>(s->get_child(0))->spread = 0.6;
    return s;
  }
  if (path == "fx/attacks/Aurora/Explosion" || path == "fx/attacks/Missile/Explosion")
    return burst("Explosion", {{"Fire", fire, 24, 0.6, 14.0, 3.0}, {"Sparks", spark, 16, 0.45, 24.0, 0.6}});
  if (path == "fx/unit_explosion/UnitExplosion")
    return burst("UnitExplosion", {{"Fire", fire, 48, 1.0, 18.0, 5.0}, {"Smoke", smoke, 24, 1.6, 8.0, 6.0},
                                   {"Sparks", spark, 32, 0.8, 30.0, 0.8}});
  if (path == "fx/unit_explosion/StationExplosion")
    return burst("StationExplosion", {{"Fire", fire, 80, 1.4, 24.0, 8.0}, {"Smoke", smoke, 40, 2.0, 10.0, 9.0},
                                      {"Sparks", spark, 60, 1.0, 40.0, 1.0}});
  if (path == "fx/MPA/DustRing") {
    auto s = burst("DustRing", {{"Dust", glm::vec4(0.6f, 0.9f, 1.0f, 1.0f), 40, 1.2, 16.0, 3.0}});
    auto* sys = dynamic_cast<ParticleSystem*>(s->get_child(0));
    sys->spread = std::numbers::pi / 2.0;
    sys->rotation.x = -static_cast<float>(std::numbers::pi / 2.0);  // the cone opens round the vertical
    return s;
  }
  return nullptr;
}

}  // namespace qv
