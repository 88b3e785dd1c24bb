#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/canvas.h"
#include "platform/ui/style_box.h"

namespace platform {

class RenderingServer;

// The look of the interface: style boxes, colours, fonts and numbers, each by item name and control
// type ("normal" of "Button", "font_color" of "Label"). A look-up for a type that lacks the item
// falls back to the item of the type "" (the theme's default for every type).
class Theme {
 public:
  void set_stylebox(std::string_view type, std::string_view name, StyleBoxRef box);
  StyleBoxRef get_stylebox(std::string_view type, std::string_view name) const;
  bool has_stylebox(std::string_view type, std::string_view name) const;

  void set_color(std::string_view type, std::string_view name, Color color);
  // Opaque black when neither the type nor the default has it.
  Color get_color(std::string_view type, std::string_view name) const;
  bool has_color(std::string_view type, std::string_view name) const;

  void set_constant(std::string_view type, std::string_view name, float value);
  float get_constant(std::string_view type, std::string_view name) const;  // 0 when missing
  bool has_constant(std::string_view type, std::string_view name) const;

  void set_font(std::string_view type, std::string_view name, FontRef font);
  FontRef get_font(std::string_view type, std::string_view name) const;
  bool has_font(std::string_view type, std::string_view name) const;

  // The interface's two looks. Fonts come from `server` (a font that cannot be loaded leaves the
  // item empty, and text then takes no room and is not drawn).
  static std::shared_ptr<Theme> make_light(RenderingServer& server);
  static std::shared_ptr<Theme> make_dark(RenderingServer& server);

  // The regular and the bold font file the themes use.
  static std::string default_font_path(bool bold = false);

 private:
  template <typename T>
  using Table = std::map<std::string, T, std::less<>>;
  static std::string key(std::string_view type, std::string_view name);
  template <typename T>
  static const T* find(const Table<T>& table, std::string_view type, std::string_view name);

  Table<StyleBoxRef> styleboxes_;
  Table<Color> colors_;
  Table<float> constants_;
  Table<FontRef> fonts_;
};

using ThemeRef = std::shared_ptr<const Theme>;

// Style boxes by resource name ("styles/window/window_blue"), which the game registers once and
// its controls ask for by name.
class StyleLibrary {
 public:
  void add(std::string name, StyleBoxRef box) { boxes_[std::move(name)] = std::move(box); }
  // Null (with a log line, once per name) when the name is unknown.
  StyleBoxRef get(std::string_view name) const;
  bool has(std::string_view name) const { return boxes_.find(name) != boxes_.end(); }

 private:
  std::map<std::string, StyleBoxRef, std::less<>> boxes_;
  mutable std::map<std::string, bool, std::less<>> reported_;
};

}  // namespace platform
