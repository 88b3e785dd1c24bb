/*
 * Builds the board's visual and sound effects and hangs them in the scene tree, which then owns
 * them. The spawn methods find the Game by walking up from this node, and most give up quietly
 * when it or its effects node is absent. Effects that end on request are kept in two maps, engines
 * by unit and flare sounds by animation, so the finishing call must receive the same object as the
 * spawning one. Effects of units that are not local get the fog mask.
 */
#include "game/board/fx/fx_control.h"

#include <numbers>

#include "game/board/camera_control.h"
#include "game/board/fog_control.h"
#include "game/board/fx/effect_scenes.h"
#include "game/board/fx/particles.h"
#include "game/board/resources.h"
#include "game/foundation/audio.h"
#include "game/foundation/qv.h"
#include "game/match/animations/destroy_unit.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/ui/control.h"

namespace qv {

namespace {

// The walk starts at the node itself and gives null when no ancestor is a Game, so callers test
// the result. The const_cast lets const methods such as get_fog reach a mutable Game.
Game* game_of(const platform::Node& node) {
  for (const platform::Node* n = &node; n; n = n->get_parent())
    if (auto* g = dynamic_cast<const Game*>(n)) return const_cast<Game*>(g);
  return nullptr;
}

constexpr double DEG = std::numbers::pi / 180.0;

}  // namespace

FxControl::FxControl() : Node(NODE_NAME) { add_to_group("fog_init_notify"); }

// Three sources in order: the stored parameters once they are marked ready, then those of the
// arena's fog control if it is initialized, and last the stored ones as they stand.
FogMaskParams FxControl::get_fog() const {
  if (fogReady_) return fog_;
  if (Game* game = game_of(*this); game && game->get_arena())
    if (auto* fog = dynamic_cast<const FogControl*>(game->get_arena()->get_fog_control()); fog && fog->initialized)
      return fog->get_params();
  return fog_;
}

platform::Node* FxControl::effects_node() const {
  Game* game = game_of(*this);
  return game ? game->effects : nullptr;
}

glm::vec2 FxControl::project(const glm::vec3& world) const {
  Game* game = game_of(*this);
  auto* rig = game ? dynamic_cast<CameraControl*>(game->get_node("CameraControl")) : nullptr;
  // Without a camera the point falls back to the middle of the viewport, so 1920 by 1080 gives
  // (960, 540).
  if (!rig || !rig->cam) return viewport * 0.5f;
  return rig->cam->get_camera3d().unproject_position(world, viewport);
}

OneShotAudio* FxControl::play_sound(const std::string& name, const glm::vec3& at) {
  Game* game = game_of(*this);
  platform::Node* parent = effects_node();
  // With the effects volume at practically zero no node is made at all, so callers must accept
  // null even for a valid name.
  if (!game || !parent || game->vol_sfx <= 0.0001) return nullptr;
  auto stream = effect_sound(name);
  if (!stream) return nullptr;
  auto sound = std::make_unique<OneShotAudio>(name);
  sound->set_stream(stream);
  sound->set_bus("FX");
  // Only the engine sound repeats; it runs until finish_engine_effects fades it out.
  sound->set_loop(name == "UnitEngine");
  sound->set_position(at);
  return parent->add_child(std::move(sound));
}

void FxControl::spawn_launch_effects(const QVTile& tile, const Player& player) {
  platform::Node* parent = effects_node();
  Game* game = game_of(*this);
  if (!parent || !game) return;
  auto burst = std::make_unique<BrownianSpawnFX>();
  burst->position = tile.get_world_loc_3d();
  burst->numParticles = BrownianSpawnFX::particles_for(game->particleDetail);
  if (platform::MaterialRef spark = ResourceRegistry::game().get_material(QV::get_spark_material(player.color))) {
    // The registry's material is shared, so the shader is changed on a copy; otherwise everything
    // else using that spark material would change too.
    burst->material = spark->duplicate();
    burst->material->set_shader("particle");
  } else {
    burst->material = particle_material(glm::vec4(1.0f, 0.6f, 0.2f, 1.0f));
  }
  if (!player.is_local_player()) particle_mask(*burst, get_fog());
  parent->add_child(std::move(burst));
}

std::unique_ptr<EngineFX> FxControl::make_engine_fx(int unitType) {
  auto fx = std::make_unique<EngineFX>();
  // Engines at the stern of each hull (the ships point along +Z).
  std::vector<glm::vec3> engines;
  switch (unitType) {
    case QV::UNIT_GAUMOND: engines = {{-3.6f, 0.0f, -3.9f}, {3.6f, 0.0f, -3.9f}}; break;
    case QV::UNIT_THANANOS: engines = {{0.0f, 0.0f, -5.7f}}; break;
    case QV::UNIT_AURORA: engines = {{-1.4f, 0.0f, -5.1f}, {1.4f, 0.0f, -5.1f}}; break;
    case QV::UNIT_CARGOSHIP: engines = {{0.0f, -0.2f, -5.1f}}; break;
    default: engines = {{0.0f, 0.4f, -4.6f}}; break;
  }
  auto* plumes = fx->add_child(std::make_unique<Spatial>("plumes"));
  int i = 0;
  for (const glm::vec3& at : engines) {
    auto* plume = plumes->add_child(std::make_unique<Spatial>("Plume" + std::to_string(i)));
    plume->position = at;
    // Half a turn about Y points the node's +Z astern, since the ships themselves point along +Z.
    plume->rotation.y = static_cast<float>(std::numbers::pi);
    auto* cone = plume->add_child(std::make_unique<VisualInstance>("Cone"));
    cone->mesh = ResourceRegistry::game().get_mesh(paths::STAR_MESH);
    // Zero depth keeps the cone flat until its PlumeAnimation grows it.
    cone->scale = glm::vec3(0.5f, 0.5f, 0.0f);
    cone->material = particle_material(glm::vec4(1.0f));
    plume->add_child(std::make_unique<PlumeAnimation>());
    auto* emitter = fx->add_child(std::make_unique<Spatial>("Emitter"));
    emitter->position = at;
    emitter->rotation.y = static_cast<float>(std::numbers::pi);
    emitter->set_name("Emitter");
    auto* sparks = fx->add_child(std::make_unique<EngineSparks>("EngineSparks" + std::to_string(i)));
    // A plain pointer to a sibling: both nodes hang under the same EngineFX, which owns them.
    sparks->emitterNode = emitter;
    ++i;
  }
  return fx;
}

void FxControl::spawn_engine_effects(Unit& unit, bool playSound) {
  if (unit.engineFX.empty()) return;
  auto fx = make_engine_fx(unit.type);
  Engine engine;
  engine.fx = unit.add_child(std::move(fx));
  if (playSound)
    if (OneShotAudio* sound = play_sound("UnitEngine", unit.get_global_position())) {
      sound->fade_in(0.3);
      engine.sound = sound;
    }
  // The unit's address is the key, and the entry is stored even when no sound was started.
  engines_[&unit] = engine;
}

void FxControl::finish_engine_effects(Unit& unit, bool /*hadSound*/) {
  auto it = engines_.find(&unit);
  if (it == engines_.end()) return;
  // Either handle may be empty by now, because the effect or sound can be gone before the unit
  // stops, so each is tested separately. Erasing the entry makes a second call do nothing.
  if (EngineFX* fx = it->second.fx.get()) fx->finish();
  if (OneShotAudio* sound = it->second.sound.get()) sound->fade_out(0.35);
  engines_.erase(it);
}

void FxControl::spawn_destroy_effects(Unit& unit, const std::string& fxScene, const std::string& sound, bool playSound,
                                      const std::optional<glm::vec3>& fxOffset) {
  platform::Node* parent = effects_node();
  if (!parent) return;
  // An unknown scene path skips only the visual part; the sound below still plays.
  if (auto fx = make_effect_scene(fxScene)) {
    if (auto* one = dynamic_cast<Particles_OneShot*>(fx.get())) one->setMask = !unit.is_local();
    else if (auto* cont = dynamic_cast<Particles*>(fx.get())) cont->setMask = !unit.is_local();
    fx->rotation = unit.rotation + fx->rotation;
    // An offset is given in the unit's own space, so it is turned into a world point and the
    // scene's built-in position is added to it. Without one the unit's position replaces the
    // built-in position.
    fx->position = fxOffset ? fx->position + unit.to_global(*fxOffset) : unit.get_global_position();
    parent->add_child(std::move(fx));
  }
  if (playSound) {
    const std::string folder = EFFECT_SOUND_FOLDER;
    // play_sound expects a name without the folder, so a leading folder is cut off and a bare name
    // passes through unchanged.
    play_sound(sound.starts_with(folder) ? sound.substr(folder.size()) : sound, unit.get_global_position());
  }
}

void FxControl::spawn_flame_trails(Unit& unit, const std::vector<double>& yaws) {
  platform::Node* parent = effects_node();
  Game* game = game_of(*this);
  if (!parent || !game) return;
  platform::Random& random = game->cosmeticRandom;
  for (const double yaw : yaws) {
    auto trail = std::make_unique<FlameTrail>();
    trail->rotation.y = static_cast<float>(yaw);
    // Moves the start 3.4 units out along the direction the trail faces: yaw 0 gives +Z, a quarter
    // turn gives +X. The yaw is taken in world axes; the unit's own rotation is not added.
    const glm::vec3 out(static_cast<float>(3.4 * std::sin(yaw)), 0.0f, static_cast<float>(3.4 * std::cos(yaw)));
    trail->position = unit.get_global_position() + out;
    FlameTrail* t = parent->add_child(std::move(trail));
    const int n = 12 + static_cast<int>(random.randi_range(0, 7));
    // The arm grows with the number of flames: 12 give a length of 10.2, and 16 give 10.2 + 4/7 *
    // 0.85, about 10.69. Dividing by 7.0 keeps the fraction, which integer division would drop.
    t->init(n, random.randf_range(0.2, 0.3), 10.2 + ((n - 12) / 7.0) * 0.85, 0.2, 1.0, 6.34, 8.0, 1.7, 3.0, -16.0 * DEG,
            16.0 * DEG, 0.2, unit.is_local() ? std::nullopt : std::optional<FogMaskParams>(get_fog()));
  }
}

void FxControl::spawn_point_loss(const QVTile& tile, int points) {
  Game* game = game_of(*this);
  if (!game) return;
  platform::Node* layer = game->get_node(POINT_LOSS_LAYER);
  // The layer is made on first use and found by name afterwards, so all labels share it.
  if (!layer) layer = game->add_child(std::make_unique<platform::UiLayer>(POINT_LOSS_LAYER, 1));
  auto label = std::make_unique<PointLoss>();
  // The label keeps only the tile's address, so the tile must outlive it.
  label->tile = &tile;
  label->set_points(points);
  layer->add_child(std::move(label));
}

// False means no flare was started, so nothing will call the blast for this animation. True does
// not promise a sound.
bool FxControl::spawn_flare(destroy_unit_flareblast& animation) {
  Game* game = game_of(*this);
  Unit* dying = animation.unit.get();
  if (!game || !dying) return false;
  // The slot holds the animation; the flare keeps a weak hold on it.
  std::shared_ptr<UnitAnimation> held = dying->get_animation();
  // Only the animation currently in the unit's slot may have a flare, because the weak pointer is
  // taken from that slot.
  if (held.get() != &animation) return false;
  platform::Node* layer = game->get_node(FLARES_LAYER);
  if (!layer) layer = game->add_child(std::make_unique<platform::UiLayer>(FLARES_LAYER, 1));
  auto flare = std::make_unique<Exp_Flare>();
  flare->animation = held;
  flare->worldLoc = dying->to_global(animation.fxOffset.value_or(glm::vec3(0.0f)));
  // Copied first, because `flare` is empty once it has been moved into the layer.
  const glm::vec3 at = flare->worldLoc;
  layer->add_child(std::move(flare));
  if (OneShotAudio* sound = play_sound("ElectricalDamage", at)) flareSounds_[&animation] = sound;
  return true;
}

void FxControl::fade_flare_sound(destroy_unit_flareblast& animation) {
  auto it = flareSounds_.find(&animation);
  if (it == flareSounds_.end()) return;
  if (OneShotAudio* sound = it->second.get()) sound->fade_out(1.0);
  flareSounds_.erase(it);
}

void FxControl::spawn_mpa_effects(const QVTile& tile) {
  platform::Node* parent = effects_node();
  if (!parent) return;
  if (auto ring = make_effect_scene("fx/MPA/DustRing")) {
    ring->position = tile.get_world_loc_3d();
    if (Game* game = game_of(*this)) {
      const int amount = dust_ring_amount(game->particleDetail);
      // A detail level outside the four known ones yields 0, which leaves the amounts set by the
      // scene untouched.
      if (amount > 0)
        for (ParticleSystem* system : particle_systems(*ring)) system->amount = amount;
    }
    parent->add_child(std::move(ring));
  }
}

int FxControl::dust_ring_amount(int particleDetail) {
  switch (particleDetail) {
    case Game::QUALITY_LOW: return 20;
    case Game::QUALITY_MED: return 50;
    case Game::QUALITY_HIGH: return 102;
    case Game::QUALITY_XHIGH: return 302;
    default: return 0;
  }
}

void FxControl::spawn_mpa_strength_effects(Unit& unit) {
  const ResourcePath scene = QV::unit_sphere(unit.type);
  std::unique_ptr<Spatial> sphere = scene ? make_effect_scene(scene.path()) : nullptr;
  if (!sphere) return;
  // The sphere's own copy of its material, masked by the fog.
  if (auto* mesh = dynamic_cast<VisualInstance*>(sphere->get_child(0)); mesh && mesh->material) {
    platform::MaterialRef m = mesh->material->duplicate();
    // The fog is read once here, so the sphere keeps these mask values unless something else
    // updates its material.
    const FogMaskParams fog = get_fog();
    m->set_shader_param("mask_tex", fog.mask);
    m->set_shader_param("mask_offset", fog.offset);
    m->set_shader_param("mask_scale", fog.scale);
    mesh->material = std::move(m);
  }
  // Attached to the unit, not the effects node, so the sphere follows the unit as it moves.
  unit.add_child(std::move(sphere));
}

}  // namespace qv
