/*
 * Drives a level generator from the frame loop of the match it sits under. Entering the tree makes
 * the generator, _process steps it within a time budget per frame, and finish tells the listeners
 * and then removes the node. While a worker exists, the progress record is read under its lock,
 * and the lock is only tried, so a frame does not wait for a job.
 */
#include "game/generation/loader.h"

#include <algorithm>
#include <chrono>

#include "game/foundation/opts.h"
#include "game/generation/board_hosts.h"
#include "game/generation/simplex_generator.h"
#include "game/match/game.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"
#include "platform/io/translation.h"

namespace qv {

Loader::Loader(const Opts& opts) : Node("Loader") {
  // Keeps the index inside MAP_SIZES, which is read on the next lines.
  mapSize = std::clamp(opts.mapSize, 0, static_cast<int>(Opts::MAP_SIZES.size()) - 1);
  dimensions.x = Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)].x;
  dimensions.y = Opts::MAP_SIZES[static_cast<std::size_t>(mapSize)].y;
  cloud1 = opts.mapColor1;
  cloud2 = opts.mapColor2;
  thisPlayer = opts.playerNumber();
  playerColor = opts.playerColor;
  showTutorial = opts.showTutorial;
  settings = NewMatchSettings::from(opts);
  allVis = opts.allVis;
  noFog = opts.noFog;
  alliedAI = opts.alliedAI;
}

// With newMatch_ false, finish does not launch the tutorial.
Loader::Loader(GeneratorMaker make, std::string label)
    : Node("Loader"), make_(std::move(make)), startLabel_(std::move(label)), newMatch_(false) {}

Loader::~Loader() = default;

// Looked up afresh on each use and null when there is no curtain, so callers test it and loading
// also works without one.
LoadingCurtain* Loader::curtain() const {
  return game ? dynamic_cast<LoadingCurtain*>(game->get_node(CURTAIN_PATH)) : nullptr;
}

void Loader::_enter_tree() {
  // A node can enter the tree more than once; the flag keeps a second entry from making a new
  // generator.
  if (started_) return;
  started_ = true;
  game = dynamic_cast<Game*>(get_parent());
  if (!game || !game->get_arena()) {
    platform::log_line("Loader: no match root with a board to load into");
    set_process(false);
    return;
  }
  players = Opts::get_players_for_map_size(mapSize);
  if (make_) {
    loader = make_(*game);
    if (LoadingCurtain* c = curtain()) c->set_label(platform::tr(startLabel_));
  } else {
    game->allVis = allVis;
    game->noFog = noFog;
    game->alliedAI = alliedAI;
    loader = std::make_unique<SimplexGenerator>(*game, settings, dimensions.x, dimensions.y, cloud1, cloud2, players,
                                                thisPlayer, playerColor, seed);
    loader->computerFactory = computerFactory;
  }
  if (!loader) {
    platform::log_line("Loader: no generator to load with");
    set_process(false);
    return;
  }
  // Puts the random source back to the start of the seed's sequence, whatever was drawn while the
  // generator was being made.
  game->seed_random(loader->rseed);
  loadStep = loader->loadStep;
  // With 11 steps each one is worth 1/11 of the bar, so it starts at about 9.
  sectionPerc = loader->totalSteps > 0.0 ? 1.0 / loader->totalSteps : 1.0;
  bar_ = sectionPerc * 100.0;
  if (LoadingCurtain* c = curtain()) c->set_progress(bar_);
}

void Loader::cleanup() {
  // The worker uses the generator and the game's board, so leaving the tree blocks until the job
  // has ended.
  if (loader) loader->join_worker();
}

void Loader::_exit_tree() { cleanup(); }

void Loader::show_label() {
  if (LoadingCurtain* c = curtain()) c->set_label(loader->current_progress.section);
}

void Loader::show_bar() {
  // In step 4 of 11 with the job half done the bar stands at 4.5 / 11 * 100, about 41.
  bar_ = (loader->current_progress.progress + loadStep) * sectionPerc * 100.0;
  if (LoadingCurtain* c = curtain()) c->set_progress(bar_);
}

// Needs the record's lock, or no worker, since it reads the label and the fraction.
void Loader::update_display() {
  if (loader->loadStep != loadStep) {
    loadStep = loader->loadStep;
    show_label();
  }
  show_bar();
}

void Loader::_process(double delta) {
  if (finished_ || !loader) return;
  Progress& record = loader->current_progress;
  bool done = false;
  auto step = [&] {
    done = loader->load_step(delta);
    // load_step may have just started a worker, so it has to be asked again here.
    if (!loader->has_worker()) {
      update_display();
    } else if (record.try_lock()) {
      update_display();
      record.unlock();
    }
  };
  // Slices run one after another until the frame's loading time is spent, or a job is left to the
  // worker: a slice of a few microseconds no longer costs a whole frame, and the curtain still
  // moves every frame.
  const auto start = std::chrono::steady_clock::now();
  // The test stands at the end, so each frame makes at least one attempt however small the budget
  // is.
  do {
    if (!loader->has_worker()) {
      step();
    } else if (record.try_lock()) {
      // The step that started the worker may have found the record busy: its label and bar are
      // shown now, before the step moves on, so that no step's label is skipped.
      update_display();
      const bool finished = record.done;
      // Released before step(), because load_step can lock the record itself, as its last step
      // does through set_progress_done.
      record.unlock();
      if (!finished) break;
      step();
    } else {
      break;
    }
  } while (!done && std::chrono::steady_clock::now() - start < frameBudget);
  if (done) finish();
}

void Loader::finish() {
  finished_ = true;
  set_process(false);
  platform::SceneTree* tree = get_tree();
  if (!tree) return;
  LevelGenerator& generator = *loader;
  // The wrap-up group is served in full before the finish group. Listeners must not keep the
  // generator, which goes with this node.
  tree->for_each_in_group("load_wrap_up", [&](Node& node) {
    if (auto* listener = dynamic_cast<LoadWrapUpListener*>(&node)) listener->_load_wrap_up(generator);
  });
  tree->for_each_in_group("notify_finish_load", [&](Node& node) {
    if (auto* listener = dynamic_cast<FinishLoadListener*>(&node)) listener->game_loaded(generator);
    else if (auto* root = dynamic_cast<Game*>(&node)) root->game_loaded();
  });
  // Deferred so that the curtain closes and the node is freed after the listeners have run.
  tree->call_deferred(*this, [this] {
    if (LoadingCurtain* c = curtain()) c->close();
    if (newMatch_ && showTutorial && launchTutorial && game) launchTutorial(*game);
    queue_free();
  });
}

}  // namespace qv
