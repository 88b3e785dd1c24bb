/*
 * Runs the main menu and the credits window. The five window buttons share window_button, which
 * closes the open window, creates the next one by its scene name and ties it to its button; the
 * weak pointer menu follows the open window without owning it. Positions are computed from the
 * menu's size and applied again when that changes. _process holds the title back for a delay and
 * then reveals it once. Credits pauses the menu music while open, through window_button, and
 * starts it again on closing.
 */
#include "game/ui/main_menu.h"

#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/ui/curtain_control.h"
#include "game/ui/menu_layouts.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/gui.h"

namespace qv {

MainMenu::MainMenu(std::string name) : platform::Control(std::move(name)) {}

// One opener shared by the whole program and set by assigning to the returned reference. It is
// empty until then, so callers test it first.
std::function<void(const std::string&)>& MainMenu::web_opener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}

void MainMenu::_ready() {
  if (Music* music = Music::find(*this)) music->play_mainmenu();
  if (version) version->set_text(platform::format_text("v%s", {QV::VERSION}));
  if (auto* curtain = get_node_as<CurtainControl>("CurtainArea/CurtainControl")) {
    curtain->set_menu_control(this);
    if (curtain->error.empty()) {
      curtain->display_logo();
      // The title waits longer when the intro runs, by the intro's own delay.
      if (curtain->initialIntro) titleDelay += CurtainControl::gameIntroDelay;
    } else {
      curtain->set_label(platform::tr("label_error"));
    }
  }
  cloudGrads = make_cloud_gradients();
  playerColors = make_player_color_strips();
  if (title) title->hide();
}

void MainMenu::_layout_children() {
  if (get_size() != laidOutFor_) {
    // Recorded before the layout is applied, so a layout pass set off by the new offsets finds the
    // size unchanged and does not compute it again. The base call comes last to place the children
    // by those offsets.
    laidOutFor_ = get_size();
    apply_layout(lay_out_main_menu(get_size()));
  }
  platform::Control::_layout_children();
}

void MainMenu::apply_layout(const MainMenuLayout& layout) {
  if (title) {
    // The title is moved through the band around it. If its parent is the menu itself, the offsets
    // are left alone, as they would move the whole screen.
    if (auto* band = dynamic_cast<platform::Control*>(title->get_parent()); band && band != this) {
      band->set_offset(platform::SIDE_TOP, layout.titleTop);
      band->set_offset(platform::SIDE_BOTTOM, layout.titleBottom);
    }
    platform::Gui* gui = platform::Gui::of(get_tree());
    if (gui && layout.titleFont != titleFontSize_) {
      if (platform::FontRef font = gui->server().load_font(platform::Theme::default_font_path(true), layout.titleFont)) {
        title->add_font_override("font", std::move(font));
        // Noted only once the font has loaded, so after a failure the next change of size tries
        // again.
        titleFontSize_ = layout.titleFont;
      }
    }
  }
  if (buttonColumn) {
    const int count = static_cast<int>(buttonColumn->get_child_count());
    buttonColumn->set_offsets(layout.buttons.x, layout.buttons.y, layout.buttons.x + layout.button.x,
                              layout.buttons.y + layout.column_height(count));
    size_button_column(*buttonColumn, layout);
  }
  if (version) {
    version->set_offsets(layout.versionFrom.x, layout.versionFrom.y, layout.versionTo.x, layout.versionTo.y);
    version->set_align(layout.versionLeft ? platform::HAlign::Left : platform::HAlign::Right);
  }
  if (windowArea) {
    // These two offsets count from the right and bottom edges, hence the subtraction: a right edge
    // at 1900 in a menu 1920 wide becomes -20.
    windowArea->set_offsets(layout.windowsFrom.x, layout.windowsFrom.y, layout.windowsTo.x - get_size().x,
                            layout.windowsTo.y - get_size().y);
  }
}

void MainMenu::_process(double delta) {
  if (titleShown_) return;
  titleTme += delta;
  if (titleTme < titleDelay) return;
  // Set before the null check, so a menu without a title also stops counting here.
  titleShown_ = true;
  if (!title) return;
  title->show();
  if (auto* blinds = title->find_node_as<ControlTrans_Blinds>("ControlTrans_Blinds")) {
    blinds->set_control(title);
    blinds->play();
  }
}

void MainMenu::_input(const platform::InputEvent& event) {
  platform::SceneTree* tree = get_tree();
  if (!tree) return;
  const platform::Input& input = tree->get_input();
  for (const std::string& action : input.map().actions_of(event)) {
    // Takes actions whose names begin with "error_" and passes on the rest of the name, so
    // "error_x" shows error("x"). Only the first match is used, and the event is then marked as
    // handled.
    if (action.rfind("error_", 0) != 0 || !input.event_is_action_pressed(event, action)) continue;
    MessageDialog* box = error(action.substr(6));
    if (box && box->anim.get()) box->anim->frame_step(0.001);
    tree->set_input_as_handled();
    return;
  }
}

void MainMenu::set_disabled(bool value) {
  if (MenuWindow* window = menu.get()) window->set_disabled(value);
  if (buttonColumn) {
    for (platform::Node* child : buttonColumn->get_children()) {
      if (auto* button = dynamic_cast<platform::BaseButton*>(child)) button->set_disabled(value);
    }
  }
  // Kept for windows opened later: window_button passes it on to each new one.
  disabled_ = value;
}

// Blocks the menu and its open window before the curtain goes up; nothing in this function lifts
// the block again. The area owns the curtain, and the caller gets a pointer for setting it up.
CurtainControl* MainMenu::instance_curtain() {
  set_disabled(true);
  std::unique_ptr<CurtainControl> curtain = make_curtain_control(true);
  curtain->set_menu_control(this);
  platform::Node* area = curtainArea ? static_cast<platform::Node*>(curtainArea) : this;
  return area->add_child(std::move(curtain));
}

void MainMenu::quit_game() {
  const Opts* settings = interface_opts();
  // Missing settings count as a failure. The result is only logged, so a failed save does not keep
  // the game from quitting.
  const platform::Error result = settings ? settings->save_settings() : platform::FAILED;
  platform::log_format("Saving settings: %d", static_cast<int>(result));
  if (platform::SceneTree* tree = get_tree()) tree->quit(0);
}

void MainMenu::window_button(platform::BaseButton* button, bool pressed, const char* scene) {
  ui_click(*this);
  // Comes before the test of pressed, so releasing a button closes its window and does no more.
  if (MenuWindow* open = menu.get()) open->close();
  if (!pressed) return;
  for (platform::BaseButton* other : {button_new, button_prologue, button_load, button_options, button_credits}) {
    // Releasing with a signal can run the other button's handler, which closes whatever menu
    // points to. It therefore has to happen before the new window is stored there.
    if (other && other != button && other->is_pressed()) other->set_pressed(false);
  }
  platform::SceneTree* tree = get_tree();
  std::unique_ptr<MenuWindow> window = tree ? tree->scenes().instantiate_as<MenuWindow>(scene) : nullptr;
  if (!window) {
    platform::log_format("MainMenu: no window \"%s\"", scene);
    // Without a signal, so that letting the button up does not lead back into this function.
    if (button) button->set_pressed_no_signal(false);
    return;
  }
  if (button == button_credits) {
    if (Music* music = Music::find(*this)) music->pause_mainmenu();
  }
  // Everything is set before add_child, because entering the tree can run _ready, and LoadSaveMenu
  // already asks there whether it is disabled.
  window->menuControl = this;
  window->hostButton = platform::Weak<platform::BaseButton>(button);
  if (button == button_load) window->set_load_only(true);
  window->set_disabled(disabled_);
  // Taken before the move below, after which window.get() would be null.
  menu = platform::Weak<MenuWindow>(window.get());
  (windowArea ? windowArea : static_cast<platform::Control*>(this))->add_child(std::move(window));
}

void MainMenu::_new(bool pressed) { window_button(button_new, pressed, SCENE_NEW_GAME); }
void MainMenu::_prologue(bool pressed) { window_button(button_prologue, pressed, SCENE_PROLOGUE); }
void MainMenu::_load(bool pressed) { window_button(button_load, pressed, SCENE_LOAD); }
void MainMenu::_options(bool pressed) { window_button(button_options, pressed, SCENE_OPTIONS); }
void MainMenu::_credits(bool pressed) { window_button(button_credits, pressed, SCENE_CREDITS); }

void MainMenu::_quit() {
  ui_click(*this);
  MessageDialog* box = message(platform::tr("message_quit"), platform::tr("label_quit"));
  if (!box) return;
  // The box may be gone by the time the answer runs, so it is held weakly and checked first.
  platform::Weak<platform::Control> weak(box);
  // The same question as the in-game menu's, answered with the same words.
  box->set_positive_button(MethodRef(this, "quit_game", &MainMenu::quit_game), platform::tr("label_yes"));
  box->set_negative_button(MethodRef(this, "close_dialog",
                                     [this, weak](const MethodArgs&) {
                                       if (platform::Control* d = weak.get()) close_dialog(d);
                                     }),
                           MessageDialog::default_cancel_text());
}

void MainMenu::_on_Web_Address_pressed() {
  ui_click(*this);
  if (web_opener()) web_opener()(WEB_ADDRESS);
}

// --- Credits ---

Credits::Credits(std::string name) : MenuWindow(std::move(name)) {}

void Credits::_display(ControlTransition* transition) {
  MenuWindow::_display(transition);
  wait_ = 1.0;
}

void Credits::_process(double delta) {
  // A countdown started by _display; a negative value means it is not running. From 1.0 with steps
  // of 0.25 it stands at 0 after four frames, and the fifth takes it below zero and may start the
  // roll.
  if (wait_ >= 0.0) {
    wait_ -= delta;
    if (wait_ < 0.0 && !animating) rolling_ = true;
  }
  if (!rolling_ || !roll) return;
  offset_ += rollSpeed * delta;
  // The roll runs up until its end has passed the top, then starts over from the bottom.
  const auto* frame = dynamic_cast<const platform::Control*>(roll->get_parent());
  const double frameHeight = frame ? frame->get_size().y : 0.0;
  // With a frame 400 high and a roll of 1000, offset 0 puts the roll's top at 400, just below the
  // frame. At 1400 its top is at -1000 and its end at the upper edge; anything beyond starts over.
  if (offset_ > roll->get_size().y + frameHeight) offset_ = 0.0;
  roll->set_position({roll->get_position().x, static_cast<float>(frameHeight - offset_)});
}

void Credits::close() {
  // A repeated call while the window is already closing does not start the music again.
  if (!is_closing()) {
    if (Music* music = Music::find(*this)) music->play_mainmenu();
  }
  wait_ = -1.0;
  rolling_ = false;
  MenuWindow::close();
}

void Credits::_on_address_pressed() {
  ui_click(*this);
  if (MainMenu::web_opener()) MainMenu::web_opener()(MainMenu::WEB_ADDRESS);
}

}  // namespace qv
