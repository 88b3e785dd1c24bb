#pragma once

#include <memory>
#include <string>

#include "game/ui/themed.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"

namespace qv {

class ControlTrans_Blinds;
class Game;
class HUD;
class Player;

// The whose-turn banner: a centred panel with the handle of the faction whose turn it is, in the
// faction's colour. It blinds in for the first computer faction, wipes from one computer faction
// to the next and blinds away when the local player's turn begins or the match ends. While one of
// its transitions plays the match does not end a turn (`animating`).
class TurnIndicator : public PanelContainer_Themeable {
 public:
  static constexpr float WIDTH = 320.0f;
  static constexpr float HEIGHT = 56.0f;
  static constexpr double WIPE_LENGTH = 0.6;

  explicit TurnIndicator(Game* game = nullptr);
  ~TurnIndicator() override;

  Game* game = nullptr;
  HUD* hud = nullptr;
  platform::Label* label = nullptr;
  platform::Weak<ControlTrans_Blinds> anim;
  bool animating = true;
  bool finishing = false;

  // Stands at this place and size (its wipes take its own size).
  void place_at(const platform::Rect2& rect);
  // Shows the faction's handle in its colour and sets the colour of the next wipe.
  void set_player(const Player& player);
  const std::string& get_handle() const { return label->get_text(); }
  // First reveal, over the banner where it stands in `parent`.
  void launch(platform::Control& parent);
  void next_player(const Player& player);
  void finish();
  void change_theme(int oldTheme, int newTheme) override;

  // The end of each transition.
  void _on_display();

 private:
  // A banner looking as this one does now: the outgoing picture of a wipe.
  std::unique_ptr<TurnIndicator> copy() const;
  // A transition that is still playing ends at once (the banner back in its place).
  void end_running();
  std::unique_ptr<ControlTrans_Blinds> make_blinds() const;
  void play(std::unique_ptr<ControlTrans_Blinds> blinds);
  platform::Color wipeColor_{1.0f, 1.0f, 1.0f, 1.0f};
  int theme_ = 0;
};

}  // namespace qv
