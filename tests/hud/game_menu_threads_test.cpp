// Leaving a generated match from the in-game menu while the computer factions plan on their
// threads: the curtain waits for them, the main menu comes back and the tree runs again.

#include <gtest/gtest.h>

#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/ui/main_menu.h"
#include "hud/match_world.h"

namespace {

using platform::Weak;

class GameMenuLeaving : public scenetest::GeneratedMatchTest {};

TEST_F(GameMenuLeaving, BackToTheMainMenuWaitsForTheWorkersAndUnpauses) {
  const auto frames = [&](int n) { w.frames(n); };
  qv::Game* game = open_match();
  ASSERT_NE(game, nullptr);
  game->end_turn();
  frames(3);

  qv::InGameMenu* menu = open_ingame_menu(*game);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(w.tree.is_paused());
  menu->_mainmenu();
  frames(30);
  auto* box = menu->dialogs->find_node_as<qv::MessageDialog>("MessageDialog");
  ASSERT_NE(box, nullptr);
  box->_on_positive();
  Weak<qv::Game> match(game);
  ASSERT_TRUE(w.until([&] { return !match.is_valid(); }, 20000));
  EXPECT_NE(dynamic_cast<qv::MainMenu*>(w.tree.get_current_scene()), nullptr) << "back at the main menu";
  EXPECT_FALSE(w.tree.is_paused());
}

}  // namespace
