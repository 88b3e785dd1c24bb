#include "support/match_fixture.h"

#include <chrono>
#include <thread>

#include "game/match/unit_models.h"

namespace qvtest {

MatchFixture::MatchFixture(int width, int height, int players, unsigned seed, const TerrainAt& terrain,
                           BoardOptions options, const PlayerMaker& makePlayer) {
  qv::register_unit_models(tree.scenes());
  auto root = std::make_unique<qv::Game>(seed);
  game = root.get();
  game->allVis = options.allVis;
  game->noFog = options.noFog;
  tree.get_root()->add_child(std::move(root));
  options.players = players;
  game->set_arena(make_arena(width, height, terrain, options));
  std::vector<std::unique_ptr<qv::Player>> list;
  for (int i = 0; i < players; ++i)
    list.push_back(makePlayer ? makePlayer(game, i) : std::make_unique<qv::Player>(game, i, i));
  game->set_players(std::move(list));
  game->game_loaded();
}

// A test may have freed the match root already (it stops its workers itself then).
MatchFixture::~MatchFixture() {
  if (tree.get_root()->get_node("Game") == game) game->finish_threads_and_block();
}

qv::Unit& MatchFixture::place(int playerNum, int type, int x, int y) {
  std::unique_ptr<qv::Unit> unit = qv::make_unit(type, game);
  unit->place_on(tile(x, y));
  return *player(playerNum).add_unit(std::move(unit));
}

void MatchFixture::step(int frames, double delta) {
  for (int i = 0; i < frames; ++i) tree.iteration(delta);
}

void MatchFixture::join_workers() {
  for (qv::Player* p : game->get_players()) p->join_snapshot();
  game->TERRITORY_GEN.wait_for_tasks();
}

bool MatchFixture::run_until(const std::function<bool()>& done, int maxFrames, double delta) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    join_workers();
    tree.iteration(delta);
  }
  // Frames alone do not wait for the workers (turn records, territories): on a busy machine they
  // may not have been scheduled yet. Go on frame by frame, giving them time, up to a wall-clock cap.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tree.iteration(delta);
  }
  return true;
}

bool MatchFixture::settle(int maxFrames) {
  return run_until(
      [this] {
        for (qv::Player* p : game->get_players())
          for (qv::Unit* u : p->get_all_units())
            if (u->is_animating()) return false;
        return true;
      },
      maxFrames);
}

bool MatchFixture::pass_turn(int maxFrames) {
  int started = -1;
  auto connection = game->start_turn.connect([&](int num, qv::Game*) { started = num; });
  game->end_turn();
  const bool ok = run_until([&] { return started >= 0 || game->FIN; }, maxFrames);
  game->start_turn.disconnect(connection);
  return ok;
}

}  // namespace qvtest
