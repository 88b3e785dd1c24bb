#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

namespace {

using platform::Node;
using platform::SceneTree;
using platform::Weak;

// A worker keeps asking whether units are still there while the main thread frees them frame by
// frame; once a handle reads as freed it never reads as valid again, and every handle ends freed.
TEST(WeakThreads, ValidityCanBeAskedFromAWorkerWhileTheMainThreadFrees) {
  constexpr int UNITS = 300;
  SceneTree tree;
  std::vector<Node*> units;
  std::vector<Weak<Node>> handles;
  for (int i = 0; i < UNITS; ++i) {
    units.push_back(tree.get_root()->add_child(std::make_unique<Node>("Unit")));
    handles.emplace_back(units.back());
  }

  std::atomic<bool> started{false};
  std::atomic<bool> stop{false};
  std::atomic<bool> came_back{false};
  std::atomic<int> last_seen_valid{UNITS};
  std::thread worker([handles, &started, &stop, &came_back, &last_seen_valid] {
    std::vector<bool> gone(handles.size(), false);
    started = true;
    while (!stop.load()) {
      int valid = 0;
      for (std::size_t i = 0; i < handles.size(); ++i) {
        const bool ok = handles[i].is_valid();
        if (ok && gone[i]) came_back = true;
        if (!ok) gone[i] = true;
        valid += ok;
      }
      last_seen_valid = valid;
    }
  });
  while (!started.load()) std::this_thread::yield();

  for (int frame = 0; frame < UNITS / 10; ++frame) {
    for (int i = frame * 10; i < frame * 10 + 10; ++i) units[static_cast<std::size_t>(i)]->queue_free();
    tree.iteration(1.0 / 60.0);
  }
  EXPECT_EQ(tree.get_root()->get_child_count(), 0);
  // Wait for two more passes: the second one started after the last free.
  for (int pass = 0; pass < 2; ++pass) {
    last_seen_valid = -1;
    while (last_seen_valid.load() < 0) std::this_thread::yield();
  }
  stop = true;
  worker.join();
  EXPECT_FALSE(came_back.load());
  EXPECT_EQ(last_seen_valid.load(), 0);
}

}  // namespace
