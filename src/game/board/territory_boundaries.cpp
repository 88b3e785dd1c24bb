/*
 * Keeps one outline ribbon per faction in step with its territory curves. Each frame the revision
 * stored for a faction is compared with the player's, and only a change leads to a rebuild, an
 * attach or a detach. A ribbon is owned either by its entry or, as a child, by this node, while
 * the raw pointer in the entry reaches it in both cases.
 */
#include "game/board/territory_boundaries.h"

#include <string>

#include "game/board/resources.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/match/player.h"

namespace qv {

TerritoryBoundaries::TerritoryBoundaries(Game* game) : Spatial("Boundaries"), game_(game) {
  add_to_group("fog_init_notify");
}

void TerritoryBoundaries::_process(double /*delta*/) { refresh(); }

TerritoryBoundaries::Entry& TerritoryBoundaries::entry(int playerNum) {
  // Growing the vector moves its entries, so a reference from an earlier call must not be used
  // after this one.
  if (static_cast<std::size_t>(playerNum) >= entries_.size()) entries_.resize(static_cast<std::size_t>(playerNum) + 1);
  return entries_[static_cast<std::size_t>(playerNum)];
}

void TerritoryBoundaries::apply_fog(platform::Material& material, int playerNum) const {
  material.set_shader_param("mask_tex", fog_.mask);
  material.set_shader_param("mask_offset", fog_.offset);
  material.set_shader_param("mask_scale", fog_.scale);
  // Only the local player's outline gets this value; the others keep what the base material holds.
  if (game_ != nullptr && playerNum == game_->thisPlayer) material.set_shader_param("alpha_mod", 1.0f);
}

void TerritoryBoundaries::make_boundary(Entry& e, int playerNum) {
  auto boundary = std::make_unique<CyclicCurve>("TerritoryBoundary_" + std::to_string(playerNum));
  if (const platform::MaterialRef base = ResourceRegistry::game().get_material(paths::TERRITORY_MAT)) {
    boundary->material = base->duplicate();
    if (const Player* player = game_ != nullptr ? game_->get_player(playerNum) : nullptr) {
      boundary->material->set_shader_param("albedo", QV::get_player_color(player->color));
    }
    // Ribbons made before the fog is ready get the mask from fog_initialized instead.
    if (fogReady_) apply_fog(*boundary->material, playerNum);
  }
  e.node = boundary.get();
  e.offBoard = std::move(boundary);
}

void TerritoryBoundaries::refresh() {
  if (game_ == nullptr) return;
  for (const Player* player : game_->get_players()) {
    const int num = player->get_player_number();
    Entry& e = entry(num);
    // Entries start at revision 0, so a player still at 0 causes no work.
    if (e.revision == player->territoryRevision) continue;
    e.revision = player->territoryRevision;
    if (player->territoryShown) {
      if (e.node == nullptr) make_boundary(e, num);
      e.node->update_geometries(player->territoryCurves);
      // A filled offBoard means the ribbon is detached; moving it out makes this node the owner. A
      // ribbon already on the board only gets its new geometry.
      if (e.offBoard) add_child(std::move(e.offBoard));
    } else if (e.node != nullptr && !e.offBoard) {
      e.offBoard = remove_child(e.node);
    }
  }
}

CyclicCurve* TerritoryBoundaries::get_boundary(int playerNum) const {
  if (playerNum < 0 || static_cast<std::size_t>(playerNum) >= entries_.size()) return nullptr;
  return entries_[static_cast<std::size_t>(playerNum)].node;
}

bool TerritoryBoundaries::on_board(int playerNum) const {
  const CyclicCurve* node = get_boundary(playerNum);
  return node != nullptr && node->get_parent() == this;
}

void TerritoryBoundaries::fog_initialized(const FogMaskParams& fog) {
  fog_ = fog;
  fogReady_ = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].node && entries_[i].node->material) apply_fog(*entries_[i].node->material, static_cast<int>(i));
  }
}

}  // namespace qv
