#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/scene_loader.h"
#include "game/ui/curtain_control.h"
#include "game/ui/dialogs.h"
#include "game/ui/main_menu.h"
#include "game/ui/menu_layouts.h"
#include "platform/ui/recording_server.h"

namespace scenetest {

constexpr double FRAME = 1.0 / 60.0;

// A tree with an interface that runs frames of 1/60 s, drawing each (for the game's own scenes).
struct FrameWorld : uitest::UiWorld {
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      tree.iteration(FRAME);
      draw();
    }
  }
  // Frames until `done` holds, at most `limit`; whether it holds.
  template <typename F>
  bool until(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) frames(1);
    return done();
  }
};

// A tree with an interface, the scene switcher and the menu scenes; the match scene is a plain
// stand-in node "Match" (the scene switcher only builds it).
struct SceneWorld : uitest::UiWorld {
  qv::SceneLoader* loader = nullptr;
  int matchesBuilt = 0;
  // Names handed to the saved-game reader, and what it answers.
  std::vector<std::string> readNames;
  platform::Error readResult = platform::OK;

  SceneWorld() {
    loader = &qv::SceneLoader::ensure(tree);
    qv::register_menu_scenes(tree.scenes());
    tree.scenes().add(qv::SceneLoader::SCENE_GAME, [this] {
      ++matchesBuilt;
      return std::make_unique<platform::Node>("Match");
    });
    loader->saveReader = [this](const std::string& name, platform::Node&) {
      readNames.push_back(name);
      return readResult;
    };
  }

  qv::MainMenu* open_menu(bool initialIntro = false) {
    qv::MainMenu* menu = add(qv::make_main_menu(initialIntro));
    tree.set_current_scene(menu);
    return menu;
  }
  qv::MainMenu* current_menu() const { return dynamic_cast<qv::MainMenu*>(tree.get_current_scene()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      tree.iteration(FRAME);
      draw();
    }
  }
  // Frames until `done` holds, at most `limit`; the number of frames run, or -1.
  template <typename F>
  int frames_until(F done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      frames(1);
    }
    return done() ? limit : -1;
  }
  // The message boxes up in a menu's dialog area.
  static std::vector<qv::MessageDialog*> boxes(const qv::MainMenu& menu) {
    std::vector<qv::MessageDialog*> out;
    for (platform::Node* child : menu.dialogs->get_children()) {
      if (auto* box = dynamic_cast<qv::MessageDialog*>(child)) out.push_back(box);
      else if (auto* found = child->find_node_as<qv::MessageDialog>("MessageDialog")) out.push_back(found);
    }
    return out;
  }
};

}  // namespace scenetest
