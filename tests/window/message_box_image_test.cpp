// Message boxes drawn by the GL renderer on SDL's offscreen driver: the themed window, its texts
// and button in the light and the dark theme and as an alert, and the dialog's intro halfway
// through, read back pixel by pixel.
//
// With QV_TEST_IMAGES set to a folder, the frames are also written there as PNG files to look at.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/foundation/opts.h"
#include "game/ui/dialogs.h"
#include "game/ui/styles.h"
#include "platform/ui/picture.h"
#include "platform/sdl/app.h"
#include "platform/sdl/png_writer.h"
#include "platform/ui/gui.h"
#include "ui/ui_world.h"

namespace {

using platform::Color;
using platform::Image;
using Pixel = std::array<std::uint8_t, 4>;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 360;
const Color CLEAR{0.0f, 0.0f, 0.0f, 1.0f};

// `colour` with its alpha laid over the clear colour, as bytes.
Pixel over_clear(Color c) {
  auto mix = [&](float v, float under) { return platform::to_byte(v * c.a + under * (1.0f - c.a)); };
  return {mix(c.r, CLEAR.r), mix(c.g, CLEAR.g), mix(c.b, CLEAR.b), 255};
}

bool near(Pixel p, Pixel q, int tolerance = 10) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(int(p[i]) - int(q[i])) > tolerance) return false;
  }
  return true;
}

std::string show(Pixel p) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", p[0], p[1], p[2]);
  return text;
}

// Pixels of `rect` (screen coordinates) near `colour`.
int count_near(const Image& image, platform::Rect2 rect, Pixel colour, int tolerance = 40) {
  int count = 0;
  for (int y = int(rect.position.y); y < int(rect.position.y + rect.size.y); ++y) {
    for (int x = int(rect.position.x); x < int(rect.position.x + rect.size.x); ++x) {
      if (near(image.pixel(x, y), colour, tolerance)) ++count;
    }
  }
  return count;
}

class MessageBoxOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::sdl::AppOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    app_ = std::make_unique<platform::sdl::App>(options);
    app_->rendering_server().set_clear_color(CLEAR);
    gui_ = std::make_unique<platform::Gui>(app_->scene_tree(), app_->rendering_server(), glm::vec2(WIDTH, HEIGHT));
    opts_.emplace(nullptr, "Linux");
    qv::set_interface_opts(&*opts_);
    host_ = app_->scene_tree().get_root()->add_child(std::make_unique<uitest::TestHost>());
  }
  void TearDown() override {
    qv::set_interface_opts(nullptr);
    app_->scene_tree().get_root()->remove_child(host_).reset();
    gui_.reset();
  }

  void use_theme(int theme) {
    const int old = opts_->theme();
    opts_->set_theme(theme);
    qv::apply_interface_theme(*gui_, old, theme);
  }

  Image frame(double delta, const char* name = nullptr) {
    app_->scene_tree().iteration(delta);
    platform::RenderingServer& r = app_->rendering_server();
    r.begin_frame(WIDTH, HEIGHT);
    gui_->layout();
    gui_->draw(r.get_canvas());
    r.end_frame();
    Image shot = r.screenshot();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && name != nullptr) {
      platform::sdl::write_png((std::filesystem::path(folder) / (std::string(name) + ".png")).string(), shot);
    }
    return shot;
  }

  // Frames until the intro has ended (it lasts 0.35 s).
  Image settle(const char* name) {
    for (int i = 0; i < 30; ++i) frame(1.0 / 60.0);
    return frame(1.0 / 60.0, name);
  }

  std::unique_ptr<platform::sdl::App> app_;
  std::unique_ptr<platform::Gui> gui_;
  std::optional<qv::Opts> opts_;
  uitest::TestHost* host_ = nullptr;
};

TEST_F(MessageBoxOnScreen, TheWindowItsTextsAndItsButtonFollowTheTheme) {
  struct Case {
    const char* name;
    int theme;
    bool alert;
    Color windowFill;    // the fill of the window's nine-patch
    Color windowBorder;  // and its edge
    Color text;          // the theme's text colour
    Color buttonFace;    // the theme's button
  };
  const Case cases[] = {
      {"message_box_light", qv::Opts::THEME_LIGHT, false, {0.86f, 0.91f, 0.98f, 0.96f}, {0.25f, 0.5f, 1.0f, 1.0f},
       {0.08f, 0.10f, 0.16f, 1.0f}, {0.93f, 0.95f, 0.99f, 1.0f}},
      {"message_box_dark", qv::Opts::THEME_DARK, false, {0.05f, 0.13f, 0.09f, 0.95f}, {0.2f, 0.7f, 0.42f, 1.0f},
       {0.88f, 0.95f, 0.90f, 1.0f}, {0.10f, 0.20f, 0.15f, 1.0f}},
      {"alert_box_dark", qv::Opts::THEME_DARK, true, {0.15f, 0.12f, 0.03f, 0.95f}, {0.95f, 0.75f, 0.1f, 1.0f},
       {0.88f, 0.95f, 0.90f, 1.0f}, {0.10f, 0.20f, 0.15f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_theme(c.theme);
    qv::MessageDialog* box = c.alert ? host_->error("The file could not be read, and nothing was changed.")
                                     : host_->message("The next turn starts when every ship has moved.", "Turn");
    platform::Weak<platform::Control> alive(box);
    const Image shot = settle(c.name);
    ASSERT_TRUE(box->is_shown());
    const platform::Rect2 window = box->get_global_rect();
    ASSERT_GT(window.size.x, 300.0f);
    ASSERT_GT(window.size.y, 80.0f);
    const int x0 = int(window.position.x);
    const int y0 = int(window.position.y);
    const int x1 = int(window.position.x + window.size.x) - 1;
    const int midY = int(window.position.y + window.size.y / 2);

    // The host's area centres the box; around it is the clear colour.
    EXPECT_NEAR(window.position.x + window.size.x / 2, WIDTH / 2, 1.0f);
    EXPECT_TRUE(near(shot.pixel(x0 - 3, midY), over_clear(CLEAR), 2)) << show(shot.pixel(x0 - 3, midY));
    EXPECT_TRUE(near(shot.pixel(WIDTH - 5, HEIGHT - 5), over_clear(CLEAR), 2));
    // The window: its edge on all sides and its fill inside the content margin.
    for (const auto& [x, y] : {std::pair{x0 + 1, midY}, std::pair{x1 - 1, midY}, std::pair{(x0 + x1) / 2, y0 + 1}}) {
      EXPECT_TRUE(near(shot.pixel(x, y), over_clear(c.windowBorder))) << x << "," << y << " " << show(shot.pixel(x, y));
    }
    EXPECT_TRUE(near(shot.pixel(x0 + 8, midY), over_clear(c.windowFill))) << show(shot.pixel(x0 + 8, midY));
    const platform::Rect2 filled{{window.position.x + 6, window.position.y + 6}, {window.size.x - 12, window.size.y - 12}};
    EXPECT_GT(count_near(shot, filled, over_clear(c.windowFill), 10), int(filled.size.x * filled.size.y * 0.5f))
        << "most of the window is its plain fill";

    // The title (or "Error" for the alert) and the message are written in the theme's text colour.
    ASSERT_TRUE(box->titleLabel->is_visible());
    EXPECT_GT(count_near(shot, box->titleLabel->get_global_rect(), over_clear(c.text)), 20);
    EXPECT_GT(count_near(shot, box->messageLabel->get_global_rect(), over_clear(c.text)), 100);

    // The one button: hidden positive and neutral, the dismiss button with its face and caption.
    EXPECT_FALSE(box->positive->is_visible());
    EXPECT_FALSE(box->neutral->is_visible());
    const platform::Rect2 button = box->negative->get_global_rect();
    ASSERT_TRUE(box->negative->is_visible());
    EXPECT_TRUE(window.has_point(button.position) && window.has_point(button.end() - glm::vec2(1.0f)));
    const Pixel face = shot.pixel(int(button.position.x) + 5, int(button.position.y + button.size.y / 2));
    EXPECT_TRUE(near(face, over_clear(c.buttonFace))) << show(face);
    EXPECT_GT(count_near(shot, button, over_clear(c.text)), 20) << "its caption";

    host_->close_dialog(box);
    for (int i = 0; i < 40 && alive.is_valid(); ++i) frame(1.0 / 60.0);
    EXPECT_FALSE(alive.is_valid());
    const Image after = frame(1.0 / 60.0);
    EXPECT_TRUE(near(after.pixel(x0 + 8, midY), over_clear(CLEAR), 2)) << "gone with its outro";
  }
}

TEST_F(MessageBoxOnScreen, HalfwayThroughItsIntroTheBladesShowHalfTheWindow) {
  qv::MessageDialog* box = host_->message("Blades open over the window from both sides.", "Halfway");
  // The first frame captures the window; the intro (0.35 s) stands in its place at time 0.
  const Image start = frame(0.0, "intro_start");
  qv::ControlTrans_ContraBlinds* intro = box->anim.get();
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(intro->is_playing());
  const platform::Rect2 rect = intro->get_global_rect();
  ASSERT_GT(rect.size.x, 300.0f);
  // The intro frees itself at its end; a copy of it keeps its look for the checks below.
  const std::unique_ptr<qv::ControlTransition> look = intro->duplicate();
  const Image half = frame(0.175, "intro_halfway");
  EXPECT_NEAR(intro->get_perc(), 0.5f, 1e-4f);
  const Image nearEnd = frame(0.174, "intro_near_end");
  ASSERT_TRUE(intro->is_playing());
  const Image shown = settle("intro_done");
  ASSERT_TRUE(box->is_shown());
  ASSERT_EQ(box->get_global_rect().position, rect.position) << "the window is back where the intro stood";

  // Cell by cell: the captured window where a blade has opened, nothing where it has not, the
  // blades' edge colours in between.
  const glm::ivec2 cells = look->shade_cells();
  int windowCells = 0;
  int emptyCells = 0;
  std::vector<bool> columnShowsWindow(static_cast<std::size_t>(cells.x), true);
  for (int cy = 0; cy < cells.y; ++cy) {
    for (int cx = 0; cx < cells.x; ++cx) {
      const float u = (cx + 0.5f) / float(cells.x);
      const float v = (cy + 0.5f) / float(cells.y);
      const int x = int(rect.position.x + u * rect.size.x);
      const int y = int(rect.position.y + v * rect.size.y);
      const qv::TransitionShade s = look->shade(u, v, 0.5f);
      const Pixel p = half.pixel(x, y);
      // At the start nothing of the window shows.
      EXPECT_TRUE(near(start.pixel(x, y), over_clear(CLEAR), 2)) << cx << "," << cy;
      if (s.edge.a > 0.0f) {
        const Pixel edge = over_clear(s.edge);
        EXPECT_TRUE(near(p, edge)) << cx << "," << cy << " " << show(p) << " edge " << show(edge);
      } else if (s.to >= 1.0f) {
        ++windowCells;
        EXPECT_TRUE(near(p, nearEnd.pixel(x, y), 4)) << cx << "," << cy << " " << show(p);
      } else {
        ++emptyCells;
        columnShowsWindow[static_cast<std::size_t>(cx)] = false;
        EXPECT_TRUE(near(p, over_clear(CLEAR), 2)) << cx << "," << cy << " " << show(p);
      }
    }
  }
  const int all = cells.x * cells.y;
  EXPECT_GT(windowCells, all * 3 / 10);
  EXPECT_GT(emptyCells, all * 3 / 10);
  // Neighbouring blades open from opposite sides: both outer columns already show the window.
  EXPECT_TRUE(columnShowsWindow.front());
  EXPECT_TRUE(columnShowsWindow.back());

  // Near its end the intro shows the captured window, which is the window as drawn afterwards
  // (apart from the focus frame that the button takes once the intro has ended).
  int same = 0;
  for (int y = int(rect.position.y); y < int(rect.position.y + rect.size.y); ++y) {
    for (int x = int(rect.position.x); x < int(rect.position.x + rect.size.x); ++x) {
      if (near(nearEnd.pixel(x, y), shown.pixel(x, y), 4)) ++same;
    }
  }
  EXPECT_GT(same, int(rect.size.x * rect.size.y * 0.97f));
}

TEST_F(MessageBoxOnScreen, HalfwayThroughASwapTheWipeShowsTheNewControlBehindItsFrontAndTheOldAhead) {
  // A red panel is swapped for a green one by a left-to-right wipe with a white edge.
  auto* area = app_->scene_tree().get_root()->add_child(std::make_unique<platform::Control>("Area"));
  area->set_rect({{0.0f, 0.0f}, {float(WIDTH), float(HEIGHT)}});
  auto* red = area->add_child(std::make_unique<platform::ColorRect>("Red", Color{1.0f, 0.0f, 0.0f, 1.0f}));
  red->set_rect({{120.0f, 80.0f}, {320.0f, 160.0f}});
  auto green = std::make_unique<platform::ColorRect>("Green", Color{0.0f, 1.0f, 0.0f, 1.0f});
  green->set_rect({{120.0f, 80.0f}, {320.0f, 160.0f}});  // the incoming control comes in at its own place
  platform::ColorRect* fresh = green.get();
  auto wipe = std::make_unique<qv::ControlTrans_Wipe>();
  wipe->length = 1.0;
  wipe->set_edge_size(0.1f);
  wipe->set_control(std::move(green));
  wipe->set_transition(red, fresh);
  qv::ControlTransition* swap = qv::ControlTransition::play_owned(std::move(wipe));
  ASSERT_NE(swap, nullptr);
  frame(0.0);  // the capture
  const Image half = frame(0.5, "swap_halfway");
  ASSERT_NEAR(swap->get_perc(), 0.5f, 1e-6f);

  // The front has come half its way (with the edge, 0.55 of the width): green behind it, white at
  // it, red ahead of it, one row like every other; nothing outside the panel's place.
  const Pixel green_{0, 255, 0, 255};
  const Pixel red_{255, 0, 0, 255};
  const Pixel white{255, 255, 255, 255};
  int lastGreen = -1;
  int firstRed = -1;
  for (int x = 120; x < 440; ++x) {
    const Pixel p = half.pixel(x, 160);
    for (int y : {90, 230}) EXPECT_EQ(half.pixel(x, y), p) << x << "," << y;
    if (near(p, green_, 2)) {
      EXPECT_EQ(firstRed, -1) << "green only behind the front, at " << x;
      lastGreen = x;
    } else if (near(p, red_, 2)) {
      if (firstRed < 0) firstRed = x;
    } else {
      EXPECT_TRUE(near(p, white, 2)) << x << " " << show(p);
    }
  }
  EXPECT_NEAR(lastGreen, 120 + 0.45 * 320, 320 / 16 + 1);
  EXPECT_NEAR(firstRed, 120 + 0.55 * 320, 320 / 16 + 1);
  EXPECT_GT(firstRed, lastGreen + 1) << "the white edge lies between";
  EXPECT_TRUE(near(half.pixel(100, 160), over_clear(CLEAR), 2));
  EXPECT_TRUE(near(half.pixel(460, 160), over_clear(CLEAR), 2));

  // At the end the green panel stands in the red one's place, and the red one is gone.
  platform::Weak<platform::Control> old(red);
  frame(0.6);
  frame(0.0);
  EXPECT_FALSE(old.is_valid());
  EXPECT_EQ(fresh->get_parent(), area);
  EXPECT_TRUE(near(frame(0.0).pixel(430, 160), green_, 2));
  app_->scene_tree().get_root()->remove_child(area).reset();
}

}  // namespace
