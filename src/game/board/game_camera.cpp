/*
 * Packs the node's global transform and lens settings into a new camera value, so later node
 * changes need another call.
 */
#include "game/board/game_camera.h"

namespace qv {

platform::Camera3D GameCamera::get_camera3d() const {
  platform::Camera3D camera;
  camera.transform = get_global_transform();
  camera.fov = fov;
  camera.near = near;
  camera.far = far;
  return camera;
}

}  // namespace qv
