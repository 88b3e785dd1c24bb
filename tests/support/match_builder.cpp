/*
 * Builds a generated match without a display by running the loading driver in a scene tree, frame
 * by frame. The constructor assembles the match root, the board and the driver, and build() steps
 * the tree until loading is over. A recorder node copies the generator's results into the builder
 * on the way. Simple meshes and star nodes take the place of the board's presentation.
 */
#include "support/match_builder.h"

#include <cmath>
#include <numbers>

#include "game/generation/level_generator.h"
#include "game/match/arena.h"
#include "game/match/qvtile.h"
#include "game/match/unit_models.h"

namespace qvtest {

namespace {

// Remembers the generator's results when the driver hands it to the group "load_wrap_up".
class WrapUpRecorder : public platform::Node, public qv::LoadWrapUpListener {
 public:
  // The builder owns the tree that owns this node, so the reference stays valid. Joining the group
  // here means the recorder is listening before the first frame runs.
  explicit WrapUpRecorder(MatchBuilder& builder) : Node("WrapUpRecorder"), builder_(builder) {
    add_to_group("load_wrap_up");
  }
  void _load_wrap_up(qv::LevelGenerator& mapGen) override {
    builder_.addedStars = mapGen.added_stars;
    builder_.addedAsteroids = mapGen.added_asteroids;
    builder_.startPos = mapGen.startPos;
  }

 private:
  MatchBuilder& builder_;
};

// A double pyramid: vertex 0 is the top, 1 the bottom, and the ring starts at 2. Five corners give
// 7 vertices and 10 triangles.
std::shared_ptr<const platform::MeshData> rock(float size, int corners) {
  platform::SurfaceArrays s;
  s.positions.emplace_back(0.0f, size, 0.0f);
  s.positions.emplace_back(0.0f, -size, 0.0f);
  for (int i = 0; i < corners; ++i) {
    const double a = 2.0 * std::numbers::pi * i / corners;
    s.positions.emplace_back(static_cast<float>(size * std::cos(a)), 0.0f, static_cast<float>(size * std::sin(a)));
  }
  for (const glm::vec3& p : s.positions) s.normals.push_back(glm::normalize(p));
  for (int i = 0; i < corners; ++i) {
    const auto a = static_cast<std::uint32_t>(2 + i);
    // The modulo closes the ring: with five corners the last one, vertex 6, is joined to vertex 2.
    const auto b = static_cast<std::uint32_t>(2 + (i + 1) % corners);
    s.indices.insert(s.indices.end(), {0, b, a, 1, a, b});
  }
  auto mesh = std::make_shared<platform::MeshData>();
  mesh->add_surface(std::move(s));
  return mesh;
}

}  // namespace

StandInBlockControl::StandInBlockControl(std::string name, std::vector<std::shared_ptr<const platform::MeshData>> meshes,
                                         std::string material)
    : Spatial(std::move(name)), meshes_(std::move(meshes)), material_(std::move(material)) {}

std::unique_ptr<platform::Node> StandInStarControl::new_star_to_tile(qv::QVTile& tile) {
  auto star = std::make_unique<qv::Spatial>("Star");
  star->position = tile.get_world_loc_3d();
  if (const auto& props = tile.get_star_props()) star->position += props->translation;
  return star;
}

std::shared_ptr<const platform::MeshData> stand_in_hex_ring() {
  platform::SurfaceArrays s;
  // The outer corners become vertices 0 to 5 and the inner ones 6 to 11, which the indices below
  // rely on. Each side of the ring is two triangles.
  for (const float r : {8.0f, 7.0f}) {
    for (int i = 0; i < 6; ++i) {
      const double a = std::numbers::pi / 3.0 * i;
      s.positions.emplace_back(static_cast<float>(r * std::cos(a)), 0.0f, static_cast<float>(r * std::sin(a)));
      s.normals.emplace_back(0.0f, 1.0f, 0.0f);
      s.uvs.emplace_back(r / 8.0f, static_cast<float>(i) / 6.0f);
    }
  }
  for (std::uint32_t i = 0; i < 6; ++i) {
    const std::uint32_t j = (i + 1) % 6;
    s.indices.insert(s.indices.end(), {i, j, 6 + i, j, 6 + j, 6 + i});
  }
  auto mesh = std::make_shared<platform::MeshData>();
  mesh->add_surface(std::move(s));
  return mesh;
}

std::vector<std::shared_ptr<const platform::MeshData>> stand_in_asteroids() {
  std::vector<std::shared_ptr<const platform::MeshData>> models;
  // Sizes run from 1.0 to 1.8 and corners cycle from 5 to 8, so the meshes differ in vertex count
  // too: i = 4 gives size 1.4 with 5 corners.
  for (int i = 0; i < 9; ++i) models.push_back(rock(1.0f + 0.1f * static_cast<float>(i), 5 + i % 4));
  return models;
}

qv::Opts new_match_settings(int mapSize, int aiDifficulty) {
  qv::Opts settings(nullptr, "Linux");
  settings.mapSize = mapSize;
  settings.aiDifficulty = aiDifficulty;
  settings.showTutorial = false;
  return settings;
}

MatchBuilder::MatchBuilder(const qv::Opts& settings, unsigned seed, bool boardNodes,
                           const std::function<void(qv::Game&)>& prepare) {
  qv::register_unit_models(tree.scenes());
  auto root = std::make_unique<qv::Game>(seed);
  game = root.get();
  // A weak reference beside the raw pointer, so that the destructor can tell whether the root has
  // been freed.
  gameRef_ = game;
  auto board = std::make_unique<qv::Arena>();
  if (boardNodes) {
    board->add_child(std::make_unique<StandInBlockControl>(
        "GridControl", std::vector<std::shared_ptr<const platform::MeshData>>{stand_in_hex_ring()}, "GridMat"));
    board->add_child(std::make_unique<StandInBlockControl>("AsteroidControl", stand_in_asteroids(), "AsteroidMat"));
    board->add_child(std::make_unique<StandInStarControl>());
  }
  game->set_arena(std::move(board));
  game->add_child(std::make_unique<WrapUpRecorder>(*this));
  auto driver = std::make_unique<qv::Loader>(settings);
  driver->seed = seed;
  loader_ = driver.get();
  game->add_child(std::move(driver));
  // Runs once the board, recorder and driver hang under the root, and before the root joins the
  // tree, so added nodes are there from the first frame.
  if (prepare) prepare(*game);
  tree.get_root()->add_child(std::move(root));
}

// The tree is a member and is destroyed after this body, so the workers are finished while the
// nodes still exist. Either the generator or the root may already be gone.
MatchBuilder::~MatchBuilder() {
  if (qv::LevelGenerator* gen = generator()) gen->join_worker();
  if (qv::Game* root = gameRef_.get()) root->finish_threads_and_block();
}

qv::LevelGenerator* MatchBuilder::generator() const {
  qv::Loader* driver = loader_.get();
  return driver ? driver->loader.get() : nullptr;
}

void MatchBuilder::step(int frames, double delta) {
  for (int i = 0; i < frames; ++i) {
    if (beforeFrame) {
      // Looked up anew each frame, because the frame just run may have ended the generator.
      qv::LevelGenerator* gen = generator();
      beforeFrame(gen ? gen->loadStep : 0);
    }
    tree.iteration(delta);
    ++frames_;
  }
}

bool MatchBuilder::run_until(const std::function<bool()>& done, int maxFrames, double delta) {
  // The condition is tested before each frame, so one that already holds costs no frame. The test
  // after the loop catches one that came true in the last frame allowed.
  for (int i = 0; i < maxFrames && !done(); ++i) step(1, delta);
  return done();
}

bool MatchBuilder::build(int maxFrames, double delta) {
  return run_until([this] { return loaded(); }, maxFrames, delta);
}

}  // namespace qvtest
