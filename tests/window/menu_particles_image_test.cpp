// The main menu's drifting squares on screen, on SDL's offscreen driver at 1280 x 720: once the
// curtain has gone, coloured squares stand behind the menu across the screen, they move from one
// second to the next, and the menu's buttons still draw over them. With QV_TEST_IMAGES set the
// frames are written there ("menu_particles_1.png", "menu_particles_2.png").

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/board/fx/menu_particles.h"
#include "game/ui/hud_pictures.h"
#include "game/ui/load_save_menu.h"
#include "window/main_menu_window.h"

namespace {

class MenuParticlesOnScreen : public qvtest::MainMenuWindowTest {
 protected:
  // Pixels that are neither the dark clear colour nor near it: the squares.
  static int coloured(const platform::Image& image, int x0, int x1) {
    const platform::Color clear = platform::DEFAULT_CLEAR_COLOR;
    const int cr = platform::to_byte(clear.r), cg = platform::to_byte(clear.g), cb = platform::to_byte(clear.b);
    int n = 0;
    for (int y = 0; y < H; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const Pixel p = image.pixel(x, y);
        n += std::abs(p[0] - cr) + std::abs(p[1] - cg) + std::abs(p[2] - cb) > 24 ? 1 : 0;
      }
    return n;
  }
  static int count_light(const platform::Image& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += light(image.pixel(x, y)) ? 1 : 0;
    return n;
  }
};

TEST_F(MenuParticlesOnScreen, SquaresDriftBehindTheMenu) {
  auto* background = menu_->get_node_as<qv::MenuBackground>(qv::MenuBackground::NODE_NAME);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(background->particles, nullptr);
  background->particles->seed(3);
  frames(420);  // past the intro curtain and the title
  const platform::Image first = frame("menu_particles_1");
  EXPECT_EQ(background->particles->get_viewport_size(), (glm::vec2{W, H}));
  const int area = (W - 300) / 2 * (H / 2);
  const int squares = coloured(first, 300, W);
  EXPECT_GT(squares, area / 50) << "squares stand behind the menu";
  EXPECT_LT(squares, area * 9 / 10) << "with the dark background between them";
  EXPECT_GT(count_light(first, 48, 190, 268, 228), 4000) << "the new-game button over them";

  frames(60);
  const platform::Image second = frame("menu_particles_2");
  int moved = 0;
  for (int y = 0; y < H; y += 2)
    for (int x = 300; x < W; x += 2) moved += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
  EXPECT_GT(moved, area / 200) << "they drift";
}

// The load window over the drifting squares in both themes: with nothing selected its preview
// shows the Nighthawk silhouette ("load_window_light.png", "load_window_dark.png").
TEST_F(MenuParticlesOnScreen, TheLoadWindowShowsTheSilhouetteInBothThemes) {
  frames(420);
  menu_->button_load->set_pressed(true);
  frames(60);
  auto* window = dynamic_cast<qv::LoadSaveMenu*>(menu_->menu.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->previewImg->get_texture(), qv::hud_picture(qv::NIGHTHAWK_SILHOUETTE));
  for (const int theme : {qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK}) {
    game_->settings().set_theme(theme);  // the settings restyle the interface
    frames(2);
    const platform::Image image = frame(theme == qv::Opts::THEME_DARK ? "load_window_dark" : "load_window_light");
    // The silhouette's grey blue in the middle of the preview.
    const platform::Rect2 r = window->previewImg->get_global_rect();
    const Pixel p = image.pixel(int(r.position.x + r.size.x / 2.0f), int(r.position.y + r.size.y * 0.6f));
    EXPECT_NEAR(int(p[0]), 107, 40) << "theme " << theme;
    EXPECT_GT(int(p[2]), int(p[0])) << "theme " << theme;
  }
}

}  // namespace
