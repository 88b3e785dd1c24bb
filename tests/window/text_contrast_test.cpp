// Both themes readable, on SDL's offscreen driver: every text of each window (the main menu, the
// new-game, options, load and save windows, the message box; in a match the tile windows, the
// build window, the turn banner, the music player, the in-game menu and the debrief) stands out
// from its own background by a contrast ratio of at least 4.5 : 1, in the light and in the dark
// theme, at 1280 x 720 and at the smallest size the options offer, 800 x 450 (where the windows
// take their compact forms); and every icon of their buttons (the side panel's, the music
// player's, the build window's frames, the replay's, the new-game window's colour pictures) stands
// out from what lies under it, over the board or the menu's background, by at least 3 : 1 in every
// state of its button (normal, under the pointer, held down, disabled; toggled and in a third
// state too).
//
// With QV_TEST_IMAGES set to a folder, each window is written there as a PNG file to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/foundation/music.h"
#include "game/foundation/opts.h"
#include "game/hud/build_window.h"
#include "game/hud/debrief.h"
#include "game/hud/game_menu.h"
#include "game/hud/hud.h"
#include "game/hud/music_player.h"
#include "game/hud/replay.h"
#include "game/hud/side_panel.h"
#include "game/hud/tile_details.h"
#include "game/hud/turn_indicator.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/ui/dialogs.h"
#include "game/ui/main_menu.h"
#include "game/ui/styles.h"
#include "window/hud_screen.h"
#include "platform/sdl/png_writer.h"
#include "window/main_menu_window.h"
#include "window/match_window.h"
#include "window/text_contrast.h"

namespace {

using qv::Opts;

const char* theme_name(int theme) { return theme == Opts::THEME_DARK ? "dark" : "light"; }

// A theme and a window size.
struct Look {
  int theme;
  glm::ivec2 size;
};
const Look LOOKS[] = {{Opts::THEME_LIGHT, {1280, 720}}, {Opts::THEME_DARK, {1280, 720}},
                      {Opts::THEME_LIGHT, {800, 450}},  {Opts::THEME_DARK, {800, 450}}};
std::string look_name(const Look& look) {
  return std::string(theme_name(look.theme)) + "_" + std::to_string(look.size.x) + "x" + std::to_string(look.size.y);
}
std::string look_param_name(const testing::TestParamInfo<Look>& info) { return look_name(info.param); }

class FrontEndContrast : public qvtest::MainMenuWindowTest, public testing::WithParamInterface<Look> {
 protected:
  void SetUp() override { open_at(GetParam().size.x, GetParam().size.y); }
  void use_theme(int theme) { game_->settings().set_theme(theme); }  // the settings restyle the interface
  void check(platform::Node& root, const std::string& name) {
    const std::string where = name + "_" + look_name(GetParam());
    qvtest::expect_readable(root, [&](bool keep) { return frame(keep ? where.c_str() : nullptr); }, where);
  }
  // The icons of the window's buttons in every state, over the menu's background.
  void check_icons(platform::Node& root, const std::string& name) {
    qvtest::expect_icons_stand_out_in_every_state(
        game_->tree(), root, [&](const std::string& keep) { return frame(keep.empty() ? nullptr : keep.c_str()); },
        name + "_" + look_name(GetParam()));
  }
};

TEST_P(FrontEndContrast, EveryWindowsTextIsReadable) {
  use_theme(GetParam().theme);
  frames(420);  // the start-up intro and the title
  check(*menu_->buttonColumn, "main_menu");
  const struct {
    platform::BaseButton* button;
    const char* name;
  } windows[] = {{menu_->button_new, "new_game"}, {menu_->button_options, "options"}, {menu_->button_load, "load_save"}};
  for (const auto& w : windows) {
    w.button->set_pressed(true);
    frames(60);
    ASSERT_NE(menu_->menu.get(), nullptr) << w.name;
    check(*menu_->menu.get(), w.name);
    if (w.button == menu_->button_new) check_icons(*menu_->menu.get(), w.name);
    menu_->menu->close();
    frames(60);
  }
  menu_->_quit();
  frames(40);
  auto* box = menu_->dialogs->find_node_as<qv::MessageDialog>("MessageDialog");
  ASSERT_NE(box, nullptr);
  check(*box, "message_box");
}

INSTANTIATE_TEST_SUITE_P(BothThemesAtTwoSizes, FrontEndContrast, testing::ValuesIn(LOOKS), look_param_name);

class MatchContrast : public testing::TestWithParam<Look> {};

TEST_P(MatchContrast, TheTileWindowsAndTheBuildWindowAreReadable) {
  qvtest::HudScreen s(16, 12, GetParam().size, 2, GetParam().theme);
  qv::HUD& hud = *s.hud;
  auto& station = static_cast<qv::CommandStation&>(s.match.place(0, qv::QV::UNIT_COMMAND_STATION, 6, 6));
  s.match.place(1, qv::QV::UNIT_AURORA, 7, 6);
  s.frames(2);
  hud.show_selected_tile(s.match.tile(6, 6));
  hud.show_hovered_tile(s.match.tile(7, 6));
  s.settle_ui();
  const std::string theme = look_name(GetParam());
  for (qv::TileDetails* window : {hud.selectedTileDisplay, hud.hoveredTileDisplay}) {
    const std::string where = std::string(window->get_name()) + "_" + theme;
    qvtest::expect_readable(*window, [&](bool keep) { return s.frame(keep ? where : std::string()); }, where);
  }
  hud.launch_build_menu(&station);
  s.settle_ui();
  ASSERT_TRUE(hud.build_menu_open());
  const std::string where = "build_window_" + theme;
  qvtest::expect_readable(*hud.buildMenu.get(), [&](bool keep) { return s.frame(keep ? where : std::string()); }, where);

  // The frames' unit icons in every state, an item queued so that a queue slot shows one too.
  hud.buildMenu->_add_to_queue();
  s.settle_ui();
  const std::vector<qvtest::ButtonIcon> icons = qvtest::button_icons(*hud.buildMenu.get());
  ASSERT_GE(icons.size(), 7u) << "six item frames and the queued item's slot";
  for (const qvtest::ButtonIcon& icon : icons) {
    auto& frame = static_cast<qv::FrameButton&>(*icon.button);
    for (const bool selected : {false, true}) {
      const bool was = frame.is_selected();
      frame.set_selected(selected, false);
      qvtest::expect_icons_stand_out_in_every_state(
          s.match.tree, frame, [&](const std::string& keep) { return s.frame(keep); },
          std::string("build_") + (selected ? "selected_" : "") + theme);
      frame.set_selected(was, false);
    }
  }
  hud.close_build_menu();
  s.settle_ui();

  // The turn banner: the faction's handle in its colour, outlined.
  hud.launch_turn_indicator(s.match.player(1));
  s.settle_ui();
  ASSERT_NE(hud.turnIndicator.get(), nullptr);
  const std::string banner = "turn_banner_" + theme;
  qvtest::expect_readable(*hud.turnIndicator.get(), [&](bool keep) { return s.frame(keep ? banner : std::string()); }, banner);
}

INSTANTIATE_TEST_SUITE_P(BothThemesAtTwoSizes, MatchContrast, testing::ValuesIn(LOOKS), look_param_name);

// The windows of the assembled game's match: the music player, the in-game menu and the debrief.
class GameContrast : public qvtest::MatchWindow, public testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    open_game(4242u, GetParam().size.x, GetParam().size.y);
    if (HasFatalFailure()) return;
    assembly_->settings().set_theme(GetParam().theme);
    hud_ = game_->get_node_as<qv::HUD>("HUDLayer");
    ASSERT_NE(hud_, nullptr);
    run_frames(5);
  }
  // The frame, written to QV_TEST_IMAGES as `name` when both are given.
  platform::Image shot(const std::string& name) {
    platform::Image image = screen();
    if (const char* folder = std::getenv("QV_TEST_IMAGES"); folder != nullptr && !name.empty())
      platform::sdl::write_png((std::filesystem::path(folder) / (name + ".png")).string(), image);
    return image;
  }
  void check(platform::Node& root, const std::string& name) {
    const std::string where = name + "_" + look_name(GetParam());
    qvtest::expect_readable(root, [&](bool keep) { return shot(keep ? where : std::string()); }, where);
  }
  // The icons of the buttons below `root` in every state of each.
  void check_icons(platform::Node& root, const std::string& name) {
    qvtest::expect_icons_stand_out_in_every_state(
        app_->scene_tree(), root, [&](const std::string& keep) { return shot(keep); }, name + "_" + look_name(GetParam()));
  }
  // Steps the tree until `done` holds, at most `limit` frames.
  template <typename Done>
  bool run_until(Done done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) run_frames(1);
    return done();
  }

  qv::HUD* hud_ = nullptr;
};

TEST_P(GameContrast, TheSidePanelsIconsStandOutOverTheBoardInEveryState) {
  qv::InfoView& panel = *hud_->infoView;
  const std::string theme = look_name(GetParam());
  const auto check_states = [&](qv::ToggleButton& button, const std::string& look) {
    qvtest::expect_icons_stand_out_in_every_state(
        app_->scene_tree(), button, [&](const std::string& keep) { return shot(keep); }, "side_panel_" + look + theme);
  };
  // Once the loading curtain has gone, the pointer reaches the panel.
  const platform::Rect2 options = panel.optionsButton->get_global_rect();
  ASSERT_TRUE(run_until([&] { return assembly_->gui().get_control_at(options.position + options.size * 0.5f) == panel.optionsButton; }));
  check_states(*panel.optionsButton, "");
  check_states(*panel.turnButton, "");
  // Locked from the end of a turn to the next local turn.
  panel.disable_turn_button();
  check_states(*panel.turnButton, "locked_");
  panel.reset_turn_button();
  for (qv::ToggleButton* b : {panel.musicButton, panel.gridToggle, panel.infoToggle,
                              static_cast<qv::ToggleButton*>(panel.cameraZoomToggle)}) {
    const bool was = b->is_toggled();
    b->set_toggled(false);
    check_states(*b, "off_");
    b->set_toggled(true);
    check_states(*b, "toggled_");
    b->set_toggled(was);
  }
  panel.cameraZoomToggle->set_triggled(true);
  check_states(*panel.cameraZoomToggle, "third_");
  panel.cameraZoomToggle->set_triggled(false);
}

TEST_P(GameContrast, TheMusicPlayerTheInGameMenuAndTheDebriefAreReadable) {
  qv::Music* music = qv::Music::find(*game_);
  ASSERT_NE(music, nullptr);
  music->play_game();
  qv::MusicPlayer* player = hud_->musicPlayer;
  hud_->infoView->musicButton->press();
  ASSERT_TRUE(run_until([&] { return player->is_open() && player->running() == nullptr; }));
  check(*player, "music_player");
  check_icons(*player, "music_player");
  player->_on_Pause();  // the Play button in place of the lit indicator
  ASSERT_TRUE(player->playButton->is_visible_in_tree());
  check_icons(*player->playButton, "music_player");
  player->_on_Play();
  hud_->infoView->musicButton->press();
  ASSERT_TRUE(run_until([&] { return !player->is_visible(); }));

  hud_->infoView->_launch_ingame_menu();
  qv::InGameMenu* menu = nullptr;
  ASSERT_TRUE(run_until([&] {
    menu = hud_->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu");
    return menu != nullptr && !menu->animating;
  }));
  check(*menu, "ingame_menu");
  menu->_resume();
  ASSERT_TRUE(run_until([&] { return hud_->gameMenu->find_node_as<qv::InGameMenu>("InGameMenu") == nullptr; }));

  ASSERT_TRUE(end_after_recorded_turns(8));
  qv::Debrief* debrief = hud_->debrief.get();
  ASSERT_NE(debrief, nullptr);
  ASSERT_TRUE(run_until([&] { return !debrief->opening; }));
  run_frames(60);  // the graph's lines drawn out
  check(*debrief, "debrief");
  debrief->toggles[4]->press();  // the replay
  run_frames(30);
  ASSERT_TRUE(debrief->replay->is_visible_in_tree());
  check_icons(*debrief->replay, "replay");
}

INSTANTIATE_TEST_SUITE_P(BothThemesAtTwoSizes, GameContrast, testing::ValuesIn(LOOKS), look_param_name);

}  // namespace
