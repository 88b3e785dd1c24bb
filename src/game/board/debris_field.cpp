/*
 * Builds a wreckage prop whose material follows the fog mask, and lets it map the board around
 * itself for one faction. The constructor gives the mesh child its own copy of the material, so
 * mask values written later stay on this field. Those values arrive through fog_initialized, which
 * is either called by the fog's group notification or reached from _enter_tree when the mask was
 * ready first. Revealing is a separate path that needs a match with an arena and leaves its
 * results on the tiles.
 */
#include "game/board/debris_field.h"

#include <glm/gtc/matrix_transform.hpp>

#include <unordered_map>
#include <vector>

#include "game/board/board_meshes.h"
#include "game/board/fog_control.h"
#include "game/board/resources.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "platform/core/scene_tree.h"

namespace qv {

namespace {

constexpr int BASE_RANGE = 6;
constexpr int EXTRA_RANGE = 7;
constexpr double MARK_CHANCE = 0.8;

}  // namespace

DebrisField::DebrisField() : Spatial("DebrisField") {
  debris = add_child(std::make_unique<VisualInstance>("Debris"));
  ResourceRegistry& resources = ResourceRegistry::game();
  debris->mesh = resources.get_mesh(paths::DEBRIS_MESH);
  if (const platform::MaterialRef base = resources.get_material(paths::DEBRIS_MAT)) debris->material = base->duplicate();
  // Told when the mask exists, unless it exists already when the field enters the tree.
  add_to_group("fog_init_notify");
}

std::shared_ptr<platform::MeshData> DebrisField::make_mesh() {
  // Fixed places, sizes and turns: the same wreckage every time.
  struct Piece {
    int model;
    glm::vec3 at;
    float size;
    float yaw;
  };
  const Piece pieces[] = {
      {0, {0.0f, 0.3f, 0.0f}, 1.3f, 0.4f},   {3, {3.2f, -0.2f, 1.1f}, 0.7f, 1.9f},
      {5, {-2.6f, 0.1f, 2.4f}, 0.8f, 2.7f},  {7, {1.4f, 0.4f, -3.0f}, 0.6f, 0.9f},
      {2, {-3.4f, -0.3f, -1.5f}, 0.5f, 4.1f}, {8, {4.6f, 0.2f, -1.8f}, 0.4f, 5.3f},
      {4, {-0.8f, -0.1f, 4.2f}, 0.45f, 3.3f},
  };
  platform::SurfaceArrays merged;
  for (const Piece& p : pieces) {
    const std::shared_ptr<platform::MeshData> rock = make_asteroid(p.model);
    // A model that yields no surface is left out, and the remaining pieces still merge into one
    // surface.
    if (!rock || rock->get_surface_count() == 0) continue;
    // The last transform applied in code acts first on the vertices: scale, then yaw, then the
    // move to the piece's place. Heights are halved, so the piece of size 1.3 is scaled by only
    // 0.65 vertically.
    glm::mat4 t = glm::translate(glm::mat4(1.0f), p.at);
    t = glm::rotate(t, p.yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    t = glm::scale(t, glm::vec3(p.size, p.size * 0.5f, p.size));
    merged.append(rock->get_surface_arrays(0), t);
  }
  auto mesh = std::make_shared<platform::MeshData>();
  mesh->add_surface(std::move(merged));
  return mesh;
}

Game* DebrisField::game() const {
  if (game_ != nullptr) return game_;
  return get_node_as<Game>("/root/Game");
}

void DebrisField::_enter_tree() {
  platform::SceneTree* tree = get_tree();
  if (tree == nullptr) return;
  if (const auto* fog = tree->get_root()->find_node_as<FogControl>("FogControl"); fog && fog->initialized) {
    fog_initialized(fog->get_params());
  }
}

void DebrisField::fog_initialized(const FogMaskParams& fog) {
  if (debris != nullptr && debris->material) apply_fog_mask(*debris->material, fog);
}

void DebrisField::activate(Player* /*player*/) {}

void DebrisField::reveal_map_area(int playerNum) {
  Game* match = game();
  if (match == nullptr || match->get_arena() == nullptr) return;
  QVTile* origin = match->get_arena()->world_to_tile(get_global_position());
  // Off the board there is no tile to start from, and a faction number outside the tile's player
  // count is turned away before it reaches is_mapped or set_mapped.
  if (origin == nullptr || playerNum < 0 || playerNum >= origin->get_player_count()) return;
  const int range = BASE_RANGE + static_cast<int>(match->random.randi_range(0, EXTRA_RANGE));
  const bool local = playerNum == match->thisPlayer;

  struct Listed {
    QVTile* tile;
    int cost;
  };
  // The list is both the queue and the record of visited tiles. It grows while it is walked, so
  // entries are reached by index, because push_back may move them.
  std::vector<Listed> listed{{origin, 0}};
  std::unordered_map<const QVTile*, std::size_t> index{{origin, 0}};
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const int cost = listed[i].cost + 1;
    for (QVTile* next : listed[i].tile->get_surrounding()) {
      if (const auto found = index.find(next); found != index.end()) {
        int& known = listed[found->second].cost;
        if (cost < known) known = cost;
        continue;
      }
      // With a range of 6, tiles at cost 6 are listed but their neighbours at cost 7 are not,
      // which ends the walk.
      if (cost > range) continue;
      index.emplace(next, listed.size());
      // Listed before the chance is drawn, so a tile that stays unmapped still passes the walk on
      // to its neighbours.
      listed.push_back({next, cost});
      // The faction's own record decides what is new to it.
      if (!next->is_mapped(playerNum) && match->random.randf() <= MARK_CHANCE) {
        next->set_mapped(playerNum, true);
        if (local) next->update_fog();
      }
    }
  }
}

}  // namespace qv
