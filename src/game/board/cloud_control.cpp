#include "game/board/cloud_control.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/common.hpp>
#include <glm/matrix.hpp>

#include "game/board/board_image.h"
#include "game/board/fog_control.h"
#include "game/board/resources.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/match/qv_math.h"
#include "game/match/qvtile.h"
#include "platform/render/rendering_server.h"

namespace qv {

namespace {

// The blur of the nebula: the raw image drawn over the blurred target at every pair of these
// shifts, each copy blended in with the weight that keeps a running mean. The shifts of half a
// pixel read neighbours half and half, so the haze spreads about half a tile round every cloud.
constexpr float BLUR_SHIFTS[] = {0.0f, -2.5f, 2.5f, -5.5f, 5.5f};
// What open space and the margin hold in the image: no cloud at all.
constexpr platform::Color CLEAR{0.0f, 0.0f, 0.0f, 1.0f};
// The brightness of a tile without a star is drawn from [low, high); star tiles glow brighter.
constexpr double FACTOR_LOW = 0.15;
constexpr double FACTOR_HIGH = 0.55;
constexpr double STAR_FACTOR = 1.3;

}  // namespace

// --- CloudBlocks ---------------------------------------------------------------------------------

CloudBlocks::CloudBlocks() : Node("CloudBlocks") { set_process(false); }

platform::Color CloudBlocks::tile_color(const QVTile& tile, double factor) {
  platform::Color c = QV::get_arena_color(tile.get_color());
  const float f = static_cast<float>(tile.has_star() ? STAR_FACTOR : factor);
  c.r *= f;
  c.g *= f;
  c.b *= f;
  c.a = 1.0f;
  return c;
}

std::array<glm::vec2, 6> CloudBlocks::hexagon(const QVTile& tile) const {
  const double w = control_ != nullptr ? control_->get_image_width() : 0.0;
  const double h = control_ != nullptr ? control_->get_image_height() : 0.0;
  return board_hexagon(tile, CloudControl::PIX_WIDTH, CloudControl::PIX_HEIGHT, w, h);
}

void CloudBlocks::draw(platform::Canvas& canvas) {
  if (arena_ == nullptr || !arena_->get_loaded()) return;
  platform::Random random(control_ != nullptr ? control_->nebula_seed() : 0, NEBULA_STREAM);
  for (const auto& tile : arena_->get_arena()) {
    if (!tile || tile->get_color() < 0) continue;
    // Every tile without a star draws its factor, so the draws follow the board's order.
    const double factor = tile->has_star() ? STAR_FACTOR : random.randf_range(FACTOR_LOW, FACTOR_HIGH);
    const std::array<glm::vec2, 6> corners = hexagon(*tile);
    canvas.draw_polygon(corners, tile_color(*tile, factor));
  }
}

// --- CloudPlane ----------------------------------------------------------------------------------

CloudPlane::CloudPlane() : VisualInstance("CloudPlane") { set_process(false); }

double CloudPlane::draw() { return (random_ ? *random_ : ownRandom_).randf(); }

void CloudPlane::create_plane(double size_x, double size_y) {
  const float sx = static_cast<float>(size_x);
  const float sy = static_cast<float>(size_y);
  platform::SurfaceArrays s;
  s.positions = {{0.0f, 0.0f, 0.0f}, {sx, 0.0f, 0.0f}, {0.0f, 0.0f, sy}, {sx, 0.0f, sy}};
  s.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  s.normals.assign(4, {0.0f, 1.0f, 0.0f});
  // Counter-clockwise seen from above.
  s.indices = {0, 2, 1, 1, 2, 3};
  auto plane = std::make_shared<platform::MeshData>();
  plane->add_surface(std::move(s));
  mesh = std::move(plane);
}

void CloudPlane::set_material(platform::MaterialRef m) {
  mat = std::move(m);
  material = mat;
  offset = {draw() * 512.0, draw() * 512.0};
  if (draw() < 0.5) {
    const double a = draw();
    const double b = draw();
    timeScale = {3.0 + 4.0 * a, 1.0 + 6.0 * b};
  } else {
    const double a = draw();
    const double b = draw();
    timeScale = {1.0 + 6.0 * a, 3.0 + 4.0 * b};
  }
  const double tx = draw();
  const double ty = draw();
  tme = {100.0 + 200.0 * tx, 100.0 + 200.0 * ty};
  xReverse = false;
  yReverse = false;
  perc = tme / maxTme;
  driftOffset_ = offset;
  set_shader_param("offset", glm::vec2(offset));
  drifting_ = mat != nullptr;
}

void CloudPlane::set_texture(platform::TextureRef tex) {
  texture = std::move(tex);
  set_shader_param("tex", texture);
  // A missing texture samples white: without an image there is nothing to show.
  set_visible(texture != nullptr);
}

void CloudPlane::drift(double delta) {
  if (!drifting_ || !std::isfinite(delta) || delta < 0.0) return;
  bool* reverse[2] = {&xReverse, &yReverse};
  for (int a = 0; a < 2; ++a) {
    tme[a] += delta * timeScale[a];
    if (maxTme[a] > 0.0 && tme[a] >= maxTme[a]) {
      tme[a] = std::fmod(tme[a], maxTme[a]);
      *reverse[a] = !*reverse[a];
      timeScale[a] = timeScale[1 - a] < 2.0 ? 3.0 + 3.0 * draw() : 1.0 + 6.0 * draw();
    }
    perc[a] = maxTme[a] > 0.0 ? tme[a] / maxTme[a] : 0.0;
    const double glide = *reverse[a] ? Math::fsmooth(maxTme[a], 0.0, perc[a]) : Math::fsmooth(0.0, maxTme[a], perc[a]);
    driftOffset_[a] = offset[a] + glide;
  }
  set_shader_param("offset", glm::vec2(driftOffset_));
  if (cloudQuality < Opts::QUALITY_HIGH) return;
  highTme += highTimeScale * delta;
  if (highMaxTme > 0.0 && highTme >= highMaxTme) {
    highTme = std::fmod(highTme, highMaxTme);
    highReverse = !highReverse;
  }
  const double t = highMaxTme > 0.0 ? highTme / highMaxTme : 0.0;
  const double swing = highReverse ? Math::fsmooth(highMaxTme, 0.0, t) : Math::fsmooth(0.0, highMaxTme, t);
  set_shader_param("time", static_cast<float>(swing));
}

void CloudPlane::set_shader_param(const std::string& name, const platform::ShaderValue& value) {
  if (mat) mat->set_shader_param(name, value);
  if (lightMat) lightMat->set_shader_param(name, value);
}

void CloudPlane::_process(double delta) { drift(delta); }

// --- CloudControl --------------------------------------------------------------------------------

CloudControl::CloudControl(int cloudQuality) : Node("CloudControl"), cloudQuality_(cloudQuality) {
  add_to_group("star_init_notify");
  set_process(false);
  plane = add_child(std::make_unique<CloudPlane>());
  plane->cloudQuality = cloudQuality;
  cloudView = add_child(std::make_unique<CloudView>("CloudView"));
  blocks = cloudView->add_child(std::make_unique<CloudBlocks>());
  blocks->set_control(this);
  cloudBlur = add_child(std::make_unique<CloudView>("CloudBlur"));
}

void CloudControl::set_arena(const Arena* arena) {
  arena_ = arena;
  if (blocks != nullptr) blocks->set_arena(arena);
}

void CloudControl::set_random(platform::Random* random) {
  random_ = random;
  plane->set_random(random);
}

std::uint64_t CloudControl::nebula_seed() const { return game_ != nullptr ? game_->get_rseed() : 0; }

const char* CloudControl::material_path(int quality) {
  switch (quality) {
    case Opts::QUALITY_LOW: return paths::CLOUD_LOW;
    case Opts::QUALITY_MED: return paths::CLOUD_MED;
    case Opts::QUALITY_HIGH: return paths::CLOUD_HIGH;
    case Opts::QUALITY_XHIGH: return paths::CLOUD_XHIGH;
    default: return paths::CLOUD_LOW;
  }
}

double CloudControl::get_image_width() const {
  return arena_ ? arena_->get_arena_tex_width(PIX_WIDTH, 2.0 * QV::TEX_PADDING) : 0.0;
}

double CloudControl::get_image_height() const {
  return arena_ ? arena_->get_arena_tex_height(PIX_HEIGHT, 2.0 * QV::TEX_PADDING) : 0.0;
}

void CloudControl::stars_initialized(platform::Node* /*starControl*/) {
  if (requested_ || arena_ == nullptr || !arena_->get_loaded()) return;
  requested_ = true;
  const int width = static_cast<int>(get_image_width());
  const int height = static_cast<int>(get_image_height());
  if (rendering_ != nullptr && width > 0 && height > 0) {
    // The raw image first: targets are drawn in the order they were made, so the blur reads the
    // painting of the same frame.
    cloudView->target = make_board_target(*rendering_, width, height, CLEAR, platform::RenderTarget::ClearMode::ALWAYS,
                                          [this](platform::Canvas& canvas) { blocks->draw(canvas); });
    cloudBlur->target = make_board_target(*rendering_, width, height, CLEAR, platform::RenderTarget::ClearMode::ALWAYS,
                                          [this](platform::Canvas& canvas) { draw_blur(canvas); });
  }
  // Under the board and its margin of `padding` tiles on every side.
  const double worldWidth = arena_->get_world_width();
  const double worldHeight = arena_->get_world_height();
  plane->create_plane(worldWidth + 2.0 * padding * QV::TILE_WIDTH, worldHeight + 2.0 * padding * QV::TILE_HEIGHT);
  plane->position = glm::vec3(static_cast<float>(-padding * QV::TILE_WIDTH), 0.0f,
                              static_cast<float>(-padding * QV::TILE_HEIGHT));
  frame = 0;
  counting_ = true;
  set_process(true);
}

void CloudControl::draw_blur(platform::Canvas& canvas) const {
  if (!cloudView || !cloudView->target) return;
  const platform::TextureRef raw = cloudView->target->get_texture();
  if (!raw) return;
  draw_mean_blur(canvas, *raw, BLUR_SHIFTS);
}

void CloudControl::count_frame() {
  if (!counting_) return;
  // Frames count once the blur has been drawn (the raw image is drawn before it in the same
  // frame): a frame run without drawing (a loading loop, a hidden window) must not hand the plane
  // an image that was never painted.
  if (cloudBlur != nullptr && cloudBlur->target &&
      cloudBlur->target->updateMode != platform::RenderTarget::UpdateMode::DISABLED)
    return;
  ++frame;
  if (frame < 2) return;
  counting_ = false;
  set_process(false);
  update_cloud_material_quality(cloudQuality_);
  // The targets have done their work: their images go at once, their nodes at the end of the
  // frame (or now, for a board outside the tree).
  for (CloudView** view : {&cloudView, &cloudBlur}) {
    if (*view == nullptr) continue;
    (*view)->target.reset();
    if (is_inside_tree()) {
      (*view)->queue_free();
    } else {
      remove_child(*view);
    }
    *view = nullptr;
  }
  blocks = nullptr;
  done_ = true;
}

void CloudControl::update_cloud_material_quality(int quality) {
  cloudQuality_ = quality;
  plane->cloudQuality = quality;
  // Before the image is taken the first material waits for it.
  if (!requested_ || counting_) return;
  const platform::MaterialRef base = ResourceRegistry::game().get_material(material_path(quality));
  if (!base) return;
  const platform::MaterialRef m = base->duplicate();
  if (arena_ != nullptr) {
    m->set_shader_param("uv_scale", glm::vec2(static_cast<float>(arena_->get_map_width() / 8.0),
                                              static_cast<float>(arena_->get_map_height() / 8.0)));
  }
  platform::TextureRef tex = plane->texture;
  if (!tex && rendering_ != nullptr && cloudBlur != nullptr && cloudBlur->target) {
    platform::Image image = cloudBlur->target->get_image();
    mark_cloud_reach(image, CLOUD_REACH);
    tex = rendering_->create_texture(image, true, false);
  }
  if (fog_ != nullptr) {
    m->set_shader_param("fogUnmapped", fog_->fogUnmapped);
    m->set_shader_param("fogMapped", fog_->fogMapped);
    m->set_shader_param("mask_tex", fog_->get_mask());
  }
  glm::vec2 texelSize(0.0f);
  if (tex && tex->get_width() > 0 && tex->get_height() > 0) {
    texelSize = {1.0f / static_cast<float>(tex->get_width()), 1.0f / static_cast<float>(tex->get_height())};
  }
  m->set_shader_param("texelSize", texelSize);
  m->set_shader_param("paddingWidth", static_cast<float>(texelSize.x * PIX_WIDTH * padding));
  m->set_shader_param("paddingHeight", static_cast<float>(texelSize.y * PIX_HEIGHT * padding));
  // The light: worked out on a target over the plane, the plane and its margin at a few texels a
  // tile, with this material's values (the image, the fog mask, the noise, the drift) under the
  // shader that works it out; the plane reads it.
  plane->lightMat = nullptr;
  lightTarget.reset();
  if (rendering_ != nullptr && arena_ != nullptr) {
    platform::MaterialRef light = m->duplicate();
    light->set_shader("cloud_light");
    const int perTile = light_texels_per_tile(quality);
    lightTarget = rendering_->create_render_target((arena_->get_map_width() + 2 * padding) * perTile,
                                                   (arena_->get_map_height() + 2 * padding) * perTile);
    lightTarget->updateMode = platform::RenderTarget::UpdateMode::ALWAYS;
    lightTarget->material = light;
    plane->lightMat = light;
    m->set_shader_param("light_tex", lightTarget->get_texture());
  }
  plane->set_material(m);
  plane->set_texture(tex);
  plane->set_process(true);
}

int CloudControl::light_texels_per_tile(int quality) { return quality >= Opts::QUALITY_XHIGH ? 12 : 8; }

void CloudControl::mark_cloud_reach(platform::Image& image, int reach) {
  if (image.empty()) return;
  const int w = image.width;
  const int h = image.height;
  reach = std::max(reach, 0);
  // Lit pixels, then spread along the rows and along the columns: a square of 2 reach + 1 a side.
  std::vector<std::uint8_t> lit(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < lit.size(); ++i) {
    const std::uint8_t* px = &image.rgba[i * 4];
    lit[i] = (px[0] | px[1] | px[2]) != 0 ? 1 : 0;
  }
  // A running count of lit pixels over the window, so each pass is linear in the pixels.
  auto spread = [reach](const std::uint8_t* in, std::uint8_t* out, int n, std::ptrdiff_t stride) {
    int count = 0;
    for (int i = 0; i < std::min(reach, n); ++i) count += in[i * stride];
    for (int i = 0; i < n; ++i) {
      if (i + reach < n) count += in[(i + reach) * stride];
      if (i - reach - 1 >= 0) count -= in[(i - reach - 1) * stride];
      out[i * stride] = count > 0 ? 1 : 0;
    }
  };
  std::vector<std::uint8_t> rows(lit.size());
  for (int y = 0; y < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    spread(&lit[row], &rows[row], w, 1);
  }
  for (int x = 0; x < w; ++x) spread(&rows[static_cast<std::size_t>(x)], &lit[static_cast<std::size_t>(x)], h, w);
  for (std::size_t i = 0; i < lit.size(); ++i) image.rgba[i * 4 + 3] = lit[i] ? 255 : 0;
}

void CloudControl::animate(double delta) {
  count_frame();
  plane->drift(delta);
}

void CloudControl::_process(double /*delta*/) { count_frame(); }

void CloudControl::frame_view(const platform::Camera3D& camera, glm::vec2 viewport) {
  if (!lightTarget || !plane->mesh || plane->mesh->get_surface_count() == 0) return;
  // The plane's far corner: its quad's last vertex.
  const glm::vec3 corner = plane->mesh->get_surface_arrays(0).positions.back();
  lightTarget->materialArea =
      area_in_view(camera, viewport, plane->get_draw_transform(), glm::vec2(corner.x, corner.z),
                   glm::ivec2(lightTarget->get_width(), lightTarget->get_height()), LIGHT_AREA_MARGIN);
  // Everything it is worked out with is set: the renderer may start on it while the interface is
  // still being recorded.
  if (rendering_ != nullptr) rendering_->draw_target_now(*lightTarget);
}

std::optional<platform::Rect2> CloudControl::area_in_view(const platform::Camera3D& camera, glm::vec2 viewport,
                                                          const glm::mat4& planeTransform, glm::vec2 size,
                                                          glm::ivec2 target, int margin) {
  if (!(viewport.x > 0.0f && viewport.y > 0.0f && size.x > 0.0f && size.y > 0.0f)) return std::nullopt;
  // The view is a convex pyramid: where it meets the plane lies within the points its four corner
  // rays meet the plane at, when all four do.
  const glm::mat4 toPlane = glm::inverse(planeTransform);
  const glm::vec3 origin(toPlane * glm::vec4(camera.project_ray_origin({0.0f, 0.0f}, viewport), 1.0f));
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  for (const glm::vec2 screen : {glm::vec2(0.0f), glm::vec2(viewport.x, 0.0f), glm::vec2(0.0f, viewport.y), viewport}) {
    const glm::vec3 dir(toPlane * glm::vec4(camera.project_ray_normal(screen, viewport), 0.0f));
    if (!(std::abs(dir.y) > 1e-7f)) return std::nullopt;
    const float t = -origin.y / dir.y;
    if (!(t > 0.0f)) return std::nullopt;
    const glm::vec3 hit = origin + dir * t;
    const glm::vec2 texel(hit.x / size.x * static_cast<float>(target.x), hit.z / size.y * static_cast<float>(target.y));
    lo = glm::min(lo, texel);
    hi = glm::max(hi, texel);
  }
  const glm::vec2 whole(target);
  lo = glm::clamp(glm::floor(lo) - static_cast<float>(margin), glm::vec2(0.0f), whole);
  hi = glm::clamp(glm::ceil(hi) + static_cast<float>(margin), glm::vec2(0.0f), whole);
  return platform::Rect2{lo, glm::max(hi - lo, glm::vec2(0.0f))};
}

}  // namespace qv
