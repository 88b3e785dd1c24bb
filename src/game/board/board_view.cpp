/*
 * Sets up the board's presentation nodes, wires them to the match, and submits the match's meshes
 * for each frame. The constructor makes the nodes, map_ready tells them that the board is loaded,
 * and game_loaded then places the camera and the pointer input. draw walks the node trees, passing
 * transforms and faction colours downwards, and takes materials from material_for. The fog mask
 * can arrive before or after a faction material is made, so its values are kept in fog_ and
 * applied on both paths.
 */
#include "game/board/board_view.h"

#include "game/board/asteroid_control.h"
#include "game/board/camera_control.h"
#include "game/board/fx/fx_control.h"
#include "game/board/cloud_control.h"
#include "game/board/fog_control.h"
#include "game/board/grid_control.h"
#include "game/board/mouse_control.h"
#include "game/board/resources.h"
#include "game/board/star_control.h"
#include "game/board/territory_boundaries.h"
#include "game/foundation/opts.h"
#include "game/generation/level_generator.h"
#include "game/generation/save_loader.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"

namespace qv {

BoardView::BoardView(Game& game, const Opts& settings, platform::RenderingServer* rendering)
    : Node("BoardView"), game_(game), arena_(*game.get_arena()) {
  // The mask first: when the board tells its group that it is ready, the mask is made before the
  // stars build their materials from it.
  fog = arena_.add_child(std::make_unique<FogControl>());
  fog->set_game(&game);
  fog->set_arena(&arena_);
  fog->set_rendering(rendering);
  add_to_group("fog_init_notify");
  add_to_group("star_init_notify");
  clouds = arena_.add_child(std::make_unique<CloudControl>(settings.cloudQuality()));
  clouds->set_arena(&arena_);
  clouds->set_fog(fog);
  clouds->set_rendering(rendering);
  clouds->set_random(&game.cosmeticRandom);
  clouds->set_game(&game);
  grid = arena_.add_child(std::make_unique<GridControl>());
  asteroids = arena_.add_child(std::make_unique<AsteroidControl>());
  stars = arena_.add_child(std::make_unique<StarControl>(settings.starQuality()));
  stars->set_arena(&arena_);
  stars->set_random(&game.cosmeticRandom);
  boundaries = arena_.add_child(std::make_unique<TerritoryBoundaries>(&game));
  mouse = arena_.add_child(std::make_unique<MouseControl>());
  mouse->set_game(&game);
  mouse->set_arena(&arena_);
  camera = dynamic_cast<CameraControl*>(game.get_node("CameraControl"));
  // A camera already under the match root is kept, and a new one is made when the node is missing
  // or of another type. The effects node below is likewise added only when absent.
  if (camera == nullptr) camera = game.add_child(std::make_unique<CameraControl>());
  camera->set_arena(&arena_);
  mouse->set_camera(camera);
  ResourceRegistry& resources = ResourceRegistry::game();
  mouse->hoverMarker->mesh = resources.get_mesh(paths::MARKER_MESH);
  mouse->hoverMarker->material = resources.get_material(paths::HOVER_MAT);
  // Both markers share one mesh and differ in their material.
  mouse->selectMarker->mesh = mouse->hoverMarker->mesh;
  mouse->selectMarker->material = resources.get_material(paths::SELECT_MAT);
  if (!game.get_node(FxControl::NODE_NAME)) game.add_child(std::make_unique<FxControl>());
  add_to_group("notify_finish_load");
  // Debug lines: what the board input made of the pointer.
  game.tile_hovered.connect(*this, [](QVTile* tile) {
    if (tile != nullptr) platform::log_format("Hovered tile (%d, %d)", tile->x, tile->y);
  });
  game.tile_selected.connect(*this, [](QVTile* tile) {
    if (tile != nullptr) platform::log_format("Selected tile (%d, %d)", tile->x, tile->y);
  });
}

void BoardView::set_hud(HudState* hud) {
  camera->set_hud(hud);
  mouse->set_hud(hud);
}

// Runs its body once, at the first call that finds the board loaded; game_loaded and _process both
// call it. The tests below skip nodes that have already heard the news. For the camera this
// matters most: map_initialized centres the rig, which would undo the place given to a camera that
// is already running.
void BoardView::map_ready() {
  if (mapReady_ || !arena_.get_loaded()) return;
  mapReady_ = true;
  // The board tells its own nodes as it is loaded; the camera under the match root hears it here.
  if (!fog->initialized) fog->map_initialized();
  if (!camera->is_processing()) camera->map_initialized();
  if (!stars->is_initialized()) stars->map_initialized();
}

void BoardView::game_loaded(LevelGenerator& mapGen) {
  // Comes before the camera is placed, since it may centre the rig. If the board is not yet loaded
  // here, the later call from _process finds the camera processing and leaves it alone.
  map_ready();
  // A rebuilt match goes on where the player left it: the saved camera place and zoom, the tile
  // under the camera hovered, nothing selected.
  if (const auto* saved = dynamic_cast<const SaveLoader*>(&mapGen)) {
    const glm::vec3 at = saved->camera_location();
    camera->start_saved_match(at.x, at.z, saved->camera_zoom());
    mouse->game_loaded_saved(at);
    return;
  }
  QVTile* start = nullptr;
  // A player number outside the start list, or an empty entry in it, falls back to the middle
  // tile: (10, 7) on a board of 20 by 15.
  if (mapGen.thisPlayer >= 0 && static_cast<std::size_t>(mapGen.thisPlayer) < mapGen.startPos.size()) {
    start = mapGen.startPos[static_cast<std::size_t>(mapGen.thisPlayer)];
  }
  if (start == nullptr) start = arena_.get_tile(arena_.get_map_width() / 2, arena_.get_map_height() / 2);
  if (start != nullptr) camera->start_new_match(start->get_world_loc_3d());
  mouse->game_loaded_new(start);
}

void BoardView::_process(double delta) {
  map_ready();
  // The tests keep a node from being driven twice in a frame, by the tree and from here.
  if (!clouds->is_inside_tree()) clouds->animate(delta);
  if (!stars->is_inside_tree()) stars->animate(delta, camera->cam->get_global_position());
  if (!mouse->is_inside_tree()) mouse->pinch_step();
  if (!boundaries->is_inside_tree()) boundaries->refresh();
}

void BoardView::fog_initialized(const FogMaskParams& fogParams) {
  fog_ = fogParams;
  fogReady_ = true;
  // Copies made before the mask was ready get it now; later ones get it in material_for. An entry
  // can be null when its material was not found.
  for (auto& [key, material] : factionMaterials_) {
    if (material) apply_fog_mask(*material, fog_);
  }
  if (const platform::MaterialRef grid_material = ResourceRegistry::game().get_material(paths::GRID_MAT)) {
    apply_fog_mask(*grid_material, fog_);
  }
  stars->set_fog(fog_);
}

void BoardView::stars_initialized(platform::Node* starControl) {
  if (!clouds->is_inside_tree()) clouds->stars_initialized(starControl);
}

void BoardView::_unhandled_input(const platform::InputEvent& event) {
  // The event is marked as handled only if the board input used it, so other nodes still get the
  // rest.
  if (!mouse->is_inside_tree() && mouse->handle_event(event)) get_tree()->set_input_as_handled();
}

// The tile's sight count already follows the match's fog options: with the whole map visible and
// no fog every tile is seen, with no fog a tile stays seen once seen, and with the whole map
// visible alone only what the local player's units see is seen (the rest is only explored).
bool BoardView::shows_units_of(int playerNum, const QVTile* tile) const {
  if (playerNum == game_.thisPlayer) return true;
  // Another player's unit that stands on no tile is not shown.
  return tile != nullptr && tile->is_visible(game_.thisPlayer);
}

platform::MaterialRef BoardView::material_for(const std::string& path, int playerColor) {
  ResourceRegistry& resources = ResourceRegistry::game();
  // A colour of -1 means no faction and gives the registry's own material, shared and without a
  // mask applied here. From 0 up, each pair of path and colour gets one copy, made on first use.
  // Missing materials are stored as null too, so the lookup is not repeated every frame.
  if (playerColor >= 0) {
    // This match's own copy, so that the fog mask of this match goes onto it.
    const auto key = std::make_pair(path, playerColor);
    auto found = factionMaterials_.find(key);
    if (found == factionMaterials_.end()) {
      // Duplicated because the registry's material is not tied to this match, and writing the mask
      // to it would reach its other users.
      const platform::MaterialRef base = resources.get_faction_material(path, playerColor);
      platform::MaterialRef copy = base ? base->duplicate() : nullptr;
      if (copy && fogReady_) apply_fog_mask(*copy, fog_);
      found = factionMaterials_.emplace(key, std::move(copy)).first;
    }
    return found->second;
  }
  auto it = plainMaterials_.find(path);
  if (it == plainMaterials_.end()) it = plainMaterials_.emplace(path, resources.get_material(path)).first;
  return it->second;
}

// Draws a node and then its children, depth first. The context is passed by value, so a colour set
// at a unit reaches the meshes below it but not its siblings. Returning early drops the whole
// subtree: a hidden visual or an unseen unit takes its children with it. A node with no place in
// space hands its parent's transform on unchanged.
void BoardView::walk(const platform::Node& node, const glm::mat4& parent, Context context) {
  glm::mat4 transform = parent;
  if (const auto* visual = dynamic_cast<const VisualInstance*>(&node)) {
    if (!visual->is_visible()) return;
    transform = parent * visual->get_draw_transform();
    if (visual->mesh && visual->material) {
      rendering_->draw_mesh(visual->mesh, visual->material, transform);
      ++submitted_;
    }
  } else if (const auto* spatial = dynamic_cast<const Spatial*>(&node)) {
    if (const auto* unit = dynamic_cast<const Unit*>(spatial)) {
      if (!shows_units_of(unit->get_player_number(), unit->get_tile())) return;
      if (unit->get_player() != nullptr) context.playerColor = unit->get_player()->color;
    } else if (const auto* ghost = dynamic_cast<const GhostUnit*>(spatial)) {
      // A ghost carries just a player number, so its colour is looked up through the match; with
      // no such player the inherited colour stays.
      if (const Player* owner = game_.get_player(ghost->playerNum)) context.playerColor = owner->color;
    }
    transform = parent * spatial->get_transform();
    if (const auto* instance = dynamic_cast<const MeshInstance*>(spatial); instance && instance->mesh &&
                                                                            !instance->material.empty()) {
      if (platform::MaterialRef material = material_for(instance->material, context.playerColor)) {
        rendering_->draw_mesh(instance->mesh, std::move(material), transform);
        ++submitted_;
      }
    }
  }
  for (int i = 0; i < node.get_child_count(); ++i) walk(*node.get_child(i), transform, context);
}

void BoardView::draw(platform::RenderingServer& rendering, glm::ivec2 size) {
  // Held for the length of this call only, because walk submits through it; it is cleared at the
  // end, so walk must not be called from elsewhere.
  rendering_ = &rendering;
  submitted_ = 0;
  // The viewport sizes and the clouds' framing are set before the walk, so that what it submits
  // belongs to this frame's view.
  mouse->set_viewport(glm::vec2(size));
  if (auto* fx = game_.get_node_as<FxControl>(FxControl::NODE_NAME)) fx->viewport = glm::vec2(size);
  const platform::Camera3D view = camera->cam->get_camera3d();
  rendering.set_camera(view);
  clouds->frame_view(view, glm::vec2(size));
  walk(game_, glm::mat4(1.0f), Context{});
  // A board under the match root was already drawn by the first walk, and a second would submit
  // all its meshes twice.
  if (!game_.is_ancestor_of(&arena_)) walk(arena_, glm::mat4(1.0f), Context{});
  rendering_ = nullptr;
}

}  // namespace qv
