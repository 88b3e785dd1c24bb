#pragma once

#include <string>

#include "game/ui/themed.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_texture.h"

namespace qv {

class CameraControl;
class HUD;
class MapDisplay;

// The music player panel as the side panel's music button sees it.
class MusicPlayerPanel {
 public:
  virtual ~MusicPlayerPanel() = default;
  virtual bool is_open() const = 0;
  virtual void open() = 0;
  virtual void close() = 0;
};

// The pictures of the side panel's buttons, made in code: the 48-pixel frames
// ("frame_blue48", "frame_glow_orange48", ...) and the icons ("button_gear", "button_grid_dark",
// "button_end_turn", ...). An unknown name gives a plain grey picture.
platform::ImageTextureRef side_panel_picture(const std::string& name);

// The side panel ("InfoView"): the always-present strip of the match screen with the minimap, the
// end-turn button, the buttons for the in-game menu and the music player, and the toggles for the
// hex grid, the quick-info panels and the camera's zoom-to-attacks mode.
//
// Nodes: "VButtons_Margin/VButtons" holds "OptionsButton", "TurnButton" and "MusicButton";
// the framed area "VPanel" (`mapFrame`, on the theme's window background) holds in "VBox" the
// minimap "MapDisplay" and "HButtons_Margin/HButtons" with "GridToggle", "InfoToggle" and
// "CameraZoomToggle".
class InfoView : public platform::HBoxContainer {
 public:
  explicit InfoView(HUD& hud);
  ~InfoView() override;

  HUD* hud = nullptr;
  MapDisplay* mapDisplay = nullptr;

  ToggleButton* optionsButton = nullptr;
  TurnButton* turnButton = nullptr;
  ToggleButton* musicButton = nullptr;
  ToggleButton* gridToggle = nullptr;
  ToggleButton* infoToggle = nullptr;
  TriStateButton* cameraZoomToggle = nullptr;
  platform::PanelContainer* mapFrame = nullptr;

  void set_disabled(bool value);
  bool is_disabled() const { return disabled_; }
  // The local player's turn starts: the end-turn button is armed again (unless the panel is
  // disabled, which keeps it disabled until the panel is enabled).
  void reset_turn_button();
  // A turn ends: the end-turn button is locked until reset_turn_button.
  void disable_turn_button();

  void _launch_ingame_menu();
  void _toggle_music_player();
  void _toggle_grid();
  void _toggle_quickinfo();
  void _toggle_camera_zoom();
  void change_theme(int oldTheme, int newTheme);

 protected:
  void _enter_tree() override;

 private:
  CameraControl* camera() const;
  platform::Node* grid_node() const;
  platform::Node* quick_info_node() const;
  // The toggles take the states of the grid, the quick-info layer and the camera's zoom mode.
  void read_states();

  bool disabled_ = false;
  bool statesRead_ = false;
};

// Whether a node that can be shown or hidden (a board presentation node or an interface control)
// is shown; false for none.
bool node_shown(const platform::Node* node);
void set_node_shown(platform::Node* node, bool shown);

}  // namespace qv
