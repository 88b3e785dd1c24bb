/*
 * Moves the camera rig over the board and sets the camera's height from the zoom level. The rig's
 * position is the point looked at; a tilted child node holds the camera, which slides along the
 * tilted axis. Processing is off until start_new_match or start_saved_match turns it on. From then
 * on _process gathers the held keys and step either glides towards moveTo or steers by velocity,
 * and finishes by applying the zoom.
 */
#include "game/board/camera_control.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"

namespace qv {

CameraControl::CameraControl() : Spatial("CameraControl") {
  auto node = std::make_unique<Spatial>("CameraNode");
  node->rotation = glm::vec3(TILT, 0.0f, 0.0f);
  cameraNode = add_child(std::move(node));
  auto camera = std::make_unique<GameCamera>("GameCam");
  // Looks back down the tilted axis at the rig's point.
  camera->rotation = glm::vec3(-std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f);
  cam = cameraNode->add_child(std::move(camera));
  cam->position = glm::vec3(0.0f, static_cast<float>(height_for(zoom)), 0.0f);
  // Still until the match has loaded.
  set_process(false);
}

double CameraControl::height_for(double zoomLevel) { return Math::fsmooth_stop(ZOOM_MAX, ZOOM_MIN, zoomLevel); }

glm::vec2 CameraControl::world_size() const {
  if (arena_ == nullptr) return {0.0f, 0.0f};
  // Columns of flat-topped hexes overlap by a quarter of their width, and neighbouring columns are
  // offset by half a height. Ten columns and ten rows thus span 7.75 tile widths and 10.5 tile
  // heights.
  return {static_cast<float>(arena_->get_map_width() * QV::TILE_WIDTH * 0.75 + QV::TILE_WIDTH * 0.25),
          static_cast<float>(arena_->get_map_height() * QV::TILE_HEIGHT + QV::TILE_HEIGHT * 0.5)};
}

void CameraControl::clamp_to_board() {
  const glm::vec2 size = world_size();
  position.x = std::clamp(position.x, 0.0f, size.x);
  position.z = std::clamp(position.z, 0.0f, size.y);
}

// Starting a glide records where the rig is now, so a new one begun halfway continues from there
// without a jump. moveTo must be set as well, as transition_to does.
void CameraControl::set_auto_move(bool value) {
  if (value) {
    moveFrom = position;
    autoMoveTme = 0.0;
  }
  autoMove_ = value;
}

void CameraControl::map_initialized() {
  const glm::vec2 size = world_size();
  position = glm::vec3(size.x / 2.0f, position.y, size.y / 2.0f);
}

void CameraControl::start_new_match(const glm::vec3& startTile) {
  position.x = startTile.x;
  position.z = startTile.z;
  zoom = 0.25;
  // Applies the new zoom to the camera's height at once, without waiting for the first step.
  handle_zoom();
  cam->far = NEW_MATCH_FAR;
  set_process(true);
}

void CameraControl::start_saved_match(double x, double z, double savedZoom) {
  // A damaged place keeps the rig in the middle of the board.
  if (std::isfinite(x) && std::isfinite(z)) {
    position.x = static_cast<float>(x);
    position.z = static_cast<float>(z);
  }
  // NaN has to be caught first, because clamp would pass it through. Other values are limited, so
  // a saved 3 becomes 1. The place is not limited here; the next steered step clamps it to the
  // board.
  zoom = std::isnan(savedZoom) ? 0.25 : std::clamp(savedZoom, 0.0, 1.0);
  handle_zoom();
  set_process(true);
}

bool CameraControl::keys_allowed() const {
  if (hud_ == nullptr) return true;
  // While the HUD is disabled the keys still work if a debrief is up; zooming does not.
  return !hud_->is_focused() && (!hud_->disabled() || hud_->has_debrief());
}

bool CameraControl::zoom_allowed() const { return hud_ == nullptr || (!hud_->is_focused() && !hud_->disabled()); }

void CameraControl::handle_zoom(double) {
  if (zoom_allowed() && is_inside_tree()) {
    const platform::Input& input = get_tree()->get_input();
    if (input.is_action_just_released("camera_zoom_out")) {
      zoom = std::max(0.0, zoom - ZOOM_INCREMENT);
    } else if (input.is_action_just_released("camera_zoom_in")) {
      zoom = std::min(1.0, zoom + ZOOM_INCREMENT);
    }
  }
  // Written on every call, so a change made by zoom_step shows at the next step.
  cam->position.y = static_cast<float>(height_for(zoom));
}

void CameraControl::zoom_step(int direction) {
  if (direction == 0) return;
  zoom = std::clamp(zoom + (direction > 0 ? ZOOM_INCREMENT : -ZOOM_INCREMENT), 0.0, 1.0);
}

void CameraControl::step(double delta, glm::vec2 heldDirection, bool anyHeld) {
  glm::vec2 direction(0.0f);
  if (anyHeld) {
    direction = heldDirection;
    // A held key ends a glide even if opposite keys cancel out to no direction.
    set_auto_move(false);
    // Makes diagonals no faster than straight moves: (1, 1) becomes about (0.71, 0.71). A zero
    // vector has no direction and must not be normalized.
    if (glm::length(direction) > 0.0f) direction = glm::normalize(direction);
  }
  if (autoMove_) {
    autoMoveTme += delta;
    if (autoMoveTme >= AUTO_MOVE_LENGTH) {
      // Lands exactly on the target, however far the last frame overshot the time.
      position = moveTo;
      autoMove_ = false;
      autoMoveTme = 0.0;
    } else {
      position = Math::fsmooth(moveFrom, moveTo, autoMoveTme / AUTO_MOVE_LENGTH);
    }
  } else {
    const double topSpeed = Math::fsmooth_stop(MAX_SPEED, MIN_SPEED, zoom);
    // The rig's own axes: it never turns, so they are the world's.
    const glm::vec2 target = direction * static_cast<float>(topSpeed);
    // A slow frame must not carry the velocity past its target.
    const float weight = static_cast<float>(std::clamp(delta * ACCEL, 0.0, 1.0));
    // Closes a share of the gap to the target velocity, so the rig eases in and, with no key held,
    // eases out. At weight 0.5 a gap of 8 shrinks to 4, then 2.
    vel += (target - vel) * weight;
    position.x += vel.x;
    position.z += vel.y;
    clamp_to_board();
  }
  handle_zoom(delta);
}

void CameraControl::_process(double delta) {
  glm::vec2 direction(0.0f);
  bool held = false;
  if (keys_allowed()) {
    const platform::Input& input = get_tree()->get_input();
    const struct {
      const char* action;
      glm::vec2 axis;
    } keys[] = {{"camera_left", {-1, 0}}, {"camera_right", {1, 0}}, {"camera_up", {0, -1}}, {"camera_down", {0, 1}}};
    for (const auto& key : keys) {
      if (input.is_action_pressed(key.action)) {
        direction += key.axis;
        held = true;
      }
    }
  }
  step(delta, direction, held);
}

void CameraControl::move_to(const glm::vec3& worldLoc) {
  position.x = worldLoc.x;
  position.z = worldLoc.z;
  clamp_to_board();
}

void CameraControl::move_by(const glm::vec2& pixAmount) {
  const double speed = Math::fsmooth_stop(MAX_DRAG, MIN_DRAG, zoom);
  position.x += static_cast<float>(pixAmount.x * speed);
  position.z += static_cast<float>(pixAmount.y * speed);
  clamp_to_board();
}

void CameraControl::transition_to(const glm::vec3& location) {
  // The glide carries all three coordinates, so the rig takes on the target's height as well,
  // unlike in move_to.
  moveTo = location;
  set_auto_move(true);
}

void CameraControl::set_area_of_interest(const glm::vec3& areaOfInterest, bool) { transition_to(areaOfInterest); }

void CameraControl::zoom_to_attack(const Unit& attacker, const Unit& defender) {
  const QVTile* tile = defender.get_tile();
  // With zoomToAttacks at 0 the camera never follows. At 1 it follows attacks on the local
  // player's units, at 2 those on tiles the local player sees. Attacks by local units are skipped
  // in every mode.
  if (zoomToAttacks == 0 || tile == nullptr) return;
  if (attacker.is_local()) return;
  const Game* game = defender.get_game();
  const int local = game ? game->thisPlayer : -1;
  if (zoomToAttacks == 2 && !tile->is_visible(local)) return;
  if (zoomToAttacks == 1 && !defender.is_local()) return;
  const glm::vec3 point = tile->get_world_loc_3d();
  const glm::vec2 here(position.x, position.z);
  // A fight within two tile sizes of the rig, measured on the board plane, is near enough to leave
  // the camera still.
  if (glm::length(here - glm::vec2(point.x, point.z)) <= 2.0 * QV::BASE_TILE_SIZE) return;
  transition_to(point);
}

}  // namespace qv
