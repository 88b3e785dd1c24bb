#pragma once

#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/board/fog_params.h"
#include "game/board/fx/emitter.h"
#include "game/board/fx/fx_env.h"
#include "game/board/visual_instance.h"
#include "platform/render/mesh_data.h"

namespace qv {

// Camera-facing quads written into one mesh surface: four vertices and six indices per quad, quad
// idx at vertices 4 idx .. 4 idx + 3, rewritten once a frame.
class QuadMesh {
 public:
  void build(int quads);
  int quad_count() const { return static_cast<int>(arrays_.positions.size() / 4); }
  // Writes quad idx: the corners (d, -d), (-d, -d), (-d, d), (d, d) along the frame's x and y axes
  // around `origin`, white with `alpha`.
  void write(int idx, const glm::vec3& origin, const glm::vec3& xAxis, const glm::vec3& yAxis, float d, float alpha);
  void hide(int idx);
  // Replaces the surface by the edited arrays and returns the mesh to draw.
  std::shared_ptr<const platform::MeshData> commit();
  const platform::SurfaceArrays& arrays() const { return arrays_; }

 private:
  platform::SurfaceArrays arrays_;
  std::shared_ptr<platform::MeshData> mesh_;
};

// The axes of a frame at `position` whose -Z axis points at `cameraPos`, with +Z as its up
// direction (+Y when the camera stands straight along +Z).
glm::mat3 facing_basis(const glm::vec3& position, const glm::vec3& cameraPos);

// A vector turned by a random yaw, pitch and roll, each in [-pi, pi]; its length is kept.
glm::vec3 random_turn(const glm::vec3& v, platform::Random& random);

// One quad of a launch burst or an engine trail.
struct Particle {
  glm::vec3 position{0.0f};
  glm::mat3 basis{1.0f};
  double speed = 0.0;
  glm::vec3 velocity{0.0f};
  glm::vec3 pVelocity{0.0f};
  double size = 0.0;  // half the edge length
  double lifespan = 1.0;
  double tmeAlive = 0.0;
  double courseTme = 0.0;
  double courseLength = 0.2;
  double minCourseLength = 0.18;
  double maxCourseLength = 0.36;
  int idx = 0;
  bool alive = true;

  struct Range {
    double min, max;
  };
  // Draws the quad's size (the edge length), life and speed from their ranges, takes the course
  // range and starts it.
  void draw(platform::Random& random, Range sizes, Range lives, Range speeds, Range courses);
  // Gives the quad its first direction and course length.
  void start(platform::Random& random);
  // One frame: age, fade, course, drift, facing; writes the quad. False (and untouched) once dead.
  bool update(double delta, QuadMesh& mesh, const glm::vec3& cameraPos, double fadeIn, double fadeOut,
              platform::Random& random);
};

// The burst of wandering sparks that marks a ship's launch: every quad lives from the first frame;
// the node frees itself when the last has died.
class BrownianSpawnFX : public VisualInstance {
 public:
  BrownianSpawnFX();

  int numParticles = 120;
  double minLife = 1.2, maxLife = 2.0;
  double minSize = 0.4, maxSize = 1.0;
  double minSpeed = 20.0, maxSpeed = 32.0;
  double minCourseLength = 0.18, maxCourseLength = 0.36;
  double fadeInPerc = 0.3, fadeOutPerc = 0.3;
  std::unique_ptr<Emitter> emitter;
  bool initialized = false;

  // Builds the quads once; a second call does nothing.
  void init();
  int alive_count() const;
  const std::vector<Particle>& get_particles() const { return particles_; }

  // The burst's size at a particle detail.
  static int particles_for(int particleDetail);

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  std::vector<Particle> particles_;
  QuadMesh quads_;
};

// The spark trail of a moving ship's engine: a fixed pool of quads, recycled, emitted at a steady
// rate from a disc in the frame of the sibling node "Emitter"; the sparks stay in world space.
class EngineSparks : public VisualInstance {
 public:
  explicit EngineSparks(std::string name = "EngineSparks");

  int particlesPerSecond = 5;
  double emitterRadius = 0.1;
  double minLife = 0.5, maxLife = 2.0;
  double minSpeed = 2.0, maxSpeed = 5.0;
  double minSize = 0.12, maxSize = 0.4;
  double minCourseLength = 0.18, maxCourseLength = 0.36;
  double fadeOutPercent = 0.3;
  platform::Weak<Spatial> emitterNode;
  std::unique_ptr<CircleEmitter> emitter;
  int particlesToSpawn = 1;
  double emitTme = 0.0;
  bool emit = true;
  bool initialized = false;
  // The particle detail the pool is sized for (set by the engine effect before init).
  int particleDetail = 1;

  // Sizes the pool by the rate at the particle detail; all quads wait at the origin, none alive.
  void init();
  double rate() const;
  int pool_size() const { return static_cast<int>(particles_.size()); }
  int alive_count() const;

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  std::vector<Particle> particles_;
  QuadMesh quads_;
};

// A simple particle system: `amount` quads a cycle of `lifetime` seconds, thrown from the node's
// origin along its +Z axis within a cone, fading out. A one-shot system throws its whole amount at
// once and stops emitting by itself at the end of the cycle.
class ParticleSystem : public VisualInstance {
 public:
  explicit ParticleSystem(std::string name = "Particles");

  bool emitting = false;
  bool one_shot = false;
  int amount = 16;
  double lifetime = 1.0;
  double minSpeed = 4.0, maxSpeed = 10.0;
  double spread = 3.14159265358979;  // half-angle of the cone, radians
  double minSize = 0.5, maxSize = 1.5;
  glm::vec3 gravity{0.0f};
  double damping = 0.0;

  void set_emitting(bool on);
  int alive_count() const;

 protected:
  void _process(double delta) override;

 private:
  struct Point {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    double age = 0.0;
    double life = 1.0;
    double size = 1.0;
    bool alive = false;
  };
  void spawn(Point& p, FxEnv& env);
  std::vector<Point> points_;
  QuadMesh quads_;
  double cycle_ = 0.0;
  double owed_ = 0.0;
  bool burstDone_ = false;
};

// Puts a copy of the material of every visual node of the subtree (depth first) carrying the fog
// mask's "mask_tex", "mask_offset" and "mask_scale".
void particle_mask(platform::Node& node, const FogMaskParams& fog);
// The particle systems of a subtree, depth first.
std::vector<ParticleSystem*> particle_systems(platform::Node& node);

// The root of an effect that runs until told to stop: finish() stops its systems and frees it once
// their longest lifetime has passed.
class Particles : public Spatial {
 public:
  explicit Particles(std::string name = "Particles");

  double finTimer = 0.0;
  bool setMask = true;

  void set_mask();
  void finish();
  bool is_finishing() const { return finishing_; }

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  bool finishing_ = false;
  bool freed_ = false;
};

// The root of a burst that ends by itself: it starts every system, waits until none emits, then
// waits the longest lifetime among them and frees itself.
class Particles_OneShot : public Spatial {
 public:
  explicit Particles_OneShot(std::string name = "Particles_OneShot");

  double tme = 0.0;
  bool setMask = true;
  double maxLifetime = 0.0;
  bool fin = false;

  void enable_oneshot();
  bool is_fin();

 protected:
  void _enter_tree() override;
  void _process(double delta) override;
};

}  // namespace qv
