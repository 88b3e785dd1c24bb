#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/board/fog_params.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace qv {

class EngineFX;
class OneShotAudio;
class Player;
class QVTile;
class Unit;
class destroy_unit_flareblast;

// The board's effects ("FxControl" under the match root): it keeps what the effects ask of the
// match (the fog mask once it is ready, the screen size for 2D effects) and places the effects of
// the match's events: 3D effects and sounds under the match node "Effects", damage numbers in the
// 2D layer "PointLoss". Every draw it makes comes from the match's cosmetic source.
class FxControl : public platform::Node, public FogInitListener {
 public:
  static constexpr const char* NODE_NAME = "FxControl";
  static constexpr const char* POINT_LOSS_LAYER = "PointLoss";
  static constexpr const char* FLARES_LAYER = "Flares";

  FxControl();

  // The fog mask is ready: masked effects take its parameters from now on.
  void fog_initialized(const FogMaskParams& fog) override {
    fog_ = fog;
    fogReady_ = true;
  }
  // The mask's parameters: those handed over, else those of the board's mask when it is ready.
  FogMaskParams get_fog() const;

  // The screen size the board is drawn at; 2D effects follow the camera's projection with it.
  glm::vec2 viewport{1280.0f, 720.0f};
  // The pixel a world point shows at (the middle of the screen without a camera).
  glm::vec2 project(const glm::vec3& world) const;

  // A positional one-shot sound by its short name ("Laser") under "Effects"; null when the sound
  // volume is off or the name is unknown.
  OneShotAudio* play_sound(const std::string& name, const glm::vec3& at);

  // The effects of the match's events.
  void spawn_launch_effects(const QVTile& tile, const Player& player);
  void spawn_engine_effects(Unit& unit, bool playSound);
  void finish_engine_effects(Unit& unit, bool hadSound);
  void spawn_destroy_effects(Unit& unit, const std::string& fxScene, const std::string& sound, bool playSound,
                             const std::optional<glm::vec3>& fxOffset = std::nullopt);
  void spawn_flame_trails(Unit& unit, const std::vector<double>& yaws);
  void spawn_point_loss(const QVTile& tile, int points);
  void spawn_mpa_effects(const QVTile& tile);
  // The dust ring's particles at a particle detail; 0 keeps the scene's own.
  static int dust_ring_amount(int particleDetail);
  void spawn_mpa_strength_effects(Unit& unit);
  // A flare over the dying unit with its sound; the flare calls the blast of the animation.
  bool spawn_flare(destroy_unit_flareblast& animation);
  void fade_flare_sound(destroy_unit_flareblast& animation);

  // The engine effect of a unit type, built in code: plumes and spark emitters at its engines.
  static std::unique_ptr<EngineFX> make_engine_fx(int unitType);

 private:
  platform::Node* effects_node() const;
  struct Engine {
    platform::Weak<EngineFX> fx;
    platform::Weak<OneShotAudio> sound;
  };
  FogMaskParams fog_;
  bool fogReady_ = false;
  std::map<const Unit*, Engine> engines_;
  std::map<const destroy_unit_flareblast*, platform::Weak<OneShotAudio>> flareSounds_;
};

}  // namespace qv
