#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/io/error.h"

namespace platform {
class SceneTree;
}

namespace qv {

// What the scene switcher asks of the curtain that stands in a scene ("CurtainControl").
class SceneCurtain {
 public:
  virtual ~SceneCurtain() = default;
  // The switch failed before anything was freed: take the curtain away and show `message`.
  virtual void error_out(const std::string& message) = 0;
  // Whether the curtain of a fresh main menu plays the program's start-up intro.
  virtual void set_initial_intro(bool on) = 0;
  // A message to show once the curtain of the new scene has gone.
  virtual void set_error(const std::string& message) = 0;
};

// Replaces the running scene by another behind the curtain: the main menu by a match, a match by
// the main menu, or either by a match rebuilt from a saved game. One node of this class stands
// under the root beside the running scene ("/root/SceneLoader") for the whole run; scenes are built
// from the tree's scene registry.
class SceneLoader : public platform::Node {
 public:
  static constexpr const char* NODE_NAME = "SceneLoader";
  static constexpr const char* PATH = "/root/SceneLoader";
  static constexpr const char* SCENE_GAME = "scenes/Game";
  static constexpr const char* SCENE_MAIN_MENU = "scenes/MainMenu";
  // Where a new scene's curtain is looked for: the first descendant of this name.
  static constexpr const char* CURTAIN_NAME = "CurtainControl";

  SceneLoader() : Node(NODE_NAME) {}

  // The switcher of a tree, or null when none stands under its root.
  static SceneLoader* of(const platform::SceneTree* tree);
  // The switcher of the node's tree, made and put under the root when missing.
  static SceneLoader& ensure(platform::SceneTree& tree);

  // Reads the saved game `fileName` (already checked to exist in the save folder) and hands it to
  // the match scene `scene` that will rebuild it; an error code. Without one every load is refused
  // with the read error.
  using SaveReader = std::function<platform::Error(const std::string& fileName, platform::Node& scene)>;
  SaveReader saveReader;

  // Schedules load_scene with the same arguments at the end of the frame, so that the caller's
  // own frame finishes before its scene disappears.
  void initiate_load_scene(platform::Node* currentScene, std::string newScenePath, platform::Node* curtainControl,
                           std::string savedFilename = {});
  // The switch itself. A missing save folder or saved game, or one that cannot be read, is reported
  // on the curtain and leaves the current scene (a running match is not lost); otherwise the
  // current scene is cleaned up and freed, the new one (with the saved game read into it) comes in,
  // the pause is lifted and the new scene becomes current.
  void load_scene(platform::Node* currentScene, const std::string& newScenePath, platform::Node* curtainControl,
                  std::string savedFilename = {});

  // Switches done so far (tests).
  int switches() const { return switches_; }

 private:
  int switches_ = 0;
};

}  // namespace qv
