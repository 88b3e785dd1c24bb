/*
 * Builds the window shown after a match, slides it in and out through blinds transitions, and
 * switches its display between four line graphs and the replay. The results come in through
 * set_results and wait until _ready runs the one-time setup, which turns them into children of the
 * display area, so they must be handed over before the window enters the tree. open and close each
 * start a copy of a transition; its end comes back through _on_anim_finished, which then reveals
 * the chosen display. The flags opening and closing, together with running_, say which run is
 * current, and a press in mid-run cuts that run before starting the opposite one. Ownership of the
 * window moves between the popup area, the transition and the park and unpark callbacks.
 */
#include "game/hud/debrief.h"

#include <algorithm>

#include "game/foundation/music.h"
#include "game/foundation/qv.h"
#include "game/ui/curtain_control.h"
#include "game/hud/hud.h"
#include "game/hud/replay.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/ui/control_transition.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/painter.h"
#include "platform/ui/picture.h"

namespace qv {

// --- DisplayArea ---

DisplayArea::DisplayArea(std::string name) : platform::Control(std::move(name)) {
  // A line's points come from its own mesh and position, so clipping cuts whatever reaches past
  // the display's edge.
  set_clip_contents(true);
  set_mouse_filter(platform::MouseFilter::Pass);
}

// The set holds bare addresses and does not own the lines. Showing a line twice or hiding one that
// is not shown changes nothing.
void DisplayArea::set_line_visible(const GraphLine& line, bool visible) {
  if (visible) shown_.insert(&line);
  else shown_.erase(&line);
}

void DisplayArea::_draw(platform::UiPainter& painter) {
  painter.draw_rect({{0.0f, 0.0f}, get_size()}, {0.0f, 0.0f, 0.0f, 0.35f});
  // With lines made for 640 x 330 and a display of 320 x 165 the scale is 0.5 on both axes. While
  // linesSize has a zero side the scale stays 1, which avoids a division by zero.
  const glm::vec2 scale = linesSize.x > 0.0f && linesSize.y > 0.0f ? get_size() / linesSize : glm::vec2(1.0f);
  for (platform::Node* child : get_children()) {
    const auto* line = dynamic_cast<const GraphLine*>(child);
    if (line != nullptr && shown_.contains(line)) draw_line(painter, *line, scale);
  }
}

void DisplayArea::draw_line(platform::UiPainter& painter, const GraphLine& line, glm::vec2 scale) {
  if (!line.mesh || line.mesh->get_surface_count() == 0 || line.perc <= 0.0) return;
  const platform::SurfaceArrays& arrays = line.mesh->get_surface_arrays(0);
  // Positions 2k and 2k + 1 are the two edges of the ribbon at step k; an odd vertex left over at
  // the end is dropped by the integer division.
  const std::size_t pairs = arrays.positions.size() / 2;
  const auto perc = static_cast<float>(line.perc);
  auto at = [&](std::size_t v) { return (glm::vec2(arrays.positions[v]) + line.position) * scale; };
  // The ribbon is a strip of vertex pairs that share their texture coordinate along the line; the
  // quad between two pairs is drawn whole, cut where the reveal has come to, or not at all.
  for (std::size_t k = 0; k + 1 < pairs; ++k) {
    const float u0 = arrays.uvs[2 * k].x;
    const float u1 = arrays.uvs[2 * k + 2].x;
    // Stopping here relies on the coordinate not falling along the strip: once one pair lies
    // beyond the reveal, the later ones do too.
    if (u0 >= perc) break;
    glm::vec2 a0 = at(2 * k);
    glm::vec2 b0 = at(2 * k + 1);
    glm::vec2 a1 = at(2 * k + 2);
    glm::vec2 b1 = at(2 * k + 3);
    if (u1 > perc && u1 > u0) {
      // u0 is below perc at this point, so the divisor is positive and t lies between 0 and 1.
      // With u0 = 0.4, u1 = 0.6 and perc = 0.45, t is 0.25 and the far edge is pulled back to a
      // quarter of the quad.
      const float t = (perc - u0) / (u1 - u0);
      a1 = a0 + (a1 - a0) * t;
      b1 = b0 + (b1 - b0) * t;
    }
    // The quad is split along the diagonal from b0 to a1, which both triangles share, so no gap
    // opens between them.
    const glm::vec2 first[3] = {a0, b0, a1};
    const glm::vec2 second[3] = {a1, b0, b1};
    painter.draw_polygon(first, line.color);
    painter.draw_polygon(second, line.color);
  }
}

// --- Debrief ---

namespace {

// Both tables are indexed by the DISPLAY values, as is the toggles array, so the three orders must
// stay the same.
const char* const TOGGLE_NAMES[5] = {"OreToggle", "EnergyToggle", "ShipsToggle", "StationsToggle", "ReplayToggle"};
const char* const TOGGLE_KEYS[5] = {"label_debrief_ore", "label_debrief_energy", "label_debrief_ships",
                                    "label_debrief_stations", "label_debrief_replay"};

// Each call makes a separate object, because the closing blinds are set to run in reverse while
// the opening ones are not.
std::unique_ptr<ControlTrans_ContraBlinds> make_debrief_blinds() {
  auto blinds = std::make_unique<ControlTrans_ContraBlinds>();
  blinds->length = 0.4;
  blinds->set_num_blades(8);
  blinds->set_edge_size(0.06f);
  blinds->set_edge_color({0.55f, 0.8f, 1.0f, 0.9f});
  blinds->set_color2({0.2f, 0.45f, 1.0f, 0.9f});
  blinds->set_mouse_filter(platform::MouseFilter::Stop);
  return blinds;
}

}  // namespace

// Maps a graph's DISPLAY value to the key its lines are stored under in `lines`. The replay has no
// series, which is why it is shown through its own method and not through toggle_graph.
const char* Debrief::series_of(int which) {
  switch (which) {
    case DISPLAY_ORE: return SnapshotAnalyzer::INCOME_ORE;
    case DISPLAY_ENERGY: return SnapshotAnalyzer::INCOME_ENERGY;
    case DISPLAY_SHIPS: return SnapshotAnalyzer::TOTAL_SHIPS;
    case DISPLAY_STATIONS: return SnapshotAnalyzer::TOTAL_STATIONS;
    default: return "";
  }
}

// Debrief
//   Content (column)
//     Title                       victory or defeat
//     DisplayArea                 the graph lines; Replay over the whole area, hidden
//     Legend (row)                a swatch and the handle of every faction
//     Toggles (row)               Ore  Energy  Ships  Stations  Replay
//     Bottom (row)                MainMenu
Debrief::Debrief(Game& match, platform::Control& popupArea)
    : PanelContainer_Themeable("Debrief"), game_(&match), area_(&popupArea) {
  add_to_group("interface_themeable");
  set_mouse_filter(platform::MouseFilter::Stop);
  auto column = std::make_unique<platform::VBoxContainer>("Content");
  column->add_constant_override("separation", 10.0f);
  auto* content = add_child(std::move(column));
  content_ = content;

  auto* title = content->add_child(std::make_unique<platform::Label>("Title"));
  title->set_align(platform::HAlign::Center);
  outline_as_title(*title);

  auto area = std::make_unique<DisplayArea>();
  area->set_custom_minimum_size(DISPLAY_AREA_SIZE);
  area->set_h_size_flags(platform::SIZE_SHRINK_CENTER);
  // This stays at the full size even when the compact form shrinks the display; _draw bridges the
  // difference with its scale.
  area->linesSize = DISPLAY_AREA_SIZE;
  displayArea = content->add_child(std::move(area));
  // The image gets what the controls leave of the display: 330 - 70 = 260 high at the full width
  // of 640.
  auto shown = std::make_unique<Replay>(match.get_arena(), DISPLAY_AREA_SIZE - glm::vec2(0.0f, REPLAY_CONTROLS_HEIGHT));
  shown->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // The replay's visibility also serves as state: _toggle_replay and toggle_graph read it to tell
  // whether the replay is the display on show.
  shown->hide();
  replay = displayArea->add_child(std::move(shown));

  // The row stays empty here, since the players are not known before set_results; setup fills it.
  auto legend = std::make_unique<platform::HBoxContainer>("Legend");
  legend->set_alignment(platform::BoxContainer::Alignment::Center);
  legend->add_constant_override("separation", 14.0f);
  content->add_child(std::move(legend));

  auto row = std::make_unique<platform::HBoxContainer>("Toggles");
  row->set_alignment(platform::BoxContainer::Alignment::Center);
  row->add_constant_override("separation", 8.0f);
  auto* togglesRow = content->add_child(std::move(row));
  togglesRow_ = togglesRow;
  for (int i = 0; i < 5; ++i) {
    auto* b = togglesRow->add_child(std::make_unique<platform::Button>(TOGGLE_NAMES[i], platform::tr(TOGGLE_KEYS[i])));
    b->set_toggle_mode(true);
    b->set_custom_minimum_size({104.0f, 0.0f});
    toggles[static_cast<std::size_t>(i)] = b;
  }
  toggles[DISPLAY_ORE]->toggled.connect(*this, [this](bool p) { _toggle_ore(p); });
  toggles[DISPLAY_ENERGY]->toggled.connect(*this, [this](bool p) { _toggle_energy(p); });
  toggles[DISPLAY_SHIPS]->toggled.connect(*this, [this](bool p) { _toggle_ships(p); });
  toggles[DISPLAY_STATIONS]->toggled.connect(*this, [this](bool p) { _toggle_stations(p); });
  toggles[DISPLAY_REPLAY]->toggled.connect(*this, [this](bool p) { _toggle_replay(p); });
  // Pressed without the signal: the handler would try to show lines that do not exist until setup
  // has run.
  toggles[DISPLAY_ORE]->set_pressed_no_signal(true);
  compactForm = [this](bool compact) { set_compact_rows(compact); };

  auto bottom = std::make_unique<platform::HBoxContainer>("Bottom");
  bottom->set_alignment(platform::BoxContainer::Alignment::Center);
  auto* bottomRow = content->add_child(std::move(bottom));
  bottomRow_ = bottomRow;
  mainMenuButton =
      bottomRow->add_child(std::make_unique<platform::Button>("MainMenu", platform::tr("label_debrief_main_menu")));
  mainMenuButton->set_custom_minimum_size({160.0f, 0.0f});
  mainMenuButton->pressed.connect(this, &Debrief::_main_menu);

  inAnim = make_debrief_blinds();
  auto out = make_debrief_blinds();
  out->set_reverse(true);
  outAnim = std::move(out);
}

// Defined here, where ControlTransition is a complete type. The header only declares it, and
// destroying the unique_ptr members needs the full definition.
Debrief::~Debrief() = default;

// Moves the lines and replay frames out of the analyzer and leaves it without them; the players
// are copied as plain pointers and must outlive their use in setup.
void Debrief::set_results(SnapshotAnalyzer& analyzer) {
  players = analyzer.players;
  pendingLines_ = std::move(analyzer.lines);
  // A moved-from container may hold anything, so the clear makes sure that it is empty.
  analyzer.lines.clear();
  replayFrames = std::move(analyzer.replayFrames);
  analyzer.replayFrames.clear();
}

void Debrief::set_hud_button(platform::BaseButton* button) {
  hudButton = platform::Weak<platform::BaseButton>(button);
  if (button != nullptr) button->pressed.connect(this, &Debrief::_on_hud_button);
}

void Debrief::_ready() {
  PanelContainer_Themeable::_ready();
  // The window leaves and enters the tree with each closing and opening, while setup consumes its
  // input; the flag keeps it to a single run.
  if (!setUp_) setup();
}

void Debrief::setup() {
  setUp_ = true;
  replay->frames = std::move(replayFrames);
  replayFrames.clear();
  const Player* local = game_ != nullptr ? game_->get_player(game_->thisPlayer) : nullptr;
  // A match without a local player to be found counts as lost.
  const bool lost = local == nullptr || !local->is_alive();
  highlighted_ = lost;
  if (lost) set_background(QV::get_window_background_style(true, interface_theme()).path());
  if (auto* title = find_node_as<platform::Label>("Title")) {
    title->set_text(platform::tr(lost ? "label_debrief_defeat" : "label_debrief_victory"));
  }
  // The legend follows the order of play, the local player first.
  if (auto* legend = find_node_as<platform::HBoxContainer>("Legend")) {
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
      const Player* p = *it;
      auto entry = std::make_unique<platform::HBoxContainer>("Faction" + std::to_string(p->get_player_number()));
      entry->add_constant_override("separation", 5.0f);
      auto swatch = std::make_unique<platform::ColorRect>("Swatch", QV::get_player_color(p->color));
      swatch->set_custom_minimum_size({14.0f, 14.0f});
      swatch->set_v_size_flags(platform::SIZE_SHRINK_CENTER);
      entry->add_child(std::move(swatch));
      entry->add_child(std::make_unique<platform::Label>("Handle", p->handle));
      legend->add_child(std::move(entry));
    }
  }
  for (const std::string& key : SnapshotAnalyzer::series_keys()) {
    // The index creates the entry even when the analysis brought no lines for the key, so each
    // series key ends up in `lines`.
    std::vector<GraphLine*>& series = lines[key];
    auto found = pendingLines_.find(key);
    if (found == pendingLines_.end()) continue;
    for (std::unique_ptr<GraphLine>& line : found->second) {
      if (!line) continue;
      // The display area takes ownership here. `lines` and activeLines keep plain pointers, which
      // hold good as long as the line stays its child.
      GraphLine* raw = displayArea->add_child(std::move(line));
      displayArea->set_line_visible(*raw, false);
      series.push_back(raw);
    }
  }
  // Besides the emptied pointers this frees any line stored under a key that series_keys does not
  // name.
  pendingLines_.clear();
  // The legend is in: the form is chosen again.
  fittedRoom_ = {-1.0f, -1.0f};
}

void Debrief::change_theme(int oldTheme, int newTheme) {
  // The base class goes first, so that the highlighted background set below has the last word.
  PanelContainer_Themeable::change_theme(oldTheme, newTheme);
  // A lost match keeps its highlighted background in every theme.
  if (highlighted_) set_background(QV::get_window_background_style(true, interface_opts() ? interface_theme() : newTheme).path());
}

void Debrief::set_compact_rows(bool compact) {
  platform::Node* from = compact ? static_cast<platform::Node*>(bottomRow_) : togglesRow_;
  platform::Node* to = compact ? static_cast<platform::Node*>(togglesRow_) : bottomRow_;
  // The parent check makes a repeated call with the same form harmless: the button moves just when
  // it stands in the row it has to leave. remove_child hands over its ownership and add_child
  // appends it behind the toggles.
  if (mainMenuButton != nullptr && mainMenuButton->get_parent() == from) to->add_child(from->remove_child(mainMenuButton));
  bottomRow_->set_visible(!compact);
  content_->add_constant_override("separation", compact ? 6.0f : 10.0f);
  // The display takes what the room leaves it (fit).
  displayArea->set_custom_minimum_size(compact ? glm::vec2(0.0f) : DISPLAY_AREA_SIZE);
}

void Debrief::fit(glm::vec2 room) {
  // The same room again costs nothing. The start value of -1 by -1 matches no real room, so the
  // first call, and the first one after setup, go through.
  if (room == fittedRoom_) return;
  fittedRoom_ = room;
  fit_room(room);
  glm::vec2 display = DISPLAY_AREA_SIZE;
  if (is_compact()) {
    const glm::vec2 rest = get_combined_minimum_size();
    // The window's margins and rows around the display area take `rest`; the display the remainder.
    const glm::vec2 margins = rest - content_->get_combined_minimum_size();
    // The width loses just the margins, as the other rows stand above and below; the height loses
    // all of `rest`. A room of 600 x 400 with margins 40 wide and a `rest` 150 high gives 560 x
    // 250. The height does not go below COMPACT_DISPLAY_HEIGHT, so in a very low room the window
    // can be taller than the room.
    display = {std::clamp(room.x - margins.x, 0.0f, DISPLAY_AREA_SIZE.x),
               std::clamp(room.y - rest.y, COMPACT_DISPLAY_HEIGHT, DISPLAY_AREA_SIZE.y)};
    display = glm::floor(display);
    displayArea->set_custom_minimum_size(display);
  }
  // The image follows the display in both forms: 260 high in the regular one, and at least 150 -
  // 70 = 80 in the compact one.
  replay->fit_image(display - glm::vec2(0.0f, REPLAY_CONTROLS_HEIGHT));
}

void Debrief::place_centred() {
  const platform::Control* area = area_.get();
  const glm::vec2 screen = area != nullptr ? area->get_size() : get_combined_minimum_size();
  const platform::Rect2 r = room ? room() : platform::Rect2{{0.0f, 0.0f}, screen};
  // The form has to be chosen before measuring, because it changes the minimum size that the
  // centring uses.
  fit(r.size);
  const glm::vec2 m = get_combined_minimum_size();
  // Centred on the screen, unless that reaches above the room: then centred in the room.
  glm::vec2 at = glm::floor((screen - m) * 0.5f);
  // On an 800 x 600 screen a window of 700 x 500 would stand at y = 50. If the room starts at y =
  // 60 and is 540 high, it goes to 60 + 40 / 2 = 80 instead. A window taller than the room starts
  // at the room's top.
  if (at.y < r.position.y) at.y = r.position.y + std::floor(std::max(0.0f, r.size.y - m.y) * 0.5f);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; a window wider than the room then stands at its left edge.
  at.x = std::clamp(at.x, r.position.x, std::max(r.position.x, r.end().x - m.x));
  set_anchors_and_offsets_preset(platform::LayoutPreset::TopLeft);
  set_position(glm::max(at, glm::vec2(0.0f)));
  set_size(m);
}

// Used when a press turns the window around in mid-run. The caller has already lowered the flag of
// the run being cut and starts the opposite transition afterwards.
void Debrief::cut_running() {
  ControlTransition* t = running_.get();
  // Forgotten first and then stripped of its callback, so that the cut transition cannot be
  // reported as a finished run.
  running_.reset();
  if (t == nullptr) return;
  t->set_callback(MethodRef());
  t->pause();
  // Take the window out of the transition's picture and put it back where it stood.
  if (get_parent() != nullptr && get_parent() != area_.get()) {
    std::unique_ptr<platform::Node> self = get_parent()->remove_child(this);
    if (platform::Control* area = area_.get()) {
      area->add_child(std::move(self));
      place_centred();
    } else if (park) {
      park(std::unique_ptr<Debrief>(static_cast<Debrief*>(self.release())));
    }
  }
  // This comes last: the window must be out of the transition before that is freed, or it would go
  // with it.
  ControlTransition::discard(t);
}

// Hands the window to a transition and plays it. An opening from the parked state passes ownership
// along; a window already in the tree is passed by pointer.
void Debrief::start(std::unique_ptr<ControlTransition> transition, bool reverse) {
  platform::Control* area = area_.get();
  if (area == nullptr || !transition) return;
  transition->freeOnEnd = true;
  transition->set_reverse(reverse);
  transition->set_callback(MethodRef(this, "_on_anim_finished", &Debrief::_on_anim_finished));
  if (reverse) {
    // Closing: the window leaves with the transition and is kept outside the tree.
    transition->reattach = false;
    transition->keepOutControl = true;
    transition->released = [this](std::unique_ptr<platform::Control> control) {
      // park must be set for the window to survive its closing: the callback owns the control, and
      // one that is not passed on is deleted when it returns.
      if (control.get() == this && park) park(std::unique_ptr<Debrief>(static_cast<Debrief*>(control.release())));
    };
  }
  const glm::vec2 size = get_combined_minimum_size();
  if (get_parent() == nullptr) {
    std::unique_ptr<Debrief> self = unpark ? unpark() : nullptr;
    // unpark must return this very window, since the ownership passed on below has to belong to
    // the object that is running.
    if (self.get() != this) {
      // Nobody holds the window: it cannot be shown.
      if (self && park) park(std::move(self));
      return;
    }
    place_centred();
    transition->set_control(std::unique_ptr<platform::Control>(std::move(self)), area, -1, size.x, size.y);
  } else {
    place_centred();
    transition->set_control(this, area, -1, size.x, size.y);
  }
  // Recorded before the pointer is moved away below, and before the run can report its end,
  // because _on_anim_finished compares against it.
  running_ = platform::Weak<ControlTransition>(transition.get());
  ControlTransition::play_owned(std::move(transition));
}

// Opens the window, or turns a closing one around. The click sounds even when the window is
// already opening and the call changes nothing else.
void Debrief::open(bool playClick) {
  if (playClick) ui_click(*this);
  if (opening) return;
  if (closing) {
    closing = false;
    cut_running();
  }
  // A graph comes in empty, and its lines start their reveal when the transition has ended. The
  // replay stays in the picture as it was left.
  if (display != DISPLAY_REPLAY) hide_active_lines();
  buttonOpens_ = false;
  opening = true;
  start(inAnim ? inAnim->duplicate() : nullptr, false);
}

void Debrief::close(bool playClick) {
  if (playClick) ui_click(*this);
  if (closing) return;
  if (opening) {
    opening = false;
    cut_running();
  }
  // The replay would otherwise run on while the window is away. Graph lines need nothing here, as
  // the next opening hides them and plays them anew.
  if (display == DISPLAY_REPLAY) replay->_pause();
  buttonOpens_ = true;
  closing = true;
  start(outAnim ? outAnim->duplicate() : nullptr, true);
}

// buttonOpens_ flips as a run starts, not as it ends, so a press during the opening closes the
// window and one during the closing opens it again.
void Debrief::_on_hud_button() {
  if (buttonOpens_) open();
  else close();
}

void Debrief::_on_anim_finished(ControlTransition* transition) {
  // Only the current run counts; a late report from another transition must not lower the flags of
  // the one now playing.
  if (transition != running_.get()) return;
  running_.reset();
  if (opening) {
    opening = false;
    // The room may have changed while the transition held the window, so it is placed afresh.
    place_centred();
    press_only(display);
    switch (display) {
      // When the replay was already visible before closing, this returns at once and it stays
      // paused; press_only above has restored its button.
      case DISPLAY_REPLAY: _toggle_replay(true, false); break;
      default: toggle_graph(display, true, false); break;
    }
  } else if (closing) {
    closing = false;
  }
}

void Debrief::press_only(int which) {
  // Set without signals, since the toggled handlers call this method themselves.
  for (int i = 0; i < 5; ++i) toggles[static_cast<std::size_t>(i)]->set_pressed_no_signal(i == which);
}

void Debrief::hide_active_lines() {
  for (GraphLine* line : activeLines) displayArea->set_line_visible(*line, false);
  activeLines.clear();
}

// Shows one graph and starts its reveal. Pressing the button of the graph on show arrives as a
// release, so it puts the button down again and does not replay the lines.
void Debrief::toggle_graph(int which, bool pressed, bool playClick) {
  if (!pressed) {
    // One toggle is pressed at a time: the shown display's button stays down.
    if (display == which) press_only(which);
    return;
  }
  if (playClick) ui_click(*this);
  press_only(which);
  if (replay->is_visible()) {
    replay->_pause();
    replay->hide();
  }
  hide_active_lines();
  for (GraphLine* line : lines[series_of(which)]) {
    displayArea->set_line_visible(*line, true);
    line->play();
    activeLines.push_back(line);
  }
  display = which;
}

void Debrief::_toggle_ore(bool pressed, bool playClick) { toggle_graph(DISPLAY_ORE, pressed, playClick); }
void Debrief::_toggle_energy(bool pressed, bool playClick) { toggle_graph(DISPLAY_ENERGY, pressed, playClick); }
void Debrief::_toggle_ships(bool pressed, bool playClick) { toggle_graph(DISPLAY_SHIPS, pressed, playClick); }
void Debrief::_toggle_stations(bool pressed, bool playClick) { toggle_graph(DISPLAY_STATIONS, pressed, playClick); }

void Debrief::_toggle_replay(bool pressed, bool playClick) {
  if (!pressed) {
    if (display == DISPLAY_REPLAY) press_only(DISPLAY_REPLAY);
    return;
  }
  // Already on show: neither the click nor the state changes.
  if (replay->is_visible()) return;
  if (playClick) ui_click(*this);
  press_only(DISPLAY_REPLAY);
  display = DISPLAY_REPLAY;
  hide_active_lines();
  replay->show();
  // The first frame is rendered at the first showing; on later ones the replay keeps the state in
  // which it was paused.
  if (!replayShownOnce_) {
    replayShownOnce_ = true;
    replay->render_first_frame();
  }
}

void Debrief::_main_menu() {
  ui_click(*this);
  // Leaving starts once: a second press while the curtain closes changes nothing.
  if (leaving_) return;
  if (Music* music = Music::find(*this)) music->play_mainmenu();
  // leaving_ takes the callback's result, so after a failure the next press tries again.
  if (leave_to_main_menu) leaving_ = leave_to_main_menu(*this);
}

void Debrief::cleanup() {
  // The transitions held aside are freed with the window; a running one goes with its container.
  inAnim.reset();
  outAnim.reset();
}

std::unique_ptr<platform::Button> make_end_game_button() {
  auto button = std::make_unique<platform::Button>("EndGameButton", platform::tr("label_debrief_end_game"));
  // It stands on the match screen, which keeps the keyboard for itself.
  button->set_focus_mode(platform::FocusMode::None);
  button->set_anchors_and_offsets_preset(platform::LayoutPreset::TopLeft);
  button->set_anchor(platform::SIDE_LEFT, 1.0f);
  button->set_anchor(platform::SIDE_RIGHT, 1.0f);
  // Both side anchors lie on the right edge, so the button keeps its distance when the width
  // changes: from -190 to -12 it is 178 wide, and from 12 to 48 it is 36 high.
  button->set_offsets(-190.0f, 12.0f, -12.0f, 48.0f);
  return button;
}

std::unique_ptr<platform::Control> make_main_menu_curtain(DialogHost& host) {
  // The scene-change curtain without its label and bar: it closes, waits for the match's workers
  // and has the main menu loaded.
  std::unique_ptr<CurtainControl> curtain = make_curtain_control(true);
  if (curtain->box != nullptr) {
    // The returned owner is dropped on the spot, which frees the box with what it contains; the
    // three pointers are cleared so that the curtain does not reach into freed nodes.
    if (platform::Node* parent = curtain->box->get_parent()) parent->remove_child(curtain->box);
    curtain->box = nullptr;
    curtain->label = nullptr;
    curtain->progress = nullptr;
  }
  curtain->set_menu_control(&host);
  return curtain;
}

// On false the curtain, if there is one, is freed again and the match stays as it is; _main_menu
// then leaves its button ready for another press.
bool leave_match_for_main_menu(Debrief& /*debrief*/, HUD& hud) {
  std::unique_ptr<platform::Control> curtain = make_main_menu_curtain(hud);
  if (!curtain || hud.curtainArea == nullptr) {
    platform::log_line("Debrief: no curtain to leave the match with");
    return false;
  }
  hud.curtainArea->add_child(std::move(curtain));
  return true;
}

}  // namespace qv
