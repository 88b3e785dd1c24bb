#pragma once

#include "game/foundation/opts.h"

namespace platform {
class Gui;
class SceneTree;
}  // namespace platform

namespace qv {

class Display;

// What the settings do to the running game: the two volume settings reach the buses of the
// tree's Audio node, the window mode and size reach the display, a theme change restyles the
// whole interface at once (the Gui's look and every member of "interface_themeable": open
// windows, dialogs and the HUD), and the star and cloud quality reach the running match's
// "StarControl" and "CloudControl".
class GameOptsHost : public OptsHost {
 public:
  // Neither is owned; `gui` may be null (no interface to restyle).
  GameOptsHost(platform::SceneTree& tree, platform::Gui* gui, Display& display);

  void set_fx_volume(double db) override;
  void set_ui_music_volume(double db) override;
  OptsVector2i screen_size() override;
  void set_fullscreen(bool on) override;
  void set_render_size(OptsVector2i size) override;
  void star_quality_changed(int quality) override;
  void cloud_quality_changed(int quality) override;
  void theme_changed(int oldTheme, int newTheme) override;

 private:
  platform::SceneTree& tree_;
  platform::Gui* gui_;
  Display& display_;
};

}  // namespace qv
