/*
 * Builds the low-poly meshes and node trees of the six unit types, and the marker scenes that
 * their weapons fire from. HullBuilder gathers triangles of simple solids into one mesh, unit_mesh
 * keeps one shared mesh per type, and build_unit hangs it into a new unit together with its effect
 * and weapon settings. register_unit_models offers the same builders under their resource paths;
 * make_unit and make_spatial_scene ask the game's registry first and otherwise call the builders
 * directly. The path constants tie the two sides together: a unit stores a path, and spawn_scenes
 * holds the factory under it.
 */
#include "game/match/unit_models.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "game/foundation/qv.h"
#include "game/match/animations/attack.h"
#include "game/match/animations/destroy_unit.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"

namespace qv {

namespace {

using platform::MeshData;
using platform::SurfaceArrays;

// Flat-shaded convex solids, each closed so that rays meet it from every side.
class HullBuilder {
 public:
  // The order of the points decides which way the face looks, as the normal is the cross product
  // of b - a and c - a. Each triangle gets three vertices of its own, since shared vertices could
  // not carry a different normal per face.
  void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A collapsed triangle has no direction, and dividing by its length would put invalid normals
    // into the mesh. This also lets prism take a topScale of 0: the top cap and one triangle of
    // each side vanish, and a closed pyramid is left.
    if (len < 1e-6f) return;
    const glm::vec3 normal = n / len;
    for (const glm::vec3& p : {a, b, c}) {
      // The index is taken before the position is pushed, so it names the vertex that is about to
      // be added.
      arrays_.indices.push_back(static_cast<std::uint32_t>(arrays_.positions.size()));
      arrays_.positions.push_back(p);
      arrays_.normals.push_back(normal);
    }
  }

  // A convex outline in the board plane (counter-clockwise seen from above, x right, z toward the
  // viewer's bottom), extruded from y0 to y1; the top may be scaled toward the outline's centre.
  void prism(const std::vector<glm::vec2>& outline, float y0, float y1, float topScale = 1.0f) {
    // The centre is the mean of the corners, not the centroid of the area; it matters only when
    // topScale differs from 1.
    glm::vec2 centre(0.0f);
    for (const glm::vec2& p : outline) centre += p;
    centre /= static_cast<float>(outline.size());
    auto bottom = [&](std::size_t i) { return glm::vec3(outline[i].x, y0, outline[i].y); };
    auto top = [&](std::size_t i) {
      const glm::vec2 p = centre + (outline[i] - centre) * topScale;
      return glm::vec3(p.x, y1, p.y);
    };
    const std::size_t n = outline.size();
    // Both caps are fans around corner 0, which covers the outline only if it is convex. The
    // bottom runs through its corners in the opposite order to the top, so that the two caps face
    // away from each other. Five corners give 3 triangles per cap and 10 for the sides, 16 in all.
    for (std::size_t i = 1; i + 1 < n; ++i) {
      triangle(top(0), top(i + 1), top(i));
      triangle(bottom(0), bottom(i), bottom(i + 1));
    }
    for (std::size_t i = 0; i < n; ++i) {
      // The last side joins the last corner back to corner 0, which closes the solid.
      const std::size_t j = (i + 1) % n;
      triangle(bottom(i), top(i), top(j));
      triangle(bottom(i), top(j), bottom(j));
    }
  }

  // The corners run (-x,-z), (+x,-z), (+x,+z), (-x,+z). In this order prism turns the top toward
  // +Y, the bottom toward -Y and the sides outward; reversing it would turn all faces inward.
  void box(const glm::vec3& centre, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    prism({{centre.x - h.x, centre.z - h.z}, {centre.x + h.x, centre.z - h.z}, {centre.x + h.x, centre.z + h.z},
           {centre.x - h.x, centre.z + h.z}},
          centre.y - h.y, centre.y + h.y);
  }

  // A regular polygon prism about a vertical axis.
  void ngon(const glm::vec3& centre, float radius, int sides, float height, float topScale = 1.0f) {
    std::vector<glm::vec2> outline;
    for (int i = 0; i < sides; ++i) {
      // The angle grows from +X toward +Z, the same sense of turning as the corners of box, so the
      // faces look outward. The first corner lies on the +X side; centre.y is the height of the
      // base, not of the middle.
      const double a = 2.0 * std::numbers::pi * i / sides;
      outline.emplace_back(centre.x + radius * static_cast<float>(std::cos(a)), centre.z + radius * static_cast<float>(std::sin(a)));
    }
    prism(outline, centre.y, centre.y + height, topScale);
  }

  std::shared_ptr<const MeshData> build() {
    auto mesh = std::make_shared<MeshData>();
    // The arrays are moved out, so a builder makes one mesh and is then used up.
    mesh->add_surface(std::move(arrays_));
    return mesh;
  }

 private:
  SurfaceArrays arrays_;
};

// The ships point along +Z (their face vector); about 11 world units long, within a tile.
std::shared_ptr<const MeshData> build_nighthawk() {
  // The parts of a hull are separate closed solids that may overlap; nothing is cut away where
  // they meet.
  HullBuilder h;
  h.prism({{0.0f, 6.0f}, {-5.0f, -3.5f}, {-4.0f, -4.5f}, {4.0f, -4.5f}, {5.0f, -3.5f}}, -0.3f, 0.3f, 0.9f);  // delta wing
  h.box({0.0f, 0.4f, 0.0f}, {1.6f, 1.2f, 9.0f});                                                          // fuselage
  h.prism({{0.0f, -1.5f}, {0.15f, -4.4f}, {-0.15f, -4.4f}}, 0.6f, 2.4f, 0.5f);                             // tail fin
  return h.build();
}

std::shared_ptr<const MeshData> build_gaumond() {
  HullBuilder h;
  h.box({0.0f, 0.0f, 0.0f}, {4.0f, 2.2f, 8.5f});     // bomb bay
  // The pods reach from x 2.8 to 4.4 and the bay ends at 2.0. The wing slab, 3.8 to either side,
  // bridges that gap of 0.8.
  h.box({-3.6f, 0.0f, -0.5f}, {1.6f, 1.6f, 6.5f});   // engine pods
  h.box({3.6f, 0.0f, -0.5f}, {1.6f, 1.6f, 6.5f});
  h.box({0.0f, 0.1f, -1.0f}, {7.6f, 0.5f, 3.0f});    // wing slab
  // The nose starts at z 4.25, exactly where the bomb bay ends (half of 8.5).
  h.prism({{-1.4f, 4.25f}, {1.4f, 4.25f}, {0.8f, 5.6f}, {-0.8f, 5.6f}}, -0.6f, 0.9f, 0.8f);  // nose
  return h.build();
}

std::shared_ptr<const MeshData> build_thananos() {
  HullBuilder h;
  h.prism({{0.0f, 6.0f}, {-1.9f, 3.2f}, {-1.9f, -4.2f}, {0.0f, -5.6f}, {1.9f, -4.2f}, {1.9f, 3.2f}}, -1.0f, 1.0f, 0.85f);
  // The racks stand on the hull: centre 1.4 less half of 0.8 is 1.0, the height of its top. The
  // muzzles of the Thananos spawn scene lie at the same x, just above the racks at 1.9, so move
  // both together.
  h.box({-1.1f, 1.4f, -0.5f}, {1.2f, 0.8f, 4.5f});  // missile racks
  h.box({1.1f, 1.4f, -0.5f}, {1.2f, 0.8f, 4.5f});
  h.prism({{-1.8f, -3.0f}, {-4.2f, -5.4f}, {-1.8f, -5.0f}}, -0.15f, 0.15f);  // tail fins
  // Mirroring a fin in x flips its sense of turning, so the order of the points is changed as well
  // to keep the faces outward.
  h.prism({{1.8f, -3.0f}, {1.8f, -5.0f}, {4.2f, -5.4f}}, -0.15f, 0.15f);
  return h.build();
}

std::shared_ptr<const MeshData> build_aurora() {
  HullBuilder h;
  h.prism({{0.0f, 6.5f}, {-2.2f, 4.5f}, {-2.8f, 0.0f}, {-2.4f, -5.0f}, {2.4f, -5.0f}, {2.8f, 0.0f}, {2.2f, 4.5f}}, -1.2f, 1.0f,
          0.9f);
  // The bridge rests on the hull top at 1.0 and ends at 2.6, where the mast begins. It covers z
  // from -3.2 to 0, which leaves room for the turrets at 3.2 and -4.0.
  h.box({0.0f, 1.8f, -1.6f}, {2.6f, 1.6f, 3.2f});   // bridge
  h.box({0.0f, 3.0f, -2.0f}, {1.2f, 0.8f, 1.4f});   // mast
  return h.build();
}

std::shared_ptr<const MeshData> build_aurora_gun() {
  HullBuilder h;
  // The base is centred on the origin, so turning the gun's node spins it about its own vertical
  // axis.
  h.ngon({0.0f, 0.0f, 0.0f}, 0.9f, 6, 0.7f, 0.8f);
  return h.build();
}

std::shared_ptr<const MeshData> build_aurora_barrel() {
  HullBuilder h;
  // The barrel runs from z 0.1 to 2.3 at height 0.35. aurora_spawn puts its barrel marker at that
  // far end.
  h.box({0.0f, 0.35f, 1.2f}, {0.3f, 0.3f, 2.2f});
  return h.build();
}

std::shared_ptr<const MeshData> build_cargoship() {
  HullBuilder h;
  // With centres 2.8 apart and a length of 2.6, the containers leave gaps of 0.2. The keel runs
  // through all three from z -4.6 to 5.0 and ties them together.
  h.box({0.0f, 0.0f, -2.6f}, {3.0f, 2.4f, 2.6f});  // three containers
  h.box({0.0f, 0.0f, 0.2f}, {3.0f, 2.4f, 2.6f});
  h.box({0.0f, 0.0f, 3.0f}, {3.0f, 2.4f, 2.6f});
  h.box({0.0f, -0.2f, 0.2f}, {1.2f, 1.2f, 9.6f});  // keel
  h.prism({{-1.0f, 4.3f}, {1.0f, 4.3f}, {0.6f, 5.6f}, {-0.6f, 5.6f}}, -0.8f, 1.4f, 0.7f);  // cockpit
  return h.build();
}

std::shared_ptr<const MeshData> build_station() {
  HullBuilder h;
  h.ngon({0.0f, -0.6f, 0.0f}, 6.2f, 6, 1.2f, 0.92f);  // platform
  h.ngon({0.0f, 0.6f, 0.0f}, 2.2f, 6, 4.0f, 0.6f);    // tower
  for (int i = 0; i < 3; ++i) {                      // docking arms
    // The offset of 30 degrees puts the arms at 30, 150 and 270 degrees, over the flat sides of
    // the platform and not its corners at 0, 60 and so on. Their distance of 5.6 is a little
    // beyond the flat side, which is 6.2 * cos 30 = 5.37 away at the base.
    const double a = 2.0 * std::numbers::pi * i / 3.0 + std::numbers::pi / 6.0;
    const glm::vec3 c(5.6f * static_cast<float>(std::cos(a)), 0.6f, 5.6f * static_cast<float>(std::sin(a)));
    h.ngon(c, 0.9f, 6, 1.6f, 0.7f);
  }
  return h.build();
}

std::unique_ptr<MeshInstance> mesh_node(const std::string& name, std::shared_ptr<const MeshData> mesh) {
  auto node = std::make_unique<MeshInstance>(name);
  node->mesh = std::move(mesh);
  return node;
}

std::unique_ptr<Spatial> muzzles(const std::string& name, const std::vector<glm::vec3>& points) {
  auto spawn = std::make_unique<Spatial>(name);
  int i = 0;
  for (const glm::vec3& p : points) {
    // The names count up from "Muzzle0" in the order of the points.
    auto muzzle = std::make_unique<Spatial>("Muzzle" + std::to_string(i++));
    muzzle->position = p;
    spawn->add_child(std::move(muzzle));
  }
  return spawn;
}

// The attack of a weapon, as the match's hooks make it.
AttackFactory weapon(WeaponKind kind) {
  // Only the kind is captured. The game is looked up when the attack is made, so a unit can be
  // built before it belongs to a game.
  return [kind](Unit& attacker, Unit& defender, const glm::vec3& face, int shots, std::unique_ptr<Spatial> spawn,
                bool counter, int damage) {
    if (Game* game = attacker.get_game())
      return game->effect_hooks().make_attack(kind, attacker, defender, face, shots, std::move(spawn), counter, damage);
    // Without a game the attack comes from default hooks that live just for this call.
    return EffectHooks().make_attack(kind, attacker, defender, face, shots, std::move(spawn), counter, damage);
  };
}

// These paths are used twice, as keys of spawn_scenes and in the units' weapon spawn fields.
const std::string NIGHTHAWK_SPAWN = "models/units/NightHawk/NightHawkWeaponSpawn";
const std::string THANANOS_SPAWN = "models/units/Thananos/ThananosWeaponSpawn";
const std::string AURORA_SPAWN = "models/units/AuroraClassBattleship/AuroraWeaponSpawn";
const std::string AURORA_COUNTER_SPAWN = "models/units/AuroraClassBattleship/AuroraCounterWeaponSpawn";
const std::string STATION_SPAWN = "models/units/CommandStation/CommandStationWeaponSpawn";

std::unique_ptr<Spatial> aurora_spawn() {
  auto spawn = std::make_unique<Spatial>("AuroraWeaponSpawn");
  // These are the places of the "Front_Gun" and "Rear_Gun" turrets in build_unit. The two lists
  // must stay equal, or shots start beside the guns.
  const std::array<glm::vec3, 2> roots{glm::vec3(0.0f, 1.0f, 3.2f), glm::vec3(0.0f, 1.0f, -4.0f)};
  for (int i = 0; i < 2; ++i) {
    auto root = std::make_unique<Spatial>("GunRoot" + std::to_string(i));
    root->position = roots[static_cast<std::size_t>(i)];
    auto barrel = std::make_unique<Spatial>("Barrel");
    barrel->position = glm::vec3(0.0f, 0.35f, 2.3f);
    root->add_child(std::move(barrel));
    spawn->add_child(std::move(root));
  }
  return spawn;
}

const std::map<std::string, std::function<std::unique_ptr<Spatial>()>, std::less<>>& spawn_scenes() {
  // Built on the first call, which has to come after the path constants above are initialised, so
  // not from a static initialiser in another source file.
  static const std::map<std::string, std::function<std::unique_ptr<Spatial>()>, std::less<>> scenes{
      {NIGHTHAWK_SPAWN, [] { return muzzles("NightHawkWeaponSpawn", {{-1.0f, 0.4f, 4.6f}, {1.0f, 0.4f, 4.6f}}); }},
      {THANANOS_SPAWN,
       [] {
         return muzzles("ThananosWeaponSpawn",
                        {{-1.1f, 1.9f, 1.8f}, {1.1f, 1.9f, 1.8f}, {-1.1f, 1.9f, 0.6f}, {1.1f, 1.9f, 0.6f}});
       }},
      {AURORA_SPAWN, [] { return aurora_spawn(); }},
      {AURORA_COUNTER_SPAWN,
       [] { return muzzles("AuroraCounterWeaponSpawn", {{-2.4f, 0.2f, 0.0f}, {2.4f, 0.2f, 0.0f}, {0.0f, 0.5f, 6.0f}}); }},
      {STATION_SPAWN,
       [] {
         std::vector<glm::vec3> points;
         for (int i = 0; i < 6; ++i) {
           // Six points on a circle of radius 4.5, 60 degrees apart. The station fires three shots
           // and sets randomWeaponSpawn, so it has more points than shots.
           const double a = 2.0 * std::numbers::pi * i / 6.0;
           points.emplace_back(4.5f * static_cast<float>(std::cos(a)), 1.2f, 4.5f * static_cast<float>(std::sin(a)));
         }
         return muzzles("CommandStationWeaponSpawn", points);
       }},
  };
  return scenes;
}

// Builds a unit without asking a registry, which is why the registered factories can call it. The
// settings shared by all types come first and the cases then override them; what a case does not
// set keeps the default of Unit, such as the attacks of the cargo ship.
std::unique_ptr<Unit> build_unit(int type) {
  std::unique_ptr<Unit> unit;
  if (type == QV::UNIT_COMMAND_STATION) unit = std::make_unique<CommandStation>();
  else unit = std::make_unique<Unit>();
  unit->type = type;
  unit->engineFX = "fx/EngineFX/EngineFX";
  unit->destroyAnimation = destroy_unit::make;
  unit->destroyFX = "fx/unit_explosion/UnitExplosion";
  switch (type) {
    case QV::UNIT_NIGHTHAWK:
      unit->set_name("NightHawk");
      unit->add_child(mesh_node("Geometry", unit_mesh(type)));
      unit->actionButtonScene = "scenes/UI/actions/ShipActions";
      unit->attackAnimation = weapon(WeaponKind::Laser);
      unit->attackWeaponSpawn = NIGHTHAWK_SPAWN;
      unit->numberOfAttackShots = 2;
      unit->counterAttackAnimation = weapon(WeaponKind::Laser);
      unit->counterAttackWeaponSpawn = NIGHTHAWK_SPAWN;
      unit->numberOfCounterAttackShots = 2;
      break;
    case QV::UNIT_GAUMOND:
      unit->set_name("Gaumond");
      unit->add_child(mesh_node("Geometry", unit_mesh(type)));
      unit->actionButtonScene = "scenes/UI/actions/ShipActions";
      unit->attackAnimation = weapon(WeaponKind::Bomb);
      unit->numberOfAttackShots = 1;
      unit->counterAttackAnimation = weapon(WeaponKind::Bomb);
      unit->numberOfCounterAttackShots = 1;
      break;
    case QV::UNIT_THANANOS: {
      unit->set_name("Thananos");
      // The first child is the model that the missile attack pitches.
      auto model = std::make_unique<Spatial>("Model");
      model->add_child(mesh_node("Geometry", unit_mesh(type)));
      // Index 0 makes the model the first child whatever the unit already holds.
      unit->add_child(std::move(model), 0);
      // The geometry sits one level deeper here than in the other types, so its path has to be
      // given.
      unit->geomPath = "Model/Geometry";
      unit->actionButtonScene = "scenes/UI/actions/ShipActions";
      unit->isGhostable = true;
      unit->attackAnimation = weapon(WeaponKind::Missile);
      unit->attackWeaponSpawn = THANANOS_SPAWN;
      unit->numberOfAttackShots = 4;
      unit->destroyAnimation = destroy_unit_bigblast::make;
      break;
    }
    case QV::UNIT_AURORA: {
      unit->set_name("AuroraClassBattleship");
      // The hull carries its rig: the part "Root" with the two gun turrets "Front_Gun" and
      // "Rear_Gun" (each with its "Barrel"), whose built place is their rest pose and which the
      // Aurora's attack turns toward its targets.
      auto hull = mesh_node("Geometry", unit_mesh(type));
      auto root = std::make_unique<Spatial>("Root");
      const std::array<std::pair<const char*, glm::vec3>, 2> guns{
          {{"Front_Gun", glm::vec3(0.0f, 1.0f, 3.2f)}, {"Rear_Gun", glm::vec3(0.0f, 1.0f, -4.0f)}}};
      for (const auto& [name, place] : guns) {
        // Unlike the hull from unit_mesh, the gun and barrel meshes are built anew for each
        // turret.
        auto gun = mesh_node(name, build_aurora_gun());
        gun->position = place;
        gun->add_child(mesh_node("Barrel", build_aurora_barrel()));
        root->add_child(std::move(gun));
      }
      hull->add_child(std::move(root));
      unit->add_child(std::move(hull));
      unit->actionButtonScene = "scenes/UI/actions/ShipActions";
      unit->isGhostable = true;
      unit->attackAnimation = weapon(WeaponKind::Aurora);
      unit->attackWeaponSpawn = AURORA_SPAWN;
      unit->numberOfAttackShots = 2;
      unit->counterAttackAnimation = weapon(WeaponKind::Laser);
      unit->counterAttackWeaponSpawn = AURORA_COUNTER_SPAWN;
      unit->numberOfCounterAttackShots = 3;
      unit->destroyAnimation = destroy_unit_flareblast::make;
      break;
    }
    case QV::UNIT_CARGOSHIP:
      unit->set_name("CargoShip");
      unit->add_child(mesh_node("Geometry", unit_mesh(type)));
      unit->actionButtonScene = "scenes/UI/actions/CargoActions";
      break;
    case QV::UNIT_COMMAND_STATION:
      unit->set_name("CommandStation");
      unit->add_child(mesh_node("Geometry", unit_mesh(type)));
      unit->actionButtonScene = "scenes/UI/actions/StationActions";
      unit->isGhostable = true;
      unit->attackAnimation = weapon(WeaponKind::Missile);
      unit->attackWeaponSpawn = STATION_SPAWN;
      unit->randomWeaponSpawn = true;
      unit->numberOfAttackShots = 3;
      // The station drops the engine effect that was set for all types above.
      unit->engineFX.clear();
      unit->destroyAnimation = destroy_unit_flareblast::make;
      unit->destroyFX = "fx/unit_explosion/StationExplosion";
      break;
    default:
      return nullptr;
  }
  return unit;
}

}  // namespace

std::shared_ptr<const platform::MeshData> unit_mesh(int type) {
  // The type is the index, so this order must follow the values of the QV::UNIT_ constants. All
  // six hulls are built on the first call, and C++ guards that step against several threads
  // arriving at once.
  static const std::array<std::shared_ptr<const MeshData>, 6> meshes{
      build_station(), build_nighthawk(), build_gaumond(), build_thananos(), build_aurora(), build_cargoship()};
  if (type < 0 || type >= static_cast<int>(meshes.size())) return nullptr;
  return meshes[static_cast<std::size_t>(type)];
}

void register_unit_models(platform::SceneRegistry& registry) {
  for (int type = QV::UNIT_COMMAND_STATION; type <= QV::UNIT_CARGOSHIP; ++type)
    registry.add(QV::get_unit(type).path(), [type] { return std::unique_ptr<platform::Node>(build_unit(type)); });
  // The factory is copied into the lambda, so the registry does not refer back into the map.
  for (const auto& [path, make] : spawn_scenes())
    registry.add(path, [make = make] { return std::unique_ptr<platform::Node>(make()); });
}

std::unique_ptr<Unit> make_unit(int type, const Game* game) {
  const std::string path = QV::get_unit(type).path();
  // An empty path marks a type without model.
  if (path.empty()) return nullptr;
  if (game && game->get_tree() && game->get_tree()->scenes().has(path))
    return game->get_tree()->scenes().instantiate_as<Unit>(path);
  return build_unit(type);
}

std::unique_ptr<Spatial> make_spatial_scene(const std::string& path, const Game* game) {
  if (game && game->get_tree() && game->get_tree()->scenes().has(path))
    return game->get_tree()->scenes().instantiate_as<Spatial>(path);
  // Only weapon spawns are found here; the path of a unit model needs a registry that has it.
  const auto& scenes = spawn_scenes();
  const auto found = scenes.find(path);
  return found == scenes.end() ? nullptr : found->second();
}

}  // namespace qv
