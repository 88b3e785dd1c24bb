/*
 * Runs message boxes and the dialogs built on them in a DialogWorld, which supplies the host,
 * clicks, keys and frames. A box comes in through an intro, is shown, and leaves through an outro
 * that frees it. Closing changes the host at once while the box lives on until the outro ends, so
 * the tests check flags right after a click, let settle() finish the animations, and then ask a
 * weak handle whether the box is gone. Dialogs that act by themselves are checked frame by frame.
 */
#include "game/ui/dialogs.h"

#include <gtest/gtest.h>

#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/ui/layouts.h"
#include "game/ui/styles.h"
#include "platform/io/translation.h"
#include "ui/ui_world.h"

namespace {

using namespace platform;
using qv::MessageDialog;
using uitest::DialogWorld;

struct Calls : Object {
  int yes = 0;
  void on_yes() { ++yes; }
};

glm::vec2 centre(const Control& c) { return c.get_global_position() + c.get_size() * 0.5f; }

// The box pointer is good only until the outro ends, so its end is read from `alive`. The host
// button and the area's mouse filter change back with the click itself, while the box still
// exists.
TEST(MessageDialog, TheHostMessageIsDismissedThroughTheHost) {
  DialogWorld w;
  MessageDialog* box = w.host->message("Something happened");
  Weak<Control> alive(box);
  EXPECT_TRUE(w.host->hostButton->is_disabled());
  EXPECT_EQ(w.host->area->get_mouse_filter(), MouseFilter::Stop);
  w.settle();
  EXPECT_TRUE(box->is_shown());
  EXPECT_FALSE(box->titleLabel->is_visible()) << "no title: the label is hidden";
  EXPECT_FALSE(box->positive->is_visible());
  ASSERT_TRUE(box->negative->is_visible());
  EXPECT_EQ(box->negative->get_text(), "Dismiss");
  EXPECT_TRUE(platform::translations().has(MessageDialog::DISMISS_KEY)) << "the text comes from the table";
  EXPECT_EQ(platform::tr(MessageDialog::DISMISS_KEY), qv::QV::DEFAULT_DISMISS_TEXT);
  EXPECT_TRUE(box->negative->has_focus());
  w.click(centre(*box->negative));
  EXPECT_TRUE(box->is_closing());
  EXPECT_FALSE(w.host->hostButton->is_disabled());
  EXPECT_EQ(w.host->area->get_mouse_filter(), MouseFilter::Ignore);
  w.settle();
  EXPECT_FALSE(alive.is_valid()) << "gone with its outro";
  EXPECT_EQ(w.host->area->get_child_count(), 0);
}

TEST(MessageDialog, TheIntroCapturesTheBoxWhereAndAsLargeAsItWillStand) {
  // The box enters the tree between two frames and the intro sets up in the next one, before any
  // layout pass has sized it.
  DialogWorld w;
  MessageDialog* box = w.host->message("A text wide enough to give the box some size", "Title");
  w.tree.iteration(uitest::FRAME);
  qv::ControlTrans_ContraBlinds* intro = box->anim.get();
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(intro->is_initialized());
  const glm::vec2 captured = intro->get_viewport()->get_size();
  EXPECT_GT(captured.x, 300.0f);
  EXPECT_GT(captured.y, 50.0f);
  EXPECT_EQ(intro->get_size(), captured);
  w.draw();
  const Rect2 standing = intro->get_global_rect();
  w.settle();
  ASSERT_TRUE(box->is_shown());
  EXPECT_EQ(box->get_size(), captured);
  EXPECT_EQ(box->get_global_rect(), standing);
}

// Call and text together decide whether a button shows. Positive with a call hides for an empty
// text but shows Okay when the text is left out; negative without a call still shows, and closes
// the box; neutral without a call stays hidden even with a text.
TEST(MessageDialog, ButtonRules) {
  DialogWorld w;
  Calls calls;
  MessageDialog* box = w.host->message("Quit?", "Quit");
  box->set_positive_button(qv::MethodRef(&calls, "on_yes", &Calls::on_yes), "");
  EXPECT_FALSE(box->positive->is_visible()) << "a call with no text stays hidden";
  box->set_positive_button(qv::MethodRef(&calls, "on_yes", &Calls::on_yes));
  EXPECT_TRUE(box->positive->is_visible());
  EXPECT_EQ(box->positive->get_text(), "Okay");
  box->set_negative_button(std::nullopt);
  EXPECT_TRUE(box->negative->is_visible()) << "no call but a text";
  EXPECT_EQ(box->negative->get_text(), "Cancel");
  for (const char* key : {MessageDialog::OKAY_KEY, MessageDialog::CANCEL_KEY}) {
    EXPECT_TRUE(platform::translations().has(key)) << key << ": the default texts come from the table";
  }
  box->set_neutral_button(std::nullopt, "Later");
  EXPECT_FALSE(box->neutral->is_visible());
  w.settle();
  EXPECT_TRUE(box->titleLabel->is_visible());
  EXPECT_TRUE(box->positive->has_focus());
  EXPECT_EQ(box->positive->get_focus_neighbour(Control::FOCUS_RIGHT), box->negative);
  w.click(centre(*box->positive));
  EXPECT_EQ(calls.yes, 1);
  EXPECT_FALSE(box->is_closing()) << "positive only runs its call";
  Weak<Control> alive(box);
  w.click(centre(*box->negative));
  EXPECT_TRUE(box->is_closing()) << "negative without a call closes the box";
  w.settle();
  EXPECT_FALSE(alive.is_valid());
}

TEST(MessageDialog, AlertsUseTheHighlightedWindowAndAlertColours) {
  for (int theme : {qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK}) {
    DialogWorld w;
    qv::Opts opts;
    opts.set_theme(theme);
    // Registered before the box is made, because the alert's window depends on the theme. opts
    // belongs to one round of the loop and is destroyed before w, so the pointer is withdrawn at
    // the end of the round.
    qv::set_interface_opts(&opts);
    MessageDialog* box = w.host->error("Broken");
    EXPECT_EQ(box->titleLabel->get_text(), "Error");
    EXPECT_EQ(box->get_background(), theme == qv::Opts::THEME_LIGHT ? "styles/window/window_yellow"
                                                                    : "styles/window/window_dark_yellow");
    ASSERT_TRUE(box->anim.get());
    EXPECT_EQ(box->anim->get_edge_color(), (Color{1.0f, 1.0f, 0.0f, 0.8f}));
    EXPECT_EQ(box->anim->get_color2(), (Color{1.0f, 0.0f, 0.0f, 0.8f}));
    auto* outro = dynamic_cast<qv::ControlTrans_ContraBlinds*>(box->outAnim.get());
    ASSERT_NE(outro, nullptr);
    EXPECT_EQ(outro->get_edge_color(), (Color{1.0f, 1.0f, 0.0f, 0.8f}));
    EXPECT_EQ(outro->get_color2(), (Color{1.0f, 0.0f, 0.0f, 0.8f}));
    // The intro takes the box out of the tree and puts it back; a change of theme restyles it. It
    // stays an alert through both.
    w.settle();
    EXPECT_TRUE(box->is_shown());
    EXPECT_EQ(box->get_background(), theme == qv::Opts::THEME_LIGHT ? "styles/window/window_yellow"
                                                                    : "styles/window/window_dark_yellow");
    const int other = theme == qv::Opts::THEME_LIGHT ? qv::Opts::THEME_DARK : qv::Opts::THEME_LIGHT;
    opts.set_theme(other);
    qv::apply_interface_theme(w.gui, theme, other);
    EXPECT_EQ(box->get_background(), other == qv::Opts::THEME_LIGHT ? "styles/window/window_yellow"
                                                                    : "styles/window/window_dark_yellow");
    qv::set_interface_opts(nullptr);
  }
}

// What matters is whether a dialog is still unclosed, not whether one is still visible: closing
// `first` leaves the host disabled for `second`, and closing `second` enables it although outros
// are still playing.
TEST(MessageDialog, TheHostStaysDisabledUntilTheLastDialogCloses) {
  DialogWorld w;
  MessageDialog* first = w.host->message("one");
  MessageDialog* second = w.host->message("two");
  w.settle();
  w.host->close_dialog(first);
  EXPECT_TRUE(w.host->hostButton->is_disabled());
  EXPECT_EQ(w.host->area->get_mouse_filter(), MouseFilter::Stop);
  // The first one's outro is still playing when the second closes.
  w.frames(2);
  w.host->close_dialog(second);
  EXPECT_FALSE(w.host->hostButton->is_disabled());
  EXPECT_EQ(w.host->area->get_mouse_filter(), MouseFilter::Ignore);
  w.settle();
  EXPECT_EQ(w.host->area->get_child_count(), 0);
  // Closing one twice does nothing more.
  MessageDialog* third = w.host->message("three");
  w.settle();
  // The second close comes while the outro still plays, so the pointer is valid. It must not
  // enable the host again: the count rises by one, not two.
  const int enables = w.host->enables;
  w.host->close_dialog(third);
  w.host->close_dialog(third);
  EXPECT_EQ(w.host->enables, enables + 1);
  w.settle();
}

// The last child is drawn on top. An intro takes its box out of the area and puts it back, so two
// intros playing together must each return their box to its own place.
TEST(MessageDialog, ABoxOpenedOverAnotherStandsOverItOnceItHasComeIn) {
  DialogWorld w;
  MessageDialog* first = w.host->message("first");
  w.settle();
  MessageDialog* second = w.host->message("second");
  w.settle();
  ASSERT_EQ(w.host->area->get_child_count(), 2);
  EXPECT_EQ(w.host->area->get_children().back(), second) << "drawn last, over the first";
  EXPECT_EQ(w.host->area->get_children().front(), first);
  EXPECT_TRUE(second->negative->has_focus());
  // Both at once: the same order.
  MessageDialog* third = w.host->message("third");
  MessageDialog* fourth = w.host->message("fourth");
  w.settle();
  const std::vector<Node*> order = w.host->area->get_children();
  EXPECT_EQ(order, (std::vector<Node*>{first, second, third, fourth}));
  EXPECT_TRUE(fourth->negative->has_focus());
}

TEST(MessageDialog, ADialogOnItsWayOutTakesNoKeyAndTheOneUnderItTakesTheKeyboard) {
  DialogWorld w;
  Calls under;
  Calls over;
  const auto ask = [&](const char* text, Calls& calls) {
    MessageDialog* box = w.host->message(text);
    // The call closes its own box, so it holds a weak handle: if the box is gone by then, get()
    // gives null and nothing is closed. A raw pointer would dangle.
    Weak<Control> self(box);
    box->set_positive_button(qv::MethodRef(&calls, "on_yes", [&calls, &w, self](const qv::MethodArgs&) {
      calls.on_yes();
      if (Control* d = self.get()) w.host->close_dialog(d);
    }));
    return box;
  };
  MessageDialog* first = ask("under", under);
  MessageDialog* second = ask("over", over);
  w.settle();
  ASSERT_TRUE(second->positive->has_focus()) << "the newest box has the keys";
  // The click closes the upper box, but its outro keeps it around for some frames. Focus has to
  // move to `first` at once, or the Enter below would raise over.yes to 2.
  w.click(centre(*second->positive));
  ASSERT_EQ(over.yes, 1);
  ASSERT_TRUE(second->is_closing());
  EXPECT_TRUE(first->positive->has_focus()) << "the box under it has the keys";
  w.key(Key::Enter);
  EXPECT_EQ(over.yes, 1) << "the closing box took the key again";
  EXPECT_EQ(under.yes, 1);
  EXPECT_TRUE(first->is_closing());
  EXPECT_EQ(w.gui.get_focus_owner(), nullptr) << "the last box leaves no focus behind";
  w.key(Key::Enter);
  EXPECT_EQ(under.yes, 1);
  w.settle();
  EXPECT_EQ(w.host->area->get_child_count(), 0);
}

TEST(MessageDialog, ClosingDuringTheIntroLeavesNothingBehind) {
  DialogWorld w;
  MessageDialog* box = w.host->message("quick");
  Weak<Control> alive(box);
  // Three frames stop in the middle of the intro, when the box sits in the transition's viewport
  // and not directly in the area. Closing now has to clear away both, so that the area ends
  // without children.
  w.frames(3);
  ASSERT_FALSE(box->is_shown());
  w.host->close_dialog(box);
  w.settle();
  EXPECT_FALSE(alive.is_valid());
  EXPECT_EQ(w.host->area->get_child_count(), 0);
  EXPECT_FALSE(w.host->hostButton->is_disabled());
}

TEST(MessageDialog, TheDialogKeepsTheBoardFromThePointer) {
  struct Board : Node {
    int presses = 0;
    // Adds 1 for a pressed mouse button and 0 for other events, so the release that ends a click
    // is not counted.
    void _unhandled_input(const InputEvent& e) override { presses += e.as<InputEventMouseButton>() && e.is_pressed(); }
  };
  DialogWorld w;
  auto* board = w.add(std::make_unique<Board>());
  w.click({5.0f, 590.0f});
  EXPECT_EQ(board->presses, 1);
  w.host->message("modal");
  w.settle();
  w.click({5.0f, 590.0f});
  EXPECT_EQ(board->presses, 1) << "the area catches the pointer while a dialog is up";
}

// Logs what the dialog asks of the menu. The window calls share one list so that their order can
// be compared, and a size is noted by its width alone: 1600 x 900 becomes "next 1600". `world`
// must be set before dialog_host() is called.
struct OptionsMenu : Object, qv::DisplayChangeClient {
  DialogWorld* world = nullptr;
  int saved = 0;
  int cancelled = 0;
  std::vector<std::string> window;
  void save_and_close() override { ++saved; }
  void cancel_display_settings() override { ++cancelled; }
  qv::DialogHost* dialog_host() override { return world->host; }
  void set_fullscreen(bool on) override { window.push_back(on ? "fullscreen" : "windowed"); }
  void set_render_size(qv::OptsVector2i s) override { window.push_back("size " + std::to_string(s.x)); }
  void set_render_size_on_next_resize(qv::OptsVector2i s) override { window.push_back("next " + std::to_string(s.x)); }
};

TEST(DisplayChange, CountsDownFromTenAndRevertsByItself) {
  DialogWorld w;
  OptionsMenu menu;
  menu.world = &w;
  auto made = qv::make_display_change_dialog();
  made->optionsMenu = &menu;
  made->setFullscreen = true;
  made->setResolution = qv::OptsVector2i{1600, 900};
  auto* dialog = static_cast<qv::Message_DisplayChange*>(w.host->add_dialog(std::move(made)));
  EXPECT_EQ(dialog->counter->get_text(), "10");
  w.settle();
  // The size is handed over for the next resize before the switch to fullscreen, because the
  // switch is what causes that resize.
  EXPECT_EQ(menu.window, (std::vector<std::string>{"next 1600", "fullscreen"}));
  EXPECT_EQ(dialog->counter->get_text(), "10");
  // 1.5 s into the count.
  for (int i = 0; i < 3; ++i) w.tree.iteration(0.5);
  EXPECT_EQ(dialog->counter->get_text(), "9");
  Weak<Control> alive(dialog);
  // At 1.5 s one full second had passed, hence the 9. These 17 steps add 8.5 s, which makes 10.0
  // s: the count shows 0 and the settings are reverted.
  for (int i = 0; i < 17; ++i) w.tree.iteration(0.5);
  EXPECT_EQ(dialog->counter->get_text(), "0");
  EXPECT_EQ(menu.cancelled, 1);
  EXPECT_TRUE(dialog->button_yes->is_disabled());
  EXPECT_TRUE(dialog->button_no->is_disabled());
  // The dialog stays open for two more frames and closes on the third. Both buttons are disabled
  // meanwhile, so a late click can neither keep the reverted settings nor revert them twice.
  w.tree.iteration(uitest::FRAME);
  w.tree.iteration(uitest::FRAME);
  EXPECT_FALSE(dialog->is_closing());
  w.tree.iteration(uitest::FRAME);
  EXPECT_TRUE(dialog->is_closing()) << "closed on the third frame after the revert";
  EXPECT_TRUE(dialog->button_yes->is_disabled()) << "still disabled while it goes";
  w.settle();
  EXPECT_FALSE(alive.is_valid());
  EXPECT_EQ(menu.saved, 0);
  EXPECT_EQ(menu.cancelled, 1);
}

TEST(DisplayChange, KeepingSavesAndClosesAndRevertingWaitsForTheDialog) {
  DialogWorld w;
  OptionsMenu menu;
  menu.world = &w;
  auto made = qv::make_display_change_dialog();
  made->optionsMenu = &menu;
  made->setFullscreen = false;
  made->setResolution = qv::OptsVector2i{1280, 720};
  auto* dialog = static_cast<qv::Message_DisplayChange*>(w.host->add_dialog(std::move(made)));
  w.settle();
  EXPECT_EQ(menu.window, (std::vector<std::string>{"size 1280"}));
  w.click(centre(*dialog->button_yes));
  EXPECT_EQ(menu.saved, 1);
  EXPECT_TRUE(dialog->is_closing());
  EXPECT_FALSE(w.host->hostButton->is_disabled());
  w.settle();

  auto again = qv::make_display_change_dialog();
  again->optionsMenu = &menu;
  auto* second = static_cast<qv::Message_DisplayChange*>(w.host->add_dialog(std::move(again)));
  w.settle();
  w.click(centre(*second->button_no));
  EXPECT_EQ(menu.cancelled, 1);
  // After a revert the dialog is still there for a few frames, so this click does reach it. The 1
  // in saved comes from the first dialog.
  w.click(centre(*second->button_yes));
  EXPECT_EQ(menu.saved, 1) << "disabled after the revert";
  w.settle();
}

// Plays both the game and the save menu. `result` is what save_game returns, so a test can choose
// success or failure, and `written` keeps each name passed, so a repeated write would show as a
// second entry.
struct Saver : Object, qv::GameSaver, qv::SaveMenuClient {
  DialogWorld* world = nullptr;
  std::vector<std::string> written;
  platform::Error result = platform::OK;
  int closed = 0;
  platform::Error save_game(const std::string& name) override {
    written.push_back(name);
    return result;
  }
  qv::DialogHost* dialog_host() override { return world->host; }
  void close() override { ++closed; }
};

// step stays 0 during the intro. After it, frame one only shows the notice, frame two writes and
// frame three closes, so the notice can be drawn before the write holds up the frame. Success also
// closes the menu; failure leaves it open and brings up an error box.
TEST(SavingNotice, WritesOnceInItsSecondFrameAndClosesInTheThird) {
  for (platform::Error result : {platform::OK, platform::ERR_FILE_CANT_WRITE}) {
    DialogWorld w;
    Saver saver;
    saver.world = &w;
    saver.result = result;
    auto made = qv::make_saving_notice();
    made->saveMenu = &saver;
    made->game = &saver;
    made->saveFileName = "First Campaign";
    auto* notice = static_cast<qv::Message_Saving*>(w.host->add_dialog(std::move(made)));
    for (int i = 0; i < 100 && notice->step == 0; ++i) w.tree.iteration(uitest::FRAME);  // the intro, then frame one
    ASSERT_EQ(notice->step, 1);
    EXPECT_TRUE(saver.written.empty()) << "the first frame only shows the notice";
    w.tree.iteration(uitest::FRAME);
    ASSERT_EQ(saver.written, (std::vector<std::string>{"First Campaign.qvsav"}));
    EXPECT_FALSE(notice->is_closing());
    w.tree.iteration(uitest::FRAME);
    EXPECT_TRUE(notice->is_closing());
    EXPECT_EQ(saver.written.size(), 1u);
    if (result == platform::OK) {
      EXPECT_EQ(saver.closed, 1);
      EXPECT_FALSE(w.host->hostButton->is_disabled());
    } else {
      EXPECT_EQ(saver.closed, 0) << "the menu stays open";
      bool errorShown = false;
      // While the error box's intro plays, the area holds the transition and the box is its
      // control, so both places are searched. The notice itself may still be in its outro;
      // is_closing() rules it out.
      for (Node* c : w.host->area->get_children()) {
        auto* box = dynamic_cast<MessageDialog*>(c);
        if (!box) {
          if (auto* t = dynamic_cast<qv::ControlTransition*>(c)) box = dynamic_cast<MessageDialog*>(t->get_control());
        }
        if (box && !box->is_closing()) {
          errorShown = true;
          // The text uses the name from saveFileName without the added .qvsav, and the number is
          // the value of the error that save_game returned.
          EXPECT_EQ(box->get_message(), "The game could not be saved as \"First Campaign\" (error 7).");
        }
      }
      EXPECT_TRUE(errorShown);
      EXPECT_TRUE(w.host->hostButton->is_disabled()) << "the error box is up";
    }
    w.settle();
    EXPECT_EQ(saver.written.size(), 1u);
  }
}

TEST(SavingNotice, WithoutAMatchToSaveItReportsAFailureAndTheMenuStays) {
  DialogWorld w;
  Saver menu;
  menu.world = &w;
  auto made = qv::make_saving_notice();
  made->saveMenu = &menu;  // no game given and no "/root/Game" in the tree
  made->saveFileName = "Nothing";
  auto* notice = static_cast<qv::Message_Saving*>(w.host->add_dialog(std::move(made)));
  for (int i = 0; i < 100 && notice->step < 3; ++i) w.tree.iteration(uitest::FRAME);
  EXPECT_EQ(notice->err, platform::FAILED);
  EXPECT_EQ(menu.closed, 0);
  EXPECT_TRUE(w.host->hostButton->is_disabled()) << "an error box is up";
}

// The comparison ignores case but needs the dot: game.QVSAV is left as it is, while gameqvsav
// merely ends in the same letters and gets the extension.
TEST(SavingNotice, TheExtensionIsAddedOnce) {
  EXPECT_EQ(qv::Message_Saving::with_extension("game"), "game.qvsav");
  EXPECT_EQ(qv::Message_Saving::with_extension("game.qvsav"), "game.qvsav");
  EXPECT_EQ(qv::Message_Saving::with_extension("game.QVSAV"), "game.QVSAV");
  EXPECT_EQ(qv::Message_Saving::with_extension("gameqvsav"), "gameqvsav.qvsav") << "the dot belongs to it";
}

TEST(HelpDialog, DismissesThroughItsMenuAndTakesTheFocus) {
  DialogWorld w;
  auto made = qv::make_help_dialog();
  made->set_content("[b]Help[/b] text", "Options", w.host);
  auto* help = static_cast<qv::HelpDialog*>(w.host->add_dialog(std::move(made)));
  EXPECT_EQ(help->messageLabel->get_parsed_text(), "Help text");
  w.settle();
  EXPECT_TRUE(help->dismiss->has_focus());
  // Enter goes to whichever control has the focus, so this also proves that dismiss can be used
  // without the pointer.
  w.key(Key::Enter);
  EXPECT_TRUE(help->is_closing());
  EXPECT_FALSE(w.host->hostButton->is_disabled());
  w.settle();
}

TEST(TutorialDialog, EndsItsSegmentAndSwitchesTheTutorial) {
  DialogWorld w;
  qv::Opts opts;
  // The tutorial switch changes the registered options, so opts must be registered before the
  // press below. It is local to the test and therefore withdrawn at the end.
  qv::set_interface_opts(&opts);
  auto made = qv::make_tutorial_dialog();
  made->tutorialHost = w.host;
  made->set_content("Move the [color=yellow]ship[/color].", "Tutorial");
  made->set_dismiss_only();
  auto* dialog = static_cast<qv::TutorialDialog*>(w.host->add_dialog(std::move(made)));
  int finished = 0;
  dialog->segment_finished.connect([&](qv::TutorialDialog*) { ++finished; });
  w.settle();
  EXPECT_EQ(dialog->messageLabel->get_parsed_text(), "Move the ship.");
  dialog->showTutorial->press();
  EXPECT_FALSE(opts.showTutorial);
  // The segment ends with the click and not with the outro: finished is already 1 before settle()
  // runs.
  w.click(centre(*dialog->negative));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(dialog->is_closing());
  w.settle();
  qv::set_interface_opts(nullptr);
}

}  // namespace
