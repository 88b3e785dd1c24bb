/*
 * Switches the running scene for another through one loader node under the tree's root. A request
 * either waits for the end of the frame or runs at once; both ways end in load_scene, which makes
 * its checks first and reports a refusal to the curtain it was given. A saved game is looked up
 * and read into a newly built scene before the tree is asked to swap, so a refused load leaves the
 * current scene standing and the switch count as it was.
 */
#include "game/foundation/scene_loader.h"

#include <optional>

#include "game/foundation/qvio.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

namespace {

// The cast gives null for a null node as well as for a node that is no SceneCurtain, so callers
// need a single test.
SceneCurtain* curtain_of(platform::Node* node) { return dynamic_cast<SceneCurtain*>(node); }

SceneCurtain* curtain_in(platform::Node& scene) { return curtain_of(scene.find_node(SceneLoader::CURTAIN_NAME)); }

}  // namespace

SceneLoader* SceneLoader::of(const platform::SceneTree* tree) {
  return tree ? tree->get_root()->get_node_as<SceneLoader>(NODE_NAME) : nullptr;
}

// Looks before adding, so repeated calls on one tree share a single loader, which the root then
// owns.
SceneLoader& SceneLoader::ensure(platform::SceneTree& tree) {
  if (SceneLoader* loader = of(&tree)) return *loader;
  return *tree.get_root()->add_child(std::make_unique<SceneLoader>());
}

void SceneLoader::initiate_load_scene(platform::Node* currentScene, std::string newScenePath,
                                      platform::Node* curtainControl, std::string savedFilename) {
  platform::SceneTree* tree = get_tree();
  if (!tree) return;
  // Both nodes are held weakly because either may be freed before the deferred call runs. Only the
  // loss of the scene cancels the switch.
  platform::Weak<platform::Node> scene(currentScene);
  platform::Weak<platform::Node> curtain(curtainControl);
  tree->call_deferred(*this, [this, scene, curtain, path = std::move(newScenePath), name = std::move(savedFilename)] {
    // A scene freed meanwhile has nothing left to switch away from.
    if (!scene.is_valid()) return;
    load_scene(scene.get(), path, curtain.get(), name);
  });
}

void SceneLoader::load_scene(platform::Node* currentScene, const std::string& newScenePath,
                             platform::Node* curtainControl, std::string savedFilename) {
  platform::SceneTree* tree = get_tree();
  if (!tree) return;
  if (!tree->scenes().has(newScenePath) || !tree->scenes().has(SCENE_MAIN_MENU)) {
    platform::log_format("SceneLoader: no scene \"%s\" to switch to", newScenePath.c_str());
    if (SceneCurtain* c = curtain_of(curtainControl)) c->error_out(platform::tr("label_error"));
    return;
  }
  if (!savedFilename.empty()) {
    savedFilename = QVIO::with_save_extension(savedFilename);
    const std::filesystem::path folder = QVIO::PATH_SAVE();
    // An empty path counts as a folder that cannot be opened. From here an error in opened means
    // the folder failed, while OK with an empty save means the folder was read but holds no such
    // file.
    platform::Error opened = folder.empty() ? platform::ERR_FILE_CANT_OPEN : platform::OK;
    // The save as the load list shows it: a name with its extension in other capitals is the same save.
    std::optional<QVIO::SaveEntry> save;
    if (opened == platform::OK) save = QVIO::find_save(savedFilename, &opened);
    if (opened != platform::OK) {
      if (SceneCurtain* c = curtain_of(curtainControl)) {
        c->error_out(platform::tr_format("error_dir_noopen", {folder.string(), static_cast<int>(opened)}));
      }
      return;
    }
    if (!save) {
      if (SceneCurtain* c = curtain_of(curtainControl)) c->error_out(platform::tr_format("error_file_not_found", {savedFilename}));
      return;
    }
    // The name as stored replaces the requested one, since the two may differ in capitals and the
    // reader is given this name.
    savedFilename = save->fileName;
  }
  // The saved game is read into the new scene while the current one still stands: a file that
  // cannot be read leaves the player where they were, a running match included, with the read
  // error on the curtain.
  std::unique_ptr<platform::Node> prepared;
  if (!savedFilename.empty()) {
    prepared = tree->scenes().instantiate(newScenePath);
    // A scene that could not be built and a missing saveReader both count as FAILED; otherwise the
    // reader's own code decides.
    const platform::Error read =
        !prepared ? platform::FAILED : saveReader ? saveReader(savedFilename, *prepared) : platform::FAILED;
    if (read != platform::OK) {
      prepared.reset();
      if (SceneCurtain* c = curtain_of(curtainControl)) {
        c->error_out(platform::tr_format("error_file_noread", {savedFilename, static_cast<int>(read)}));
      }
      return;
    }
  }
  // The given scene may stand under the root without being the tree's current one. It is made
  // current first, so that the switch replaces this scene.
  if (currentScene && currentScene != tree->get_current_scene() && currentScene->get_parent() == tree->get_root()) {
    tree->set_current_scene(currentScene);
  }
  ++switches_;
  tree->switch_scene_now([&]() -> std::unique_ptr<platform::Node> {
    tree->set_pause(false);
    if (prepared) return std::move(prepared);
    std::unique_ptr<platform::Node> scene = tree->scenes().instantiate(newScenePath);
    // Only a fresh start of the program should play the intro, so a menu entered through a switch
    // has it turned off.
    if (scene && newScenePath != SCENE_GAME) {
      if (SceneCurtain* c = curtain_in(*scene)) c->set_initial_intro(false);
    }
    return scene;
  });
}

}  // namespace qv
