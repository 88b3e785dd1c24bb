/*
 * Fills the lists and boxes of the new-game window from the settings and writes the choices back
 * when the match is started. Item ids are the link between the two: each list gives its items the
 * very values, or table indices, that the settings use, so fill() selects by id and _start() reads
 * the id back. The player count is derived from the chosen map size and has to be refreshed by
 * show_players() after each change of it. Controls are optional, and a missing one leaves its
 * setting as it was.
 */
#include "game/ui/new_game_menu.h"

#include <algorithm>
#include <random>

#include "game/foundation/opts.h"
#include "game/ui/curtain_control.h"
#include "game/ui/layouts.h"
#include "game/ui/styles.h"
#include "game/ui/ui_random.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"
#include "platform/io/utf8.h"

namespace qv {

namespace {

// Selects the item of `id`; the first item when no item has it (a settings value out of range).
void select_id(platform::OptionButton& list, int id) {
  const int index = list.get_item_index(id);
  list.select(index >= 0 ? index : 0);
}

void select_random(platform::OptionButton& list) {
  // A distribution from 0 to -1 would be undefined behaviour, so an empty list is left alone.
  if (list.get_item_count() == 0) return;
  std::uniform_int_distribution<int> pick(0, list.get_item_count() - 1);
  list.select(pick(ui_random()));
}

bool coin() { return ui_randf(0.0, 1.0) >= 0.5; }

// The id of the chosen item, never outside 0..last (an empty list gives 0).
int chosen_id(const platform::OptionButton& list, int last) {
  const int id = list.get_selected_id();
  // With last = 6, an id of -1 gives 0 and an id of 9 gives 6.
  return id < 0 ? 0 : id > last ? last : id;
}

}  // namespace

NewGameMenu::NewGameMenu(std::string name) : MenuWindow(std::move(name)) {}

void NewGameMenu::_ready() {
  MenuWindow::_ready();
  // Settings put in beforehand win over the shared ones. Both may be null, which fill() allows
  // for.
  if (!settings) settings = interface_opts();
  fill();
}

// Each list is cleared before it is filled, so a repeated call does not double the items. The
// items come first and the stored choices after them, since an id can be selected only once its
// item exists.
void NewGameMenu::fill() {
  if (map_dimensions) {
    map_dimensions->clear();
    for (std::size_t i = 0; i < Opts::MAP_SIZES.size(); ++i) {
      // Whole numbers: a "%0.d"-style format would print nothing for 0.
      map_dimensions->add_item(platform::format_text("%d x %d", {Opts::MAP_SIZES[i].x, Opts::MAP_SIZES[i].y}),
                               static_cast<int>(i));
    }
  }
  if (cloud_colors) {
    cloud_colors->clear();
    for (std::size_t i = 0; i < menu_color_combos().size(); ++i) {
      // The item is added even when the host has no picture for it; skipping it would lose a pair
      // that the settings can name.
      platform::ImageTextureRef picture =
          menuControl && i < menuControl->cloudGrads.size() ? menuControl->cloudGrads[i] : nullptr;
      cloud_colors->add_icon_item(picture, "", static_cast<int>(i));
    }
  }
  const auto fill_levels = [](platform::OptionButton* list, std::initializer_list<std::pair<const char*, int>> items) {
    if (!list) return;
    list->clear();
    for (const auto& [key, id] : items) list->add_item(platform::tr(key), id);
  };
  fill_levels(difficulty, {{"label_easy", Opts::AI_EASY}, {"label_challenging", Opts::AI_MEDIUM}, {"label_hard", Opts::AI_HARD}});
  fill_levels(asteroid_amount, {{"label_low", Opts::QUANTITY_LOW}, {"label_med", Opts::QUANTITY_MED}, {"label_high", Opts::QUANTITY_HIGH}});
  fill_levels(star_amount, {{"label_low", Opts::QUANTITY_LOW}, {"label_med", Opts::QUANTITY_MED}, {"label_high", Opts::QUANTITY_HIGH}});
  if (player) {
    player->clear();
    for (int color = 0; color < 7; ++color) {
      platform::ImageTextureRef picture = menuControl && static_cast<std::size_t>(color) < menuControl->playerColors.size()
                                              ? menuControl->playerColors[static_cast<std::size_t>(color)]
                                              : nullptr;
      player->add_icon_item(picture, "", color);
    }
  }
  if (!settings) {
    // With no settings to show, the count still has to match whatever the map list has selected.
    show_players();
    return;
  }
  const Opts& s = *settings;
  if (map_dimensions) select_id(*map_dimensions, s.mapSize);
  // Has to follow the selection of the map size, which it reads back from the list.
  show_players();
  if (cloud_colors) {
    int found = 0;
    const auto& combos = menu_color_combos();
    for (std::size_t i = 0; i < combos.size(); ++i) {
      // The order within a pair counts: blue with cyan is not found by cyan with blue. A stored
      // pair that is not on offer leaves the first one selected.
      if (combos[i].x == s.mapColor1 && combos[i].y == s.mapColor2) found = static_cast<int>(i);
    }
    cloud_colors->select(found);
  }
  if (allvis) allvis->set_pressed_no_signal(s.allVis);
  // The box shows the opposite of the setting: it is ticked when noFog is false. _start() inverts
  // it again, so the two lines must change together.
  if (nofog) nofog->set_pressed_no_signal(!s.noFog);
  if (alliedai) alliedai->set_pressed_no_signal(s.alliedAI);
  if (difficulty) select_id(*difficulty, s.aiDifficulty);
  if (asteroid_amount) select_id(*asteroid_amount, s.asteroidAmount);
  if (star_amount) select_id(*star_amount, s.starAmount);
  if (player) select_id(*player, s.playerColor);
  // Cut to HANDLE_LENGTH here and again in _start(), so a longer stored handle is neither shown
  // nor written back in full.
  if (playerHandle) playerHandle->set_text(platform::utf8_first_chars(s.playerHandle, static_cast<std::size_t>(HANDLE_LENGTH)));
  if (showtutorial) showtutorial->set_pressed_no_signal(s.showTutorial);
}

void NewGameMenu::show_players() {
  if (!players || !map_dimensions) return;
  const int size = map_dimensions->get_selected_id();
  players->set_text(std::to_string(Opts::get_players_for_map_size(size)));
}

void NewGameMenu::_on_dimension_selected(int /*index*/) {
  ui_click(*this);
  show_players();
}

void NewGameMenu::_click() { ui_click(*this); }

void NewGameMenu::_randomize() {
  ui_click(*this);
  for (platform::OptionButton* list : {map_dimensions, cloud_colors, difficulty, asteroid_amount, star_amount, player}) {
    if (list) select_random(*list);
  }
  // Called directly, so that the count is right whether or not select() reports the change to a
  // handler.
  show_players();
  for (platform::CheckBox* box : {allvis, nofog, alliedai}) {
    // Tossed before the box is checked, so a missing box uses up a random draw as well.
    const bool on = coin();
    if (box) box->set_pressed_no_signal(on);
  }
}

void NewGameMenu::_cancel() {
  ui_click(*this);
  close();
}

void NewGameMenu::_on_help_button_button_up() {
  ui_click(*this);
  if (!menuControl) return;
  std::unique_ptr<HelpDialog> help = make_help_dialog();
  help->set_content(platform::tr("help_new_game"), platform::tr("label_create_game"), menuControl);
  // The host takes over ownership here, so the text has to be set before this call.
  menuControl->add_dialog(std::move(help));
}

// Order matters: the choices go into the settings, the settings into their file, and only then
// does the curtain come, because the match is built from those settings. A failed save is logged
// but does not stop the start.
void NewGameMenu::_start() {
  ui_click(*this);
  if (settings) {
    Opts& s = *settings;
    if (map_dimensions) s.mapSize = chosen_id(*map_dimensions, static_cast<int>(Opts::MAP_SIZES.size()) - 1);
    if (cloud_colors) {
      // The id is limited to 0..10 before it is used as an index, so a list with nothing selected
      // gives the first pair instead of reading outside the table.
      const OptsVector2i pair = menu_color_combos()[static_cast<std::size_t>(
          chosen_id(*cloud_colors, static_cast<int>(menu_color_combos().size()) - 1))];
      s.mapColor1 = pair.x;
      s.mapColor2 = pair.y;
    }
    if (allvis) s.allVis = allvis->is_pressed();
    if (nofog) s.noFog = !nofog->is_pressed();
    if (alliedai) s.alliedAI = alliedai->is_pressed();
    if (difficulty) s.aiDifficulty = chosen_id(*difficulty, Opts::AI_HARD);
    // chosen_id() turns "nothing selected" into 0; the maximum lifts that to QUANTITY_LOW should
    // it lie below.
    if (asteroid_amount) s.asteroidAmount = std::max<int>(Opts::QUANTITY_LOW, chosen_id(*asteroid_amount, Opts::QUANTITY_HIGH));
    if (star_amount) s.starAmount = std::max<int>(Opts::QUANTITY_LOW, chosen_id(*star_amount, Opts::QUANTITY_HIGH));
    if (player) s.playerColor = chosen_id(*player, 6);
    if (playerHandle) s.playerHandle = std::string(platform::utf8_first_chars(playerHandle->get_text(), static_cast<std::size_t>(HANDLE_LENGTH)));
    if (showtutorial) s.showTutorial = showtutorial->is_pressed();
    const platform::Error saved = s.save_settings();
    platform::log_format("Saving Quenvar settings: %d", static_cast<int>(saved));
  }
  if (menuControl) menuControl->instance_curtain();
}

void NewGameMenu::set_disabled(bool value) {
  MenuWindow::set_disabled(value);
  // The element type is spelled out because the list mixes option buttons and check boxes, from
  // which no common pointer type would be deduced.
  for (platform::BaseButton* control : std::initializer_list<platform::BaseButton*>{
           map_dimensions, cloud_colors, difficulty, asteroid_amount, star_amount, player, allvis, nofog, alliedai,
           showtutorial}) {
    if (control) control->set_disabled(value);
  }
  if (playerHandle) playerHandle->set_editable(!value);
  if (buttonRow) {
    // Reaches the direct children of the row; a button nested deeper would keep its state.
    for (platform::Node* child : buttonRow->get_children()) {
      if (auto* button = dynamic_cast<platform::BaseButton*>(child)) button->set_disabled(value);
    }
  }
}

}  // namespace qv
