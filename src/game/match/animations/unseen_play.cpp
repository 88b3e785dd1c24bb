/*
 * Decides whether an action is out of the local player's sight and, if so, runs its animation to
 * the end within the frame. The checks look at the tiles concerned and, for an exchange of fire,
 * at points along the line between them. Units passed to play_to_end wait in a queue that one
 * deferred drain call empties in order.
 */
#include "game/match/animations/unseen_play.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "game/foundation/qv.h"
#include "game/foundation/qv_math.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"

namespace qv {

bool UnseenPlay::tile_hidden(const QVTile& tile) const { return !Math::is_near_visible(&tile, game_.thisPlayer); }

bool UnseenPlay::hidden(int owner, const std::vector<QVTile*>& tiles) const {
  // The local player's own units, and a board shown whole, are always in view.
  if (!enabled || owner == game_.thisPlayer || game_.allVis || game_.noFog) return false;
  // A null tile counts as seen, while an empty list counts as hidden.
  for (const QVTile* t : tiles)
    if (!t || !tile_hidden(*t)) return false;
  return true;
}

bool UnseenPlay::hidden_exchange(int owner, const QVTile& from, const QVTile& to) const {
  if (!hidden(owner, {const_cast<QVTile*>(&from), const_cast<QVTile*>(&to)})) return false;
  const Arena* board = game_.get_arena();
  if (!board) return true;
  // The shots fly along the line between the two: every tile it crosses stays out of sight too.
  const glm::vec3 a = from.get_world_loc_3d();
  const glm::vec3 b = to.get_world_loc_3d();
  const double length = glm::distance(a, b);
  // Four samples per tile height: a line two tile heights long is cut into 8 parts, giving 7 inner
  // points. The two ends were checked above, and points off the board are passed over.
  const int samples = static_cast<int>(std::ceil(length / (QV::TILE_HEIGHT * 0.25)));
  for (int i = 1; i < samples; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(samples);
    const QVTile* t = board->world_to_tile(a + (b - a) * f);
    if (t && !tile_hidden(*t)) return false;
  }
  return true;
}

bool UnseenPlay::play_to_end(Unit& unit) {
  platform::SceneTree* tree = game_.get_tree();
  if (!tree) return false;
  queue_.emplace_back(&unit);
  if (!scheduled_) {
    scheduled_ = true;
    tree->call_deferred(game_, [this] { drain(); });
  }
  return true;
}

void UnseenPlay::drain() {
  scheduled_ = false;
  while (!queue_.empty()) {
    // The entry leaves the queue before its unit plays, since playing may append more units. A
    // unit that no longer exists is skipped.
    const platform::Weak<Unit> next = queue_.front();
    queue_.pop_front();
    if (Unit* unit = next.get()) unit->play_animation_to_end(STEP, MAX_STEPS);
  }
}

}  // namespace qv
