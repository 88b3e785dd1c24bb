/*
 * Paints the interface's pictures in code and hands them out by texture path. hud_picture looks a
 * path up in its cache; on a miss make_picture compares it with the known paths and runs the
 * matching painter, which lays shapes on a Raster and turns that into a texture. The path builders
 * also serve in that comparison, so a path taken from them leads back to its picture. Beside this
 * stand a frame panel coloured through a style name, two shared bar styles, and the projection of
 * world points onto a screen area.
 */
#include "game/ui/hud_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

#include "game/board/camera_control.h"
#include "game/board/game_camera.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "platform/ui/gui.h"
#include "game/ui/styles.h"
#include "platform/io/log.h"

namespace qv {

namespace {

using platform::Color;
using Point = std::array<float, 2>;
// Whether a point (picture pixels, y down) lies inside a shape.
using Shape = std::function<bool(float, float)>;

// A picture being painted: shapes are laid over each other, each covering its pixels by the share
// of 4 x 4 samples inside it.
class Raster {
 public:
  // Starts transparent: what no shape covers shows what lies behind the picture.
  Raster(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Color{0.0f, 0.0f, 0.0f, 0.0f}) {}

  // Samples sit at 0.125, 0.375, 0.625 and 0.875 within a pixel, so an edge on a whole number
  // splits no pixel: a rectangle from 15 to 17 fills columns 15 and 16 completely. Slanted and
  // round edges get shares between 1/16 and 15/16, which smooths them. Later fills cover earlier
  // ones, so the order of calls is the order of layers.
  void fill(const Shape& inside, Color c) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
        if (hits == 0) continue;
        blend(px_[static_cast<std::size_t>(y * w_ + x)], c, static_cast<float>(hits) / 16.0f);
      }
    }
  }

  platform::ImageTextureRef picture() const {
    platform::Image image(w_, h_);
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const Color& c = px_[static_cast<std::size_t>(y * w_ + x)];
        image.set_pixel(x, y, {platform::to_byte(c.r), platform::to_byte(c.g), platform::to_byte(c.b), platform::to_byte(c.a)});
      }
    }
    return platform::ImageTexture::from_image(std::move(image), true);
  }

 private:
  // Source-over blending with colours kept unmultiplied by alpha, hence the division by the
  // resulting alpha. White at coverage 0.5 over an empty pixel stays pure white with alpha 0.5;
  // over opaque black it becomes mid grey with alpha 1.
  static void blend(Color& dst, Color src, float coverage) {
    const float a = src.a * coverage;
    const float out = a + dst.a * (1.0f - a);
    // Both layers fully transparent: there is no colour to work out, and the divisions below would
    // be by zero.
    if (out <= 0.0f) return;
    dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / out;
    dst.a = out;
  }

  int w_;
  int h_;
  // Row by row from the top, pixel (x, y) at y * w_ + x.
  std::vector<Color> px_;
};

// Compares squared distances, which spares a square root for each of the 16 samples of a pixel.
Shape circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ring(float cx, float cy, float r0, float r1) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= r0 * r0 && d <= r1 * r1;
  };
}

Shape rect(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// Even-odd test: each edge crossed to the right of the point flips the answer. For the triangle
// (32, 8), (58, 52), (6, 52) and the point (32, 30), the slanted edges meet that height at x = 45
// and x = 19; just the first lies to the right, so the point is inside. Corners may run in either
// direction, and the outline closes itself from the last corner to the first.
Shape polygon(std::vector<Point> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto& a = pts[i];
      const auto& b = pts[j];
      // The first condition also guards the division: it holds just when the two ends lie on
      // different sides of y, so b[1] - a[1] can't be zero, and horizontal edges are skipped.
      if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
    }
    return in;
  };
}

Shape minus(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

// A regular polygon of n corners around (cx, cy), the first corner at `start` radians.
std::vector<Point> regular(int n, float cx, float cy, float r, float start) {
  std::vector<Point> pts;
  for (int i = 0; i < n; ++i) {
    // With y pointing down, growing angles run clockwise on the screen. Six corners of radius 26
    // around (32, 32) from angle 0 start at (58, 32) and go on to about (45, 54.5), which gives a
    // hexagon with flat top and bottom.
    const float a = start + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return pts;
}

const Color ICON_LIGHT{0.92f, 0.96f, 1.0f, 1.0f};
const Color ICON_SHADE{0.55f, 0.72f, 0.95f, 1.0f};

// Unit icons, 64 x 64, light shapes for the dark inside of a frame.
platform::ImageTextureRef unit_icon(int type) {
  Raster r(64, 64);
  switch (type) {
    case QV::UNIT_COMMAND_STATION:
      r.fill(polygon(regular(6, 32, 32, 26, 0.0f)), ICON_SHADE);
      // The smaller dark hexagon covers the middle of the first one and leaves its rim; the ring
      // and the bar have to come after it or they would be hidden.
      r.fill(polygon(regular(6, 32, 32, 20, 0.0f)), {0.1f, 0.14f, 0.22f, 1.0f});
      r.fill(ring(32, 32, 9, 14), ICON_LIGHT);
      r.fill(rect(30, 6, 34, 58), ICON_LIGHT);
      break;
    case QV::UNIT_NIGHTHAWK:
      r.fill(polygon({{32, 6}, {48, 56}, {32, 46}, {16, 56}}), ICON_LIGHT);
      break;
    case QV::UNIT_GAUMOND:
      r.fill(polygon({{32, 8}, {58, 52}, {6, 52}}), ICON_SHADE);
      r.fill(circle(32, 38, 9), ICON_LIGHT);
      break;
    case QV::UNIT_THANANOS:
      r.fill(polygon({{32, 4}, {46, 24}, {46, 58}, {18, 58}, {18, 24}}), ICON_LIGHT);
      r.fill(rect(6, 30, 16, 56), ICON_SHADE);
      r.fill(rect(48, 30, 58, 56), ICON_SHADE);
      break;
    case QV::UNIT_AURORA:
      r.fill(polygon({{32, 6}, {44, 32}, {32, 58}, {20, 32}}), ICON_LIGHT);
      r.fill(polygon({{18, 26}, {4, 46}, {18, 40}}), ICON_SHADE);
      r.fill(polygon({{46, 26}, {60, 46}, {46, 40}}), ICON_SHADE);
      break;
    case QV::UNIT_CARGOSHIP:
      r.fill(rect(14, 12, 50, 54), ICON_SHADE);
      r.fill(rect(18, 18, 46, 26), ICON_LIGHT);
      r.fill(rect(18, 30, 46, 38), ICON_LIGHT);
      r.fill(rect(18, 42, 46, 50), ICON_LIGHT);
      break;
    default:  // the MPA: a crate
      r.fill(rect(12, 12, 52, 52), {0.95f, 0.75f, 0.25f, 1.0f});
      // Cutting the inner square out of the outer one leaves a frame 4 pixels wide, so the crate's
      // face painted before it stays visible.
      r.fill(minus(rect(12, 12, 52, 52), rect(16, 16, 48, 48)), {0.55f, 0.38f, 0.1f, 1.0f});
      r.fill(polygon({{16, 20}, {20, 16}, {48, 44}, {44, 48}}), {0.55f, 0.38f, 0.1f, 1.0f});
      break;
  }
  return r.picture();
}

// The colour is translucent, so overlaps grow denser: one circle gives alpha 0.75, two give 0.75 +
// 0.75 * 0.25, about 0.94. That shades the cloud without further colours.
void paint_cloud(Raster& r) {
  const Color c{0.55f, 0.4f, 0.85f, 0.75f};
  r.fill(circle(22, 36, 16), c);
  r.fill(circle(40, 30, 18), c);
  r.fill(circle(34, 44, 14), c);
}

void paint_asteroids(Raster& r) {
  r.fill(circle(22, 24, 10), {0.62f, 0.55f, 0.48f, 1.0f});
  r.fill(circle(42, 38, 12), {0.52f, 0.46f, 0.4f, 1.0f});
  r.fill(circle(22, 48, 6), {0.7f, 0.64f, 0.56f, 1.0f});
}

void paint_star(Raster& r) {
  // A faint halo at a quarter of full opacity goes down first, then the eight-cornered star with
  // its rays, and the bright core last.
  r.fill(circle(32, 32, 24), {1.0f, 0.85f, 0.3f, 0.25f});
  r.fill(polygon({{32, 4}, {36, 28}, {60, 32}, {36, 36}, {32, 60}, {28, 36}, {4, 32}, {28, 28}}), {1.0f, 0.92f, 0.5f, 1.0f});
  r.fill(circle(32, 32, 11), {1.0f, 0.98f, 0.85f, 1.0f});
}

platform::ImageTextureRef terrain(TerrainPicture kind) {
  Raster r(64, 64);
  const bool cloud = kind == TerrainPicture::Cloud || kind == TerrainPicture::AsteroidsInCloud ||
                     kind == TerrainPicture::StarInCloud;
  // The cloud goes down first so that asteroids or a star stand in front of it; the combined kinds
  // reuse the same painters on one raster.
  if (cloud) paint_cloud(r);
  if (kind == TerrainPicture::Asteroids || kind == TerrainPicture::AsteroidsInCloud) paint_asteroids(r);
  if (kind == TerrainPicture::Star || kind == TerrainPicture::StarInCloud) paint_star(r);
  return r.picture();
}

// Attribute icons, 32 x 32.
platform::ImageTextureRef attribute_icon(std::string_view kind, IconSet set) {
  // The set decides the colour alone, the shapes are common to all sets. Grey is also translucent,
  // so what lies behind the icon shows through.
  const Color c = set == IconSet::Light ? Color{0.12f, 0.3f, 0.7f, 1.0f}
                  : set == IconSet::Dark ? Color{0.45f, 0.95f, 0.6f, 1.0f}
                                         : Color{0.5f, 0.5f, 0.52f, 0.55f};
  Raster r(32, 32);
  if (kind == "shield") {
    r.fill(polygon({{16, 2}, {29, 7}, {27, 20}, {16, 30}, {5, 20}, {3, 7}}), c);
  } else if (kind == "arrow") {
    r.fill(polygon({{4, 12}, {18, 12}, {18, 4}, {30, 16}, {18, 28}, {18, 20}, {4, 20}}), c);
  } else if (kind == "asteroids") {
    r.fill(circle(11, 12, 7), c);
    r.fill(circle(22, 22, 8), c);
  } else if (kind == "clouds") {
    r.fill(circle(11, 19, 8), c);
    r.fill(circle(20, 14, 9), c);
    r.fill(rect(6, 19, 27, 26), c);
  } else if (kind == "crosshair") {
    r.fill(ring(16, 16, 8, 11), c);
    r.fill(rect(15, 1, 17, 31), c);
    r.fill(rect(1, 15, 31, 17), c);
  } else {  // star
    r.fill(polygon({{16, 1}, {20, 12}, {31, 12}, {22, 19}, {26, 30}, {16, 23}, {6, 30}, {10, 19}, {1, 12}, {12, 12}}), c);
  }
  return r.picture();
}

// Quick-info pictures, 24 x 24 (drawn at 12).
platform::ImageTextureRef quickinfo_picture(std::string_view name) {
  if (name == "ring") {
    // Painted at 48 x 48, twice the side of the other quick-info pictures, with a translucent dark
    // disc under the white ring.
    Raster r(48, 48);
    r.fill(circle(24, 24, 23), {0.05f, 0.07f, 0.1f, 0.85f});
    r.fill(ring(24, 24, 18, 23), {1.0f, 1.0f, 1.0f, 1.0f});
    return r.picture();
  }
  Raster r(24, 24);
  const Color c{0.9f, 0.95f, 1.0f, 1.0f};
  if (name == "icon_arrow") {
    r.fill(polygon({{2, 9}, {13, 9}, {13, 3}, {22, 12}, {13, 21}, {13, 15}, {2, 15}}), c);
  } else if (name == "icon_attack") {
    r.fill(ring(12, 12, 6, 9), {1.0f, 0.45f, 0.35f, 1.0f});
    r.fill(rect(11, 1, 13, 23), {1.0f, 0.45f, 0.35f, 1.0f});
    r.fill(rect(1, 11, 23, 13), {1.0f, 0.45f, 0.35f, 1.0f});
  } else if (name == "icon_crates") {
    r.fill(rect(3, 6, 21, 20), {0.85f, 0.65f, 0.25f, 1.0f});
    r.fill(rect(3, 12, 21, 13), {0.45f, 0.3f, 0.08f, 1.0f});
  } else if (name == "icon_crates_active") {
    // A translucent glow reaches past the four crates and shows in the gaps between them, so it
    // must be painted before them.
    r.fill(rect(1, 2, 23, 22), {1.0f, 0.95f, 0.4f, 0.6f});
    r.fill(rect(3, 4, 11, 12), {1.0f, 0.8f, 0.2f, 1.0f});
    r.fill(rect(13, 4, 21, 12), {1.0f, 0.8f, 0.2f, 1.0f});
    r.fill(rect(3, 13, 11, 21), {1.0f, 0.8f, 0.2f, 1.0f});
    r.fill(rect(13, 13, 21, 21), {1.0f, 0.8f, 0.2f, 1.0f});
  } else if (name == "ornament_left") {
    r.fill(polygon({{22, 4}, {22, 20}, {4, 12}}), {1.0f, 1.0f, 1.0f, 1.0f});
  } else if (name == "ornament_right") {
    r.fill(polygon({{2, 4}, {2, 20}, {20, 12}}), {1.0f, 1.0f, 1.0f, 1.0f});
  } else {
    return nullptr;
  }
  return r.picture();
}

// Indexed by the value of IconSet, as TERRAIN_NAMES is by TerrainPicture, so the entries must
// follow the order of the enumerators. A new enumerator needs a name here and a higher loop bound
// in make_picture.
constexpr std::string_view SET_NAMES[] = {"light", "dark", "grey"};
constexpr std::string_view TERRAIN_NAMES[] = {"cloud", "asteroids", "asteroids_cloud", "star", "star_cloud"};
// The kinds make_picture recognises. attribute_icon draws a star for a kind it doesn't know, but a
// path with a kind missing from this list never gets that far.
constexpr std::string_view ATTRIBUTES[] = {"shield", "arrow", "asteroids", "clouds", "crosshair", "star"};

// Finds the painter by building each known path and comparing, which is slow but happens once per
// path thanks to the cache in hud_picture. Null means that no painter knows the path.
platform::ImageTextureRef make_picture(std::string_view path) {
  for (int type = 0; type < QV::TOTAL_TYPES; ++type)
    if (path == QV::unit_icons(type).path()) return unit_icon(type);
  for (int k = 0; k < 5; ++k)
    if (path == terrain_picture_path(static_cast<TerrainPicture>(k))) return terrain(static_cast<TerrainPicture>(k));
  for (int s = 0; s < 3; ++s)
    for (std::string_view kind : ATTRIBUTES)
      if (path == attribute_icon_path(kind, static_cast<IconSet>(s))) return attribute_icon(kind, static_cast<IconSet>(s));
  if (path == NIGHTHAWK_SILHOUETTE) {
    // The placeholder of a saved game without a preview: a Nighthawk's outline in a quiet grey blue
    // that reads on the light and the dark window alike.
    Raster r(128, 128);
    r.fill(polygon({{64, 10}, {100, 112}, {64, 90}, {28, 112}}), {0.42f, 0.48f, 0.6f, 0.9f});
    r.fill(polygon({{64, 34}, {82, 92}, {64, 80}, {46, 92}}), {0.32f, 0.37f, 0.48f, 0.9f});
    return r.picture();
  }
  constexpr std::string_view QUICKINFO = "textures/UI/quickinfo/quickinfo_";
  // The rest of the path names the picture: "textures/UI/quickinfo/quickinfo_ring" asks for
  // "ring". An unknown rest gives null.
  if (path.substr(0, QUICKINFO.size()) == QUICKINFO) return quickinfo_picture(path.substr(QUICKINFO.size()));
  return nullptr;
}

}  // namespace

std::string terrain_picture_path(TerrainPicture kind) {
  return "textures/UI/tile icons/tile_env_" + std::string(TERRAIN_NAMES[static_cast<int>(kind)]);
}

// "shield" with the set of value 0 gives "textures/UI/icons/light/icon_shield". The kind isn't
// checked here; an unknown one shows up as a missing picture later.
std::string attribute_icon_path(std::string_view kind, IconSet set) {
  return "textures/UI/icons/" + std::string(SET_NAMES[static_cast<int>(set)]) + "/icon_" + std::string(kind);
}

platform::ImageTextureRef hud_picture(std::string_view path) {
  // Main thread only, like the interface that draws them.
  static std::map<std::string, platform::ImageTextureRef, std::less<>> made;
  // The transparent comparator std::less<> lets the map be searched with the string_view itself,
  // so a hit builds no string.
  if (auto it = made.find(path); it != made.end()) return it->second;
  platform::ImageTextureRef picture = make_picture(path);
  if (!picture) platform::log_format("HUD: no picture %s", std::string(path).c_str());
  // A null picture is stored as well, so an unknown path is searched for and logged once, and
  // later calls return null quietly.
  made.emplace(std::string(path), picture);
  return picture;
}

// --- FramePicture ---

FramePicture::FramePicture(std::string name) : platform::Panel(std::move(name)) {
  // The frame is decoration: the pointer passes through to the controls beneath it.
  set_mouse_filter(platform::MouseFilter::Ignore);
  set_frame_color("gray");
}

// Takes the colour from the end of a frame texture's path; the texture itself isn't loaded. A path
// with another beginning, or an empty one, gives the gray frame.
void FramePicture::set_frame(std::string_view texturePath) {
  constexpr std::string_view PREFIX = "textures/UI/buttons/frame/framebutton_";
  if (texturePath.substr(0, PREFIX.size()) == PREFIX) set_frame_color(texturePath.substr(PREFIX.size()));
  else set_frame_color("gray");
}

void FramePicture::set_frame_color(std::string_view colourName) {
  const std::string style = "styles/button/frame/framebutton_" + std::string(colourName);
  // A colour without a registered style turns into gray, and colour_ then holds "gray", not the
  // name asked for. The fallback itself relies on the gray style being registered.
  if (!game_styles().has(style)) {
    set_frame_color("gray");
    return;
  }
  colour_ = std::string(colourName);
  add_stylebox_override("panel", game_styles().get(style));
}

// Gives nothing when the point can't be placed: no game, no camera rig or camera, no area, no
// usable size, or a point behind the camera. Callers must check the result before positioning
// anything with it.
std::optional<glm::vec2> screen_point(const Game* game, const platform::Control* area, const glm::vec3& world) {
  if (game == nullptr) return std::nullopt;
  const auto* rig = game->get_node_as<CameraControl>("CameraControl");
  if (rig == nullptr || rig->cam == nullptr) return std::nullopt;
  glm::vec2 viewport{0.0f, 0.0f};
  if (area != nullptr) viewport = area->get_size();
  // An area without a size in either direction, such as one not laid out yet, borrows the size of
  // the whole viewport.
  if ((viewport.x <= 0.0f || viewport.y <= 0.0f) && area != nullptr && area->get_gui() != nullptr) {
    viewport = area->get_gui()->get_viewport_size();
  }
  if (viewport.x <= 0.0f || viewport.y <= 0.0f) return std::nullopt;
  const platform::Camera3D camera = rig->cam->get_camera3d();
  if (camera.is_position_behind(world)) return std::nullopt;
  return camera.unproject_position(world, viewport);
}

// Each box is built on the first call and then shared by every caller, so asking again is cheap.
// Names other than the two below give null.
platform::StyleBoxRef hud_style(std::string_view name) {
  static const platform::StyleBoxRef fg = [] {
    auto box = std::make_shared<platform::StyleBoxFlat>();
    box->bg_color = {0.25f, 0.8f, 0.45f, 1.0f};
    return box;
  }();
  static const platform::StyleBoxRef bg = [] {
    auto box = std::make_shared<platform::StyleBoxFlat>();
    box->bg_color = {0.06f, 0.12f, 0.08f, 1.0f};
    box->border_color = {0.2f, 0.7f, 0.42f, 1.0f};
    box->set_border_width_all(1.0f);
    return box;
  }();
  if (name == "progress_fg_dark") return fg;
  if (name == "progress_bg_dark") return bg;
  return nullptr;
}

}  // namespace qv
