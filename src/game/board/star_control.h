#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/board/fog_params.h"
#include "game/board/visual_instance.h"
#include "game/generation/board_hosts.h"
#include "game/match/arena.h"
#include "platform/core/random.h"
#include "platform/render/material.h"

namespace qv {

class QVTile;
class StarControl;

// Drives one shader parameter of a star material back and forth between 0 and maxTme at tmeScale
// units a second.
struct StarAnimation {
  std::string param;
  platform::MaterialRef mat;
  double tmeScale = 0.5;
  double maxTme = 5.0;
  double tme = 0.0;
  bool reverse = false;
  double perc = 0.0;

  // One step: tme grows by delta x tmeScale; at maxTme or more it drops the whole multiples of
  // maxTme and turns round. The parameter is tme running up and maxTme - tme running down.
  void step(double delta);
  // The value the parameter has now.
  double value() const { return reverse ? maxTme - tme : tme; }
};

// The camera-facing halo of a star ("GlowPlane"): one square of edge `size`, turned every frame so
// that its -Z axis points at the camera, with world +Z as its up direction.
class GlowPlane : public VisualInstance {
 public:
  explicit GlowPlane(float edge);
  float size;
  // Turns the quad towards a camera at `cameraPos`, given the world position of its parent frame
  // origin and the parent's world rotation and scale (a uniform scale).
  void face(const glm::vec3& worldPos, const glm::vec3& cameraPos);
};

// A star prop ("Star", member of the group "Stars"): the star mesh ("Star") and its glow
// ("GlowPlane"), on the tile it stands on.
class Star : public VisualInstance {
 public:
  static constexpr float MESH_RADIUS = 12.0f;
  static constexpr float GLOW_SIZE = 72.0f;

  explicit Star(StarControl* control);

  void set_tile(QVTile* t);
  QVTile* get_tile() const { return tile_; }
  // The star mesh takes the control's material for its tile's colour; nothing without a tile.
  void set_material();
  platform::MaterialRef get_material() const { return star->material; }
  platform::MaterialRef get_glow_material() const { return glowplane->material; }
  void set_glow_plane_material(platform::MaterialRef material) { glowplane->material = std::move(material); }

  VisualInstance* star = nullptr;
  GlowPlane* glowplane = nullptr;

 private:
  StarControl* control_;
  QVTile* tile_ = nullptr;
};

// The stars of the board ("StarControl" under the board): the star materials of the map's two
// cloud colours at the star quality of the settings, their glow materials, the animation of their
// noise, and one star prop per star tile.
class StarControl : public VisualInstance, public StarHost, public MapInitListener {
 public:
  explicit StarControl(int starQuality);

  // The board, its two map colours, and the draws for stars of neither colour.
  void set_arena(const Arena* arena) { arena_ = arena; }
  void set_random(platform::Random* random) { random_ = random; }
  // The fog mask the materials get, the ones made already included (until then, values that show
  // everything).
  void set_fog(const FogMaskParams& fog);

  // Builds the materials for the board's colours and starts the animation.
  void map_initialized() override;
  bool is_initialized() const { return initialized_; }

  std::unique_ptr<platform::Node> new_star_to_tile(QVTile& tile) override;
  std::unique_ptr<Star> new_star();

  platform::MaterialRef get_material(int colorInt);
  platform::MaterialRef get_glow_material(int colorInt, const platform::MaterialRef& starMaterial = nullptr);

  // The star quality changed: new star materials that keep their grading and animation phase.
  void update_star_material_quality(int quality);
  int get_star_quality() const { return starQuality_; }

  // The per-frame step: the noise drivers advance and the glows turn to the camera.
  void animate(double delta, const glm::vec3& cameraPos);

  platform::MaterialRef starMat1, starMat2, glowMat1, glowMat2;
  StarAnimation star1noise1, star1noise2, star2noise1, star2noise2;

  // The star material path of a quality.
  static const char* material_path(int quality);

 protected:
  void _process(double delta) override;

 private:
  void apply_fog(platform::Material& material) const;
  static void apply_grading(platform::Material& material, int colorInt);
  static void copy_grading(platform::Material& to, const platform::Material& from);
  double draw();

  const Arena* arena_ = nullptr;
  platform::Random* random_ = nullptr;
  platform::Random ownRandom_;
  FogMaskParams fog_;
  int starQuality_;
  bool initialized_ = false;
};

}  // namespace qv
