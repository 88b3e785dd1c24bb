/*
 * Keeps a table from path to factory and runs the matching factory for each request.
 */
#include "platform/core/scene_registry.h"

#include <string>

#include "platform/io/log.h"

namespace platform {

void SceneRegistry::add(std::string path, Factory factory) { factories_[std::move(path)] = std::move(factory); }

bool SceneRegistry::has(std::string_view path) const { return factories_.find(path) != factories_.end(); }

std::unique_ptr<Node> SceneRegistry::instantiate(std::string_view path) const {
  const auto it = factories_.find(path);
  // An empty std::function is treated like an unknown path, because calling it would throw
  // std::bad_function_call.
  if (it == factories_.end() || !it->second) {
    log_line("Unknown scene \"" + std::string(path) + "\"");
    return nullptr;
  }
  std::unique_ptr<Node> node = it->second();
  if (!node) log_line("Scene \"" + std::string(path) + "\" built nothing");
  return node;
}

}  // namespace platform
