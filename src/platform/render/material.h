#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/render/canvas.h"
#include "platform/render/color.h"

namespace platform {

// One value of a shader parameter. An empty value (monostate) unsets the parameter, so the
// shader's own default applies; a texture parameter set to a null texture samples opaque white.
using ShaderValue = std::variant<std::monostate, float, int, glm::vec2, glm::vec3, glm::vec4, Color, TextureRef>;

enum class BlendMode { OPAQUE, ALPHA, ADDITIVE };
enum class CullMode { BACK, NONE };

// A shader of ours (by name: the files resources/shaders/<name>.vert and .frag) with named
// parameters and the fixed-function state it is drawn with. Plain data that no GPU object belongs
// to: it can be made, copied and read headless. Where several users must tint one look
// differently, each takes its own copy with duplicate().
class Material {
 public:
  explicit Material(std::string shader = "unlit") : shader_(std::move(shader)) { touch(); }

  const std::string& get_shader() const { return shader_; }
  void set_shader(std::string shader) {
    shader_ = std::move(shader);
    touch();
  }

  void set_shader_param(const std::string& name, ShaderValue value);
  // The parameter's value, or an empty value when it was never set.
  ShaderValue get_shader_param(std::string_view name) const;
  bool has_shader_param(std::string_view name) const;
  const std::map<std::string, ShaderValue, std::less<>>& get_shader_params() const { return params_; }
  // The value as a float / vector when it holds one, else `fallback`.
  float get_float(std::string_view name, float fallback = 0.0f) const;
  glm::vec3 get_vec3(std::string_view name, glm::vec3 fallback = glm::vec3(0.0f)) const;

  BlendMode blend = BlendMode::OPAQUE;
  CullMode cull = CullMode::BACK;
  bool depthTest = true;
  bool depthWrite = true;
  // Lower priorities draw first among materials of the same kind (opaque or blended).
  int renderPriority = 0;

  // A copy with its own parameters; changing one leaves the other as it is.
  std::shared_ptr<Material> duplicate() const { return std::make_shared<Material>(*this); }

  // Changes on every change of shader or parameter, to a value no other material had before
  // (renderers cache uniform uploads by it).
  std::uint64_t revision() const { return revision_; }

 private:
  void touch();

  std::string shader_;
  std::map<std::string, ShaderValue, std::less<>> params_;
  std::uint64_t revision_ = 0;

 public:
  Material(const Material& other);
  Material& operator=(const Material& other);
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace platform
