#include "game/board/fog_control.h"

#include <algorithm>
#include <cmath>

#include "game/board/board_image.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"

namespace qv {

namespace {

constexpr const char* FOG_GROUP = "fog_init_notify";

// The blur of the mask: the raw image drawn nine times over the blurred target, shifted by -1.5, 0
// and +1.5 pixels on each axis, each copy blended in with the weight that keeps a running mean.
// Shifts of a pixel and a half read two neighbouring pixels half and half, so every axis blurs
// with the weights 1, 1, 2, 1, 1 (over six) across five pixels.
constexpr float BLUR_SHIFTS[] = {0.0f, -1.5f, 1.5f};

}  // namespace

platform::Color fog_tile_color(const QVTile& tile, int localPlayer) {
  bool explored = false;
  bool seen = false;
  if (tile.get_all_vis()) {
    explored = true;
    seen = tile.get_no_fog() || tile.get_unit_vis(localPlayer) > 0;
  } else if (tile.is_mapped(localPlayer)) {
    explored = true;
    seen = tile.get_unit_vis(localPlayer) > 0;
  }
  return {explored ? 1.0f : 0.0f, seen ? 1.0f : 0.0f, 0.0f, 1.0f};
}

FogBlocks::FogBlocks() : Node("FogBlocks") { set_process(false); }

std::array<glm::vec2, 6> FogBlocks::hexagon(const QVTile& tile) const {
  const double w = control_ != nullptr ? control_->get_mask_width() : 0.0;
  const double h = control_ != nullptr ? control_->get_mask_height() : 0.0;
  return board_hexagon(tile, FogControl::PIX_WIDTH, FogControl::PIX_HEIGHT, w, h);
}

void FogBlocks::paint(platform::Canvas& canvas, QVTile& tile) const {
  const int local = control_ != nullptr ? control_->local_player() : 0;
  const std::array<glm::vec2, 6> corners = hexagon(tile);
  canvas.draw_polygon(corners, fog_tile_color(tile, local));
  tile.updateFog = false;
}

void FogBlocks::draw(platform::Canvas& canvas) {
  if (arena_ == nullptr || !arena_->get_loaded()) return;
  if (arena_->get_arena().empty()) {
    // The board has freed its tiles: the queue points at nothing any more.
    tilesToUpdate.clear();
    return;
  }
  if (fullPaint_ || tilesToUpdate.empty()) {
    // Column by column, row by row within a column: the board's own order.
    for (const auto& tile : arena_->get_arena()) {
      if (tile) paint(canvas, *tile);
    }
    fullPaint_ = false;
  } else {
    for (QVTile* tile : tilesToUpdate) paint(canvas, *tile);
  }
  tilesToUpdate.clear();
}

FogControl::FogControl() : Node("FogControl") {
  add_to_group("map_init_notify");
  set_process(false);
  fogView = add_child(std::make_unique<FogView>("FogView"));
  blocks = fogView->add_child(std::make_unique<FogBlocks>());
  blocks->set_control(this);
  fogBlurView = add_child(std::make_unique<FogView>("FogBlurView"));
}

void FogControl::set_arena(Arena* arena) {
  arena_ = arena;
  blocks->set_arena(arena);
}

int FogControl::local_player() const { return game_ != nullptr ? game_->thisPlayer : 0; }

double FogControl::get_mask_width() const {
  return arena_ ? arena_->get_arena_tex_width(PIX_WIDTH, 2.0 * QV::TEX_PADDING) : 0.0;
}

double FogControl::get_mask_height() const {
  return arena_ ? arena_->get_arena_tex_height(PIX_HEIGHT, 2.0 * QV::TEX_PADDING) : 0.0;
}

glm::vec2 FogControl::get_mask_offset() const {
  const double w = get_mask_width();
  const double h = get_mask_height();
  if (w <= 0.0 || h <= 0.0) return glm::vec2(0.0f);
  return {static_cast<float>(QV::TEX_PADDING * PIX_WIDTH / w), static_cast<float>(QV::TEX_PADDING * PIX_HEIGHT / h)};
}

glm::vec2 FogControl::get_mask_world_scale() const {
  if (arena_ == nullptr) return glm::vec2(0.0f);
  const double w = arena_->get_world_width() + 2.0 * QV::TEX_PADDING * QV::TILE_WIDTH;
  const double h = arena_->get_world_height() + 2.0 * QV::TEX_PADDING * QV::TILE_HEIGHT;
  return {static_cast<float>(1.0 / w), static_cast<float>(1.0 / h)};
}

platform::TextureRef FogControl::get_mask() const {
  return fogBlurView->target ? fogBlurView->target->get_texture() : nullptr;
}

FogMaskParams FogControl::get_params() const {
  FogMaskParams params;
  params.mask = get_mask();
  params.offset = get_mask_offset();
  params.scale = get_mask_world_scale();
  params.fogMapped = fogMapped;
  params.fogUnmapped = fogUnmapped;
  return params;
}

void FogControl::map_initialized() {
  if (initialized || arena_ == nullptr || !arena_->get_loaded()) return;
  const int width = static_cast<int>(get_mask_width());
  const int height = static_cast<int>(get_mask_height());
  // Unexplored until painted: the margin keeps the clear colour.
  const platform::Color clear{0.0f, 0.0f, 0.0f, 1.0f};
  blocks->request_full_paint();
  if (rendering_ != nullptr) {
    // The raw mask first: targets are drawn in the order they were made, so the blur of a frame
    // reads the raw image of the same frame.
    fogView->target = make_board_target(*rendering_, width, height, clear, platform::RenderTarget::ClearMode::NEXT_ONLY,
                                        [this](platform::Canvas& canvas) { blocks->draw(canvas); });
    fogBlurView->target = make_board_target(*rendering_, width, height, clear,
                                            platform::RenderTarget::ClearMode::NEXT_ONLY,
                                            [this](platform::Canvas& canvas) { draw_blur(canvas); });
  }
  initialized = true;
  notify_group();
}

void FogControl::draw_blur(platform::Canvas& canvas) const {
  if (!fogView->target) return;
  const platform::TextureRef raw = fogView->target->get_texture();
  if (!raw) return;
  draw_mean_blur(canvas, *raw, BLUR_SHIFTS);
}

void FogControl::update(QVTile& tile) {
  if (tile.updateFog) return;
  if (blocks->tilesToUpdate.empty()) {
    if (fogView->target) fogView->target->request_update();
    if (fogBlurView->target) fogBlurView->target->request_update();
  }
  blocks->tilesToUpdate.push_back(&tile);
  tile.updateFog = true;
}

void FogControl::notify_group() {
  // The group's members in the tree, and those of the match and the board that are outside it
  // (the board is not always inside the tree).
  platform::SceneTree* tree = get_tree();
  if (tree == nullptr && game_ != nullptr) tree = game_->get_tree();
  const FogMaskParams params = get_params();
  for (platform::Node* node : platform::group_members(tree, FOG_GROUP, {game_, arena_})) {
    if (auto* listener = dynamic_cast<FogInitListener*>(node)) listener->fog_initialized(params);
  }
}

void FogControl::cleanup() {
  // The tiles may be gone already: the queue is only forgotten.
  blocks->tilesToUpdate.clear();
  blocks->set_arena(nullptr);
}

}  // namespace qv
