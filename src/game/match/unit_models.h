#pragma once

#include <memory>
#include <string>

#include "platform/core/scene_registry.h"
#include "platform/render/mesh_data.h"

namespace qv {

class Game;
class Spatial;
class Unit;

// The six unit models, built in code: low-poly hulls about a tile long, each with its geometry
// node "Geometry" (the Thananos keeps it under its first child "Model", which its missile attack
// pitches), its weapon spawn scenes and its face vectors; the Aurora's hull carries the rig
// "Geometry/Root" with its two gun turrets "Front_Gun" and "Rear_Gun", each with a "Barrel".
//
// Scenes, by resource path: the model of each type (QV::get_unit) and the weapon spawns, e.g.
// "models/units/NightHawk/NightHawkWeaponSpawn".
void register_unit_models(platform::SceneRegistry& registry);

// The hull of a unit type, shared and never changed (readable from any thread); nullptr for a type
// without model.
std::shared_ptr<const platform::MeshData> unit_mesh(int type);

// A new unit of the type: from the game's scene registry when the game is in a tree that has the
// model registered, else built directly. nullptr for a type without model.
std::unique_ptr<Unit> make_unit(int type, const Game* game = nullptr);

// A new instance of a scene by path (from the game's registry when it has it, else the built-in
// weapon spawns); nullptr for an unknown path.
std::unique_ptr<Spatial> make_spatial_scene(const std::string& path, const Game* game = nullptr);

}  // namespace qv
