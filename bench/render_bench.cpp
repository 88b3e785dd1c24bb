// Frame time of a generated 64 x 64 match with 7 factions at 1280 x 720 on SDL's offscreen driver
// (Mesa's software renderer here): the CPU's share (the scene walk and the draw submission) apart
// from the whole frame, which waits for the GPU to finish, and the draw calls of a frame.
// Counters: walk_ms, the match walked into the frame's draw list; cpu_ms, that plus end_frame's
// sorting, culling and GL calls (under llvmpipe this includes the driver's vertex and binning
// work, which it does on the calling thread); frame_ms, all of it until the image is finished.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "game/board/board_view.h"
#include "game/board/asteroid_control.h"
#include "game/board/camera_control.h"
#include "game/board/grid_control.h"
#include "game/board/star_control.h"
#include "game/hud/match_scene.h"
#include "game/foundation/opts.h"
#include "game/match/game.h"
#include "game/match/unit_models.h"
#include "platform/render/rendering_server.h"
#include "platform/sdl/app.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// One window and one generated match for every benchmark of this file.
struct RenderedMatch {
  RenderedMatch() : settings(nullptr, "Linux") {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::sdl::AppOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    app = std::make_unique<platform::sdl::App>(options);
    settings.mapSize = qv::Opts::MAP_XLARGE;
    settings.showTutorial = false;
    qv::register_unit_models(app->scene_tree().scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, 20261230u);
    game = scene.root.get();
    view = scene.view;
    app->scene_tree().get_root()->add_child(std::move(scene.root));
    if (!qv::run_until_loaded(app->scene_tree(), *game)) throw std::runtime_error("the match did not load");
    // The usual view: the middle of the board at the starting zoom.
    view->camera->map_initialized();
    view->camera->zoom = 0.25;
    view->camera->handle_zoom();
  }
  ~RenderedMatch() { qv::finish_match_threads(*game); }

  qv::Opts settings;
  std::unique_ptr<platform::sdl::App> app;
  qv::Game* game = nullptr;
  qv::BoardView* view = nullptr;
};

RenderedMatch& match() {
  static RenderedMatch m;
  return m;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(benchmark::State& state, double walk, double cpu, double whole, const platform::RenderingServer& rendering) {
  const auto& stats = rendering.get_frame_stats();
  state.counters["walk_ms"] = benchmark::Counter(walk, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["frame_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["meshes"] = stats.meshDraws;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
}

// A whole frame: walk, submission, and the wait for the renderer to finish it.
void BM_MatchFrame(benchmark::State& state) {
  RenderedMatch& m = match();
  platform::RenderingServer& rendering = m.app->rendering_server();
  double walk = 0.0;
  double cpu = 0.0;
  double whole = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    rendering.begin_frame(WIDTH, HEIGHT);
    m.view->draw(rendering, {WIDTH, HEIGHT});
    const Clock::time_point walked = Clock::now();
    rendering.end_frame();
    const Clock::time_point submitted = Clock::now();
    glFinish();
    const Clock::time_point done = Clock::now();
    walk += ms(walked - start);
    cpu += ms(submitted - start);
    whole += ms(done - start);
    state.SetIterationTime(std::chrono::duration<double>(done - start).count());
  }
  report(state, walk, cpu, whole, rendering);
}
BENCHMARK(BM_MatchFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame from the farthest zoom, where the whole board is in view.
void BM_MatchFrameWholeBoard(benchmark::State& state) {
  RenderedMatch& m = match();
  m.view->camera->zoom = 0.0;
  m.view->camera->handle_zoom();
  BM_MatchFrame(state);
  m.view->camera->zoom = 0.25;
  m.view->camera->handle_zoom();
}
BENCHMARK(BM_MatchFrameWholeBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole board with every faction's units drawn, as if the local player saw them all: the
// heaviest frame a match of this size gives before its fleets grow.
void BM_MatchFrameWholeBoardEveryUnit(benchmark::State& state) {
  RenderedMatch& m = match();
  m.game->allVis = true;
  BM_MatchFrameWholeBoard(state);
  m.game->allVis = false;
}
BENCHMARK(BM_MatchFrameWholeBoardEveryUnit)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The frame without one layer, to see what each costs: 0 the grid, 1 the stars, 2 the asteroids.
void BM_MatchFrameWithout(benchmark::State& state) {
  RenderedMatch& m = match();
  qv::VisualInstance* layers[] = {m.view->grid, m.view->stars, m.view->asteroids};
  qv::VisualInstance* layer = layers[state.range(0)];
  layer->hide();
  BM_MatchFrame(state);
  layer->show();
}
BENCHMARK(BM_MatchFrameWithout)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A frame that only clears the screen: the renderer's floor on this machine.
void BM_EmptyFrame(benchmark::State& state) {
  platform::RenderingServer& rendering = match().app->rendering_server();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    rendering.begin_frame(WIDTH, HEIGHT);
    rendering.end_frame();
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_EmptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scene walk alone: the match's nodes to mesh draws, into a renderer that draws nothing.
void BM_SceneWalk(benchmark::State& state) {
  RenderedMatch& m = match();
  platform::NullRenderingServer rendering;
  for (auto _ : state) {
    rendering.begin_frame(WIDTH, HEIGHT);
    m.view->draw(rendering, {WIDTH, HEIGHT});
    rendering.end_frame();
  }
  state.counters["meshes"] = rendering.get_frame_stats().meshDraws;
}
BENCHMARK(BM_SceneWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
