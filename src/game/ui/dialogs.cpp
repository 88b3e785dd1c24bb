/*
 * Puts dialogs over a host, runs their way in and out, and does the work of those that save a
 * match or change the display. DialogHost adds a dialog to its area and blocks what lies beneath.
 * In _ready, take_intro ties the end of the intro to _display, from where the dialog takes the
 * keyboard or starts its work. DialogHost::close_dialog frees the host when no other dialog is up
 * and then calls the dialog's close, which sets closing_ and hands over to play_dialog_outro.
 * During the intro a dialog sits inside its transition, so its parent is not the area.
 */
#include "game/ui/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/foundation/qv.h"
#include "game/foundation/qvio.h"
#include "game/ui/layouts.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"
#include "platform/ui/gui.h"

namespace qv {

using platform::Control;

namespace {

// Frees a detached node only after the current call has unwound, since the request may come from
// one of the node's own buttons. Without a tree there is no queue and the node is gone on return.
void dispose_later(std::unique_ptr<platform::Node> node, platform::SceneTree* tree) {
  if (!node) return;
  if (tree) {
    auto holder = std::make_shared<std::unique_ptr<platform::Node>>(std::move(node));
    tree->call_deferred([holder] { holder->reset(); });
  } else {
    node.reset();
  }
}

// The intro child of a dialog, its copy for the outro, and the callback when the intro ends.
template <typename D>
void take_intro(D& dialog, platform::Weak<ControlTrans_ContraBlinds>& intro, std::unique_ptr<ControlTransition>& outro,
                void (D::*display)(ControlTransition*)) {
  // An intro or outro that is already set is kept, such as the pair coloured by
  // set_transition_colors before the dialog entered the tree. A dialog without such a child gets
  // no callback here, so nothing in this function leads to its _display.
  if (!intro.get()) intro = platform::Weak<ControlTrans_ContraBlinds>(dialog.template find_node_as<ControlTrans_ContraBlinds>("ControlTrans_ContraBlinds"));
  ControlTrans_ContraBlinds* in = intro.get();
  if (!in) return;
  if (!outro) outro = in->duplicate();
  in->set_callback(MethodRef(&dialog, "_display", display));
}

// The keyboard goes to the dialog drawn on top of the area, the last that is up; nothing while that
// one is still coming in (it takes the keyboard when its intro ends). When `keep` holds, a focus
// that something holds already stays where it is.
void focus_top_dialog(platform::Node* area, bool keep) {
  // A null area, or one outside a Gui, ends here, so callers can pass a parent without checking
  // it.
  const auto* control = dynamic_cast<Control*>(area);
  const platform::Gui* gui = control ? control->get_gui() : nullptr;
  if (gui == nullptr || (keep && gui->get_focus_owner() != nullptr)) return;
  const std::vector<platform::Node*> children = area->get_children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (const auto* t = dynamic_cast<ControlTransition*>(*it)) {
      if (t->get_reverse() && !t->reattach) continue;  // an outro
      return;
    }
    if (auto* d = dynamic_cast<ClosableDialog*>(*it); d && !d->is_closing()) {
      d->focus_default_button();
      return;
    }
  }
}

}  // namespace

// Takes the dialog out of its area for good: with an outro it leaves with the transition,
// otherwise it is detached and freed later. The outro passed in is null afterwards, so the
// caller's closing_ flag has to prevent a second run.
void play_dialog_outro(Control& dialog, ControlTransition* intro, std::unique_ptr<ControlTransition>& outro) {
  if (intro && intro->get_control() == &dialog && dialog.get_parent() == intro->get_viewport()) {
    // Still coming in: finish the intro at once so the dialog stands in its area again.
    intro->_end(true, true);
  }
  // A dialog on its way out takes no key.
  dialog.release_focus_within();
  // Read only now, because until the intro has been finished the parent is the transition's
  // viewport and not the area.
  platform::Node* area = dialog.get_parent();
  if (!outro) {
    if (area) dispose_later(area->remove_child(&dialog), dialog.get_tree());
  } else {
    outro->set_reverse(true);
    outro->reattach = false;
    outro->set_control(&dialog);
    ControlTransition::play_owned(std::move(outro));
  }
  // The next dialog gets the keyboard only if nothing has taken it since the release above.
  focus_top_dialog(area, true);
}

// --- DialogHost ---

Control* DialogHost::add_dialog(std::unique_ptr<Control> dialog) {
  if (!dialog) return nullptr;
  Control& area = dialog_area();
  // The host is blocked in two ways, by the area stopping the pointer and by set_host_disabled.
  // close_dialog undoes both. The area owns the dialog from here on, and the caller gets a plain
  // pointer.
  area.set_mouse_filter(platform::MouseFilter::Stop);
  set_host_disabled(true);
  return area.add_child(std::move(dialog));
}

// Counts what still holds the host, leaving out one dialog. A dialog coming in is found as its
// transition, and one going out is not counted. With A standing and B in its intro, the count
// besides A is 1, and besides B it is 1 too, because B is recognised by its transition's control.
int DialogHost::open_dialog_count(const Control* besides) const {
  int count = 0;
  for (platform::Node* child : dialog_area_const().get_children()) {
    if (child == besides) continue;
    if (auto* t = dynamic_cast<ControlTransition*>(child)) {
      if (t->get_control() == besides) continue;
      if (t->get_reverse() && !t->reattach) continue;  // an outro: that dialog is going
      ++count;
      continue;
    }
    if (auto* d = dynamic_cast<ClosableDialog*>(child); d && d->is_closing()) continue;
    ++count;
  }
  return count;
}

// A closable dialog is accepted outside the area because it may still be in its intro; any other
// control must be a direct child. One that is already closing is ignored, so the host isn't
// released for it twice. With reenable false the host stays disabled even after the last dialog.
void DialogHost::close_dialog(Control* dialog, bool reenable) {
  if (!dialog) return;
  Control& area = dialog_area();
  auto* closable = dynamic_cast<ClosableDialog*>(dialog);
  const bool inArea = dialog->get_parent() == &area;
  if (!closable && !inArea) return;
  if (closable && closable->is_closing()) return;
  // Checked before the dialog closes and without counting it, so the host is usable again while
  // the outro still plays.
  if (open_dialog_count(dialog) == 0) {
    area.set_mouse_filter(platform::MouseFilter::Ignore);
    if (reenable) set_host_disabled(false);
  }
  if (closable) {
    closable->close();
    return;
  }
  dispose_later(area.remove_child(dialog), area.get_tree());
}

// Content and button are set before add_dialog, so they are in place when the dialog enters the
// area. The callback holds the dialog weakly and does nothing once it has gone.
MessageDialog* DialogHost::message(const std::string& text, const std::string& title) {
  std::unique_ptr<MessageDialog> dialog = make_message_dialog();
  MessageDialog* raw = dialog.get();
  raw->set_content(text, title);
  platform::Weak<Control> weak(raw);
  raw->set_dismiss_only(MethodRef(&host_object(), "close_dialog", [this, weak](const MethodArgs&) {
    if (Control* d = weak.get()) close_dialog(d);
  }));
  add_dialog(std::move(dialog));
  return raw;
}

// Without a title the translated error label is used. An empty string counts as a title and hides
// the title line.
MessageDialog* DialogHost::error(const std::string& text, const std::optional<std::string>& title) {
  MessageDialog* dialog = message(text, title ? *title : platform::tr("label_error"));
  dialog->set_alert_colors();
  return dialog;
}

// --- MessageDialog ---

MessageDialog::MessageDialog(std::string name) : PanelContainer_Themeable(std::move(name)) {}

std::string MessageDialog::default_okay_text() { return platform::tr(OKAY_KEY); }
std::string MessageDialog::default_cancel_text() { return platform::tr(CANCEL_KEY); }
std::string MessageDialog::default_dismiss_text() { return platform::tr(DISMISS_KEY); }

void MessageDialog::find_intro() { take_intro(*this, anim, outAnim, &MessageDialog::_display); }

// The title is written again because set_title may have run before its label was known. The
// message goes in only when the label holds no bbcode, so text already placed there stays.
void MessageDialog::_ready() {
  ui_play_sound(*this, introSound);
  find_intro();
  if (titleLabel) titleLabel->set_visible(!title_.empty());
  if (titleLabel) titleLabel->set_text(title_);
  if (messageLabel && messageLabel->get_bbcode().empty() && !message_.empty()) set_message(message_);
}

void MessageDialog::set_content(const std::string& message, const std::string& title) {
  set_title(title);
  set_message(message);
}

void MessageDialog::set_title(const std::string& value) {
  title_ = value;
  if (!titleLabel) return;
  titleLabel->set_text(value);
  titleLabel->set_visible(!value.empty());
}

void MessageDialog::set_message(const std::string& value) {
  message_ = value;
  if (messageLabel) messageLabel->set_text(value);
}

// Shown only with both a callback and a text, since pressing it without a callback would do
// nothing. The callback is stored even when the button doesn't exist. The neutral button follows
// the same rule.
void MessageDialog::set_positive_button(std::optional<MethodRef> call, const std::string& text) {
  positiveCallback = std::move(call);
  if (!positive) return;
  positive->set_text(text);
  positive->set_visible(positiveCallback.has_value() && !text.empty());
}

// Either a callback or a text is enough to show it, because _on_negative closes the dialog when
// there is no callback.
void MessageDialog::set_negative_button(std::optional<MethodRef> call, const std::string& text) {
  negativeCallback = std::move(call);
  if (!negative) return;
  negative->set_text(text);
  negative->set_visible(negativeCallback.has_value() || !text.empty());
}

void MessageDialog::set_neutral_button(std::optional<MethodRef> call, const std::string& text) {
  neutralCallback = std::move(call);
  if (!neutral) return;
  neutral->set_text(text);
  neutral->set_visible(neutralCallback.has_value() && !text.empty());
}

// Works through the negative button and replaces its callback and text; the positive and neutral
// buttons stay as they are.
void MessageDialog::set_dismiss_only(std::optional<MethodRef> call) {
  set_negative_button(std::move(call), default_dismiss_text());
}

void MessageDialog::set_alert_colors() {
  set_highlighted(true);
  set_transition_colors(alertColor1, alertColor2);
}

// Usable before _ready, as it looks up the intro itself. A new outro is copied after the intro has
// been coloured; one made earlier is an independent copy and has to be coloured separately.
void MessageDialog::set_transition_colors(platform::Color first, platform::Color second) {
  if (!anim.get()) anim = platform::Weak<ControlTrans_ContraBlinds>(find_node_as<ControlTrans_ContraBlinds>("ControlTrans_ContraBlinds"));
  if (ControlTrans_ContraBlinds* in = anim.get()) {
    in->set_edge_color(first);
    in->set_color2(second);
    if (!outAnim) outAnim = in->duplicate();
  }
  if (auto* out = dynamic_cast<ControlTrans_ContraBlinds*>(outAnim.get())) {
    out->set_edge_color(first);
    out->set_color2(second);
  }
}

void MessageDialog::close() {
  if (closing_) return;
  // Set before the outro begins: if finishing the intro early leads to _display, the dialog must
  // already refuse the keyboard.
  closing_ = true;
  set_process(false);
  play_dialog_outro(*this, anim.get(), outAnim);
}

// Only the callback runs, and closing the dialog is left to it.
void MessageDialog::_on_positive() {
  ui_click(*this);
  if (positiveCallback) positiveCallback->exec();
}

void MessageDialog::_on_negative() {
  ui_click(*this);
  if (negativeCallback) negativeCallback->exec();
  else close();
}

void MessageDialog::_on_neutral() {
  ui_click(*this);
  if (neutralCallback) neutralCallback->exec();
}

void MessageDialog::_display(ControlTransition*) {
  shown_ = true;
  // With keep false, the keyboard is taken even from a control that holds it.
  if (grabFocus) focus_top_dialog(get_parent(), false);
}

// Prefers positive, then negative, then neutral, and links neighbours around hidden buttons. With
// positive and neutral visible but negative hidden, positive gets the keyboard and its left and
// previous neighbours become neutral. With positive alone those two become null, and with all
// three visible no link is changed.
void MessageDialog::focus_default_button() {
  if (!grabFocus || !shown_ || closing_) return;
  auto shown = [](const platform::Button* b) { return b && b->is_visible(); };
  if (shown(positive)) {
    positive->grab_focus();
    if (!shown(negative)) {
      Control* n = shown(neutral) ? neutral : nullptr;
      positive->set_focus_neighbour(Control::FOCUS_LEFT, n);
      positive->set_focus_neighbour(Control::FOCUS_PREVIOUS, n);
    } else if (!shown(neutral)) {
      positive->set_focus_neighbour(Control::FOCUS_RIGHT, negative);
      positive->set_focus_neighbour(Control::FOCUS_PREVIOUS, negative);
    }
  } else if (shown(negative)) {
    negative->grab_focus();
    Control* n = shown(neutral) ? neutral : nullptr;
    negative->set_focus_neighbour(Control::FOCUS_RIGHT, n);
    negative->set_focus_neighbour(Control::FOCUS_NEXT, n);
  } else if (shown(neutral)) {
    neutral->grab_focus();
    for (auto d : {Control::FOCUS_LEFT, Control::FOCUS_TOP, Control::FOCUS_RIGHT, Control::FOCUS_BOTTOM}) {
      neutral->set_focus_neighbour(d, nullptr);
    }
  }
}

// --- TutorialDialog ---

TutorialDialog::TutorialDialog(std::string name) : MessageDialog(std::move(name)) {}

// The bbcode is set after the base call, so it is what the label ends up with.
void TutorialDialog::set_message(const std::string& value) {
  MessageDialog::set_message(value);
  if (messageLabel) messageLabel->set_bbcode(value);
}

// Without a callback, the button closes the dialog through the host and then reports the finished
// segment. Closing may destroy the dialog, and the weak pointer then keeps the signal from being
// sent from a dead object.
void TutorialDialog::_on_negative() {
  ui_click(*this);
  if (negativeCallback) {
    negativeCallback->exec();
    return;
  }
  platform::Weak<TutorialDialog> self(this);
  if (tutorialHost) tutorialHost->close_dialog(this);
  if (self) segment_finished.emit(this);
}

// Takes effect at the moment of toggling, not when the dialog closes.
void TutorialDialog::_on_show_tutorial_toggled(bool on) {
  if (Opts* opts = interface_opts()) opts->showTutorial = on;
}

// --- HelpDialog ---

HelpDialog::HelpDialog(std::string name) : PanelContainer_Themeable(std::move(name)) {}

void HelpDialog::_ready() {
  ui_chime_in(*this);
  take_intro(*this, anim, outAnim, &HelpDialog::_display);
  if (titleLabel) {
    titleLabel->set_text(title_);
    titleLabel->set_visible(!title_.empty());
  }
  if (messageLabel) messageLabel->set_bbcode(message_);
}

// Can be called before or after the dialog enters the tree: the strings are kept for _ready and
// also written to labels that exist. Without parentMenu, dismissCallback is left unchanged, and
// when it is empty _on_dismiss calls close directly.
void HelpDialog::set_content(const std::string& message, const std::string& title, DialogHost* parentMenu) {
  title_ = title;
  message_ = message;
  if (titleLabel) {
    titleLabel->set_text(title);
    titleLabel->set_visible(!title.empty());
  }
  if (messageLabel) messageLabel->set_bbcode(message);
  if (parentMenu) {
    platform::Weak<Control> self(this);
    dismissCallback = MethodRef(&parentMenu->host_object(), "close_dialog", [parentMenu, self](const MethodArgs&) {
      if (Control* d = self.get()) parentMenu->close_dialog(d);
    });
  }
}

void HelpDialog::close() {
  if (closing_) return;
  closing_ = true;
  play_dialog_outro(*this, anim.get(), outAnim);
}

void HelpDialog::_on_dismiss() {
  ui_click(*this);
  if (dismissCallback) dismissCallback->exec();
  else close();
}

void HelpDialog::_display(ControlTransition*) {
  shown_ = true;
  focus_top_dialog(get_parent(), false);
}

void HelpDialog::focus_default_button() {
  if (dismiss && shown_ && !closing_) dismiss->grab_focus();
}

// --- Message_DisplayChange ---

Message_DisplayChange::Message_DisplayChange(std::string name) : PanelContainer_Themeable(std::move(name)) {
  set_process(false);
}

void Message_DisplayChange::_ready() {
  ui_notify(*this);
  take_intro(*this, inAnim, outAnim, &Message_DisplayChange::_display);
  // The countdown must not run during the intro; _display switches processing on.
  set_process(false);
  if (counter) counter->set_text("10");
}

// The new display mode is applied only when the dialog that can undo it has fully appeared, and
// the countdown starts at the same moment. Without an optionsMenu only the countdown runs.
void Message_DisplayChange::_display(ControlTransition*) {
  if (closing_) return;
  set_process(true);
  if (!optionsMenu) return;
  if (setFullscreen) {
    // Handed over before the switch to fullscreen, so the size is already waiting if that switch
    // causes the resize.
    if (setResolution) optionsMenu->set_render_size_on_next_resize(*setResolution);
    optionsMenu->set_fullscreen(true);
  } else if (setResolution) {
    optionsMenu->set_render_size(*setResolution);
  }
}

// tme has two uses: it sums seconds until the change is cancelled and afterwards only measures a
// short wait. With a limit of 10 and tme at 0.3 the counter shows ceil(9.7) = 10, so 0 appears
// only when the time is up. The max keeps an overshoot from showing a negative number.
void Message_DisplayChange::_process(double delta) {
  if (closing_ || closeAsked_) return;
  if (!cancel) {
    tme += delta;
    const double left = std::max(0.0, std::ceil(limit - tme));
    if (counter) counter->set_text(std::to_string(static_cast<int>(left)));
    if (tme >= limit) revert();
    return;
  }
  if (tme < 3.0) {
    // From 0 this gives 2 and then 4, so two frames pass after the cancel and the third closes the
    // dialog.
    tme += 2.0;
    return;
  }
  closeAsked_ = true;
  set_process(false);
  if (DialogHost* host = optionsMenu ? optionsMenu->dialog_host() : nullptr) host->close_dialog(this);
  else close();
}

// Shared by the No button and the timeout. Setting cancel makes both button handlers return early,
// and tme restarts because _process now uses it for the wait. The dialog itself is closed later,
// from _process.
void Message_DisplayChange::revert() {
  ui_click(*this);
  cancel = true;
  tme = 0.0;
  if (button_yes) button_yes->set_disabled(true);
  if (button_no) button_no->set_disabled(true);
  if (optionsMenu) optionsMenu->cancel_display_settings();
}

void Message_DisplayChange::_on_yes() {
  if (cancel) return;
  ui_click(*this);
  // Copied because closing may free the dialog, after which its fields can't be read.
  DisplayChangeClient* menu = optionsMenu;
  if (DialogHost* host = menu ? menu->dialog_host() : nullptr) host->close_dialog(this);
  if (menu) menu->save_and_close();
}

void Message_DisplayChange::_on_no() {
  if (cancel) return;
  revert();
}

void Message_DisplayChange::close() {
  if (closing_) return;
  closing_ = true;
  set_process(false);
  play_dialog_outro(*this, inAnim.get(), outAnim);
}

// --- Message_Saving ---

Message_Saving::Message_Saving(std::string name) : PanelContainer_Themeable(std::move(name)) { set_process(false); }

// Compares the ending without regard to case: with an extension of "xyz", "A.XYZ" is returned
// unchanged and "A" becomes "A.xyz". Only the name is lowered, so SAVE_EXTENSION has to be lower
// case to match. The size check keeps the start of substr from wrapping below zero.
std::string Message_Saving::with_extension(const std::string& fileName) {
  const std::string ext = std::string(".") + QVIO::SAVE_EXTENSION;
  auto lower = [](std::string s) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  if (fileName.size() >= ext.size() && lower(fileName.substr(fileName.size() - ext.size())) == ext) return fileName;
  return fileName + ext;
}

platform::Error Message_Saving::save(GameSaver& saver, const std::string& fileName) {
  return saver.save_game(with_extension(fileName));
}

void Message_Saving::_ready() {
  ui_notify(*this);
  take_intro(*this, inAnim, outAnim, &Message_Saving::_display);
  set_process(false);
}

void Message_Saving::_display(ControlTransition*) {
  if (!closing_) set_process(true);
}

// Does one thing per frame once the intro has ended: step 1 saves and keeps the result in err,
// step 2 closes the dialog and reports.
void Message_Saving::_process(double) {
  if (closing_) return;
  if (step == 1) {
    // A saver set in game comes first. Otherwise the node is looked up, and a missing node or one
    // of another type gives null.
    GameSaver* saver = game ? game : dynamic_cast<GameSaver*>(get_node("/root/Game"));
    // Without a running match there is nothing to save: that is a failure, not a success.
    err = saver ? save(*saver, saveFileName) : platform::FAILED;
  } else if (step == 2) {
    DialogHost* host = saveMenu ? saveMenu->dialog_host() : nullptr;
    // Everything needed after closing is copied to locals first, since closing may free this
    // object.
    platform::Weak<Message_Saving> self(this);
    const platform::Error result = err;
    const std::string name = saveFileName;
    SaveMenuClient* menu = saveMenu;
    if (host) host->close_dialog(this);
    else close();
    // A failed save leaves the save menu open with the error above it; only a success closes the
    // menu.
    if (result != platform::OK) {
      if (host) host->error(platform::tr_format("error_save", {name, static_cast<int>(result)}));
    } else if (menu) {
      menu->close();
    }
    // Without this return, the increment below would write to a freed object.
    if (!self) return;
  }
  ++step;
}

void Message_Saving::close() {
  if (closing_) return;
  closing_ = true;
  set_process(false);
  play_dialog_outro(*this, inAnim.get(), outAnim);
}

}  // namespace qv
