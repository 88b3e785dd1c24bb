#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "game/generation/graph_line.h"
#include "game/generation/snapshot_analyzer.h"
#include "game/ui/themed.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"

namespace qv {

class ControlTransition;
class DialogHost;
class Game;
class HUD;
class Player;
class Replay;

// The debrief's display: the graph lines (children of this control, drawn as 2D ribbons up to
// their revealed part) and the replay. The lines are made for a display of `linesSize` and drawn
// stretched to the display's own size.
class DisplayArea : public platform::Control {
 public:
  explicit DisplayArea(std::string name = "DisplayArea");

  glm::vec2 linesSize{0.0f, 0.0f};

  void set_line_visible(const GraphLine& line, bool visible);
  bool is_line_visible(const GraphLine& line) const { return shown_.contains(&line); }
  void _draw(platform::UiPainter& painter) override;
  // Draws the revealed part of a line's ribbon (its texture coordinate up to perc), its points
  // scaled by `scale`.
  static void draw_line(platform::UiPainter& painter, const GraphLine& line, glm::vec2 scale = {1.0f, 1.0f});

 private:
  std::unordered_set<const GraphLine*> shown_;
};

// The window that shows how the match went once it has ended: four line graphs with one line per
// faction (ore income, energy income, ships, command stations, per turn) and the territory replay.
// Five toggle buttons choose the display, one pressed at a time; a graph reveals its lines one
// after the other each time it is shown. The HUD's end-game button closes and opens the window
// again; the main-menu button leaves the match.
//
// While closed the window lives outside the tree: its closing transition hands it to `park` and
// opening takes it back through `unpark` (the HUD keeps it).
//
// It stands centred on the screen, in the room the HUD leaves it (below the end-game button). Where
// its regular form does not fit that room (the smaller window sizes), it takes its compact form:
// the main-menu button beside the toggles and a display area as large as the room allows.
class Debrief : public PanelContainer_Themeable {
 public:
  enum DISPLAY { DISPLAY_ORE = 0, DISPLAY_ENERGY = 1, DISPLAY_SHIPS = 2, DISPLAY_STATIONS = 3, DISPLAY_REPLAY = 4 };
  // The size of the display area and the graphs' vertical margin, as the analysis needs them
  // before the window exists.
  static constexpr glm::vec2 DISPLAY_AREA_SIZE{640.0f, 330.0f};
  static constexpr int DISPLAY_PADDING = 5;
  // The replay's height below its image (its bar and buttons), and the least display height of
  // the compact form.
  static constexpr float REPLAY_CONTROLS_HEIGHT = 70.0f;
  static constexpr float COMPACT_DISPLAY_HEIGHT = 150.0f;

  Debrief(Game& match, platform::Control& popupArea);
  ~Debrief() override;

  int display = DISPLAY_ORE;
  int displayPadding = DISPLAY_PADDING;
  DisplayArea* displayArea = nullptr;
  Replay* replay = nullptr;
  platform::Weak<platform::BaseButton> hudButton;
  std::vector<Player*> players;
  std::map<std::string, std::vector<GraphLine*>> lines;
  std::vector<GraphLine*> activeLines;
  std::vector<SnapshotAnalyzer::ReplayFrame> replayFrames;
  bool opening = false;
  bool closing = false;
  // The opening and closing transitions; each run plays a copy of them.
  std::unique_ptr<ControlTransition> inAnim;
  std::unique_ptr<ControlTransition> outAnim;

  // The toggle buttons by display, and the main-menu button.
  std::array<platform::Button*, 5> toggles{};
  platform::Button* mainMenuButton = nullptr;

  // Where the window goes while closed, and where opening finds it again.
  std::function<void(std::unique_ptr<Debrief>)> park;
  std::function<std::unique_ptr<Debrief>()> unpark;
  // Leaves the match for the main menu behind a curtain put into the curtain area; false when it
  // could not. The HUD sets leave_match_for_main_menu.
  std::function<bool(Debrief& debrief)> leave_to_main_menu;
  // The room the window may take, in the popup area's coordinates; the whole area without it.
  std::function<platform::Rect2()> room;

  // The analysis's results; the lines become the display area's children at set-up.
  void set_results(SnapshotAnalyzer& analyzer);
  void set_hud_button(platform::BaseButton* button);

  void open(bool playClick = true);
  void close(bool playClick = true);
  void _toggle_ore(bool pressed, bool playClick = true);
  void _toggle_energy(bool pressed, bool playClick = true);
  void _toggle_ships(bool pressed, bool playClick = true);
  void _toggle_stations(bool pressed, bool playClick = true);
  void _toggle_replay(bool pressed, bool playClick = true);
  void _main_menu();
  void _on_anim_finished(ControlTransition* transition);
  void _on_hud_button();
  void cleanup() override;

  // The end-game button's next press opens the window (true) or closes it.
  bool button_opens() const { return buttonOpens_; }
  // Whether the main-menu button has started leaving the match.
  bool is_leaving() const { return leaving_; }
  // The transition now running, if any.
  ControlTransition* running_transition() const { return running_.get(); }
  // Whether the lost match's highlighted background is used.
  bool highlighted() const { return highlighted_; }
  // Takes the form that fits the room and stands centred in it; the HUD calls it as the screen
  // changes, while the window is up and no transition holds it.
  void place_centred();
  void change_theme(int oldTheme, int newTheme) override;

  static const char* series_of(int display);

 protected:
  void _ready() override;

 private:
  void setup();
  void toggle_graph(int which, bool pressed, bool playClick);
  void press_only(int which);
  void hide_active_lines();
  // The regular form where it fits `room`, else the compact one with the display as large as the
  // room allows.
  void fit(glm::vec2 room);
  // The compact form's rows: the main-menu button at the end of the toggles' row, closer together.
  void set_compact_rows(bool compact);
  // Ends the running transition at once: the window back in the popup area, the transition freed.
  void cut_running();
  void start(std::unique_ptr<ControlTransition> transition, bool reverse);

  Game* game_ = nullptr;
  platform::Weak<platform::Control> area_;
  std::map<std::string, std::vector<std::unique_ptr<GraphLine>>> pendingLines_;
  platform::Weak<ControlTransition> running_;
  bool setUp_ = false;
  bool buttonOpens_ = true;
  bool leaving_ = false;
  bool highlighted_ = false;
  bool replayShownOnce_ = false;
  glm::vec2 fittedRoom_{-1.0f, -1.0f};
  platform::VBoxContainer* content_ = nullptr;
  platform::HBoxContainer* togglesRow_ = nullptr;
  platform::HBoxContainer* bottomRow_ = nullptr;
};

// The HUD's end-game button ("EndGameButton"), top right of the HUD panel.
std::unique_ptr<platform::Button> make_end_game_button();

// Makes the curtain that closes over the match, waits for its worker threads and has the main menu
// loaded, with `host` showing its errors; it shows no label and no bar.
std::unique_ptr<platform::Control> make_main_menu_curtain(DialogHost& host);

// The main-menu button's way out: the curtain put into the HUD's curtain area; false when none
// could be made.
bool leave_match_for_main_menu(Debrief& debrief, HUD& hud);

}  // namespace qv
