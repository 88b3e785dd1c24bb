/*
 * Builds, moves and draws the squares behind the main menu. start() picks a palette, lays an
 * emitter along the top edge of the camera's view and fills one vertex array; _process() then
 * steps each square, respawns those that left the view and hands the whole array to the mesh
 * again. Emitter, limits and opacity derive from the camera and the stored window size, so a
 * resize recomputes the first two while the squares keep their places. The drawing half walks the
 * scene's nodes and submits their visible meshes with accumulated transforms.
 */
#include "game/board/fx/menu_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/board/board_view.h"
#include "game/foundation/math_combat.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"

namespace qv {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

// Leaves z alone, which is why a square keeps its depth for its whole life.
glm::vec3 turn_about_z(const glm::vec3& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c), v.z};
}

template <typename T>
const T& pick(const std::vector<T>& list, platform::Random& random) {
  // The list must not be empty, or the range would run from 0 to -1.
  return list[static_cast<std::size_t>(random.randi_range(0, static_cast<std::int64_t>(list.size()) - 1))];
}

}  // namespace

// --- MenuParticles::Particle ---

void MenuParticles::Particle::reborn(platform::Random& random, double edgeLength) {
  size = edgeLength / 2.0;
  courseLength = random.randf_range(minCourseLength, maxCourseLength);
  // `speed` must be set before this call. Both velocities start equal, so the square follows a
  // straight line until step() picks a new direction.
  velocity = turn_about_z(glm::vec3(0.0f, static_cast<float>(-speed), 0.0f), random.randf_range(-0.3, 0.3));
  pVelocity = velocity;
}

bool MenuParticles::Particle::step(double delta, platform::Random& random) {
  courseTme += delta;
  if (courseTme >= courseLength) {
    // Drops whole courses and keeps the remainder, so a long frame turns the square just once: a
    // time of 2.5 with a course length of 1.0 leaves 0.5.
    courseTme -= std::floor(courseTme / courseLength) * courseLength;
    courseLength = random.randf_range(minCourseLength, maxCourseLength);
    pVelocity = velocity;
    velocity = turn_about_z(velocity, random.randf_range(-0.9, 0.9));
  }
  // Blends from the old course's velocity to the new one, so the direction changes gradually.
  const glm::vec3 v = MathCombat::fsmooth(pVelocity, velocity, courseTme / courseLength);
  const glm::vec3 c = centre() + v * static_cast<float>(delta);
  set_centre(c);
  // `bottom` is the negated height of birth, so -bottom is the upper limit, with half an edge of
  // slack. A square born at y = 20 leaves above 20 + size or below -20.
  return !(c.y > -bottom + size || c.y < bottom || std::abs(c.x) > side);
}

// --- MenuParticles ---

MenuParticles::MenuParticles(std::string name) : VisualInstance(std::move(name)), random_(platform::Random::entropy_seed()) {
  auto m = std::make_shared<platform::Material>("unlit");
  m->blend = platform::BlendMode::ALPHA;
  m->cull = platform::CullMode::NONE;
  // The squares are blended over each other in array order, so they must not block one another
  // through the depth buffer.
  m->depthWrite = false;
  material = std::move(m);
}

void MenuParticles::_ready() {
  cam = get_parent() ? get_parent()->get_node_as<GameCamera>("Camera") : nullptr;
  if (platform::Gui* gui = platform::Gui::of(get_tree())) {
    const glm::vec2 size = gui->get_viewport_size();
    if (size.x > 0.0f && size.y > 0.0f) viewport_ = size;
  }
  if (!started_) start();
}

void MenuParticles::seed(std::uint64_t value) {
  random_.seed(value);
  start();
}

glm::vec3 MenuParticles::edge_point(glm::vec2 screen, double depth) const {
  if (!cam) return glm::vec3(0.0f);
  const platform::Camera3D camera = cam->get_camera3d();
  const glm::vec3 origin = camera.project_ray_origin(screen, viewport_);
  const glm::vec3 normal = camera.project_ray_normal(screen, viewport_);
  const float along = glm::dot(normal, camera.get_forward());
  // The ray is longer than the depth by 1 / cosine of its angle to the view axis: for a depth of
  // 10 and a cosine of 0.8 the point lies 12.5 along it. A cosine near zero or below is replaced
  // by 1 to keep the division finite.
  const glm::vec3 world = origin + normal * static_cast<float>(depth / (along > 1e-6f ? along : 1.0f));
  return glm::vec3(glm::inverse(get_global_transform()) * glm::vec4(world, 1.0f));
}

float MenuParticles::alpha_at(const glm::vec3& centre) const {
  if (!cam) return 1.0f;
  const glm::vec3 eye = glm::vec3(glm::inverse(get_global_transform()) * glm::vec4(cam->get_global_position(), 1.0f));
  const double nearLimit = cam->near + 1.0, farLimit = cam->far - 1.0;
  // Rises linearly from 0 at near + 1 to 1 at far - 1; with planes at 1 and 160, a square 80.5
  // away gets 78.5 / 157 = 0.5.
  const double a = (glm::distance(centre, eye) - nearLimit) / (farLimit - nearLimit);
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

void MenuParticles::place_emitter() {
  const double nearDepth = cam ? cam->near + 1.0 : 1.0;
  const double farDepth = cam ? cam->far - 1.0 : 100.0;
  const glm::vec2 topLeft(0.0f, 0.0f), topRight(viewport_.x, 0.0f);
  const glm::vec3 p4 = edge_point(topLeft, nearDepth), p2 = edge_point(topLeft, farDepth);
  const glm::vec3 p3 = edge_point(topRight, farDepth), p1 = edge_point(topRight, nearDepth);
  // Lifts the emitter by half the largest edge, so that even the biggest square starts above the
  // view's edge.
  const glm::vec3 offset(0.0f, static_cast<float>(maxSize * 0.5), 0.0f);
  if (emitter) {
    emitter->p1 = p1;
    emitter->p2 = p2;
    emitter->p3 = p3;
    emitter->p4 = p4;
    emitter->location = offset;
  } else {
    emitter = std::make_unique<QuadEmitter>(random_, p1, p2, p3, p4, offset);
  }
}

// Needs the centre to be set, since its |z| is taken as the depth in front of the camera. On a
// birth the caller sets `bottom` from the birth height; a resize derives that height from the
// corner instead.
void MenuParticles::set_limits(Particle& p, bool fromResize) const {
  const glm::vec3 corner = edge_point({0.0f, 0.0f}, std::abs(p.centre().z));
  p.side = std::abs(corner.x) + maxSize * 0.5;
  if (fromResize) p.bottom = -corner.y - maxSize * 0.5;
}

void MenuParticles::start() {
  started_ = true;
  std::vector<const std::vector<glm::vec4>*> palettes;
  for (const auto* palette : {&colors1, &colors2, &colors3, &colors4})
    if (!palette->empty()) palettes.push_back(palette);
  // One palette serves all squares until the next start(); with all four empty they are white.
  colors = palettes.empty() ? std::vector<glm::vec4>{glm::vec4(1.0f)} : *pick(palettes, random_);
  place_emitter();
  particles.clear();
  arrays_ = platform::SurfaceArrays{};
  const int n = std::max(totalParticles, 0);
  for (int i = 0; i < n; ++i) {
    glm::vec3 at = emitter->get_point();
    Particle p;
    p.minCourseLength = minCourseLength;
    p.maxCourseLength = maxCourseLength;
    p.bottom = -at.y;
    p.set_centre(at);
    set_limits(p, false);
    // Only the first fill scatters squares over the full height, so the view does not start empty;
    // respawn() leaves them at the top. `bottom` and `side` are taken before this, from the birth
    // point.
    at.y = static_cast<float>(random_.randf_range(p.bottom, at.y));
    p.set_centre(at);
    p.color = pick(colors, random_);
    p.speed = random_.randf_range(minSpeed, maxSpeed);
    p.reborn(random_, random_.randf_range(minSize, maxSize));
    p.idx = i;
    particles.push_back(p);
    for (int k = 0; k < 4; ++k) {
      arrays_.positions.emplace_back(0.0f);
      arrays_.normals.emplace_back(0.0f, 0.0f, 1.0f);
      arrays_.colors.push_back(p.color);
    }
    for (const glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) arrays_.uvs.push_back(uv);
    const auto b = static_cast<std::uint32_t>(4 * i);
    for (const std::uint32_t k : {0u, 1u, 3u, 2u, 3u, 1u}) arrays_.indices.push_back(b + k);
  }
  for (int i = 0; i < n; ++i) write(particles[static_cast<std::size_t>(i)], i);
  mesh_ = std::make_shared<platform::MeshData>();
  mesh_->add_surface(arrays_);
  mesh = mesh_;
}

void MenuParticles::write(const Particle& p, int slot) {
  const auto b = static_cast<std::size_t>(4 * slot);
  const glm::vec3 c = p.centre();
  const auto s = static_cast<float>(p.size);
  arrays_.positions[b + 0] = c + glm::vec3(s, -s, 0.0f);
  arrays_.positions[b + 1] = c + glm::vec3(-s, -s, 0.0f);
  arrays_.positions[b + 2] = c + glm::vec3(-s, s, 0.0f);
  arrays_.positions[b + 3] = c + glm::vec3(s, s, 0.0f);
  glm::vec4 colour = p.color;
  colour.a = alpha_at(c);
  for (std::size_t k = 0; k < 4; ++k) arrays_.colors[b + k] = colour;
}

void MenuParticles::respawn(Particle& p) {
  glm::vec3 at = emitter->get_point();
  p.set_centre(at);
  p.bottom = -at.y;
  set_limits(p, false);
  p.color = pick(colors, random_);
  p.speed = random_.randf_range(minSpeed, maxSpeed);
  p.reborn(random_, random_.randf_range(minSize, maxSize));
}

void MenuParticles::_process(double delta) {
  if (!started_) start();
  // One degree per second. The camera is a child of the same parent and turns along, so the limits
  // stay valid.
  if (auto* parent = dynamic_cast<Spatial*>(get_parent())) parent->rotation.y -= static_cast<float>(delta * DEG);
  bool reborn = false;
  for (Particle& p : particles) {
    if (p.step(delta, random_)) continue;
    respawn(p);
    p.step(delta, random_);
    reborn = true;
  }
  // Depth changes only on a rebirth, so the order needs renewing only then. The stable sort keeps
  // squares of equal depth from swapping places.
  if (reborn) {
    std::stable_sort(particles.begin(), particles.end(), [](const Particle& a, const Particle& b) {
      return std::abs(a.centre().z) > std::abs(b.centre().z);
    });
  }
  for (std::size_t i = 0; i < particles.size(); ++i) {
    particles[i].idx = static_cast<int>(i);
    write(particles[i], static_cast<int>(i));
  }
  if (mesh_ && mesh_->get_surface_count() > 0) mesh_->set_surface(0, arrays_);
}

void MenuParticles::set_viewport_size(glm::vec2 size) {
  if (size.x <= 0.0f || size.y <= 0.0f || size == viewport_) return;
  viewport_ = size;
  // Several changes within a frame lead to one deferred recomputation, which reads the latest
  // size.
  if (resizePending_) return;
  resizePending_ = true;
  if (platform::SceneTree* tree = get_tree()) tree->call_deferred(*this, [this] { _on_resized(); });
  else _on_resized();
}

void MenuParticles::_on_resized() {
  resizePending_ = false;
  place_emitter();
  // Squares that are now outside their limits are respawned after their next step.
  for (Particle& p : particles) set_limits(p, true);
}

// --- MenuBackground ---

MenuBackground::MenuBackground(std::string name) : Spatial(std::move(name)) {}

namespace {

void submit(const platform::Node& node, const glm::mat4& parent, platform::RenderingServer& rendering) {
  glm::mat4 transform = parent;
  if (const auto* visual = dynamic_cast<const VisualInstance*>(&node)) {
    // An invisible node hides its whole subtree, as its children are not visited.
    if (!visual->is_visible()) return;
    transform = parent * visual->get_draw_transform();
    if (visual->mesh && visual->material) rendering.draw_mesh(visual->mesh, visual->material, transform);
  } else if (const auto* spatial = dynamic_cast<const Spatial*>(&node)) {
    transform = parent * spatial->get_transform();
  }
  for (int i = 0; i < node.get_child_count(); ++i) submit(*node.get_child(i), transform, rendering);
}

}  // namespace

void MenuBackground::draw(platform::RenderingServer& rendering, glm::ivec2 size) {
  if (!camera) return;
  if (particles) particles->set_viewport_size(glm::vec2(size));
  rendering.set_camera(camera->get_camera3d());
  submit(*this, glm::mat4(1.0f), rendering);
}

std::unique_ptr<MenuBackground> make_menu_background() {
  auto scene = std::make_unique<MenuBackground>();
  // The name matters: MenuParticles looks its camera up as "Camera" under the common parent.
  auto* camera = scene->add_child(std::make_unique<GameCamera>("Camera"));
  camera->fov = 70.0f;
  camera->near = 1.0f;
  camera->far = 160.0f;
  scene->camera = camera;
  auto particles = std::make_unique<MenuParticles>();
  // Four quiet palettes of the night sky, dark enough that the menu's text stays readable over them.
  const auto rgb = [](float r, float g, float b) { return glm::vec4(r, g, b, 1.0f); };
  particles->colors1 = {rgb(0.10f, 0.18f, 0.42f), rgb(0.14f, 0.24f, 0.50f), rgb(0.08f, 0.28f, 0.40f), rgb(0.20f, 0.20f, 0.45f)};
  particles->colors2 = {rgb(0.24f, 0.12f, 0.40f), rgb(0.30f, 0.16f, 0.46f), rgb(0.16f, 0.12f, 0.36f), rgb(0.36f, 0.14f, 0.34f)};
  particles->colors3 = {rgb(0.06f, 0.26f, 0.26f), rgb(0.08f, 0.32f, 0.24f), rgb(0.10f, 0.22f, 0.34f), rgb(0.05f, 0.30f, 0.32f)};
  particles->colors4 = {rgb(0.34f, 0.24f, 0.08f), rgb(0.26f, 0.16f, 0.34f), rgb(0.10f, 0.22f, 0.44f), rgb(0.30f, 0.12f, 0.14f)};
  scene->particles = scene->add_child(std::move(particles));
  return scene;
}

void draw_scene_3d(platform::Node* scene, platform::RenderingServer& rendering, glm::ivec2 size) {
  if (!scene) return;
  if (auto* view = scene->get_node_as<BoardView>("BoardView")) view->draw(rendering, size);
  else if (auto* background = scene->get_node_as<MenuBackground>(MenuBackground::NODE_NAME)) background->draw(rendering, size);
}

}  // namespace qv
