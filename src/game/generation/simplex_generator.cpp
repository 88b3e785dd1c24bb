/*
 * Builds a new map in two passes, each drawing fresh noise offsets from the game's random source
 * and then walking the board column by column. The first pass creates the tiles and colours those
 * under a cloud. The second reads them back from the arena and puts asteroids on some cloud tiles,
 * so it needs the first pass's tiles in place. Both report progress once per column.
 */
#include "game/generation/simplex_generator.h"

#include "game/foundation/opts.h"
#include "game/generation/simplex3d.h"
#include "game/match/game.h"

namespace qv {

SimplexGenerator::SimplexGenerator(Game& g, const NewMatchSettings& settings, int width, int height, int colorInt1,
                                   int colorInt2, int players, int localPlayer, int playerColor,
                                   std::optional<unsigned> seed)
    : LevelGenerator(g, settings, width, height, colorInt1, colorInt2, players, localPlayer, playerColor, seed) {
  const double larger = WIDTH > HEIGHT ? WIDTH : HEIGHT;
  // The larger dimension cancels out, leaving 64 / 12, about 5.33, whatever the board size; it
  // must not be 0.
  baseFrequency = (larger / 12.0) * (64.0 / larger);
  asteroidThreshold = asteroid_threshold_for(asteroidAmount);
}

SimplexGenerator::~SimplexGenerator() { join_worker(); }

// A tile gets an asteroid when its noise is at or below this value, so a higher threshold means
// more asteroids.
double SimplexGenerator::asteroid_threshold_for(int asteroidAmount) {
  switch (asteroidAmount) {
    case Opts::QUANTITY_LOW: return 0.4;
    case Opts::QUANTITY_MED: return 0.45;
    case Opts::QUANTITY_HIGH: return 0.5;
    default: return -1.0;  // below every noise value
  }
}

// Both axes are divided by the same number, so shapes are not stretched: on a 40 by 20 board x
// runs to 0.975 and y to 0.475.
glm::vec3 SimplexGenerator::sample_point(int x, int y) const {
  const float d = static_cast<float>(WIDTH > HEIGHT ? WIDTH : HEIGHT);
  return glm::vec3(static_cast<float>(x) / d, static_cast<float>(y) / d, 0.0f);
}

Arena::TileList SimplexGenerator::gen_cloud() {
  // The terrain offset is drawn before the cloud offset; swapping them changes the map that a
  // given random state yields.
  const glm::vec3 terrainOffset = Simplex3D::random_offset(game.random);
  const Simplex3D terrain(baseFrequency, 2, terrainOffset);
  const glm::vec3 cloudOffset = Simplex3D::random_offset(game.random);
  const Simplex3D cloud(3.0 * baseFrequency, 1, cloudOffset);
  Arena::TileList tiles;
  tiles.reserve(static_cast<std::size_t>(WIDTH) * static_cast<std::size_t>(HEIGHT));
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      auto tile = std::make_unique<QVTile>(x, y, numPlayers, &game, -1, game.allVis, game.noFog);
      const glm::vec3 point = sample_point(x, y);
      if (terrain.get_noise(point) >= CLOUD_THRESHOLD)
        tile->set_color(cloud.get_noise(point) >= CLOUD_COLOR_THRESHOLD ? colorInt1 : colorInt2);
      tiles.push_back(std::move(tile));
    }
    set_progress(static_cast<double>(x) / WIDTH);
  }
  set_progress_done();
  return tiles;
}

void SimplexGenerator::gen_asteroids() {
  const Simplex3D noise(3.0 * baseFrequency, 2, Simplex3D::random_offset(game.random));
  const auto models = static_cast<unsigned>(asteroidModels);
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      QVTile* tile = arena.get_tile(x, y);
      if (!tile || tile->has_star() || !tile->in_cloud()) continue;
      if (noise.get_noise(sample_point(x, y)) > asteroidThreshold) continue;
      AsteroidProps props;
      // Random numbers are drawn only for tiles that get an asteroid, and asteroidModels must not
      // be 0 here.
      props.meshIndex = static_cast<int>(game.random.randi() % models);
      const auto across = static_cast<float>(game.random.randf_range(-2.16, 2.16));
      const auto deep = static_cast<float>(game.random.randf_range(-1.870614, 1.870614));
      props.translation = glm::vec3(across, 0.0f, deep);
      // Each angle has its own statement because C++ leaves the evaluation order of constructor
      // arguments open, which would leave the draw order open too.
      const auto rx = static_cast<float>(game.random.randf_range(0.0, 359.9));
      const auto ry = static_cast<float>(game.random.randf_range(0.0, 359.9));
      const auto rz = static_cast<float>(game.random.randf_range(0.0, 359.9));
      props.rotation = glm::vec3(rx, ry, rz);
      props.scale = static_cast<float>(game.random.randf_range(0.19, 0.4));
      tile->set_asteroid_props(props);
    }
    set_progress(static_cast<double>(x) / WIDTH);
  }
  set_progress_done();
}

}  // namespace qv
