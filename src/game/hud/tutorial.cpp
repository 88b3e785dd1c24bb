/*
 * Explains the match step by step as three game signals fire. After the welcome, a hover,
 * selection or action handler maps what happened to a segment, takes that segment out of
 * tutorialSegments and passes its dialog to the HUD. That list is the shared state: a segment no
 * longer in it counts as explained, and the selection and action hooks are renewed only while one
 * of their own segments is left. The hover hook has a single segment and is connected just once.
 */
#include "game/hud/tutorial.h"

#include <algorithm>

#include "game/foundation/dossier.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/actions.h"
#include "game/hud/hud.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/dialogs.h"
#include "game/ui/layouts.h"
#include "game/ui/styles.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

// The two groups decide whether the selection hook and the action hook are connected again. HUD is
// in neither, because its hover hook is never renewed.
constexpr Tutorial::Segment UNIT_SEGMENTS[] = {Tutorial::CARGO_UNIT, Tutorial::COMMAND_UNIT, Tutorial::COMBAT_UNIT,
                                               Tutorial::ENEMY_UNIT};
constexpr Tutorial::Segment ACTION_SEGMENTS[] = {Tutorial::ACTION_ATTACK, Tutorial::ACTION_MOVE, Tutorial::ACTION_BUILD,
                                                 Tutorial::ACTION_MPA};

// What an MPA costs, as the build window shows it.
struct MpaCost {
  int energy = 0;
  int ore = 0;
};
MpaCost mpa_cost() {
  // Looked up afresh on each call; a dossier without an MPA entry yields a cost of 0 and 0.
  const std::optional<UnitData> mpa = Dossier().get(QV::UNIT_MPA);
  return mpa ? MpaCost{mpa->energyCost, mpa->oreCost} : MpaCost{};
}

}  // namespace

Tutorial::Tutorial(Game& match) : game(&match) {}

Tutorial::~Tutorial() = default;

bool Tutorial::enabled() const {
  const Opts* opts = settings ? settings : interface_opts();
  return !opts || opts->showTutorial;
}

// Inside Tutorial the plain name HUD means the enumerator, so the class has to be written qv::HUD.
qv::HUD* Tutorial::hud() const { return game ? game->get_node_as<qv::HUD>("HUDLayer") : nullptr; }

bool Tutorial::has_segment(Segment segment) const {
  return std::find(tutorialSegments.begin(), tutorialSegments.end(), segment) != tutorialSegments.end();
}

std::string Tutorial::segment_message(Segment segment) {
  switch (segment) {
    case HUD: return platform::tr("tutorial_hud");
    case CARGO_UNIT:
      // The values are an ordered list that has to agree with the translated text. The MPA action
      // below passes the heal amount first, so the two lists are not interchangeable.
      return platform::tr_format("tutorial_cargo_units", {QV::CARGOSHIP_MAX_MPA, mpa_cost().energy, mpa_cost().ore,
                                                          QV::CARGOSHIP_MAX_MPA, QV::MPA_HEAL_AMOUNT});
    case COMMAND_UNIT:
      return platform::tr_format("tutorial_command_units", {QV::COMMAND_STATION_MAX_MPA, QV::COMMAND_STATION_MAX_QUEUE, 1});
    case COMBAT_UNIT: return platform::tr("tutorial_combat_units");
    case ENEMY_UNIT: return platform::tr("tutorial_opposing_units");
    case ACTION_ATTACK: return platform::tr("tutorial_attack");
    case ACTION_MOVE: return platform::tr("tutorial_move");
    case ACTION_BUILD: return platform::tr("tutorial_build");
    case ACTION_MPA:
      return platform::tr_format("tutorial_mpa",
                                 {QV::MPA_HEAL_AMOUNT, QV::CARGOSHIP_MAX_MPA, mpa_cost().energy, mpa_cost().ore});
  }
  // Reached only with a value outside the enumeration, since each segment returns above; a new
  // segment needs a case here and in segment_title.
  return {};
}

std::string Tutorial::segment_title(Segment segment) {
  switch (segment) {
    case HUD: return platform::tr("label_hud");
    case CARGO_UNIT: return platform::tr("label_cargoships");
    case COMMAND_UNIT: return platform::tr("label_command_stations");
    case COMBAT_UNIT: return platform::tr("label_combat_units");
    case ENEMY_UNIT: return platform::tr("label_opposing_units");
    case ACTION_ATTACK: return platform::tr("label_attacking_units");
    case ACTION_MOVE: return platform::tr("label_moving_units");
    case ACTION_BUILD: return platform::tr("label_build_window");
    case ACTION_MPA: return platform::tr("label_mpa_transferring");
  }
  return {};
}

std::unique_ptr<TutorialDialog> Tutorial::get_dialog(const std::string& message, const std::optional<std::string>& title) {
  std::unique_ptr<TutorialDialog> dialog = make_tutorial_dialog();
  if (title) {
    dialog->set_content(message, *title);
  } else {
    dialog->set_message(message);
  }
  // Its one button dismisses it (and ends its segment).
  dialog->set_dismiss_only();
  // Null when there is no match; show() then finds no HUD either and the dialog is dropped.
  dialog->tutorialHost = hud();
  return dialog;
}

std::unique_ptr<TutorialDialog> Tutorial::take_segment(Segment segment) {
  const auto it = std::find(tutorialSegments.begin(), tutorialSegments.end(), segment);
  if (it == tutorialSegments.end()) return nullptr;
  // Erased before the dialog is built, so the segment counts as shown even if show() has no HUD to
  // put it in.
  tutorialSegments.erase(it);
  return get_dialog(segment_message(segment), segment_title(segment));
}

// Takes ownership of the dialog. Null is accepted, so handlers can pass on the result of
// take_segment unchecked even when the segment was shown before.
void Tutorial::show(std::unique_ptr<TutorialDialog> dialog) {
  if (!dialog) return;
  if (qv::HUD* host = hud()) host->add_dialog(std::move(dialog));
}

void Tutorial::launch() {
  // The tile the loading selected (the start unit's) counts as the player's first selection: he
  // may well found the first station with the cargo ship standing selected, never selecting it
  // again. Its dialog waits under the welcome, which is read first; both come in silently, with
  // the opening of the curtain.
  qv::HUD* host = hud();
  // take_selection runs only with the tutorial on and a HUD present; otherwise the segment stays
  // in the list for a later selection.
  if (std::unique_ptr<TutorialDialog> standing = enabled() && host ? take_selection(host->get_selected_tile()) : nullptr) {
    standing->introSound = nullptr;
    show(std::move(standing));
  }
  std::unique_ptr<TutorialDialog> welcome = get_dialog(platform::tr("tutorial_welcome"), platform::tr("label_welcome"));
  welcome->introSound = nullptr;
  show(std::move(welcome));
  if (!game) return;
  // The signals are hooked after the standing selection has been taken, so only later events reach
  // the handlers.
  game->tile_hovered.connect(this, &Tutorial::tile_hovered, platform::ConnectMode::OneShot);
  connect_selected();
  connect_action();
}

void Tutorial::connect_selected() {
  if (game) game->tile_selected.connect(this, &Tutorial::tile_selected, platform::ConnectMode::OneShot);
}

void Tutorial::connect_action() {
  if (game) game->action_initiated.connect(this, &Tutorial::action_initiated, platform::ConnectMode::OneShot);
}

// Called from a handler that the signal is still running, so the new connection is put off until
// that is over. Without a scene tree there is nothing to defer to and the hook is connected at
// once.
void Tutorial::reconnect_later(void (Tutorial::*hook)()) {
  platform::SceneTree* tree = game ? game->get_tree() : nullptr;
  if (!tree) {
    (this->*hook)();
    return;
  }
  tree->call_deferred(*this, [this, hook] { (this->*hook)(); });
}

void Tutorial::tile_hovered(QVTile* /*tile*/) {
  if (!enabled()) return;
  show(take_segment(HUD));
}

std::unique_ptr<TutorialDialog> Tutorial::take_selection(const QVTile* tile) {
  const Unit* unit = tile ? tile->get_unit() : nullptr;
  if (unit == nullptr) return nullptr;
  // Ownership is tested before type: an opposing cargo ship is ENEMY_UNIT, while a local one is
  // CARGO_UNIT. Any local type other than cargo ship and command station falls to COMBAT_UNIT.
  Segment segment = ENEMY_UNIT;
  if (unit->is_local()) {
    segment = unit->type == QV::UNIT_CARGOSHIP        ? CARGO_UNIT
              : unit->type == QV::UNIT_COMMAND_STATION ? COMMAND_UNIT
                                                       : COMBAT_UNIT;
  }
  return take_segment(segment);
}

void Tutorial::tile_selected(QVTile* tile) {
  if (!enabled()) return;
  show(take_selection(tile));
  // Tests what is left to explain, not whether this selection showed a dialog. A click on an empty
  // tile has used up the one-shot connection too, and without renewal the remaining unit kinds
  // would never be explained.
  if (std::any_of(std::begin(UNIT_SEGMENTS), std::end(UNIT_SEGMENTS), [this](Segment s) { return has_segment(s); })) {
    reconnect_later(&Tutorial::connect_selected);
  }
}

void Tutorial::action_initiated(int action) {
  if (!enabled()) return;
  switch (action) {
    case Actions::ATTACK: show(take_segment(ACTION_ATTACK)); break;
    case Actions::MOVE: show(take_segment(ACTION_MOVE)); break;
    case Actions::BUILD: show(take_segment(ACTION_BUILD)); break;
    case Actions::MPA: show(take_segment(ACTION_MPA)); break;
    // Other actions show nothing but still go on to the renewal below, as they have used up the
    // connection as well.
    default: break;
  }
  if (std::any_of(std::begin(ACTION_SEGMENTS), std::end(ACTION_SEGMENTS), [this](Segment s) { return has_segment(s); })) {
    reconnect_later(&Tutorial::connect_action);
  }
}

void launch_tutorial(Game& game) {
  auto tutorial = std::make_unique<Tutorial>(game);
  // Taken before the move, which leaves the local pointer empty; the object itself stays where it
  // is.
  Tutorial& running = *tutorial;
  game.tutorial = std::move(tutorial);
  running.launch();
}

}  // namespace qv
