#pragma once

#include <string>
#include <vector>

#include "platform/ui/button.h"

namespace platform {

class OptionButton;

// The list that an option button opens over everything: a top-level control covering the screen,
// so that a click beside the list closes it. Item rows are "ui_up" / "ui_down" / "ui_accept" too.
class PopupList : public Control {
 public:
  explicit PopupList(OptionButton& owner);
  void open();
  void close();
  bool is_open() const { return is_visible(); }
  int get_highlighted() const { return highlighted_; }
  Rect2 get_list_rect() const { return listRect_; }
  float item_height() const;

  void _draw(UiPainter& painter) override;
  void _gui_input(const InputEvent& event) override;
  std::string_view get_theme_type() const override { return "PopupMenu"; }

 private:
  int item_at(glm::vec2 local) const;
  OptionButton& owner_;
  Rect2 listRect_;
  int highlighted_ = -1;
};

// A button showing the chosen item of a list; a press opens the list, choosing an item selects it
// and emits `item_selected` with its index. Items have a text, an optional icon, an id (its index
// when none is given) and may be disabled.
class OptionButton : public Button {
 public:
  struct Item {
    std::string text;
    ImageTextureRef icon;
    int id = 0;
    bool disabled = false;
  };

  explicit OptionButton(std::string name = "OptionButton");

  void add_item(std::string text, int id = -1);
  void add_icon_item(ImageTextureRef icon, std::string text, int id = -1);
  void clear();
  int get_item_count() const { return static_cast<int>(items_.size()); }
  const Item& get_item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  std::string get_item_text(int index) const;
  int get_item_id(int index) const;
  // Index of the item with that id, -1 when none has it.
  int get_item_index(int id) const;
  void set_item_disabled(int index, bool disabled);
  bool is_item_disabled(int index) const;
  // Shows the item without emitting `item_selected` (-1 shows none).
  void select(int index);
  int get_selected() const { return selected_; }
  int get_selected_id() const { return selected_ >= 0 ? get_item_id(selected_) : -1; }

  PopupList& get_popup() { return *popup_; }
  // What a choice in the list does: select and emit, unless the item is disabled.
  void choose(int index);

  Signal<int> item_selected;
  std::string_view get_theme_type() const override { return "OptionButton"; }

 protected:
  void _pressed() override;

 private:
  void show_selected();
  std::vector<Item> items_;
  int selected_ = -1;
  PopupList* popup_;
};

// A list of rows with a text and an optional icon; a click selects a row (`item_selected` with
// its index), a click below the rows clears the selection (`nothing_selected`). Rows can be
// disabled (they cannot be selected) and the list scrolls with the wheel.
class ItemList : public Control {
 public:
  struct Item {
    std::string text;
    ImageTextureRef icon;
    bool disabled = false;
    bool selectable = true;
  };

  explicit ItemList(std::string name = "ItemList");

  void add_item(std::string text, ImageTextureRef icon = nullptr, bool selectable = true);
  void clear();
  int get_item_count() const { return static_cast<int>(items_.size()); }
  const std::string& get_item_text(int index) const { return items_.at(static_cast<std::size_t>(index)).text; }
  void set_item_disabled(int index, bool disabled);
  bool is_item_disabled(int index) const;
  void select(int index);
  void unselect_all();
  bool is_selected(int index) const { return index >= 0 && index == selected_; }
  // The selected rows (at most one).
  std::vector<int> get_selected_items() const;
  // Row under a point of the list, -1 when none.
  int get_item_at_position(glm::vec2 local) const;
  float item_height() const;
  float get_v_scroll() const { return scroll_; }
  void set_v_scroll(float value);

  Signal<int> item_selected;
  Signal<> nothing_selected;

  void _draw(UiPainter& painter) override;
  void _gui_input(const InputEvent& event) override;
  std::string_view get_theme_type() const override { return "ItemList"; }

 private:
  std::vector<Item> items_;
  int selected_ = -1;
  float scroll_ = 0.0f;
};

}  // namespace platform
