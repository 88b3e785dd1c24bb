#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"

namespace qv {

class ActionIndicators;
class BuildItem;
class ControlTransition;
class Game;
class HUD;
class MessageDialog;
class MouseControl;
class QVTile;
class Unit;

// The action bar: the row of buttons through which the local player orders the unit on one tile.
// Move, Attack and MPA highlight their targets and take over the board input's hover and selection
// through stored calls until a target is chosen, the action is pressed again or the bar closes;
// Launch places a paid ship, Build opens the build window, "CommandStation" founds a station with a
// full cargo ship, and Delete destroys the unit after asking. Each action is reported to the match
// root through action_initiated and action_activated.
//
// The buttons a bar holds come from the unit's bar scene (make_action_bar). The bar is made anew
// for every selection and never reopened.
class Actions : public platform::HBoxContainer {
 public:
  enum ACTION { MOVE = 0, ATTACK = 1, MPA = 2, BUILD = 3, LAUNCH = 4 };
  // The argument of the action signals when no action runs.
  static constexpr int NO_ACTION = -1;
  // The row's layout: buttons of one size, at the bottom centre of the panel above a margin.
  static constexpr float BUTTON_WIDTH = 112.0f;
  static constexpr float BUTTON_HEIGHT = 40.0f;
  static constexpr float BAR_MARGIN = 16.0f;
  // The width of the widest bar (a station's five buttons).
  static float widest_width();

  explicit Actions(std::string name = "Actions");
  ~Actions() override;

  Game* game = nullptr;
  MouseControl* mc = nullptr;
  ActionIndicators* indicators = nullptr;
  HUD* hud = nullptr;
  QVTile* tile = nullptr;
  std::optional<ACTION> activeAction;
  platform::Weak<ControlTransition> transition;
  bool isClosing = false;
  bool isOpening = false;

  // Shows the bar for the unit on the tile inside `parent`; ignored while opening or closing.
  void open(QVTile& onTile, platform::Control& parent, Game& match);
  void close();
  void finish();
  void update_button_state();
  void set_disabled(bool disable);
  void clear_action(bool returnToDefaultState = true);
  bool is_action_active() const { return activeAction.has_value(); }

  // The button operations.
  void move();
  void attack();
  void mpa();
  void command_station();
  void build_queue();
  // With no item, the station's current build item.
  void launch_ship(std::shared_ptr<BuildItem> item = nullptr);
  void delete_unit(MessageDialog* dialog = nullptr);

  // The targeting steps the board input calls.
  void select_move_tile(QVTile* target);
  void hover_attack_tile(QVTile* target);
  void select_attack_tile(QVTile* target);
  void select_launch_tile(const std::shared_ptr<BuildItem>& item, QVTile* target);
  void select_mpa_tile(QVTile* target);
  void add_strength_to_unit(Unit& receiver, MessageDialog* dialog = nullptr);
  void add_mpa_cargo_to_unit(Unit& receiver, MessageDialog* dialog = nullptr);

  // The unit the bar commands: always the tile's unit of now.
  Unit* unit() const;
  platform::Button* get_button(std::string_view name) const;
  // Adds a button wired to its operation; the bar scenes use it.
  platform::Button* add_action_button(const std::string& name);

 private:
  void initiate_action_buttons();
  void place();
  // The shared start of Move, Attack and MPA: false when the press toggled the action off.
  bool begin_action(ACTION action);
  // Move and Attack: begin_action, then the unit's targets by `range` highlighted; false when the
  // press ended the action or there is no target.
  bool start_targeting(ACTION action, std::vector<QVTile*> (Unit::*range)() const, platform::Color color1,
                       platform::Color color2);
  // The rule for a chosen tile outside the highlighted targets: true when the tile was dealt with
  // (a seen unit selected instead, or a tile ignored).
  bool outside_targets(QVTile* target);
  bool is_target(const QVTile* target) const;
  void install_calls(std::optional<platform::Object*> hoverTarget, std::function<void(QVTile*)> hover,
                     std::function<void(QVTile*)> select, std::string hoverName, std::string selectName);
  void close_attack_predictions();
  // Closes the delivery's dialog and gives the unit that pays the MPA; without one the action ends
  // with an error and none is given.
  Unit* delivering_unit(MessageDialog* dialog);
  void pay_one_mpa(Unit& giver);
  void end_mpa_when_empty();
  void message(const std::string& key, const std::string& titleKey);
  void _on_display();
};

// The small wipe that reveals a bar and the end-game button ("ColumnWipe_ActionButton").
std::unique_ptr<ControlTransition> make_action_button_wipe();

// A new bar for a bar scene ("scenes/UI/actions/ShipActions", ".../CargoActions",
// ".../StationActions"); an unknown scene gives the bar of the unit type instead.
std::unique_ptr<Actions> make_action_bar(std::string_view scene, int unitType);

}  // namespace qv
