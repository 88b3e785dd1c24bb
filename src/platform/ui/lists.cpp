/*
 * Lets the user pick a row, either from a list that drops down from a button or from one that
 * stays in view. OptionButton holds the items and the selection; its hidden PopupList child reads
 * them through `owner_` and hands the pick back through choose(). In both kinds, select() changes
 * the selection silently, while a pick by the user emits `item_selected`. Drawing and hit testing
 * compute row positions separately, so their margins and row heights must stay equal.
 */
#include "platform/ui/lists.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/ui/gui.h"
#include "platform/ui/painter.h"

namespace platform {

namespace {

// False outside a tree, because the input map that knows the actions belongs to the tree.
bool action_pressed(const Control& control, const InputEvent& event, std::string_view action) {
  SceneTree* tree = control.get_tree();
  return tree && tree->get_input().event_is_action_pressed(event, action, true);
}

}  // namespace

// --- PopupList ---

PopupList::PopupList(OptionButton& owner) : Control("Popup"), owner_(owner) {
  set_as_top_level(true);
  set_visible(false);
  set_focus_mode(FocusMode::All);
  set_z_index(4096);
}

float PopupList::item_height() const {
  const FontRef font = get_font("font");
  return (font ? font->get_height() : 16.0f) + 6.0f;
}

// Spreads the popup over the whole viewport, so that a click beside the list lands on it and
// closes it. With the popup at the origin, its local points match screen points, which lets the
// button's global rectangle place `listRect_`.
void PopupList::open() {
  Gui* gui = get_gui();
  const glm::vec2 screen = gui ? gui->get_viewport_size() : glm::vec2(0.0f);
  set_anchors_and_offsets_preset(LayoutPreset::TopLeft);
  set_offsets(0.0f, 0.0f, screen.x, screen.y);
  set_position({0.0f, 0.0f});
  set_size(screen);
  const Rect2 button = owner_.get_global_rect();
  const float height = item_height() * static_cast<float>(owner_.get_item_count()) + 4.0f;
  glm::vec2 at{button.position.x, button.position.y + button.size.y};
  // A list that would pass the bottom edge opens above the button, but not above the top of the
  // screen. On a screen 720 high, with a button from 680 to 710 and a list of 100, 810 > 720, so
  // the list starts at 580.
  if (at.y + height > screen.y) at.y = std::max(0.0f, button.position.y - height);
  listRect_ = {at, {std::max(button.size.x, 80.0f), height}};
  highlighted_ = owner_.get_selected();
  set_visible(true);
  grab_focus();
}

void PopupList::close() {
  set_visible(false);
  // Gives the focus back to the button, so that keyboard use continues where it began. The checks
  // skip a button that has left the tree or cannot take the focus.
  if (owner_.is_inside_tree() && owner_.can_take_focus()) owner_.grab_focus();
}

int PopupList::item_at(glm::vec2 local) const {
  if (!listRect_.has_point(local)) return -1;
  // The 2 is the top margin used in _draw. With rows of 22, a point 50 below the list's top gives
  // 48 / 22, row 2. The cast cuts towards zero, so the top margin counts as row 0, while the
  // bottom margin gives -1.
  const int i = static_cast<int>((local.y - listRect_.position.y - 2.0f) / item_height());
  return (i >= 0 && i < owner_.get_item_count()) ? i : -1;
}

void PopupList::_draw(UiPainter& painter) {
  if (StyleBoxRef box = get_stylebox("panel")) box->draw(painter, listRect_);
  const FontRef font = get_font("font");
  const float h = item_height();
  for (int i = 0; i < owner_.get_item_count(); ++i) {
    const Rect2 row{listRect_.position + glm::vec2(2.0f, 2.0f + h * static_cast<float>(i)), {listRect_.size.x - 4.0f, h}};
    if (i == highlighted_) {
      if (StyleBoxRef hover = get_stylebox("hover")) hover->draw(painter, row);
    }
    const auto& item = owner_.get_item(i);
    float x = row.position.x + 4.0f;
    if (item.icon) {
      const glm::vec2 s = item.icon->get_size();
      // Icons shrink to fit the row but are not enlarged: in a row of 22, an icon 36 high gets 18
      // / 36 = 0.5. The inner max prevents a division by zero for an icon without height.
      const float scale = std::min(1.0f, (h - 4.0f) / std::max(s.y, 1.0f));
      painter.draw_texture(*item.icon, {{x, row.position.y + 2.0f}, s * scale});
      x += s.x * scale + 4.0f;
    }
    if (font) {
      painter.draw_string(*font, {x, row.position.y + 3.0f + font->get_ascent()}, item.text,
                          get_color(item.disabled ? "font_color_disabled" : "font_color"));
    }
  }
}

void PopupList::_gui_input(const InputEvent& event) {
  if (const auto* m = event.as<InputEventMouseMotion>()) {
    const int i = item_at(to_local(m->position));
    // Off the rows the last highlight stays, so the arrow keys continue from there.
    if (i >= 0) highlighted_ = i;
    accept_event();
    return;
  }
  if (const auto* b = event.as<InputEventMouseButton>()) {
    accept_event();
    // The choice is made on release. Presses and other buttons are accepted above without effect,
    // so they do not reach what lies beneath.
    if (b->pressed || b->button != MouseButton::Left) return;
    const int i = item_at(to_local(b->position));
    // A disabled row keeps the list open; a release beside the rows closes it without a choice.
    if (i >= 0 && owner_.is_item_disabled(i)) return;
    // Closed before choosing, so that listeners of `item_selected` find the list hidden and may
    // move the focus without close() taking it back.
    close();
    if (i >= 0) owner_.choose(i);
    return;
  }
  if (!event.as<InputEventKey>() || !event.is_pressed()) return;
  const int n = owner_.get_item_count();
  if (action_pressed(*this, event, "ui_down") && n > 0) {
    // Wraps from the last row to the first, and from no highlight (-1) to row 0. Disabled rows can
    // be highlighted; accepting them is refused below.
    highlighted_ = (highlighted_ + 1) % n;
    accept_event();
  } else if (action_pressed(*this, event, "ui_up") && n > 0) {
    // Row 0 and no highlight both lead to the last row.
    highlighted_ = highlighted_ <= 0 ? n - 1 : highlighted_ - 1;
    accept_event();
  } else if (action_pressed(*this, event, "ui_accept")) {
    accept_event();
    const int i = highlighted_;
    if (i >= 0 && owner_.is_item_disabled(i)) return;
    close();
    if (i >= 0) owner_.choose(i);
  } else if (action_pressed(*this, event, "ui_cancel")) {
    accept_event();
    close();
  }
}

// --- OptionButton ---

OptionButton::OptionButton(std::string name) : Button(std::move(name)) {
  set_text_align(HAlign::Left);
  // One popup is made here and reused. It reads the items when it opens and draws, so later
  // changes to them need no copying.
  popup_ = add_child(std::make_unique<PopupList>(*this));
}

void OptionButton::add_item(std::string text, int id) {
  // A negative id stands for the item's index. The size is read before the item is added, so the
  // third item gets id 2.
  items_.push_back({std::move(text), nullptr, id < 0 ? static_cast<int>(items_.size()) : id, false});
  // While nothing is selected, adding an item selects the first one, without a signal.
  if (selected_ < 0) select(0);
}

void OptionButton::add_icon_item(ImageTextureRef icon, std::string text, int id) {
  items_.push_back({std::move(text), std::move(icon), id < 0 ? static_cast<int>(items_.size()) : id, false});
  if (selected_ < 0) select(0);
}

void OptionButton::clear() {
  items_.clear();
  // Reset before show_selected(), which would otherwise index the emptied list.
  selected_ = -1;
  show_selected();
}

std::string OptionButton::get_item_text(int index) const {
  return index >= 0 && index < get_item_count() ? items_[static_cast<std::size_t>(index)].text : std::string();
}

int OptionButton::get_item_id(int index) const {
  return index >= 0 && index < get_item_count() ? items_[static_cast<std::size_t>(index)].id : -1;
}

// With duplicate ids the first item wins; -1 means none has the id.
int OptionButton::get_item_index(int id) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Disabling the selected item leaves it selected. select() still takes disabled items; only
// choose() refuses them.
void OptionButton::set_item_disabled(int index, bool disabled) {
  if (index >= 0 && index < get_item_count()) items_[static_cast<std::size_t>(index)].disabled = disabled;
}

bool OptionButton::is_item_disabled(int index) const {
  return index >= 0 && index < get_item_count() && items_[static_cast<std::size_t>(index)].disabled;
}

// An index out of range clears the selection, and with it the button's text and icon.
void OptionButton::select(int index) {
  selected_ = (index >= 0 && index < get_item_count()) ? index : -1;
  show_selected();
}

void OptionButton::show_selected() {
  if (selected_ < 0) {
    set_text({});
    set_icon(nullptr);
    return;
  }
  const Item& item = items_[static_cast<std::size_t>(selected_)];
  set_text(item.text);
  set_icon(item.icon);
}

// The path for picks by the user. It selects before it emits, so listeners already see the new
// selection, and it emits even when the same item is picked again.
void OptionButton::choose(int index) {
  if (index < 0 || index >= get_item_count() || is_item_disabled(index)) return;
  select(index);
  item_selected.emit(index);
}

void OptionButton::_pressed() {
  if (items_.empty()) return;
  popup_->open();
}

// --- ItemList ---

ItemList::ItemList(std::string name) : Control(std::move(name)) {
  set_focus_mode(FocusMode::All);
  // Scrolled rows can stick out at the top and bottom edges; clipping cuts them there.
  set_clip_contents(true);
}

void ItemList::add_item(std::string text, ImageTextureRef icon, bool selectable) {
  items_.push_back({std::move(text), std::move(icon), false, selectable});
}

void ItemList::clear() {
  items_.clear();
  selected_ = -1;
  scroll_ = 0.0f;
}

void ItemList::set_item_disabled(int index, bool disabled) {
  if (index < 0 || index >= get_item_count()) return;
  items_[static_cast<std::size_t>(index)].disabled = disabled;
  // Keeps the rule that a disabled row is not selected, which select() and the input code also
  // hold to.
  if (disabled && selected_ == index) selected_ = -1;
}

bool ItemList::is_item_disabled(int index) const {
  return index >= 0 && index < get_item_count() && items_[static_cast<std::size_t>(index)].disabled;
}

void ItemList::select(int index) {
  // An unusable index leaves the old selection in place, unlike OptionButton::select, which clears
  // it.
  if (index < 0 || index >= get_item_count()) return;
  const Item& item = items_[static_cast<std::size_t>(index)];
  if (item.disabled || !item.selectable) return;
  selected_ = index;
}

void ItemList::unselect_all() { selected_ = -1; }

std::vector<int> ItemList::get_selected_items() const {
  if (selected_ < 0) return {};
  return {selected_};
}

// All rows share one height, set by the tallest icon or the font, so a row's place is a plain
// multiplication. One large icon makes every row taller.
float ItemList::item_height() const {
  const FontRef font = get_font("font");
  float h = font ? font->get_height() : 16.0f;
  for (const Item& item : items_) {
    if (item.icon) h = std::max(h, item.icon->get_size().y);
  }
  return h + 6.0f;
}

int ItemList::get_item_at_position(glm::vec2 local) const {
  if (local.x < 0.0f || local.x >= get_size().x || local.y < 0.0f) return -1;
  // Reverses the row position of _draw, 2 + h * i - scroll_. With rows of 22 and a scroll of 30, a
  // local y of 40 gives 68 / 22, row 3.
  const float y = local.y + scroll_ - 2.0f;
  // Without this the cast would round a point in the top margin to row 0.
  if (y < 0.0f) return -1;
  const int i = static_cast<int>(y / item_height());
  return i < get_item_count() ? i : -1;
}

void ItemList::set_v_scroll(float value) {
  // Scrolling ends when the content's bottom meets the list's: ten rows of 22 plus 4 in a list 100
  // high allow 124. Content that fits allows 0.
  const float max = std::max(0.0f, item_height() * static_cast<float>(items_.size()) + 4.0f - get_size().y);
  scroll_ = std::clamp(value, 0.0f, max);
}

void ItemList::_draw(UiPainter& painter) {
  const Rect2 whole{{0.0f, 0.0f}, get_size()};
  if (StyleBoxRef bg = get_stylebox("bg")) bg->draw(painter, whole);
  const FontRef font = get_font("font");
  const float h = item_height();
  for (int i = 0; i < get_item_count(); ++i) {
    const float y = 2.0f + h * static_cast<float>(i) - scroll_;
    // Skips rows wholly out of view; rows partly in view are still drawn.
    if (y + h < 0.0f || y > get_size().y) continue;
    const Rect2 row{{2.0f, y}, {get_size().x - 4.0f, h}};
    if (i == selected_) {
      if (StyleBoxRef sel = get_stylebox("selected")) sel->draw(painter, row);
    }
    const Item& item = items_[static_cast<std::size_t>(i)];
    float x = row.position.x + 4.0f;
    if (item.icon) {
      painter.draw_texture(*item.icon, {{x, y + 3.0f}, item.icon->get_size()});
      x += item.icon->get_size().x + 4.0f;
    }
    if (font) {
      painter.draw_string(*font, {x, y + 3.0f + font->get_ascent()}, item.text,
                          get_color(item.disabled ? "font_color_disabled" : "font_color"));
    }
  }
  if (has_focus()) {
    if (StyleBoxRef focus = get_stylebox("focus")) focus->draw(painter, whole);
  }
}

void ItemList::_gui_input(const InputEvent& event) {
  if (const auto* wheel = event.as<InputEventMouseWheel>()) {
    // One unit of the wheel moves one row, and a positive delta goes towards the top.
    set_v_scroll(scroll_ - wheel->delta.y * item_height());
    accept_event();
    return;
  }
  if (const auto* b = event.as<InputEventMouseButton>()) {
    if (!b->pressed || b->button != MouseButton::Left) return;
    accept_event();
    const int i = get_item_at_position(to_local(b->position));
    // A click beside the rows only sends the signal; the selection stays until a listener changes
    // it.
    if (i < 0) {
      nothing_selected.emit();
      return;
    }
    if (is_item_disabled(i) || !items_[static_cast<std::size_t>(i)].selectable) return;
    selected_ = i;
    item_selected.emit(i);
    return;
  }
  if (!event.as<InputEventKey>() || !event.is_pressed() || items_.empty()) return;
  // From no selection (-1), down starts at row 0, while up starts at -2 and finds nothing. The
  // search does not wrap, and when it finds no row the key stays unaccepted.
  int step = 0;
  if (action_pressed(*this, event, "ui_down")) step = 1;
  else if (action_pressed(*this, event, "ui_up")) step = -1;
  if (step == 0) return;
  // The next row in that direction that can be selected.
  for (int i = selected_ + step; i >= 0 && i < get_item_count(); i += step) {
    const Item& item = items_[static_cast<std::size_t>(i)];
    if (item.disabled || !item.selectable) continue;
    selected_ = i;
    accept_event();
    item_selected.emit(i);
    return;
  }
}

}  // namespace platform
