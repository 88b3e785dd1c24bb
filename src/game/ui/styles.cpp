/*
 * Builds the drawn styles of the interface and switches it between the light and the dark theme.
 * Each style is a small picture painted pixel by pixel and stretched as a nine-patch; the whole
 * library is made at the first call of game_styles() and shared afterwards. The window fills are
 * named constants because window_fill_color() hands out the same colours that the pictures use,
 * which gives readable_on() a true background to measure against. A theme change sets the new
 * theme first and then tells the nodes that restyle themselves.
 */
#include "game/ui/styles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/foundation/opts.h"
#include "game/ui/themed.h"
#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"

namespace qv {

namespace {

using platform::Color;

// A square picture for a nine-patch: a border `border` pixels wide around a fill, with a soft
// outer glow when `glow` is set.
platform::Image frame_picture(int size, int border, Color edge, Color fill, bool glow) {
  platform::Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int d = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      Color c = fill;
      // Counted from the outside, a glowing frame with a border of 2 has d = 0 and 1 as glow at
      // 0.35 and 0.7 alpha, d = 2 and 3 as solid border, and the fill from d = 4. Without glow the
      // border starts at d = 0.
      if (glow && d < 2) {
        c = edge;
        c.a = d == 0 ? 0.35f : 0.7f;
      } else if (d < (glow ? 2 : 0) + border) {
        c = edge;
      }
      image.set_pixel(x, y, {platform::to_byte(c.r), platform::to_byte(c.g), platform::to_byte(c.b), platform::to_byte(c.a)});
    }
  }
  return image;
}

platform::StyleBoxRef nine_patch(Color edge, Color fill, int border, bool glow, float margin) {
  auto box = std::make_shared<platform::StyleBoxTexture>();
  const int size = 24;
  box->texture = platform::ImageTexture::from_image(frame_picture(size, border, edge, fill, glow), true);
  // The slice takes in glow, border and two pixels of fill, so that stretching does not touch the
  // frame. A plain border of 3 gives 5, which leaves 14 of the 24 pixels to stretch; a glowing
  // border of 2 gives 6 and leaves 12.
  const float slice = static_cast<float>(border + (glow ? 2 : 0) + 2);
  box->slice = {slice, slice, slice, slice};
  box->set_content_margin_all(margin);
  return box;
}

constexpr Color WINDOW_BLUE_FILL{0.86f, 0.91f, 0.98f, 1.0f};
constexpr Color WINDOW_YELLOW_FILL{0.99f, 0.95f, 0.82f, 1.0f};
constexpr Color WINDOW_DARK_GREEN_FILL{0.05f, 0.13f, 0.09f, 1.0f};
constexpr Color WINDOW_DARK_YELLOW_FILL{0.15f, 0.12f, 0.03f, 1.0f};

// Turns an sRGB channel into linear light, with the straight part of the curve near black.
// Luminance has to be summed from linear values, not from the stored ones.
float channel_luminance(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(Color c) {
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126f * channel_luminance(c.r) + 0.7152f * channel_luminance(c.g) + 0.0722f * channel_luminance(c.b);
}
// The order of the arguments does not matter. Equal colours give 1; black and white give 1.05 /
// 0.05 = 21.
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

platform::StyleLibrary make_styles() {
  platform::StyleLibrary lib;
  // Windows are opaque: nothing of the board, its badges or the menus behind shows through.
  lib.add("styles/window/window_blue", nine_patch({0.25f, 0.5f, 1.0f, 1.0f}, WINDOW_BLUE_FILL, 3, false, 14.0f));
  lib.add("styles/window/window_yellow", nine_patch({1.0f, 0.78f, 0.1f, 1.0f}, WINDOW_YELLOW_FILL, 3, false, 14.0f));
  lib.add("styles/window/window_dark_green", nine_patch({0.2f, 0.7f, 0.42f, 1.0f}, WINDOW_DARK_GREEN_FILL, 3, false, 14.0f));
  lib.add("styles/window/window_dark_yellow", nine_patch({0.95f, 0.75f, 0.1f, 1.0f}, WINDOW_DARK_YELLOW_FILL, 3, false, 14.0f));
  // The music player's panels.
  lib.add("styles/window/MusicPlayer", nine_patch({0.25f, 0.5f, 1.0f, 1.0f}, WINDOW_BLUE_FILL, 3, false, 10.0f));
  lib.add("styles/window/MusicPlayer_Dark", nine_patch({0.2f, 0.7f, 0.42f, 1.0f}, WINDOW_DARK_GREEN_FILL, 3, false, 10.0f));
  const struct {
    const char* name;
    Color color;
  } frames[] = {
      {"blue", {0.2f, 0.45f, 1.0f, 1.0f}},   {"purple", {0.6f, 0.25f, 1.0f, 1.0f}}, {"yellow", {1.0f, 0.9f, 0.1f, 1.0f}},
      {"green", {0.15f, 0.85f, 0.3f, 1.0f}}, {"orange", {1.0f, 0.5f, 0.05f, 1.0f}}, {"red", {1.0f, 0.15f, 0.1f, 1.0f}},
      {"gray", {0.55f, 0.57f, 0.6f, 1.0f}},  {"cyan", {0.1f, 0.9f, 1.0f, 1.0f}},
  };
  // Not quite opaque, unlike the windows: a little of what lies behind a framed button shows
  // through.
  const Color inside{0.04f, 0.06f, 0.1f, 0.85f};
  // Each colour is added twice under related names, such as framebutton_blue and
  // framebutton_blue_glow.
  for (const auto& f : frames) {
    const std::string base = std::string("styles/button/frame/framebutton_") + f.name;
    lib.add(base, nine_patch(f.color, inside, 2, false, 6.0f));
    lib.add(base + "_glow", nine_patch(f.color, inside, 2, true, 6.0f));
  }
  return lib;
}

// Returns the pointer by reference, so that one function serves both the setter and the getters.
// It starts as null and does not own the settings.
Opts*& opts_slot() {
  static Opts* opts = nullptr;
  return opts;
}

}  // namespace

const platform::StyleLibrary& game_styles() {
  static const platform::StyleLibrary lib = make_styles();
  return lib;
}

platform::Color window_fill_color(bool highlight, int theme) {
  // A theme value other than THEME_DARK counts as light, as it does in apply_interface_theme().
  if (theme == Opts::THEME_DARK) return highlight ? WINDOW_DARK_YELLOW_FILL : WINDOW_DARK_GREEN_FILL;
  return highlight ? WINDOW_YELLOW_FILL : WINDOW_BLUE_FILL;
}

platform::Color readable_on(platform::Color text, platform::Color background, float ratio) {
  const float behind = luminance(background);
  // Towards black on a light background, towards white on a dark one, in small steps, a little
  // past the ratio: the screen shows both colours rounded to 8 bits a channel.
  const bool darken = behind > 0.18f;
  const float aim = ratio * 1.02f;
  Color c = text;
  // Text that is readable already comes back unchanged. The limit ends the search for a ratio that
  // cannot be reached; after 40 steps a darkened channel is down to about 1.5 percent. Alpha is
  // not touched.
  for (int step = 0; step < 40 && contrast(luminance(c), behind) < aim; ++step) {
    if (darken) {
      c.r *= 0.9f;
      c.g *= 0.9f;
      c.b *= 0.9f;
    } else {
      // Covers a tenth of the remaining way to white, so a channel cannot pass 1: 0.5 becomes
      // 0.55, then 0.595.
      c.r += (1.0f - c.r) * 0.1f;
      c.g += (1.0f - c.g) * 0.1f;
      c.b += (1.0f - c.b) * 0.1f;
    }
  }
  return c;
}

platform::Color outline_color(int theme, platform::Color tint) {
  const Color base = theme == Opts::THEME_DARK ? Color{0.0f, 0.0f, 0.0f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f};
  // On the light theme the result is the tint itself. On the dark theme black stays black under
  // any tint, and only the tint's alpha has an effect.
  return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

void outline_as_title(platform::Label& title) { title.add_constant_override("outline_size", 1.0f); }

void set_interface_opts(Opts* opts) { opts_slot() = opts; }
Opts* interface_opts() { return opts_slot(); }
// Light until settings have been set, so styling can be asked for before they exist.
int interface_theme() { return opts_slot() ? opts_slot()->theme() : Opts::THEME_LIGHT; }

void apply_interface_theme(platform::Gui& gui, int oldTheme, int newTheme) {
  // The new theme is in place before the nodes are told, so one that looks at the gui while
  // restyling finds the new one.
  gui.set_theme(newTheme == Opts::THEME_DARK ? platform::Theme::make_dark(gui.server())
                                             : platform::Theme::make_light(gui.server()));
  restyle_themeables(gui.tree(), oldTheme, newTheme);
}

void restyle_themeables(platform::SceneTree& tree, int oldTheme, int newTheme) {
  tree.for_each_in_group("interface_themeable", [&](platform::Node& node) {
    // A panel is tried first and a listener only otherwise, so a node that is both is told once.
    // Other members of the group are passed over.
    if (auto* panel = dynamic_cast<PanelContainer_Themeable*>(&node)) panel->change_theme(oldTheme, newTheme);
    else if (auto* listener = dynamic_cast<ThemeChangeListener*>(&node)) listener->change_theme(oldTheme, newTheme);
  });
}

}  // namespace qv
