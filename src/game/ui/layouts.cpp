/*
 * Builds the interface's dialogs in code. Small helpers each add one prepared control to a parent
 * and return a plain pointer to it, and the make_ functions string them together into a whole
 * window. The nodes own their children; members such as titleLabel or positive only point into
 * that tree and need those children to stay in it. Where a dialog has buttons, their pressed
 * signals go to the dialog's own handlers. The finished dialog is returned as a unique_ptr outside
 * any tree, so the caller can still fill in its fields before showing it.
 */
#include "game/ui/layouts.h"
#include "game/ui/styles.h"

#include "platform/io/translation.h"
#include "platform/ui/containers.h"

namespace qv {

namespace {

using platform::Button;
using platform::HAlign;
using platform::HBoxContainer;
using platform::Label;
using platform::RichTextLabel;
using platform::VBoxContainer;

// Hands ownership of the new control to the parent and returns a pointer for setting it up. The
// pointer is good only while the control lives, so nobody may delete through it.
template <typename T, typename... A>
T* put(platform::Node* parent, A&&... args) {
  return parent->add_child(std::make_unique<T>(std::forward<A>(args)...));
}

// The controls stack from top to bottom in the order they are added, so the order of calls in a
// make_ function is the order on the screen.
VBoxContainer* column(platform::Node* parent, float separation = 12.0f) {
  auto* box = put<VBoxContainer>(parent, "Content");
  box->add_constant_override("separation", separation);
  return box;
}

// Centred so that a row with a single button, such as NeutralRow, shows it in the middle.
HBoxContainer* row(platform::Node* parent, const char* name) {
  auto* box = put<HBoxContainer>(parent, name);
  box->set_alignment(platform::BoxContainer::Alignment::Center);
  box->add_constant_override("separation", 16.0f);
  return box;
}

Label* title(platform::Node* parent) {
  auto* label = put<Label>(parent, "Title");
  label->set_align(HAlign::Center);
  outline_as_title(*label);
  return label;
}

// Only the width gets a minimum; the zero leaves the height open. Callers pass 40 less than the
// window's width: 380 in 420, 420 in 460, 520 in 560.
RichTextLabel* text(platform::Node* parent, float width) {
  auto* label = put<RichTextLabel>(parent, "Message");
  label->set_custom_minimum_size({width, 0.0f});
  return label;
}

// The common minimum of 110 keeps buttons with short captions equally wide, while a longer caption
// may still need more.
Button* button(platform::Node* parent, const char* name, const std::string& caption) {
  auto* b = put<Button>(parent, name, caption);
  b->set_custom_minimum_size({110.0f, 0.0f});
  return b;
}

}  // namespace

void as_window(platform::Control& window, float width) {
  window.add_to_group("interface_themeable");
  window.set_custom_minimum_size({width, 0.0f});
  // Shrinking on both axes keeps the window at its minimum size in the middle of its area instead
  // of stretching to fill it.
  window.set_h_size_flags(platform::SIZE_SHRINK_CENTER);
  window.set_v_size_flags(platform::SIZE_SHRINK_CENTER);
}

// Each dialog needs an intro of its own, because add_child takes ownership of the one it is given.
std::unique_ptr<ControlTrans_ContraBlinds> make_dialog_intro() {
  auto intro = std::make_unique<ControlTrans_ContraBlinds>();
  intro->playOnStart = true;
  intro->length = 0.35;
  intro->set_num_blades(6);
  intro->set_edge_size(0.08f);
  intro->set_edge_color({0.55f, 0.8f, 1.0f, 0.9f});
  intro->set_color2({0.2f, 0.45f, 1.0f, 0.9f});
  return intro;
}

// MessageDialog
//   Content (column)
//     Title                  centred, outlined; hidden without a title
//     Message                rich text, 380 wide
//     Buttons (row)          Positive  Negative
//     NeutralRow (row)       Neutral
//   ControlTrans_ContraBlinds  the intro
std::unique_ptr<MessageDialog> make_message_dialog() {
  auto dialog = std::make_unique<MessageDialog>();
  as_window(*dialog, 420.0f);
  auto* content = column(dialog.get());
  dialog->titleLabel = title(content);
  dialog->messageLabel = text(content, 380.0f);
  auto* buttons = row(content, "Buttons");
  dialog->positive = button(buttons, "Positive", MessageDialog::default_okay_text());
  dialog->negative = button(buttons, "Negative", MessageDialog::default_cancel_text());
  auto* neutralRow = row(content, "NeutralRow");
  dialog->neutral = button(neutralRow, "Neutral", "");
  dialog->positive->pressed.connect(dialog.get(), &MessageDialog::_on_positive);
  dialog->negative->pressed.connect(dialog.get(), &MessageDialog::_on_negative);
  dialog->neutral->pressed.connect(dialog.get(), &MessageDialog::_on_neutral);
  // Only the negative button is left showing, so a plain message starts with a single way out. A
  // question sets up its positive button afterwards, as LoadSaveMenu::_on_delete does.
  dialog->positive->hide();
  dialog->neutral->hide();
  dialog->add_child(make_dialog_intro());
  return dialog;
}

// TutorialDialog: the message box's layout with a check box under the text.
std::unique_ptr<TutorialDialog> make_tutorial_dialog() {
  auto dialog = std::make_unique<TutorialDialog>();
  as_window(*dialog, 460.0f);
  auto* content = column(dialog.get());
  dialog->titleLabel = title(content);
  dialog->messageLabel = text(content, 420.0f);
  auto* check = put<platform::CheckBox>(content, "ShowTutorial", platform::tr("label_show_tutorial"));
  // The box starts ticked. Setting it without a signal, and before the handler is connected, keeps
  // this initial state from being taken for a choice of the player.
  check->set_pressed_no_signal(true);
  check->toggled.connect(dialog.get(), &TutorialDialog::_on_show_tutorial_toggled);
  dialog->showTutorial = check;
  auto* buttons = row(content, "Buttons");
  dialog->positive = button(buttons, "Positive", MessageDialog::default_okay_text());
  dialog->negative = button(buttons, "Negative", MessageDialog::default_cancel_text());
  auto* neutralRow = row(content, "NeutralRow");
  dialog->neutral = button(neutralRow, "Neutral", "");
  // The handlers below are named through MessageDialog, so the object is passed as that type too.
  // A pointer to a virtual member function still calls the override of the real object.
  MessageDialog* box = dialog.get();
  dialog->positive->pressed.connect(box, &MessageDialog::_on_positive);
  dialog->negative->pressed.connect(box, &MessageDialog::_on_negative);  // virtual: the tutorial's
  dialog->neutral->pressed.connect(box, &MessageDialog::_on_neutral);
  dialog->positive->hide();
  dialog->neutral->hide();
  dialog->add_child(make_dialog_intro());
  return dialog;
}

// HelpDialog
//   Content (column): Title, Message (rich text, 520 wide), Buttons (row): Dismiss
//   ControlTrans_ContraBlinds
std::unique_ptr<HelpDialog> make_help_dialog() {
  auto dialog = std::make_unique<HelpDialog>();
  as_window(*dialog, 560.0f);
  auto* content = column(dialog.get());
  dialog->titleLabel = title(content);
  dialog->messageLabel = text(content, 520.0f);
  auto* buttons = row(content, "Buttons");
  // The only button, and visible from the start, unlike the positive and neutral ones of the
  // message box.
  dialog->dismiss = button(buttons, "Dismiss", MessageDialog::default_dismiss_text());
  dialog->dismiss->pressed.connect(dialog.get(), &HelpDialog::_on_dismiss);
  dialog->add_child(make_dialog_intro());
  return dialog;
}

// Message_DisplayChange
//   Content (column): Question, timer (centred), Buttons (row): button_yes  button_no
//   ControlTrans_ContraBlinds
std::unique_ptr<Message_DisplayChange> make_display_change_dialog() {
  auto dialog = std::make_unique<Message_DisplayChange>();
  as_window(*dialog, 420.0f);
  auto* content = column(dialog.get());
  auto* question = put<Label>(content, "Question", platform::tr("message_display_change"));
  question->set_align(HAlign::Center);
  question->set_autowrap(true);
  // Just the text shown first. No countdown is started here; counter gives access to the label for
  // later changes.
  dialog->counter = put<Label>(content, "timer", "10");
  dialog->counter->set_align(HAlign::Center);
  auto* buttons = row(content, "Buttons");
  dialog->button_yes = button(buttons, "button_yes", platform::tr("label_keep"));
  dialog->button_no = button(buttons, "button_no", platform::tr("label_revert"));
  dialog->button_yes->pressed.connect(dialog.get(), &Message_DisplayChange::_on_yes);
  dialog->button_no->pressed.connect(dialog.get(), &Message_DisplayChange::_on_no);
  dialog->add_child(make_dialog_intro());
  return dialog;
}

// Message_Saving
//   Content (column): Notice
//   ControlTrans_ContraBlinds
std::unique_ptr<Message_Saving> make_saving_notice() {
  // This notice has no buttons. Its fields saveMenu, saveFileName and game are not set here: the
  // caller fills them in before adding the dialog, as LoadSaveMenu::_on_save does.
  auto dialog = std::make_unique<Message_Saving>();
  as_window(*dialog, 320.0f);
  auto* content = column(dialog.get());
  auto* notice = put<Label>(content, "Notice", platform::tr("message_saving"));
  notice->set_align(HAlign::Center);
  dialog->add_child(make_dialog_intro());
  return dialog;
}

}  // namespace qv
