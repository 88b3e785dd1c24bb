/*
 * Drives the GUI widgets headless and compares what they do with exact numbers. Each test builds
 * its own uitest::UiWorld, adds controls to it and keeps the returned pointers. It then acts
 * through setters, clicks, keys, pushed input events or timed tree frames. Results are read back
 * from the control, from signals collected in local variables, or from the draw calls that
 * w.draw() records. Sizes that follow from content are read after w.gui.layout() or a draw. The
 * expected text sizes work out to 10 units a character and 16 a line.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "platform/ui/recording_server.h"

namespace {

using namespace platform;

TEST(UiLabel, OutlineIsDrawnAroundTheTextAndWrappingFollowsTheWidth) {
  uitest::UiWorld w;
  auto* label = w.add(std::make_unique<Label>("L", "Hello"));
  label->set_outline(2.0f, {0.0f, 0.0f, 0.0f, 1.0f});
  label->set_font_color({1.0f, 1.0f, 0.0f, 1.0f});
  w.gui.layout();
  // Five characters of 10 units and one line of 16, plus the outline's 2 on each side: 50 + 4 by
  // 16 + 4.
  EXPECT_EQ(label->get_size(), (glm::vec2{54.0f, 20.0f}));
  const auto& canvas = w.draw();
  // The outline is drawn once, as the text grown by its size, and the text goes over it at the
  // same place: copies at offsets would leave gaps between them and pile up their opacity.
  ASSERT_EQ(canvas.calls.size(), 2u);
  // The order matters: the outline has to be recorded before the string, or it would cover the
  // text it surrounds.
  EXPECT_EQ(canvas.calls[0].kind, "outline");
  EXPECT_EQ(canvas.calls[0].text, "Hello");
  EXPECT_EQ(canvas.calls[0].rect.size.x, 2.0f) << "its size";
  EXPECT_EQ(canvas.calls[0].color, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(canvas.calls[1].kind, "string");
  EXPECT_EQ(canvas.calls[1].color, (Color{1.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(canvas.calls[1].rect.position, canvas.calls[0].rect.position);
  EXPECT_EQ(canvas.calls[1].rect.position, (glm::vec2{2.0f, 14.0f})) << "inside the room the outline takes";
  label->set_self_modulate({1.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_TRUE(w.draw().calls.empty()) << "an invisible label draws neither";
  label->set_self_modulate({1.0f, 1.0f, 1.0f, 1.0f});

  auto* wrapped = w.add(std::make_unique<Label>("W", "one two three\nfour"));
  wrapped->set_autowrap(true);
  // The height of 0 is only a starting value; layout raises it to what the wrapped lines need.
  wrapped->set_size({80.0f, 0.0f});
  w.gui.layout();
  // "one two" takes 70 of the 80 units and " three" would bring it to 130, so the line breaks
  // there. The newline forces the next break whatever room is left. Three lines of 16 give the
  // height of 48.
  EXPECT_EQ(wrapped->get_lines(), (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(wrapped->get_size().y, 48.0f);
}

TEST(UiRichText, MarkupBecomesRunsOfColourAndBoldness) {
  const auto runs = RichTextLabel::parse("Plain [b]bold [color=#ff0000]red[/color][/b] [color=yellow]y[/color] [x]");
  // The sixth run is easy to miss: runs[3] is the single space between [/b] and [color=yellow],
  // which has neither boldness nor a colour tag.
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "Plain ");
  EXPECT_FALSE(runs[0].bold);
  EXPECT_EQ(runs[1].text, "bold ");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "red");
  // Tags nest, so a colour opened inside [b] adds to the boldness instead of replacing it.
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].color, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(runs[4].color, (Color{1.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(runs[5].text, " [x]") << "unknown tags stay text";

  uitest::UiWorld w;
  auto* rich = w.add(std::make_unique<RichTextLabel>());
  rich->set_bbcode("[b]Title[/b]\nSome words here");
  rich->set_size({100.0f, 0.0f});
  w.gui.layout();
  EXPECT_EQ(rich->get_parsed_text(), "Title\nSome words here");
  // "Some words" is exactly 100 units wide and still fits, so only "here" moves to a third line: 3
  // * 16 = 48.
  EXPECT_EQ(rich->get_size().y, 48.0f) << "three lines at this width";
  EXPECT_TRUE(w.draw().drew_text("Title"));
}

TEST(UiButton, ToggleButtonsFlipAndReportTheirState) {
  uitest::UiWorld w;
  auto* box = w.add(std::make_unique<CheckBox>("Fog", "Fog"));
  box->set_rect({{0.0f, 0.0f}, {100.0f, 20.0f}});
  std::vector<bool> seen;
  box->toggled.connect([&](bool on) { seen.push_back(on); });
  w.click({5.0f, 5.0f});
  w.click({5.0f, 5.0f});
  box->set_pressed(true);
  box->set_pressed(true);
  // The clicks report true and then false. The first set_pressed(true) reports true again, and the
  // second changes nothing and stays silent, which leaves three entries.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  box->set_pressed_no_signal(false);
  EXPECT_FALSE(box->is_pressed());
  EXPECT_EQ(seen.size(), 3u);

  auto* plain = w.add(std::make_unique<Button>("Plain", "x"));
  plain->set_pressed(true);
  EXPECT_FALSE(plain->is_pressed()) << "only toggle buttons keep a pressed state";
}

TEST(UiButton, EachStateHasItsOwnLook) {
  uitest::UiWorld w;
  auto* button = w.add(std::make_unique<Button>("B", "Go"));
  button->set_rect({{0.0f, 0.0f}, {100.0f, 40.0f}});
  // Shared pointers compare by identity, so four style boxes with the same default contents can
  // still be told apart.
  std::map<std::string, std::shared_ptr<StyleBoxFlat>> boxes;
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
    boxes[state] = std::make_shared<StyleBoxFlat>();
    button->add_stylebox_override(state, boxes[state]);
  }
  EXPECT_EQ(button->current_style(), boxes["normal"]);
  // Hover comes from pointer motion, so an event has to move the pointer over the button before
  // the look changes.
  w.tree.push_input(InputEventMouseMotion({10.0f, 10.0f}, {}));
  EXPECT_EQ(button->current_style(), boxes["hover"]);
  w.tree.push_input(InputEventMouseButton(MouseButton::Left, true, {10.0f, 10.0f}));
  EXPECT_EQ(button->current_style(), boxes["pressed"]);
  // The button is released first so that no press is still held when it is disabled. The pointer
  // stays over it, so the next check also shows that disabled wins over hover.
  w.tree.push_input(InputEventMouseButton(MouseButton::Left, false, {10.0f, 10.0f}));
  button->set_disabled(true);
  EXPECT_EQ(button->current_style(), boxes["disabled"]);

  auto* image = w.add(std::make_unique<TextureButton>());
  image->texture_normal = ImageTexture::from_image(Image(8, 8));
  image->texture_disabled = ImageTexture::from_image(Image(8, 8));
  EXPECT_EQ(image->current_texture(), image->texture_normal);
  image->set_disabled(true);
  EXPECT_EQ(image->current_texture(), image->texture_disabled);
  image->set_disabled(false);
  image->set_toggle_mode(true);
  image->set_pressed(true);
  EXPECT_EQ(image->current_texture(), image->texture_normal) << "no pressed picture: the normal one";
  w.gui.layout();
  // No rect was set on this button, so its size comes from the 8 by 8 picture.
  EXPECT_EQ(image->get_size(), (glm::vec2{8.0f, 8.0f}));
}

TEST(UiButton, AnIconKeepsItsColoursOrTakesTheTextsInEveryState) {
  uitest::UiWorld w;
  auto* button = w.add(std::make_unique<Button>("B", "Go"));
  button->set_rect({{0.0f, 0.0f}, {100.0f, 40.0f}});
  button->set_icon(ImageTexture::from_image(Image(8, 8)));
  const Color text{0.1f, 0.2f, 0.3f, 1.0f};
  const Color hover{0.4f, 0.5f, 0.6f, 1.0f};
  const Color dim{0.5f, 0.5f, 0.5f, 1.0f};
  button->add_color_override("font_color", text);
  button->add_color_override("font_color_hover", hover);
  button->add_color_override("font_color_disabled", dim);
  // Draws afresh on every call, so each check sees the current state. A lambda that returns a
  // value cannot use ASSERT_EQ, hence the guard against an empty list before front().
  const auto icon_tint = [&] {
    const auto textures = w.draw().of_kind("texture");
    EXPECT_EQ(textures.size(), 1u);
    return textures.empty() ? Color{} : textures.front().color;
  };
  EXPECT_EQ(icon_tint(), WHITE) << "a picture of its own colours";
  button->set_disabled(true);
  EXPECT_EQ(icon_tint(), (Color{1.0f, 1.0f, 1.0f, 0.5f})) << "faded when disabled";
  button->set_disabled(false);

  // From here the icon takes the font colour of the button's current state instead of white.
  button->set_icon_tinted(true);
  EXPECT_EQ(icon_tint(), text);
  w.tree.push_input(InputEventMouseMotion({10.0f, 10.0f}, {}));
  EXPECT_EQ(icon_tint(), hover);
  // The pointer is still over the button, so this also shows the disabled colour taking precedence
  // over the hover colour.
  button->set_disabled(true);
  EXPECT_EQ(icon_tint(), dim) << "the disabled text's colour, not faded further";
}

TEST(UiOptionButton, AChoiceInTheListSelectsAnEnabledItem) {
  uitest::UiWorld w;
  auto* option = w.add(std::make_unique<OptionButton>("Size"));
  option->set_rect({{100.0f, 100.0f}, {120.0f, 30.0f}});
  option->add_item("Small", 10);
  option->add_item("Large", 20);
  option->add_item("Huge", 30);
  option->set_item_disabled(2, true);
  // Nothing has been selected explicitly: the first item added becomes the selection.
  EXPECT_EQ(option->get_selected(), 0);
  EXPECT_EQ(option->get_text(), "Small");
  // Ids and indices are separate: id 20 belongs to index 1, and an id that no item has gives -1.
  EXPECT_EQ(option->get_item_index(20), 1);
  EXPECT_EQ(option->get_item_index(99), -1);
  std::vector<int> chosen;
  option->item_selected.connect([&](int i) { chosen.push_back(i); });

  w.click({150.0f, 110.0f});
  ASSERT_TRUE(option->get_popup().is_open());
  const Rect2 list = option->get_popup().get_list_rect();
  const float h = option->get_popup().item_height();
  // Rows start 2 units below the top of the list, so 2 + h * 2.5 is the middle of the third row,
  // index 2, the disabled one.
  w.click(list.position + glm::vec2(10.0f, 2.0f + h * 2.5f));
  EXPECT_TRUE(option->get_popup().is_open()) << "a disabled item is not taken";
  w.click(list.position + glm::vec2(10.0f, 2.0f + h * 1.5f));
  EXPECT_FALSE(option->get_popup().is_open());
  // The signal carries the item's index, 1, and not its id, 20. The earlier click on the disabled
  // row added nothing.
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  EXPECT_EQ(option->get_selected_id(), 20);
  EXPECT_EQ(option->get_text(), "Large");

  w.click({150.0f, 110.0f});
  w.click({700.0f, 500.0f});
  EXPECT_FALSE(option->get_popup().is_open()) << "a click beside the list closes it";
  EXPECT_EQ(chosen.size(), 1u);

  option->select(0);
  EXPECT_EQ(chosen.size(), 1u) << "select does not emit";
}

TEST(UiItemList, SelectingRowsAndClickingBesideThem) {
  uitest::UiWorld w;
  auto* list = w.add(std::make_unique<ItemList>());
  list->set_rect({{0.0f, 0.0f}, {200.0f, 200.0f}});
  list->add_item("a");
  list->add_item("b");
  list->add_item("c");
  list->set_item_disabled(1, true);
  std::vector<int> selected;
  int nothing = 0;
  list->item_selected.connect([&](int i) { selected.push_back(i); });
  list->nothing_selected.connect([&] { ++nothing; });
  const float h = list->item_height();
  w.click({10.0f, 2.0f + h * 0.5f});
  // The middle of the disabled row: it neither emits nor clears the selection, so the list of
  // selected rows goes straight from 0 to 2.
  w.click({10.0f, 2.0f + h * 1.5f});
  w.click({10.0f, 2.0f + h * 2.5f});
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  // Choosing row 2 replaced row 0, as the list holds one selection here.
  EXPECT_EQ(list->get_selected_items(), (std::vector<int>{2}));
  // Inside the list's rect but below its last row, which counts as clicking on nothing.
  w.click({10.0f, 190.0f});
  EXPECT_EQ(nothing, 1);
  // Key presses go to the focused control, so the list needs the focus before Up can move its
  // selection.
  list->grab_focus();
  w.key(Key::Up);
  EXPECT_EQ(selected.back(), 0) << "the disabled row is skipped";
  list->unselect_all();
  EXPECT_TRUE(list->get_selected_items().empty());
}

TEST(UiRange, SlidersSnapClampAndFollowThePointer) {
  uitest::UiWorld w;
  auto* slider = w.add(std::make_unique<HSlider>());
  slider->set_rect({{0.0f, 0.0f}, {100.0f, 20.0f}});
  slider->set_min(0.0);
  slider->set_max(1.0);
  slider->set_step(0.1);
  std::vector<double> values;
  // Connected after the range is set up, so that only the value changes below are counted.
  slider->value_changed.connect([&](double v) { values.push_back(v); });
  slider->set_value(0.34);
  // 0.34 snaps to the nearest multiple of the step, 0.3. The tolerance is for steps of 0.1, which
  // binary floating point cannot hold exactly.
  EXPECT_NEAR(slider->get_value(), 0.3, 1e-9);
  slider->set_value(7.0);
  EXPECT_EQ(slider->get_value(), 1.0);
  // Halfway along the 100 units of the slider, so halfway through the range of 0 to 1.
  w.click({50.0f, 10.0f});
  EXPECT_NEAR(slider->get_value(), 0.5, 1e-9);
  EXPECT_EQ(values.size(), 3u);
  slider->set_editable(false);
  // An editable slider would go to about 0.9 here; this one has to stay where it was.
  w.click({90.0f, 10.0f});
  EXPECT_NEAR(slider->get_value(), 0.5, 1e-9);

  auto* bar = w.add(std::make_unique<ProgressBar>());
  bar->set_rect({{0.0f, 100.0f}, {200.0f, 20.0f}});
  bar->set_max(1.0);
  bar->set_value(0.25);
  auto fg = std::make_shared<StyleBoxFlat>();
  fg->bg_color = {0.0f, 1.0f, 0.0f, 1.0f};
  bar->add_stylebox_override("fg", fg);
  bar->add_stylebox_override("bg", std::make_shared<StyleBoxEmpty>());
  // Without this flag the test would pass when no rect has the fill colour, since the check inside
  // the loop would never run. The fill is 0.25 * 200 = 50 wide.
  bool found = false;
  for (const auto& c : w.draw().of_kind("rect")) {
    if (c.color == fg->bg_color) {
      EXPECT_EQ(c.rect, (Rect2{{0.0f, 100.0f}, {50.0f, 20.0f}}));
      found = true;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(w.draw().drew_text("25%"));
}

TEST(UiLineEdit, TypingEditingAndLimits) {
  uitest::UiWorld w;
  auto* edit = w.add(std::make_unique<LineEdit>());
  edit->set_rect({{0.0f, 0.0f}, {200.0f, 30.0f}});
  edit->set_max_length(5);
  std::string entered;
  edit->text_entered.connect([&](const std::string& t) { entered = t; });
  w.click({10.0f, 10.0f});
  ASSERT_TRUE(edit->has_focus());
  // The u32string leaves out the terminating zero that looping over the literal itself would type
  // as a sixth character too many.
  for (char32_t c : std::u32string(U"Héllo!")) w.type(c);
  // The limit counts characters, not bytes: "é" takes two bytes in UTF-8 but one place, and only
  // the "!" is refused.
  EXPECT_EQ(edit->get_text(), "Héllo") << "at most five characters";
  w.key(Key::Left);
  // The caret stood after the "o"; Left puts it before, so Backspace removes the second "l".
  w.key(Key::Backspace);
  EXPECT_EQ(edit->get_text(), "Hélo");
  w.key(Key::Home);
  w.key(Key::Delete);
  EXPECT_EQ(edit->get_text(), "élo");
  w.key(Key::Enter);
  EXPECT_EQ(entered, "élo");
  edit->set_editable(false);
  w.type(U'x');
  w.key(Key::Backspace);
  EXPECT_EQ(edit->get_text(), "élo");
  // Being read-only stops typing but not set_text, which still cuts the text to the five
  // characters allowed.
  edit->set_text("abcdefgh");
  EXPECT_EQ(edit->get_text(), "abcde");
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  // The invalid byte becomes one U+FFFD and decoding goes on after it.
  EXPECT_EQ(utf8_to_u32("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
}

TEST(UiPicture, AspectKeepingPlacementsAndColourSwatches) {
  uitest::UiWorld w;
  auto* pic = w.add(std::make_unique<TextureRect>());
  pic->set_texture(ImageTexture::from_image(Image(100, 50)));
  pic->set_expand(true);
  pic->set_size({200.0f, 200.0f});
  Rect2 target;
  Rect2 source;
  pic->set_stretch_mode(TextureRect::Stretch::KeepAspectCentered);
  pic->placement(target, source);
  // The 100 by 50 picture can grow by min(200 / 100, 200 / 50) = 2, giving 200 by 100, and half of
  // the 100 left over goes above it.
  EXPECT_EQ(target, (Rect2{{0.0f, 50.0f}, {200.0f, 100.0f}}));
  // The aspect is now that of the region, not of the whole picture: a square that fills the square
  // control.
  pic->set_region({{0.0f, 0.0f}, {50.0f, 50.0f}});
  pic->placement(target, source);
  EXPECT_EQ(target, (Rect2{{0.0f, 0.0f}, {200.0f, 200.0f}}));
  EXPECT_EQ(source, (Rect2{{0.0f, 0.0f}, {50.0f, 50.0f}}));

  auto* swatch = w.add(std::make_unique<ColorRect>("Swatch", Color{1.0f, 0.0f, 0.0f, 1.0f}));
  swatch->set_rect({{300.0f, 0.0f}, {10.0f, 10.0f}});
  swatch->set_modulate({1.0f, 1.0f, 1.0f, 0.5f});
  bool found = false;
  for (const auto& c : w.draw().of_kind("rect")) found |= c.color == Color{1.0f, 0.0f, 0.0f, 0.5f};
  EXPECT_TRUE(found) << "modulate multiplies the colour";
  swatch->set_frame_color({0.0f, 0.0f, 0.0f, 0.0f});
  for (const auto& c : w.draw().of_kind("rect")) EXPECT_NE(c.rect.position.x, 300.0f) << "transparent draws nothing";
}

TEST(UiAnimatedSprite, PlaysToTheEndAndReportsIt) {
  uitest::UiWorld w;
  auto frames = std::make_shared<SpriteFrames>();
  std::vector<ImageTextureRef> pics;
  for (int i = 0; i < 4; ++i) pics.push_back(ImageTexture::from_image(Image(2, 2)));
  // Ten frames a second, so each step of 0.1 below advances one picture; the last argument tells
  // whether the animation loops.
  frames->add_animation("Intro", pics, 10.0, false);
  frames->add_animation("Spin", pics, 10.0, true);
  auto* sprite = w.add(std::make_unique<AnimatedSprite>());
  sprite->set_sprite_frames(frames);
  int finished = 0;
  sprite->animation_finished.connect([&] { ++finished; });
  sprite->play("Intro");
  for (int i = 0; i < 2; ++i) w.tree.iteration(0.1);
  EXPECT_EQ(sprite->get_frame(), 2);
  w.tree.iteration(0.1);
  EXPECT_EQ(sprite->get_frame(), 3);
  // The signal comes on reaching the last frame, index 3, and playing stops there.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(sprite->is_playing());
  w.tree.iteration(0.5);
  EXPECT_EQ(finished, 1);

  sprite->play("Spin");
  EXPECT_EQ(sprite->get_frame(), 0);
  // Four frames in one step: 1, 2, 3 and back to 0. Passing the end emits the signal for a loop as
  // well, hence the count of 2.
  w.tree.iteration(0.4);
  EXPECT_EQ(sprite->get_frame(), 0) << "a loop starts over";
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(sprite->is_playing());
}

TEST(UiViewport, DrawsOncePerRequestWithTheControlsInside) {
  uitest::UiWorld w;
  auto* target = w.add(std::make_unique<Viewport>("Target", glm::vec2{64.0f, 32.0f}));
  auto* label = target->add_child(std::make_unique<Label>("L", "Inside"));
  label->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  EXPECT_FALSE(w.draw().drew_text("Inside")) << "never on the screen";
  EXPECT_EQ(w.server.renders, 0);
  // One request pays for one render: the second draw below finds none pending and leaves the
  // texture as it is.
  target->request_update();
  w.draw();
  w.draw();
  EXPECT_EQ(w.server.renders, 1);
  EXPECT_EQ(target->get_render_count(), 1u);
  ASSERT_TRUE(target->get_texture());
  EXPECT_EQ(target->get_texture()->get_size(), (glm::vec2{64.0f, 32.0f}));
  bool drawn = false;
  for (const auto& c : w.server.lastTarget) drawn |= c.text == "Inside";
  EXPECT_TRUE(drawn);
  EXPECT_EQ(label->get_size(), (glm::vec2{64.0f, 32.0f}));

  auto* button = w.add(std::make_unique<Button>("Snap", "Snap"));
  button->set_rect({{300.0f, 300.0f}, {80.0f, 30.0f}});
  const ImageTextureRef snap = w.gui.render_control(*button);
  EXPECT_EQ(snap->get_size(), (glm::vec2{80.0f, 30.0f}));
  // Starts far to the right, so that a render without any draw call fails the check as well.
  float left = 1e9f;
  for (const auto& c : w.server.lastTarget) left = std::min(left, c.rect.position.x);
  EXPECT_EQ(left, 0.0f) << "drawn at its own origin";
  EXPECT_EQ(button->get_position(), (glm::vec2{300.0f, 300.0f}));
}

}  // namespace
