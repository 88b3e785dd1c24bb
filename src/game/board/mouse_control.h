#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <optional>

#include "game/board/board_indicators.h"
#include "game/board/hud_state.h"
#include "game/board/visual_instance.h"
#include "game/foundation/method_ref.h"
#include "platform/core/node.h"

namespace platform {
class InputEvent;
}

namespace qv {

class Arena;
class CameraControl;
class Game;
class QVTile;

// The board input ("MouseControl" under the board): turns pointer and touch input on the board into
// the hovered and the selected tile. A first click or tap on a tile hovers it, a second one on the
// same tile selects it, one more clears the selection. Dragging pans the camera, a two-finger pinch
// zooms it, the wheel zooms it a step a notch, and the right button backs out of an action and then
// out of the selection. The action bar installs stored calls that take over hovering and selecting.
class MouseControl : public platform::Node {
 public:
  static constexpr double DRAG_THRESHOLD = 10.0;
  static constexpr double DRAG_THRESHOLD_INCH = 0.065;
  // Screens that report no density (0) are taken to have this many dots per inch.
  static constexpr double DEFAULT_DPI = 96.0;

  MouseControl();

  // What the node works with. The camera also gives the projection of pointer positions onto the
  // board, through the viewport size of the frame.
  void set_game(Game* game) { game_ = game; }
  void set_arena(Arena* arena) { arena_ = arena; }
  void set_camera(CameraControl* camera) { camera_ = camera; }
  void set_hud(HudState* hud) { hud_ = hud; }
  void set_indicators(BoardIndicators* indicators) { indicators_ = indicators; }
  void set_viewport(glm::vec2 size) { viewport_ = size; }
  glm::vec2 get_viewport() const { return viewport_; }
  // The screen's dots per inch; 0 or less stands for "unknown".
  void set_screen_dpi(double dpi) { screenDpi_ = dpi; }
  double effective_dpi() const { return screenDpi_ > 0.0 ? screenDpi_ : DEFAULT_DPI; }

  // End of loading: sizes the catch area, sets the first hovered (and selected) tile, turns input on.
  // A new match hovers and selects the start tile; a saved one hovers and selects the tile under the
  // saved camera (tile (0, 0) when that lies off the board) and then clears the selection.
  void game_loaded_new(QVTile* startTile);
  void game_loaded_saved(const glm::vec3& savedCamera);
  bool input_on() const { return inputOn_; }

  void set_hovered_tile(QVTile* tile);
  QVTile* get_hovered_tile() const { return hoveredTile_; }
  void set_selected_tile(QVTile* tile);
  QVTile* get_selected_tile() const { return selectedTile_; }

  std::optional<MethodRef> hoverCallback;
  std::optional<MethodRef> selectionCallback;

  // The point of the board's plane under a screen point, or none when the ray misses the catch
  // area (the board and 25 tiles around it).
  std::optional<glm::vec3> board_point(glm::vec2 screen) const;
  // Half-sizes and centre of the catch area.
  glm::vec3 catch_centre() const { return catchCentre_; }
  glm::vec3 catch_extents() const { return catchExtents_; }

  // Handles one event as the board sees it; true when it was used (then it is marked handled).
  bool handle_event(const platform::InputEvent& event);
  // The per-frame pinch step.
  void pinch_step();

  // State, visible for the interface and tests.
  glm::vec2 clickedAt{0.0f};
  // Where the left button went down over the board; none until a press on the board, and again
  // after each release, so that a release without its press clicks nothing.
  std::optional<glm::vec3> pressedWorld;
  glm::vec2 last{0.0f};
  bool isPressed = false;
  bool isDragging = false;
  std::array<std::optional<glm::vec2>, 2> multiTouch;
  std::optional<double> multiTouchDist;
  bool isZooming = false;

  VisualInstance* hoverMarker = nullptr;
  VisualInstance* selectMarker = nullptr;

 protected:
  void _unhandled_input(const platform::InputEvent& event) override;
  void _process(double delta) override;

 private:
  bool accepting() const;
  bool clicks_count() const;
  void camera_step(glm::vec2 from, glm::vec2 to);
  void click_tile(QVTile* tile);
  void call_with_tile(const MethodRef& call, QVTile* tile, bool hover);
  void show_reach(QVTile& tile);
  void preview_station_area(QVTile& tile);
  void size_catch_area();

  Game* game_ = nullptr;
  Arena* arena_ = nullptr;
  CameraControl* camera_ = nullptr;
  HudState* hud_ = nullptr;
  BoardIndicators* indicators_ = nullptr;
  HudState noHud_;
  BoardIndicators noIndicators_;
  glm::vec2 viewport_{1280.0f, 720.0f};
  double screenDpi_ = 0.0;
  glm::vec3 catchCentre_{0.0f};
  glm::vec3 catchExtents_{0.0f};
  QVTile* hoveredTile_ = nullptr;
  QVTile* selectedTile_ = nullptr;
  bool inputOn_ = false;
};

}  // namespace qv
