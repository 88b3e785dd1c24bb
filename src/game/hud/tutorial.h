#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace qv {

class Game;
class HUD;
class Opts;
class QVTile;
class TutorialDialog;

// The first match's guide: short dialogs, each shown the first time the player meets what it
// explains (the first hovered tile, each kind of unit selected, each kind of action started). It
// follows the match root's tile and action signals with one-shot connections, renewed while
// something of their kind is left to explain; while the tutorial switch of the settings is off, a
// hook that fires does nothing and is not renewed, so that signal stays silent for the match.
// Its dialogs go into the HUD's dialog area; several may stand at once.
//
// It starts once the match has loaded, when the start tile is already hovered and selected: that
// selection counts as the player's first (the start unit is explained with the welcome), while the
// hover waits for the player's own first click on a tile, which the interface dialog explains.
class Tutorial : public platform::Object {
 public:
  enum Segment {
    COMBAT_UNIT,
    CARGO_UNIT,
    COMMAND_UNIT,
    ENEMY_UNIT,
    HUD,
    ACTION_ATTACK,
    ACTION_MOVE,
    ACTION_MPA,
    ACTION_BUILD,
  };

  // The root holds "HUDLayer" (the HUD) by the time the tutorial is launched.
  explicit Tutorial(Game& game);
  ~Tutorial() override;

  Game* game = nullptr;
  // The segments not shown yet; a segment leaves the list when its dialog is made.
  std::vector<Segment> tutorialSegments{COMBAT_UNIT, CARGO_UNIT, COMMAND_UNIT,  ENEMY_UNIT,  HUD,
                                        ACTION_ATTACK, ACTION_MOVE, ACTION_MPA, ACTION_BUILD};
  // Where the tutorial switch is read; the interface's settings when none is given. Without any
  // settings the tutorial counts as switched on.
  Opts* settings = nullptr;

  // Shows the welcome dialog and hooks the three signals.
  void launch();
  void tile_hovered(QVTile* tile);
  void tile_selected(QVTile* tile);
  void action_initiated(int action);
  // A new tutorial dialog with these texts (already translated), closed through the HUD.
  std::unique_ptr<TutorialDialog> get_dialog(const std::string& message,
                                             const std::optional<std::string>& title = std::nullopt);

  bool has_segment(Segment segment) const;
  // The translated message and title of a segment's dialog.
  static std::string segment_message(Segment segment);
  static std::string segment_title(Segment segment);

 private:
  bool enabled() const;
  qv::HUD* hud() const;
  // Takes the segment out of the list and makes its dialog; none when it was shown already.
  std::unique_ptr<TutorialDialog> take_segment(Segment segment);
  // The same for the segment a selected tile stands for (its unit's kind and owner); none for a
  // tile without a unit.
  std::unique_ptr<TutorialDialog> take_selection(const QVTile* tile);
  void show(std::unique_ptr<TutorialDialog> dialog);
  // Hooks the selection or action signal again, once, at the end of the frame.
  void reconnect_later(void (Tutorial::*hook)());
  void connect_selected();
  void connect_action();
};

// Makes the match's tutorial, stores it in the root's `tutorial` and launches it (what the loading
// driver of a new match calls with the tutorial switched on).
void launch_tutorial(Game& game);

}  // namespace qv
