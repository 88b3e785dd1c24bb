#pragma once

#include "game/generation/level_generator.h"

namespace qv {

// The generator of new maps: dust clouds and asteroid fields from fractal 3D simplex noise.
// Every board size samples the same stretch of noise, (x / D, y / D) with D the larger dimension,
// so a larger board shows the same number of cloud shapes, each over more tiles.
class SimplexGenerator : public LevelGenerator {
 public:
  static constexpr double CLOUD_THRESHOLD = 0.485;
  static constexpr double CLOUD_COLOR_THRESHOLD = 0.5;

  SimplexGenerator(Game& game, const NewMatchSettings& settings, int width, int height, int colorInt1, int colorInt2,
                   int numPlayers, int thisPlayer, int playerColor, std::optional<unsigned> rseed = std::nullopt);
  // The worker runs this class's jobs: it is waited for before they go.
  ~SimplexGenerator() override;

  // By the asteroid amount: low 0.4, medium 0.45, high 0.5; no asteroids for any other amount.
  static double asteroid_threshold_for(int asteroidAmount);
  // The noise sample point of tile (x, y), in single precision.
  glm::vec3 sample_point(int x, int y) const;

  double baseFrequency = 0.0;
  double asteroidThreshold = 0.45;

  // New tiles in board order, those in a dust cloud coloured by the cloud noise.
  Arena::TileList gen_cloud() override;
  // Asteroids in the low valleys of a finer noise, on cloud tiles without a star.
  void gen_asteroids() override;
};

}  // namespace qv
