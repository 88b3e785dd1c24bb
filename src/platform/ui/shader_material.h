#pragma once

#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/render/color.h"
#include "platform/ui/image_texture.h"

namespace platform {

// A named effect and its parameters. The interface has no shader stage of its own: the controls
// that carry a material read its parameters and draw the effect with the canvas.
class ShaderMaterial {
 public:
  using Value = std::variant<std::monostate, bool, int, float, glm::vec2, Color, ImageTextureRef>;

  explicit ShaderMaterial(std::string shader = {}) : shader_(std::move(shader)) {}

  const std::string& get_shader() const { return shader_; }
  void set_shader(std::string shader) { shader_ = std::move(shader); }

  void set_shader_param(const std::string& name, Value value) { params_[name] = std::move(value); }
  // The parameter, or an empty value when it was never set.
  Value get_shader_param(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() ? it->second : Value{};
  }
  bool has_shader_param(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && !std::holds_alternative<std::monostate>(it->second);
  }
  template <typename T>
  T get_param_or(std::string_view name, T fallback) const {
    auto it = params_.find(name);
    if (it == params_.end()) return fallback;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
  }
  const std::map<std::string, Value, std::less<>>& params() const { return params_; }

 private:
  std::string shader_;
  std::map<std::string, Value, std::less<>> params_;
};

}  // namespace platform
