#pragma once

#include <functional>
#include <memory>

#include "game/ui/hud_pictures.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace qv {

class ControlTrans_ContraWipe;
class ControlTransition;
class Game;
class QVTile;

// The floating panel beside a hovered target while the Attack action runs: the attacker with the
// strength it would lose to the counter-attack, and the target with the strength it would lose to
// the attack. It follows its tile on the screen every frame and opens and closes with a two-colour
// wipe.
class AttackPrediction : public platform::Control {
 public:
  static constexpr float HALF_WIDTH = 64.0f;
  static constexpr float HEIGHT = 40.0f;
  static constexpr double WIPE_LENGTH = 0.25;

  explicit AttackPrediction(Game* game = nullptr);
  ~AttackPrediction() override;

  Game* game = nullptr;
  QVTile* tile = nullptr;
  platform::Control* contents = nullptr;
  FramePicture* attackerFrame = nullptr;
  FramePicture* defenderFrame = nullptr;
  platform::Label* attackerValue = nullptr;
  platform::Label* defenderValue = nullptr;
  bool opening = true;
  bool closing = false;

  // The player is a faction number; both may be set before the panel enters the tree.
  void set_attacker(int player, int unitType, int loss);
  void set_defender(int player, int unitType, int loss);
  void close();
  void place();
  // Moves a wanted place clear of the other panels of the screen (set by the HUD).
  std::function<glm::vec2(const platform::Rect2&)> keepClear;
  // Beside the tile, where it stands unless that would lie over a panel.
  glm::vec2 wanted{0.0f, 0.0f};

  // The end of the opening wipe.
  void _on_display();

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  void fill(bool attacker, int player, int unitType, int loss);
  std::unique_ptr<ControlTrans_ContraWipe> anim_;
  std::unique_ptr<ControlTransition> outAnim_;
  platform::Weak<ControlTransition> running_;
};

}  // namespace qv
