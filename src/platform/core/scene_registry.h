#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/node.h"

namespace platform {

// Scenes by resource path ("scenes/Arena", "fx/DustRing"): each path names a factory that builds a
// fresh subtree.
class SceneRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Node>()>;

  // Registers (or replaces) the factory of a path.
  void add(std::string path, Factory factory);
  bool has(std::string_view path) const;

  // A new instance of the scene. nullptr when no factory is registered for the path (log line
  // `Unknown scene "<path>"`) or the factory built nothing (`Scene "<path>" built nothing`).
  std::unique_ptr<Node> instantiate(std::string_view path) const;
  template <typename T>
  std::unique_ptr<T> instantiate_as(std::string_view path) const {
    std::unique_ptr<Node> node = instantiate(path);
    if (auto* typed = dynamic_cast<T*>(node.get())) {
      (void)node.release();
      return std::unique_ptr<T>(typed);
    }
    return nullptr;
  }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace platform
