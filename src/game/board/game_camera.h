#pragma once

#include "game/match/spatial.h"
#include "platform/render/camera.h"

namespace qv {

// The camera node of a match ("GameCam"): a place in the tree, looking down its own -Z, with the
// lens settings. The renderer sees the board through get_camera3d().
class GameCamera : public Spatial {
 public:
  explicit GameCamera(std::string name = "GameCam") : Spatial(std::move(name)) {}

  float fov = 50.0f;
  float near = 1.0f;
  float far = 500.0f;

  platform::Camera3D get_camera3d() const;
};

}  // namespace qv
