#pragma once

#include <glm/vec3.hpp>

#include "platform/render/color.h"

#include <string>
#include <string_view>
#include <utility>

namespace qv {

// A colour as red, green, blue and alpha, each 0 to 1: the renderer's own.
using Color = platform::Color;

// The lift, gamma and gain of the colour grading used by the star materials.
struct ColorGrading {
  glm::vec3 lift{1.0f};
  glm::vec3 gamma{1.0f};
  glm::vec3 gain{1.0f};

  friend bool operator==(const ColorGrading&, const ColorGrading&) = default;
};

// A handle to a resource of the game (texture, material, model scene, style box), named by its path
// under the resource folder. The resource itself is loaded by whoever renders it. An empty path is
// the invalid handle that look-ups give for keys they do not know.
class ResourcePath {
 public:
  ResourcePath() = default;
  explicit ResourcePath(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool is_valid() const { return !path_.empty(); }
  explicit operator bool() const { return is_valid(); }

  friend bool operator==(const ResourcePath&, const ResourcePath&) = default;

 private:
  std::string path_;
};

}  // namespace qv
