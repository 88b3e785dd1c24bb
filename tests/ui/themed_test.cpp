/*
 * Checks the themed controls by pressing them and stepping time by hand, then comparing their
 * styles, textures, visibility and flags. Animations advance only when a test iterates the tree,
 * so a wait is a number of frames at 1/60 s, and what happens at once can be checked with no
 * iteration in between. Styles are compared with the shared ones from game_styles(), and textures
 * with the handles the button was given.
 */
#include "game/ui/themed.h"

#include <gtest/gtest.h>

#include "game/foundation/audio.h"
#include "game/foundation/opts.h"
#include "game/ui/control_transition.h"
#include "game/ui/styles.h"
#include "support/match_fixture.h"
#include "ui/ui_world.h"

namespace {

using namespace platform;
using qv::FrameButton;

// Makes a new texture on each call, so the handles given to one button differ and a comparison
// tells which of them is in use.
ImageTextureRef picture() { return ImageTexture::from_image(Image(4, 4)); }

TEST(ThemedPanel, FollowsTheThemeOfTheSettings) {
  uitest::UiWorld w;
  qv::Opts opts;
  qv::set_interface_opts(&opts);
  auto* panel = w.add(std::make_unique<qv::PanelContainer_Themeable>());
  panel->add_to_group("interface_themeable");
  EXPECT_EQ(panel->get_background(), "styles/window/window_blue");
  EXPECT_EQ(panel->get_stylebox("panel"), qv::game_styles().get("styles/window/window_blue"));
  // The setting changes first, then the switch is applied with the old and the new theme.
  opts.set_theme(qv::Opts::THEME_DARK);
  qv::apply_interface_theme(w.gui, qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK);
  EXPECT_EQ(panel->get_background(), "styles/window/window_dark_green");
  EXPECT_EQ(w.gui.get_theme()->get_color("Label", "font_color"),
            Theme::make_dark(w.server)->get_color("Label", "font_color"));
  // A panel that enters the tree under the dark theme is dark at once.
  auto* late = w.add(std::make_unique<qv::PanelContainer_Themeable>());
  // This panel was neither put in the group nor present at the switch, so its background comes
  // from the settings on entering the tree.
  EXPECT_EQ(late->get_background(), "styles/window/window_dark_green");
  // `opts` is declared after the world and dies before it, so the pointer must be cleared while
  // both still exist.
  qv::set_interface_opts(nullptr);
  // Every named style is a nine-patch.
  for (const char* name : {"styles/window/window_blue", "styles/window/window_dark_yellow",
                           "styles/button/frame/framebutton_cyan_glow"}) {
    // The cast gives null for a style of any other type.
    EXPECT_NE(dynamic_cast<const StyleBoxTexture*>(qv::game_styles().get(name).get()), nullptr) << name;
  }
}

TEST(FrameButton, ColourSetsGiveThreeStyles) {
  FrameButton b;
  b.set_frame_blue(b);
  EXPECT_EQ(b.get_stylebox("normal"), qv::game_styles().get("styles/button/frame/framebutton_blue"));
  EXPECT_EQ(b.get_stylebox("hover"), qv::game_styles().get("styles/button/frame/framebutton_blue_glow"));
  // The pressed style comes from another colour: blue turns orange, not a brighter blue.
  EXPECT_EQ(b.get_stylebox("pressed"), qv::game_styles().get("styles/button/frame/framebutton_orange_glow"));
  // Disabled, the gray frame (dark inside, as under the light icons of every set), never the
  // theme's own disabled face.
  EXPECT_EQ(b.get_stylebox("disabled"), qv::game_styles().get("styles/button/frame/framebutton_gray"));
  const auto purple = FrameButton::frame_style_names(FrameButton::FRAME_BUTTON_PURPLE);
  EXPECT_EQ(purple[2], "styles/button/frame/framebutton_cyan_glow");
  EXPECT_FALSE(b.iconDisplay->is_visible());
  b.set_display(picture());
  EXPECT_TRUE(b.iconDisplay->is_visible());
  // A null picture is valid input and hides the icon again.
  b.set_display(nullptr);
  EXPECT_FALSE(b.iconDisplay->is_visible());
}

TEST(FrameButton, TheSelectionMarker) {
  uitest::UiWorld w;
  auto* b = w.add(std::make_unique<FrameButton>());
  b->set_selected(true);
  EXPECT_TRUE(b->selector->is_visible());
  EXPECT_EQ(b->selector->get_animation(), "Intro");
  // Three iterations, 0.05 s, are enough to leave frame 0 but not to finish, so a restart would
  // show as a changed frame number.
  for (int i = 0; i < 3; ++i) w.tree.iteration(1.0 / 60.0);
  const int frame = b->selector->get_frame();
  EXPECT_GT(frame, 0);
  b->set_selected(true);
  EXPECT_EQ(b->selector->get_frame(), frame) << "selecting again does not restart it";
  // Half a second lets the intro run out; the marker then rests on its full frame and stays
  // visible.
  for (int i = 0; i < 30; ++i) w.tree.iteration(1.0 / 60.0);
  EXPECT_EQ(b->selector->get_frame(), FrameButton::SELECTOR_FULL_FRAME);
  EXPECT_TRUE(b->selector->is_visible());

  b->set_selected(false);
  EXPECT_EQ(b->selector->get_animation(), "Outtro");
  EXPECT_TRUE(b->selector->is_visible()) << "visible until the animation ends";
  for (int i = 0; i < 30; ++i) w.tree.iteration(1.0 / 60.0);
  EXPECT_FALSE(b->selector->is_visible());

  // With false as the second argument the animation is skipped, so the end state is checked
  // without an iteration.
  b->set_selected(true, false);
  EXPECT_TRUE(b->selector->is_visible());
  EXPECT_EQ(b->selector->get_frame(), FrameButton::SELECTOR_FULL_FRAME);
  EXPECT_FALSE(b->selector->is_playing());
  b->set_selected(false, false);
  EXPECT_FALSE(b->selector->is_visible()) << "at once";
}

TEST(FrameButton, ALookChangeComesBackToItsPlace) {
  uitest::UiWorld w;
  // The neighbours on both sides make the position meaningful: the button must return to index 1,
  // not to the end of the row.
  auto* row = w.add(std::make_unique<HBoxContainer>());
  row->add_child(std::make_unique<Control>("Before"))->set_custom_minimum_size({10.0f, 10.0f});
  auto* b = row->add_child(std::make_unique<FrameButton>());
  row->add_child(std::make_unique<Control>("After"))->set_custom_minimum_size({10.0f, 10.0f});
  // A factory, called for a new transition when one is needed. The length of 0.2 s fits well
  // within the 20 iterations below, about 0.33 s.
  b->transitionEffect = [] {
    auto t = std::make_unique<qv::ControlTrans_ColumnWipe>();
    t->length = 0.2;
    return t;
  };
  w.draw();
  // Must come before the look change, because the copy is taken from the button as it is at this
  // moment; after set_frame_red() it would already be red.
  b->transition();
  b->set_frame_red(*b);
  ASSERT_NE(b->anim.get(), nullptr);
  EXPECT_EQ(row->get_child(1), b->anim.get()) << "the transition stands in the button's place";
  EXPECT_EQ(b->anim->get_from_control()->get_stylebox("normal"),
            qv::game_styles().get("styles/button/frame/framebutton_gray")) << "the copy keeps the old look";
  // A weak handle can tell that the copy has been destroyed, which a raw pointer could not.
  Weak<Control> copy(b->anim->get_from_control());
  for (int i = 0; i < 20; ++i) {
    w.tree.iteration(1.0 / 60.0);
    w.draw();
  }
  EXPECT_EQ(b->get_parent(), row);
  EXPECT_EQ(b->get_index(), 1);
  EXPECT_FALSE(copy.is_valid());
  // Three children again: the transition has left the row and the button is back in it.
  EXPECT_EQ(row->get_child_count(), 3);
}

// Adds a maker of toggle buttons to the world. The four pictures, the rectangle and the icon are
// set before the button enters the tree; the tree then owns it and the caller gets a plain
// pointer. The rectangle covers 0 to 40 on both axes, so the clicks at (10, 10) hit it.
struct ToggleWorld : uitest::UiWorld {
  qv::ToggleButton* make(std::unique_ptr<qv::ToggleButton> b) {
    b->normal_normal = picture();
    b->normal_hover = picture();
    b->toggled_normal = picture();
    b->toggled_hover = picture();
    b->set_rect({{0.0f, 0.0f}, {40.0f, 40.0f}});
    auto icon = std::make_unique<TextureRect>("Icon");
    b->add_child(std::move(icon));
    return add(std::move(b));
  }
};

TEST(ToggleButton, TogglingSwapsPicturesAndTint) {
  ToggleWorld w;
  auto* b = w.make(std::make_unique<qv::ToggleButton>());
  // Ignored, since toggle mode is still off.
  b->set_toggled(true);
  EXPECT_FALSE(b->is_toggled()) << "not a toggle";
  b->set_toggle(true);
  EXPECT_EQ(b->texture_normal, b->normal_normal);
  EXPECT_EQ(b->icon()->get_modulate(), b->normal_modulation);
  w.click({10.0f, 10.0f});
  EXPECT_TRUE(b->is_toggled());
  EXPECT_EQ(b->texture_normal, b->toggled_normal);
  EXPECT_EQ(b->texture_hover, b->toggled_hover);
  EXPECT_EQ(b->icon()->get_modulate(), b->toggled_modulation);
  b->set_toggle(false);
  EXPECT_FALSE(b->is_toggled()) << "leaving toggle mode returns to normal";
  EXPECT_EQ(b->texture_normal, b->normal_normal);
  EXPECT_EQ(b->icon()->get_modulate(), b->normal_modulation);
}

TEST(TriStateButton, CyclesThroughThreeStatesWithTheirTooltips) {
  ToggleWorld w;
  auto made = std::make_unique<qv::TriStateButton>();
  made->tri_normal = picture();
  made->normal_tooltip = "label_keep";
  made->toggled_tooltip = "label_revert";
  made->triggled_tooltip = "label_error";
  // make() returns the base type; the cast back is valid because the object was created as a
  // TriStateButton.
  auto* b = static_cast<qv::TriStateButton*>(w.make(std::move(made)));
  EXPECT_TRUE(b->is_toggle()) << "a plain button becomes a toggle";
  const ImageTextureRef before = b->texture_normal;
  // Already in the normal state, so the texture must not change. The tooltip shows the translated
  // text of its key, "Keep" for label_keep.
  b->set_toggled(false);
  EXPECT_EQ(b->texture_normal, before);
  EXPECT_EQ(b->get_tooltip(), "Keep");
  // Each click moves one state on: normal, toggled, triggled, then normal again.
  w.click({10.0f, 10.0f});
  EXPECT_TRUE(b->is_toggled());
  EXPECT_FALSE(b->is_triggled());
  EXPECT_EQ(b->get_tooltip(), "Revert");
  w.click({10.0f, 10.0f});
  EXPECT_TRUE(b->is_triggled());
  EXPECT_EQ(b->texture_normal, b->tri_normal);
  EXPECT_EQ(b->get_tooltip(), "Error");
  w.click({10.0f, 10.0f});
  EXPECT_FALSE(b->is_toggled());
  EXPECT_FALSE(b->is_triggled());
  EXPECT_EQ(b->texture_normal, b->normal_normal);
  EXPECT_EQ(b->get_tooltip(), "Keep");
  b->set_triggled(true);
  b->set_toggled(false);
  EXPECT_FALSE(b->is_triggled()) << "not toggled from any state means normal";
  EXPECT_FALSE(b->is_toggled());
}

TEST(TurnButton, StaysLockedFromTheEndOfATurnAndOnlyEndsTheLocalTurn) {
  qvtest::MatchFixture match(8, 8, 2);
  match.place(0, qv::QV::UNIT_NIGHTHAWK, 1, 1);
  match.place(1, qv::QV::UNIT_NIGHTHAWK, 6, 6);
  auto* b = match.tree.get_root()->add_child(std::make_unique<qv::TurnButton>());
  // The button found its game on being added to the tree; nothing here hands it over.
  EXPECT_EQ(b->game, match.game);
  int ended = 0;
  match.game->end_turn_signal.connect([&](int, qv::Game*) { ++ended; });

  match.game->playerTurn = 1;
  b->press();
  match.step(5);
  EXPECT_EQ(ended, 0) << "another faction's turn: only the click";

  // The same press now falls in the local player's turn, so the count goes from 0 to exactly 1.
  match.game->playerTurn = match.game->thisPlayer;
  b->press();
  match.step(5);
  EXPECT_EQ(ended, 1);

  b->set_toggled(true);
  EXPECT_TRUE(b->is_disabled());
  // The lock belongs to the toggled state, so only set_toggled(false) opens it; after that
  // set_disabled() works as usual.
  b->set_disabled(false);
  EXPECT_TRUE(b->is_disabled()) << "enabling is ignored while toggled";
  b->set_toggled(false);
  EXPECT_FALSE(b->is_disabled());
  b->set_disabled(true);
  EXPECT_TRUE(b->is_disabled());
}

TEST(InterfaceSounds, ButtonsPressedInOneFrameClickOnce) {
  uitest::UiWorld w;
  auto* audio = w.add(std::make_unique<qv::Audio>());
  auto* a = w.add(std::make_unique<qv::ToggleButton>("A"));
  auto* b = w.add(std::make_unique<qv::ToggleButton>("B"));
  // Taken before the presses, so that at most one new child may appear for the two of them.
  const int before = audio->get_child_count();
  a->press();
  b->press();
  // The first press uses up the frame's click and the flag stays false until the next iteration.
  EXPECT_FALSE(audio->get_play_click());
  EXPECT_LE(audio->get_child_count(), before + 1);
  w.tree.iteration(1.0 / 60.0);
  EXPECT_TRUE(audio->get_play_click()) << "the next frame may click again";
}

}  // namespace
