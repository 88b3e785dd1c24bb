/*
 * Builds the board's star props and animates them. The controller duplicates the registry's shared
 * star and glow materials into one graded pair for each of the two map colours; stars of a colour
 * share its pair, so four drivers writing shader parameters move the noise of many stars at once.
 * A star picks its materials when it is given its tile, so the pairs have to exist by then. Each
 * frame the drivers step first, then the glows turn to the camera. A quality change swaps the star
 * materials under the drivers and the stars.
 */
#include "game/board/star_control.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "game/board/board_meshes.h"
#include "game/board/game_camera.h"
#include "game/board/resources.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/qvtile.h"
#include "platform/core/scene_tree.h"

namespace qv {

// With maxTme 28, a tme of 27.9 advanced by 0.2 reaches 28.1, wraps to 0.1 and flips reverse, so
// value() gives 27.9 and the parameter turns round without a jump. With maxTme at zero or below
// there is no wrap and perc stays 0.
void StarAnimation::step(double delta) {
  tme += delta * tmeScale;
  if (maxTme > 0.0 && tme >= maxTme) {
    tme = std::fmod(tme, maxTme);
    reverse = !reverse;
  }
  perc = maxTme > 0.0 ? tme / maxTme : 0.0;
  if (mat) mat->set_shader_param(param, static_cast<float>(value()));
}

GlowPlane::GlowPlane(float edge) : VisualInstance("GlowPlane"), size(edge) {
  mesh = make_glow_quad(size);
}

// For a star at the origin and a camera at (0, 1000, 0), z is (0, -1, 0), x is (1, 0, 0) and y is
// (0, 0, 1): a right-handed frame with the quad upright along world Z.
void GlowPlane::face(const glm::vec3& worldPos, const glm::vec3& cameraPos) {
  glm::vec3 z = worldPos - cameraPos;  // -Z towards the camera
  // A camera on the star itself gives no direction to normalize, so the previous basis stays.
  if (glm::length(z) < 1e-6f) return;
  z = glm::normalize(z);
  glm::vec3 up(0.0f, 0.0f, 1.0f);
  // Looking along world Z makes the cross product vanish, and x could not be normalized; Y then
  // stands in as the up direction.
  if (glm::length(glm::cross(up, z)) < 1e-4f) up = glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 x = glm::normalize(glm::cross(up, z));
  const glm::vec3 y = glm::cross(z, x);
  basis = glm::mat3(x, y, z);
}

Star::Star(StarControl* control) : VisualInstance("Star"), control_(control) {
  add_to_group("Stars");
  auto body = std::make_unique<VisualInstance>("Star");
  body->mesh = ResourceRegistry::game().get_mesh(paths::STAR_MESH);
  // Only the body is scaled here, as the glow quad is already built at its full edge. The prop's
  // own scale applies to both.
  body->scale = glm::vec3(MESH_RADIUS);
  star = add_child(std::move(body));
  glowplane = add_child(std::make_unique<GlowPlane>(GLOW_SIZE));
}

void Star::set_tile(QVTile* t) {
  tile_ = t;
  if (tile_ == nullptr || control_ == nullptr) return;
  // The star's material has to be chosen before the glow, because get_glow_material finds the
  // matching glow by comparing it with the shared star materials.
  set_material();
  set_glow_plane_material(control_->get_glow_material(tile_->get_color(), star->material));
}

void Star::set_material() {
  if (tile_ == nullptr || control_ == nullptr) return;
  star->material = control_->get_material(tile_->get_color());
}

StarControl::StarControl(int starQuality) : VisualInstance("StarControl"), starQuality_(starQuality) {
  add_to_group("map_init_notify");
  // There is nothing to animate until map_initialized has built the materials, which turns
  // processing on.
  set_process(false);
}

const char* StarControl::material_path(int quality) {
  switch (quality) {
    case Opts::QUALITY_LOW: return paths::STAR_LOW;
    case Opts::QUALITY_MED: return paths::STAR_MED;
    case Opts::QUALITY_HIGH: return QV::highp_float() ? paths::STAR_HIGH : paths::STAR_HIGH_MOBILE;
    case Opts::QUALITY_XHIGH: return paths::STAR_XHIGH;
    default: return paths::STAR_LOW;
  }
}

// A generator given through set_random is borrowed and must outlive its use here; without one the
// control draws from its own.
double StarControl::draw() { return (random_ ? *random_ : ownRandom_).randf(); }

void StarControl::apply_fog(platform::Material& material) const { apply_fog_mask(material, fog_); }

void StarControl::set_fog(const FogMaskParams& fog) {
  fog_ = fog;
  // Stars may stand before the mask exists (a board rebuilt at once): their materials, and the
  // glows of their own, take it now.
  for (const platform::MaterialRef& material : {starMat1, starMat2, glowMat1, glowMat2}) {
    if (material) apply_fog(*material);
  }
  for (Node* child : get_children()) {
    if (auto* prop = dynamic_cast<Star*>(child); prop && prop->get_glow_material()) apply_fog(*prop->get_glow_material());
  }
}

void StarControl::apply_grading(platform::Material& material, int colorInt) {
  const ColorGrading g = QV::get_arena_cb(colorInt);
  material.set_shader_param("lift", g.lift);
  material.set_shader_param("gamma", g.gamma);
  material.set_shader_param("gain", g.gain);
}

// Copies the values instead of looking up a colour, so the target ends up with exactly the grading
// the source has now.
void StarControl::copy_grading(platform::Material& to, const platform::Material& from) {
  for (const char* name : {"lift", "gamma", "gain"}) to.set_shader_param(name, from.get_shader_param(name));
}

void StarControl::map_initialized() {
  const int color1 = arena_ ? arena_->get_color_int_scheme1() : QV::ARENA_CYAN;
  const int color2 = arena_ ? arena_->get_color_int_scheme2() : QV::ARENA_PURPLE;
  ResourceRegistry& resources = ResourceRegistry::game();
  const platform::MaterialRef base = resources.get_material(material_path(starQuality_));
  const platform::MaterialRef glow = resources.get_material(paths::STAR_GLOW);
  if (!base || !glow) return;
  // The registry hands out one shared instance per path, so fog and grading go onto duplicates.
  starMat1 = base->duplicate();
  apply_fog(*starMat1);
  apply_grading(*starMat1, color1);
  glowMat1 = glow->duplicate();
  apply_fog(*glowMat1);
  apply_grading(*glowMat1, color1);
  // The second pair is copied after the fog went on, so only the grading has to be replaced.
  starMat2 = starMat1->duplicate();
  apply_grading(*starMat2, color2);
  glowMat2 = glowMat1->duplicate();
  apply_grading(*glowMat2, color2);

  auto driver = [this](const char* param, platform::MaterialRef mat, double scale) {
    StarAnimation a;
    a.param = param;
    a.mat = std::move(mat);
    a.tmeScale = scale;
    // Draws of 0.5 and 0.25 give a maxTme of 28 + 0.5 x 299 = 177.5 and a starting tme of 44.375.
    // Different lengths and phases keep the four drivers from moving in step.
    a.maxTme = 28.0 + draw() * (327.0 - 28.0);
    a.tme = draw() * a.maxTme;
    return a;
  };
  star1noise1 = driver("time", starMat1, 0.4);
  star1noise2 = driver("time2", starMat1, 0.15);
  star2noise1 = driver("time", starMat2, 0.4);
  star2noise2 = driver("time2", starMat2, 0.15);
  // Reached only with both base materials found; otherwise the flag stays false and
  // new_star_to_tile tries again for the next star.
  initialized_ = true;
  set_process(true);
}

std::unique_ptr<Star> StarControl::new_star() { return std::make_unique<Star>(this); }

std::unique_ptr<platform::Node> StarControl::new_star_to_tile(QVTile& tile) {
  // Stars may come before the board has told its group that it is ready.
  if (!initialized_) map_initialized();
  std::unique_ptr<Star> prop = new_star();
  prop->position = tile.get_world_loc_3d();
  float scale = 1.0f;
  if (const auto& props = tile.get_star_props()) {
    prop->position += props->translation;
    scale = props->scale;
  }
  prop->scale = glm::vec3(scale);
  // The star keeps this pointer and set_material reads the tile through it again later, so the
  // tile must stay alive as long as that can happen.
  prop->set_tile(&tile);
  return prop;
}

platform::MaterialRef StarControl::get_material(int colorInt) {
  const int color1 = arena_ ? arena_->get_color_int_scheme1() : QV::ARENA_CYAN;
  const int color2 = arena_ ? arena_->get_color_int_scheme2() : QV::ARENA_PURPLE;
  if (colorInt == color1) return starMat1;
  if (colorInt == color2) return starMat2;
  // Each call for a colour outside the scheme draws anew, so the glow has to be matched to the
  // material returned, not to the colour.
  return draw() < 0.5 ? starMat1 : starMat2;
}

platform::MaterialRef StarControl::get_glow_material(int colorInt, const platform::MaterialRef& starMaterial) {
  const int color1 = arena_ ? arena_->get_color_int_scheme1() : QV::ARENA_CYAN;
  const int color2 = arena_ ? arena_->get_color_int_scheme2() : QV::ARENA_PURPLE;
  if (colorInt == color1) return glowMat1;
  if (colorInt == color2) return glowMat2;
  if (starMaterial && starMaterial == starMat1) return glowMat1;
  if (starMaterial && starMaterial == starMat2) return glowMat2;
  if (!glowMat1) return nullptr;
  // The copy brings the fog parameters of glowMat1 along; only its grading has to change.
  platform::MaterialRef copy = glowMat1->duplicate();
  if (starMaterial) {
    copy_grading(*copy, *starMaterial);
  } else {
    apply_grading(*copy, colorInt);
  }
  return copy;
}

void StarControl::update_star_material_quality(int quality) {
  // Stored even before the materials exist, so that map_initialized builds them at this quality.
  starQuality_ = quality;
  if (!initialized_) return;
  const platform::MaterialRef base = ResourceRegistry::game().get_material(material_path(quality));
  if (!base) return;
  const bool detailed = quality > Opts::QUALITY_LOW;
  const platform::MaterialRef old1 = starMat1;
  const platform::MaterialRef old2 = starMat2;

  starMat1 = base->duplicate();
  if (detailed) starMat1->set_shader_param("time2", static_cast<float>(star1noise2.tme));
  apply_fog(*starMat1);
  copy_grading(*starMat1, *old1);
  starMat1->set_shader_param("time", static_cast<float>(star1noise1.tme));

  starMat2 = starMat1->duplicate();
  copy_grading(*starMat2, *old2);
  starMat2->set_shader_param("time", static_cast<float>(star2noise1.tme));

  // Without this the drivers would go on writing to the replaced materials. The second pair of
  // drivers stands still at low quality, keeping its tme, and is attached again once the quality
  // rises.
  star1noise1.mat = starMat1;
  star2noise1.mat = starMat2;
  if (detailed) {
    starMat2->set_shader_param("time2", static_cast<float>(star2noise2.tme));
    star1noise2.mat = starMat1;
    star2noise2.mat = starMat2;
  }
  for (Node* child : get_children()) {
    if (auto* prop = dynamic_cast<Star*>(child)) prop->set_material();
  }
}

void StarControl::animate(double delta, const glm::vec3& cameraPos) {
  if (initialized_) {
    star1noise1.step(delta);
    star2noise1.step(delta);
    if (starQuality_ > Opts::QUALITY_LOW) {
      star1noise2.step(delta);
      star2noise2.step(delta);
    }
  }
  for (Node* child : get_children()) {
    auto* prop = dynamic_cast<Star*>(child);
    if (prop == nullptr) continue;
    // The glow sits at the prop's origin; the board's frame is the world's.
    prop->glowplane->face(prop->position, cameraPos);
  }
}

void StarControl::_process(double delta) {
  // Without a tree or a camera named "GameCam" the glows face this fixed point.
  glm::vec3 cameraPos(0.0f, 1000.0f, 0.0f);
  if (const GameCamera* camera = get_tree() ? get_tree()->get_root()->find_node_as<GameCamera>("GameCam") : nullptr) {
    cameraPos = camera->get_global_position();
  }
  animate(delta, cameraPos);
}

}  // namespace qv
