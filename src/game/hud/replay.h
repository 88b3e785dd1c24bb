#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/generation/snapshot_analyzer.h"
#include "platform/core/object.h"
#include "platform/render/render_target.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/picture.h"
#include "platform/ui/range.h"

namespace platform {
class Canvas;
class RenderingServer;
}  // namespace platform

namespace qv {

class Arena;

// One tile of the replay's own board.
struct ReplayTile {
  int x = 0;
  int y = 0;
  // Player colour of the territory as last set, or -1.
  int color = -1;
  // The tiles (indices into the replay's board) of the stations that claim this tile, earliest
  // first.
  std::vector<std::size_t> collectors;
  // The player colour of the station standing on this tile, while one does (-1 otherwise).
  int stationColor = -1;
  bool star = false;
  bool asteroid = false;
  bool shifted = false;
};

// Paints replay tiles as flat hexagons into a render target: everything that has a star, an
// asteroid or a collector (refresh), nothing (clear), or only the queued tiles over the image kept
// in the target.
class ReplayScene {
 public:
  double pix_width = 1.0;
  double pix_height = 1.0;
  std::vector<std::size_t> tilesToUpdate;
  bool refresh = false;
  bool clear = false;

  void set_size(glm::vec2 imageSize, int mapWidth, int mapHeight);
  glm::vec2 centre_of(const ReplayTile& tile) const;
  // One paint of the target, as the flags and the queue say; the flags and the queue are used up.
  void paint(platform::Canvas& canvas, const std::vector<ReplayTile>& arena);
  // The fill of one tile.
  static platform::Color tile_color(const ReplayTile& tile, const std::vector<ReplayTile>& arena);
  // Tiles painted by the last paint (tests).
  std::size_t lastPainted = 0;

 private:
  void paint_tile(platform::Canvas& canvas, const std::vector<ReplayTile>& arena, std::size_t index) const;
};

// The territory replay of the debrief: a small map of the board on which the factions' territories
// grow and shrink turn by turn as their command stations were founded and lost, five steps a
// second, with play/pause, stop and a progress bar. It rebuilds the territories from the analysis's
// frames on its own copy of the board: a station claims every tile within three steps of its own.
//
// The picture lives in two render targets: "vpMap" holds the first frame (stars and asteroids on
// black) and is drawn once, the first time the replay is shown; "vpFrame" is what the display shows
// and keeps its image, so that a step paints only the tiles that changed over it.
class Replay : public platform::VBoxContainer {
 public:
  using Frame = SnapshotAnalyzer::ReplayFrame;

  explicit Replay(const Arena* board, glm::vec2 displaySize, std::string name = "Replay");
  ~Replay() override;

  double fps = 5.0;
  double interval = 1.0 / 5.0;
  int MAP_WIDTH = 0;
  int MAP_HEIGHT = 0;
  std::vector<ReplayTile> arena;
  std::vector<Frame> frames;
  int frame = 0;
  double tme = 0.0;
  // The first-frame target until the first frame has been rendered, then none.
  platform::RenderTargetRef firstFrameVP;
  platform::RenderTargetRef vpFrame;
  ReplayScene mapScene;    // the painter of the first frame ("vpMap")
  ReplayScene frameScene;  // the painter of the shown frame ("vpFrame")
  // Whether the frame target shows the first-frame image under its paint ("FirstFrame").
  bool firstFrameShown = true;

  platform::TextureRect* display = nullptr;
  platform::ProgressBar* progress = nullptr;
  platform::Button* button_play = nullptr;
  platform::Button* button_stop = nullptr;

  void _play();
  void _pause();
  void _stop();
  bool is_playing() const { return is_processing(); }
  // The first frame, once: the first-frame target is drawn, the frame target drawn over a clear.
  void render_first_frame();
  int last_frame() const;
  // frame / last frame, or 1 when there is nothing to step through.
  double progress_ratio() const;

  // The board logic: applying `steps` frames after the current one returns the changed tiles.
  std::vector<std::size_t> apply_frames(int steps);
  // Every tile within the station range of a tile (the tile itself included), nearest first.
  std::vector<std::size_t> range_of(std::size_t origin) const;
  std::size_t index_of(int x, int y) const { return static_cast<std::size_t>(x * MAP_HEIGHT + y); }
  bool on_board(int x, int y) const { return x >= 0 && y >= 0 && x < MAP_WIDTH && y < MAP_HEIGHT; }
  // The image size for the display size and the board's world size.
  glm::vec2 image_size() const { return imageSize_; }
  // Shows the image, and the bar under it, no larger than fits `room` (the image keeps its
  // proportions and is never drawn larger than it is painted).
  void fit_image(glm::vec2 room);

  void _process(double delta) override;

 protected:
  void _ready() override;

 private:
  void rewind();
  void set_play_look(bool playing);
  void remove_station(int x, int y, std::vector<std::size_t>& changed);
  void add_station(int x, int y, int color, std::vector<std::size_t>& changed);
  void make_targets();

  glm::vec2 imageSize_{1.0f, 1.0f};
  // The first-frame target stays alive after it is forgotten: the frame target draws its image.
  platform::RenderTargetRef mapTarget_;
  platform::TextureRef mapTexture_;
};

}  // namespace qv
