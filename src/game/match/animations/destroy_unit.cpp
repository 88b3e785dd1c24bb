/*
 * Plays a unit's death and takes it off the board in three layers. The flare class holds
 * everything back until spawn_exp, which runs the trail layer, which in turn runs the base update.
 * The base shows the effects while the unit still has its place, then removes it, releases the
 * waiting unit and lets a computer faction in turn continue. blasted_ keeps a repeated update from
 * doing this twice.
 */
#include "game/foundation/qv.h"
#include "game/match/animations/destroy_unit.h"

#include <numbers>

#include "game/foundation/qv_math.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"

namespace qv {

destroy_unit::destroy_unit(Unit& u, std::string effect, std::shared_ptr<NullAttack> clearAnimOn, std::string soundFX)
    : unit(&u), fx(std::move(effect)), clearAnim(std::move(clearAnimOn)), sfx(std::move(soundFX)) {
  phyUpdate = false;
}

std::shared_ptr<UnitAnimation> destroy_unit::make(Unit& u, const std::string& effect, std::shared_ptr<NullAttack> clear) {
  return std::make_shared<destroy_unit>(u, effect, std::move(clear));
}

bool destroy_unit::update(double /*delta*/) {
  if (blasted_) return true;
  blasted_ = true;
  Unit* dying = unit.get();
  // The unit is already gone, so there is nothing to show or remove, but whoever waits on the
  // death must still be released.
  if (!dying) {
    if (clearAnim) clearAnim->set_finished(true);
    return true;
  }
  // Owner and match are fetched before the removal, as the unit is not to be relied on afterwards.
  Player* owner = dying->get_player();
  Game* game = dying->get_game();
  // An empty effect name skips the blast and its sound; removal and release go on regardless.
  if (game && !fx.empty()) {
    const bool audible = game->vol_sfx > 0.0001 &&
                         (dying->is_local() || (dying->get_tile() && Math::is_near_visible(dying->get_tile(), game->thisPlayer)));
    game->effect_hooks().spawn_destroy_effects(*dying, fx, sfx, audible, fxOffset);
  }
  if (owner) owner->remove_unit(*dying);
  // Comes after the removal, so the waiting unit resumes with the dead one already off the board.
  if (clearAnim) clearAnim->set_finished(true);
  if (game) {
    Player* inTurn = game->get_player(game->playerTurn);
    // A computer faction in turn goes on, whether it lost the unit or destroyed it.
    if (inTurn && inTurn->is_computer()) inTurn->exec_next_task();
  }
  return true;
}

destroy_unit_bigblast::destroy_unit_bigblast(Unit& u, std::string effect, std::shared_ptr<NullAttack> clearAnimOn,
                                             std::string soundFX)
    : destroy_unit(u, std::move(effect), std::move(clearAnimOn), std::move(soundFX)) {
  Game* game = u.get_game();
  const int detail = game ? game->particleDetail : Game::QUALITY_MED;
  // Detail is tested before type: low gives no trails and medium gives 2 for any unit, and only
  // above that does the type count. Without a match medium applies.
  if (detail <= Game::QUALITY_LOW) num_trails = 0;
  else if (detail == Game::QUALITY_MED) num_trails = 2;
  else if (u.type == QV::UNIT_THANANOS) num_trails = 3;
  else if (u.type == QV::UNIT_COMMAND_STATION) num_trails = 5;
  else num_trails = 3 + static_cast<int>(game ? game->cosmeticRandom.randi_range(0, 2) : 0);
}

std::shared_ptr<UnitAnimation> destroy_unit_bigblast::make(Unit& u, const std::string& effect,
                                                           std::shared_ptr<NullAttack> clear) {
  return std::make_shared<destroy_unit_bigblast>(u, effect, std::move(clear));
}

void destroy_unit_bigblast::setup_trail(int index) {
  // With 5 trails a sector is 72 degrees. Trail 1 starts at 72 and the draw adds up to 59, so it
  // ends by 131 and a gap of 13 stays before trail 2 at 144. Must not be called with num_trails at
  // 0; the loop in update then makes no call.
  const double sector = 2.0 * std::numbers::pi / num_trails;
  Unit* dying = unit.get();
  Game* game = dying ? dying->get_game() : nullptr;
  const double draw = game ? game->cosmeticRandom.randf() : 0.5;
  trailYaws.push_back(index * sector + draw * 0.82 * sector);
}

bool destroy_unit_bigblast::update(double delta) {
  // The base sets blasted_; without this check a second call would append another set of yaws.
  if (blasted_) return true;
  Unit* dying = unit.get();
  Game* game = dying ? dying->get_game() : nullptr;
  // The trails take the unit's place before the unit goes.
  for (int i = 0; i < num_trails; ++i) setup_trail(i);
  if (game && dying && !fx.empty()) game->effect_hooks().spawn_flame_trails(*dying, trailYaws);
  return destroy_unit::update(delta);
}

destroy_unit_flareblast::destroy_unit_flareblast(Unit& u, std::string effect, std::shared_ptr<NullAttack> clearAnimOn)
    : destroy_unit_bigblast(u, std::move(effect), std::move(clearAnimOn), "audio/SFX/MidFarExplosion") {
  fxOffset = glm::vec3(0.0f, 0.0f, -4.0f);
}

std::shared_ptr<UnitAnimation> destroy_unit_flareblast::make(Unit& u, const std::string& effect,
                                                             std::shared_ptr<NullAttack> clear) {
  return std::make_shared<destroy_unit_flareblast>(u, effect, std::move(clear));
}

bool destroy_unit_flareblast::update(double /*delta*/) {
  if (!flareSpawned) {
    flareSpawned = true;
    Unit* dying = unit.get();
    Game* game = dying ? dying->get_game() : nullptr;
    // Stricter than the sound test in the base update, which accepts a tile that is merely near a
    // visible one.
    const bool seen = dying && game && (dying->is_local() || (dying->get_tile() && dying->get_tile()->is_visible(game->thisPlayer)));
    // The animation passes itself on so that the flare can lead to spawn_exp later. If no flare
    // was placed nothing would do so, and the blast follows at once.
    flareShown = seen && game->effect_hooks().spawn_flare(*this);
    if (!flareShown) spawn_exp();
  }
  // False while the flare is in flight, which keeps the unit on the board until spawn_exp has run.
  return finished;
}

void destroy_unit_flareblast::spawn_exp() {
  // A second call must not fade the sound or blast again.
  if (finished) return;
  Unit* dying = unit.get();
  Game* game = dying ? dying->get_game() : nullptr;
  // The flare's sound plays only with the flare.
  if (game && flareShown) game->effect_hooks().fade_flare_sound(*this);
  // The value passed has no effect, since the base update ignores its delta.
  destroy_unit_bigblast::update(1.0);
  finished = true;
}

}  // namespace qv
