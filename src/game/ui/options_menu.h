#pragma once

#include <string>

#include "game/ui/dialogs.h"
#include "game/ui/display.h"
#include "game/ui/menu_window.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/lists.h"
#include "platform/ui/range.h"

namespace qv {

class Opts;

// The settings window: theme, full screen and resolution, the two volumes and the three detail
// levels. The music volume follows its slider at once; everything else is stored, and the settings
// file written, only when confirmed. A new window mode or resolution is tried out first and has to
// be kept in the display-change dialog. Closing without confirming (cancel button, cancel key or
// the host's button) puts the music volume back to what it was when the window opened.
// Built by make_options_menu.
class OptionsMenu : public MenuWindow, public DisplayChangeClient {
 public:
  explicit OptionsMenu(std::string name = "OptionsMenu");

  // The settings edited and the window changed; the interface's when none is set before the
  // window enters the tree.
  Opts* settings = nullptr;
  Display* display = nullptr;

  platform::OptionButton* button_theme = nullptr;
  platform::CheckBox* button_fullscreen = nullptr;
  platform::Label* label_fullscreen = nullptr;
  platform::OptionButton* button_resolution = nullptr;
  platform::HSlider* slider_sfx = nullptr;
  platform::HSlider* slider_music = nullptr;
  platform::OptionButton* button_particledetail = nullptr;
  platform::OptionButton* button_starquality = nullptr;
  platform::OptionButton* button_cloudquality = nullptr;
  platform::Button* okay_button = nullptr;
  platform::Button* cancel_button = nullptr;
  platform::Button* help_button = nullptr;

  double oldVolMusic = 1.0;

  void set_disabled(bool value) override;
  void close() override;

  // Handlers.
  void _confirm();
  void _cancel();
  void _on_help_button_button_up();
  void _fullscreen_pressed(bool ticked);
  void _on_Music_Slider_value_changed(double value);
  void _click();

  // --- display-change dialog ---
  void save_and_close() override;
  void cancel_display_settings() override;
  DialogHost* dialog_host() override { return menuControl; }
  void set_fullscreen(bool on) override;
  void set_render_size(OptsVector2i size) override;
  void set_render_size_on_next_resize(OptsVector2i size) override;

 protected:
  void _ready() override;

 private:
  void fill();
  void follow_fullscreen_box();
  bool box_shown() const;
  bool box_ticked() const;
  OptsVector2i chosen_resolution() const;
  bool confirmed_ = false;
};

}  // namespace qv
