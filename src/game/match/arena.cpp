#include "game/match/arena.h"

#include "platform/core/scene_tree.h"
#include "platform/io/log.h"

#include <cmath>

namespace qv {

Arena::Arena() : platform::Node("Arena") {}

void Arena::_enter_tree() {
  // The board has no per-frame work.
  set_process(false);
  set_physics_process(false);
}

void Arena::_ready() {
  // The children are in place by now, whichever way the scene was put together.
  fogControl = get_node("FogControl");
}

bool Arena::init_arena(TileList arena, int width, int height, int colorInt1, int colorInt2) {
  if (LOADED) return true;
  if (width <= 0 || height <= 0 ||
      arena.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    platform::log_format("Arena: %zu tiles do not make a board of %d by %d", arena.size(), width, height);
    return false;
  }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const QVTile* tile = arena[static_cast<std::size_t>(x * height + y)].get();
      if (!tile || tile->x != x || tile->y != y) {
        platform::log_format("Arena: the tile at column %d, row %d is missing or out of place", x, y);
        return false;
      }
    }
  }

  MAP_WIDTH = width;
  MAP_HEIGHT = height;
  colorIntScheme1 = colorInt1;
  colorIntScheme2 = colorInt2;
  ARENA = std::move(arena);
  LOADED = true;

  for (const auto& tile : ARENA) {
    std::array<QVTile*, QVTile::DIRECTIONS> full{};
    for (int d = 0; d < QVTile::DIRECTIONS; ++d) {
      const glm::ivec2 n = QVTile::neighbour_coords(tile->x, tile->y, d);
      full[static_cast<std::size_t>(d)] = get_tile(n.x, n.y);
    }
    tile->set_surrounding(full);
  }

  // The board is often kept outside the tree: its own nodes that wait for it are told as well, at
  // once, so that what the loading does next (stars, units) finds the fog mask made.
  std::vector<platform::Weak<platform::Node>> members;
  for (platform::Node* node : platform::group_members(get_tree(), "map_init_notify", {this})) members.emplace_back(node);
  for (const platform::Weak<platform::Node>& member : members) {
    if (auto* listener = dynamic_cast<MapInitListener*>(member.get())) listener->map_initialized();
  }
  return true;
}

QVTile* Arena::get_tile(int x, int y) const {
  if (x < 0 || y < 0 || x >= MAP_WIDTH || y >= MAP_HEIGHT) return nullptr;
  const auto index = static_cast<std::size_t>(x) * static_cast<std::size_t>(MAP_HEIGHT) +
                     static_cast<std::size_t>(y);
  return index < ARENA.size() ? ARENA[index].get() : nullptr;
}

QVTile* Arena::world_to_tile(const glm::vec3& loc) const {
  const double a = loc.x;
  const double b = loc.z;
  const double column = std::floor((a / 0.75) / QV::TILE_WIDTH);
  // Compared as reals first, so that points far outside (or not numbers) never reach a conversion.
  if (!(column >= 0.0 && column < MAP_WIDTH)) return nullptr;
  const int x = static_cast<int>(column);
  const double row = (x % 2 != 0) ? std::floor((b - QV::TILE_HEIGHT * 0.5) / QV::TILE_HEIGHT)
                                  : std::floor(b / QV::TILE_HEIGHT);
  if (!(row >= 0.0 && row < MAP_HEIGHT)) return nullptr;
  return get_tile(x, static_cast<int>(row));
}

double Arena::get_world_width() const {
  return MAP_WIDTH * QV::TILE_WIDTH * 0.75 + QV::TILE_WIDTH * 0.25;
}

double Arena::get_world_height() const {
  return MAP_HEIGHT * QV::TILE_HEIGHT + QV::TILE_HEIGHT * 0.5;
}

double Arena::get_arena_tex_width(double tile_width, double padding) const {
  return MAP_WIDTH * tile_width * 0.75 + tile_width * 0.25 + padding * tile_width;
}

double Arena::get_arena_tex_height(double tile_height, double padding) const {
  return (MAP_HEIGHT + padding) * tile_height + tile_height * 0.5;
}

void Arena::set_map_width(int width) {
  if (!LOADED) MAP_WIDTH = width;
}

void Arena::set_map_height(int height) {
  if (!LOADED) MAP_HEIGHT = height;
}

void Arena::set_color_int_scheme1(int colorInt) {
  if (!LOADED) colorIntScheme1 = colorInt;
}

void Arena::set_color_int_scheme2(int colorInt) {
  if (!LOADED) colorIntScheme2 = colorInt;
}

void Arena::cleanup() {
  // Neighbour pointers between tiles die with them; nothing outside keeps tiles past clean-up.
  for (auto& tile : ARENA) tile.reset();
  ARENA.clear();
}

}  // namespace qv
