#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/ui/hud_pictures.h"
#include "game/ui/themed.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/range.h"

namespace qv {

class CommandStation;
class Game;
class QVTile;
class Unit;

// The small window that describes one tile as the local player knows it: terrain and defence,
// and the unit on it with its owner, strength, MPA and, for an own station, the item in build.
// The HUD holds two: the selected tile's ("SelectedTileWindow") and the hovered tile's
// ("HoveredTileWindow"). A click on the window glides the camera to the tile shown.
class TileDetails : public PanelContainer_Themeable {
 public:
  // Remaining build turns from which the build shows orange in this window.
  static constexpr double MANY_TURNS = 50.0;
  static constexpr int MAX_TURNS_SHOWN = 99;

  TileDetails(Game* game, bool isSelectionWindow, std::string name);

  bool isSelectionWindow = false;
  Game* game = nullptr;
  QVTile* current_tile = nullptr;

  // The lit icon set of the current theme.
  IconSet litSet = IconSet::Light;

  platform::ProgressBar* defenseIndicator = nullptr;
  platform::TextureRect* defenseIcon = nullptr;
  FramePicture* tileIcon = nullptr;
  platform::TextureRect* envIcon = nullptr;
  platform::TextureRect* unitIcon = nullptr;
  FramePicture* strengthFrame = nullptr;
  platform::Label* strengthIndicator = nullptr;
  FramePicture* mpaFrame = nullptr;
  platform::Label* mpaIndicator = nullptr;
  FramePicture* buildIcon = nullptr;
  platform::TextureRect* buildItemIcon = nullptr;
  FramePicture* buildFrame = nullptr;
  platform::Label* buildIndicator = nullptr;
  platform::Label* playerHandle = nullptr;
  platform::TextureRect* iconCloud = nullptr;
  platform::TextureRect* iconStar = nullptr;
  platform::TextureRect* iconAsteroid = nullptr;
  platform::TextureRect* iconMove = nullptr;
  platform::TextureRect* iconAttack = nullptr;

  void set_tile(QVTile* tile);
  void clear_selection_display();
  void reset_tile();
  void change_theme(int oldTheme, int newTheme) override;

  // Whether an attribute icon shows lit (in the theme's set) rather than grey.
  bool is_lit(const platform::TextureRect* icon) const;
  // The window background shown is the highlighted one (a visible unit of another faction).
  bool is_highlighted() const { return highlighted_; }

  void _gui_input(const platform::InputEvent& event) override;

 private:
  void set_selection_display(QVTile& tile);
  void show_strength(const Unit& unit);
  void show_build(const CommandStation& station);
  void set_window_background(bool highlight);
  // The fill of the window's background now.
  platform::Color window_fill() const;
  void set_icon(platform::TextureRect* icon, std::string_view kind, bool lit);
  void all_icons_grey();
  void zoom_to_selection();

  bool highlighted_ = false;
};

// The two tile windows of the HUD's panel, bottom left.
std::unique_ptr<TileDetails> make_tile_window(Game* game, bool isSelectionWindow);

}  // namespace qv
