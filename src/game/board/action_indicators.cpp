/*
 * Builds and animates the flat meshes that mark tiles and a planned path over the board.
 * ActionIndicators adds the indicators as child nodes, keeps weak handles to the current ones and
 * uses the current highlight's tiles to decide whether a path may be shown. Closing an indicator
 * only sets a flag: the node stays a child and plays its ending in its own animate, stepped either
 * by _process or by ActionIndicators::animate. Driving it from both would advance it twice per
 * frame. Vertices are relative to the origin tile, and after building, animation changes only
 * material parameters.
 */
#include "game/board/action_indicators.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "game/board/resources.h"
#include "game/foundation/qv.h"
#include "game/match/qv_math.h"
#include "game/match/qvtile.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"

namespace qv {

namespace {

// Corners of a hexagon of radius 8 around the tile's centre, in order around the rim; 6.9282 is 8
// times the sine of 60 degrees. HEX_TRIANGLES refers to them by position, so the two tables must
// change together.
constexpr std::array<glm::vec2, 6> HEX_CORNERS{{{-8.0f, 0.0f},
                                                 {-4.0f, 6.9282f},
                                                 {4.0f, 6.9282f},
                                                 {8.0f, 0.0f},
                                                 {4.0f, -6.9282f},
                                                 {-4.0f, -6.9282f}}};
// Triangle 5-1-0 is the left tip, 5-2-1 and 5-4-2 the middle rectangle, 4-3-2 the right tip. All
// four wind the same way.
constexpr std::array<std::uint32_t, 12> HEX_TRIANGLES{5, 1, 0, 5, 2, 1, 5, 4, 2, 4, 3, 2};

// The front speed before it is rescaled to the highlight's size.
constexpr double BASE_RSPEED = QV::TILE_WIDTH * 30.0;

glm::vec4 as_vec4(platform::Color c) { return {c.r, c.g, c.b, c.a}; }

// Bounding box that grows point by point. `any` tells an empty box from one that really covers the
// zero point.
struct Box {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool any = false;
  void add(glm::vec2 p) {
    if (!any) {
      min = max = p;
      any = true;
      return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void add(const Box& other) {
    // An empty box still holds zeros in min and max; adding them would pull the origin into the
    // union.
    if (!other.any) return;
    add(other.min);
    add(other.max);
  }
};

// Compares points and both handles exactly, without tolerance, so the smallest change counts as a
// new curve.
bool same_curve(const platform::Curve3D& a, const platform::Curve3D& b) {
  if (a.get_point_count() != b.get_point_count()) return false;
  for (int i = 0; i < a.get_point_count(); ++i) {
    if (a.get_point_position(i) != b.get_point_position(i) || a.get_point_in(i) != b.get_point_in(i) ||
        a.get_point_out(i) != b.get_point_out(i)) {
      return false;
    }
  }
  return true;
}

// Each indicator gets its own duplicate, so its colours and radii do not show up in another one.
// The result is null when the registry lacks the material, hence the check before each parameter
// write.
platform::MaterialRef indicator_material(const char* path) {
  ResourceRegistry& resources = ResourceRegistry::game();
  if (!resources.has_material(path)) return nullptr;
  return resources.get_material(path)->duplicate();
}

}  // namespace

// --- RangeIndicator ---

RangeIndicator::RangeIndicator() : VisualInstance("RangeIndicator"), rspeed(BASE_RSPEED) {
  material = indicator_material(paths::RANGE_INDICATOR_MAT);
}

void RangeIndicator::create_mesh(QVTile& origin, const std::vector<QVTile*>& tiles1, platform::Color color1,
                                 std::optional<platform::Color> color2, const std::vector<QVTile*>& tiles2,
                                 std::optional<platform::Color> color3, std::optional<platform::Color> color4,
                                 double scale, bool shareExtent) {
  // color3 falls back to color1, not to color2, and color4 falls back to whatever color3 became.
  const platform::Color c2 = color2.value_or(color1);
  const platform::Color c3 = color3.value_or(color1);
  const platform::Color c4 = color4.value_or(c3);
  tiles = tiles1;
  tiles.insert(tiles.end(), tiles2.begin(), tiles2.end());

  // Scales each hexagon about its own centre only; the distance between tiles stays as it is, so a
  // scale below 1 opens gaps between neighbours.
  const float size = static_cast<float>(scale * QV::TILE_WIDTH / QV::BASE_TILE_SIZE);
  const glm::vec2 centre = origin.worldLoc;
  // Only the shimmer depends on these draws: a source of the highlight's own, never the match's.
  platform::Random jitter(static_cast<std::uint64_t>(origin.x) * 7919u + static_cast<std::uint64_t>(origin.y));
  platform::SurfaceArrays arrays;
  Box first;
  Box second;
  auto add_set = [&](const std::vector<QVTile*>& set, glm::vec4 vertexColor, Box& box) {
    for (QVTile* t : set) {
      const glm::vec2 at = t->worldLoc - centre;
      // Drawn once per tile and stored on all six corners, so the value is constant across a
      // hexagon.
      const glm::vec2 random(static_cast<float>(jitter.randf()), static_cast<float>(jitter.randf()));
      // Index of this tile's first vertex. For the second tile it is 6, so its first triangle
      // becomes 11, 7, 6.
      const auto base = static_cast<std::uint32_t>(arrays.positions.size());
      for (const glm::vec2& corner : HEX_CORNERS) {
        const glm::vec2 p = at + corner * size;
        arrays.positions.emplace_back(p.x, 0.0f, p.y);
        arrays.normals.emplace_back(0.0f, 1.0f, 0.0f);
        // The uv is the position relative to the origin tile, the same space as the minimum and
        // extent parameters set below.
        arrays.uvs.push_back(p);
        arrays.uv2s.push_back(random);
        arrays.colors.push_back(vertexColor);
        box.add(p);
      }
      for (std::uint32_t i : HEX_TRIANGLES) arrays.indices.push_back(base + i);
    }
  };
  add_set(tiles1, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), first);
  // With shareExtent the second set grows the first set's box, so both sets are measured against
  // one common box. This must happen before the parameters below read the boxes.
  add_set(tiles2, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), shareExtent ? first : second);

  auto mesh_data = std::make_shared<platform::MeshData>();
  // Without tiles the mesh stays valid but has no surface.
  if (!arrays.positions.empty()) mesh_data->add_surface(std::move(arrays));
  mesh = mesh_data;

  Box whole;
  if (!tiles1.empty()) {
    if (material) {
      material->set_shader_param("minimum", first.min);
      material->set_shader_param("extent", first.max - first.min);
      material->set_shader_param("col1", as_vec4(color1));
      material->set_shader_param("col2", as_vec4(c2));
    }
    whole.add(first);
  }
  if (!tiles2.empty()) {
    const Box& box = shareExtent ? first : second;
    if (material) {
      material->set_shader_param("minimum2", box.min);
      material->set_shader_param("extent2", box.max - box.min);
      material->set_shader_param("col3", as_vec4(c3));
      material->set_shader_param("col4", as_vec4(c4));
    }
    whole.add(box);
  }
  minimum = whole.min;
  maximum = whole.max;
  // Length of the vector made of the largest absolute x and y, so no vertex lies farther from the
  // origin tile. A box from (-8, -20.8) to (24, 6.9) gives (24, 20.8), about 31.8. Starting from
  // BASE_RSPEED, the rescaling below yields 30 * extent / 8 per second, so a front covers the
  // extent in about 0.27 seconds. The scaling multiplies rspeed in place and therefore belongs to
  // a freshly made indicator.
  extent = glm::length(glm::vec2(std::max(std::abs(maximum.x), std::abs(minimum.x)),
                                 std::max(std::abs(maximum.y), std::abs(minimum.y))));
  // The fronts cross any highlight in the same time. A highlight of no tile has no extent; its
  // fronts keep the plain speed, or the closing one would never get past the soft band.
  if (extent > 0.0) rspeed = rspeed * extent / (8.0 * QV::TILE_WIDTH);
  if (material) {
    material->set_shader_param("fadeLength", static_cast<float>(fadeLength));
    material->set_shader_param("alphaRange", alpha);
  }
}

// Here fadeLength is a distance added to the extent, while in MoveIndicator it is a time.
bool RangeIndicator::is_finished() const { return closing && radius2 >= extent + fadeLength; }

// The end is tested before stepping: the call that brings radius2 to its limit still returns
// false, and the next one returns true.
bool RangeIndicator::animate(double delta) {
  if (is_finished()) return true;
  // The first call moves nothing, whatever its delta, so a long first frame cannot skip part of
  // the sweep.
  if (firstFrame) {
    firstFrame = false;
    return false;
  }
  const double limit = extent + fadeLength;
  // Wraps into [0, 1): from 0.9, a delta of 0.3 adds 0.135 and leaves 0.035.
  offset = std::fmod(offset + delta * speed, 1.0);
  radius = std::min(limit, radius + delta * rspeed);
  // The opening front keeps running while the closing one follows, so closing early leaves a
  // moving band between them.
  if (closing) radius2 = std::min(limit, radius2 + delta * rspeed);
  if (material) {
    material->set_shader_param("offset", static_cast<float>(offset));
    material->set_shader_param("radius", static_cast<float>(radius));
    material->set_shader_param("radius2", static_cast<float>(radius2));
  }
  return false;
}

void RangeIndicator::_process(double delta) {
  if (animate(delta) && !is_queued_for_deletion()) queue_free();
}

// --- MoveIndicator ---

MoveIndicator::MoveIndicator() : VisualInstance("MoveIndicator") {
  material = indicator_material(paths::MOVE_INDICATOR_MAT);
  mesh = std::make_shared<platform::MeshData>();
}

void MoveIndicator::update_geometry(const std::vector<QVTile*>& newPath, const platform::Curve3D& newCurve) {
  // An ignored call keeps the old ribbon and the old path. Changing width or segments alone
  // therefore has no effect until a different curve arrives.
  if (newCurve.get_point_count() < 2 || (hasCurve_ && same_curve(curve, newCurve))) return;
  path = newPath;
  curve = newCurve;
  hasCurve_ = true;

  const int points = curve.get_point_count();
  const int spans = points - 1;
  // At least one segment per span keeps the division below valid; with exactly one, only the
  // curve's own points become sections.
  const int perSpan = std::max(segments, 1);
  struct Section {
    glm::vec3 at;
    float widthFactor;
    float fade;
  };
  std::vector<Section> sections;
  // Three points with 64 segments make 2 * 64 + 1 = 129 sections: the interior samples, the inner
  // point and both ends.
  sections.reserve(static_cast<std::size_t>(spans * perSpan + 1));
  // Returns fade first and width second, the reverse of their order in Section. A single span must
  // fade in and out by itself, so it is split at its middle: at f = 0.75, g is 0.5 and the width
  // factor 0.75. With more spans, the first fades in, the last fades out while narrowing to half
  // width, and those between stay full.
  auto fade_and_width = [&](int span, double f) -> std::pair<float, float> {
    if (spans == 1) {
      if (f <= 0.5) return {static_cast<float>(Math::fsmooth_curve(0.0, 1.0, f * 2.0)), 1.0f};
      const double g = (f - 0.5) * 2.0;
      return {static_cast<float>(Math::fsmooth_curve(1.0, 0.0, g)), static_cast<float>(1.0 - 0.5 * g)};
    }
    if (span == 0) return {static_cast<float>(Math::fsmooth_curve(0.0, 1.0, f)), 1.0f};
    if (span == spans - 1) return {static_cast<float>(Math::fsmooth_curve(1.0, 0.0, f)), static_cast<float>(1.0 - 0.5 * f)};
    return {1.0f, 1.0f};
  };
  sections.push_back({curve.get_point_position(0), 1.0f, 0.0f});
  for (int span = 0; span < spans; ++span) {
    for (int i = 1; i < perSpan; ++i) {
      const double f = static_cast<double>(i) / perSpan;
      const auto [fadeValue, widthFactor] = fade_and_width(span, f);
      sections.push_back({curve.interpolate(span, static_cast<float>(f)), widthFactor, fadeValue});
    }
    // Inner curve points are added here once, as the sampling loop stops short of each span's end.
    if (span + 1 < spans) sections.push_back({curve.get_point_position(span + 1), 1.0f, 1.0f});
  }
  sections.push_back({curve.get_point_position(points - 1), 0.5f, 0.0f});

  // A moving frame along the sections; positions relative to the path's origin.
  const glm::vec3 origin = curve.get_point_position(0);
  platform::SurfaceArrays arrays;
  float travelled = 0.0f;
  glm::vec3 forward(0.0f, 0.0f, 1.0f);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const glm::vec3 here = sections[i].at;
    if (i + 1 < sections.size()) {
      const glm::vec3 ahead = sections[i + 1].at - here;
      // The last section, or one that coincides with its successor, keeps the previous direction;
      // normalizing a zero vector would give no usable one.
      if (glm::length(ahead) > 1e-6f) forward = glm::normalize(ahead);
    }
    if (i > 0) travelled += glm::length(here - sections[i - 1].at);
    const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
    const float half = static_cast<float>(width * 0.5) * sections[i].widthFactor;
    // v follows the length travelled, not the section number, so the texture does not stretch
    // where sections lie farther apart. With uvYsize 0.04 it gains 1 every 25 units.
    const float v = travelled * static_cast<float>(uvYsize);
    for (int side = 0; side < 2; ++side) {
      const glm::vec3 p = here - origin + across * (side == 0 ? -half : half);
      arrays.positions.push_back(p);
      arrays.normals.emplace_back(0.0f, 1.0f, 0.0f);
      arrays.uvs.emplace_back(static_cast<float>(side), v);
      arrays.uv2s.emplace_back(0.0f, sections[i].fade);
      arrays.colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (i > 0) {
      // Joins this section's two vertices to the previous pair: for i = 1, b is 2 and the
      // triangles are 0-1-2 and 1-3-2.
      const auto b = static_cast<std::uint32_t>(2 * i);
      for (std::uint32_t index : {b - 2, b - 1, b, b - 1, b + 1, b}) arrays.indices.push_back(index);
    }
  }
  auto built = std::make_shared<platform::MeshData>();
  built->add_surface(std::move(arrays));
  mesh = built;
}

bool MoveIndicator::animate(double delta) {
  if (!closing) {
    offset.y = static_cast<float>(std::fmod(offset.y + delta * scrollSpeed, 1.0));
    if (material) material->set_shader_param("offset", offset);
    return false;
  }
  // Fade is still zero only at the start of closing, so the switch is made then.
  if (fade == 0.0 && material) material->set_shader_param("blurry", 1.0f);
  fade = std::min(fadeLength, fade + delta);
  platform::Color shown = color;
  // The alpha is computed from the unchanged `color` each time, so the fade does not compound. A
  // fadeLength of zero counts as fully faded instead of dividing by zero.
  shown.a = static_cast<float>(Math::fsmooth_start(color.a, 0.0, fadeLength > 0.0 ? fade / fadeLength : 1.0));
  if (material) material->set_shader_param("color", as_vec4(shown));
  return is_finished();
}

void MoveIndicator::_process(double delta) {
  if (animate(delta) && !is_queued_for_deletion()) queue_free();
}

// --- ActionIndicators ---

ActionIndicators::ActionIndicators() : VisualInstance("ActionIndicators") {}

RangeIndicator* ActionIndicators::activate_range_indicator(QVTile& origin, const std::vector<QVTile*>& tiles,
                                                           platform::Color color1, platform::Color color2,
                                                           double size, const std::vector<QVTile*>& secondTiles,
                                                           std::optional<platform::Color> color3,
                                                           std::optional<platform::Color> color4, bool shareExtent) {
  // The old highlight remains a child and sweeps away while the new one opens.
  if (RangeIndicator* old = rangeIndicator.get()) old->close();
  auto indicator = std::make_unique<RangeIndicator>();
  // The size moves behind the second set's colours here: create_mesh takes its arguments in a
  // different order from this method.
  indicator->create_mesh(origin, tiles, color1, color2, secondTiles, color3, color4, size, shareExtent);
  // Slightly below the move ribbon, which sits at 0.04, so that the two do not share a plane.
  indicator->position = glm::vec3(origin.worldLoc.x, 0.02f, origin.worldLoc.y);
  RangeIndicator* made = add_child(std::move(indicator));
  rangeIndicator = platform::Weak<RangeIndicator>(made);
  return made;
}

// The reference points into the indicator, so do not keep it beyond that node's life. After
// clear() the list is empty at once, even while the old highlight is still sweeping away.
const std::vector<QVTile*>& ActionIndicators::current_tiles() const {
  static const std::vector<QVTile*> none;
  const RangeIndicator* current = rangeIndicator.get();
  return current ? current->tiles : none;
}

void ActionIndicators::update_move_indicator(QVTile& origin, QVTile& destination) {
  MoveIndicator* indicator = moveIndicator.get();
  if (indicator == nullptr) {
    indicator = add_child(std::make_unique<MoveIndicator>());
    indicator->hide();
    moveIndicator = platform::Weak<MoveIndicator>(indicator);
  }
  const std::vector<QVTile*>& range = current_tiles();
  // The list holds both sets of the highlight, so a tile of the second set is accepted as well.
  if (std::find(range.begin(), range.end(), &destination) == range.end()) {
    indicator->hide();
    return;
  }
  const std::vector<QVTile*> path = Math::path_to(&origin, &destination, &range);
  if (path.size() < 2) {
    indicator->hide();
    return;
  }
  // The ribbon's vertices start at the curve's first point, so the position set next puts that
  // start over the origin tile.
  indicator->update_geometry(path, Math::create_path_curve(std::span<QVTile* const>(path)));
  indicator->position = glm::vec3(origin.worldLoc.x, 0.04f, origin.worldLoc.y);
  indicator->show();
}

void ActionIndicators::clear() {
  if (RangeIndicator* range = rangeIndicator.get()) range->close();
  if (MoveIndicator* move = moveIndicator.get()) move->close();
  // Dropping the handles makes the next request build new indicators; a closing one is never
  // reopened.
  rangeIndicator.reset();
  moveIndicator.reset();
}

void ActionIndicators::retire(platform::Node& indicator) {
  if (indicator.is_inside_tree()) {
    if (!indicator.is_queued_for_deletion()) indicator.queue_free();
    return;
  }
  // Outside the tree the child is removed directly instead of being queued for deletion.
  remove_child(&indicator);
}

void ActionIndicators::animate(double delta) {
  for (platform::Node* child : get_children()) {
    bool done = false;
    if (auto* range = dynamic_cast<RangeIndicator*>(child)) done = range->animate(delta);
    else if (auto* move = dynamic_cast<MoveIndicator*>(child)) done = move->animate(delta);
    if (done) retire(*child);
  }
}

void ActionIndicators::show_station_area(QVTile& centre, const std::vector<QVTile*>& open,
                                         const std::vector<QVTile*>& taken) {
  // With nothing to show, the previous highlight stays open; it is not cleared.
  if (open.empty() && taken.empty()) return;
  RangeIndicator* shown = activate_range_indicator(centre, open, collectionColor1, collectionColor2, 0.65, taken,
                                                   collectionColor3, collectionColor4, true);
  // Slows the rate create_mesh has just set, so the fronts need a third more time than in other
  // highlights.
  shown->rspeed *= 0.75;
}

void ActionIndicators::show_reach(QVTile& centre, const std::vector<QVTile*>& moveTiles,
                                  const std::vector<QVTile*>& attackTiles) {
  // Attack tiles alone become the first set, in attack colours. Two empty lists leave the current
  // highlight untouched.
  if (attackTiles.empty()) {
    if (!moveTiles.empty()) activate_range_indicator(centre, moveTiles, moveColor1, moveColor2);
    return;
  }
  if (moveTiles.empty()) {
    activate_range_indicator(centre, attackTiles, attackColor1, attackColor2);
    return;
  }
  activate_range_indicator(centre, moveTiles, moveColor1, moveColor2, 1.0, attackTiles, attackColor1, attackColor2);
}

}  // namespace qv
