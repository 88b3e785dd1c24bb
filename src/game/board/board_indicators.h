#pragma once

#include <vector>

namespace qv {

class QVTile;

// The range indicators of the board as the board input drives them: cleared, the resource area a
// station would collect around a hovered tile (open and taken tiles), and the reach of a selected
// unit of another faction. The defaults draw nothing.
class BoardIndicators {
 public:
  virtual ~BoardIndicators() = default;
  virtual void clear_indicators() {}
  virtual void show_station_area(QVTile& /*centre*/, const std::vector<QVTile*>& /*open*/,
                                 const std::vector<QVTile*>& /*taken*/) {}
  virtual void show_reach(QVTile& /*centre*/, const std::vector<QVTile*>& /*moveTiles*/,
                          const std::vector<QVTile*>& /*attackTiles*/) {}
};

}  // namespace qv
