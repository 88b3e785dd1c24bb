// A running match as the player plays it: the game as the executable assembles it, in a real
// window driven through the X server, with what the audio device mixed read back from SDL's disk
// driver.

#include <gtest/gtest.h>

#include "game/board/board_view.h"
#include "game/board/cloud_control.h"
#include "game/board/mouse_control.h"
#include "game/board/resources.h"
#include "game/board/star_control.h"
#include "game_app_window.h"

namespace {

using namespace std::chrono_literals;

// Drives a running match through clicks in the real window and then reads the result from the live
// board nodes, the settings and the recorded sound. Each test starts its own match first, since
// the helpers and checks reach through match_ and hud_. Graphics quality is judged by the
// "octaves" shader parameter: the value on a material in use is compared with the value on the
// registry's material for a given level.
class GameMatch : public qvtest::GameAppWindow {
 protected:
  qv::BoardView* view() { return match_->get_node_as<qv::BoardView>("BoardView"); }
  // The levels differ in their noise layers ("octaves").
  static platform::ShaderValue octaves_of(const char* materialPath) {
    const platform::MaterialRef m = qv::ResourceRegistry::game().get_material(materialPath);
    // A missing material yields a default value instead of a crash, so two missing materials would
    // compare equal; the ASSERT_NE checks against the low level rule that out.
    return m ? m->get_shader_param("octaves") : platform::ShaderValue{};
  }
  static platform::ShaderValue octaves(const platform::MaterialRef& m) {
    return m ? m->get_shader_param("octaves") : platform::ShaderValue{};
  }
};

TEST_F(GameMatch, AClickOnTheBoardHoversTheTileAndSounds) {
  start_match(7);
  // A fatal assertion inside start_match only leaves that helper, so the test has to stop itself
  // here before it uses hud_.
  ASSERT_FALSE(HasFatalFailure());
  qv::MouseControl* mouse = hud_->mouseControl;
  ASSERT_NE(mouse, nullptr);
  const qv::QVTile* before = mouse->get_hovered_tile();
  // Marked before the click, so that the stretch read back below holds the click's sound from its
  // start.
  const std::size_t pressed = sound_frames();
  click_at({300.0f, 420.0f});  // open board, away from the panels
  ASSERT_TRUE(mix_for(0.5));
  EXPECT_NE(mouse->get_hovered_tile(), before) << "the click reached the board";
  // The threshold is about 19660 of 32767 in 16-bit samples.
  EXPECT_GT(sound_since(pressed).peak(), 0.6 * 32767) << "the click over the game music";
}

TEST_F(GameMatch, StarAndCloudQualityChosenInTheOptionsChangeTheRunningMatch) {
  // Both qualities start high, so that choosing low later is a real change.
  start_match(7, [](qv::Opts& s) {
    s.set_starQuality(qv::Opts::QUALITY_HIGH);
    s.set_cloudQuality(qv::Opts::QUALITY_HIGH);
  });
  ASSERT_FALSE(HasFatalFailure());
  qv::StarControl* stars = view()->stars;
  qv::CloudControl* clouds = view()->clouds;
  ASSERT_NE(stars, nullptr);
  ASSERT_NE(clouds, nullptr);
  // The plane's material can still be null when the match has started, and the comparisons below
  // need it.
  ASSERT_TRUE(run_until([&] { return clouds->plane->mat != nullptr; }, 5s)) << "the nebula has its material";
  const auto cloudLow = octaves_of(qv::CloudControl::material_path(qv::Opts::QUALITY_LOW));
  const auto starLow = octaves_of(qv::StarControl::material_path(qv::Opts::QUALITY_LOW));
  ASSERT_EQ(octaves(clouds->plane->mat), octaves_of(qv::CloudControl::material_path(qv::Opts::QUALITY_HIGH)));
  // If high and low had equal octaves, the checks after the options close would pass without any
  // change.
  ASSERT_NE(octaves(clouds->plane->mat), cloudLow);
  ASSERT_EQ(octaves(stars->starMat1), octaves_of(qv::StarControl::material_path(qv::Opts::QUALITY_HIGH)));
  ASSERT_NE(octaves(stars->starMat1), starLow);
  // Held from before the change, to be compared with the plane's texture afterwards.
  const platform::TextureRef nebula = clouds->plane->texture;
  screenshot("quality_high_match");

  qv::InGameMenu* menu = open_ingame_menu();
  ASSERT_NE(menu, nullptr);
  qv::OptionsMenu* options = open_options(*menu, *menu->button_options);
  ASSERT_NE(options, nullptr);
  // Entry 0 is the low quality, as the settings checked below confirm.
  choose(*options->button_starquality, 0);
  choose(*options->button_cloudquality, 0);
  click(*options->okay_button);
  ASSERT_TRUE(run_until([&] { return menu->menu.get() == nullptr; }, 5s)) << "the options window closes";

  EXPECT_EQ(game().settings().starQuality(), qv::Opts::QUALITY_LOW);
  EXPECT_EQ(game().settings().cloudQuality(), qv::Opts::QUALITY_LOW);
  // Read through the pointers taken before the menu opened, so the change must reach the nodes of
  // the match already running.
  EXPECT_EQ(octaves(clouds->plane->mat), cloudLow);
  EXPECT_EQ(clouds->plane->texture, nebula) << "the nebula keeps its image";
  EXPECT_EQ(octaves(stars->starMat1), starLow);
  EXPECT_EQ(octaves(stars->starMat2), starLow);
  click(*menu->button_resume);
  // Waits for the menu to be gone and the HUD enabled again, so the picture shows the match alone.
  ASSERT_TRUE(run_until([&] { return hud_->gameMenu->find_node("InGameMenu") == nullptr && !hud_->is_disabled(); }, 5s));
  screenshot("quality_low_match");
}

}  // namespace
