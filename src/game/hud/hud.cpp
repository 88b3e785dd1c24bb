/*
 * Joins a running match to its interface. The HUD stacks areas for panels, popups, dialogs, the
 * pause menu and the curtain, and place_panels lays the panels out again each frame. The areas
 * share one disabled state: whatever opens over the match calls disable_hud, and whatever closes
 * asks for enabling, which reenable grants only if nothing else holds the interface. The match
 * calls in through HudMatchHooks, which watches the HUD weakly and does nothing once it is gone.
 * attach_hud creates and connects these parts.
 */
#include "game/hud/hud.h"

#include "game/board/fx/fx_control.h"
#include "game/board/fx/weapons.h"
#include <array>
#include <numbers>

#include "game/board/action_indicators.h"
#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/generation/save_loader.h"
#include "game/board/mouse_control.h"
#include "game/hud/actions.h"
#include "game/hud/debrief.h"
#include "game/generation/snapshot_analyzer.h"
#include "game/hud/attack_prediction.h"
#include "game/hud/quick_info.h"
#include "game/hud/tile_details.h"
#include "game/hud/turn_indicator.h"
#include "game/match/command_station.h"
#include "game/hud/build_window.h"
#include "game/hud/hud_layout.h"
#include "game/hud/minimap.h"
#include "game/hud/music_player.h"
#include "game/hud/side_panel.h"
#include "game/hud/game_menu.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/control_transition.h"
#include "game/ui/ui_random.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/io/log.h"
#include "platform/ui/containers.h"

namespace qv {

namespace {

// Adds a full-size container that ignores the mouse, so that clicks on its empty parts reach what
// lies beneath. The parent owns the area; the returned pointer is for use only.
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
    // Looked up once, here. attach_hud therefore adds the indicators to the arena before it makes
    // the HUD; added later, they would leave this pointer null.
    mouseControl = arena->get_node_as<MouseControl>("MouseControl");
    indicators = arena->get_node_as<ActionIndicators>("ActionIndicators");
  }
  hud = add_area(*this, "HUD");
  popupsGame = add_area(*this, "Popup_Game");
  dialogGame = add_area<WindowArea>(*this, "Dialog_Game");
  gameMenu = add_area(*this, "GameMenu");
  curtainArea = add_area(*this, "CurtainArea");
  attackPredictionDisplay = add_area(*this, "AttackPredictionDisplay");
  selectedTileDisplay = hud->add_child(make_tile_window(&match, true));
  hoveredTileDisplay = hud->add_child(make_tile_window(&match, false));
  add_to_group("notify_finish_load");
  add_to_group("interface_themeable");
  set_process(true);
  // The build window starts outside the tree, owned by buildMenuHeld_. While it is shown, a
  // transition or the popup area owns it instead, and the weak `buildMenu` finds it in either
  // place.
  buildMenuHeld_ = std::make_unique<BuildMenu>(this);
  buildMenu = platform::Weak<BuildMenu>(buildMenuHeld_.get());
  // Debug lines: whose turn it is and what the action bar did.
  match.start_turn.connect(*this, [](int num, Game*) { platform::log_format("Turn started %d", num); });
  match.action_initiated.connect(*this, [](int action) { platform::log_format("Action started %d", action); });
  match.action_activated.connect(*this, [](int action) { platform::log_format("Action confirmed %d", action); });
}

HUD::~HUD() {
  // A parked debrief is outside the tree, so nothing else would clean it up. After cleanup() the
  // pointer is empty and this does nothing.
  if (debriefParked_) debriefParked_->cleanup();
}

QVTile* HUD::get_selected_tile() const { return mouseControl ? mouseControl->get_selected_tile() : nullptr; }

// The selection is kept by the mouse control, not here. A null tile clears it; without a mouse
// control the call is dropped and the getters return null.
void HUD::set_selected_tile(QVTile* tile) {
  if (mouseControl) mouseControl->set_selected_tile(tile);
}

QVTile* HUD::get_hovered_tile() const { return mouseControl ? mouseControl->get_hovered_tile() : nullptr; }

void HUD::set_hovered_tile(QVTile* tile) {
  if (mouseControl) mouseControl->set_hovered_tile(tile);
}

void HUD::game_loaded(LevelGenerator& mapGen) {
  // The side panel reads these states for its toggles when it enters the tree: restore them first.
  if (const auto* saved = dynamic_cast<const SaveLoader*>(&mapGen)) restore_saved_view(*saved);
  build_side_panel();
}

void HUD::restore_saved_view(const SaveLoader& saved) {
  if (!game) return;
  if (auto* camera = game->get_node_as<CameraControl>("CameraControl")) camera->zoomToAttacks = saved.zoom_to_attacks();
  if (Arena* arena = game->get_arena()) set_node_shown(arena->get_node("GridControl"), saved.grid_visible());
  set_node_shown(game->get_node("QuickInfo"), saved.quick_info_visible());
}

void HUD::build_side_panel() {
  // The panel is built once; a later call leaves the panel and its toggle states as they are.
  if (infoView != nullptr) return;
  infoView = hud->add_child(std::make_unique<InfoView>(*this));
  // The HUD may have been disabled before the panel existed, so the panel takes over that state
  // now.
  if (disabled_) infoView->set_disabled(true);
  infoView->mapDisplay->initialize_map();
  // The music player, hidden until the side panel's button opens it.
  musicPlayer = hud->add_child(std::make_unique<MusicPlayer>());
  place_panels();
}

// Counts children, so a window that is still wiping out keeps the focus until it has left its
// area. popups_hold_interface is more lenient with the build window's closing wipe.
bool HUD::is_focused() const { return popupsGame->get_child_count() > 0 || dialogGame->get_child_count() > 0; }

bool HUD::is_dialog_focused() const { return dialogGame->get_child_count() > 0; }

void HUD::update_map(const QVTile& tile) {
  // The minimap queues the tile to repaint it; nothing before the side panel exists.
  if (infoView != nullptr) infoView->mapDisplay->update_tile(const_cast<QVTile&>(tile));
}

void HUD::set_disabled(bool disable) {
  if (disable) disable_hud();
  else enable_hud();
}

// The side panel is locked in either case, while the flags decide about the build window and the
// action bar. With (false, false), as used while the build window is up, both stay usable.
void HUD::disable_hud(bool disableBuildMenu, bool disableActionButtons) {
  disabled_ = true;
  apply_disabled(disableBuildMenu, disableActionButtons);
}

// A false flag means "leave alone", not "enable": a build window locked by an earlier call stays
// locked. That is why reenable unlocks the window itself after calling disable_hud(false, false).
void HUD::apply_disabled(bool disableBuildMenu, bool disableActionButtons) {
  actionButtonsDisabled_ = disableActionButtons;
  if (infoView != nullptr) infoView->set_disabled(true);
  if (disableBuildMenu) {
    if (BuildMenu* window = buildMenu.get()) window->set_disabled(true);
  }
  if (disableActionButtons) {
    if (Actions* bar = get_action_buttons()) bar->set_disabled(true);
  }
}

void HUD::enable_hud() { reenable(false); }

// Grants as much of the interface as the remaining holders allow. `lastDialogClosing` skips the
// dialog count, because the host calls this when its last dialog only starts to close and may
// still be counted.
void HUD::reenable(bool lastDialogClosing) {
  // Whatever else still holds the interface keeps it disabled: the end of the match, a dialog that
  // is still up, or the build window (which leaves the action bar usable).
  if (game != nullptr && game->FIN) return;
  if (!lastDialogClosing && open_dialog_count() > 0) {
    disable_hud();
    return;
  }
  if (popups_hold_interface()) {
    // Partial release: the side panel stays locked, while the build window and the action bar come
    // back. An example is a dialog that closes over an open build window.
    disable_hud(false, false);
    if (BuildMenu* window = buildMenu.get()) window->set_disabled(false);
    if (Actions* bar = get_action_buttons()) bar->update_button_state();
    return;
  }
  disabled_ = false;
  actionButtonsDisabled_ = false;
  if (infoView != nullptr) infoView->set_disabled(false);
  if (BuildMenu* window = buildMenu.get()) window->set_disabled(false);
  // The bar works out its buttons' states itself instead of being switched on as a whole.
  if (Actions* bar = get_action_buttons()) bar->update_button_state();
}

void HUD::launch_turn_indicator(const Player& player) {
  auto made = std::make_unique<TurnIndicator>(game);
  made->hud = this;
  made->set_player(player);
  TurnIndicator* banner = hud->add_child(std::move(made));
  // Must be set before place_panels, which reaches the banner through this handle; otherwise the
  // banner would be launched without a place.
  turnIndicator = platform::Weak<TurnIndicator>(banner);
  // The blinds reveal it where it stands.
  place_panels();
  banner->launch(*hud);
}

// Outside the tree, or without a Gui, the size of the panel area stands in for the viewport.
glm::vec2 HUD::screen_size() const {
  if (const platform::Gui* gui = is_inside_tree() ? platform::Gui::of(get_tree()) : nullptr) return gui->get_viewport_size();
  return hud->get_size();
}

namespace {

// Pins all anchors to the top left, so that the offsets become plain coordinates. A rectangle at
// (10, 20) of size (100, 50) gives the offsets 10, 20, 110 and 70.
void put(platform::Control& control, const platform::Rect2& r) {
  control.set_anchors_and_offsets_preset(platform::LayoutPreset::TopLeft);
  control.set_offsets(r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y);
}

}  // namespace

// Measures what exists now and has lay_out_hud compute the places; no panel is moved here. Parts
// that do not exist keep the default size in HudLayoutSizes.
HudLayout HUD::current_layout() {
  HudLayoutSizes sizes;
  sizes.screen = screen_size();
  if (infoView != nullptr) sizes.sidePanel = infoView->get_combined_minimum_size();
  // Both tile windows get room for the larger of the two on each axis: (200, 90) and (180, 120)
  // give (200, 120). So the layout does not depend on which of them has more to show.
  sizes.tileWindow = glm::max(selectedTileDisplay->get_combined_minimum_size(), hoveredTileDisplay->get_combined_minimum_size());
  sizes.actionBarRise = Actions::BUTTON_HEIGHT + Actions::BAR_MARGIN;
  sizes.actionBarWidth = Actions::widest_width();
  sizes.banner = {TurnIndicator::WIDTH, TurnIndicator::HEIGHT};
  if (musicPlayer != nullptr) sizes.musicPlayer = musicPlayer->get_combined_minimum_size();
  if (const platform::Button* button = endGameButton.get())
    sizes.endGameButton = glm::max(button->get_combined_minimum_size(), glm::vec2(178.0f, 36.0f));
  if (BuildMenu* window = buildMenu.get()) {
    sizes.buildWindow = {BuildMenu::WIDTH, BuildMenu::HEIGHT};
    // The least the window's content takes follows its text (measured while it is up).
    if (!buildWindowCompact_ || window->is_inside_tree()) buildWindowCompact_ = window->compact_size();
    sizes.buildWindowCompact = *buildWindowCompact_;
  }
  return lay_out_hud(sizes);
}

// Puts each panel where the current layout wants it. Panels that a transition has taken into
// itself have another parent and are skipped, so that the animation is not disturbed; they are
// placed on the first call after their return.
void HUD::place_panels() {
  const HudLayout layout = current_layout();
  // Kept for panel_rects, which reports two of the places from here rather than from the controls.
  layout_ = layout;
  if (infoView != nullptr) put(*infoView, layout.sidePanel);
  put(*hoveredTileDisplay, layout.hoveredTile);
  put(*selectedTileDisplay, layout.selectedTile);
  // The tile windows step aside while the build window needs their room.
  const bool building = build_menu_open() || build_menu_animator() != nullptr;
  const bool tilesShown = !building || layout.tilesBesideBuildWindow;
  hoveredTileDisplay->set_visible(tilesShown);
  selectedTileDisplay->set_visible(tilesShown);
  if (TurnIndicator* banner = turnIndicator.get(); banner != nullptr && banner->get_parent() == hud) banner->place_at(layout.banner);
  if (BuildMenu* window = buildMenu.get()) {
    // Switched only on a change, since this runs each frame.
    if (window->is_compact() != layout.compactBuildWindow) window->set_compact(layout.compactBuildWindow);
    window->set_placement(layout.buildWindow);
  }
  if (platform::Button* button = endGameButton.get(); button != nullptr && button->get_parent() == hud) {
    put(*button, layout.endGameButton);
  }
  // The layout counts from the screen's corner and the player from its parent's. With the area at
  // (0, 20), a place at (300, 40) becomes (300, 20).
  if (musicPlayer != nullptr) musicPlayer->place_at(layout.musicPlayer.position - hud->get_global_rect().position);
  if (Debrief* window = debrief.get(); window != nullptr && window->get_parent() == popupsGame && window->running_transition() == nullptr)
    window->place_centred();
}

// The screen rectangles that the attack prediction has to keep clear of. Hidden panels take no
// room and are left out, as is a build window that is not open.
std::vector<platform::Rect2> HUD::panel_rects() const {
  std::vector<platform::Rect2> rects;
  const auto add = [&rects](const platform::Control* c) {
    if (c != nullptr && c->is_visible_in_tree()) rects.push_back(c->get_global_rect());
  };
  if (infoView != nullptr) add(infoView);
  add(selectedTileDisplay);
  add(hoveredTileDisplay);
  if (const Actions* bar = get_action_buttons()) add(bar);
  if (const TurnIndicator* banner = turnIndicator.get()) add(banner);
  if (const BuildMenu* window = buildMenu.get(); window != nullptr && window->is_open()) add(window);
  // These two stand where the layout puts them also while a wipe shows them in their place.
  if (musicPlayer != nullptr && musicPlayer->is_visible()) rects.push_back(layout_.musicPlayer);
  if (endGameButton.is_valid()) rects.push_back(layout_.endGameButton);
  return rects;
}

// Returns whether the turn was really ended. A disabled HUD refuses, so a key cannot end the turn
// behind a dialog or the menu.
bool HUD::end_local_turn() {
  // Not before the match has loaded: until then there is no turn to end.
  if (game == nullptr || !game->LOADED || !game->is_local_turn() || disabled_) return false;
  game->end_turn();
  return true;
}

// Any child of the popup area holds the interface, except the build window's swoosh in reverse.
// With just that swoosh running the result is false, so play goes on while the window wipes out;
// with a debrief beside it the result is true.
bool HUD::popups_hold_interface() const {
  for (platform::Node* child : popupsGame->get_children()) {
    const auto* swoosh = dynamic_cast<const ControlTransition*>(child);
    if (swoosh != nullptr && swoosh->get_name() == ANIM_BUILDMENU && swoosh->get_reverse()) continue;
    return true;
  }
  return false;
}

bool HUD::build_menu_open() const {
  const BuildMenu* window = buildMenu.get();
  return window != nullptr && window->is_open();
}

ControlTransition* HUD::build_menu_animator() const {
  return dynamic_cast<ControlTransition*>(popupsGame->get_node(ANIM_BUILDMENU));
}

// Takes the build window back from a transition. Null is ignored, and a node of another type is
// destroyed with the argument.
void HUD::hold_build_menu(std::unique_ptr<platform::Node> window) {
  if (!window) return;
  auto* raw = dynamic_cast<BuildMenu*>(window.get());
  if (raw == nullptr) return;
  // Ownership moves from the Node pointer to the typed one. The release has to come first, or both
  // would delete the same window.
  window.release();
  buildMenuHeld_.reset(raw);
}

namespace {

// The build window's swoosh: noisy columns at a random angle over a strip of cyan, white and blue.
std::unique_ptr<ControlTrans_ColumnWipe> make_build_menu_swoosh() {
  // The name matters: build_menu_animator and popups_hold_interface recognise the swoosh by it.
  auto swoosh = std::make_unique<ControlTrans_ColumnWipe>(true, HUD::ANIM_BUILDMENU);
  swoosh->length = 0.5;
  swoosh->set_columns(16, false, 0.5, 2, 2.0, 0.5);
  swoosh->set_offset(0.5f);
  swoosh->set_angle(static_cast<float>(ui_randf(0.0, 2.0 * std::numbers::pi)));
  swoosh->set_edge_size(0.12f);
  swoosh->set_colors({{0.0f, 1.0f, 1.0f, 1.0f},
                      {0.4f, 1.0f, 1.0f, 1.0f},
                      {0.8f, 1.0f, 1.0f, 1.0f},
                      {1.0f, 1.0f, 1.0f, 1.0f},
                      {0.7f, 1.0f, 1.0f, 1.0f},
                      {0.3f, 0.9f, 1.0f, 1.0f},
                      {0.6f, 0.8f, 1.0f, 1.0f},
                      {0.3f, 0.5f, 1.0f, 1.0f},
                      {0.1f, 0.3f, 1.0f, 1.0f},
                      {0.0f, 0.1f, 0.8f, 1.0f}});
  // The swoosh takes the mouse while it runs, so that clicks do not fall through to what is behind
  // it.
  swoosh->set_mouse_filter(platform::MouseFilter::Stop);
  return swoosh;
}

}  // namespace

// Shows the build window for a station, whatever state the window is in. If it is already open,
// only the station changes; if it is wiping in, its picture is refreshed; if it is wiping out,
// that wipe is cut short and a new opening starts.
void HUD::launch_build_menu(CommandStation* station) {
  BuildMenu* window = buildMenu.get();
  if (window == nullptr) return;
  if (station != nullptr) window->set_station(station);
  if (window->is_open()) return;
  if (ControlTransition* running = build_menu_animator()) {
    if (!running->get_reverse()) {
      // Still wiping in: it shows the window as it is now.
      if (platform::Viewport* target = running->get_viewport()) target->request_update();
      return;
    }
    // Still wiping out: that ends at once and hands the window back.
    running->_end();
  }
  // Read again because ending the wipe ran its `released` callback, which gives the window back to
  // buildMenuHeld_. If the window is not held, there is nothing to hand to a new swoosh.
  window = buildMenu.get();
  if (window == nullptr || !buildMenuHeld_) return;
  // The swoosh shows the window where it will stand.
  place_panels();
  window->open();
  std::unique_ptr<ControlTrans_ColumnWipe> swoosh = make_build_menu_swoosh();
  platform::Weak<BuildMenu> shown(window);
  // The transition passes itself as the first argument, if it passes any. The window is captured
  // weakly, as it may be gone by the time the wipe ends.
  swoosh->set_callback(MethodRef(this, "display", [shown](const MethodArgs& args) {
    ControlTransition* transition = nullptr;
    if (!args.empty()) {
      if (const auto* t = std::any_cast<ControlTransition*>(&args.front())) transition = *t;
    }
    if (BuildMenu* w = shown.get()) w->display(transition);
  }));
  // The swoosh owns the window from here on, so buildMenuHeld_ is empty until the window is handed
  // back; the weak `buildMenu` still finds it.
  swoosh->set_control(std::unique_ptr<platform::Control>(buildMenuHeld_.release()), popupsGame);
  ControlTransition::play_owned(std::move(swoosh));
  disable_hud(false, false);
}

// Two ways to close. With a swoosh still running, the window comes out of it at once and is held
// again; otherwise an open window is given to a new swoosh that plays in reverse and returns it at
// its end.
void HUD::close_build_menu() {
  BuildMenu* window = buildMenu.get();
  if (window == nullptr) return;
  if (ControlTransition* running = build_menu_animator()) {
    hold_build_menu(window->close(running));
    if (!popups_hold_interface() && open_dialog_count() == 0) enable_hud();
    return;
  }
  if (!window->is_open()) return;
  std::unique_ptr<BuildMenu> taken = window->close();
  std::unique_ptr<ControlTrans_ColumnWipe> swoosh = make_build_menu_swoosh();
  swoosh->set_reverse(true);
  // The window must not go back into the popup area when the wipe ends; these settings have it
  // handed to `released` instead. The HUD is captured weakly there, because the wipe may outlast
  // it.
  swoosh->reattach = false;
  swoosh->keepOutControl = true;
  platform::Weak<HUD> self(this);
  swoosh->released = [self](std::unique_ptr<platform::Control> control) {
    if (HUD* h = self.get()) h->hold_build_menu(std::move(control));
  };
  swoosh->set_control(std::unique_ptr<platform::Control>(taken.release()), popupsGame);
  ControlTransition::play_owned(std::move(swoosh));
  // The reversed swoosh is in the popup area by now but does not count as a holder, so the
  // interface comes back while the window is still wiping out.
  if (!popups_hold_interface() && open_dialog_count() == 0) enable_hud();
}

void HUD::reveal_end_game_button(platform::Button& button) {
  // The wipe stands in for the button by position: while it runs the button is placed from the top
  // left where its anchors put it, and it takes its anchors back when the wipe ends.
  static constexpr platform::Side SIDES[] = {platform::SIDE_LEFT, platform::SIDE_TOP, platform::SIDE_RIGHT, platform::SIDE_BOTTOM};
  std::array<float, 4> anchors{}, offsets{};
  const glm::vec2 area = hud->get_size();
  // Rewrites each side from anchor plus offset to an offset from the top left. A right side with
  // anchor 1 and offset -20 in an area 1280 wide becomes anchor 0 and offset 1260. Even indices
  // are horizontal sides and use the width, odd ones the height.
  for (int i = 0; i < 4; ++i) {
    anchors[i] = button.get_anchor(SIDES[i]);
    offsets[i] = button.get_offset(SIDES[i]);
    button.set_anchor(SIDES[i], 0.0f);
    button.set_offset(SIDES[i], anchors[i] * (i % 2 == 0 ? area.x : area.y) + offsets[i]);
  }
  std::unique_ptr<ControlTransition> wipe = make_action_button_wipe();
  wipe->set_control(&button, hud);
  platform::Weak<platform::Button> revealed(&button);
  // The old anchors and offsets are copied into the callback, since it runs after this function
  // has returned. The button is held weakly in case it is destroyed during the wipe.
  wipe->set_callback(MethodRef(this, "_on_end_game_button_shown", [revealed, anchors, offsets](const MethodArgs&) {
    platform::Button* shown = revealed.get();
    if (shown == nullptr) return;
    for (int i = 0; i < 4; ++i) {
      shown->set_anchor(SIDES[i], anchors[i]);
      shown->set_offset(SIDES[i], offsets[i]);
    }
  }));
  ControlTransition::play_owned(std::move(wipe));
}

platform::Button& HUD::add_end_game_button() {
  platform::Button* button = hud->add_child(make_end_game_button());
  // Set before current_layout is called, which reads the button's size through this handle.
  endGameButton = platform::Weak<platform::Button>(button);
  // In its place before the wipe captures it, so that it does not jump when the wipe ends.
  put(*button, current_layout().endGameButton);
  reveal_end_game_button(*button);
  return *button;
}

// The first call builds the debrief and the button that belongs to it; later calls open the same
// window again, and their analyzer is not read.
void HUD::launch_debrief(SnapshotAnalyzer& analyzer) {
  close_build_menu();
  if (!debrief.is_valid()) {
    auto made = std::make_unique<Debrief>(*game, *popupsGame);
    // While it is hidden the debrief leaves the tree, and the HUD owns it in debriefParked_.
    // Unparking moves it out and leaves that pointer empty, so there is one owner at a time.
    made->park = [this](std::unique_ptr<Debrief> window) { debriefParked_ = std::move(window); };
    made->unpark = [this] { return std::move(debriefParked_); };
    made->leave_to_main_menu = [this](Debrief& window) { return leave_match_for_main_menu(window, *this); };
    made->room = [this] { return current_layout().debriefRoom; };
    made->set_results(analyzer);
    debrief = platform::Weak<Debrief>(popupsGame->add_child(std::move(made)));
    debrief->set_hud_button(&add_end_game_button());
  }
  debrief->open(false);
}

void HUD::display_action_buttons(QVTile& tile) {
  // The old bar goes first, even if the new tile has no unit; selecting an empty tile thus just
  // closes the bar.
  close_action_button_display();
  Unit* unit = tile.get_unit();
  if (unit == nullptr) return;
  std::unique_ptr<Actions> made = make_action_bar(unit->actionButtonScene, unit->type);
  Actions* bar = hud->add_child(std::move(made));
  actionButtonDisplay = platform::Weak<Actions>(bar);
  bar->open(tile, *hud, *game);
}

// A bar that is playing its closing animation counts as none, so callers cannot update it or start
// actions on it.
Actions* HUD::get_action_buttons() const {
  Actions* bar = actionButtonDisplay.get();
  return bar != nullptr && !bar->isClosing ? bar : nullptr;
}

bool HUD::action_buttons_active() const { return get_action_buttons() != nullptr; }

void HUD::close_action_button_display() {
  Actions* bar = actionButtonDisplay.get();
  // The handle is cleared before the bar closes, so that code called from close() already finds no
  // bar here.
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
  attackPrediction = estimate;
  auto panel = std::make_unique<AttackPrediction>(game);
  panel->tile = estimate.tile;
  platform::Weak<HUD> self(this);
  // Called with the rectangle the panel would like and returns a position clear of the other
  // panels. Once the HUD is gone, the wish is returned unchanged.
  panel->keepClear = [self](const platform::Rect2& wanted) {
    const HUD* h = self.get();
    if (h == nullptr) return wanted.position;
    // With a gap, so that it never touches a panel either.
    std::vector<platform::Rect2> taken = h->panel_rects();
    for (platform::Rect2& r : taken) {
      // Grows each rectangle by half the margin on all sides. With a margin of 8, a panel at (100,
      // 100) of size (50, 50) counts as (96, 96) with size (58, 58).
      r.position -= glm::vec2(HudLayout::MARGIN / 2.0f);
      r.size += glm::vec2(HudLayout::MARGIN);
    }
    return clear_place(wanted, taken, h->screen_size());
  };
  panel->set_attacker(estimate.attackerPlayer, estimate.attackerType, estimate.attackerLoss);
  panel->set_defender(estimate.defenderPlayer, estimate.defenderType, estimate.defenderLoss);
  attackPredictionDisplay->add_child(std::move(panel));
}

void HUD::close_attack_predictions() {
  attackPrediction.reset();
  for (platform::Node* child : attackPredictionDisplay->get_children())
    if (auto* panel = dynamic_cast<AttackPrediction*>(child)) panel->close();
}

void HUD::show_hovered_tile(QVTile& tile) { hoveredTileDisplay->set_tile(&tile); }

void HUD::show_selected_tile(QVTile& tile) { selectedTileDisplay->set_tile(&tile); }

void HUD::clear_selection_display() { selectedTileDisplay->clear_selection_display(); }

// Tiles are compared by address. Both windows are checked, because the selected tile can also be
// the hovered one.
void HUD::reset_tile(const QVTile& tile) {
  for (TileDetails* window : {selectedTileDisplay, hoveredTileDisplay})
    if (window->current_tile == &tile) window->reset_tile();
}

void HUD::change_theme(int oldTheme, int newTheme) {
  // The build window lives outside the tree most of the time, where the group does not reach it.
  if (BuildMenu* window = buildMenu.get()) window->change_theme(oldTheme, newTheme);
  if (infoView != nullptr) infoView->change_theme(oldTheme, newTheme);
}

void HUD::cleanup() {
  // The build window and the debrief, when they are outside the tree, go now.
  if (debriefParked_) {
    debriefParked_->cleanup();
    // Emptied after its cleanup, so that the destructor does not clean it up a second time.
    debriefParked_.reset();
  }
  buildMenuHeld_.reset();
  if (musicPlayer != nullptr) musicPlayer->cleanup();
}

void HUD::set_host_disabled(bool disable) {
  // The dialog host asks to enable only as its last open dialog starts to close.
  if (disable) disable_hud();
  else reenable(true);
}

// True if no popup, dialog or pause menu stands between the keyboard and the match. A menu that is
// still closing counts as open until it has left its area.
bool HUD::keys_to_match() const {
  return !popups_hold_interface() && open_dialog_count() == 0 && gameMenu->get_child_count() == 0;
}

// Ends the turn when the key is released, and only if its press was seen here too. If Enter is
// pressed in a dialog and released after the dialog has closed, erase finds nothing and the turn
// goes on. Keys are tracked one by one, so two keys bound to the action do not mix, and a repeated
// press changes nothing.
void HUD::_input(const platform::InputEvent& event) {
  // Before the interface: a button that holds the focus would take Enter and Space as its own.
  const auto* key = event.as<platform::InputEventKey>();
  if (key == nullptr || !is_inside_tree() || game == nullptr) return;
  platform::SceneTree* tree = get_tree();
  if (!tree->get_input().map().event_is_action(event, "end_turn")) return;
  if (key->pressed) {
    if (!keys_to_match()) return;
    endTurnKeysDown_.insert(key->key);
    tree->set_input_as_handled();
    return;
  }
  if (endTurnKeysDown_.erase(key->key) == 0) return;
  // The release is used up even if end_local_turn then refuses, so that it does not reach a
  // focused button whose press was withheld.
  tree->set_input_as_handled();
  end_local_turn();
}

void HUD::_unhandled_input(const platform::InputEvent& event) {
  if (!is_inside_tree() || game == nullptr) return;
  platform::SceneTree* tree = get_tree();
  const platform::Input& input = tree->get_input();
  // Acts on the release, and marks the event as handled only if the menu was really opened;
  // otherwise others can still use it.
  if (input.event_is_action_released(event, "game_menu")) {
    if (!game->FIN && !disabled_ && gameMenu->get_child_count() == 0) {
      launch_ingame_menu();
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

// Placing the panels each frame picks up new screen sizes, changed texts and finished transitions
// without a signal for each.
void HUD::_process(double delta) {
  place_panels();
  // A board outside the tree gets its indicators' steps from here.
  if (indicators != nullptr && !indicators->is_inside_tree()) indicators->animate(delta);
}

// --- HudMatchHooks ---

HudMatchHooks::HudMatchHooks(HUD& hud) : hud_(&hud) {}

HudMatchHooks::~HudMatchHooks() = default;

void HudMatchHooks::close_actions() {
  if (HUD* h = hud_.get()) h->close_action_button_display();
}

void HudMatchHooks::clear_selected_tile() {
  if (HUD* h = hud_.get()) h->set_selected_tile(nullptr);
}

const QVTile* HudMatchHooks::get_selected_tile() const {
  const HUD* h = hud_.get();
  return h ? h->get_selected_tile() : nullptr;
}

const QVTile* HudMatchHooks::get_hovered_tile() const {
  const HUD* h = hud_.get();
  return h ? h->get_hovered_tile() : nullptr;
}

void HudMatchHooks::select_tile(QVTile& tile) {
  if (HUD* h = hud_.get()) h->set_selected_tile(&tile);
}

// Compares addresses, and a closing bar does not count as open.
bool HudMatchHooks::actions_open_on(const QVTile& tile) const {
  const HUD* h = hud_.get();
  const Actions* bar = h ? h->get_action_buttons() : nullptr;
  return bar != nullptr && bar->tile == &tile;
}

void HudMatchHooks::refresh_actions() {
  if (HUD* h = hud_.get()) {
    if (Actions* bar = h->get_action_buttons()) bar->update_button_state();
  }
}

void HudMatchHooks::close_build_menu() {
  if (HUD* h = hud_.get()) h->close_build_menu();
}

void HudMatchHooks::disable_hud() {
  if (HUD* h = hud_.get()) h->disable_hud();
}

void HudMatchHooks::update_map(const QVTile& tile) {
  if (HUD* h = hud_.get()) h->update_map(tile);
}

void HudMatchHooks::set_end_turn_toggled(bool toggled) {
  HUD* h = hud_.get();
  if (h == nullptr || h->infoView == nullptr) return;
  if (toggled) h->infoView->disable_turn_button();
  else h->infoView->reset_turn_button();
}

void HudMatchHooks::reset_turn_button() {
  if (HUD* h = hud_.get(); h && h->infoView) h->infoView->reset_turn_button();
}

// Skipped unless the window is in the tree and shows this very station, so changes at other
// stations do not disturb it.
void HudMatchHooks::update_station(const CommandStation& station) {
  HUD* h = hud_.get();
  BuildMenu* window = h ? h->buildMenu.get() : nullptr;
  if (window != nullptr && window->is_inside_tree() && window->get_station() == &station) window->update_station();
}

void HudMatchHooks::clear_indicators() {
  if (HUD* h = hud_.get(); h && h->indicators) h->indicators->clear();
}

// Needs an analysis that poll_analysis, or a blocking cancel, has joined; otherwise no debrief
// opens. The analyzer is dropped in either case, after which start_analysis can begin a new one.
void HudMatchHooks::launch_debrief() {
  HUD* h = hud_.get();
  if (h != nullptr && analyzer_ && analyzerJoined_) h->launch_debrief(*analyzer_);
  analyzer_.reset();
}

// Refuses while an analyzer exists, even a finished one. The usual course is start_analysis, then
// poll_analysis until it is true, then launch_debrief.
bool HudMatchHooks::start_analysis(const Game& game) {
  if (analyzer_) return false;
  analyzer_ = std::make_unique<SnapshotAnalyzer>(game.get_players(), game.thisPlayer, Debrief::DISPLAY_AREA_SIZE,
                                                 Debrief::DISPLAY_PADDING);
  analyzerJoined_ = false;
  return true;
}

// True means there is nothing left to wait for, also when no analysis was started. The join comes
// only after is_finished, so polling does not hold up the match for the length of the analysis,
// and the flag keeps it from being joined twice here.
bool HudMatchHooks::poll_analysis() {
  if (!analyzer_) return true;
  if (analyzerJoined_) return true;
  if (!analyzer_->is_finished()) return false;
  analyzer_->join();
  analyzerJoined_ = true;
  return true;
}

// True if nothing is running any more; cancel() is asked only while an unjoined analysis exists.
bool HudMatchHooks::cancel_analysis() { return !analyzer_ || analyzerJoined_ || analyzer_->cancel(); }

void HudMatchHooks::cancel_analysis_and_block() {
  if (!analyzer_) return;
  analyzer_->cancel_and_block();
  analyzer_->join();
  analyzerJoined_ = true;
}

// Looked up on each call. Without a HUD or an effects node the result is null, and the spawn calls
// below do nothing; spawn_flare then reports false.
FxControl* HudMatchHooks::effects() const {
  const HUD* h = hud_.get();
  return h && h->game ? h->game->get_node_as<FxControl>(FxControl::NODE_NAME) : nullptr;
}

void HudMatchHooks::spawn_point_loss(const QVTile& tile, int points) {
  if (FxControl* fx = effects()) fx->spawn_point_loss(tile, points);
}

void HudMatchHooks::spawn_launch_effects(const QVTile& tile, const Player& player) {
  if (FxControl* fx = effects()) fx->spawn_launch_effects(tile, player);
}

void HudMatchHooks::spawn_mpa_effects(const QVTile& tile) {
  if (FxControl* fx = effects()) fx->spawn_mpa_effects(tile);
}

void HudMatchHooks::spawn_mpa_strength_effects(Unit& unit) {
  if (FxControl* fx = effects()) fx->spawn_mpa_strength_effects(unit);
}

void HudMatchHooks::spawn_destroy_effects(Unit& unit, const std::string& fxScene, const std::string& sound, bool playSound,
                                     const std::optional<glm::vec3>& fxOffset) {
  if (FxControl* fx = effects()) fx->spawn_destroy_effects(unit, fxScene, sound, playSound, fxOffset);
}

void HudMatchHooks::spawn_engine_effects(Unit& unit, bool playSound) {
  if (FxControl* fx = effects()) fx->spawn_engine_effects(unit, playSound);
}

void HudMatchHooks::finish_engine_effects(Unit& unit, bool hadSound) {
  if (FxControl* fx = effects()) fx->finish_engine_effects(unit, hadSound);
}

void HudMatchHooks::spawn_flame_trails(Unit& unit, const std::vector<double>& yaws) {
  if (FxControl* fx = effects()) fx->spawn_flame_trails(unit, yaws);
}

bool HudMatchHooks::spawn_flare(destroy_unit_flareblast& animation) {
  FxControl* fx = effects();
  return fx && fx->spawn_flare(animation);
}

void HudMatchHooks::fade_flare_sound(destroy_unit_flareblast& animation) {
  if (FxControl* fx = effects()) fx->fade_flare_sound(animation);
}

std::shared_ptr<Attack> HudMatchHooks::make_attack(WeaponKind kind, Unit& attacker, Unit& defender,
                                              const glm::vec3& faceVector, int numberOfShots,
                                              std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack,
                                              int damageReceived) {
  // Without an effects node the base class makes the attack. weaponSpawn is moved in one branch or
  // the other, never in both.
  if (!effects())
    return EffectHooks::make_attack(kind, attacker, defender, faceVector, numberOfShots, std::move(weaponSpawn),
                                   isCounterAttack, damageReceived);
  return make_weapon_attack(kind, attacker, defender, faceVector, numberOfShots, std::move(weaponSpawn),
                            isCounterAttack, damageReceived);
}

void HudMatchHooks::reset_tile(const QVTile& tile) {
  if (HUD* h = hud_.get()) h->reset_tile(tile);
}

bool HudMatchHooks::has_turn_indicator() const {
  const HUD* h = hud_.get();
  return h != nullptr && h->turnIndicator.get() != nullptr;
}

bool HudMatchHooks::turn_indicator_animating() const {
  const HUD* h = hud_.get();
  const TurnIndicator* banner = h ? h->turnIndicator.get() : nullptr;
  return banner != nullptr && banner->animating;
}

void HudMatchHooks::launch_turn_indicator(const Player& player) {
  if (HUD* h = hud_.get()) h->launch_turn_indicator(player);
}

void HudMatchHooks::turn_indicator_next_player(const Player& player) {
  HUD* h = hud_.get();
  if (TurnIndicator* banner = h ? h->turnIndicator.get() : nullptr) banner->next_player(player);
}

void HudMatchHooks::turn_indicator_finish() {
  HUD* h = hud_.get();
  if (TurnIndicator* banner = h ? h->turnIndicator.get() : nullptr) banner->finish();
}

// Null if the match has no badge layer; the quick-info calls below then have no effect.
QuickInfoLayer* HudMatchHooks::quick_info() const {
  const HUD* h = hud_.get();
  return h && h->game ? h->game->get_node_as<QuickInfoLayer>("QuickInfo") : nullptr;
}

void HudMatchHooks::quick_info_attach(Unit& unit) {
  if (QuickInfoLayer* layer = quick_info()) layer->attach(unit);
}

void HudMatchHooks::quick_info_detach(Unit& unit) {
  if (QuickInfoLayer* layer = quick_info()) layer->detach(unit);
}

void HudMatchHooks::quick_info_show(Unit& unit, bool shown) {
  if (QuickInfoLayer* layer = quick_info()) layer->show(unit, shown);
}

void HudMatchHooks::quick_info_update_strength(const Unit& unit) {
  QuickInfoLayer* layer = quick_info();
  if (QuickInfo* badge = layer ? layer->get(unit) : nullptr) badge->update_strength();
}

void HudMatchHooks::quick_info_update_icons(const Unit& unit) {
  QuickInfoLayer* layer = quick_info();
  if (QuickInfo* badge = layer ? layer->get(unit) : nullptr) badge->update_icons();
}

void HudMatchHooks::quick_info_update_build(const CommandStation& station) {
  QuickInfoLayer* layer = quick_info();
  if (QuickInfo* badge = layer ? layer->get(station) : nullptr) badge->update_build();
}

// --- wiring ---

HUD* attach_hud(Game& game) {
  Arena* arena = game.get_arena();
  // Without an arena nothing is attached and the game is left unchanged.
  if (arena == nullptr) return nullptr;
  auto* indicators = arena->get_node_as<ActionIndicators>("ActionIndicators");
  // The indicators have to exist before the HUD is built, as its constructor looks them up.
  if (indicators == nullptr) indicators = arena->add_child(std::make_unique<ActionIndicators>());
  if (auto* mouse = arena->get_node_as<MouseControl>("MouseControl")) mouse->set_indicators(indicators);
  attach_quick_info(game);
  HUD* hud = game.get_node_as<HUD>("HUDLayer");
  // An existing HUD is reused, so a second call does not add another one.
  if (hud == nullptr) hud = game.add_child(std::make_unique<HUD>(game));
  if (auto* view = game.get_node_as<BoardView>("BoardView")) view->set_hud(hud);
  else if (hud->mouseControl) hud->mouseControl->set_hud(hud);
  // A single object serves all five interfaces, and has to: the analysis begun through the
  // analysis hooks is kept in it, and launch_debrief reads it from there. The game shares
  // ownership of the hooks, while they watch the HUD weakly.
  auto hooks = std::make_shared<HudMatchHooks>(*hud);
  game.set_hud_hooks(hooks);
  game.set_turn_indicator_hooks(hooks);
  game.set_quick_info_hooks(hooks);
  game.set_effect_hooks(hooks);
  game.set_analysis_hooks(hooks);
  return hud;
}

}  // namespace qv
