/*
 * Paints the minimap into a render target that keeps its picture, and turns clicks on it into
 * camera moves. MapDisplay holds the target and has the MapScene painter as its child. refresh()
 * and update_tile() only mark work and request an update; the painting happens when the target
 * calls MapScene::draw(). The tile queue and the tiles' updateMap flags have to change together,
 * and the queue holds plain pointers, so cleanup() must come before the board frees its tiles.
 */
#include "game/hud/minimap.h"

#include <algorithm>
#include <cmath>

#include "game/board/camera_control.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/hud.h"
#include "game/hud/side_panel.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/styles.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/gui.h"
#include "platform/ui/image_texture.h"

namespace qv {

using platform::Color;

namespace {

// Each channel stops at 1, so a large raise whitens the colour: 0.7 raised by 0.7 gives 1, and 0
// gives 0.7.
Color raised(Color c, float by) {
  return {std::min(c.r + by, 1.0f), std::min(c.g + by, 1.0f), std::min(c.b + by, 1.0f), 1.0f};
}

// The fog colour laid over `c` with the fog's own alpha.
Color fogged(Color c, Color fog) {
  const float a = fog.a;
  // With black fog at alpha 0.5, a channel of 0.8 becomes 0.4. The result is opaque, so repainting
  // a hexagon replaces what the target kept there.
  return {c.r * (1.0f - a) + fog.r * a, c.g * (1.0f - a) + fog.g * a, c.b * (1.0f - a) + fog.b * a, 1.0f};
}

Color plain_look(const QVTile& tile) {
  if (tile.has_star()) return {1.0f, 1.0f, 1.0f, 1.0f};
  if (tile.has_asteroid()) return {0.6f, 0.6f, 0.6f, 1.0f};
  return {0.0f, 0.0f, 0.0f, 1.0f};
}

Color territory_look(const QVTile& tile, const Player& owner) {
  const Color faction = QV::get_player_color(owner.color);
  // The faction colour is dimmed to leave room for raising it: plain territory stays darkest,
  // asteroids are a little lighter and stars are nearly white.
  const Color dim{faction.r * 0.7f, faction.g * 0.7f, faction.b * 0.7f, 1.0f};
  if (tile.has_star()) return raised(dim, 0.7f);
  if (tile.has_asteroid()) return raised(dim, 0.2f);
  return dim;
}

// The look of the tile as it is now: the territory of its first collector, or its terrain.
Color current_look(const QVTile& tile, const Game& game) {
  if (tile.is_collected()) {
    // When the number matches no player, the tile falls back to its terrain.
    if (const Player* owner = game.get_player(tile.get_collected_player_number())) return territory_look(tile, *owner);
  }
  return plain_look(tile);
}

// The look the local player remembers: the territory last sighted there, or its terrain.
Color remembered_look(const QVTile& tile, const Game& game) {
  // -1 stands for no territory sighted.
  if (tile.lastSightedTerritory != -1) {
    if (const Player* owner = game.get_player(tile.lastSightedTerritory)) return territory_look(tile, *owner);
  }
  return plain_look(tile);
}

}  // namespace

MinimapLook minimap_tile_look(const QVTile& tile, const Game& game, int localPlayer, Color fogColor,
                              Color unmappedColor) {
  MinimapLook look;
  float dotStrength = 0.0f;
  const bool seen = tile.is_visible(localPlayer);
  const bool mapped = tile.is_mapped(localPlayer);
  // Without fog, a mapped tile shows its present state even when out of sight. With fog, only a
  // tile in sight does; one that is merely mapped, or revealed by allVis, shows what is
  // remembered, darkened.
  if (game.noFog) {
    if (!game.allVis && !mapped) {
      look.fill = unmappedColor;
      dotStrength = 1.0f;
    } else {
      look.fill = current_look(tile, game);
    }
  } else if (seen) {
    look.fill = current_look(tile, game);
  } else if (game.allVis || mapped) {
    look.fill = fogged(remembered_look(tile, game), fogColor);
    dotStrength = 0.5f;
  } else {
    look.fill = unmappedColor;
  }
  const Unit* unit = tile.get_unit();
  // A ghost gives a dot whether or not the tile is in sight. A command station needs the tile in
  // sight, even when noFog is set.
  look.dot = tile.ghostUnit != nullptr || (unit != nullptr && unit->type == QV::UNIT_COMMAND_STATION && seen);
  const float s = dotStrength;
  // Blends from white at strength 0 to the fog's colour at 1; with black fog, 0.5 gives mid grey.
  // The fog's alpha plays no part.
  look.dotColor = {1.0f - s + fogColor.r * s, 1.0f - s + fogColor.g * s, 1.0f - s + fogColor.b * s, 1.0f};
  return look;
}

// --- MapScene ---

MapScene::MapScene() : Node("MapScene") {
  // Painting is driven by the render target's callback, not by frames.
  set_process(false);
  // This scene's colours: unexplored space black, like open space (the minimap shows what is
  // known to be there: stars, asteroids, territories); fog half darkens what is remembered.
  unmappedColor = {0.0f, 0.0f, 0.0f, 1.0f};
  unmappedColorDark = {0.0f, 0.0f, 0.0f, 1.0f};
  fogColor = {0.0f, 0.0f, 0.0f, 0.5f};
  fogColorDark = {0.0f, 0.0f, 0.0f, 0.55f};
}

glm::vec2 MapScene::centre(const QVTile& tile) const {
  return {static_cast<float>(tile.get_tex_x(pix_width, 0.0)), static_cast<float>(tile.get_tex_y(pix_height, 0.0))};
}

// The corners run clockwise on the screen from the left point. The top and bottom edges are flat
// and half as long as the hexagon is wide: at a width of 8 they reach from -2 to 2 around the
// centre.
std::array<glm::vec2, 6> MapScene::hexagon(const QVTile& tile) const {
  const glm::vec2 c = centre(tile);
  const float p = static_cast<float>(pix_width / 2.0);
  const float q = static_cast<float>(pix_height / 2.0);
  return {c + glm::vec2(-p, 0.0f),      c + glm::vec2(-p / 2.0f, -q), c + glm::vec2(p / 2.0f, -q),
          c + glm::vec2(p, 0.0f),       c + glm::vec2(p / 2.0f, q),   c + glm::vec2(-p / 2.0f, q)};
}

void MapScene::paint(platform::Canvas& canvas, QVTile& tile) const {
  // The theme is read while painting, so after a theme change the tiles already in the picture
  // keep their old colours until they are painted again.
  const bool light = interface_theme() == Opts::THEME_LIGHT;
  const MinimapLook look = minimap_tile_look(tile, *game_, game_->thisPlayer, light ? fogColor : fogColorDark,
                                             light ? unmappedColor : unmappedColorDark);
  const std::array<glm::vec2, 6> corners = hexagon(tile);
  canvas.draw_polygon(corners, look.fill);
  if (look.dot) canvas.draw_circle(centre(tile), static_cast<float>(0.35 * pix_width), look.dotColor);
}

void MapScene::draw(platform::Canvas& canvas) {
  // Reset before the early returns, so that a draw that paints nothing reports 0.
  lastPainted_ = 0;
  const Arena* board = game_ != nullptr ? game_->get_arena() : nullptr;
  // The refresh flag and the queue are left as they are here, so the work waits for a later draw.
  if (board == nullptr || !board->get_loaded()) return;
  if (board->get_arena().empty()) {
    // The board has freed its tiles: the queue points at nothing any more.
    tilesToUpdate.clear();
    refresh = false;
    return;
  }
  if (refresh) {
    refresh = false;
    for (const auto& tile : board->get_arena()) {
      paint(canvas, *tile);
      ++lastPainted_;
    }
    // The full paint has covered the queued tiles too. Their flags must be cleared along with the
    // queue, or update_tile() would ignore those tiles from then on.
    for (QVTile* tile : tilesToUpdate) tile->updateMap = false;
    tilesToUpdate.clear();
    return;
  }
  for (QVTile* tile : tilesToUpdate) {
    paint(canvas, *tile);
    tile->updateMap = false;
    ++lastPainted_;
  }
  tilesToUpdate.clear();
}

// --- MapDisplay ---

MapDisplay::MapDisplay() : platform::TextureRect("MapDisplay") {
  scene = add_child(std::make_unique<MapScene>());
  set_expand(true);
  set_stretch_mode(platform::TextureRect::Stretch::Scale);
  set_mouse_filter(platform::MouseFilter::Stop);
  set_custom_minimum_size({mapWidth, mapWidth * 0.75f});
}

MapDisplay::~MapDisplay() {
  // The target is shared through get_target() and can outlive this control, while its callback
  // holds a bare pointer to the painter.
  if (target_) target_->draw = nullptr;
}

Arena* MapDisplay::arena() const { return scene != nullptr && infoView != nullptr && infoView->hud && infoView->hud->game
                                              ? infoView->hud->game->get_arena()
                                              : nullptr; }

void MapDisplay::initialize_map() {
  Arena* board = arena();
  if (board == nullptr) return;
  if (infoView && infoView->hud) scene->set_game(infoView->hud->game);
  const double worldW = board->get_world_width();
  const double worldH = board->get_world_height();
  const float width = mapWidth;
  // The height keeps the world's proportions: a width of 176 for a world of 200 by 150 gives 132.
  // A world without width gives a square.
  const float height = worldW > 0.0 ? std::round(static_cast<float>(width * worldH / worldW)) : width;
  set_custom_minimum_size({width, height});
  set_size({width, height});
  const int w = std::max(1, board->get_map_width());
  const int h = std::max(1, board->get_map_height());
  // Neighbouring columns overlap by a quarter of a hexagon, so w columns span 0.75 w + 0.25
  // widths: 29 columns on 176 pixels span 22 widths, 8 pixels each.
  scene->pix_width = width / (0.75 * w + 0.25);
  // The extra half row makes room for the columns that are shifted by half a hexagon.
  scene->pix_height = height / (h + 0.5);
  // Must be set before ensure_target(), which makes no target for an unsized map.
  sized_ = true;
  ensure_target();
  refresh();
}

bool MapDisplay::ensure_target() {
  if (target_) return true;
  platform::Gui* gui = sized_ && is_inside_tree() ? platform::Gui::of(get_tree()) : nullptr;
  if (gui == nullptr) return false;
  const glm::vec2 size = get_custom_minimum_size();
  target_ = gui->server().create_render_target(static_cast<int>(size.x), static_cast<int>(size.y));
  target_->clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
  MapScene* painter = scene;
  target_->draw = [painter](platform::Canvas& canvas) { painter->draw(canvas); };
  // The first drawing covers the board.
  scene->refresh = true;
  // The picture is cleared for the next drawing only and kept after that, which lets later draws
  // paint just the queued tiles over it.
  target_->clearMode = platform::RenderTarget::ClearMode::NEXT_ONLY;
  target_->updateMode = platform::RenderTarget::UpdateMode::ONCE;
  set_texture(platform::ImageTexture::from_texture(target_->get_texture()));
  return true;
}

void MapDisplay::_draw(platform::UiPainter& painter) {
  ensure_target();
  platform::TextureRect::_draw(painter);
}

void MapDisplay::refresh() {
  // Set even without a target, so the full paint is still due when one is made.
  scene->refresh = true;
  if (target_) {
    target_->clearMode = platform::RenderTarget::ClearMode::NEXT_ONLY;
    target_->request_update();
  }
}

void MapDisplay::update_tile(QVTile& tile) {
  if (tile.updateMap) return;
  // Only the first tile queued requests an update, and the rest are painted with it. The test must
  // therefore come before the tile is added. Without a target the tiles wait in the queue.
  if (scene->tilesToUpdate.empty() && target_) target_->request_update();
  tile.updateMap = true;
  scene->tilesToUpdate.push_back(&tile);
}

platform::TextureRef MapDisplay::texture() const { return target_ ? target_->get_texture() : nullptr; }

std::vector<std::uint8_t> MapDisplay::picture_rgb(int& width, int& height) const {
  width = 0;
  height = 0;
  if (!target_) return {};
  const platform::Image image = target_->get_image();
  // The loop below reads whole groups of four bytes, so a picture whose data does not match its
  // size is refused; width and height then stay 0.
  if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return {};
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.rgba.size() / 4 * 3);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
  width = image.width;
  height = image.height;
  return rgb;
}

glm::vec2 MapDisplay::world_point(glm::vec2 local) const {
  const Arena* board = arena();
  const glm::vec2 size = get_size();
  if (board == nullptr || size.x <= 0.0f || size.y <= 0.0f) return {0.0f, 0.0f};
  // The control covers the whole world, so the point at half its width lies at half the world's
  // width.
  return {static_cast<float>(local.x / size.x * board->get_world_width()),
          static_cast<float>(local.y / size.y * board->get_world_height())};
}

void MapDisplay::_gui_input(const platform::InputEvent& event) {
  const auto* button = dynamic_cast<const platform::InputEventMouseButton*>(&event);
  if (button == nullptr || button->button != platform::MouseButton::Left || button->pressed) return;
  // The event is not accepted in these cases, nor when the release lands outside the map.
  if (infoView == nullptr || infoView->is_disabled() || infoView->hud == nullptr || infoView->hud->is_focused()) return;
  const glm::vec2 local = to_local(button->position);
  const glm::vec2 size = get_size();
  if (local.x < 0.0f || local.y < 0.0f || local.x > size.x || local.y > size.y) return;
  accept_event();
  if (cameraCont == nullptr) return;
  const glm::vec2 world = world_point(local);
  // The board lies in the x-z plane, so the map's y becomes the world's z.
  cameraCont->move_to({world.x, 0.0f, world.y});
}

void MapDisplay::cleanup() {
  // The queue points at the board's tiles: it is dropped before they are freed.
  scene->tilesToUpdate.clear();
  // The target stays, with its last picture, and since ensure_target() returns early while it
  // exists, the callback is not set again.
  if (target_) target_->draw = nullptr;
}

}  // namespace qv
