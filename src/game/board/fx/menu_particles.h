#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/board/fx/emitter.h"
#include "game/board/game_camera.h"
#include "game/board/visual_instance.h"
#include "platform/core/random.h"
#include "platform/render/rendering_server.h"

namespace qv {

// The drifting squares behind the main menu: `totalParticles` coloured squares, born just above
// the top edge of the view of the sibling camera "Camera" at any depth between its near and far
// planes, that wander down along smoothly turning courses, grow more opaque with their distance
// from the camera and are reborn above the top once they leave the view. All squares are one mesh
// surface, rewritten every frame, farthest squares first. The node also turns its parent slowly
// about the vertical axis.
class MenuParticles : public VisualInstance {
 public:
  // One square.
  struct Particle {
    glm::vec4 color{1.0f};
    glm::mat4 trans{1.0f};  // its origin is the square's centre
    double speed = 0.0;
    glm::vec3 velocity{0.0f};
    glm::vec3 pVelocity{0.0f};
    double size = 0.0;  // half the edge length
    double courseTme = 0.0;
    double courseLength = 1.0;
    double minCourseLength = 0.8;
    double maxCourseLength = 1.6;
    double bottom = 0.0;  // lower limit of y
    double side = 0.0;    // limit of |x|
    int idx = 0;

    glm::vec3 centre() const { return glm::vec3(trans[3]); }
    void set_centre(const glm::vec3& c) { trans[3] = glm::vec4(c, 1.0f); }
    // Starts a new life of an edge length: the size, a course and a velocity straight down turned
    // by up to 0.3 radians (the running course time is kept).
    void reborn(platform::Random& random, double edgeLength);
    // One step; false once the square has left the view.
    bool step(double delta, platform::Random& random);
  };

  explicit MenuParticles(std::string name = "MenuParticles");

  std::vector<glm::vec4> colors1, colors2, colors3, colors4;
  std::vector<glm::vec4> colors;
  int totalParticles = 35;
  double minSpeed = 2.0, maxSpeed = 4.0;
  double minSize = 8.0, maxSize = 16.0;
  double minCourseLength = 0.8, maxCourseLength = 1.6;
  std::vector<Particle> particles;
  GameCamera* cam = nullptr;
  std::unique_ptr<QuadEmitter> emitter;

  // The size of the window the camera shows; a change is handled at the end of the frame.
  void set_viewport_size(glm::vec2 size);
  glm::vec2 get_viewport_size() const { return viewport_; }
  // The point of the mesh's space that the camera shows at a screen position, `depth` in front of
  // the camera.
  glm::vec3 edge_point(glm::vec2 screen, double depth) const;
  // The alpha of a square whose centre is at that point of the mesh's space.
  float alpha_at(const glm::vec3& centre) const;
  // Seeds the random numbers (they come from the clock otherwise) and starts over.
  void seed(std::uint64_t value);
  const platform::SurfaceArrays& arrays() const { return arrays_; }
  // Recomputes the emitter and the squares' limits for the current window size.
  void _on_resized();

 protected:
  void _ready() override;
  void _process(double delta) override;

 private:
  void start();
  void place_emitter();
  // Limits of a square at depth |z| for the current window: `side` and, when `setBottom`, `bottom`.
  void set_limits(Particle& p, bool fromResize) const;
  void respawn(Particle& p);
  void write(const Particle& p, int slot);
  platform::Random random_;
  platform::SurfaceArrays arrays_;
  std::shared_ptr<platform::MeshData> mesh_;
  glm::vec2 viewport_{1280.0f, 720.0f};
  bool resizePending_ = false;
  bool started_ = false;
};

// The 3D scene of the main menu ("MenuBackground"): the camera "Camera" and the particles
// "MenuParticles" under one node, drawn under the menu through draw().
class MenuBackground : public Spatial {
 public:
  static constexpr const char* NODE_NAME = "MenuBackground";
  explicit MenuBackground(std::string name = NODE_NAME);

  GameCamera* camera = nullptr;
  MenuParticles* particles = nullptr;

  // Sets the camera of the frame and submits the visible meshes of the scene.
  void draw(platform::RenderingServer& rendering, glm::ivec2 size);
};

// The menu background with its camera and palettes.
std::unique_ptr<MenuBackground> make_menu_background();

// Draws the 3D part of the current scene (a match's board or the main menu's background), if any.
void draw_scene_3d(platform::Node* scene, platform::RenderingServer& rendering, glm::ivec2 size);

}  // namespace qv
