#pragma once

#include "platform/ui/gui.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"

namespace platform {
class SceneTree;
}

namespace qv {

class Opts;

// The game's named style boxes: the window backgrounds ("styles/window/window_blue",
// "styles/window/window_yellow", "styles/window/window_dark_green", "styles/window/window_dark_yellow")
// and the frame buttons ("styles/button/frame/framebutton_<colour>" and "..._glow" for blue, purple,
// yellow, green, orange, red, gray and cyan). All are nine-patches over pictures made in code.
const platform::StyleLibrary& game_styles();

// The fill of a window background style (the colour text on it stands on).
platform::Color window_fill_color(bool highlight, int theme);
// The colour, or a darker (on light backgrounds) or lighter (on dark ones) shade of it, that stands
// out from the background by a contrast ratio of at least `ratio` (readable text).
platform::Color readable_on(platform::Color text, platform::Color background, float ratio = 4.5f);

// The outline of text on the theme's windows: the theme's outline colour (white in the light
// theme, black in the dark one: a halo in the window's own tone) under a tint.
platform::Color outline_color(int theme, platform::Color tint = {1.0f, 1.0f, 1.0f, 1.0f});

// Gives a window's title the outline every title has: one pixel in the theme's outline colour (a
// light halo round the light theme's dark text, a dark one round the dark theme's light text).
void outline_as_title(platform::Label& title);

// The settings the interface reads (the theme, the tutorial switch); null until set at start-up.
void set_interface_opts(Opts* opts);
Opts* interface_opts();
// The theme of the settings, THEME_LIGHT without settings.
int interface_theme();

// A member of "interface_themeable" that is no themed panel but restyles itself too (the HUD with
// the windows it holds).
class ThemeChangeListener {
 public:
  virtual ~ThemeChangeListener() = default;
  virtual void change_theme(int oldTheme, int newTheme) = 0;
};

// Gives the Gui the look of the theme and restyles every member of "interface_themeable".
void apply_interface_theme(platform::Gui& gui, int oldTheme, int newTheme);
// Restyles every member of "interface_themeable" in the tree.
void restyle_themeables(platform::SceneTree& tree, int oldTheme, int newTheme);

}  // namespace qv
