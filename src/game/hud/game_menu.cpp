/*
 * Builds the pause menu of a running match and carries out what its buttons ask for. The two
 * toggle buttons go through window_button, which swaps the window held in `menu`, while leaving
 * for the main menu and quitting first raise a confirmation dialog. Saving goes through a nested
 * saver that gathers what the board and the HUD show at that moment. The HUD and the match are
 * found by climbing the tree on demand, so both can be null. Resuming restores the music, the HUD
 * and the tree's pause state before the menu closes.
 */
#include "game/hud/game_menu.h"

#include <memory>

#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/grid_control.h"
#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/generation/qvio_saves.h"
#include "game/generation/save_game.h"
#include "game/ui/curtain_control.h"
#include "game/hud/hud.h"
#include "game/hud/minimap.h"
#include "game/hud/side_panel.h"
#include "game/match/game.h"
#include "game/ui/layouts.h"
#include "game/ui/load_save_menu.h"
#include "game/ui/menu_layouts.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

InGameMenu::InGameMenu(std::string name) : MenuWindow(std::move(name)) {
  // The tree is paused while this menu is up; in Process mode the menu keeps running, so its
  // buttons and animations do not freeze with the match.
  set_pause_mode(platform::PauseMode::Process);
}

HUD* InGameMenu::hud() const {
  // Two levels up once shown; while a transition holds the menu it stands between.
  for (platform::Node* up = get_parent(); up; up = up->get_parent()) {
    if (auto* h = dynamic_cast<HUD*>(up)) return h;
  }
  return nullptr;
}

Game* InGameMenu::game() const {
  HUD* h = hud();
  return h ? h->game : nullptr;
}

// Without a match this is false, so save and load stay locked rather than open by default.
bool InGameMenu::local_turn() const {
  const Game* g = game();
  return g && g->is_local_turn();
}

void InGameMenu::_ready() {
  if (Music* music = Music::find(*this)) music->play_ingamemenu();
  MenuWindow::_ready();
  // The turn is checked here for the first display and again in set_disabled whenever the menu is
  // locked or unlocked.
  if (button_saveload && !local_turn()) button_saveload->set_disabled(true);
}

void InGameMenu::_display(ControlTransition* transition) {
  MenuWindow::_display(transition);
  if (auto* resume = dynamic_cast<platform::Control*>(button_resume)) resume->grab_focus();
}

// Passes the state to the open window, then to the buttons, then to the base class. Unlocking is
// not uniform: set_disabled(false) during an opponent's turn enables resume, options and the rest,
// but save/load gets false || true and stays disabled.
void InGameMenu::set_disabled(bool value) {
  if (MenuWindow* open = menu.get()) open->set_disabled(value);
  if (buttons) {
    for (platform::Node* child : buttons->get_children()) {
      auto* button = dynamic_cast<platform::BaseButton*>(child);
      if (!button) continue;
      // Save and load stays locked outside the local player's turn.
      if (button == button_saveload) button->set_disabled(value || !local_turn());
      else button->set_disabled(value);
    }
  }
  MenuWindow::set_disabled(value);
  disabled_ = value;
}

// Also reached from the menu key through leave(). close() does none of these steps, so a path that
// calls close() alone leaves the tree paused and the HUD disabled. enable_hud is a request: the
// HUD stays locked if something else still holds it.
void InGameMenu::_resume() {
  ui_click(*this);
  if (Music* music = Music::find(*this)) music->play_game();
  if (HUD* h = hud()) h->enable_hud();
  if (platform::SceneTree* tree = get_tree()) tree->set_pause(false);
  close();
}

// Serves both toggle buttons, for pressing and for releasing. Pressing options while the save
// window is open closes that window, releases the save button and opens the options; pressing
// options again arrives with `pressed` false and just closes. The other button is released without
// a signal, because its handler would otherwise run this function again, with a second click and a
// second close.
void InGameMenu::window_button(platform::BaseButton* button, platform::BaseButton* other, bool pressed,
                               const char* scene) {
  ui_click(*this);
  if (MenuWindow* open = menu.get()) open->close();
  if (!pressed) return;
  if (other && other->is_pressed()) other->set_pressed_no_signal(false);
  platform::SceneTree* tree = get_tree();
  std::unique_ptr<MenuWindow> window = tree ? tree->scenes().instantiate_as<MenuWindow>(scene) : nullptr;
  if (!window) {
    platform::log_format("InGameMenu: no window \"%s\"", scene);
    // With no window to show, the button must not stay pressed as if one were open.
    if (button) button->set_pressed_no_signal(false);
    return;
  }
  // The links back to this menu are set before the window enters the tree, so they are in place by
  // then. The saver is a member of the menu and lives as long as it does.
  window->menuControl = this;
  window->hostButton = platform::Weak<platform::BaseButton>(button);
  if (auto* saves = dynamic_cast<LoadSaveMenu*>(window.get())) saves->saver = &saver_;
  menu = platform::Weak<MenuWindow>(windowArea->add_child(std::move(window)));
}

// Fills the view from whatever parts exist and leaves the defaults of SaveView for the others.
// Without a match it fails before any file is written.
platform::Error InGameMenu::MatchSaver::save_game(const std::string& fileName) {
  const Game* match = menu_->game();
  if (!match) return platform::ERR_INVALID_PARAMETER;
  SaveView view;
  if (const Music* music = Music::find(*menu_)) view.musicStopped = music->gameStopped;
  if (const auto* board = match->get_node_as<BoardView>("BoardView")) {
    if (board->grid) view.gridVisible = board->grid->is_visible();
    if (board->camera) {
      view.zoomToAttacks = board->camera->zoomToAttacks;
      view.camLoc = board->camera->position;
      view.camZoom = board->camera->zoom;
    }
  }
  if (const auto* badges = match->get_node_as<platform::Control>("QuickInfo")) view.quickInfoVisible = badges->is_visible();
  // The preview in the header is the minimap's picture.
  if (const HUD* h = menu_->hud(); h && h->infoView && h->infoView->mapDisplay)
    view.previewRGB = h->infoView->mapDisplay->picture_rgb(view.previewWidth, view.previewHeight);
  return QVIOSaves::save_file(*match, fileName, view);
}

void InGameMenu::_saveload(bool pressed) { window_button(button_saveload, button_options, pressed, SCENE_LOAD_SAVE); }
void InGameMenu::_options(bool pressed) { window_button(button_options, button_saveload, pressed, SCENE_OPTIONS); }

void InGameMenu::_mainmenu() {
  ui_click(*this);
  MessageDialog* box = message(platform::tr("message_return_mainmenu"), platform::tr("label_mainmenu"));
  box->set_positive_button(MethodRef(this, "return_to_mainmenu", [this, box](const MethodArgs&) { return_to_mainmenu(box); }),
                           platform::tr("label_yes"));
  box->set_negative_button(MethodRef(this, "close_dialog", [this, box](const MethodArgs&) { close_dialog(box); }));
}

void InGameMenu::_quit() {
  ui_click(*this);
  MessageDialog* box = message(platform::tr("message_quit"), platform::tr("label_quit"));
  // Unlike the main menu dialog, the yes answer leaves the box open, since the program ends with
  // it.
  box->set_positive_button(MethodRef(this, "quit_game", [this](const MethodArgs&) { quit_game(); }), platform::tr("label_yes"));
  box->set_negative_button(MethodRef(this, "close_dialog", [this, box](const MethodArgs&) { close_dialog(box); }));
}

// The dialog closes before the curtain is made: a dialog host may be enabled as its last dialog
// starts to close, which would undo the lock that instance_curtain puts on the menu.
void InGameMenu::return_to_mainmenu(platform::Control* dialog) {
  if (Music* music = Music::find(*this)) music->play_mainmenu();
  close_dialog(dialog);
  // The curtain waits for the match's workers before it has the main menu loaded.
  if (CurtainControl* curtain = instance_curtain()) curtain->display_logo();
}

CurtainControl* InGameMenu::instance_curtain() {
  set_disabled(true);
  std::unique_ptr<CurtainControl> curtain = make_curtain_control(true);
  curtain->set_menu_control(this);
  HUD* h = hud();
  // Inside a HUD the curtain gets the HUD's own area and so is no child of this menu; otherwise
  // the menu itself holds it.
  platform::Node* area = h && h->curtainArea ? static_cast<platform::Node*>(h->curtainArea) : this;
  return area->add_child(std::move(curtain));
}

void InGameMenu::quit_game() {
  // Blocks until the match's workers have ended, so that none of them is still running on the
  // match when the tree quits.
  if (Game* g = game()) g->finish_threads_and_block();
  const Opts* settings = interface_opts();
  const platform::Error result = settings ? settings->save_settings() : platform::FAILED;
  platform::log_format("Saving settings: %d", static_cast<int>(result));
  if (platform::SceneTree* tree = get_tree()) tree->quit(0);
}

// A second call during the closing animation does nothing. Transitions still running in the two
// areas are stopped, and playOnStart is cleared so that they do not start over if the menu enters
// the tree again inside its closing transition.
void InGameMenu::close() {
  if (is_closing()) return;
  for (platform::Control* area : {windowArea, dialogs}) {
    if (!area) continue;
    for (platform::Node* child : area->get_children()) {
      if (auto* t = dynamic_cast<ControlTransition*>(child)) {
        t->pause();
        t->playOnStart = false;
      }
    }
  }
  // close() does not lift the pause, so the closing animation has to run in a paused tree as well.
  if (outAnim) outAnim->set_pause_mode(platform::PauseMode::Process);
  MenuWindow::close();
}

// Sizes are set before the base class sorts, so that its pass already works with the new column.
void InGameMenu::_sort_children() {
  const MainMenuLayout layout = lay_out_main_menu(get_size());
  if (buttons != nullptr) {
    size_button_column(*buttons, layout);
    if (auto* content = dynamic_cast<platform::Control*>(buttons->get_parent()))
      content->add_constant_override("separation", layout.compact ? 16.0f : 24.0f);
  }
  MenuWindow::_sort_children();
}

}  // namespace qv

namespace qv {

std::unique_ptr<InGameMenu> make_ingame_menu() {
  using platform::Button;
  auto made = std::make_unique<InGameMenu>();
  InGameMenu& m = *made;
  m.set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // A window like the others: a change of theme restyles it while it is open.
  m.add_to_group("interface_themeable");
  auto* content = m.add_child(std::make_unique<platform::HBoxContainer>("Content"));
  content->add_constant_override("separation", 24.0f);
  auto* column = content->add_child(std::make_unique<platform::VBoxContainer>("Buttons"));
  column->set_alignment(platform::BoxContainer::Alignment::Center);
  column->add_constant_override("separation", 10.0f);
  m.buttons = column;
  // The column owns the button; the returned pointer is only for wiring. Toggle buttons stay
  // pressed while their window is open.
  const auto button = [column](const char* name, const char* key, bool toggle) {
    auto* b = column->add_child(std::make_unique<Button>(name, platform::tr(key)));
    b->set_custom_minimum_size({220.0f, 38.0f});
    b->set_toggle_mode(toggle);
    return b;
  };
  m.button_resume = button("Button_Resume", "label_resume", false);
  m.button_saveload = button("Button_SaveLoad", "label_saveload", true);
  m.button_options = button("Button_Options", "label_options", true);
  m.button_mainmenu = button("Button_MainMenu", "label_mainmenu", false);
  m.button_quit = button("Button_Quit", "label_quit", false);
  auto* windows = content->add_child(std::make_unique<WindowArea>("WindowArea"));
  windows->set_h_size_flags(platform::SIZE_EXPAND_FILL);
  // The area itself lets the mouse through, so its empty parts do not swallow clicks.
  windows->set_mouse_filter(platform::MouseFilter::Ignore);
  m.windowArea = windows;
  auto* dialogArea = m.add_child(std::make_unique<WindowArea>("DialogArea"));
  dialogArea->set_mouse_filter(platform::MouseFilter::Ignore);
  m.dialogs = dialogArea;
  m.button_resume->pressed.connect(&m, &InGameMenu::_resume);
  m.button_saveload->toggled.connect(&m, &InGameMenu::_saveload);
  m.button_options->toggled.connect(&m, &InGameMenu::_options);
  m.button_mainmenu->pressed.connect(&m, &InGameMenu::_mainmenu);
  m.button_quit->pressed.connect(&m, &InGameMenu::_quit);
  // The intro takes the menu into itself while it plays, and the tree is paused by then.
  auto intro = make_window_column_wipe();
  intro->set_pause_mode(platform::PauseMode::Process);
  m.add_child(std::move(intro));
  return made;
}

}  // namespace qv
