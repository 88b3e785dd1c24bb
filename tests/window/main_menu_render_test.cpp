// The main menu on screen, on SDL's offscreen driver: the curtain with the logo at the first
// start, then the menu with its title, its button column and the new-game window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "game/foundation/opts.h"
#include "game/foundation/scene_loader.h"
#include "game/ui/curtain_control.h"
#include "game/hud/game_scenes.h"
#include "game/ui/main_menu.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/styles.h"
#include "platform/sdl/app.h"
#include "platform/ui/gui.h"
#include "support/data_home.h"
#include "window/main_menu_window.h"

namespace {

// Steps the front end through its opening in one timed run and judges each stage by counting
// pixels of a given colour in fixed parts of the screen. Frames advance the scene tree by 1/60 s
// each without drawing, and a picture is drawn and read back only where one is checked. The stages
// share one running menu, so changing an earlier frame count shifts the moment at which the later
// checks look.
class MainMenuOnScreen : public qvtest::MainMenuWindowTest {
 protected:
  // Pixels in the rectangle that match `test`.
  template <typename F>
  static int count(const platform::Image& image, int x0, int y0, int x1, int y1, F test) {
    // Clamping lets callers pass rectangles that reach past the image; the right and bottom edges
    // are exclusive, and a rectangle wholly outside counts 0.
    int n = 0;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width);
    y1 = std::min(y1, image.height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
  }
  // The blue limit of 120 keeps this apart from `light`, which needs more than 180 in all three
  // channels.
  static bool yellow(Pixel p) { return p[0] > 200 && p[1] > 160 && p[2] < 120; }
};

TEST_F(MainMenuOnScreen, TheLogoFirstThenTheTitleButtonsAndTheNewGameWindow) {
  frames(30);
  const platform::Image logo = frame();
  EXPECT_EQ(logo.pixel(5, 5), (Pixel{5, 8, 18, 255})) << "the curtain covers the corners";
  EXPECT_GT(count(logo, W / 2 - 100, H / 2 - 100, W / 2 + 100, H / 2 + 100, yellow), 2000) << "the logo's ring";
  EXPECT_EQ(count(logo, 40, 180, 280, 520, light), 0) << "no buttons through the curtain";

  // Held weakly because the tree runs on before the next use, so validity is asserted before the
  // wipe is read.
  platform::Weak<qv::CurtainControl> curtain(menu_->get_node_as<qv::CurtainControl>("CurtainArea/CurtainControl"));
  frames(115);  // into the wipe that reveals the menu
  ASSERT_TRUE(curtain.is_valid() && curtain->giAnim.is_valid());
  EXPECT_EQ(curtain->giAnim->get_size(), (glm::vec2{W, H})) << "the wipe stands exactly over the screen";
  const platform::Image wiping = frame();
  const auto logo_blue = [](Pixel p) { return p[0] < 80 && p[1] > 80 && p[1] < 140 && p[2] > 200; };
  // With H = 720 the two bands are rows 0 to 249 and 470 to 719, leaving the middle 220 rows for
  // the logo.
  EXPECT_EQ(count(wiping, 0, 0, W, H / 2 - 110, logo_blue), 0) << "the logo stays where it was, not magnified";
  EXPECT_EQ(count(wiping, 0, H / 2 + 110, W, H, logo_blue), 0);
  frames(185);  // the rest of the wipe, and the title's 4.5 s
  ASSERT_TRUE(menu_->is_title_shown());
  frames(60);
  const platform::Image idle = frame();
  EXPECT_GT(count(idle, W / 2 - 200, 30, W / 2 + 200, 150, yellow), 1000) << "the title";
  // The area is 220 x 38 = 8360 pixels, so just under half must be light.
  EXPECT_GT(count(idle, 48, 190, 268, 228, light), 4000) << "the new-game button";
  EXPECT_EQ(count(idle, 300, 200, W - 20, H - 60, light), 0) << "no window open";

  menu_->button_new->set_pressed(true);
  frames(60);
  auto* window = dynamic_cast<qv::NewGameMenu*>(menu_->menu.get());
  ASSERT_NE(window, nullptr);
  const platform::Image open = frame();
  const platform::Rect2 r = window->get_global_rect();
  EXPECT_GT(r.size.x, 400.0f);
  const int panel = count(open, static_cast<int>(r.position.x), static_cast<int>(r.position.y),
                          static_cast<int>(r.position.x + r.size.x), static_cast<int>(r.position.y + r.size.y), light);
  EXPECT_GT(panel, static_cast<int>(r.size.x * r.size.y) / 3) << "the new-game window stands there";
}

}  // namespace
