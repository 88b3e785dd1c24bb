#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

#include "game/board/board_indicators.h"
#include "game/board/visual_instance.h"
#include "platform/core/object.h"
#include "platform/math/curve3d.h"
#include "platform/render/color.h"

namespace qv {

class QVTile;

// A highlight of tiles on the board: one flat hexagon per tile of up to two sets, drawn by the
// "range_indicator" shader. When shown, a front sweeps outward from the origin tile; when closed, a
// second front sweeps it away and the indicator takes itself off the board.
class RangeIndicator : public VisualInstance {
 public:
  RangeIndicator();

  double offset = 0.0;
  double radius = 0.0;
  double radius2 = 0.0;
  double fadeLength = 3.0;
  double speed = 0.45;
  double rspeed;
  bool firstFrame = true;
  bool closing = false;
  glm::vec2 alpha{0.7f, 0.85f};
  // Every tile of both sets: the targets the action bar tests against.
  std::vector<QVTile*> tiles;
  glm::vec2 maximum{0.0f};
  glm::vec2 minimum{0.0f};
  double extent = 0.0;

  // Builds the hexagons of `tiles1` (vertex colour black) and `tiles2` (white) around `origin`.
  void create_mesh(QVTile& origin, const std::vector<QVTile*>& tiles1, platform::Color color1,
                   std::optional<platform::Color> color2 = std::nullopt, const std::vector<QVTile*>& tiles2 = {},
                   std::optional<platform::Color> color3 = std::nullopt,
                   std::optional<platform::Color> color4 = std::nullopt, double scale = 1.0,
                   bool shareExtent = false);
  void close() { closing = true; }
  // One frame of the sweep; true once the indicator has swept itself away.
  bool animate(double delta);
  // Whether the closing front has passed the whole highlight.
  bool is_finished() const;

 protected:
  void _process(double delta) override;
};

// The planned path of a move: a ribbon along the path's curve with a scrolling texture, faded out
// over `fadeLength` seconds when closed.
class MoveIndicator : public VisualInstance {
 public:
  MoveIndicator();

  double width = 5.0;
  int segments = 64;
  double uvYsize = 0.04;
  double scrollSpeed = 0.25;
  double fadeLength = 3.0;
  platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<QVTile*> path;
  platform::Curve3D curve;
  glm::vec2 offset{0.0f};
  bool closing = false;
  double fade = 0.0;

  // Rebuilds the ribbon for a new path; ignored for the curve shown already or a curve of fewer
  // than two points.
  void update_geometry(const std::vector<QVTile*>& newPath, const platform::Curve3D& newCurve);
  const platform::Curve3D& get_curve() const { return curve; }
  void close() { closing = true; }
  bool animate(double delta);
  bool is_finished() const { return closing && fade >= fadeLength; }

 protected:
  void _process(double delta) override;

 private:
  bool hasCurve_ = false;
};

// The board's action indicators ("ActionIndicators" under the board): the current range highlight
// and the current move path, which the action bar and the board input ask for. Closing ones sweep
// and fade away on their own.
class ActionIndicators : public VisualInstance, public BoardIndicators {
 public:
  ActionIndicators();

  platform::Color moveColor1{0.2f, 0.85f, 1.0f, 1.0f};
  platform::Color moveColor2{0.1f, 0.35f, 1.0f, 1.0f};
  platform::Color attackColor1{1.0f, 0.25f, 0.15f, 1.0f};
  platform::Color attackColor2{1.0f, 0.65f, 0.1f, 1.0f};
  platform::Color mpaColor1{0.3f, 1.0f, 0.45f, 1.0f};
  platform::Color mpaColor2{0.85f, 1.0f, 0.3f, 1.0f};
  platform::Color launchColor1{1.0f, 0.9f, 0.25f, 1.0f};
  platform::Color launchColor2{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color collectionColor1{0.35f, 1.0f, 0.6f, 1.0f};
  platform::Color collectionColor2{0.2f, 0.7f, 1.0f, 1.0f};
  platform::Color collectionColor3{0.6f, 0.6f, 0.6f, 1.0f};
  platform::Color collectionColor4{0.35f, 0.35f, 0.4f, 1.0f};

  platform::Weak<RangeIndicator> rangeIndicator;
  platform::Weak<MoveIndicator> moveIndicator;

  RangeIndicator* activate_range_indicator(QVTile& origin, const std::vector<QVTile*>& tiles, platform::Color color1,
                                           platform::Color color2, double size = 1.0,
                                           const std::vector<QVTile*>& secondTiles = {},
                                           std::optional<platform::Color> color3 = std::nullopt,
                                           std::optional<platform::Color> color4 = std::nullopt,
                                           bool shareExtent = false);
  void update_move_indicator(QVTile& origin, QVTile& destination);
  void clear();
  RangeIndicator* get_range_indicator() const { return rangeIndicator.get(); }
  MoveIndicator* get_move_indicator() const { return moveIndicator.get(); }
  // The tiles of the current highlight (none without one).
  const std::vector<QVTile*>& current_tiles() const;

  // The steps of the indicators under this node, for a board outside the tree.
  void animate(double delta);

  // BoardIndicators: what the board input draws.
  void clear_indicators() override { clear(); }
  void show_station_area(QVTile& centre, const std::vector<QVTile*>& open,
                         const std::vector<QVTile*>& taken) override;
  void show_reach(QVTile& centre, const std::vector<QVTile*>& moveTiles,
                  const std::vector<QVTile*>& attackTiles) override;

 private:
  // Takes a finished indicator off the board.
  void retire(platform::Node& indicator);
};

}  // namespace qv
