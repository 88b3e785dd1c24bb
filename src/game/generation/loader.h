#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "game/foundation/vector2i.h"
#include "game/generation/level_generator.h"
#include "platform/core/node.h"

namespace qv {

class Game;
class LoadingCurtain;
class Opts;

// The node "Loader" under the match root: it drives the building of a match behind the loading
// curtain. It calls the generator's next step once a frame, shows the progress record on the
// curtain (trying the record's lock, never waiting for it), and when the generator is done it
// calls "load_wrap_up" and "notify_finish_load", stops, and at the end of the frame closes the
// curtain, starts the tutorial of a new match and frees itself. Without a curtain (no node at
// "HUDLayer/CurtainArea/CurtainControl" of the root that is a LoadingCurtain) and without a
// tutorial launcher, loading simply ends.
class Loader : public platform::Node {
 public:
  static constexpr const char* CURTAIN_PATH = "HUDLayer/CurtainArea/CurtainControl";
  // Loading time of one frame: slices run until it is spent (a 60 Hz frame lasts 16.7 ms).
  static constexpr std::chrono::microseconds FRAME_BUDGET{4000};

  // A new match from the settings, which are read now.
  explicit Loader(const Opts& settings);
  // A match built by a generator made elsewhere (a saved game): `make` is called when the node
  // enters the tree, with the match root. `label` is shown on the curtain at the start.
  using GeneratorMaker = std::function<std::unique_ptr<LevelGenerator>(Game& game)>;
  Loader(GeneratorMaker make, std::string label);
  ~Loader() override;

  // This driver's loading time per frame (zero: one slice a frame).
  std::chrono::microseconds frameBudget = FRAME_BUDGET;
  Game* game = nullptr;
  std::unique_ptr<LevelGenerator> loader;
  int loadStep = 0;
  double sectionPerc = 1.0;
  Vector2i dimensions{32, 16};
  NewMatchSettings settings;
  bool allVis = false;
  bool noFog = false;
  bool alliedAI = false;
  int cloud1 = 0;
  int cloud2 = 0;
  int players = 4;
  int thisPlayer = 0;
  int playerColor = 0;
  int mapSize = 1;
  bool showTutorial = false;
  // The seed of the new match; none draws a fresh one (tests and benchmarks fix it).
  std::optional<unsigned> seed;
  // Called with the root at the end of loading a new match with the tutorial on; none: no tutorial.
  std::function<void(Game&)> launchTutorial;
  // Makes the computer factions of a new match (computer players by default).
  ComputerFactionFactory computerFactory = make_computer_faction;

  bool finished() const { return finished_; }

  // Waits for the generator's worker: its job reads and changes the board and the factions, which
  // go with the match scene.
  void cleanup() override;
  // The bar value last shown, 0 to 100 (more shows as full).
  double bar() const { return bar_; }

 protected:
  void _enter_tree() override;
  void _process(double delta) override;
  void _exit_tree() override;

 private:
  LoadingCurtain* curtain() const;
  void show_label();
  void show_bar();
  // Takes the generator's step number and shows its label when it changed; sets the bar.
  void update_display();
  void finish();

  GeneratorMaker make_;
  std::string startLabel_;
  bool newMatch_ = true;
  bool started_ = false;
  bool finished_ = false;
  double bar_ = 0.0;
};

}  // namespace qv
