/*
 * Times frames and input events on a platform scene tree that holds thousands of plain nodes. Each
 * benchmark builds its own tree before the timing loop, so the loop measures only the iteration,
 * the pushed event or the added and freed node.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"

namespace {

// A match-sized tree: 50 holders of 100 nodes each.
void build(platform::SceneTree& tree) {
  platform::Node* game = tree.get_root()->add_child(std::make_unique<platform::Node>("Game"));
  // 50 holders and their 5,000 items make, with the Game node, 5,051 nodes below the root.
  for (int h = 0; h < 50; ++h) {
    platform::Node* holder = game->add_child(std::make_unique<platform::Node>("Holder"));
    for (int i = 0; i < 100; ++i) holder->add_child(std::make_unique<platform::Node>("Item"));
  }
}

void BM_FrameOverSteadyTree(benchmark::State& state) {
  platform::SceneTree tree;
  build(tree);
  for (auto _ : state) tree.iteration(1.0 / 60.0);
}
BENCHMARK(BM_FrameOverSteadyTree);

void BM_PointerMotionEvent(benchmark::State& state) {
  platform::SceneTree tree;
  build(tree);
  const platform::InputEventMouseMotion motion({100.0f, 100.0f}, {1.0f, 0.0f});
  for (auto _ : state) tree.push_input(motion);
}
BENCHMARK(BM_PointerMotionEvent);

// A node added and freed every frame forces the tree order to be rebuilt.
void BM_FrameWithChurn(benchmark::State& state) {
  platform::SceneTree tree;
  build(tree);
  platform::Node* game = tree.get_root()->get_node("Game");
  for (auto _ : state) {
    // Freeing is queued before the iteration, so each timed round holds both the addition and the
    // removal.
    game->add_child(std::make_unique<platform::Node>("Effect"))->queue_free();
    tree.iteration(1.0 / 60.0);
  }
}
BENCHMARK(BM_FrameWithChurn);

}  // namespace
