#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

#include "game/generation/graph_line.h"
#include "game/foundation/vector2i.h"

namespace qv {

class Player;

// The end-of-match analysis: turns every faction's turn records into the debrief's four graphs
// (ore income, energy income, ships, command stations; one line per faction) and the frames of
// the territory replay, on a worker thread of its own started at construction.
//
// The main thread only polls (`is_finished`, `cancel`, both with try-lock) and reads the results
// once `is_finished` returned true and `join` ran. The worker uses up the factions' records: their
// `turns` lists are empty afterwards.
class SnapshotAnalyzer {
 public:
  // The series keys, in the debrief's order.
  static constexpr const char* INCOME_ORE = "incomeOre";
  static constexpr const char* INCOME_ENERGY = "incomeEnergy";
  static constexpr const char* TOTAL_SHIPS = "totalShips";
  static constexpr const char* TOTAL_STATIONS = "totalStations";
  static const std::vector<std::string>& series_keys();

  static constexpr double LINE_WIDTH = 4.0;
  static constexpr double LEFT_EXTENSION = -5.0;
  static constexpr double RIGHT_EXTENSION = 5.0;
  static constexpr double LINE_DELAY_STEP = 0.1;

  struct Series {
    double maxLength = 0.0;
    std::map<int, std::vector<glm::vec2>> players;  // player number → points
  };

  struct StationEntry {
    int player = -1;
    int color = -1;  // only for stations added
    Vector2iRef tile;
  };
  struct ReplayFrame {
    std::vector<StationEntry> stationsAdd;
    std::vector<StationEntry> stationsRem;
  };

  // Test seam: the worker calls it with the index of each turn it is about to read, before it asks
  // whether it is to stop (so a test can hold it in the middle of its job).
  using TurnHook = std::function<void(std::size_t turn)>;

  // Starts the worker over the given factions (read-only but for their records, which are used up).
  SnapshotAnalyzer(std::vector<Player*> players, int thisPlayer, glm::vec2 displayAreaSize, int displayPadding,
                   TurnHook turnHook = {});
  // Cancels and joins a worker still running.
  ~SnapshotAnalyzer();

  SnapshotAnalyzer(const SnapshotAnalyzer&) = delete;
  SnapshotAnalyzer& operator=(const SnapshotAnalyzer&) = delete;

  // Waits for the lock and asks the worker to stop.
  void cancel_and_block();
  // Asks the worker to stop when the lock is free at once; false when it was busy.
  bool cancel();
  // True once the worker has stopped (finished or cancelled); false when the lock was busy.
  bool is_finished();
  // Joins the worker; call once is_finished returned true (or after cancel_and_block).
  void join();
  // True once the worker has been asked to stop (by cancel, cancel_and_block or the destructor).
  bool cancel_requested();

  // Results, valid after is_finished and join.
  std::vector<Player*> players;                                       // the analyzer's order
  std::map<std::string, Series> dataPoints;                           // series key → points
  std::map<std::string, std::vector<std::unique_ptr<GraphLine>>> lines;  // series key → lines
  std::vector<ReplayFrame> replayFrames;

 private:
  void run(int thisPlayer, glm::vec2 displayAreaSize, int displayPadding);
  bool cancelled();  // reads cancel under the lock; when set, marks the worker finished
  void finish();

  std::mutex mutex_;
  bool cancel_ = false;
  bool fin_ = false;
  TurnHook turnHook_;
  std::thread thread_;
};

}  // namespace qv
