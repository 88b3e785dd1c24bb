/*
 * Runs the row of action buttons shown for the unit on a tile. A button press starts an action,
 * which highlights its target tiles and installs hover and selection calls on the mouse control; a
 * chosen tile then comes back to the matching select method, which checks it, ends the action and
 * acts on the units. At most one action is active at a time, and clear_action undoes its
 * highlight, calls, menu and prediction. Opening and closing run through transitions, and
 * callbacks hold weak handles because the bar can go before they fire.
 */
#include "game/hud/actions.h"

#include <algorithm>
#include <numbers>

#include "game/board/action_indicators.h"
#include "game/board/mouse_control.h"
#include "game/foundation/method_ref.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/hud/hud.h"
#include "game/match/arena.h"
#include "game/match/build_item.h"
#include "game/match/combat.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "game/ui/control_transition.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

// The name is more than a caption: add_action_button picks the handler by it and set_disabled
// picks the rule for greying out, so a new button needs an entry in each place.
struct ButtonSpec {
  const char* name;
  const char* label;
};

// Every button a bar can hold, with its label key.
constexpr ButtonSpec BUTTONS[] = {
    {"Move", "label_action_move"},       {"Attack", "label_action_attack"},
    {"MPA", "label_action_mpa"},         {"Build", "label_action_build"},
    {"Launch", "label_action_launch"},   {"CommandStation", "label_action_station"},
    {"Delete", "label_delete"},
};

// An unknown name gives an empty text, never null.
const char* label_of(const std::string& name) {
  for (const ButtonSpec& b : BUTTONS)
    if (name == b.name) return b.label;
  return "";
}

bool contains(const std::vector<QVTile*>& tiles, const QVTile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

}  // namespace

std::unique_ptr<ControlTransition> make_action_button_wipe() {
  auto wipe = std::make_unique<ControlTrans_ColumnWipe>(true, "ColumnWipe_ActionButton");
  wipe->length = 0.3;
  wipe->set_columns(8);
  wipe->set_angle(static_cast<float>(std::numbers::pi / 2.0));
  wipe->set_edge_size(0.1f);
  wipe->set_colors({{1.0f, 0.95f, 0.4f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
  wipe->set_mouse_filter(platform::MouseFilter::Ignore);
  return wipe;
}

namespace {

// The closing swoosh of a bar: 14 noisy columns over a strip of yellow and white.
std::unique_ptr<ControlTransition> make_closing_swoosh() {
  auto swoosh = std::make_unique<ControlTrans_ColumnWipe>(true, "ColumnWipe_SimplexSwoosh");
  swoosh->length = 0.5;
  swoosh->set_columns(14, false, 0.5, 2, 2.0, 0.5);
  swoosh->set_offset(0.5f);
  swoosh->set_angle(static_cast<float>(std::numbers::pi / 2.0));
  swoosh->set_edge_size(0.12f);
  swoosh->set_colors({{1.0f, 0.9f, 0.2f, 1.0f},
                      {1.0f, 0.95f, 0.5f, 1.0f},
                      {1.0f, 1.0f, 1.0f, 1.0f},
                      {1.0f, 0.85f, 0.1f, 1.0f},
                      {1.0f, 1.0f, 0.75f, 1.0f},
                      {1.0f, 0.8f, 0.0f, 1.0f},
                      {1.0f, 1.0f, 0.9f, 1.0f},
                      {1.0f, 0.92f, 0.35f, 1.0f}});
  swoosh->set_mouse_filter(platform::MouseFilter::Ignore);
  return swoosh;
}

// An unrecognised scene falls back on the unit type by calling itself once with a known scene
// name, so the recursion is one level deep. A type that is neither cargo ship nor command station
// gets the ship buttons.
std::vector<std::string> buttons_of_scene(std::string_view scene, int unitType) {
  if (scene == "scenes/UI/actions/ShipActions") return {"Move", "Attack", "Delete"};
  if (scene == "scenes/UI/actions/CargoActions") return {"Move", "MPA", "CommandStation", "Delete"};
  if (scene == "scenes/UI/actions/StationActions") return {"Attack", "MPA", "Build", "Launch", "Delete"};
  if (unitType == QV::UNIT_CARGOSHIP) return buttons_of_scene("scenes/UI/actions/CargoActions", unitType);
  if (unitType == QV::UNIT_COMMAND_STATION) return buttons_of_scene("scenes/UI/actions/StationActions", unitType);
  return buttons_of_scene("scenes/UI/actions/ShipActions", unitType);
}

}  // namespace

std::unique_ptr<Actions> make_action_bar(std::string_view scene, int unitType) {
  auto bar = std::make_unique<Actions>();
  for (const std::string& name : buttons_of_scene(scene, unitType)) bar->add_action_button(name);
  return bar;
}

Actions::Actions(std::string name) : platform::HBoxContainer(std::move(name)) {
  set_mouse_filter(platform::MouseFilter::Ignore);
}

Actions::~Actions() = default;

// Adds the button and connects it to the method that belongs to its name. A name outside the chain
// still gets a button, but pressing it does nothing.
platform::Button* Actions::add_action_button(const std::string& name) {
  auto button = std::make_unique<platform::Button>(name, platform::tr(label_of(name)));
  button->set_custom_minimum_size({BUTTON_WIDTH, BUTTON_HEIGHT});
  // The bar is worked with the pointer: its buttons never hold the keyboard, which stays the
  // match's (Enter and Space end the turn).
  button->set_focus_mode(platform::FocusMode::None);
  platform::Button* made = add_child(std::move(button));
  platform::Weak<Actions> self(this);
  // The operation is captured by value because the connection lives on after this call returns.
  auto wire = [&](auto operation) {
    made->pressed.connect(*this, [self, operation] {
      if (Actions* bar = self.get()) operation(*bar);
    });
  };
  if (name == "Move") wire([](Actions& a) { a.move(); });
  else if (name == "Attack") wire([](Actions& a) { a.attack(); });
  else if (name == "MPA") wire([](Actions& a) { a.mpa(); });
  else if (name == "Build") wire([](Actions& a) { a.build_queue(); });
  else if (name == "Launch") wire([](Actions& a) { a.launch_ship(); });
  else if (name == "CommandStation") wire([](Actions& a) { a.command_station(); });
  else if (name == "Delete") wire([](Actions& a) { a.delete_unit(); });
  return made;
}

// Looks at direct children only. The result is null when no child has the name or when the one
// that has it is not a button.
platform::Button* Actions::get_button(std::string_view name) const {
  for (platform::Node* child : get_children())
    if (child->get_name() == name) return dynamic_cast<platform::Button*>(child);
  return nullptr;
}

// Looked up afresh on each call instead of being stored, so a unit that has left the tile or died
// shows up as null. Callers therefore test the result, also after steps that may have changed the
// board.
Unit* Actions::unit() const { return tile ? tile->get_unit() : nullptr; }

// --- opening and closing ---

void Actions::open(QVTile& onTile, platform::Control& parent, Game& match) {
  // A second open during the wipe would start another transition over the same bar, so it is
  // ignored, as is one on a bar that is closing.
  if (isOpening || isClosing) return;
  tile = &onTile;
  game = &match;
  hud = match.get_node_as<HUD>("HUDLayer");
  if (Arena* arena = match.get_arena()) {
    mc = arena->get_node_as<MouseControl>("MouseControl");
    indicators = arena->get_node_as<ActionIndicators>("ActionIndicators");
  }
  // Runs after tile and hud are set, since the button rules read both.
  update_button_state();
  isOpening = true;
  initiate_action_buttons();

  if (get_parent() != &parent) {
    if (get_parent() != nullptr) reparent(&parent);
    else return;  // the caller adds the bar to its parent first
  }
  place();

  std::unique_ptr<ControlTransition> wipe = make_action_button_wipe();
  wipe->set_control(this, &parent);
  // The wipe may end after the bar is gone; the weak handle turns the callback into nothing in
  // that case.
  platform::Weak<Actions> self(this);
  wipe->set_callback(MethodRef(this, "_on_display", [self](const MethodArgs&) {
    if (Actions* bar = self.get()) bar->_on_display();
  }));
  ControlTransition* playing = ControlTransition::play_owned(std::move(wipe));
  transition = platform::Weak<ControlTransition>(playing);
  // Without a playing wipe no callback will come to reset the flag, so it is reset here.
  if (playing == nullptr) isOpening = false;
}

// Five is the length of the longest list in buttons_of_scene, the station's, and has to grow with
// it. The result is five button widths plus four gaps of 4, that is 16.
float Actions::widest_width() {
  constexpr int MOST_BUTTONS = 5;
  constexpr float SEPARATION = 4.0f;
  return MOST_BUTTONS * BUTTON_WIDTH + (MOST_BUTTONS - 1) * SEPARATION;
}

// The width is computed from the number of children: three buttons with a separation of 4 take
// three button widths plus 8. An empty bar counts 0 gaps, not -1.
void Actions::place() {
  // Bottom centre of the panel, at the row's own size. The wipe puts the bar back by position,
  // so this is done again when it ends.
  const float width = static_cast<float>(get_child_count()) * BUTTON_WIDTH +
                      static_cast<float>(std::max(0, get_child_count() - 1)) * get_constant("separation");
  set_anchor(platform::SIDE_LEFT, 0.5f);
  set_anchor(platform::SIDE_RIGHT, 0.5f);
  set_anchor(platform::SIDE_TOP, 1.0f);
  set_anchor(platform::SIDE_BOTTOM, 1.0f);
  // Offsets are measured from the anchors at the bottom centre, so half the width goes to each
  // side and both vertical values are negative, which lifts the bar above the panel's lower edge.
  set_offsets(-width / 2.0f, -BUTTON_HEIGHT - BAR_MARGIN, width / 2.0f, -BAR_MARGIN);
  update_layout();
}

void Actions::_on_display() {
  isOpening = false;
  transition.reset();
  place();
  // Debug line: the buttons take clicks from now on.
  platform::log_line("Action bar shown");
}

// Takes one of two ways. A bar still wiping in is dropped together with its wipe; a bar fully
// shown ends its action and plays the swoosh. The flag is set first so that clear_action does not
// bring the default display back.
void Actions::close() {
  if (isClosing) return;
  isClosing = true;
  if (ControlTransition* opening = transition.get(); isOpening && opening != nullptr) {
    // Still wiping in: the bar sits inside the wipe and goes with it.
    opening->set_callback(MethodRef());
    // The callback is emptied beforehand, so stopping cannot lead to _on_display on a bar that is
    // on its way out.
    opening->stop();
    if (opening->is_inside_tree()) {
      opening->queue_free();
    } else if (platform::Node* holder = opening->get_parent(); holder != nullptr && game != nullptr) {
      // The wipe holds this bar, and destroying it here would destroy the bar while its own method
      // is still running. The game keeps it until the frame ends.
      game->keep_until_frame_end(holder->remove_child(opening));
    }
    transition.reset();
    if (activeAction && mc != nullptr) {
      mc->hoverCallback.reset();
      mc->selectionCallback.reset();
    }
    return;
  }
  clear_action(false);
  std::unique_ptr<ControlTransition> swoosh = make_closing_swoosh();
  swoosh->set_reverse(true);
  swoosh->reattach = false;
  swoosh->set_control(this);
  ControlTransition* playing = ControlTransition::play_owned(std::move(swoosh));
  transition = platform::Weak<ControlTransition>(playing);
  // If the swoosh does not play, the bar has to be removed directly.
  if (playing == nullptr) finish();
}

// Removes the bar from its parent. In the tree it is queued, once at most; outside the tree the
// game takes it over until the frame ends, since the object must outlive this call.
void Actions::finish() {
  if (is_inside_tree()) {
    if (!is_queued_for_deletion()) queue_free();
  } else if (platform::Node* parent = get_parent(); parent != nullptr && game != nullptr) {
    game->keep_until_frame_end(parent->remove_child(this));
  }
}

// --- button states ---

void Actions::update_button_state() {
  if (isClosing) return;
  Unit* u = unit();
  if (u == nullptr) return;
  set_disabled(u->is_animating());
}

// The two directions are not mirror images. Disabling greys out every button, while enabling
// decides for each button by the unit's state, so some may stay off.
void Actions::set_disabled(bool disable) {
  if (disable) {
    for (platform::Node* child : get_children())
      if (auto* b = dynamic_cast<platform::BaseButton*>(child)) b->set_disabled(true);
    return;
  }
  Unit* u = unit();
  // While the unit animates or the HUD holds the buttons back, they keep the state they have.
  if (u == nullptr || u->is_animating() || (hud != nullptr && hud->action_buttons_disabled())) return;
  for (platform::Node* child : get_children()) {
    auto* b = dynamic_cast<platform::BaseButton*>(child);
    if (b == nullptr) continue;
    const std::string& name = child->get_name();
    // Buttons without a rule below, Build and Delete, stay enabled.
    bool off = false;
    if (name == "Move") {
      off = u->get_moves() <= 0;
    } else if (name == "Attack") {
      off = u->get_attacks() <= 0;
    } else if (name == "Launch") {
      const auto* station = dynamic_cast<const CommandStation*>(u);
      const BuildItem* item = station ? station->get_build() : nullptr;
      // Launching needs a current item that is a ship, not an MPA, with no turns remaining;
      // exactly 0 is enough.
      off = item == nullptr || item->get_type() == QV::UNIT_MPA || item->get_remaining_turns(*station) > 0.0;
    } else if (name == "MPA") {
      off = u->get_mpa() <= 0;
    } else if (name == "CommandStation") {
      // Founding takes a full load: with a maximum of 3, a ship carrying 2 keeps the button off.
      off = u->get_mpa() < u->get_max_mpa();
    }
    b->set_disabled(off);
  }
}

// --- the default state and ending an action ---

void Actions::initiate_action_buttons() {
  // The default display exists for cargo ships alone: the resource area that a station would have
  // around the hovered tile, which need not be the ship's own tile.
  Unit* u = unit();
  if (u == nullptr || u->type != QV::UNIT_CARGOSHIP || indicators == nullptr || hud == nullptr) return;
  QVTile* centre = hud->get_hovered_tile();
  if (centre == nullptr) return;
  const int local = game ? game->thisPlayer : -1;
  std::vector<QVTile*> open;
  std::vector<QVTile*> taken;
  // A tile counts as taken only if the local player can see it. A collected tile out of sight goes
  // with the open ones, so the display does not give away hidden territory.
  for (QVTile* t : Math::get_tile_range(centre, QV::COMMAND_STATION_RESOURCE_RANGE)) {
    (t->is_visible(local) && t->is_collected() ? taken : open).push_back(t);
  }
  indicators->show_station_area(*centre, open, taken);
}

// Ends the current action, if there is one. Callers pass false when another action or a selection
// change follows, so the default area is not drawn just to be replaced.
void Actions::clear_action(bool returnToDefaultState) {
  if (mc != nullptr) {
    mc->hoverCallback.reset();
    mc->selectionCallback.reset();
  }
  if (indicators != nullptr) indicators->clear();
  if (activeAction == BUILD && hud != nullptr) hud->close_build_menu();
  if (activeAction == ATTACK) close_attack_predictions();
  // Reset only after the two tests above, which need to know which action is ending.
  activeAction.reset();
  if (!isClosing && returnToDefaultState) initiate_action_buttons();
}

void Actions::close_attack_predictions() {
  if (hud != nullptr) hud->close_attack_predictions();
}

// --- starting actions ---

bool Actions::begin_action(ACTION action) {
  ui_click(*this);
  // Pressing the button of the running action again switches it off, and false tells the caller to
  // stop there. An empty activeAction equals no action, so a first press goes past this test.
  if (activeAction == action) {
    clear_action();
    return false;
  }
  clear_action(false);
  activeAction = action;
  return true;
}

// The highlighted tiles themselves are the list of valid targets, so this has to be asked before
// clear_action takes the highlight away.
bool Actions::is_target(const QVTile* target) const {
  return target != nullptr && indicators != nullptr && contains(indicators->current_tiles(), target);
}

// Wraps the two functions as named calls for the mouse control. An empty hoverTarget or an empty
// select leaves that call untouched; when hoverTarget is given, hover must be callable.
void Actions::install_calls(std::optional<platform::Object*> hoverTarget, std::function<void(QVTile*)> hover,
                            std::function<void(QVTile*)> select, std::string hoverName, std::string selectName) {
  if (mc == nullptr) return;
  // The tile is taken from the last argument, and any before it are ignored. An empty list or a
  // last argument of another type gives null, which the receiving functions have to accept.
  auto last_tile = [](const MethodArgs& passed) -> QVTile* {
    if (passed.empty()) return nullptr;
    const auto* t = std::any_cast<QVTile*>(&passed.back());
    return t ? *t : nullptr;
  };
  if (hoverTarget) {
    mc->hoverCallback = MethodRef(*hoverTarget, std::move(hoverName),
                                  [hover, last_tile](const MethodArgs& passed) { hover(last_tile(passed)); });
  }
  if (select) {
    mc->selectionCallback = MethodRef(this, std::move(selectName),
                                      [select, last_tile](const MethodArgs& passed) { select(last_tile(passed)); });
  }
}

// Shared start of Move and Attack, which differ in the range method passed in. False means that
// the action was switched off or that there is nothing to aim at. In the second case activeAction
// stays set, so the next press ends it.
bool Actions::start_targeting(ACTION action, std::vector<QVTile*> (Unit::*range)() const, platform::Color color1,
                              platform::Color color2) {
  if (!begin_action(action)) return false;
  const Unit* u = unit();
  if (u == nullptr || indicators == nullptr) return false;
  const std::vector<QVTile*> targets = (u->*range)();
  if (targets.empty()) return false;
  indicators->activate_range_indicator(*tile, targets, color1, color2);
  return true;
}

void Actions::move() {
  // The colours are evaluated before start_targeting can test indicators, hence the null checks
  // here.
  if (!start_targeting(MOVE, &Unit::get_movement_range, indicators ? indicators->moveColor1 : platform::Color(),
                       indicators ? indicators->moveColor2 : platform::Color())) {
    return;
  }
  platform::Weak<ActionIndicators> shown(indicators);
  // The tile is copied so that the hover call draws from the place where the action began and does
  // not depend on the bar.
  QVTile* origin = tile;
  install_calls(
      indicators,
      [shown, origin](QVTile* t) {
        if (ActionIndicators* i = shown.get(); i && t) i->update_move_indicator(*origin, *t);
      },
      [self = platform::Weak<Actions>(this)](QVTile* t) {
        if (Actions* bar = self.get()) bar->select_move_tile(t);
      },
      "update_move_indicator", "select_move_tile");
  // The pointer may already rest on a target when the button is pressed; its path is drawn at once
  // instead of waiting for the next hover. A true is_target also proves that indicators is not
  // null.
  if (QVTile* hovered = hud ? hud->get_hovered_tile() : nullptr; is_target(hovered)) {
    indicators->update_move_indicator(*tile, *hovered);
  }
  if (game) game->action_initiated.emit(MOVE);
}

void Actions::attack() {
  if (!start_targeting(ATTACK, &Unit::get_attack_range, indicators ? indicators->attackColor1 : platform::Color(),
                       indicators ? indicators->attackColor2 : platform::Color())) {
    return;
  }
  platform::Weak<Actions> self(this);
  install_calls(
      this,
      [self](QVTile* t) {
        if (Actions* bar = self.get()) bar->hover_attack_tile(t);
      },
      [self](QVTile* t) {
        if (Actions* bar = self.get()) bar->select_attack_tile(t);
      },
      "hover_attack_tile", "select_attack_tile");
  // Shows the prediction at once for a target already under the pointer.
  if (QVTile* hovered = hud ? hud->get_hovered_tile() : nullptr; is_target(hovered)) hover_attack_tile(hovered);
  if (game) game->action_initiated.emit(ATTACK);
}

void Actions::mpa() {
  if (!begin_action(MPA)) return;
  Unit* u = unit();
  if (u == nullptr || indicators == nullptr) return;
  std::vector<QVTile*> targets;
  // Free neighbours are highlighted as well as those with units of the same player, but only a
  // unit can receive. Choosing a free tile leaves the action running.
  for (QVTile* t : tile->get_surrounding()) {
    if (!t->is_occupied() || t->get_player_number() == u->get_player_number()) targets.push_back(t);
  }
  indicators->activate_range_indicator(*tile, targets, indicators->mpaColor1, indicators->mpaColor2);
  platform::Weak<Actions> self(this);
  install_calls(
      this, [](QVTile*) {},
      [self](QVTile* t) {
        if (Actions* bar = self.get()) bar->select_mpa_tile(t);
      },
      "hover_mpa_tile", "select_mpa_tile");
  if (game) game->action_initiated.emit(MPA);
}

// Starts choosing the tile for a finished ship. Without a given item the front of the station's
// queue is used. The item is fixed at this moment and checked again in select_launch_tile, because
// the queue can change while the player chooses.
void Actions::launch_ship(std::shared_ptr<BuildItem> item) {
  if (activeAction == LAUNCH) {
    clear_action();
    return;
  }
  ui_click(*this);
  clear_action(false);
  activeAction = LAUNCH;
  auto* station = dynamic_cast<CommandStation*>(unit());
  if (station == nullptr || indicators == nullptr) return;
  if (!item && !station->buildQueue.empty()) item = station->buildQueue.front();
  std::vector<QVTile*> targets;
  for (QVTile* t : tile->get_surrounding())
    if (!t->is_occupied()) targets.push_back(t);
  indicators->activate_range_indicator(*tile, targets, indicators->launchColor1, indicators->launchColor2);
  // No hover call is installed, as there is nothing to preview.
  install_calls(std::nullopt, {},
                [self = platform::Weak<Actions>(this), item](QVTile* t) {
                  if (Actions* bar = self.get()) bar->select_launch_tile(item, t);
                },
                {}, "select_launch_tile");
  if (game) game->action_initiated.emit(LAUNCH);
}

// Works with a menu instead of target tiles, so no mouse calls are installed. A second press ends
// the action, and clear_action closes the menu.
void Actions::build_queue() {
  ui_click(*this);
  if (activeAction == BUILD) {
    clear_action();
    return;
  }
  clear_action(false);
  activeAction = BUILD;
  if (hud != nullptr) hud->launch_build_menu(dynamic_cast<CommandStation*>(unit()));
  if (game) game->action_initiated.emit(BUILD);
}

// --- choosing targets ---

bool Actions::outside_targets(QVTile* target) {
  // True tells the caller to stop, and a null tile counts as outside. This method deals with the
  // click itself when it can.
  if (target == nullptr) return true;
  if (is_target(target)) return false;
  const Unit* there = target->get_unit();
  const int local = game ? game->thisPlayer : -1;
  // A click on a unit that the local player owns or sees moves the selection there. For an unseen
  // unit nothing happens, so the click does not reveal it.
  if (there != nullptr && (there->get_player_number() == local || target->is_visible(local))) {
    clear_action(false);
    if (hud != nullptr) hud->set_selected_tile(target);
  }
  return true;
}

void Actions::select_move_tile(QVTile* target) {
  // Moves the unit along the path on display, so that it takes the route the player was shown.
  if (outside_targets(target)) return;
  Unit* u = unit();
  if (u == nullptr || indicators == nullptr) return;
  MoveIndicator* shown = indicators->get_move_indicator();
  // The path drawn is the one to the hovered tile; a target chosen otherwise gets its own.
  if (shown == nullptr || !shown->is_visible() || shown->path.empty() || shown->path.back() != target) {
    indicators->update_move_indicator(*tile, *target);
    shown = indicators->get_move_indicator();
  }
  // Tested again because the update may have produced no usable path. Fewer than two tiles means
  // there is no step to take.
  if (shown == nullptr || !shown->is_visible() || shown->path.size() < 2 || shown->path.back() != target) return;
  if (game) game->action_activated.emit(MOVE);
  // Path and curve are copied out before clear_action, which clears the indicators they come from.
  // The unit is then handed its own copies.
  std::vector<QVTile*> path = shown->path;
  platform::Curve3D curve = shown->get_curve();
  clear_action();
  u->move_along_path(std::move(path), std::move(curve));
}

// Shows the expected losses for an enemy the local player can see among the targets. It is also
// called for tiles that do not qualify, so that leaving a target closes its prediction.
void Actions::hover_attack_tile(QVTile* target) {
  if (target == nullptr) return;
  Unit* attacker = unit();
  const Unit* defender = target->get_unit();
  const int local = game ? game->thisPlayer : -1;
  const bool wanted = attacker != nullptr && is_target(target) && defender != nullptr &&
                      defender->get_player_number() != local && target->is_visible(local);
  if (hud == nullptr) return;
  if (hud->attackPrediction && hud->attackPrediction->tile != target) hud->close_attack_predictions();
  // A prediction still open at this point belongs to this very tile, so it is kept and not
  // computed again.
  if (!wanted || hud->attackPrediction) return;
  AttackEstimate estimate;
  estimate.tile = target;
  estimate.defenderLoss = Combat::calc_attack_amount(*attacker, *defender, true);
  // The attacker loses strength only if the defender can reach back to its tile.
  if (contains(defender->get_attack_range(), tile)) {
    // The counterattack is worked out with what the defender has left: strength 10 and loss 4
    // leave 6, while a loss of 12 leaves 0, not -2.
    const int left = std::max(0, defender->get_strength() - estimate.defenderLoss);
    estimate.attackerLoss = Combat::calc_counter_attack_amount(*defender, *attacker, true, left);
  }
  estimate.attackerPlayer = local;
  estimate.attackerType = attacker->type;
  estimate.defenderPlayer = defender->get_player_number();
  estimate.defenderType = defender->type;
  hud->show_attack_prediction(estimate);
}

void Actions::select_attack_tile(QVTile* target) {
  if (target == nullptr) return;
  const Unit* there = target->get_unit();
  const int local = game ? game->thisPlayer : -1;
  if (!is_target(target) || (there != nullptr && there->get_player_number() == local)) {
    outside_targets(target);
    return;
  }
  Unit* attacker = unit();
  if (there == nullptr || attacker == nullptr) return;
  // A unit that is already destroyed or still animating is not attacked; the action stays active,
  // so the player can choose again.
  if (!there->is_alive() || there->is_animating()) return;
  if (game) game->action_activated.emit(ATTACK);
  // The highlight and mouse calls go before the attack starts to change the units.
  clear_action();
  close_attack_predictions();
  attacker->attack_tile(*target);
}

void Actions::select_launch_tile(const std::shared_ptr<BuildItem>& item, QVTile* target) {
  // Only a free tile beside the station takes the ship; any other tile follows the rule for tiles
  // outside the highlight, so that a ship never lands on an occupied or distant tile.
  if (outside_targets(target)) return;
  // The action ends here, even if one of the checks below then refuses the launch.
  clear_action();
  auto* station = dynamic_cast<CommandStation*>(unit());
  if (!item || station == nullptr || target->is_occupied()) return;
  // The item must still be a paid item of this station's queue.
  const bool queued = std::any_of(station->buildQueue.begin(), station->buildQueue.end(),
                                  [&](const std::shared_ptr<BuildItem>& i) { return i == item; });
  if (!queued || item->get_remaining_turns(*station) > 0.0) return;
  Player* owner = station->get_player();
  if (item->launch(*target, *station) == nullptr) return;
  if (game) {
    game->action_activated.emit(LAUNCH);
    if (owner != nullptr) game->spawn_launch_effects(*target, *owner);
  }
  // The launch changed what the station is building, so the buttons are judged anew.
  update_button_state();
}

// Takes translation keys, not finished text; an empty title key gives an empty title.
void Actions::message(const std::string& key, const std::string& titleKey) {
  if (hud != nullptr) hud->message(platform::tr(key), titleKey.empty() ? std::string() : platform::tr(titleKey));
}

// Gives one MPA to the unit on the chosen tile. What it becomes depends on the receiver: cargo for
// a station, cargo or strength for a cargo ship, and strength for any other type. A receiver that
// can take neither gets a message and nothing is paid.
void Actions::select_mpa_tile(QVTile* target) {
  if (outside_targets(target)) return;
  Unit* receiver = target->get_unit();
  Unit* giver = unit();
  if (receiver == nullptr || giver == nullptr) return;
  if (receiver->get_player_number() != giver->get_player_number()) {
    message("message_mpa_enemy_unit", "message_title_mpa_delivery");
    return;
  }
  if (game) game->action_activated.emit(MPA);
  const bool full = receiver->get_mpa() >= receiver->get_max_mpa();
  const bool damaged = receiver->get_strength() < receiver->maxStrength;
  if (receiver->type == QV::UNIT_COMMAND_STATION) {
    if (full) message("message_mpa_full", "message_title_mpa_delivery");
    else add_mpa_cargo_to_unit(*receiver);
  } else if (receiver->type == QV::UNIT_CARGOSHIP) {
    // The four cases of a cargo ship: full and undamaged is refused, full and damaged gets
    // strength, room and no damage gets cargo, and room with damage asks the player.
    if (full && !damaged) {
      message("message_mpa_full", "message_title_mpa_delivery");
    } else if (full) {
      add_strength_to_unit(*receiver);
    } else if (!damaged) {
      add_mpa_cargo_to_unit(*receiver);
    } else {
      MessageDialog* dialog =
          hud ? hud->message(platform::tr("message_mpa_strength_cargo"), platform::tr("message_title_mpa_delivery"))
              : nullptr;
      if (dialog != nullptr) {
        // The dialog stays up after this method returns, and by the time of the answer any of the
        // four objects may be gone, so each is held weakly.
        platform::Weak<Actions> self(this);
        platform::Weak<Unit> to(receiver);
        platform::Weak<platform::Control> shown(dialog);
        platform::Weak<HUD> host(hud);
        auto deliver = [self, to, shown, host](bool strength) {
          auto* d = dynamic_cast<MessageDialog*>(shown.get());
          Actions* bar = self.get();
          Unit* r = to.get();
          if (bar == nullptr || bar->isClosing || r == nullptr) {
            // The bar or the receiver went while the question was up: nothing is delivered.
            if (HUD* h = host.get(); h && d) h->close_dialog(d);
            return;
          }
          if (strength) bar->add_strength_to_unit(*r, d);
          else bar->add_mpa_cargo_to_unit(*r, d);
          // The method has long returned when the answer comes, so the check for an empty giver is
          // made here as well.
          bar->end_mpa_when_empty();
        };
        dialog->set_positive_button(MethodRef(this, "add_strength_to_unit",
                                              [deliver](const MethodArgs&) { deliver(true); }),
                                    platform::tr("label_strength"));
        dialog->set_negative_button(MethodRef(this, "add_mpa_cargo_to_unit",
                                              [deliver](const MethodArgs&) { deliver(false); }),
                                    platform::tr("label_cargo"));
        // Cancelling only closes the dialog; the action goes on and another receiver can be
        // chosen.
        dialog->set_neutral_button(MethodRef(hud, "close_dialog",
                                             [host, shown](const MethodArgs&) {
                                               if (HUD* h = host.get(); h && shown.get()) h->close_dialog(shown.get());
                                             }),
                                   platform::tr("label_cancel"));
      }
      return;  // the MPA action goes on while the player chooses
    }
  } else if (damaged) {
    add_strength_to_unit(*receiver);
  } else {
    message("message_mpa_full_strength", "message_title_mpa_delivery");
  }
  end_mpa_when_empty();
}

// Lets the player make several deliveries in a row and ends the action once the giver is gone or
// has nothing left. A delivery that failed may already have cleared the action, hence the test on
// activeAction.
void Actions::end_mpa_when_empty() {
  if (isClosing || activeAction != MPA) return;
  const Unit* giver = unit();
  if (giver == nullptr || giver->get_mpa() <= 0) clear_action();
}

// Closes the question, if there was one, and returns the unit that pays. When there is no such
// unit, it ends the action, reports the error and returns null, and the caller must then change
// nothing.
Unit* Actions::delivering_unit(MessageDialog* dialog) {
  if (dialog != nullptr && hud != nullptr) hud->close_dialog(dialog);
  Unit* giver = unit();
  if (giver != nullptr && giver->get_max_mpa() > 0) return giver;
  clear_action();
  if (hud != nullptr) hud->error(platform::tr("error_originating_unit"));
  return nullptr;
}

void Actions::add_strength_to_unit(Unit& receiver, MessageDialog* dialog) {
  // The strength is paid with the giver's MPA: without a giver there is nothing to give.
  Unit* giver = delivering_unit(dialog);
  if (giver == nullptr) return;
  receiver.set_strength(receiver.get_strength() + QV::MPA_HEAL_AMOUNT);
  if (game != nullptr && receiver.get_tile() != nullptr) game->spawn_mpa_strength_effects(*receiver.get_tile());
  // Each delivery costs one MPA, whatever the heal amount.
  pay_one_mpa(*giver);
}

void Actions::add_mpa_cargo_to_unit(Unit& receiver, MessageDialog* dialog) {
  Unit* giver = delivering_unit(dialog);
  if (giver == nullptr) return;
  if (game != nullptr && receiver.get_tile() != nullptr) game->spawn_mpa_effects(*receiver.get_tile());
  receiver.add_mpa(1);
  pay_one_mpa(*giver);
}

// A ship pays from its load. A station pays first with an MPA it has as its current build item,
// provided that item's get_ore is 0 or less, and its stock stays as it was; otherwise it pays from
// the stock.
void Actions::pay_one_mpa(Unit& giver) {
  auto* station = dynamic_cast<CommandStation*>(&giver);
  if (station == nullptr) {
    giver.remove_mpa(1);
    return;
  }
  BuildItem* item = station->get_build();
  if (item != nullptr && item->get_type() == QV::UNIT_MPA && item->get_ore() <= 0) {
    // The item must not be used after its removal from the queue, so only the station is touched
    // from here on.
    station->remove_build_item(item);
    station->reset_tile_display();
    station->update_indicators();
    return;
  }
  station->remove_mpa(1);
}

// --- founding a station ---

void Actions::command_station() {
  ui_click(*this);
  Unit* ship = unit();
  if (ship == nullptr || game == nullptr) return;
  // A unit was found, so tile cannot be null here.
  if (tile->is_collected()) {
    message("message_station_in_territory", "");
    clear_action();
    return;
  }
  // The same rule as for the button in set_disabled, checked again at the moment of use.
  if (ship->get_mpa() < ship->get_max_mpa()) {
    if (hud != nullptr) {
      hud->message(platform::tr_format("message_insufficient_mpa", {QV::CARGOSHIP_MAX_MPA}),
                   std::string());
    }
    clear_action();
    return;
  }
  clear_action(false);
  int stars = 0;
  int asteroids = 0;
  for (QVTile* t : Math::get_resource_tiles(tile)) {
    // Resources in territory that is already collected do not count towards the new station.
    if (t->is_collected()) continue;
    if (t->has_star()) ++stars;
    if (t->has_asteroid()) ++asteroids;
  }
  // Both minimums have to be met; plenty of stars does not make up for missing asteroids.
  if (stars < QV::COMMAND_STATION_MIN_ENERGY || asteroids < QV::COMMAND_STATION_MIN_ORE) {
    if (hud != nullptr) {
      hud->message(platform::tr_format("message_insufficient_station_resources",
                                       {QV::COMMAND_STATION_MIN_ENERGY, QV::COMMAND_STATION_MIN_ORE}),
                   std::string());
    }
    return;
  }
  Player* player = ship->get_player();
  if (player == nullptr) return;
  // Copied into locals so that nothing after the ship's removal depends on the fields of this bar.
  QVTile* site = tile;
  Game* match = game;
  MouseControl* input = mc;
  // The ship goes first, which frees the tile for the station that takes its place.
  player->remove_unit(*ship, false);
  std::unique_ptr<Unit> made = make_unit(QV::UNIT_COMMAND_STATION, match);
  if (!made) return;
  // The static cast relies on make_unit returning a CommandStation for this type. The raw pointer
  // stays valid when ownership passes to the player below.
  auto* station = static_cast<CommandStation*>(made.get());
  station->found_on(*site);
  player->add_unit(std::move(made));
  match->spawn_launch_effects(*site, *player);
  if (input != nullptr) {
    // Going through null makes choosing the site a change of selection, even if the ship's tile
    // was already selected.
    input->set_selected_tile(nullptr);
    input->set_selected_tile(site);
  }
  match->action_initiated.emit(NO_ACTION);
}

// --- deleting ---

void Actions::delete_unit(MessageDialog* dialog) {
  // Runs twice for one deletion: first without a dialog, which only asks, then from the Yes button
  // with that dialog, which does the work.
  ui_click(*this);
  if (dialog == nullptr) {
    if (game) game->action_initiated.emit(activeAction ? static_cast<int>(*activeAction) : NO_ACTION);
    if (hud == nullptr) return;
    MessageDialog* ask = hud->message(platform::tr("message_delete_unit"), platform::tr("label_delete"));
    platform::Weak<Actions> self(this);
    platform::Weak<platform::Control> shown(ask);
    platform::Weak<HUD> host(hud);
    ask->set_positive_button(MethodRef(hud, "delete",
                                       [self, shown, host](const MethodArgs&) {
                                         auto* d = dynamic_cast<MessageDialog*>(shown.get());
                                         // If the bar is gone or closing when the answer comes,
                                         // the unit is left alone and the dialog is just closed.
                                         if (Actions* bar = self.get(); bar && !bar->isClosing) bar->delete_unit(d);
                                         else if (HUD* h = host.get(); h && d) h->close_dialog(d);
                                       }),
                             platform::tr("label_yes"));
    ask->set_negative_button(MethodRef(hud, "close_dialog",
                                       [host, shown](const MethodArgs&) {
                                         if (HUD* h = host.get(); h && shown.get()) h->close_dialog(shown.get());
                                       }),
                             platform::tr("label_cancel"));
    return;
  }
  if (hud != nullptr) hud->close_dialog(dialog);
  clear_action(false);
  if (Unit* u = unit()) {
    // The unit is hit through damage_unit, not taken out with remove_unit as in command_station.
    u->damage_unit(20);
    // Looks the unit up again and returns early if the tile no longer has one.
    update_button_state();
  }
}

}  // namespace qv
