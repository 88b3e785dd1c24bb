#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/foundation/dossier.h"
#include "game/ui/themed.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace qv {

class BuildItem;
class CommandStation;
class ControlTransition;
class HUD;

// The build window: the local player manages a command station's queue of up to four items in
// it. He picks one of six buildable types, reads its costs and statistics, queues it, reorders or
// cancels queued items, takes a paid MPA into the station's stock and launches a paid ship. The
// queue, the build progress and the remaining turns belong to the station and its items; the
// window shows them and edits the queue. Cancelling gives nothing back: the ore paid into an item
// is spent.
//
// The HUD owns the window: it lives outside the tree while closed and is wiped into the HUD's
// popup area when opened (HUD::launch_build_menu).
//
// Nodes: "QueueButtons/QueueButton" .. "QueueButton4"; the items "ButtonScroll/ButtonBox/mpa",
// "cargoship", "nighthawk", "gaumond", "thananos", "aurora"; the buttons "ArrowUp", "ArrowDown",
// "Launch", "Cancel", "Build", "Help" and "Close"; the labels "AvailableEnergy" and "AvailableOre";
// the statistics "StatDisplay" with its "Icon", "Name", "Energy", "Ore", "OreDivisor", "Turns",
// "Sensor", "Attack", "Move" and "Description"; the picture "Background", a region of the window's
// emblem picture chosen by the theme.
class BuildMenu : public PanelContainer_Themeable {
 public:
  // From this many remaining turns on, a frame shows orange.
  static constexpr int MANYTURNS = 20;
  static constexpr float WIDTH = 600.0f;
  static constexpr float HEIGHT = 420.0f;
  // The regions of the emblem picture that "Background" shows in the light and the dark theme.
  static constexpr platform::Rect2 BACKGROUND_LIGHT{{0.0f, 0.0f}, {92.0f, 92.0f}};
  static constexpr platform::Rect2 BACKGROUND_DARK{{1054.0f, 180.0f}, {92.0f, 92.0f}};
  // The side picture's edge, and in the compact form that the smallest windows ask for.
  static constexpr float PICTURE = 92.0f;
  static constexpr float COMPACT_PICTURE = 56.0f;

  struct ItemButton {
    FrameButton* frame = nullptr;
    platform::Node* parent = nullptr;
    int type = -1;
    int frameSet = FrameButton::FRAME_BUTTON_GRAY;
    void set_selected(bool selected, bool animate = true) { frame->set_selected(selected, animate); }
    bool is_selected() const { return frame->is_selected(); }
    // The frame's colour by the station's remaining turns for a record of the type; a new colour
    // comes in through the frame's look-change when `transition` is set and the frame is shown.
    void update_state(const UnitData& dossier, const CommandStation& station, bool transition = false);
  };

  struct QueueButton {
    FrameButton* frame = nullptr;
    platform::Node* parent = nullptr;
    int id = 0;
    int frameSet = FrameButton::FRAME_BUTTON_GRAY;
    void set_selected(bool selected, bool animate = true) { frame->set_selected(selected, animate); }
    bool is_selected() const { return frame->is_selected(); }
    // Shows the station's item at this slot, or an empty slot. A new look comes in through the
    // frame's look-change when `transition` is set and the frame is shown; a frame still away in a
    // running look-change only has that change draw it again.
    void set_item(const CommandStation& station, bool transition = true);
    // The frame colour of a queued item at this slot.
    int look_of(const BuildItem& item, const CommandStation& station) const;
  };

  explicit BuildMenu(HUD* hud = nullptr);
  ~BuildMenu() override;

  HUD* hud = nullptr;
  std::array<QueueButton, 4> queueButtons;
  std::map<int, ItemButton> itemButtons;
  UnitData currentDossier;
  int queueIdx = -1;
  int nonQueueIdx = -1;

  platform::Button* arrowUp = nullptr;
  platform::Button* arrowDown = nullptr;
  platform::Button* launch = nullptr;
  platform::Button* cancel = nullptr;
  platform::Button* build = nullptr;
  platform::Button* help = nullptr;
  platform::Button* closeButton = nullptr;
  platform::Label* availableEnergy = nullptr;
  platform::Label* availableOre = nullptr;
  // The statistics shown, the blank panel new ones are made like, and the running change from
  // one to the next.
  platform::Control* statDisplay = nullptr;
  std::unique_ptr<platform::Control> statDisplayEmpty;
  platform::Weak<ControlTransition> statTrans;
  platform::TextureRect* statIcon = nullptr;
  platform::Label* statName = nullptr;
  platform::Label* statEnergy = nullptr;
  platform::Label* statOre = nullptr;
  platform::Label* oreDivisor = nullptr;
  platform::Label* statTurns = nullptr;
  platform::Label* statSensor = nullptr;
  platform::Label* statAttack = nullptr;
  platform::Label* statMove = nullptr;
  platform::Label* statDescription = nullptr;
  platform::TextureRect* background = nullptr;

  // The station shown; setting one resets the selection (slot 0 when it builds, else the MPA).
  void set_station(CommandStation* station);
  CommandStation* get_station() const { return station_.get(); }
  void update_station();
  // Fills the statistics; with `transition` the panel changes to a new one through the
  // "ColumnWipe_Matrix" wipe first.
  void populate_dossier(const UnitData& dossier, bool transition = false);
  void transition_stat_display();
  void set_disabled(bool value);
  bool is_disabled() const { return disabled_; }

  // Prepares for opening (the HUD's swoosh then puts the window into the popup area).
  void open();
  // The end of the opening swoosh: the window stands in the popup area and slot 0 has the focus.
  // The HUD's layout: where the window stands when shown, and its compact form (no room for
  // its whole size: only its content's least, with a smaller side picture).
  void set_placement(const platform::Rect2& rect);
  void set_compact(bool compact);
  bool is_compact() const { return compact_; }
  glm::vec2 compact_size();
  void display(ControlTransition* transition = nullptr);
  // Leaves the parent and hands the window back to its owner. With the HUD's opening swoosh given,
  // that swoosh is stopped and freed (no sound); a closing one is left alone. Without one, the
  // swish plays.
  std::unique_ptr<BuildMenu> close(ControlTransition* transition = nullptr);
  bool is_open() const;
  void dismiss();

  void _add_to_queue();
  void _remove_from_queue();
  void _launch_ship();
  void _move_queue_item_up();
  void _move_queue_item_down();
  void _set_from_queue(int slot);
  void _set_new_item(int type);
  void _on_Help();
  void change_theme(int oldTheme, int newTheme) override;

  // The turns an item needs at the station, as the statistics show them.
  static std::string turns_text(const UnitData& dossier, const CommandStation& station);
  // The attack range as the statistics show it: "min - max", or the maximum alone.
  static std::string attack_range_text(const UnitData& dossier);

 protected:
  void _enter_tree() override;

 private:
  // A fresh record of a type, with translated texts.
  static UnitData fresh_record(int type);
  std::shared_ptr<BuildItem> queued(int slot) const;
  void set_item_mode();
  void set_queue_mode();
  void apply_mode();
  // The station's tile window and indicators show its item in build anew.
  void refresh_station_displays();
  // Cancel steps 2 to 4: the slots from `from` to `oldLast` and the selection after a removal.
  void repair_selection(int from, int oldLast);
  bool bar_commands_station() const;
  // Where the HUD put it, else in the middle of the popup area at the window's own size.
  void place();
  // The statistics labels become those of `panel`.
  void bind_stat_display(platform::Control& panel);
  // Ends the look-changes of the frames that are away from their rows.
  void end_frame_changes();
  // Frees a node at the end of the frame (it may be drawn or called this frame).
  void keep_until_frame_end(std::unique_ptr<platform::Node> node);
  std::optional<platform::Rect2> placement_;
  bool compact_ = false;

  platform::Weak<CommandStation> station_;
  // Where the statistics panel stands ("Lower", first child).
  platform::Control* statParent_ = nullptr;
  bool disabled_ = false;
};

}  // namespace qv
