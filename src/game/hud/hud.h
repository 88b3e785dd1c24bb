#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/board/hud_state.h"
#include "game/generation/board_hosts.h"
#include "game/hud/hud_layout.h"
#include "game/match/match_hooks.h"
#include "game/ui/dialogs.h"
#include "game/ui/styles.h"
#include "platform/core/object.h"
#include "platform/input/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"

namespace qv {

class ActionIndicators;
class Actions;
class Debrief;
class SnapshotAnalyzer;
class BuildMenu;
class ControlTransition;
class CommandStation;
class Game;
class InfoView;
class MouseControl;
class MusicPlayer;
class Player;
class QVTile;
class QuickInfoLayer;
class SaveLoader;
class TileDetails;
class TurnIndicator;

// What an attack would cost each side, as the Attack action shows it over a hovered target.
struct AttackEstimate {
  QVTile* tile = nullptr;
  int attackerPlayer = -1;
  int attackerType = -1;
  int attackerLoss = 0;
  int defenderPlayer = -1;
  int defenderType = -1;
  int defenderLoss = 0;
};

// The hub of the match's interface ("HUDLayer" under the match root): the areas its windows go
// into, whether the board may take input, the action bar of the selected unit, message boxes and
// errors over the match, and the menu and end-turn keys. It holds no game rules of its own.
//
// Areas, children of this layer: "HUD" (the panel that holds the tile windows of the selected and
// the hovered tile, the side panel with the minimap, the music player, the turn banner, the action
// bar and the end-of-match button), "Popup_Game" (the build window and the debrief),
// "Dialog_Game" (modal dialogs; it stops the pointer only while a dialog is up), "GameMenu",
// "CurtainArea" and "AttackPredictionDisplay".
//
// The match reaches these windows through the match hooks named after them (HudHooks below).
class HUD : public platform::UiLayer,
            public DialogHost,
            public HudState,
            public FinishLoadListener,
            public ThemeChangeListener {
 public:
  static constexpr const char* ANIM_BUILDMENU = "BuildMenuAnimator";
  static constexpr int LAYER = 1;

  // The match root must hold its board, with "MouseControl" and "ActionIndicators" under it.
  explicit HUD(Game& game);
  ~HUD() override;

  Game* game = nullptr;
  MouseControl* mouseControl = nullptr;
  ActionIndicators* indicators = nullptr;
  platform::Control* hud = nullptr;
  platform::Control* popupsGame = nullptr;
  platform::Control* dialogGame = nullptr;
  platform::Control* gameMenu = nullptr;
  platform::Control* curtainArea = nullptr;
  platform::Control* attackPredictionDisplay = nullptr;
  platform::Weak<Actions> actionButtonDisplay;
  // The tile windows ("SelectedTileWindow", "HoveredTileWindow") and the whose-turn banner while
  // one is shown (it clears this itself when it has gone).
  TileDetails* selectedTileDisplay = nullptr;
  TileDetails* hoveredTileDisplay = nullptr;
  platform::Weak<TurnIndicator> turnIndicator;
  // The side panel with the minimap, made when loading has finished.
  InfoView* infoView = nullptr;
  // The music player panel ("MusicPlayer" in the panel), made with the side panel.
  MusicPlayer* musicPlayer = nullptr;
  // The build window; outside the tree (and held by the HUD) while closed.
  platform::Weak<BuildMenu> buildMenu;
  // The prediction shown over the hovered target while Attack runs (none when none is).
  std::optional<AttackEstimate> attackPrediction;

  // The selected and hovered tiles of the board input; setting one runs the board input's whole
  // selection or hover step, with its stored calls.
  QVTile* get_selected_tile() const;
  void set_selected_tile(QVTile* tile);
  QVTile* get_hovered_tile() const;
  void set_hovered_tile(QVTile* tile);

  void game_loaded(LevelGenerator& mapGen) override;
  // Makes the side panel with its minimap (once) and paints the minimap in full.
  void build_side_panel();
  // A rebuilt match: the camera's zoom-to-attacks mode, the grid overlay and the quick-info badges
  // as saved.
  void restore_saved_view(const SaveLoader& saved);
  bool is_focused() const override;
  bool is_dialog_focused() const;
  void update_map(const QVTile& tile);
  void set_disabled(bool disable);
  bool is_disabled() const { return disabled_; }
  // The action bar's buttons are held disabled (a dialog or the in-game menu is up); the build
  // window disables the rest of the interface but leaves them usable.
  bool action_buttons_disabled() const { return actionButtonsDisabled_; }
  void disable_hud(bool disableBuildMenu = true, bool disableActionButtons = true);
  void enable_hud();

  // Ends the local player's turn as the end-turn key and the side panel's button do: only once
  // the match has loaded, in the local turn, and while the interface is not disabled.
  bool end_local_turn();
  // The keyboard belongs to the match: no window of the popup area holds the interface, no dialog
  // is up and the in-game menu is closed. The end-turn keys are then the HUD's alone: they end the
  // local turn on release and never reach a control that holds the focus.
  bool keys_to_match() const;

  void launch_turn_indicator(const Player& player);
  void launch_build_menu(CommandStation* station = nullptr);
  void close_build_menu();
  // Opens the debrief with the results of a finished analysis (made the first time only).
  void launch_debrief(SnapshotAnalyzer& analyzer);
  bool build_menu_open() const;
  // The build window's swoosh playing in the popup area, or null.
  ControlTransition* build_menu_animator() const;
  void launch_ingame_menu();
  // Shows the end-game button with the small wipe of the action bar.
  void reveal_end_game_button(platform::Button& button);
  // Makes the end-game button (once, when the match has ended), puts it in its place and reveals it.
  platform::Button& add_end_game_button();
  // The debrief once the match has ended (in the popup area, in a transition, or kept aside while
  // closed), and the end-game button that closes and opens it.
  platform::Weak<Debrief> debrief;
  platform::Weak<platform::Button> endGameButton;

  void display_action_buttons(QVTile& tile) override;
  bool action_buttons_active() const;
  Actions* get_action_buttons() const;
  void close_action_button_display() override;

  void show_attack_prediction(const AttackEstimate& estimate);
  void close_attack_predictions();

  void change_theme(int oldTheme, int newTheme) override;
  void cleanup() override;

  // The match screen's layout for the present window size (game/hud/hud_layout.h), and putting
  // the panels there (every frame).
  HudLayout current_layout();
  void place_panels();
  const HudLayout& get_layout() const { return layout_; }
  // The screen rectangles of the panels shown now (the attack prediction keeps clear of them).
  std::vector<platform::Rect2> panel_rects() const;
  glm::vec2 screen_size() const;

  // DialogHost.
  platform::Object& host_object() override { return *this; }

  // HudState: what the board's camera and input ask.
  bool disabled() const override { return disabled_; }
  bool has_debrief() const override { return debrief.is_valid(); }
  bool action_running() const override;
  void clear_action() override;
  void play_click() override;
  void show_hovered_tile(QVTile& tile) override;
  void show_selected_tile(QVTile& tile) override;
  void clear_selection_display() override;
  // Redraws the tile windows that show the tile.
  void reset_tile(const QVTile& tile);

 protected:
  void _input(const platform::InputEvent& event) override;
  void _unhandled_input(const platform::InputEvent& event) override;
  void _process(double delta) override;
  platform::Control& dialog_area() override { return *dialogGame; }
  void set_host_disabled(bool disable) override;

 private:
  void apply_disabled(bool disableBuildMenu, bool disableActionButtons);
  void reenable(bool lastDialogClosing);

  // Something in the popup area holds the interface: anything but the closing swoosh of the build
  // window, which only keeps the board from taking input until it has gone.
  bool popups_hold_interface() const;
  // Takes the build window back when it leaves the tree.
  void hold_build_menu(std::unique_ptr<platform::Node> window);

  bool disabled_ = false;
  bool actionButtonsDisabled_ = false;
  // End-turn keys pressed while the keyboard belonged to the match: only their release ends the
  // turn (not that of a key whose press dismissed a dialog, say).
  std::set<platform::Key> endTurnKeysDown_;
  HudLayout layout_;
  std::optional<glm::vec2> buildWindowCompact_;
  // The debrief while it is closed and outside the tree.
  std::unique_ptr<Debrief> debriefParked_;
  std::unique_ptr<BuildMenu> buildMenuHeld_;
};

// The HUD's side of the match root's seams: the action bar, the selection, disabling at the end of
// the match, the turn indicator, the quick-info panels, the effects and the analysis behind the
// debrief. One object serves all five; attach_hud installs it.
class HudMatchHooks : public HudHooks,
                      public TurnIndicatorHooks,
                      public QuickInfoHooks,
                      public EffectHooks,
                      public AnalysisHooks {
 public:
  explicit HudMatchHooks(HUD& hud);
  ~HudMatchHooks() override;

  void close_actions() override;
  void clear_selected_tile() override;
  const QVTile* get_selected_tile() const override;
  const QVTile* get_hovered_tile() const override;
  void select_tile(QVTile& tile) override;
  bool actions_open_on(const QVTile& tile) const override;
  void refresh_actions() override;
  void close_build_menu() override;
  void disable_hud() override;
  void update_map(const QVTile& tile) override;
  void set_end_turn_toggled(bool toggled) override;
  void update_station(const CommandStation& station) override;
  void reset_turn_button() override;
  void clear_indicators() override;
  void launch_debrief() override;
  void reset_tile(const QVTile& tile) override;

  bool has_turn_indicator() const override;
  bool turn_indicator_animating() const override;
  void launch_turn_indicator(const Player& player) override;
  void turn_indicator_next_player(const Player& player) override;
  void turn_indicator_finish() override;

  void quick_info_attach(Unit& unit) override;
  void quick_info_detach(Unit& unit) override;
  void quick_info_show(Unit& unit, bool shown) override;
  void quick_info_update_strength(const Unit& unit) override;
  void quick_info_update_icons(const Unit& unit) override;
  void quick_info_update_build(const CommandStation& station) override;

  // Effects: played by the board's effects node ("FxControl"), when the match has one.
  void spawn_point_loss(const QVTile& tile, int points) override;
  void spawn_launch_effects(const QVTile& tile, const Player& player) override;
  void spawn_mpa_effects(const QVTile& tile) override;
  void spawn_mpa_strength_effects(Unit& unit) override;
  void spawn_destroy_effects(Unit& unit, const std::string& fxScene, const std::string& sound, bool playSound,
                             const std::optional<glm::vec3>& fxOffset) override;
  void spawn_engine_effects(Unit& unit, bool playSound) override;
  void finish_engine_effects(Unit& unit, bool hadSound) override;
  void spawn_flame_trails(Unit& unit, const std::vector<double>& yaws) override;
  bool spawn_flare(destroy_unit_flareblast& animation) override;
  void fade_flare_sound(destroy_unit_flareblast& animation) override;
  std::shared_ptr<Attack> make_attack(WeaponKind kind, Unit& attacker, Unit& defender, const glm::vec3& faceVector,
                                      int numberOfShots, std::unique_ptr<Spatial> weaponSpawn, bool isCounterAttack,
                                      int damageReceived) override;

  // The end-of-match analysis, sized for the debrief's display area.
  bool start_analysis(const Game& game) override;
  bool poll_analysis() override;
  bool cancel_analysis() override;
  void cancel_analysis_and_block() override;
  SnapshotAnalyzer* analyzer() const { return analyzer_.get(); }

 private:
  class FxControl* effects() const;
  QuickInfoLayer* quick_info() const;

  platform::Weak<HUD> hud_;
  std::unique_ptr<SnapshotAnalyzer> analyzer_;
  bool analyzerJoined_ = false;
};

// Puts the in-game interface on a match root that holds its board with the board's presentation:
// the indicators under the board, the HUD layer under the root, the HUD's hooks on the root and the
// HUD as what the board input and camera ask. Returns the HUD.
HUD* attach_hud(Game& game);

}  // namespace qv
