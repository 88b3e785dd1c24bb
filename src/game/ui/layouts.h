#pragma once

#include <memory>

#include "game/ui/dialogs.h"

namespace qv {

// The layouts of the interface's dialogs, all in one place (layouts.cpp). Each builds the dialog
// with its labels, buttons and intro transition, wired to the dialog's handlers.
std::unique_ptr<MessageDialog> make_message_dialog();
std::unique_ptr<TutorialDialog> make_tutorial_dialog();
std::unique_ptr<HelpDialog> make_help_dialog();
std::unique_ptr<Message_DisplayChange> make_display_change_dialog();
std::unique_ptr<Message_Saving> make_saving_notice();

// A window of the interface: themed, at least `width` wide, centred in its area.
void as_window(platform::Control& window, float width);

// The intro every dialog plays: contra blinds that start when the dialog enters the tree.
std::unique_ptr<ControlTrans_ContraBlinds> make_dialog_intro();

}  // namespace qv
