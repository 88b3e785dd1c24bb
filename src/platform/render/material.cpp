/*
 * Stores shader parameters by name and stamps a material with a fresh revision whenever its shader
 * or parameters change or it is copied. The public state fields, such as blend and cull, are plain
 * members, so writing them leaves the revision as it was.
 */
#include "platform/render/material.h"

#include <atomic>

namespace platform {

namespace {
// Shared by all materials. Relaxed order is enough, since only the uniqueness of the numbers
// matters.
std::atomic<std::uint64_t> nextRevision{1};
}  // namespace

void Material::touch() { revision_ = nextRevision.fetch_add(1, std::memory_order_relaxed); }

Material::Material(const Material& other)
    : blend(other.blend), cull(other.cull), depthTest(other.depthTest), depthWrite(other.depthWrite),
      renderPriority(other.renderPriority), shader_(other.shader_), params_(other.params_) {
  touch();
}

Material& Material::operator=(const Material& other) {
  // Assigning a material to itself changes nothing, so it keeps its revision.
  if (this != &other) {
    blend = other.blend;
    cull = other.cull;
    depthTest = other.depthTest;
    depthWrite = other.depthWrite;
    renderPriority = other.renderPriority;
    shader_ = other.shader_;
    params_ = other.params_;
    touch();
  }
  return *this;
}

void Material::set_shader_param(const std::string& name, ShaderValue value) {
  // Erasing rather than storing the empty value makes has_shader_param report false afterwards.
  if (std::holds_alternative<std::monostate>(value)) {
    params_.erase(name);
  } else {
    params_[name] = std::move(value);
  }
  touch();
}

ShaderValue Material::get_shader_param(std::string_view name) const {
  const auto it = params_.find(name);
  return it == params_.end() ? ShaderValue{} : it->second;
}

bool Material::has_shader_param(std::string_view name) const { return params_.find(name) != params_.end(); }

float Material::get_float(std::string_view name, float fallback) const {
  const auto it = params_.find(name);
  if (it == params_.end()) return fallback;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  // An int parameter of 3 reads as 3.0f; other types give the fallback.
  if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return fallback;
}

glm::vec3 Material::get_vec3(std::string_view name, glm::vec3 fallback) const {
  const auto it = params_.find(name);
  if (it == params_.end()) return fallback;
  if (const glm::vec3* v = std::get_if<glm::vec3>(&it->second)) return *v;
  if (const glm::vec4* v4 = std::get_if<glm::vec4>(&it->second)) return glm::vec3(*v4);
  if (const Color* c = std::get_if<Color>(&it->second)) return {c->r, c->g, c->b};
  return fallback;
}

}  // namespace platform
