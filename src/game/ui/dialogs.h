#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/foundation/method_ref.h"
#include "game/foundation/opts.h"
#include "game/ui/control_transition.h"
#include "game/ui/themed.h"
#include "platform/core/signal.h"
#include "platform/io/error.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform {
class AudioStream;
class CheckBox;
}  // namespace platform

namespace qv {

class MessageDialog;

// A dialog that closes itself with its outro.
class ClosableDialog {
 public:
  virtual ~ClosableDialog() = default;
  virtual void close() = 0;
  // The outro has started.
  virtual bool is_closing() const = 0;
  // Gives the keyboard to the button a key press should reach, once the dialog has come in; a
  // dialog's intro hands it to the dialog on top of the area, and so does the outro of the one over
  // it. Nothing for a dialog without such a button.
  virtual void focus_default_button() {}
};

// What hosts modal dialogs (the main menu, the in-game menu, the HUD): a dialog area over the
// host's own controls, which stay disabled while any dialog is up.
class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // The area catches the pointer, the host's controls are disabled, the dialog goes into the area
  // (it then enters the tree and plays its intro). Returns the dialog.
  virtual platform::Control* add_dialog(std::unique_ptr<platform::Control> dialog);
  // A dialog that can close itself: when no other dialog is up, the area lets the pointer through
  // again and, with `reenable`, the host's controls are enabled; then the dialog closes. Another
  // control of the area is taken out (and freed) under the same rule; anything else is ignored.
  virtual void close_dialog(platform::Control* dialog, bool reenable = true);
  // A new message box with a single dismiss button that closes it through this host.
  MessageDialog* message(const std::string& text, const std::string& title = {});
  // message with the alert look; the title defaults to the text of "label_error".
  MessageDialog* error(const std::string& text, const std::optional<std::string>& title = std::nullopt);

  // Dialogs up in the area now, not counting those already playing their outro.
  int open_dialog_count(const platform::Control* besides = nullptr) const;
  // The object stored calls of this host are made on behalf of.
  virtual platform::Object& host_object() = 0;

 protected:
  virtual platform::Control& dialog_area() = 0;
  const platform::Control& dialog_area_const() const { return const_cast<DialogHost*>(this)->dialog_area(); }
  // Disables or enables the host's own controls.
  virtual void set_host_disabled(bool disabled) = 0;
};

// The general message box: a title, a text and up to three buttons (Positive and Negative in one
// row, Neutral apart) whose actions are stored calls. Built by make_message_dialog.
class MessageDialog : public PanelContainer_Themeable, public ClosableDialog {
 public:
  // Translation keys of the default button texts ("Okay", "Cancel" and "Dismiss" in English).
  static constexpr const char* OKAY_KEY = "button_okay";
  static constexpr const char* CANCEL_KEY = "button_cancel";
  static constexpr const char* DISMISS_KEY = "button_dismiss";
  static std::string default_okay_text();
  static std::string default_cancel_text();
  static std::string default_dismiss_text();

  explicit MessageDialog(std::string name = "MessageDialog");

  platform::Color alertColor1{1.0f, 1.0f, 0.0f, 0.8f};
  platform::Color alertColor2{1.0f, 0.0f, 0.0f, 0.8f};
  std::shared_ptr<const platform::AudioStream> introSound;
  bool grabFocus = true;
  platform::Weak<ControlTrans_ContraBlinds> anim;
  std::unique_ptr<ControlTransition> outAnim;

  // Parts of the layout.
  platform::Label* titleLabel = nullptr;
  platform::RichTextLabel* messageLabel = nullptr;
  platform::Button* positive = nullptr;
  platform::Button* negative = nullptr;
  platform::Button* neutral = nullptr;

  void set_content(const std::string& message, const std::string& title = {});
  void set_title(const std::string& value);
  const std::string& get_title() const { return title_; }
  virtual void set_message(const std::string& value);
  const std::string& get_message() const { return message_; }
  void set_positive_button(std::optional<MethodRef> call, const std::string& text = default_okay_text());
  void set_negative_button(std::optional<MethodRef> call, const std::string& text = default_cancel_text());
  void set_neutral_button(std::optional<MethodRef> call, const std::string& text = {});
  void set_dismiss_only(std::optional<MethodRef> call = std::nullopt);
  void set_alert_colors();
  void set_transition_colors(platform::Color first, platform::Color second);

  void close() override;
  bool is_closing() const override { return closing_; }
  // With grabFocus: Positive when shown, else Negative, else Neutral (and their neighbours).
  void focus_default_button() override;
  // Set when the intro has ended.
  bool is_shown() const { return shown_; }

  // Button handlers.
  void _on_positive();
  virtual void _on_negative();
  void _on_neutral();
  // The intro's callback.
  void _display(ControlTransition* transition);

 protected:
  void _ready() override;
  void find_intro();

  std::optional<MethodRef> positiveCallback;
  std::optional<MethodRef> negativeCallback;
  std::optional<MethodRef> neutralCallback;

 private:
  std::string title_;
  std::string message_;
  bool closing_ = false;
  bool shown_ = false;
};

// The tutorial's message box: the text may carry markup, the negative button ends the segment,
// and a check box switches the tutorial on or off.
class TutorialDialog : public MessageDialog {
 public:
  explicit TutorialDialog(std::string name = "TutorialDialog");

  // Where the dialog is closed when its segment ends (the tutorial's HUD).
  DialogHost* tutorialHost = nullptr;
  platform::CheckBox* showTutorial = nullptr;
  platform::Signal<TutorialDialog*> segment_finished;

  void set_message(const std::string& value) override;
  void _on_negative() override;
  void _on_show_tutorial_toggled(bool on);
};

// The help window: a title, a text with markup and one Dismiss button.
class HelpDialog : public PanelContainer_Themeable, public ClosableDialog {
 public:
  explicit HelpDialog(std::string name = "HelpDialog");

  platform::Weak<ControlTrans_ContraBlinds> anim;
  std::unique_ptr<ControlTransition> outAnim;
  platform::Label* titleLabel = nullptr;
  platform::RichTextLabel* messageLabel = nullptr;
  platform::Button* dismiss = nullptr;
  std::optional<MethodRef> dismissCallback;

  // With a parent menu, the dismiss button closes the help through that menu.
  void set_content(const std::string& message, const std::string& title = {}, DialogHost* parentMenu = nullptr);
  void close() override;
  bool is_closing() const override { return closing_; }
  void focus_default_button() override;
  void _on_dismiss();
  void _display(ControlTransition* transition);

 protected:
  void _ready() override;

 private:
  std::string title_;
  std::string message_;
  bool closing_ = false;
  bool shown_ = false;
};

// What the display-change question calls back: the options menu.
class DisplayChangeClient {
 public:
  virtual ~DisplayChangeClient() = default;
  virtual void save_and_close() = 0;
  virtual void cancel_display_settings() = 0;
  // The host the options menu stands in (its menuControl).
  virtual DialogHost* dialog_host() = 0;
  // The window.
  virtual void set_fullscreen(bool on) = 0;
  virtual void set_render_size(OptsVector2i size) = 0;
  // The next screen-resize notice (once) sets the render size to `size`.
  virtual void set_render_size_on_next_resize(OptsVector2i size) = 0;
};

// "Keep these display settings?": counts down from "10" and reverts by itself at 0.
class Message_DisplayChange : public PanelContainer_Themeable, public ClosableDialog {
 public:
  explicit Message_DisplayChange(std::string name = "Message_DisplayChange");

  platform::Label* counter = nullptr;
  platform::Button* button_yes = nullptr;
  platform::Button* button_no = nullptr;
  platform::Weak<ControlTrans_ContraBlinds> inAnim;
  std::unique_ptr<ControlTransition> outAnim;
  bool setFullscreen = true;
  std::optional<OptsVector2i> setResolution;
  DisplayChangeClient* optionsMenu = nullptr;
  double limit = 10.0;
  double tme = 0.0;
  bool cancel = false;

  void close() override;
  bool is_closing() const override { return closing_; }
  void _on_yes();
  void _on_no();
  void _display(ControlTransition* transition);

 protected:
  void _ready() override;
  void _process(double delta) override;

 private:
  void revert();
  bool closing_ = false;
  bool closeAsked_ = false;
};

// Something that writes the running match into a saved game.
class GameSaver {
 public:
  virtual ~GameSaver() = default;
  virtual platform::Error save_game(const std::string& fileName) = 0;
};

// What the saving notice reports to: the load and save menu.
class SaveMenuClient {
 public:
  virtual ~SaveMenuClient() = default;
  virtual DialogHost* dialog_host() = 0;
  virtual void close() = 0;
};

// "Saving...": shown for a frame, writes the game in the next one, then goes.
class Message_Saving : public PanelContainer_Themeable, public ClosableDialog {
 public:
  explicit Message_Saving(std::string name = "Message_Saving");

  SaveMenuClient* saveMenu = nullptr;
  std::string saveFileName;
  // The match to save; found as "/root/Game" when not set.
  GameSaver* game = nullptr;
  platform::Weak<ControlTrans_ContraBlinds> inAnim;
  std::unique_ptr<ControlTransition> outAnim;
  int step = 0;
  platform::Error err = platform::OK;

  // The file name with "." and the saved-game extension unless it ends with them already
  // (whatever the case), handed to the saver.
  static platform::Error save(GameSaver& saver, const std::string& fileName);
  static std::string with_extension(const std::string& fileName);

  void close() override;
  bool is_closing() const override { return closing_; }
  void _display(ControlTransition* transition);

 protected:
  void _ready() override;
  void _process(double delta) override;

 private:
  bool closing_ = false;
};

// The outro of a dialog: the copy of its intro, reversed, freeing the dialog with itself. An intro
// still running is ended first, so that the dialog stands in its area again. The closing dialog
// lets go of the keyboard, and the dialog left on top of its area takes it.
void play_dialog_outro(platform::Control& dialog, ControlTransition* intro, std::unique_ptr<ControlTransition>& outro);

}  // namespace qv
