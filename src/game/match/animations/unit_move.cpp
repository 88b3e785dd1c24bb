/*
 * Turns a unit toward the first leg of its path and then flies it along a baked curve, one update
 * call per frame. The constructor measures the curve and either prepares the turn or, when the
 * unit already faces closely enough, starts the engine at once. Each update then does one thing: a
 * step of the turn, the single waiting frame, or a step of the flight. The last flying step puts
 * the unit on the final tile's centre and calls its end_move.
 */
#include "game/match/animations/unit_move.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "game/foundation/math_combat.h"
#include "game/match/qv_math.h"
#include "game/match/game.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"

namespace qv {

namespace {

platform::Curve3D path_curve(const std::vector<QVTile*>& path) {
  std::vector<glm::vec3> centres;
  centres.reserve(path.size());
  for (const QVTile* t : path) centres.push_back(t->get_world_loc_3d());
  return MathCombat::create_path_curve(centres);
}

}  // namespace

// The tiles are copied here, not moved: arguments are evaluated in no fixed order, so path_curve
// could otherwise read an emptied list.
unit_move::unit_move(Unit& u, std::vector<QVTile*> tiles, bool hiddenMove)
    : unit_move(u, tiles, path_curve(tiles), hiddenMove) {}

unit_move::unit_move(Unit& u, std::vector<QVTile*> tiles, platform::Curve3D pathCurve, bool hiddenMove)
    : unit(&u), path(std::move(tiles)), curve(std::move(pathCurve)), hidden(hiddenMove) {
  phyUpdate = false;
  if (curve.get_bake_interval() != 2.0f) curve.set_bake_interval(2.0f);
  length = curve.get_baked_length();
  const glm::vec3 toRaw = curve.get_point_position(1) - u.position;
  const glm::vec3 to = glm::vec3(toRaw.x, 0.0f, toRaw.z);
  const glm::vec3 from = u.basis_z();
  double angle = 0.0;
  if (glm::length(to) > 1e-6f) {
    angle = std::acos(std::clamp(static_cast<double>(glm::dot(glm::normalize(to), glm::normalize(from))), -1.0, 1.0));
  }
  // A heading that is no number (a damaged unit) turns nowhere: the move flies at once.
  if (!(angle >= NO_TURN_ANGLE) || !std::isfinite(u.get_yaw())) {
    initRot = false;
    start_engine();
  } else {
    // Share of the turn done per second: a half turn gets 1.5 and takes two thirds of a second, a
    // quarter turn gets 3 and takes one third.
    ROTSPEED = 1.5 * std::numbers::pi / angle;
    startAngle = u.get_yaw();
    // The sign of the dot product picks the side. The end angle is not wrapped into one circle, so
    // the yaw runs the short way round.
    endAngle = glm::dot(to, u.basis_x()) >= 0.0f ? startAngle + angle : startAngle - angle;
  }
}

void unit_move::start_engine() {
  Unit* mover = unit.get();
  Game* game = mover ? mover->get_game() : nullptr;
  if (!game || path.empty() || hidden) return;
  engineSound = mover->is_local() || Math::is_near_visible(path.front(), game->thisPlayer) ||
                Math::is_near_visible(path.back(), game->thisPlayer);
  game->effect_hooks().spawn_engine_effects(*mover, engineSound);
}

// The result is false on every path, so it never reports the end of the move; end_move does that.
bool unit_move::update(double delta) {
  Unit* mover = unit.get();
  if (!mover || arrived) return false;
  Game* game = mover->get_game();
  if (initRot) {
    rotPerc += delta * ROTSPEED;
    // Written so that a value that is no number ends the turn too: a move always ends.
    if (!(rotPerc < 1.0)) {
      rotPerc = 1.0;
      initRot = false;
      start_engine();
    }
    mover->set_yaw(static_cast<float>(MathCombat::fsmooth(startAngle, endAngle, rotPerc)));
    return false;
  }
  if (waitFrame) {
    waitFrame = false;
    return false;
  }
  offset += SPEED * delta;
  // A length of 0, or an offset that is no number, ends the move here as well.
  if (!(offset < length)) {
    arrived = true;
    QVTile* first = path.front();
    QVTile* last = path.back();
    mover->position = last->get_world_loc_3d();
    mover->end_move(*first, *last);
    if (game) {
      if (!hidden) game->effect_hooks().finish_engine_effects(*mover, engineSound);
      if (!mover->is_local() && mover->get_tile())
        game->quick_info_hooks().quick_info_show(*mover, mover->get_tile()->is_visible(game->thisPlayer));
    }
    return false;
  }
  const glm::vec3 next = curve.interpolate_baked(static_cast<float>(offset), true);
  const glm::vec3 step = next - mover->position;
  // Steps shorter than 0.0001 on the ground plane keep the old yaw, as their direction means
  // little. A step along +z gives yaw 0, one along +x a quarter turn.
  if (step.x * step.x + step.z * step.z > 1e-8f) mover->set_yaw(std::atan2(step.x, step.z));
  mover->position = next;
  if (game && !hidden && !mover->is_local() && game->get_arena()) {
    const QVTile* under = game->get_arena()->world_to_tile(next);
    game->quick_info_hooks().quick_info_show(*mover, under && under->is_visible(game->thisPlayer));
  }
  return false;
}

}  // namespace qv
