#pragma once

// A hand-built match with its board on screen and the in-game interface, headless: the board's
// presentation (BoardView) with the board input and camera, the HUD attached as the game attaches
// it, and an interface with fixed font metrics. Frames run with a fixed delta; pointer and key
// input goes through the tree as the window would deliver it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/board/action_indicators.h"
#include "game/board/board_view.h"
#include "game/board/camera_control.h"
#include "game/board/mouse_control.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/actions.h"
#include "game/hud/hud.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/ui/dialogs.h"
#include "platform/input/input_event.h"
#include "platform/ui/gui.h"
#include "platform/ui/recording_server.h"
#include "support/match_fixture.h"

namespace hudtest {

constexpr glm::vec2 SCREEN{1280.0f, 720.0f};

// The factions whose turn started, in order, while the watch lives.
struct TurnWatch {
  explicit TurnWatch(qv::Game& g) : game(g) {
    connection = game.start_turn.connect([this](int num, qv::Game*) { started.push_back(num); });
  }
  ~TurnWatch() { game.start_turn.disconnect(connection); }
  qv::Game& game;
  std::vector<int> started;
  platform::Connection connection;
};

class HudMatch {
 public:
  HudMatch(int width, int height, int players = 2, const qvtest::TerrainAt& terrain = {},
           qvtest::BoardOptions options = {})
      : match(width, height, players, 7, terrain, options), gui(match.tree, server, SCREEN), settings(nullptr, "Linux") {
    view = match.game->add_child(std::make_unique<qv::BoardView>(*match.game, settings));
    hud = qv::attach_hud(*match.game);
    indicators = match.game->get_arena()->get_node_as<qv::ActionIndicators>("ActionIndicators");
    // The board's first tiles right of the tile windows at the left edge.
    view->camera->start_saved_match(4 * qv::QV::TILE_WIDTH, 5 * qv::QV::TILE_HEIGHT, 0.5);
    view->mouse->set_viewport(SCREEN);
    view->mouse->game_loaded_saved(match.tile(0, 0).get_world_loc_3d());
    match.game->tile_hovered.connect([this](qv::QVTile* t) { hovered.push_back(t); });
    match.game->action_initiated.connect([this](int a) { initiated.push_back(a); });
    match.game->action_activated.connect([this](int a) { activated.push_back(a); });
    frames(1);
  }

  qvtest::MatchFixture match;
  uitest::RecordingServer server;
  platform::Gui gui;
  qv::Opts settings;
  qv::BoardView* view = nullptr;
  qv::HUD* hud = nullptr;
  qv::ActionIndicators* indicators = nullptr;
  std::vector<qv::QVTile*> hovered;
  std::vector<int> initiated;
  std::vector<int> activated;

  qv::QVTile& tile(int x, int y) const { return match.tile(x, y); }
  qv::Unit& place(int player, int type, int x, int y) { return match.place(player, type, x, y); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      match.tree.iteration(qvtest::MatchFixture::DELTA);
      gui.layout();
      gui.draw(server.screen);
    }
  }
  // Frames until the interface's transitions have played (the longest lasts half a second).
  void settle_ui() { frames(45); }
  bool settle_units() {
    const bool ok = match.settle();
    settle_ui();
    return ok;
  }

  glm::vec2 screen_of(int x, int y) const {
    return view->camera->cam->get_camera3d().unproject_position(tile(x, y).get_world_loc_3d(), SCREEN);
  }
  void click_at(glm::vec2 at) {
    match.tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, true, at));
    match.tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, false, at));
    frames(1);
  }
  void right_click(glm::vec2 at = {20.0f, 20.0f}) {
    match.tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Right, true, at));
    match.tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Right, false, at));
    frames(1);
  }
  // One click on a tile: it becomes the hovered tile (or, when it is hovered already, the selected).
  void click_tile(int x, int y) { click_at(screen_of(x, y)); }
  // Hover and select a tile with two clicks, as a player does.
  void select_tile(int x, int y) {
    if (view->mouse->get_hovered_tile() != &tile(x, y)) click_tile(x, y);
    click_tile(x, y);
  }
  // Selects the tile of a unit just placed and lets its bar's wipe play.
  void open_bar(int x, int y) {
    frames(1);
    select_tile(x, y);
    settle_ui();
  }
  void key(platform::Key k) {
    match.tree.push_input(platform::InputEventKey(k, true));
    match.tree.push_input(platform::InputEventKey(k, false));
    frames(1);
  }

  qv::Actions* bar() const { return hud->get_action_buttons(); }
  platform::Button* button(const std::string& name) const {
    qv::Actions* b = bar();
    return b ? b->get_button(name) : nullptr;
  }
  // Clicks a button of the open bar where it stands on the screen.
  void press(const std::string& name) {
    platform::Button* b = button(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->is_visible_in_tree()) << name;
    const platform::Rect2 r = b->get_global_rect();
    click_at(r.position + r.size * 0.5f);
  }

  // The message boxes in the dialog area that are not closing, oldest first.
  std::vector<qv::MessageDialog*> dialogs() const {
    std::vector<qv::MessageDialog*> out;
    for (platform::Node* child : hud->dialogGame->get_children()) {
      auto* d = dynamic_cast<qv::MessageDialog*>(child);
      if (d == nullptr) d = child->find_node_as<qv::MessageDialog>("MessageDialog");
      if (d != nullptr && !d->is_closing()) out.push_back(d);
    }
    return out;
  }
  qv::MessageDialog* only_dialog() const {
    const auto all = dialogs();
    return all.size() == 1 ? all.front() : nullptr;
  }
};

}  // namespace hudtest
