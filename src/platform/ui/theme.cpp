/*
 * Stores the look of the controls in one table per kind of item and builds the two ready-made
 * themes. Setters and look-ups share one key format, and each getter goes through the same
 * two-step search before applying its own default. The ready-made themes differ only in their
 * palettes, because a single builder turns either palette into the full set of items. The style
 * library at the end is separate: it searches by plain name, with no fallback to another entry.
 */
#include "platform/ui/theme.h"

#include <filesystem>

#include "platform/io/log.h"
#include "platform/io/translation.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/painter.h"

namespace platform {

// "Button" and "normal" give "Button/normal"; the default type gives a key with a leading slash,
// such as "/font_color".
std::string Theme::key(std::string_view type, std::string_view name) {
  std::string k(type);
  k += '/';
  k += name;
  return k;
}

// Tries the type's own entry, then the default type's. For "Label" and "font_color" it looks for
// "Label/font_color" and then "/font_color". The result points into the table, so it stays valid
// only while that entry exists; the getters copy the value out at once.
template <typename T>
const T* Theme::find(const Table<T>& table, std::string_view type, std::string_view name) {
  auto it = table.find(key(type, name));
  if (it != table.end()) return &it->second;
  it = table.find(key("", name));
  return it != table.end() ? &it->second : nullptr;
}

// Replaces an earlier box under the same key. Holders of the old box keep it alive through their
// own reference.
void Theme::set_stylebox(std::string_view type, std::string_view name, StyleBoxRef box) {
  styleboxes_[key(type, name)] = std::move(box);
}
StyleBoxRef Theme::get_stylebox(std::string_view type, std::string_view name) const {
  const StyleBoxRef* box = find(styleboxes_, type, name);
  return box ? *box : nullptr;
}
// Also true when only the default type has the item. It tests for the entry, not the pointer, so a
// null box that was stored counts as present although get_stylebox returns null.
bool Theme::has_stylebox(std::string_view type, std::string_view name) const {
  return find(styleboxes_, type, name) != nullptr;
}

void Theme::set_color(std::string_view type, std::string_view name, Color color) { colors_[key(type, name)] = color; }
Color Theme::get_color(std::string_view type, std::string_view name) const {
  const Color* color = find(colors_, type, name);
  return color ? *color : Color{0.0f, 0.0f, 0.0f, 1.0f};
}
bool Theme::has_color(std::string_view type, std::string_view name) const { return find(colors_, type, name) != nullptr; }

void Theme::set_constant(std::string_view type, std::string_view name, float value) {
  constants_[key(type, name)] = value;
}
// A result of 0 may be a stored value, as with "outline_size" below, or a missing one;
// has_constant tells them apart.
float Theme::get_constant(std::string_view type, std::string_view name) const {
  const float* value = find(constants_, type, name);
  return value ? *value : 0.0f;
}
bool Theme::has_constant(std::string_view type, std::string_view name) const {
  return find(constants_, type, name) != nullptr;
}

void Theme::set_font(std::string_view type, std::string_view name, FontRef font) { fonts_[key(type, name)] = std::move(font); }
// Null has two causes: no entry, or an entry holding an empty font. has_font is true in the second
// case.
FontRef Theme::get_font(std::string_view type, std::string_view name) const {
  const FontRef* font = find(fonts_, type, name);
  return font ? *font : nullptr;
}
bool Theme::has_font(std::string_view type, std::string_view name) const { return find(fonts_, type, name) != nullptr; }

std::string Theme::default_font_path(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  const std::filesystem::path ours = resource_dir() / "fonts" / file;
  // With an error code, exists reports a failure as false instead of throwing, and the look-up
  // goes on to the system path. That path is returned without checking that the file is there.
  std::error_code ec;
  if (std::filesystem::exists(ours, ec)) return ours.string();
  return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

namespace {

// The colours in which the two looks differ. A new field must be filled in both make_light and
// make_dark, and has an effect only once make_theme uses it.
struct Palette {
  Color text;
  Color textDisabled;
  Color textHover;
  Color textPressed;
  Color outline;
  Color panel;
  Color panelBorder;
  Color button;
  Color buttonHover;
  Color buttonPressed;
  Color buttonDisabled;
  Color buttonBorder;
  Color accent;
  Color field;
  Color selection;
};

// The margin is set explicitly, so it replaces the border width as the content's distance from the
// edge rather than adding to it. A border of 2 with a margin of 8 leaves 6 between border and
// content. A margin of 0 is explicit too, since only negative values fall back to the border.
std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border, float borderWidth, float margin) {
  auto box = std::make_shared<StyleBoxFlat>();
  box->bg_color = bg;
  box->border_color = border;
  box->set_border_width_all(borderWidth);
  box->set_content_margin_all(margin);
  return box;
}

// Colours are copied into the boxes and tables, so the palette need not outlive the call. Items
// set for the type "" serve every type without an entry of its own.
std::shared_ptr<Theme> make_theme(RenderingServer& server, const Palette& p) {
  auto theme = std::make_shared<Theme>();
  theme->set_font("", "font", server.load_font(Theme::default_font_path(false), 16));
  theme->set_font("", "bold_font", server.load_font(Theme::default_font_path(true), 16));

  theme->set_color("", "font_color", p.text);
  theme->set_color("", "font_color_disabled", p.textDisabled);
  theme->set_color("", "font_color_hover", p.textHover);
  theme->set_color("", "font_color_pressed", p.textPressed);
  theme->set_color("", "font_outline_color", p.outline);
  theme->set_color("", "selection_color", p.selection);
  theme->set_color("", "caret_color", p.text);
  theme->set_color("", "accent_color", p.accent);

  theme->set_constant("", "separation", 4.0f);
  theme->set_constant("", "hseparation", 4.0f);
  theme->set_constant("", "vseparation", 4.0f);
  theme->set_constant("", "outline_size", 0.0f);
  for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
    theme->set_constant("MarginContainer", side, 0.0f);
  }

  // The default entry gives a frame to types not listed here; the named types below override it
  // under the same item name.
  theme->set_stylebox("", "panel", flat(p.panel, p.panelBorder, 2.0f, 8.0f));
  theme->set_stylebox("Panel", "panel", flat(p.panel, p.panelBorder, 2.0f, 8.0f));
  theme->set_stylebox("PanelContainer", "panel", flat(p.panel, p.panelBorder, 2.0f, 8.0f));
  theme->set_stylebox("TooltipPanel", "panel", flat(p.field, p.accent, 1.0f, 4.0f));
  theme->set_stylebox("PopupMenu", "panel", flat(p.field, p.panelBorder, 1.0f, 2.0f));
  theme->set_stylebox("PopupMenu", "hover", flat(p.selection, p.selection, 0.0f, 2.0f));

  theme->set_stylebox("Button", "normal", flat(p.button, p.buttonBorder, 1.0f, 6.0f));
  theme->set_stylebox("Button", "hover", flat(p.buttonHover, p.accent, 1.0f, 6.0f));
  theme->set_stylebox("Button", "pressed", flat(p.buttonPressed, p.accent, 1.0f, 6.0f));
  theme->set_stylebox("Button", "disabled", flat(p.buttonDisabled, p.buttonBorder, 1.0f, 6.0f));
  // Only a ring 2 wide is drawn, leaving whatever lies under the middle visible. Button and
  // LineEdit share this one object, so changing it through this pointer would alter both.
  auto focus = flat(TRANSPARENT, p.accent, 2.0f, 0.0f);
  focus->draw_center = false;
  theme->set_stylebox("Button", "focus", focus);

  theme->set_stylebox("LineEdit", "normal", flat(p.field, p.buttonBorder, 1.0f, 4.0f));
  theme->set_stylebox("LineEdit", "read_only", flat(p.buttonDisabled, p.buttonBorder, 1.0f, 4.0f));
  theme->set_stylebox("LineEdit", "focus", focus);
  theme->set_stylebox("ItemList", "bg", flat(p.field, p.buttonBorder, 1.0f, 2.0f));
  theme->set_stylebox("ItemList", "selected", flat(p.selection, p.selection, 0.0f, 2.0f));
  theme->set_stylebox("ProgressBar", "bg", flat(p.field, p.buttonBorder, 1.0f, 1.0f));
  theme->set_stylebox("ProgressBar", "fg", flat(p.accent, p.accent, 0.0f, 1.0f));
  theme->set_stylebox("HSlider", "slider", flat(p.field, p.buttonBorder, 1.0f, 2.0f));
  theme->set_stylebox("HSlider", "grabber_area", flat(p.accent, p.accent, 0.0f, 2.0f));
  // The margin of 6 on each side gives this box a minimum size of 12 by 12.
  theme->set_stylebox("HSlider", "grabber", flat(p.button, p.accent, 1.0f, 6.0f));
  theme->set_stylebox("ScrollContainer", "scroll", flat(p.field, p.field, 0.0f, 0.0f));
  theme->set_stylebox("ScrollContainer", "grabber", flat(p.accent, p.accent, 0.0f, 0.0f));
  theme->set_constant("ScrollContainer", "scrollbar_width", 8.0f);
  theme->set_stylebox("CheckBox", "box", flat(p.field, p.buttonBorder, 1.0f, 0.0f));
  theme->set_constant("CheckBox", "check_size", 16.0f);
  // These entries make the look-up return a real box with zero margins that draws nothing. Without
  // them it would find no default item of these names either, and return null.
  theme->set_stylebox("CheckBox", "normal", std::make_shared<StyleBoxEmpty>());
  theme->set_stylebox("CheckBox", "hover", std::make_shared<StyleBoxEmpty>());
  theme->set_stylebox("CheckBox", "pressed", std::make_shared<StyleBoxEmpty>());
  theme->set_stylebox("CheckBox", "disabled", std::make_shared<StyleBoxEmpty>());
  return theme;
}

}  // namespace

// Dark text on pale surfaces, with a white outline colour to contrast with the text.
std::shared_ptr<Theme> Theme::make_light(RenderingServer& server) {
  Palette p;
  p.text = {0.08f, 0.10f, 0.16f, 1.0f};
  p.textDisabled = {0.30f, 0.32f, 0.36f, 1.0f};
  p.textHover = {0.0f, 0.20f, 0.45f, 1.0f};
  p.textPressed = {0.0f, 0.10f, 0.30f, 1.0f};
  p.outline = {1.0f, 1.0f, 1.0f, 1.0f};
  p.panel = {0.85f, 0.90f, 0.97f, 1.0f};
  p.panelBorder = {0.25f, 0.45f, 0.85f, 1.0f};
  p.button = {0.93f, 0.95f, 0.99f, 1.0f};
  p.buttonHover = {0.80f, 0.88f, 1.0f, 1.0f};
  p.buttonPressed = {0.65f, 0.78f, 1.0f, 1.0f};
  p.buttonDisabled = {0.82f, 0.83f, 0.86f, 1.0f};
  p.buttonBorder = {0.45f, 0.55f, 0.75f, 1.0f};
  p.accent = {0.20f, 0.45f, 1.0f, 1.0f};
  p.field = {1.0f, 1.0f, 1.0f, 1.0f};
  p.selection = {0.55f, 0.72f, 1.0f, 1.0f};
  return make_theme(server, p);
}

// The reverse of the light look: pale text on dark green surfaces, with a black outline colour.
std::shared_ptr<Theme> Theme::make_dark(RenderingServer& server) {
  Palette p;
  p.text = {0.88f, 0.95f, 0.90f, 1.0f};
  p.textDisabled = {0.55f, 0.62f, 0.58f, 1.0f};
  p.textHover = {1.0f, 1.0f, 0.75f, 1.0f};
  p.textPressed = {1.0f, 0.85f, 0.40f, 1.0f};
  p.outline = {0.0f, 0.0f, 0.0f, 1.0f};
  p.panel = {0.06f, 0.14f, 0.10f, 1.0f};
  p.panelBorder = {0.20f, 0.65f, 0.40f, 1.0f};
  p.button = {0.10f, 0.20f, 0.15f, 1.0f};
  p.buttonHover = {0.15f, 0.32f, 0.22f, 1.0f};
  p.buttonPressed = {0.22f, 0.42f, 0.28f, 1.0f};
  p.buttonDisabled = {0.10f, 0.12f, 0.11f, 1.0f};
  p.buttonBorder = {0.25f, 0.45f, 0.33f, 1.0f};
  p.accent = {0.35f, 0.90f, 0.55f, 1.0f};
  p.field = {0.03f, 0.07f, 0.05f, 1.0f};
  p.selection = {0.20f, 0.50f, 0.32f, 1.0f};
  return make_theme(server, p);
}

StyleBoxRef StyleLibrary::get(std::string_view name) const {
  auto it = boxes_.find(name);
  // Registered boxes are searched first, so a name that was reported as missing is found normally
  // once it has been added.
  if (it != boxes_.end()) return it->second;
  // emplace reports an insertion only the first time a name is seen, which limits the log to one
  // line per name even if a control asks again and again. The copy into a std::string gives the
  // terminated text that %s needs, which a string_view does not guarantee.
  if (reported_.emplace(std::string(name), true).second) log_format("No style box named \"%s\"", std::string(name).c_str());
  return nullptr;
}

}  // namespace platform
