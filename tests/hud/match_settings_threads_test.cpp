// A generated match opened the way the game opens it takes the particle detail, the effects volume
// and the asteroid amount from the settings, and follows a change of the effects volume made in
// the options window of the in-game menu.

#include <gtest/gtest.h>

#include "game/board/fx/fx_control.h"
#include "game/board/fx/particles.h"
#include "game/hud/match_scene.h"
#include "game/foundation/audio.h"
#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/match/player.h"
#include "game/match/unit.h"
#include "game/ui/options_menu.h"
#include "hud/match_world.h"

namespace {

class MatchSettings : public scenetest::GeneratedMatchTest {
 protected:
  void frames(int n) { w.frames(n); }

  // Whether an explosion sound plays over the local player's first unit.
  static bool explosion_sounds(qv::Game& game) {
    auto* fx = game.get_node_as<qv::FxControl>(qv::FxControl::NODE_NAME);
    const qv::Unit* unit = game.get_player(game.thisPlayer)->get_all_units().front();
    qv::OneShotAudio* sound = fx->play_sound("Explosion", unit->get_tile()->get_world_loc_3d());
    if (sound) sound->queue_free();
    return sound != nullptr;
  }
  // The particles of a launch burst on the local player's first unit's tile.
  static int launch_particles(qv::Game& game) {
    auto* fx = game.get_node_as<qv::FxControl>(qv::FxControl::NODE_NAME);
    const qv::Player& local = *game.get_player(game.thisPlayer);
    fx->spawn_launch_effects(*local.get_all_units().front()->get_tile(), local);
    auto* burst = dynamic_cast<qv::BrownianSpawnFX*>(game.effects->get_child(game.effects->get_child_count() - 1));
    return burst ? burst->numParticles : -1;
  }

};

TEST_F(MatchSettings, TheMatchTakesParticleDetailEffectsVolumeAndAsteroidAmount) {
  struct Case {
    const char* name;
    int detail;
    double volume;
    int asteroids;
    bool sounds;
    int particles;
  };
  const Case cases[] = {
      {"silent, very high detail, few asteroids", qv::Opts::QUALITY_XHIGH, 0.0, qv::Opts::QUANTITY_LOW, false, 600},
      {"loud, low detail, many asteroids", qv::Opts::QUALITY_LOW, 0.7, qv::Opts::QUANTITY_HIGH, true, 60},
      {"barely audible, high detail", qv::Opts::QUALITY_HIGH, 0.01, qv::Opts::QUANTITY_MED, true, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.particleDetail = c.detail;
    settings.set_vol_sfx(c.volume);
    settings.asteroidAmount = c.asteroids;
    qv::Game* game = open_match();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->particleDetail, c.detail);
    EXPECT_DOUBLE_EQ(game->vol_sfx, c.volume);
    EXPECT_EQ(game->asteroidAmount, c.asteroids) << "the computer players' founding rule reads it";
    EXPECT_EQ(explosion_sounds(*game), c.sounds);
    EXPECT_EQ(launch_particles(*game), c.particles);

    // Changed while the match runs: the next frame plays by the new values.
    settings.set_vol_sfx(c.sounds ? 0.0 : 0.5);
    settings.particleDetail = qv::Opts::QUALITY_MED;
    frames(1);
    EXPECT_EQ(explosion_sounds(*game), !c.sounds);
    EXPECT_EQ(launch_particles(*game), 120);
    qv::finish_match_threads(*game);
  }
}

TEST_F(MatchSettings, EffectsTurnedOffInTheInGameOptionsSilenceTheRunningMatch) {
  settings.set_vol_sfx(0.8);
  qv::Game* game = open_match();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(explosion_sounds(*game));

  qv::InGameMenu* menu = open_ingame_menu(*game);
  ASSERT_NE(menu, nullptr);
  menu->button_options->set_pressed(true);
  frames(45);
  auto* options = dynamic_cast<qv::OptionsMenu*>(menu->menu.get());
  ASSERT_NE(options, nullptr);
  options->slider_sfx->set_value(0.0);
  options->_confirm();
  frames(45);
  EXPECT_DOUBLE_EQ(settings.vol_sfx(), 0.0);
  menu->_resume();
  ASSERT_TRUE(w.until([&] { return !w.tree.is_paused(); }, 120));
  frames(2);
  EXPECT_DOUBLE_EQ(game->vol_sfx, 0.0);
  EXPECT_FALSE(explosion_sounds(*game)) << "no weapon or explosion sound with the effects volume at 0";
  qv::finish_match_threads(*game);
}

}  // namespace
