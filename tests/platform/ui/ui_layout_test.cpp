/*
 * Checks where the interface places controls and how it picks their looks. The layout tests build
 * a small tree, set sizes, anchors or flags, run layout() and compare exact rectangles that follow
 * from the viewport or the container's size. After a change of viewport, alignment or scroll they
 * run layout() again before reading positions. The last tests cut a texture into nine patches and
 * follow a theme lookup through its levels.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "platform/ui/recording_server.h"

namespace {

using namespace platform;

TEST(UiLayout, AnchorsAndOffsetsFollowTheScreen) {
  uitest::UiWorld w;
  auto* full = w.add(std::make_unique<Control>("Full"));
  full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  // Offsets are added to the anchored edges, so the right and bottom ones are negative to move
  // inward: 800 - 10 - 10 = 780 wide and 600 - 20 - 20 = 560 high.
  full->set_offsets(10.0f, 20.0f, -10.0f, -20.0f);
  auto* bottom = full->add_child(std::make_unique<Control>("Bottom"));
  bottom->set_anchors_and_offsets_preset(LayoutPreset::BottomWide);
  // The control hangs on its parent's bottom edge, so -50 puts its top at 560 - 50 = 510 inside
  // the parent. The parent's own 20 makes that 530 on the screen.
  bottom->set_offset(SIDE_TOP, -50.0f);
  w.gui.layout();
  EXPECT_EQ(full->get_rect(), (Rect2{{10.0f, 20.0f}, {780.0f, 560.0f}}));
  EXPECT_EQ(bottom->get_rect(), (Rect2{{0.0f, 510.0f}, {780.0f, 50.0f}}));
  EXPECT_EQ(bottom->get_global_rect(), (Rect2{{10.0f, 530.0f}, {780.0f, 50.0f}}));

  w.gui.set_viewport_size({400.0f, 300.0f});
  w.gui.layout();
  // The offsets stay and only the anchored edges move: 400 - 20 = 380 and 300 - 40 = 260.
  EXPECT_EQ(full->get_size(), (glm::vec2{380.0f, 260.0f}));
  EXPECT_EQ(bottom->get_global_rect(), (Rect2{{10.0f, 230.0f}, {380.0f, 50.0f}}));
}

TEST(UiLayout, MinimumSizeWinsOverAnchors) {
  uitest::UiWorld w;
  auto* c = w.add(std::make_unique<Control>());
  c->set_custom_minimum_size({100.0f, 40.0f});
  c->set_position({5.0f, 5.0f});
  w.gui.layout();
  EXPECT_EQ(c->get_size(), (glm::vec2{100.0f, 40.0f}));
  // The height of 10 is below the minimum and is raised to 40 at once, without waiting for a
  // layout.
  c->set_size({150.0f, 10.0f});
  EXPECT_EQ(c->get_size(), (glm::vec2{150.0f, 40.0f}));
  w.gui.layout();
  EXPECT_EQ(c->get_rect(), (Rect2{{5.0f, 5.0f}, {150.0f, 40.0f}}));
}

TEST(UiLayout, BoxesShareSpareRoomByStretchRatio) {
  uitest::UiWorld w;
  auto* box = w.add(std::make_unique<VBoxContainer>());
  box->add_constant_override("separation", 10.0f);
  box->set_size({200.0f, 300.0f});
  auto* fixed = box->add_child(std::make_unique<Control>("Fixed"));
  fixed->set_custom_minimum_size({50.0f, 40.0f});
  // Centred across the box instead of stretched: x is (200 - 50) / 2 = 75.
  fixed->set_h_size_flags(SIZE_SHRINK_CENTER);
  auto* one = box->add_child(std::make_unique<Control>("One"));
  one->set_v_size_flags(SIZE_EXPAND_FILL);
  auto* two = box->add_child(std::make_unique<Control>("Two"));
  two->set_v_size_flags(SIZE_EXPAND_FILL);
  two->set_stretch_ratio(2.0f);
  auto* hidden = box->add_child(std::make_unique<Control>("Hidden"));
  // Hidden children must take no room: this height alone would overflow the box, and the child
  // would add a third separation.
  hidden->set_custom_minimum_size({10.0f, 1000.0f});
  hidden->hide();
  w.gui.layout();
  // 300 - 40 - 2 separations = 240 shared 1:2.
  EXPECT_EQ(fixed->get_rect(), (Rect2{{75.0f, 0.0f}, {50.0f, 40.0f}}));
  // One share is 240 / 3 = 80. This control starts at 40 + 10 = 50, and the next at 50 + 80 + 10 =
  // 140 with two shares, 160.
  EXPECT_EQ(one->get_rect(), (Rect2{{0.0f, 50.0f}, {200.0f, 80.0f}}));
  EXPECT_EQ(two->get_rect(), (Rect2{{0.0f, 140.0f}, {200.0f, 160.0f}}));
  EXPECT_EQ(box->get_minimum_size(), (glm::vec2{50.0f, 60.0f}));
}

TEST(UiLayout, RowsWithoutExpandersAlign) {
  uitest::UiWorld w;
  auto* row = w.add(std::make_unique<HBoxContainer>());
  row->add_constant_override("separation", 0.0f);
  row->set_size({100.0f, 20.0f});
  auto* a = row->add_child(std::make_unique<Control>());
  a->set_custom_minimum_size({20.0f, 10.0f});
  row->set_alignment(BoxContainer::Alignment::Center);
  w.gui.layout();
  // Centring leaves (100 - 20) / 2 = 40 before the child. Across the row it fills the whole height
  // of 20, not just its minimum of 10.
  EXPECT_EQ(a->get_rect(), (Rect2{{40.0f, 0.0f}, {20.0f, 20.0f}}));
  row->set_alignment(BoxContainer::Alignment::End);
  w.gui.layout();
  EXPECT_EQ(a->get_position().x, 80.0f);
}

TEST(UiLayout, PanelMarginCenterAndGridPlaceTheirChildren) {
  uitest::UiWorld w;
  auto* panel = w.add(std::make_unique<PanelContainer>());
  auto box = std::make_shared<StyleBoxFlat>();
  box->set_border_width_all(3.0f);
  panel->add_stylebox_override("panel", box);
  auto* margin = panel->add_child(std::make_unique<MarginContainer>());
  margin->set_margins(1.0f, 2.0f, 3.0f, 4.0f);
  auto* grid = margin->add_child(std::make_unique<GridContainer>("Grid", 2));
  grid->add_constant_override("hseparation", 5.0f);
  grid->add_constant_override("vseparation", 5.0f);
  std::vector<Control*> cells;
  // Three cells in two columns, so the third starts the second row and shares a column with the
  // first: that column is max(10, 20) = 20 wide, and the first row is max(10, 5) = 10 high.
  const glm::vec2 mins[] = {{10.0f, 10.0f}, {30.0f, 5.0f}, {20.0f, 15.0f}};
  for (glm::vec2 m : mins) {
    cells.push_back(grid->add_child(std::make_unique<Control>()));
    cells.back()->set_custom_minimum_size(m);
  }
  w.gui.layout();
  // Columns 20 and 30 wide, rows 10 and 15 high.
  EXPECT_EQ(grid->get_minimum_size(), (glm::vec2{55.0f, 30.0f}));
  // Left and right margins add 1 + 3 = 4 and top and bottom 2 + 4 = 6; the border adds 3 on each
  // side, 6 both ways.
  EXPECT_EQ(panel->get_size(), (glm::vec2{55.0f + 4.0f + 6.0f, 30.0f + 6.0f + 6.0f}));
  // The second column starts at 20 + 5 = 25 inside the grid, and the cell is stretched from its
  // own height of 5 to the row's 10.
  EXPECT_EQ(cells[1]->get_global_rect(), (Rect2{{3.0f + 1.0f + 25.0f, 3.0f + 2.0f}, {30.0f, 10.0f}}));
  EXPECT_EQ(cells[2]->get_global_rect(), (Rect2{{4.0f, 20.0f}, {20.0f, 15.0f}}));

  auto* center = w.add(std::make_unique<CenterContainer>());
  center->set_size({100.0f, 100.0f});
  auto* inner = center->add_child(std::make_unique<Control>());
  inner->set_custom_minimum_size({20.0f, 40.0f});
  w.gui.layout();
  EXPECT_EQ(inner->get_rect(), (Rect2{{40.0f, 30.0f}, {20.0f, 40.0f}}));
}

TEST(UiLayout, ScrollKeepsWithinTheContentAndGoesBackToTop) {
  uitest::UiWorld w;
  auto* scroll = w.add(std::make_unique<ScrollContainer>());
  scroll->set_size({100.0f, 100.0f});
  auto* content = scroll->add_child(std::make_unique<Control>());
  content->set_custom_minimum_size({50.0f, 250.0f});
  w.gui.layout();
  // 250 of content less the 100 in view leaves 150, and the scroll value below is held to that as
  // soon as it is set.
  EXPECT_EQ(scroll->get_max_scroll().y, 150.0f);
  EXPECT_EQ(content->get_size(), (glm::vec2{100.0f, 250.0f}));
  scroll->set_v_scroll(1000.0f);
  EXPECT_EQ(scroll->get_v_scroll(), 150.0f);
  w.gui.layout();
  EXPECT_EQ(content->get_position().y, -150.0f);
  scroll->scroll_to_top();
  w.gui.layout();
  EXPECT_EQ(content->get_position().y, 0.0f);
  // The wheel scrolls it and is used up.
  w.tree.push_input(InputEventMouseWheel({50.0f, 50.0f}, {0.0f, -1.0f}));
  EXPECT_EQ(scroll->get_v_scroll(), scroll->scroll_step);
}

TEST(NinePatch, CornersKeepTheirSizeAndShrinkEvenly) {
  StyleBoxTexture box;
  box.texture = ImageTexture::from_image(Image(30, 30));
  // Patches run row by row from the top left: 0 is a corner, 4 the centre, 8 the opposite corner.
  // The centre gets what the slices leave, 100 - 20 by 50 - 10 in the target and 30 - 20 by 30 -
  // 10 in the image.
  box.slice = {10.0f, 5.0f, 10.0f, 5.0f};
  const auto p = box.patches({{0.0f, 0.0f}, {100.0f, 50.0f}});
  EXPECT_EQ(p[0].target, (Rect2{{0.0f, 0.0f}, {10.0f, 5.0f}}));
  EXPECT_EQ(p[0].source, (Rect2{{0.0f, 0.0f}, {10.0f, 5.0f}}));
  EXPECT_EQ(p[4].target, (Rect2{{10.0f, 5.0f}, {80.0f, 40.0f}}));
  EXPECT_EQ(p[4].source, (Rect2{{10.0f, 5.0f}, {10.0f, 20.0f}}));
  EXPECT_EQ(p[8].target, (Rect2{{90.0f, 45.0f}, {10.0f, 5.0f}}));
  EXPECT_EQ(p[8].source, (Rect2{{20.0f, 25.0f}, {10.0f, 5.0f}}));
  EXPECT_EQ(box.get_minimum_size(), (glm::vec2{20.0f, 10.0f}));
  // Narrower than both corners: they share the width.
  const auto small = box.patches({{0.0f, 0.0f}, {10.0f, 50.0f}});
  // Two corners of 10 do not fit into a width of 10, so each gets 5 and the middle column is left
  // with 0.
  EXPECT_EQ(small[0].target.size.x, 5.0f);
  EXPECT_EQ(small[1].target.size.x, 0.0f);
  EXPECT_EQ(small[2].target.position.x, 5.0f);
}

TEST(UiTheme, LookUpGoesOverrideThenNearestThemeThenDefaults) {
  uitest::UiWorld w;
  auto* outer = w.add(std::make_unique<Control>());
  auto* button = outer->add_child(std::make_unique<Button>());
  const StyleBoxRef guiNormal = w.gui.get_theme()->get_stylebox("Button", "normal");
  ASSERT_TRUE(guiNormal);
  EXPECT_EQ(button->get_stylebox("normal"), guiNormal);

  auto own = std::make_shared<Theme>();
  auto flat = std::make_shared<StyleBoxFlat>();
  own->set_stylebox("Button", "normal", flat);
  own->set_color("", "font_color", {0.1f, 0.2f, 0.3f, 1.0f});
  // The button has no theme of its own, so the search climbs to this parent and finds the style
  // there before it reaches the Gui's theme.
  outer->set_theme(own);
  EXPECT_EQ(button->get_stylebox("normal"), flat);
  EXPECT_EQ(button->get_color("font_color"), (Color{0.1f, 0.2f, 0.3f, 1.0f})) << "type falls back to the default type";

  auto mine = std::make_shared<StyleBoxEmpty>();
  button->add_stylebox_override("normal", mine);
  EXPECT_EQ(button->get_stylebox("normal"), mine);
  // Removing the override uncovers the parent's theme again, since the override was kept apart
  // from it.
  button->remove_stylebox_override("normal");
  EXPECT_EQ(button->get_stylebox("normal"), flat);

  const auto light = Theme::make_light(w.server);
  const auto dark = Theme::make_dark(w.server);
  EXPECT_NE(light->get_color("Label", "font_color"), dark->get_color("Label", "font_color"));
  for (const char* name : {"normal", "hover", "pressed", "disabled", "focus"}) {
    EXPECT_TRUE(light->has_stylebox("Button", name)) << name;
    EXPECT_TRUE(dark->has_stylebox("Button", name)) << name;
  }

  StyleLibrary styles;
  styles.add("styles/window/window_blue", flat);
  EXPECT_EQ(styles.get("styles/window/window_blue"), flat);
  // An unknown name gives a null style, so a caller has to check before using it.
  EXPECT_EQ(styles.get("styles/window/none"), nullptr);
}

}  // namespace
