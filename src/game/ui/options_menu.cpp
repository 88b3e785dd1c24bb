/*
 * Shows the settings in the options window and stores them when confirmed. _confirm() either goes
 * straight to save_and_close() or, for a switch to full screen or a new resolution, first opens
 * the display-change dialog, which works on this window through the DisplayChangeClient methods.
 * Until save_and_close() runs, the display settings keep their old values, and
 * cancel_display_settings() relies on that to go back. The music volume is the exception: it
 * changes with the slider, and close() restores it unless confirmed_ is set.
 */
#include "game/ui/options_menu.h"

#include <initializer_list>
#include <utility>

#include "game/foundation/opts.h"
#include "game/ui/layouts.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

// Selects the item of `id`; the first item when no item has it.
void select_id(platform::OptionButton& list, int id) {
  const int index = list.get_item_index(id);
  list.select(index >= 0 ? index : 0);
}

void fill_quality(platform::OptionButton* list, int selected) {
  if (!list) return;
  list->clear();
  for (const auto& [key, id] : std::initializer_list<std::pair<const char*, int>>{
           {"label_low", Opts::QUALITY_LOW},
           {"label_med", Opts::QUALITY_MED},
           {"label_high", Opts::QUALITY_HIGH},
           {"label_xhigh", Opts::QUALITY_XHIGH}}) {
    list->add_item(platform::tr(key), id);
  }
  select_id(*list, selected);
}

// The callers pass the current setting as the fallback, so a missing list or an empty selection
// writes the setting back unchanged.
int chosen(const platform::OptionButton* list, int fallback) {
  if (!list) return fallback;
  const int id = list->get_selected_id();
  return id < 0 ? fallback : id;
}

}  // namespace

OptionsMenu::OptionsMenu(std::string name) : MenuWindow(std::move(name)) {}

void OptionsMenu::_ready() {
  MenuWindow::_ready();
  if (!settings) settings = interface_opts();
  // Has to be set before fill(), which asks the display for its window mode without a null check.
  if (!display) display = &interface_display();
  fill();
}

void OptionsMenu::fill() {
  if (!settings) return;
  Opts& s = *settings;
  // Read before the sliders are filled, so that nothing a slider reports on the way can get into
  // the volume that close() restores.
  oldVolMusic = s.vol_music();
  if (button_theme) {
    button_theme->clear();
    button_theme->add_item(platform::tr("label_light"), Opts::THEME_LIGHT);
    button_theme->add_item(platform::tr("label_dark"), Opts::THEME_DARK);
    select_id(*button_theme, s.theme());
  }
  if (button_fullscreen) {
    if (s.is_mobile_class()) {
      // The hidden box is ticked, but box_shown() is false, so it cannot ask for a switch to full
      // screen and the resolution list stays disabled.
      button_fullscreen->hide();
      if (label_fullscreen) label_fullscreen->hide();
      button_fullscreen->set_pressed_no_signal(true);
    } else {
      // Shows the real state of the window, which may differ from the stored setting.
      button_fullscreen->set_pressed_no_signal(display->is_fullscreen());
    }
  }
  if (button_resolution) {
    // The options are looked up once and kept in the settings. An item's id is its index in that
    // list, as chosen_resolution() expects.
    if (s.resolution_opts.empty()) s.resolution_opts = s.get_resolution_options();
    button_resolution->clear();
    int found = 0;
    for (std::size_t i = 0; i < s.resolution_opts.size(); ++i) {
      const OptsVector2i size = s.resolution_opts[i];
      button_resolution->add_item(platform::format_text("%d x %d", {size.x, size.y}), static_cast<int>(i));
      if (size == s.resolution && found == 0) found = static_cast<int>(i);
    }
    button_resolution->select(s.resolution_opts.empty() ? -1 : found);
  }
  if (slider_sfx) slider_sfx->set_value(s.vol_sfx());
  if (slider_music) slider_music->set_value(s.vol_music());
  fill_quality(button_particledetail, s.particleDetail);
  fill_quality(button_starquality, s.starQuality());
  fill_quality(button_cloudquality, s.cloudQuality());
  // Comes last, because it depends on the state the box was given above.
  follow_fullscreen_box();
}

bool OptionsMenu::box_shown() const { return button_fullscreen && button_fullscreen->is_visible(); }
bool OptionsMenu::box_ticked() const { return button_fullscreen && button_fullscreen->is_pressed(); }

void OptionsMenu::follow_fullscreen_box() {
  if (!button_resolution) return;
  // A resolution can be chosen only for full screen: the box must be ticked and shown and the
  // window enabled.
  button_resolution->set_disabled(!(box_ticked() && !is_disabled() && box_shown()));
}

OptsVector2i OptionsMenu::chosen_resolution() const {
  // With no options to choose from, the answer is the current render size, so _confirm() sees no
  // change of resolution and opens no dialog for it.
  if (!settings || settings->resolution_opts.empty()) return display ? display->render_size() : OptsVector2i{};
  int index = button_resolution ? button_resolution->get_selected_id() : 0;
  if (index < 0 || static_cast<std::size_t>(index) >= settings->resolution_opts.size()) index = 0;
  return settings->resolution_opts[static_cast<std::size_t>(index)];
}

void OptionsMenu::_fullscreen_pressed(bool /*ticked*/) {
  ui_click(*this);
  follow_fullscreen_box();
}

void OptionsMenu::_on_Music_Slider_value_changed(double value) {
  if (settings) settings->set_vol_music(value);
}

void OptionsMenu::_click() { ui_click(*this); }

void OptionsMenu::_confirm() {
  if (!settings || !display) return;
  // With the box unticked there is nothing to try out: save_and_close() leaves full screen by
  // itself.
  if (box_ticked()) {
    const OptsVector2i wanted = chosen_resolution();
    const OptsVector2i current = display->render_size();
    // Compared with the stored mode. If full screen is stored already and the render size is 1920
    // x 1080, choosing 1280 x 720 still opens the dialog, but with setFullscreen false.
    const bool toFullscreen = !settings->fullscreen && box_shown();
    if (toFullscreen || !(wanted == current)) {
      ui_click(*this);
      if (!menuControl) return;
      std::unique_ptr<Message_DisplayChange> dialog = make_display_change_dialog();
      dialog->optionsMenu = this;
      dialog->setFullscreen = toFullscreen;
      dialog->setResolution = wanted;
      menuControl->add_dialog(std::move(dialog));
      // Nothing has been stored at this point; that is left to save_and_close(), which is why it
      // reads every control itself, the effects volume included.
      return;
    }
  }
  // Set before the click, so the new volume is already in the settings when the click is played.
  if (slider_sfx) settings->set_vol_sfx(slider_sfx->get_value());
  ui_click(*this);
  save_and_close();
}

void OptionsMenu::save_and_close() {
  if (!settings || !display) return;
  Opts& s = *settings;
  if (button_theme) s.set_theme(chosen(button_theme, s.theme()));
  s.fullscreen = box_ticked() && box_shown();
  if (display->is_fullscreen() && !s.fullscreen) display->set_fullscreen(false);
  s.resolution = chosen_resolution();
  // Checked after full screen may have been left: in a window the resolution is only stored, not
  // applied.
  if (display->is_fullscreen() && !(display->render_size() == s.resolution)) display->set_render_size(s.resolution);
  s.particleDetail = chosen(button_particledetail, s.particleDetail);
  s.set_starQuality(chosen(button_starquality, s.starQuality()));
  s.set_cloudQuality(chosen(button_cloudquality, s.cloudQuality()));
  if (slider_sfx) s.set_vol_sfx(slider_sfx->get_value());
  if (slider_music) s.set_vol_music(slider_music->get_value());
  const platform::Error saved = s.save_settings();
  platform::log_format("Saving Quenvar settings: %d", static_cast<int>(saved));
  // Must be set before close(), which would otherwise put the old music volume back over the new
  // one.
  confirmed_ = true;
  close();
}

void OptionsMenu::cancel_display_settings() {
  if (!settings || !display) return;
  // Stored as windowed but ticked means that the trial was a switch to full screen, so the way
  // back is to the window. Otherwise only the resolution was tried, and the stored one is applied
  // again.
  if (!settings->fullscreen && box_ticked() && box_shown()) {
    // Announced before the mode changes, because leaving full screen is what brings the resize it
    // waits for.
    display->set_render_size_on_next_resize(display->window_size());
    display->set_fullscreen(false);
  } else {
    display->set_render_size(settings->resolution);
  }
}

void OptionsMenu::set_fullscreen(bool on) {
  if (display) display->set_fullscreen(on);
}
void OptionsMenu::set_render_size(OptsVector2i size) {
  if (display) display->set_render_size(size);
}
void OptionsMenu::set_render_size_on_next_resize(OptsVector2i size) {
  if (display) display->set_render_size_on_next_resize(size);
}

void OptionsMenu::_cancel() {
  ui_click(*this);
  close();
}

void OptionsMenu::close() {
  if (is_closing()) return;
  // Whatever closes the window without confirming, the music goes back to its stored volume.
  if (!confirmed_ && settings) settings->set_vol_music(oldVolMusic);
  MenuWindow::close();
}

void OptionsMenu::_on_help_button_button_up() {
  ui_click(*this);
  if (!menuControl) return;
  std::unique_ptr<HelpDialog> help = make_help_dialog();
  help->set_content(platform::tr("help_options"), platform::tr("label_options"), menuControl);
  menuControl->add_dialog(std::move(help));
}

// The base call comes first because follow_fullscreen_box() reads is_disabled(). The resolution
// list is left to that method, since enabling the window must not enable the list while the box is
// unticked.
void OptionsMenu::set_disabled(bool value) {
  MenuWindow::set_disabled(value);
  for (platform::BaseButton* control : std::initializer_list<platform::BaseButton*>{
           button_fullscreen, button_theme, button_particledetail, button_starquality, button_cloudquality,
           okay_button, cancel_button, help_button}) {
    if (control) control->set_disabled(value);
  }
  for (platform::HSlider* slider : {slider_sfx, slider_music}) {
    if (slider) slider->set_editable(!value);
  }
  follow_fullscreen_box();
}

}  // namespace qv
