/*
 * Turns touch, mouse and wheel events into camera movement, a hovered tile and a selected tile. An
 * event passes the accepting() gate, updates the press, drag and finger state, and on a click is
 * projected onto the board and ends in set_hovered_tile or set_selected_tile. These two move the
 * markers, inform the HUD and emit the game's signals, unless an installed callback takes over.
 * Pinch zoom runs apart from the events: they record finger positions, and the per-frame step
 * turns the change in distance into zoom. One of the game_loaded calls must come first, since it
 * sizes the catch area and turns input on.
 */
#include "game/board/mouse_control.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "game/board/camera_control.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"

namespace qv {

// The markers are children of this node, so the tree owns them and the raw pointers last as long
// as they stay attached. They stay hidden until a tile is set.
MouseControl::MouseControl() : Node("MouseControl") {
  hoverMarker = add_child(std::make_unique<VisualInstance>("tile_hover"));
  selectMarker = add_child(std::make_unique<VisualInstance>("tile_select"));
  hoverMarker->hide();
  selectMarker->hide();
}

void MouseControl::size_catch_area() {
  if (arena_ == nullptr) return;
  // Hex columns overlap by a quarter tile and the depth allows for a half-tile shift between
  // columns. A 10 by 10 map is thus 7.75 tile widths wide and 10.5 tile heights deep; with the
  // margin of 25 tiles on both sides, the half-width becomes 28.875 tile widths.
  const double width = arena_->get_map_width() * QV::TILE_WIDTH * 0.75 + QV::TILE_WIDTH * 0.25;
  const double depth = arena_->get_map_height() * QV::TILE_HEIGHT + QV::TILE_HEIGHT * 0.5;
  catchCentre_ = glm::vec3(width / 2.0, -0.0015 * QV::TILE_WIDTH, depth / 2.0);
  catchExtents_ = glm::vec3((width + 50.0 * QV::TILE_WIDTH) / 2.0, 0.003 * QV::TILE_WIDTH,
                            (depth + 50.0 * QV::TILE_HEIGHT) / 2.0);
}

void MouseControl::game_loaded_new(QVTile* startTile) {
  size_catch_area();
  set_hovered_tile(startTile);
  set_selected_tile(startTile);
  inputOn_ = true;
}

void MouseControl::game_loaded_saved(const glm::vec3& savedCamera) {
  size_catch_area();
  QVTile* tile = arena_ ? arena_->world_to_tile(savedCamera) : nullptr;
  if (tile == nullptr && arena_ != nullptr) tile = arena_->get_tile(0, 0);
  set_hovered_tile(tile);
  set_selected_tile(tile);
  // Clearing is a separate step after selecting, so the selection's effects run first and are then
  // closed again by the null path of set_selected_tile.
  set_selected_tile(nullptr);
  inputOn_ = true;
}

std::optional<glm::vec3> MouseControl::board_point(glm::vec2 screen) const {
  if (camera_ == nullptr || camera_->cam == nullptr) return std::nullopt;
  const std::optional<glm::vec3> hit = camera_->cam->get_camera3d().screen_to_plane(screen, viewport_, 0.0f);
  if (!hit) return std::nullopt;
  // The height is not compared, as the ray was already cut with the plane at 0. Before
  // size_catch_area has run, the extents are zero and practically no point passes.
  if (std::abs(hit->x - catchCentre_.x) > catchExtents_.x || std::abs(hit->z - catchCentre_.z) > catchExtents_.z) {
    return std::nullopt;
  }
  return glm::vec3(hit->x, 0.0f, hit->z);
}

// Without a game or a HUD the matching condition is skipped, so the node also works alone.
bool MouseControl::accepting() const {
  if (!inputOn_) return false;
  if (game_ != nullptr && !game_->LOADED) return false;
  return hud_ == nullptr || !hud_->is_focused();
}

// Holds back tile clicks alone: panning, zooming and the right button still work during another
// player's turn or after the match has ended.
bool MouseControl::clicks_count() const { return game_ == nullptr || (game_->is_local_turn() && !game_->FIN); }

void MouseControl::camera_step(glm::vec2 from, glm::vec2 to) {
  if (camera_ == nullptr) return;
  // The difference runs from the new point back to the old one. A drag from x 100 to 110 gives
  // -10, and the tripled value passed beside it is -30, with the zoom as the blend factor.
  const glm::vec2 d = from - to;
  camera_->move_by(Math::fsmooth_stop(d, d * 3.0f, camera_->zoom));
}

// The hovered tile decides between the two steps, and set_selected_tile itself turns a click on
// the selected tile into a clear. The sound plays even when no tile was hit.
void MouseControl::click_tile(QVTile* tile) {
  if (tile != nullptr) {
    if (tile == hoveredTile_) {
      set_selected_tile(tile);
    } else {
      set_hovered_tile(tile);
    }
  }
  (hud_ ? hud_ : &noHud_)->play_click();
}

void MouseControl::_unhandled_input(const platform::InputEvent& event) {
  if (handle_event(event) && is_inside_tree()) get_tree()->set_input_as_handled();
}

bool MouseControl::handle_event(const platform::InputEvent& event) {
  if (!accepting()) return false;
  HudState& hud = hud_ ? *hud_ : noHud_;

  if (const auto* drag = event.as<platform::InputEventScreenDrag>()) {
    if (drag->index == 0) {
      const bool secondDown = multiTouch[1].has_value();
      // Panning needs one finger. The threshold is a length in inches, so it feels alike on
      // screens of different density: at 96 dots per inch it is 6.24 pixels.
      if (!secondDown && (isDragging || (isPressed && glm::distance(drag->position, clickedAt) >
                                                          DRAG_THRESHOLD_INCH * effective_dpi()))) {
        isDragging = true;
        camera_step(last, drag->position);
      }
      // Updated below the threshold too, so the first pan step covers the latest movement and does
      // not jump by the whole distance since the press.
      last = drag->position;
      multiTouch[0] = drag->position;
    } else if (drag->index == 1) {
      isDragging = false;
      multiTouch[1] = drag->position;
    }
    return true;
  }

  if (const auto* touch = event.as<platform::InputEventScreenTouch>()) {
    if (touch->index != 0 && touch->index != 1) return false;
    const std::size_t slot = static_cast<std::size_t>(touch->index);
    if (touch->pressed) {
      if (touch->index == 0) {
        clickedAt = touch->position;
        last = touch->position;
        // Drops any earlier mouse press, so a mouse release made up from this touch finds no press
        // to complete.
        pressedWorld.reset();
        isPressed = true;
        isZooming = false;
      } else {
        // Stays set after this finger lifts, until pinch_step sees both fingers up. Lifting the
        // first finger at the end of a pinch is therefore not taken for a tap.
        isZooming = true;
      }
      multiTouch[slot] = touch->position;
    } else {
      multiTouch[slot].reset();
      // The next pinch must measure from its own starting distance; a kept value would make the
      // zoom jump.
      multiTouchDist.reset();
      if (touch->index == 0) {
        if (isDragging) {
          camera_step(last, touch->position);
          isDragging = false;
        } else if (isPressed && clicks_count() && !isZooming) {
          const std::optional<glm::vec3> at = board_point(touch->position);
          if (at && arena_ != nullptr) click_tile(arena_->world_to_tile(*at));
        }
        isPressed = false;
        last = touch->position;
      }
    }
    return true;
  }

  // Mouse events made up from touches arrive while fingers are down: they are not the mouse's.
  if (isZooming || multiTouch[0] || multiTouch[1]) return false;

  if (const auto* motion = event.as<platform::InputEventMouseMotion>()) {
    if (isDragging || (isPressed && glm::distance(motion->position, clickedAt) > DRAG_THRESHOLD)) {
      isDragging = true;
      camera_step(last, motion->position);
    }
    last = motion->position;
    return true;
  }

  if (const auto* wheel = event.as<platform::InputEventMouseWheel>()) {
    // A purely sideways wheel movement is left unhandled for others.
    if (camera_ == nullptr || wheel->delta.y == 0.0f) return false;
    camera_->zoom_step(wheel->delta.y > 0.0f ? 1 : -1);
    return true;
  }

  if (const auto* button = event.as<platform::InputEventMouseButton>()) {
    if (button->button == platform::MouseButton::Left) {
      if (button->pressed) {
        const std::optional<glm::vec3> at = board_point(button->position);
        if (!at) return false;  // not on the board
        clickedAt = button->position;
        last = button->position;
        pressedWorld = at;
        isPressed = true;
        return true;
      }
      if (!pressedWorld) return false;  // its press was not on the board
      if (isDragging) {
        camera_step(last, button->position);
        isDragging = false;
      } else if (clicks_count() && arena_ != nullptr) {
        // Uses the point stored at the press, so a small slip below the drag threshold, or a wheel
        // zoom while the button is held, still picks the tile that was pressed.
        click_tile(arena_->world_to_tile(*pressedWorld));
      }
      pressedWorld.reset();
      isPressed = false;
      last = button->position;
      return true;
    }
    if (button->button == platform::MouseButton::Right && !button->pressed) {
      // One click undoes one layer: a running action goes first and the selection stays until the
      // next click. The event counts as used even when there is nothing to undo.
      if (hud.action_running()) {
        hud.clear_action();
        hud.play_click();
      } else if (selectedTile_ != nullptr) {
        set_selected_tile(nullptr);
        hud.play_click();
      }
      return true;
    }
  }
  return false;
}

void MouseControl::_process(double) { pinch_step(); }

void MouseControl::pinch_step() {
  // Stands before the focus test so that the flag is cleared even while a popup has the focus.
  if (isZooming && !multiTouch[0] && !multiTouch[1]) {
    isZooming = false;
    return;
  }
  if (hud_ != nullptr && hud_->is_focused()) return;
  if (!multiTouch[0] || !multiTouch[1]) return;
  const double distance = glm::distance(*multiTouch[0], *multiTouch[1]);
  if (!multiTouchDist) {
    multiTouchDist = distance;
    return;
  }
  // One inch of finger travel covers the full zoom range. At 96 dots per inch, spreading from 200
  // to 248 pixels gives -0.5, which raises the zoom by 0.5 before the clamp.
  const double amount = (*multiTouchDist - distance) / effective_dpi();
  multiTouchDist = distance;
  if (camera_ != nullptr) camera_->zoom = std::clamp(camera_->zoom - amount, 0.0, 1.0);
}

// With no stored arguments the tile is passed alone. Otherwise it is appended to the stored list
// for the duration of the call, and taken off again so that tiles do not pile up from call to
// call.
void MouseControl::call_with_tile(const MethodRef& call, QVTile* tile, bool hover) {
  if (!call.args || call.args->empty()) {
    call.call({MethodArg(tile)});
    return;
  }
  // Holds the list alive in case the call removes its own callback.
  const std::shared_ptr<MethodArgs> args = call.args;
  args->push_back(MethodArg(tile));
  call.exec();
  const bool stillInstalled = hover ? hoverCallback.has_value() : selectionCallback.has_value();
  if (stillInstalled && !args->empty()) args->pop_back();
}

void MouseControl::set_hovered_tile(QVTile* tile) {
  // A null tile is ignored, so once a tile is hovered there is a hovered tile from then on.
  if (tile == nullptr || tile == hoveredTile_) return;
  hoveredTile_ = tile;
  hoverMarker->position = tile->get_world_loc_3d();
  hoverMarker->show();
  HudState& hud = hud_ ? *hud_ : noHud_;
  hud.show_hovered_tile(*tile);
  if (hoverCallback) {
    // A copy, because the call may reset or replace hoverCallback while it runs. The marker and
    // HUD are already updated here, but the station preview and the signal are skipped.
    const MethodRef call = *hoverCallback;
    call_with_tile(call, tile, true);
    return;
  }
  const Unit* selectedUnit = selectedTile_ ? selectedTile_->get_unit() : nullptr;
  if (selectedUnit != nullptr && selectedUnit->type == QV::UNIT_CARGOSHIP && selectedUnit->is_local()) {
    preview_station_area(*tile);
  }
  if (game_ != nullptr) game_->tile_hovered.emit(tile);
}

void MouseControl::preview_station_area(QVTile& tile) {
  BoardIndicators& indicators = indicators_ ? *indicators_ : noIndicators_;
  indicators.clear_indicators();
  const int local = game_ ? game_->thisPlayer : -1;
  std::vector<QVTile*> open;
  std::vector<QVTile*> taken;
  // A collected tile that the local player cannot see is listed as open, so the preview does not
  // give it away. With no game the player number is -1.
  for (QVTile* t : Math::get_tile_range(&tile, QV::COMMAND_STATION_RESOURCE_RANGE)) {
    (t->is_visible(local) && t->is_collected() ? taken : open).push_back(t);
  }
  indicators.show_station_area(tile, open, taken);
}

void MouseControl::set_selected_tile(QVTile* tile) {
  // Takes over before anything changes, for null as well: the selected tile, marker, action bar
  // and indicators stay as they were.
  if (selectionCallback) {
    const MethodRef call = *selectionCallback;
    call_with_tile(call, tile, false);
    return;
  }
  HudState& hud = hud_ ? *hud_ : noHud_;
  hud.close_action_button_display();
  (indicators_ ? *indicators_ : noIndicators_).clear_indicators();
  // Selecting the selected tile again counts as clearing. Clearing emits no tile_selected.
  if (tile == nullptr || tile == selectedTile_) {
    selectMarker->hide();
    selectedTile_ = nullptr;
    hud.clear_selection_display();
    return;
  }
  selectedTile_ = tile;
  selectMarker->position = tile->get_world_loc_3d();
  selectMarker->show();
  hud.show_selected_tile(*tile);
  if (game_ != nullptr) game_->tile_selected.emit(tile);
  if (Unit* unit = tile->get_unit()) {
    const int local = game_ ? game_->thisPlayer : -1;
    // An own unit opens the action bar; another's shows its reach, and then only on a visible
    // tile.
    if (unit->get_player_number() == local) {
      hud.display_action_buttons(*tile);
    } else if (tile->is_visible(local)) {
      show_reach(*tile);
    }
  }
}

// The tile must hold a unit, as the caller has checked; it is used here without a test.
void MouseControl::show_reach(QVTile& tile) {
  const Unit::TotalAttackRange reach = tile.get_unit()->get_total_attack_range();
  if (reach.moveTiles.empty() && reach.attackTiles.empty()) return;
  (indicators_ ? *indicators_ : noIndicators_).show_reach(tile, reach.moveTiles, reach.attackTiles);
}

}  // namespace qv
