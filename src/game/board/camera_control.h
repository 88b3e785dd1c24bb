#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/board/game_camera.h"
#include "game/board/hud_state.h"
#include "game/match/spatial.h"

namespace qv {

class Arena;
class Unit;

// The camera rig of a match ("CameraControl" under the match root): a point that slides over the
// board's plane carrying the camera above it. It pans with the camera keys and with drags of the
// board input, glides to points that others ask for, and zooms between a high and a low height.
//
// The rig's child "CameraNode" is tilted back over the board; its child "GameCam" stands at the
// zoom's height along the tilted axis, looking back at the rig's point, which is thus always the
// middle of the screen.
class CameraControl : public Spatial {
 public:
  static constexpr double MAX_SPEED = 12.0;
  static constexpr double MIN_SPEED = 2.5;
  static constexpr double ACCEL = 10.5;
  static constexpr double MAX_DRAG = 0.5;
  static constexpr double MIN_DRAG = 0.05;
  static constexpr double ZOOM_MAX = 200.0;
  static constexpr double ZOOM_MIN = 40.0;
  static constexpr double ZOOM_INCREMENT = 0.05;
  static constexpr double AUTO_MOVE_LENGTH = 0.3;
  // How far the camera leans back from looking straight down, radians.
  static constexpr float TILT = 0.62f;
  // The far clipping distance of a new match.
  static constexpr float NEW_MATCH_FAR = 350.0f;

  CameraControl();

  double zoom = 0.25;
  int zoomToAttacks = 1;
  double autoMoveTme = 0.0;
  glm::vec3 moveFrom{0.0f};
  glm::vec3 moveTo{0.0f};
  glm::vec2 vel{0.0f};

  bool get_auto_move() const { return autoMove_; }
  // True records the rig's position as the start, starts the glide and resets its clock; false
  // stops it where it is.
  void set_auto_move(bool value);

  // The board whose size clamps the rig, and the interface whose focus gates the keys (none: a
  // match without interface).
  void set_arena(const Arena* arena) { arena_ = arena; }
  void set_hud(const HudState* hud) { hud_ = hud; }

  // The rig goes to the middle of the board.
  void map_initialized();
  // Start of a new match: over the local player's start tile, zoom 0.25, far distance 350; the
  // per-frame step starts.
  void start_new_match(const glm::vec3& startTile);
  // Start of a match rebuilt from a saved game: the saved place and zoom (kept within 0..1), the
  // camera's own far distance; the per-frame step starts.
  void start_saved_match(double x, double z, double savedZoom);

  // Zoom keys (releases this frame, through the tree's input) and the camera's height.
  void handle_zoom(double delta = 0.0);
  // One zoom step in or out (the wheel): +1 nearer, -1 farther, kept within 0..1; the height
  // follows in the next handle_zoom.
  void zoom_step(int direction);
  // The rig jumps to the point's x and z, clamped to the board.
  void move_to(const glm::vec3& worldLoc);
  // Drag panning by a pixel amount.
  void move_by(const glm::vec2& pixAmount);
  void transition_to(const glm::vec3& location);
  void set_area_of_interest(const glm::vec3& areaOfInterest, bool move = true);
  // Asked by an attack of a computer player's unit: may glide to the defender's tile.
  void zoom_to_attack(const Unit& attacker, const Unit& defender);

  // The world size of the board (0 x 0 without a board).
  glm::vec2 world_size() const;
  // The height of the camera over the rig for a zoom level.
  static double height_for(double zoomLevel);

  GameCamera* cam = nullptr;
  Spatial* cameraNode = nullptr;

  // One frame of the rig, with the held camera actions given as a direction (x right, y down the
  // screen); what _process does with the tree's input.
  void step(double delta, glm::vec2 heldDirection, bool anyHeld);

 protected:
  void _process(double delta) override;

 private:
  bool keys_allowed() const;
  bool zoom_allowed() const;
  void clamp_to_board();

  const Arena* arena_ = nullptr;
  const HudState* hud_ = nullptr;
  bool autoMove_ = false;
};

}  // namespace qv
