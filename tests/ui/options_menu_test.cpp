/*
 * Opens the options menu from a main menu scene and checks what it shows, what it changes while
 * open and what it stores on confirming. The fixture owns the settings and a null display and
 * registers both globally, so a test prepares them first, opens the window, works its controls and
 * then reads the same objects back. Windows close and trial dialogs act over several frames, which
 * is why those checks follow a run of frames.
 */
#include "game/ui/options_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/ui/display.h"
#include "game/ui/styles.h"
#include "hud/scene_world.h"
#include "support/data_home.h"

namespace {

using qv::Opts;
using qv::OptsVector2i;
using qv::OptionsMenu;
using scenetest::SceneWorld;

class OptionsMenuTest : public qvtest::DataHomeTest {
 protected:
  // Runs before a test body builds its scene, so the menu finds the settings and the display
  // already registered. Making the first option current means the stored resolution is one from
  // the list.
  void SetUp() override {
    qv::QVIO::init_directories();
    qv::set_interface_opts(&settings);
    qv::set_interface_display(&display);
    settings.resolution_opts = settings.get_resolution_options();
    settings.resolution = settings.resolution_opts[0];
  }
  // The registered pointers refer to members of the fixture, so they are cleared before those
  // members are destroyed.
  void TearDown() override {
    qv::set_interface_opts(nullptr);
    qv::set_interface_display(nullptr);
  }

  // Presses the host's own options button and takes the window from the menu's slot. The result is
  // null if the slot is empty or holds another kind of window, so callers assert on it before use.
  // `menu` is kept so that a test can look at the slot after the window has closed.
  OptionsMenu* open(SceneWorld& w) {
    menu = w.open_menu(false);
    w.frames(60);
    menu->button_options->set_pressed(true);
    auto* window = dynamic_cast<OptionsMenu*>(menu->menu.get());
    w.frames(45);
    return window;
  }
  // Reads the written settings file back into a fresh instance.
  Opts reread() {
    Opts again{nullptr, "Linux"};
    again.load_options();
    return again;
  }
  bool settings_written() const {
    return std::filesystem::exists(qv::QVIO::PATH_DATA() / qv::QVIO::FILE_CONFIG);
  }

  Opts settings{nullptr, "Linux"};
  qv::NullDisplay display;
  qv::MainMenu* menu = nullptr;
};

TEST_F(OptionsMenuTest, OpensWithTheStoredValuesAndAnUnknownResolutionOnTheFirstItem) {
  settings.set_theme(Opts::THEME_DARK);
  settings.particleDetail = Opts::QUALITY_XHIGH;
  settings.set_starQuality(Opts::QUALITY_LOW);
  settings.set_cloudQuality(Opts::QUALITY_HIGH);
  settings.set_vol_sfx(0.25);
  settings.set_vol_music(0.5);
  settings.resolution = {999, 333};
  SceneWorld w;
  OptionsMenu* o = open(w);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->button_theme->get_selected_id(), Opts::THEME_DARK);
  EXPECT_EQ(o->button_theme->get_item_text(0), "Light");
  EXPECT_FALSE(o->button_fullscreen->is_pressed()) << "the window is not in full screen";
  EXPECT_TRUE(o->button_resolution->is_disabled()) << "the resolution is for full screen only";
  EXPECT_EQ(o->button_resolution->get_item_count(), static_cast<int>(settings.resolution_opts.size()));
  EXPECT_EQ(o->button_resolution->get_item_text(0), "1280 x 720");
  EXPECT_EQ(o->button_resolution->get_selected(), 0);
  EXPECT_DOUBLE_EQ(o->slider_sfx->get_value(), 0.25);
  EXPECT_DOUBLE_EQ(o->slider_music->get_value(), 0.5);
  EXPECT_EQ(o->button_particledetail->get_selected_id(), Opts::QUALITY_XHIGH);
  EXPECT_EQ(o->button_particledetail->get_item_text(3), "Very high");
  EXPECT_EQ(o->button_starquality->get_selected_id(), Opts::QUALITY_LOW);
  EXPECT_EQ(o->button_cloudquality->get_selected_id(), Opts::QUALITY_HIGH);
  // The resolution picker needs both a ticked box and an enabled menu; the steps below take away
  // the second and give it back.
  o->button_fullscreen->set_pressed(true);
  EXPECT_FALSE(o->button_resolution->is_disabled());
  o->set_disabled(true);
  EXPECT_TRUE(o->button_resolution->is_disabled());
  EXPECT_FALSE(o->slider_music->is_editable());
  o->set_disabled(false);
  EXPECT_FALSE(o->button_resolution->is_disabled());
}

// The music follows its slider while the window is open; every way of closing without confirming
// puts it back (the cancel key and the host's button as well as the cancel button).
TEST_F(OptionsMenuTest, ClosingWithoutConfirmingRestoresTheMusicVolume) {
  enum Way { CANCEL_BUTTON, CANCEL_KEY, HOST_BUTTON };
  for (Way way : {CANCEL_BUTTON, CANCEL_KEY, HOST_BUTTON}) {
    SCOPED_TRACE(way);
    // The settings outlive a pass while the scene does not, so both volumes are set afresh here.
    settings.set_vol_music(0.8);
    settings.set_vol_sfx(0.6);
    SceneWorld w;
    OptionsMenu* o = open(w);
    ASSERT_NE(o, nullptr);
    o->slider_music->set_value(0.1);
    EXPECT_DOUBLE_EQ(settings.vol_music(), 0.1) << "live while the window is open";
    o->slider_sfx->set_value(0.2);
    EXPECT_DOUBLE_EQ(settings.vol_sfx(), 0.6) << "effects only when confirmed";
    if (way == CANCEL_BUTTON) o->_cancel();
    if (way == CANCEL_KEY) w.key(platform::Key::Escape);
    if (way == HOST_BUTTON) menu->button_options->set_pressed(false);
    w.frames(45);
    EXPECT_EQ(menu->menu.get(), nullptr);
    // Back from 0.1 to the value held at opening; the effects volume never left 0.6.
    EXPECT_DOUBLE_EQ(settings.vol_music(), 0.8);
    EXPECT_DOUBLE_EQ(settings.vol_sfx(), 0.6);
    EXPECT_FALSE(settings_written());
  }
}

TEST_F(OptionsMenuTest, ConfirmingStoresEveryChoiceAndWritesTheSettings) {
  SceneWorld w;
  OptionsMenu* o = open(w);
  ASSERT_NE(o, nullptr);
  // select() takes an item's position: theme 1 is dark, and quality 0, 2 and 3 come back below as
  // low, high and very high.
  o->button_theme->select(1);
  o->slider_sfx->set_value(0.3);
  o->slider_music->set_value(0.4);
  o->button_particledetail->select(0);
  o->button_starquality->select(3);
  o->button_cloudquality->select(2);
  // Emitting the signal instead of calling _confirm() covers the button's connection as well.
  o->okay_button->pressed.emit();
  EXPECT_TRUE(w.boxes(*menu).empty()) << "nothing to try out in a window";
  w.frames(45);
  EXPECT_EQ(menu->menu.get(), nullptr);
  EXPECT_EQ(settings.theme(), Opts::THEME_DARK);
  EXPECT_DOUBLE_EQ(settings.vol_sfx(), 0.3);
  EXPECT_DOUBLE_EQ(settings.vol_music(), 0.4);
  EXPECT_FALSE(settings.fullscreen);
  ASSERT_TRUE(settings_written());
  const Opts again = reread();
  EXPECT_EQ(again.theme(), Opts::THEME_DARK);
  EXPECT_EQ(again.particleDetail, Opts::QUALITY_LOW);
  EXPECT_EQ(again.starQuality(), Opts::QUALITY_XHIGH);
  EXPECT_EQ(again.cloudQuality(), Opts::QUALITY_HIGH);
  // The volume in memory is compared as a double above, while the one read from the file may
  // differ by up to 0.01.
  EXPECT_NEAR(again.vol_music(), 0.4, 0.01);
}

TEST_F(OptionsMenuTest, UntickingFullScreenLeavesItAtOnceAndTheSameFullScreenSizeAsksNothing) {
  settings.fullscreen = true;
  display.set_fullscreen(true);
  {
    // The inner scope destroys this scene before the second one opens; settings and display carry
    // over, still in full screen.
    SceneWorld w;
    OptionsMenu* o = open(w);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->button_fullscreen->is_pressed());
    o->_confirm();
    EXPECT_TRUE(w.boxes(*menu).empty());
    EXPECT_TRUE(o->is_closing()) << "same size in full screen: saved without a question";
    EXPECT_TRUE(display.is_fullscreen());
  }
  SceneWorld w;
  OptionsMenu* o = open(w);
  ASSERT_NE(o, nullptr);
  o->button_fullscreen->set_pressed(false);
  o->_confirm();
  EXPECT_TRUE(o->is_closing());
  // No frame has run since _confirm(), so the display must have been switched within that call.
  EXPECT_FALSE(display.is_fullscreen());
  EXPECT_FALSE(settings.fullscreen);
}

// Switching to full screen is tried out: kept, it is stored; reverted or timed out, the window
// goes back and the menu stays open with its choices.
TEST_F(OptionsMenuTest, ASwitchToFullScreenIsTriedOutAndKeptOrReverted) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // A kept switch leaves the display in full screen. Assigning over the object resets it at the
    // same address, so the registered pointer stays good.
    display = qv::NullDisplay();
    // In the second pass the resolution kept by the first is already the wanted one, and going
    // from window to full screen must still ask.
    settings.fullscreen = false;
    SceneWorld w;
    OptionsMenu* o = open(w);
    ASSERT_NE(o, nullptr);
    o->button_fullscreen->set_pressed(true);
    o->button_resolution->select(1);
    const OptsVector2i wanted = settings.resolution_opts[1];
    o->_confirm();
    auto* dialog = menu->dialogs->find_node_as<qv::Message_DisplayChange>("Message_DisplayChange");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(o->is_disabled());
    EXPECT_FALSE(settings.fullscreen) << "nothing stored while trying";
    w.frames(30);
    EXPECT_TRUE(display.is_fullscreen());
    EXPECT_EQ(display.render_size(), wanted);
    if (keep) {
      dialog->_on_yes();
      w.frames(60);
      EXPECT_TRUE(settings.fullscreen);
      EXPECT_EQ(settings.resolution, wanted);
      EXPECT_EQ(menu->menu.get(), nullptr);
      EXPECT_TRUE(settings_written());
    } else {
      // 720 frames make twelve seconds at 1/60 s each, two more than the countdown.
      for (int i = 0; i < 12 * 60; ++i) w.frames(1);
      EXPECT_FALSE(display.is_fullscreen()) << "reverted by itself after ten seconds";
      EXPECT_FALSE(settings.fullscreen);
      // Still the same window object, not one opened again.
      EXPECT_EQ(menu->menu.get(), o);
      EXPECT_FALSE(o->is_disabled());
      EXPECT_TRUE(o->button_fullscreen->is_pressed()) << "the choices stay";
    }
  }
}

TEST_F(OptionsMenuTest, OnAMobileClassPlatformTheBoxIsHiddenTickedAndFullScreenIsStoredOff) {
  Opts phone{nullptr, "Android"};
  phone.resolution_opts = phone.get_resolution_options();
  phone.resolution = phone.resolution_opts[0];
  phone.fullscreen = true;
  // Takes the place of the fixture's settings for this test. The scene is declared after `phone`
  // and so is destroyed before it.
  qv::set_interface_opts(&phone);
  SceneWorld w;
  OptionsMenu* o = open(w);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->button_fullscreen->is_visible());
  EXPECT_FALSE(o->label_fullscreen->is_visible());
  EXPECT_TRUE(o->button_fullscreen->is_pressed());
  // On the desktop a ticked box enables the picker; here it stays disabled although the box is
  // ticked.
  EXPECT_TRUE(o->button_resolution->is_disabled());
  o->_confirm();
  EXPECT_TRUE(o->is_closing());
  EXPECT_FALSE(phone.fullscreen);
}

}  // namespace
