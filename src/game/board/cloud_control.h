#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/board/visual_instance.h"
#include "game/generation/board_hosts.h"
#include "game/match/arena.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/material.h"
#include "platform/render/render_target.h"

namespace platform {
class RenderingServer;
}

namespace qv {

class CloudControl;
class FogControl;
class Game;
class QVTile;

// The painter of the raw nebula ("CloudView/CloudBlocks"): one hexagon per cloud tile in its map
// colour, at a random brightness (star tiles brighter); open space stays as cleared. The
// brightness is drawn from a source of its own, seeded with the control's nebula seed at every
// paint, so a board rebuilt from a save gets the nebula it had, whatever was drawn before.
class CloudBlocks : public platform::Node {
 public:
  CloudBlocks();

  // Nothing while the board is not loaded; otherwise every cloud tile, column by column.
  void draw(platform::Canvas& canvas);
  // The six corners of a tile's hexagon, in image pixels.
  std::array<glm::vec2, 6> hexagon(const QVTile& tile) const;
  // The colour a cloud tile is painted with, given the random factor of a tile without a star.
  static platform::Color tile_color(const QVTile& tile, double factor);

  void set_control(const CloudControl* control) { control_ = control; }
  void set_arena(const Arena* arena) { arena_ = arena; }

  // The stream of the brightness draws, apart from the match's other draws of the same seed.
  static constexpr std::uint64_t NEBULA_STREAM = 0x6e6562756c61;

 private:
  const CloudControl* control_ = nullptr;
  const Arena* arena_ = nullptr;
};

// A holder of one off-screen target of the nebula ("CloudView", "CloudBlur").
class CloudView : public platform::Node {
 public:
  explicit CloudView(std::string name) : Node(std::move(name)) {}
  platform::RenderTargetRef target;
};

// The flat plane the nebula lies on ("CloudPlane"), under the whole board and its margin. Once it
// has its material it drifts the material's texture offset slowly back and forth on each axis,
// and at the higher qualities swings its "time" too.
class CloudPlane : public VisualInstance {
 public:
  CloudPlane();

  platform::MaterialRef mat;
  // The material of the light's target (cloud_light): it drifts with the plane's.
  platform::MaterialRef lightMat;
  platform::TextureRef texture;
  glm::dvec2 offset{0.0};
  glm::dvec2 timeScale{0.0};
  glm::dvec2 tme{0.0};
  glm::dvec2 maxTme{562.0, 562.0};
  bool xReverse = false;
  bool yReverse = false;
  glm::dvec2 perc{0.0};
  double highTimeScale = 7.0;
  double highTme = 205.0;
  double highMaxTme = 762.0;
  bool highReverse = false;
  // The cloud quality the drift runs at: below QUALITY_HIGH "time" stays as it is.
  int cloudQuality = 0;

  // One quad in the plane y = 0, facing up, from (0, 0, 0) to (size_x, 0, size_y). Texture
  // coordinates follow the rows of the nebula image: v = 0 at z = 0, the board's north margin,
  // as row 0 of every image and render target of ours.
  void create_plane(double size_x, double size_y);
  // Applies the material and restarts the drift from a new random offset and speeds.
  void set_material(platform::MaterialRef material);
  // Hands the image to the material as "tex"; without one the plane is hidden.
  void set_texture(platform::TextureRef tex);

  // One step of the drift; nothing until the plane has its material.
  void drift(double delta);
  bool is_drifting() const { return drifting_; }
  // The offset handed to the material now.
  glm::dvec2 get_drift_offset() const { return driftOffset_; }

  void set_random(platform::Random* random) { random_ = random; }

 protected:
  void _process(double delta) override;

 private:
  double draw();
  // Sets a value of the plane's material and of its light's, which read the same values.
  void set_shader_param(const std::string& name, const platform::ShaderValue& value);

  platform::Random* random_ = nullptr;
  platform::Random ownRandom_;
  glm::dvec2 driftOffset_{0.0};
  bool drifting_ = false;
};

// The dust clouds of the board ("CloudControl" under the board). When the stars stand it paints
// every cloud tile into an off-screen image twelve pixels a tile across (the fog mask's layout
// at twice its scale), blurs it into a second target, and two frames later copies the blurred
// image into a plain texture on "CloudPlane" and frees both targets. From then on only the cloud
// material's parameters change.
class CloudControl : public platform::Node, public StarsInitListener {
 public:
  static constexpr int padding = 2;
  static constexpr double PIX_WIDTH = 12.0;
  static constexpr double PIX_HEIGHT = 10.3923;

  explicit CloudControl(int cloudQuality);

  int frame = 0;
  CloudPlane* plane = nullptr;
  CloudBlocks* blocks = nullptr;
  // The two targets, until the image is taken (null without a renderer, and after).
  CloudView* cloudView = nullptr;
  CloudView* cloudBlur = nullptr;
  // The clouds' light over the plane, worked out every frame at a few texels a tile (the plane's
  // shader reads it as "light_tex"); made with the plane's material, null without a renderer.
  platform::RenderTargetRef lightTarget;

  void set_arena(const Arena* arena);
  void set_fog(const FogControl* fog) { fog_ = fog; }
  // The renderer the targets and the texture are made with; without one the plane gets its
  // material but no image.
  void set_rendering(platform::RenderingServer* rendering) { rendering_ = rendering; }
  // The source of the plane's drift.
  void set_random(platform::Random* random);
  // The match whose seed the nebula's brightness follows (none: seed 0).
  void set_game(const Game* game) { game_ = game; }
  std::uint64_t nebula_seed() const;

  // The stars stand: asks for the image. Once per match.
  void stars_initialized(platform::Node* starControl) override;
  bool is_requested() const { return requested_; }
  // The image has been taken and the targets are gone.
  bool is_done() const { return done_; }

  // A new material for the quality; the image is kept once there is one.
  void update_cloud_material_quality(int quality);
  int get_cloud_quality() const { return cloudQuality_; }

  // The image's size in pixels as computed (the targets take the whole pixels).
  double get_image_width() const;
  double get_image_height() const;

  // The frame step of the control and of its plane, for a board outside the tree.
  void animate(double delta);

  // The camera the frame is drawn with: the light is worked out only where the plane is in view,
  // and from now on (its values are all set for the frame).
  void frame_view(const platform::Camera3D& camera, glm::vec2 viewport);
  // The part of a target laid over a plane (the plane's local quad from (0, 0, 0) to (size.x, 0,
  // size.y), placed by `planeTransform`) that a camera sees, in the target's pixels, `margin`
  // pixels wider on every side and clipped to the target (empty when the plane is out of view);
  // nothing when a corner of the view does not meet the plane, so that all of it may show.
  static std::optional<platform::Rect2> area_in_view(const platform::Camera3D& camera, glm::vec2 viewport,
                                                     const glm::mat4& planeTransform, glm::vec2 size,
                                                     glm::ivec2 target, int margin);
  // Texels kept around the light's part in view: one for the filtered lookup, one for rounding.
  static constexpr int LIGHT_AREA_MARGIN = 2;

  // The cloud material path of a quality.
  static const char* material_path(int quality);

  // How far, in image pixels, the light of a texel may come from: the largest swirl (5 image
  // pixels, at the highest quality) and a pixel for each of the two filtered lookups of the image.
  static constexpr int CLOUD_REACH = 7;
  // The light's texels a tile across, by quality: the nebula image has 12 pixels a tile, blurred
  // over half a tile; the noise's finest layer has a cell in about two thirds of a tile at the
  // high quality, a third at the highest.
  static int light_texels_per_tile(int quality);
  // Sets the alpha of every pixel of the nebula image to 255 where some pixel within `reach` on
  // each axis holds light, else 0: the shader skips the pixels that could only add nothing.
  static void mark_cloud_reach(platform::Image& image, int reach);

 protected:
  void _process(double delta) override;

 private:
  void count_frame();
  void draw_blur(platform::Canvas& canvas) const;

  const Arena* arena_ = nullptr;
  const FogControl* fog_ = nullptr;
  const Game* game_ = nullptr;
  platform::RenderingServer* rendering_ = nullptr;
  platform::Random* random_ = nullptr;
  int cloudQuality_;
  bool requested_ = false;
  bool counting_ = false;
  bool done_ = false;
};

}  // namespace qv
