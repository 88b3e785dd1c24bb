#pragma once

namespace qv {

// What the board's camera and input ask of the in-game interface: whether a popup or dialog has
// the focus, whether the interface is disabled, whether the debrief is up, and the action bar's
// state. The defaults answer for a match with no interface at all.
class HudState {
 public:
  virtual ~HudState() = default;
  virtual bool is_focused() const { return false; }
  virtual bool disabled() const { return false; }
  virtual bool has_debrief() const { return false; }
  // The action bar is open and one of its actions runs.
  virtual bool action_running() const { return false; }
  // Ends the running action of the action bar.
  virtual void clear_action() {}
  // Opens the action bar of the local player's unit on the tile; closes it.
  virtual void display_action_buttons(class QVTile& /*tile*/) {}
  virtual void close_action_button_display() {}
  // The tile windows.
  virtual void show_hovered_tile(class QVTile& /*tile*/) {}
  virtual void show_selected_tile(class QVTile& /*tile*/) {}
  virtual void clear_selection_display() {}
  // The click sound of buttons and board clicks.
  virtual void play_click() {}
};

}  // namespace qv
