#pragma once

#include <deque>
#include <vector>

#include "platform/core/object.h"

namespace qv {

class Game;
class QVTile;
class Unit;

// Animations that the local player can neither see nor hear at any point are played to their end
// in the frame in which they start: the same steps in the same order, with the same draws and the
// same results, only without waiting for frames and without drawing or sounding anything. What
// the local player can see keeps its speed.
//
// "Hidden" is judged with a margin of one tile: every tile concerned and each of its neighbours is
// out of the local player's sight, which keeps the blurred edge of the fog, the sounds (heard
// next to a visible tile) and curves that cut a corner out of view.
class UnseenPlay {
 public:
  // Fixed step of a hidden animation, so that it ends the same way at any frame rate.
  static constexpr double STEP = 1.0 / 60.0;
  // A hidden animation that has not ended after this many steps goes on frame by frame.
  static constexpr int MAX_STEPS = 100000;

  explicit UnseenPlay(Game& game) : game_(game) {}

  // Off: every animation plays frame by frame (for comparing with the play that waits for them).
  bool enabled = true;

  // Whether the local player could see or hear anything of a unit of `owner` on these tiles.
  bool hidden(int owner, const std::vector<QVTile*>& tiles) const;
  // Whether an exchange of fire between two tiles is hidden: the tiles and the line between them.
  bool hidden_exchange(int owner, const QVTile& from, const QVTile& to) const;

  // Plays the unit's animation to its end later in this frame (after the call that started it has
  // returned). Animations that start meanwhile queue behind it, so a chain of hidden actions runs
  // one after another without deepening the stack. Returns false when the match cannot do it (it
  // is outside a tree); the animation then plays frame by frame.
  bool play_to_end(Unit& unit);

  // Plays every queued animation to its end (the deferred call of the frame).
  void drain();

 private:
  bool tile_hidden(const QVTile& tile) const;

  Game& game_;
  std::deque<platform::Weak<Unit>> queue_;
  bool scheduled_ = false;
};

}  // namespace qv
