/*
 * Carries changed settings into the running game. Volumes go to the audio node found from the
 * tree's root, window settings to the display, and quality settings to controls found by name in
 * the current scene or on its board. The audio node and the controls are looked up afresh on each
 * call, and the change is skipped when they are absent.
 */
#include "game/hud/settings_host.h"

#include "game/board/cloud_control.h"
#include "game/board/star_control.h"
#include "game/foundation/audio.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/ui/display.h"
#include "game/ui/styles.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"

namespace qv {

namespace {

// A node of that name anywhere in the running scene, the match's board included (the match root
// holds its board outside the tree of nodes).
template <typename T>
T* in_running_scene(platform::SceneTree& tree, const char* name) {
  platform::Node* scene = tree.get_current_scene();
  if (scene == nullptr) return nullptr;
  // The scene's own nodes are tried before the board. The result is null when neither has a match,
  // so callers must test it.
  if (auto* found = scene->find_node_as<T>(name)) return found;
  auto* match = dynamic_cast<Game*>(scene);
  Arena* board = match ? match->get_arena() : nullptr;
  return board ? board->find_node_as<T>(name) : nullptr;
}

}  // namespace

GameOptsHost::GameOptsHost(platform::SceneTree& tree, platform::Gui* gui, Display& display)
    : tree_(tree), gui_(gui), display_(display) {}

void GameOptsHost::set_fx_volume(double db) {
  if (Audio* audio = Audio::find(*tree_.get_root())) audio->set_fx_volume(db);
}

void GameOptsHost::set_ui_music_volume(double db) {
  if (Audio* audio = Audio::find(*tree_.get_root())) audio->set_ui_music_volume(db);
}

OptsVector2i GameOptsHost::screen_size() { return display_.screen_size(); }

void GameOptsHost::set_fullscreen(bool on) { display_.set_fullscreen(on); }

void GameOptsHost::set_render_size(OptsVector2i size) { display_.set_render_size(size); }

void GameOptsHost::star_quality_changed(int quality) {
  if (auto* stars = in_running_scene<StarControl>(tree_, "StarControl")) stars->update_star_material_quality(quality);
}

void GameOptsHost::cloud_quality_changed(int quality) {
  if (auto* clouds = in_running_scene<CloudControl>(tree_, "CloudControl")) clouds->update_cloud_material_quality(quality);
}

void GameOptsHost::theme_changed(int oldTheme, int newTheme) {
  // With a Gui the whole interface theme is applied; without one, only the themeable members of
  // the tree are restyled.
  if (gui_ != nullptr) {
    apply_interface_theme(*gui_, oldTheme, newTheme);
  } else {
    restyle_themeables(tree_, oldTheme, newTheme);
  }
}

}  // namespace qv
