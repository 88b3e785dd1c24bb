#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "platform/core/scene_tree.h"
#include "support/board_fixture.h"

namespace qvtest {

// A match built by hand for tests: a board, factions 0 .. players - 1 (0 local, the others plain
// computer factions without a planner, unless `makePlayer` makes them) and units placed on chosen
// tiles, in a scene tree stepped frame by frame with a fixed delta. Its end stops the match's
// workers before the tree frees the match, unless the test has freed the match root itself.
class MatchFixture {
 public:
  static constexpr double DELTA = 1.0 / 60.0;
  using PlayerMaker = std::function<std::unique_ptr<qv::Player>(qv::Game* game, int num)>;

  MatchFixture(int width, int height, int players, unsigned seed = 7, const TerrainAt& terrain = {},
               BoardOptions options = {}, const PlayerMaker& makePlayer = {});
  ~MatchFixture();

  platform::SceneTree tree;
  qv::Game* game = nullptr;

  qv::Player& player(int num) const { return *game->get_player(num); }
  qv::QVTile& tile(int x, int y) const { return *game->get_arena()->get_tile(x, y); }
  // A unit of the type for the faction on tile (x, y), on the board at once.
  qv::Unit& place(int playerNum, int type, int x, int y);

  void step(int frames = 1, double delta = DELTA);
  // Waits for the turn-record workers and the territory worker to finish what they hold, so that
  // the next frame finds their results.
  void join_workers();
  // Steps until `done` holds, joining the workers before each frame (so the frames a wait takes do
  // not depend on how fast the workers run); false when it still does not after maxFrames.
  bool run_until(const std::function<bool()>& done, int maxFrames = 2000, double delta = DELTA);
  // Steps until no unit of any faction is animating.
  bool settle(int maxFrames = 2000);
  // Ends the current turn and steps until the next faction's turn has started (or the match ended).
  bool pass_turn(int maxFrames = 2000);
};

}  // namespace qvtest
