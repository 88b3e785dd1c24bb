/*
 * Simulates and draws camera-facing particles on the CPU. Each effect keeps its particles in a
 * pool whose slots match the quads of a QuadMesh; as it runs it moves them, writes or hides their
 * quads and calls commit() to hand the arrays to its mesh. BrownianSpawnFX plays one burst and
 * frees itself, EngineSparks refills its pool while it emits, and ParticleSystem sends out points
 * in a cone. Particles and Particles_OneShot control the systems below them and free the whole
 * group once the last points have had time to fade.
 */
#include "game/board/fx/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/foundation/math_combat.h"
#include "game/match/game.h"
#include "game/match/unit.h"
#include "game/match/player.h"
#include "game/foundation/qv.h"
#include "game/board/resources.h"

namespace qv {

namespace {

glm::vec3 turn(const glm::vec3& v, double angle, const glm::vec3& axis) {
  return glm::vec3(glm::rotate(glm::mat4(1.0f), static_cast<float>(angle), axis) * glm::vec4(v, 0.0f));
}

double uniform_angle(platform::Random& random) { return (random.randf() * 2.0 - 1.0) * std::numbers::pi; }

glm::vec3 local_point(const Spatial& node, const glm::vec3& world) {
  return glm::vec3(glm::inverse(node.get_global_transform()) * glm::vec4(world, 1.0f));
}

}  // namespace

// --- QuadMesh ---

void QuadMesh::build(int quads) {
  arrays_ = platform::SurfaceArrays{};
  const auto n = static_cast<std::size_t>(std::max(quads, 0));
  arrays_.positions.assign(4 * n, glm::vec3(0.0f));
  arrays_.normals.assign(4 * n, glm::vec3(0.0f, 0.0f, -1.0f));
  // Alpha 0 keeps a quad unseen until write() fills it. Texture coordinates and indices are laid
  // down here once; later frames change only positions, normals and colours.
  arrays_.colors.assign(4 * n, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  arrays_.uvs.reserve(4 * n);
  arrays_.indices.reserve(6 * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) arrays_.uvs.push_back(uv);
    const auto b = static_cast<std::uint32_t>(4 * i);
    for (const std::uint32_t k : {3u, 1u, 0u, 2u, 1u, 3u}) arrays_.indices.push_back(b + k);
  }
  mesh_ = std::make_shared<platform::MeshData>();
  mesh_->add_surface(arrays_);
}

// `x` and `y` are the quad's unit axes and `d` is half its edge. An index outside the pool is
// ignored.
void QuadMesh::write(int idx, const glm::vec3& origin, const glm::vec3& x, const glm::vec3& y, float d, float alpha) {
  const auto b = static_cast<std::size_t>(4 * idx);
  if (b + 3 >= arrays_.positions.size()) return;
  const glm::vec3 corners[4] = {origin + x * d - y * d, origin - x * d - y * d, origin - x * d + y * d,
                                origin + x * d + y * d};
  const glm::vec3 normal = glm::cross(x, y);
  for (std::size_t k = 0; k < 4; ++k) {
    arrays_.positions[b + k] = corners[k];
    // With axes from facing_basis(), x cross y points away from the camera, so the negated product
    // faces it.
    arrays_.normals[b + k] = -normal;
    arrays_.colors[b + k] = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
  }
}

void QuadMesh::hide(int idx) {
  const auto b = static_cast<std::size_t>(4 * idx);
  if (b + 3 >= arrays_.positions.size()) return;
  for (std::size_t k = 0; k < 4; ++k) arrays_.colors[b + k].a = 0.0f;
}

std::shared_ptr<const platform::MeshData> QuadMesh::commit() {
  // An effect that never built any quads still needs a surface 0 for the next call.
  if (!mesh_) build(0);
  mesh_->set_surface(0, arrays_);
  return mesh_;
}

// Both points must be in the same space. With the camera straight above, z is (0, -1, 0), x is (1,
// 0, 0) and y is (0, 0, 1).
glm::mat3 facing_basis(const glm::vec3& position, const glm::vec3& cameraPos) {
  glm::vec3 toCam = cameraPos - position;
  if (glm::length(toCam) < 1e-6f) toCam = glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 z = -glm::normalize(toCam);  // -Z looks at the camera
  glm::vec3 up(0.0f, 0.0f, 1.0f);
  // A view along the up vector would make the cross product vanish and leave nothing to normalise.
  if (std::abs(glm::dot(up, z)) > 0.999f) up = glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 x = glm::normalize(glm::cross(up, z));
  const glm::vec3 y = glm::cross(z, x);
  return glm::mat3(x, y, z);
}

// Rotations keep the length, so a particle that turns this way changes its direction but not its
// speed.
glm::vec3 random_turn(const glm::vec3& v, platform::Random& random) {
  glm::vec3 r = turn(v, uniform_angle(random), glm::vec3(0.0f, 1.0f, 0.0f));
  r = turn(r, uniform_angle(random), glm::vec3(1.0f, 0.0f, 0.0f));
  return turn(r, uniform_angle(random), glm::vec3(0.0f, 0.0f, 1.0f));
}

// --- Particle ---

void Particle::draw(platform::Random& random, Range sizes, Range lives, Range speeds, Range courses) {
  // Sizes are given as full edges and stored as half edges, as QuadMesh::write() expects.
  size = random.randf_range(sizes.min, sizes.max) * 0.5;
  lifespan = random.randf_range(lives.min, lives.max);
  speed = random.randf_range(speeds.min, speeds.max);
  minCourseLength = courses.min;
  maxCourseLength = courses.max;
  start(random);
}

void Particle::start(platform::Random& random) {
  velocity = random_turn(glm::vec3(0.0f, 0.0f, static_cast<float>(speed)), random);
  courseLength = random.randf_range(minCourseLength, maxCourseLength);
}

// Returns false for a slot that is dead or has just run out; EngineSparks takes this as leave to
// reuse or hide it. The quad is still written in the frame in which the life ends.
bool Particle::update(double delta, QuadMesh& mesh, const glm::vec3& cameraPos, double fadeIn, double fadeOut,
                      platform::Random& random) {
  if (!alive || tmeAlive >= lifespan) return false;
  tmeAlive += delta;
  const double perc = std::min(tmeAlive / lifespan, 1.0);
  double alpha = 1.0;
  if (fadeIn > 0.0 && perc < fadeIn) alpha = MathCombat::fsmooth(0.0, 1.0, perc / fadeIn);
  else if (fadeOut > 0.0 && perc >= 1.0 - fadeOut) alpha = MathCombat::fsmooth(1.0, 0.0, (perc - (1.0 - fadeOut)) / fadeOut);
  courseTme += delta;
  if (courseTme >= courseLength) {
    courseTme = std::fmod(courseTme, courseLength);
    courseLength = random.randf_range(minCourseLength, maxCourseLength);
    pVelocity = velocity;
    velocity = random_turn(velocity, random);
  }
  position += MathCombat::fsmooth(pVelocity, velocity, courseTme / courseLength) * static_cast<float>(delta);
  basis = facing_basis(position, cameraPos);
  mesh.write(idx, position, basis[0], basis[1], static_cast<float>(size), static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return tmeAlive < lifespan;
}

// --- BrownianSpawnFX ---

BrownianSpawnFX::BrownianSpawnFX() : VisualInstance("BrownianSpawnFX") {}

int BrownianSpawnFX::particles_for(int particleDetail) {
  switch (particleDetail) {
    case Game::QUALITY_MED: return 120;
    case Game::QUALITY_HIGH: return 350;
    case Game::QUALITY_XHIGH: return 600;
    default: return 60;
  }
}

void BrownianSpawnFX::_enter_tree() {
  FxEnv env = find_env(*this);
  if (!emitter) emitter = std::make_unique<SphereEmitter>(*env.random, QV::TILE_HEIGHT * 0.5);
  init();
}

void BrownianSpawnFX::init() {
  // Guards against a second entry into the tree, which would otherwise start the burst again.
  if (initialized) return;
  initialized = true;
  FxEnv env = find_env(*this);
  platform::Random& random = *env.random;
  if (!emitter) emitter = std::make_unique<SphereEmitter>(random, QV::TILE_HEIGHT * 0.5);
  particles_.assign(static_cast<std::size_t>(std::max(numParticles, 0)), Particle{});
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.idx = static_cast<int>(i);
    p.position = emitter->get_point();
    p.draw(random, {minSize, maxSize}, {minLife, maxLife}, {minSpeed, maxSpeed}, {minCourseLength, maxCourseLength});
  }
  quads_.build(numParticles);
  mesh = quads_.commit();
  set_process(true);
}

int BrownianSpawnFX::alive_count() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.tmeAlive < p.lifespan; }));
}

void BrownianSpawnFX::_process(double delta) {
  if (!initialized) return;
  FxEnv env = find_env(*this);
  // Positions are in the node's own space, so the camera is brought there too.
  const glm::vec3 camera = local_point(*this, env.camera_position(get_global_position()));
  bool any = false;
  // update() stands first so that `||` cannot skip it once a living particle was found.
  for (Particle& p : particles_) any = p.update(delta, quads_, camera, fadeInPerc, fadeOutPerc, *env.random) || any;
  mesh = quads_.commit();
  if (!any) free_effect(*this);
}

// --- EngineSparks ---

EngineSparks::EngineSparks(std::string name) : VisualInstance(std::move(name)) { set_process(false); }

void EngineSparks::_enter_tree() {
  FxEnv env = find_env(*this);
  emitter = std::make_unique<CircleEmitter>(*env.random, emitterRadius, CircleEmitter::AXIS_XY);
  if (!emitterNode)
    if (auto* sibling = get_parent() ? dynamic_cast<Spatial*>(get_parent()->get_node("Emitter")) : nullptr)
      emitterNode = sibling;
}

double EngineSparks::rate() const {
  double r = particlesPerSecond;
  if (particleDetail == Game::QUALITY_HIGH) r *= 2.0;
  else if (particleDetail >= Game::QUALITY_XHIGH) r *= 3.0;
  return r;
}

void EngineSparks::init() {
  if (initialized) return;
  initialized = true;
  FxEnv env = find_env(*this);
  platform::Random& random = *env.random;
  if (!emitter) emitter = std::make_unique<CircleEmitter>(random, emitterRadius, CircleEmitter::AXIS_XY);
  // Enough slots for every spark to live the longest life: 0.5 s at 40 per second needs 20. The
  // small subtraction keeps a rounding error such as 20.0000000001 from adding a slot. The pool is
  // sized once, so `particleDetail` has to be set before init().
  const int pool = static_cast<int>(std::ceil(maxLife * rate() - 1e-9));
  particles_.assign(static_cast<std::size_t>(std::max(pool, 0)), Particle{});
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.idx = static_cast<int>(i);
    p.draw(random, {minSize, maxSize}, {minLife, maxLife}, {minSpeed, maxSpeed}, {minCourseLength, maxCourseLength});
    // The slots start dead but already hold the velocity they will use; _process() brings them to
    // life at the emission rate.
    p.alive = false;
  }
  quads_.build(pool);
  mesh = quads_.commit();
  set_process(true);
}

int EngineSparks::alive_count() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) {
    return p.alive && p.tmeAlive < p.lifespan;
  }));
}

void EngineSparks::_process(double delta) {
  if (!initialized) return;
  FxEnv env = find_env(*this);
  // Sparks started from an emitter node have world positions and stay behind when it moves, so the
  // camera is not converted.
  const glm::vec3 camera = env.camera_position(get_global_position());
  if (emit) {
    emitTme += delta;
    const double interval = 1.0 / rate();
    if (emitTme >= interval) {
      // At 40 per second the interval is 0.025: an accumulated 0.06 yields 2 sparks and carries
      // 0.01 over.
      particlesToSpawn = static_cast<int>(std::floor(emitTme / interval));
      emitTme -= particlesToSpawn * interval;
    }
  } else {
    particlesToSpawn = 0;
  }
  int alive = 0;
  const Spatial* source = emitterNode.get();
  for (Particle& p : particles_) {
    if (p.update(delta, quads_, camera, 0.0, fadeOutPercent, *env.random)) {
      ++alive;
    } else if (particlesToSpawn > 0) {
      // A reused slot keeps its velocity and course; only its place, size and lifespan are new.
      // Its quad stays hidden until the next frame's update() writes it.
      p.tmeAlive = 0.0;
      const glm::vec3 local = emitter->get_point();
      p.position = source ? source->to_global(local) : local;
      p.size = env.random->randf_range(minSize, maxSize) * 0.5;
      p.lifespan = env.random->randf_range(minLife, maxLife);
      p.alive = true;
      quads_.hide(p.idx);
      --particlesToSpawn;
    } else {
      p.alive = false;
      quads_.hide(p.idx);
    }
  }
  mesh = quads_.commit();
  if (alive == 0 && !emit) free_effect(*this);
}

// --- ParticleSystem ---

ParticleSystem::ParticleSystem(std::string name) : VisualInstance(std::move(name)) {}

void ParticleSystem::set_emitting(bool on) {
  // Only a change from off to on starts a new cycle; turning emission off leaves the living points
  // to finish.
  if (on && !emitting) {
    cycle_ = 0.0;
    owed_ = 0.0;
    burstDone_ = false;
  }
  emitting = on;
}

int ParticleSystem::alive_count() const {
  return static_cast<int>(std::count_if(points_.begin(), points_.end(), [](const Point& p) { return p.alive; }));
}

void ParticleSystem::spawn(Point& p, FxEnv& env) {
  platform::Random& random = *env.random;
  // The tilt away from +Z comes before the roll about it; the other way round the roll would have
  // no effect. Together they spread the directions over a cone of half-angle `spread`.
  const double pitch = random.randf() * spread;
  const double roll = (random.randf() * 2.0 - 1.0) * std::numbers::pi;
  glm::vec3 dir = turn(glm::vec3(0.0f, 0.0f, 1.0f), pitch, glm::vec3(1.0f, 0.0f, 0.0f));
  dir = turn(dir, roll, glm::vec3(0.0f, 0.0f, 1.0f));
  p.position = glm::vec3(0.0f);
  p.velocity = dir * static_cast<float>(random.randf_range(minSpeed, maxSpeed));
  p.age = 0.0;
  p.life = lifetime * random.randf_range(0.6, 1.0);
  p.size = random.randf_range(minSize, maxSize) * 0.5;
  p.alive = true;
}

void ParticleSystem::_process(double delta) {
  // Changing `amount` rebuilds the pool and drops the points alive at that time.
  if (points_.size() != static_cast<std::size_t>(std::max(amount, 0))) {
    points_.assign(static_cast<std::size_t>(std::max(amount, 0)), Point{});
    quads_.build(amount);
  }
  if (!emitting && alive_count() == 0) {
    if (!mesh) mesh = quads_.commit();
    return;
  }
  FxEnv env = find_env(*this);
  if (emitting) {
    cycle_ += delta;
    int toSpawn = 0;
    if (one_shot) {
      if (!burstDone_) toSpawn = amount;
      burstDone_ = true;
    } else {
      // Spreads `amount` births over one lifetime: 30 points over 2 s with a 0.1 s frame add 1.5,
      // of which 1 is born now and 0.5 stays owed. Births that find no free slot are dropped.
      owed_ += delta * amount / std::max(lifetime, 1e-3);
      toSpawn = static_cast<int>(std::floor(owed_));
      owed_ -= toSpawn;
    }
    for (Point& p : points_) {
      if (toSpawn <= 0) break;
      if (p.alive) continue;
      spawn(p, env);
      --toSpawn;
    }
    if (one_shot && cycle_ >= lifetime) emitting = false;
  }
  const glm::vec3 camera = local_point(*this, env.camera_position(get_global_position()));
  for (std::size_t i = 0; i < points_.size(); ++i) {
    Point& p = points_[i];
    if (!p.alive) {
      quads_.hide(static_cast<int>(i));
      continue;
    }
    p.age += delta;
    if (p.age >= p.life) {
      p.alive = false;
      quads_.hide(static_cast<int>(i));
      continue;
    }
    p.velocity += gravity * static_cast<float>(delta);
    // The clamp stops a point in a long frame rather than reversing it: a damping of 2 gives a
    // factor of 0.8 at 0.1 s and 0 from 0.5 s on.
    p.velocity *= static_cast<float>(std::max(0.0, 1.0 - damping * delta));
    p.position += p.velocity * static_cast<float>(delta);
    const glm::mat3 b = facing_basis(p.position, camera);
    const double perc = p.age / p.life;
    // A point shrinks to half its size while it fades; halfway through its life both its size
    // factor and its alpha are 0.75.
    quads_.write(static_cast<int>(i), p.position, b[0], b[1], static_cast<float>(p.size * (1.0 - 0.5 * perc)),
                 static_cast<float>(1.0 - perc * perc));
  }
  mesh = quads_.commit();
}

// --- wrappers ---

void particle_mask(platform::Node& node, const FogMaskParams& fog) {
  if (auto* visual = dynamic_cast<VisualInstance*>(&node); visual && visual->material) {
    // The parameters go onto a copy because the material may be shared with nodes outside this
    // effect.
    platform::MaterialRef copy = visual->material->duplicate();
    copy->set_shader_param("mask_tex", fog.mask);
    copy->set_shader_param("mask_offset", fog.offset);
    copy->set_shader_param("mask_scale", fog.scale);
    visual->material = std::move(copy);
  }
  for (platform::Node* child : node.get_children()) particle_mask(*child, fog);
}

std::vector<ParticleSystem*> particle_systems(platform::Node& node) {
  std::vector<ParticleSystem*> found;
  if (auto* system = dynamic_cast<ParticleSystem*>(&node)) found.push_back(system);
  for (platform::Node* child : node.get_children()) {
    auto more = particle_systems(*child);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

namespace {

void spark_mat(platform::Node& node, const platform::MaterialRef& material) {
  if (auto* visual = dynamic_cast<VisualInstance*>(&node); visual && node.get_name().starts_with("Sparks"))
    visual->material = material;
  for (platform::Node* child : node.get_children()) spark_mat(*child, material);
}

}  // namespace

Particles::Particles(std::string name) : Spatial(std::move(name)) {}

void Particles::_enter_tree() {
  // Entering the tree again while finishing must not stop the countdown in _process().
  if (!finishing_) set_process(false);
  // Under a unit the sparks take the owner's colour and the mask is not applied here, even with
  // `setMask` on.
  if (auto* unit = dynamic_cast<Unit*>(get_parent())) {
    if (Player* owner = unit->get_player())
      spark_mat(*this, ResourceRegistry::game().get_material(QV::get_spark_material(owner->color)));
  } else if (setMask) {
    set_mask();
  }
}

void Particles::set_mask() { particle_mask(*this, find_env(*this).fog()); }

void Particles::finish() {
  if (finishing_) return;
  finishing_ = true;
  set_process(true);
  for (ParticleSystem* system : particle_systems(*this)) {
    system->set_emitting(false);
    // No point outlives its system's lifetime, so the longest of them is a sufficient wait.
    finTimer = std::max(finTimer, system->lifetime);
  }
}

void Particles::_process(double delta) {
  if (!finishing_ || freed_) return;
  finTimer -= delta;
  if (finTimer <= 0.0) {
    freed_ = true;
    free_effect(*this);
  }
}

Particles_OneShot::Particles_OneShot(std::string name) : Spatial(std::move(name)) {}

void Particles_OneShot::enable_oneshot() {
  for (ParticleSystem* system : particle_systems(*this)) {
    system->one_shot = true;
    system->set_emitting(true);
    maxLifetime = std::max(maxLifetime, system->lifetime);
  }
}

bool Particles_OneShot::is_fin() {
  for (ParticleSystem* system : particle_systems(*this))
    if (system->emitting) return false;
  return true;
}

void Particles_OneShot::_enter_tree() {
  // Acts on the systems present at this moment; ones added later are not started.
  enable_oneshot();
  if (setMask) particle_mask(*this, find_env(*this).fog());
}

void Particles_OneShot::_process(double delta) {
  // Runs in two phases: wait until every system has stopped emitting, then count the longest
  // lifetime so that points still alive can finish.
  if (!fin) {
    if (!is_fin()) return;
    fin = true;
  }
  tme += delta;
  if (tme >= maxLifetime) {
    set_process(false);
    free_effect(*this);
  }
}

}  // namespace qv
