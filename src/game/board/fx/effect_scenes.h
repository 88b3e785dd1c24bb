#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/board/fog_params.h"
#include "game/board/fx/particles.h"
#include "game/board/visual_instance.h"
#include "game/match/animations/attack.h"
#include "platform/math/curve3d.h"
#include "platform/ui/label.h"
#include "platform/ui/painter.h"

namespace qv {

class QVTile;
class Unit;
class UnitAnimation;

// What the weapon animations wait for: the gravity bomb sets `fin` when it ends, each missile
// raises `shotsHit` when it arrives.
struct BombWaiter {
  virtual ~BombWaiter() = default;
  bool fin = false;
};
struct MissileWaiter {
  virtual ~MissileWaiter() = default;
  int shotsHit = 0;
};

// A chain of camera-facing flames laid along the node's +Z axis, started one after another from
// the base: muzzle flashes and blast trails.
class FlameTrail : public VisualInstance {
 public:
  struct FlameParticle {
    bool started = false;
    int idx = 0;
    double lifeTme = 1.0;
    double tmeAlive = 0.0;
    glm::vec3 place{0.0f};
    double size = 1.0;
    double startScale = 1.0;
    double endScale = 1.0;
    double rotSpeed = 0.0;
    double rot = 0.0;
    double perc = 0.0;
  };

  FlameTrail();

  std::vector<FlameParticle> particles;
  double margin = 0.0;
  double interval = 0.0;
  double tme = 0.0;
  int startedFlames = 0;
  bool initialized = false;
  bool removeOnFinish = true;
  bool fin = false;

  // Rotation speeds in radians a second. With a fog mask its parameters go onto the material.
  void init(int numFlames, double timeLength, double armLength, double startPScale, double endPScale, double minPSize,
            double maxPSize, double minPLife, double maxPLife, double minRotSpeed, double maxRotSpeed,
            double tipScale, std::optional<FogMaskParams> fogControl = std::nullopt);

 protected:
  void _process(double delta) override;

 private:
  QuadMesh quads_;
};

// The implosion and shock spheres of the Gaumond's attack; when both phases are over it tells the
// waiting attack and frees itself.
class GravityBomb : public ParticleSystem {
 public:
  static constexpr double LENGTH_FACTOR = 1.773427;

  GravityBomb();

  double implodeLength = 0.15;
  bool explode = false;
  double tme = 0.0;
  bool setMask = true;
  std::vector<glm::vec4> sCols;
  std::weak_ptr<UnitAnimation> anim;
  double length = 1.0;

  ParticleSystem* debris = nullptr;
  VisualInstance* sphere1 = nullptr;
  VisualInstance* sphere2 = nullptr;

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  bool done_ = false;
};

// A missile in flight from its launcher's muzzle along a curve into its target.
class Missile : public Spatial {
 public:
  static constexpr double SPEED = 64.0;

  explicit Missile(bool mobile = false);

  std::string explosionEffects = "fx/attacks/Missile/Explosion";
  platform::Weak<Unit> unit;
  platform::Curve3D curve;
  double length = 0.0;
  bool spawnAudio = true;
  double offset = 0.0;
  bool arrived = false;

  void calc_curve(const Attack::Shot& shot, const Spatial& shotSpawn);
  void set_mask(const FogMaskParams& fog);

  VisualInstance* body = nullptr;
  ParticleSystem* exhaust = nullptr;

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  void place_at(double distance);
};

// The "start" and "stop" clips of an engine plume: its cone grows in and shrinks out.
class PlumeAnimation : public platform::Node {
 public:
  static constexpr double CLIP_LENGTH = 0.3;
  PlumeAnimation() : Node("AnimationPlayer") {}
  void play(const std::string& clip);
  bool is_playing() const { return playing_; }
  const std::string& current() const { return clip_; }

 protected:
  void _process(double delta) override;

 private:
  std::string clip_;
  double tme_ = 0.0;
  bool playing_ = false;
};

// The engine plumes and sparks of a moving ship, under the unit while it moves.
class EngineFX : public Spatial {
 public:
  explicit EngineFX(std::string name = "EngineFX");

  std::vector<platform::Weak<EngineSparks>> engineSparks;
  std::vector<platform::Weak<PlumeAnimation>> enginePlumes;
  bool finishing = false;
  // The plume gradient of the unit's faction colour.
  std::string gradient;

  // Collects the spark emitters of the subtree, gives them the faction's spark material and moves
  // them under `gameFXNode`.
  void findSparks(platform::Node& node, platform::Node& gameFXNode);
  void finish();

  static std::string gradient_for(int playerColor);

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  bool started_ = false;
};

// The sphere over a unit that MPA has repaired; when its animation ends it leaves the unit and is
// freed.
class HealSphere : public Spatial {
 public:
  static constexpr double LENGTH = 1.4;
  explicit HealSphere(std::string name = "Heal_Sphere");
  double tme = 0.0;
  // The sphere's radius at the end of its swell, in world units: each unit type's sphere fits it.
  double endRadius = 9.0;
  void _finish();

 protected:
  void _process(double delta) override;

 private:
  bool finished_ = false;
};

// The floating number of points a damaged unit lost, following its tile on screen.
class PointLoss : public platform::Label {
 public:
  static constexpr double SPEED = 64.0;
  static constexpr double LENGTH = 2.0;

  PointLoss();

  const QVTile* tile = nullptr;
  double tme = 0.0;
  double y = 0.0;
  glm::vec2 origPos{0.0f};
  double alpha = 0.0;

  void set_points(int value);

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  glm::vec2 tile_screen() const;
};

// The screen flare over a dying unit (in the 2D layer "Flares"): it swells over the blast point,
// calls the blast at its height and fades out; its size follows the camera's zoom.
class Exp_Flare : public platform::Control {
 public:
  static constexpr double EXPLODE_AT = 0.8;
  static constexpr double LENGTH = 1.4;

  Exp_Flare();

  std::weak_ptr<UnitAnimation> animation;
  glm::vec3 worldLoc{0.0f};
  double tme = 0.0;
  bool exploded = false;
  float flareScale = 1.0f;

  void explode();
  void finish_flare();
  void _draw(platform::UiPainter& painter) override;

 protected:
  void _process(double delta) override;

 private:
  bool finished_ = false;
};

// The board's effect scenes made in code, by path ("fx/Sparks", "fx/attacks/Aurora/Explosion",
// "fx/unit_explosion/UnitExplosion", ...): one-shot bursts on the wrappers, and the heal spheres of
// the unit types ("fx/Heal_Sphere/heal_sphere_<unit>", see QV::unit_sphere). Null for an unknown
// path.
std::unique_ptr<Spatial> make_effect_scene(const std::string& path);

// A material for camera-facing particles in a colour, blended additively.
platform::MaterialRef particle_material(const glm::vec4& colour);

class ResourceRegistry;
// The factions' spark materials ("materials/fx/particles/Sparks_Blue" ...), in their colours.
void add_fx_materials(ResourceRegistry& registry);

}  // namespace qv
