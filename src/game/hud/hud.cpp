#include "game/hud/hud.h"

#include "game/board/action_indicators.h"
#include "game/board/board_view.h"
#include "game/board/mouse_control.h"
#include "game/hud/actions.h"
#include "game/hud/game_menu.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/io/log.h"
#include "platform/ui/containers.h"

namespace qv {

namespace {

template <typename T = platform::Control>
T* add_area(platform::Node& parent, const char* name) {
  auto area = std::make_unique<T>(name);
  area->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  area->set_mouse_filter(platform::MouseFilter::Ignore);
  return parent.add_child(std::move(area));
}

}  // namespace

HUD::HUD(Game& match) : platform::UiLayer("HUDLayer", LAYER), game(&match) {
  if (Arena* arena = match.get_arena()) {
    mouseControl = arena->get_node_as<MouseControl>("MouseControl");
    indicators = arena->get_node_as<ActionIndicators>("ActionIndicators");
  }
  hud = add_area(*this, "HUD");
  popupsGame = add_area(*this, "Popup_Game");
  dialogGame = add_area<platform::CenterContainer>(*this, "Dialog_Game");
  gameMenu = add_area(*this, "GameMenu");
  curtainArea = add_area(*this, "CurtainArea");
  attackPredictionDisplay = add_area(*this, "AttackPredictionDisplay");
  add_to_group("notify_finish_load");
  add_to_group("interface_themeable");
  set_process(true);
  // Debug lines: whose turn it is and what the action bar did.
  match.start_turn.connect(*this, [](int num, Game*) { platform::log_format("Turn started %d", num); });
  match.action_initiated.connect(*this, [](int action) { platform::log_format("Action started %d", action); });
  match.action_activated.connect(*this, [](int action) { platform::log_format("Action confirmed %d", action); });
}

HUD::~HUD() = default;

QVTile* HUD::get_selected_tile() const { return mouseControl ? mouseControl->get_selected_tile() : nullptr; }

void HUD::set_selected_tile(QVTile* tile) {
  if (mouseControl) mouseControl->set_selected_tile(tile);
}

QVTile* HUD::get_hovered_tile() const { return mouseControl ? mouseControl->get_hovered_tile() : nullptr; }

void HUD::set_hovered_tile(QVTile* tile) {
  if (mouseControl) mouseControl->set_hovered_tile(tile);
}

void HUD::game_loaded(LevelGenerator& /*mapGen*/) {
  // The side panel with the minimap is built here once it exists; a match rebuilt from a save
  // restores the camera's zoom mode, the grid and the quick-info layer before it.
}

bool HUD::is_focused() const { return popupsGame->get_child_count() > 0 || dialogGame->get_child_count() > 0; }

bool HUD::is_dialog_focused() const { return dialogGame->get_child_count() > 0; }

void HUD::update_map(const QVTile& /*tile*/) {
  // Queues the tile on the minimap; there is no side panel yet.
}

void HUD::set_disabled(bool disable) {
  if (disable) disable_hud();
  else enable_hud();
}

void HUD::disable_hud(bool disableBuildMenu, bool disableActionButtons) {
  disabled_ = true;
  apply_disabled(disableBuildMenu, disableActionButtons);
}

void HUD::apply_disabled(bool /*disableBuildMenu*/, bool disableActionButtons) {
  actionButtonsDisabled_ = disableActionButtons;
  // The side panel and the build window are disabled here once they exist.
  if (disableActionButtons) {
    if (Actions* bar = get_action_buttons()) bar->set_disabled(true);
  }
}

void HUD::enable_hud() { reenable(false); }

void HUD::reenable(bool lastDialogClosing) {
  // Whatever else still holds the interface keeps it disabled: the end of the match, a dialog that
  // is still up, or the build window (which leaves the action bar usable).
  if (game != nullptr && game->FIN) return;
  if (!lastDialogClosing && open_dialog_count() > 0) {
    disable_hud();
    return;
  }
  if (popupsGame->get_child_count() > 0) {
    disable_hud(false, false);
    if (Actions* bar = get_action_buttons()) bar->update_button_state();
    return;
  }
  disabled_ = false;
  actionButtonsDisabled_ = false;
  if (Actions* bar = get_action_buttons()) bar->update_button_state();
}

void HUD::launch_turn_indicator(const Player& /*player*/) {
  // The whose-turn banner is shown here once it exists.
}

void HUD::launch_build_menu(CommandStation* /*station*/) {
  // The build window opens here once it exists.
}

void HUD::close_build_menu() {
  // The build window closes here once it exists.
}

void HUD::launch_debrief() {
  // The debrief opens here once it exists.
}

void HUD::display_action_buttons(QVTile& tile) {
  close_action_button_display();
  Unit* unit = tile.get_unit();
  if (unit == nullptr) return;
  std::unique_ptr<Actions> made = make_action_bar(unit->actionButtonScene, unit->type);
  Actions* bar = hud->add_child(std::move(made));
  actionButtonDisplay = platform::Weak<Actions>(bar);
  bar->open(tile, *hud, *game);
}

Actions* HUD::get_action_buttons() const {
  Actions* bar = actionButtonDisplay.get();
  return bar != nullptr && !bar->isClosing ? bar : nullptr;
}

bool HUD::action_buttons_active() const { return get_action_buttons() != nullptr; }

void HUD::close_action_button_display() {
  Actions* bar = actionButtonDisplay.get();
  actionButtonDisplay.reset();
  if (bar != nullptr) bar->close();
}

bool HUD::action_running() const {
  const Actions* bar = get_action_buttons();
  return bar != nullptr && bar->is_action_active();
}

void HUD::clear_action() {
  if (Actions* bar = get_action_buttons()) bar->clear_action();
}

void HUD::play_click() { ui_click(*this); }

void HUD::show_attack_prediction(const AttackEstimate& estimate) {
  // The prediction panel over the target is made here once it exists.
  attackPrediction = estimate;
}

void HUD::close_attack_predictions() { attackPrediction.reset(); }

void HUD::change_theme(int /*oldTheme*/, int /*newTheme*/) {
  // Handed on to the build window, which lives outside the tree most of the time, once it exists.
}

void HUD::cleanup() {
  // Frees the build window and the debrief when they are outside the tree, once they exist.
}

void HUD::set_host_disabled(bool disable) {
  // The dialog host asks to enable only as its last open dialog starts to close.
  if (disable) disable_hud();
  else reenable(true);
}

void HUD::_unhandled_input(const platform::InputEvent& event) {
  if (!is_inside_tree() || game == nullptr) return;
  platform::SceneTree* tree = get_tree();
  const platform::Input& input = tree->get_input();
  if (input.event_is_action_released(event, "game_menu")) {
    if (!game->FIN && !disabled_ && gameMenu->get_child_count() == 0) {
      launch_ingame_menu();
      tree->set_input_as_handled();
    }
    return;
  }
  if (input.event_is_action_released(event, "end_turn")) {
    // Not before the match has loaded: until then there is no turn to end.
    if (game->LOADED && game->is_local_turn() && !disabled_) {
      game->end_turn();
      tree->set_input_as_handled();
    }
  }
}

void HUD::launch_ingame_menu() {
  // One menu at a time; while it is open the match is paused and the HUD disabled.
  if (gameMenu->get_child_count() != 0) return;
  disable_hud();
  if (platform::SceneTree* tree = get_tree()) tree->set_pause(true);
  gameMenu->add_child(make_ingame_menu());
}

void HUD::_process(double delta) {
  // A board outside the tree gets its indicators' steps from here.
  if (indicators != nullptr && !indicators->is_inside_tree()) indicators->animate(delta);
}

// --- HudHooks ---

void HudHooks::close_actions() {
  if (HUD* h = hud_.get()) h->close_action_button_display();
}

void HudHooks::clear_selected_tile() {
  if (HUD* h = hud_.get()) h->set_selected_tile(nullptr);
}

const QVTile* HudHooks::get_selected_tile() const {
  const HUD* h = hud_.get();
  return h ? h->get_selected_tile() : nullptr;
}

const QVTile* HudHooks::get_hovered_tile() const {
  const HUD* h = hud_.get();
  return h ? h->get_hovered_tile() : nullptr;
}

void HudHooks::select_tile(QVTile& tile) {
  if (HUD* h = hud_.get()) h->set_selected_tile(&tile);
}

bool HudHooks::actions_open_on(const QVTile& tile) const {
  const HUD* h = hud_.get();
  const Actions* bar = h ? h->get_action_buttons() : nullptr;
  return bar != nullptr && bar->tile == &tile;
}

void HudHooks::refresh_actions() {
  if (HUD* h = hud_.get()) {
    if (Actions* bar = h->get_action_buttons()) bar->update_button_state();
  }
}

void HudHooks::close_build_menu() {
  if (HUD* h = hud_.get()) h->close_build_menu();
}

void HudHooks::disable_hud() {
  if (HUD* h = hud_.get()) h->disable_hud();
}

void HudHooks::update_map(const QVTile& tile) {
  if (HUD* h = hud_.get()) h->update_map(tile);
}

void HudHooks::clear_indicators() {
  if (HUD* h = hud_.get(); h && h->indicators) h->indicators->clear();
}

void HudHooks::launch_debrief() {
  if (HUD* h = hud_.get()) h->launch_debrief();
}

// --- wiring ---

HUD* attach_hud(Game& game) {
  Arena* arena = game.get_arena();
  if (arena == nullptr) return nullptr;
  auto* indicators = arena->get_node_as<ActionIndicators>("ActionIndicators");
  if (indicators == nullptr) indicators = arena->add_child(std::make_unique<ActionIndicators>());
  if (auto* mouse = arena->get_node_as<MouseControl>("MouseControl")) mouse->set_indicators(indicators);
  HUD* hud = game.get_node_as<HUD>("HUDLayer");
  if (hud == nullptr) hud = game.add_child(std::make_unique<HUD>(game));
  if (auto* view = game.get_node_as<BoardView>("BoardView")) view->set_hud(hud);
  else if (hud->mouseControl) hud->mouseControl->set_hud(hud);
  game.set_hooks(std::make_unique<HudHooks>(*hud));
  return hud;
}

}  // namespace qv
