#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/mesh_data.h"

namespace qv {

class LevelGenerator;
class QVTile;

// What the map generator asks of the board's presentation nodes. The board's "GridControl" and
// "AsteroidControl" nodes answer it: the size of the blocks of tiles merged into one mesh, the
// source meshes copied per tile (the grid's one hex tile, the asteroid models in order of their
// "meshIndex") and the material given to every block. A board without such a node gets no block
// meshes (headless matches).
class MeshBlockHost {
 public:
  static constexpr int DEFAULT_BLOCK_SIZE = 8;

  virtual ~MeshBlockHost() = default;
  virtual int get_block_width() const { return DEFAULT_BLOCK_SIZE; }
  virtual int get_block_height() const { return DEFAULT_BLOCK_SIZE; }
  virtual std::vector<std::shared_ptr<const platform::MeshData>> get_block_meshes() const = 0;
  virtual std::string get_block_material() const = 0;
};

// The board's "StarControl": makes the star prop of a star tile, which the generator adds under it.
class StarHost {
 public:
  virtual ~StarHost() = default;
  virtual std::unique_ptr<platform::Node> new_star_to_tile(QVTile& tile) = 0;
};

// Members of the group "star_init_notify" that implement this are called once the stars stand.
class StarsInitListener {
 public:
  virtual ~StarsInitListener() = default;
  virtual void stars_initialized(platform::Node* starControl) = 0;
};

// Members of the group "load_wrap_up" are called with the finished generator first, then the
// members of "notify_finish_load".
class LoadWrapUpListener {
 public:
  virtual ~LoadWrapUpListener() = default;
  virtual void _load_wrap_up(LevelGenerator& mapGen) = 0;
};

class FinishLoadListener {
 public:
  virtual ~FinishLoadListener() = default;
  virtual void game_loaded(LevelGenerator& mapGen) = 0;
};

// The loading curtain as the loading driver drives it: the step's label, the bar (0 to 100; more
// shows as full) and, once loading has ended, opening it on the match.
class LoadingCurtain {
 public:
  virtual ~LoadingCurtain() = default;
  virtual void set_label(const std::string& text) = 0;
  virtual void set_progress(double percent) = 0;
  virtual void close() = 0;
};

}  // namespace qv
