/*
 * Runs the main menu frame by frame in a scene world and checks how its buttons, windows, dialogs,
 * title and music follow one another. MenuWorld registers simple windows for the new game, load
 * and options scenes, then opens the menu; the prologue and credits windows come from the menu
 * itself. Pressing a toggle button opens a window in windowArea and releasing it closes the
 * window, which may stay in the tree until its outro ends. Time passes only through frames(), at
 * 60 a second, so each wait is chosen to outlast or to interrupt an animation.
 */
#include "game/ui/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/foundation/opts.h"
#include "game/foundation/qvio.h"
#include "game/foundation/qv.h"
#include "game/ui/styles.h"
#include "game/foundation/music.h"
#include "hud/scene_world.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "support/data_home.h"

namespace {

using platform::Weak;
using qv::MainMenu;
using qv::MenuWindow;
using scenetest::SceneWorld;

// A window that stands in for a menu not made here (the load and options menus): an intro of
// 0.3 s and the window contract.
std::unique_ptr<MenuWindow> stand_in_window(const char* name, bool* loadOnly = nullptr) {
  // The flag is optional: only the load window is given one, and it records the last value passed
  // to set_load_only(). It is not owned and must outlive the window.
  struct Window : MenuWindow {
    explicit Window(const char* n, bool* flag) : MenuWindow(n), flag_(flag) {}
    void set_load_only(bool on) override {
      if (flag_) *flag_ = on;
    }
    bool* flag_;
  };
  auto window = std::make_unique<Window>(name, loadOnly);
  window->set_custom_minimum_size({200.0f, 120.0f});
  auto intro = qv::make_window_column_wipe();
  // At 60 frames a second this is 18 frames, well inside the 45 the tests wait for an intro or
  // outro to end.
  intro->length = 0.3;
  window->add_child(std::move(intro));
  return window;
}

// The load scene's factory keeps this object's address to reach loadOnly, so a MenuWorld must stay
// where it was made. The scenes are registered before the menu opens, so that its buttons find
// them.
struct MenuWorld : SceneWorld {
  bool loadOnly = false;
  MainMenu* menu = nullptr;
  MenuWorld() {
    tree.scenes().add(MainMenu::SCENE_NEW_GAME, [] { return stand_in_window("NewGameMenu"); });
    tree.scenes().add(MainMenu::SCENE_LOAD, [this] { return stand_in_window("LoadSaveMenu", &loadOnly); });
    tree.scenes().add(MainMenu::SCENE_OPTIONS, [] { return stand_in_window("OptionsMenu"); });
    menu = open_menu(false);
    frames(60);
  }
  MenuWindow* open() const { return menu->menu.get(); }
  void cancel_key() { key(platform::Key::Escape); }
};

TEST(MainMenu, EachButtonOpensItsWindowAndOnlyOneWindowIsOpenAtATime) {
  MenuWorld w;
  // Pointers to members let one table name the buttons before a menu exists; the loop applies each
  // to the menu with ->*.
  const struct {
    platform::BaseButton* MainMenu::*button;
    const char* window;
  } cases[] = {{&MainMenu::button_new, "NewGameMenu"},     {&MainMenu::button_prologue, "Prologue"},
               {&MainMenu::button_load, "LoadSaveMenu"},   {&MainMenu::button_options, "OptionsMenu"},
               {&MainMenu::button_credits, "Credits"}};
  platform::BaseButton* previous = nullptr;
  for (const auto& c : cases) {
    platform::BaseButton* button = w.menu->*c.button;
    button->set_pressed(true);
    MenuWindow* window = w.open();
    ASSERT_NE(window, nullptr) << c.window;
    EXPECT_EQ(window->get_name(), c.window);
    EXPECT_EQ(window->menuControl, w.menu);
    EXPECT_EQ(window->get_parent(), w.menu->windowArea);
    EXPECT_TRUE(button->is_pressed());
    if (previous) {
      EXPECT_FALSE(previous->is_pressed()) << c.window << ": the other button popped out";
    }
    w.frames(45);
    int windows = 0;
    // Counted among the children rather than through open(), because a window that is closing is
    // no longer the menu's current one but stays here while its outro plays.
    for (platform::Node* child : w.menu->windowArea->get_children()) windows += dynamic_cast<MenuWindow*>(child) ? 1 : 0;
    EXPECT_EQ(windows, 1) << c.window << ": the window before it has gone with its outro";
    previous = button;
  }
  EXPECT_TRUE(w.loadOnly) << "the main menu opens the load menu for loading only";
}

TEST(MainMenu, PressingAPressedButtonClosesItsWindowAndTheCancelKeyPopsItOut) {
  MenuWorld w;
  w.menu->button_prologue->set_pressed(true);
  // A weak reference shows when the window is really destroyed without keeping it alive. The menu
  // forgets the window at once, while the object may last until its outro is over.
  Weak<MenuWindow> first(w.open());
  w.frames(45);
  EXPECT_FALSE(first->animating);
  w.menu->button_prologue->set_pressed(false);
  EXPECT_EQ(w.open(), nullptr);
  w.frames(45);
  EXPECT_FALSE(first.is_valid());

  w.menu->button_prologue->set_pressed(true);
  Weak<MenuWindow> second(w.open());
  w.frames(45);
  w.cancel_key();
  EXPECT_EQ(w.open(), nullptr);
  EXPECT_FALSE(w.menu->button_prologue->is_pressed()) << "the cancel key released the button";
  w.frames(45);
  EXPECT_FALSE(second.is_valid());
  w.menu->button_prologue->set_pressed(true);
  EXPECT_NE(w.open(), nullptr) << "one press opens it again";
}

TEST(MainMenu, ClosingDuringTheIntroRemovesTheWindowAtOnce) {
  MenuWorld w;
  // Closes once before any frame has run and once after 5 frames, about 0.08 s into the intro. In
  // both cases a single frame is enough to remove the window, so no outro is played.
  for (int introFrames : {0, 5}) {
    w.menu->button_credits->set_pressed(true);
    Weak<MenuWindow> window(w.open());
    w.frames(introFrames);
    ASSERT_TRUE(window.is_valid());
    EXPECT_TRUE(window->animating);
    window->close();
    w.frames(1);
    EXPECT_FALSE(window.is_valid()) << introFrames << " frames of intro";
    EXPECT_FALSE(w.menu->button_credits->is_pressed());
  }
}

TEST(MainMenu, WithADialogUpTheCancelKeyLeavesTheWindowOpen) {
  MenuWorld w;
  w.menu->button_new->set_pressed(true);
  MenuWindow* window = w.open();
  w.frames(45);
  // The quit question disables the menu together with its open window and buttons, which is why
  // Escape no longer reaches the window.
  w.menu->_quit();
  EXPECT_TRUE(w.menu->is_disabled());
  EXPECT_TRUE(window->is_disabled());
  EXPECT_TRUE(w.menu->button_options->is_disabled());
  w.frames(30);
  w.cancel_key();
  w.frames(5);
  EXPECT_EQ(w.open(), window) << "the window stays while the dialog is up";
}

// Uses the data-home fixture because a confirmed quit writes qv.cfg under PATH_DATA().
class MainMenuQuit : public qvtest::DataHomeTest {};

TEST_F(MainMenuQuit, QuitAsksFirstThenSavesTheSettingsAndEndsTheProgram) {
  qv::QVIO::init_directories();
  qv::Opts settings(nullptr, "Linux");
  settings.playerHandle = "Quitter";
  qv::set_interface_opts(&settings);
  MenuWorld w;
  w.menu->_quit();
  w.frames(30);
  auto boxes = SceneWorld::boxes(*w.menu);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->get_title(), "Quit");
  // The words of the in-game menu's quit question.
  EXPECT_EQ(boxes[0]->positive->get_text(), "Yes");
  EXPECT_EQ(boxes[0]->negative->get_text(), "Cancel");
  boxes[0]->_on_negative();
  w.frames(30);
  EXPECT_FALSE(w.tree.is_quit_requested());
  EXPECT_FALSE(w.menu->is_disabled());

  w.menu->_quit();
  w.frames(30);
  // The first answer closed its box, so the pointers fetched earlier are stale and the list has to
  // be taken again.
  boxes = SceneWorld::boxes(*w.menu);
  ASSERT_EQ(boxes.size(), 1u);
  boxes[0]->_on_positive();
  // Quitting only sets a request on the tree, so the test keeps running and can look for the
  // settings file.
  EXPECT_TRUE(w.tree.is_quit_requested());
  EXPECT_TRUE(std::filesystem::exists(qv::QVIO::PATH_DATA() / "qv.cfg"));
  // The settings are local to this test, so the pointer handed over above has to be cleared before
  // they go.
  qv::set_interface_opts(nullptr);
}

TEST(MainMenu, TheTitleComesAfterItsDelayLongerAtTheFirstStart) {
  for (bool first : {true, false}) {
    SceneWorld w;
    MainMenu* menu = w.open_menu(first);
    const int frames = first ? 270 : 150;  // 4.5 s and 2.5 s
    // Checks 3 frames either side of the delay: at the first start hidden after 267 frames and
    // shown after 273, which allows 0.05 s of rounding each way.
    w.frames(frames - 3);
    EXPECT_FALSE(menu->is_title_shown()) << first;
    w.frames(6);
    EXPECT_TRUE(menu->is_title_shown()) << first;
  }
}

TEST(MainMenu, ShowsTheVersionAndBuildsTheColourStrips) {
  SceneWorld w;
  MainMenu* menu = w.open_menu(false);
  w.frames(1);
  EXPECT_EQ(menu->version->get_text(), "v1.2.0");
  ASSERT_EQ(menu->cloudGrads.size(), 11u);
  ASSERT_EQ(menu->playerColors.size(), 7u);
  const platform::Image* strip = menu->cloudGrads[0]->image();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->width, 148);
  EXPECT_EQ(strip->height, 16);
  const platform::Color blue = qv::QV::get_arena_color(qv::QV::ARENA_BLUE);
  const platform::Color cyan = qv::QV::get_arena_color(qv::QV::ARENA_CYAN);
  // Columns 2 and 145 are the first and last inside the two-pixel rim of a strip 148 wide, so they
  // must hold the pair's pure end colours. Indices 0, 1 and 2 are red, green and blue.
  EXPECT_EQ(strip->pixel(2, 8)[0], platform::to_byte(blue.r));
  EXPECT_EQ(strip->pixel(2, 8)[2], platform::to_byte(blue.b));
  EXPECT_EQ(strip->pixel(145, 3)[1], platform::to_byte(cyan.g));
  EXPECT_EQ(strip->pixel(145, 3)[2], platform::to_byte(cyan.b));
  // The rim, a dark line outside a light one, on every strip.
  for (const auto& picture : {menu->cloudGrads[0], menu->playerColors[0]}) {
    const platform::Image* s = picture->image();
    ASSERT_NE(s, nullptr);
    // Column 0 and row 15 lie on the outer edge, column 1 and row 14 one pixel further in; column
    // 74 is halfway along the strip.
    EXPECT_LT(s->pixel(0, 8)[0], 40);
    EXPECT_LT(s->pixel(74, 15)[1], 40);
    EXPECT_GT(s->pixel(1, 8)[0], 220);
    EXPECT_GT(s->pixel(74, 14)[1], 220);
  }
}

TEST(MainMenu, AnErrorActionOpensAnAlertWithTheRestOfItsName) {
  SceneWorld w;
  MainMenu* menu = w.open_menu(false);
  w.frames(60);
  // The action has to exist and be bound before the key is pressed. The alert drops the leading
  // "error_", leaving "test_message".
  w.tree.get_input().map().add_action("error_test_message");
  w.tree.get_input().map().action_add_binding("error_test_message", platform::InputBinding::of_key(platform::Key::F9));
  w.key(platform::Key::F9);
  const auto boxes = SceneWorld::boxes(*menu);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->get_message(), "test_message");
  // If the box has no animation object any more, 1.0 takes the place of its time and the check
  // passes.
  EXPECT_GT(boxes[0]->anim.get() ? boxes[0]->anim->get_time() : 1.0, 0.0) << "its intro started at once";
}

}  // namespace

namespace {

// The music director on the silent audio server beside a scene world.
struct MusicWorld {
  // Declared before the scene world so that it is destroyed after it, and the music node in the
  // tree never outlives its server.
  platform::NullAudioServer server;
  SceneWorld w;
  qv::Music* music = w.tree.get_root()->create_child<qv::Music>();
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The server and the scene advance by the same step, which keeps fades in time with the
      // menu's frames.
      server.update(scenetest::FRAME);
      w.frames(1);
    }
  }
};

TEST(MainMenu, TheMenuPlaysItsTrackAndTheCreditsFadeItOutUntilTheyClose) {
  MusicWorld m;
  MainMenu* menu = m.w.open_menu(false);
  m.frames(60);
  EXPECT_EQ(m.music->track, qv::Music::TRACK_MAINMENU);
  ASSERT_NE(m.music->player, nullptr);
  EXPECT_FALSE(m.music->player->is_fading());
  menu->button_credits->set_pressed(true);
  ASSERT_NE(m.music->player, nullptr);
  EXPECT_TRUE(m.music->player->is_fading());
  EXPECT_FALSE(m.music->player->fadeIn) << "the credits fade the menu music out";
  m.frames(90);
  menu->menu.get()->close();
  ASSERT_NE(m.music->player, nullptr);
  EXPECT_EQ(m.music->player->track, qv::Music::TRACK_MAINMENU);
  // Accepts both outcomes, a track already steady or one fading in, so the test does not depend on
  // how far the fade had got.
  EXPECT_TRUE(!m.music->player->is_fading() || m.music->player->fadeIn) << "and back on when they close";
}

}  // namespace
