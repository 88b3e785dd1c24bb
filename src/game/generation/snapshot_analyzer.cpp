/*
 * A worker thread makes three passes over the factions: it reads the turn records into raw values
 * and replay frames, scales the values to the display area, and builds one line mesh per faction
 * and series. Each pass needs the complete result of the one before, such as the maximum or the
 * longest line. The mutex guards the two flags and not the results, which is why a reader has to
 * wait for the finished flag and join first. A cancel takes effect at the next check between turns
 * or factions.
 */
#include "game/generation/snapshot_analyzer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/foundation/qv.h"
#include "game/match/turn_snapshot.h"
#include "game/match/player.h"

namespace qv {

const std::vector<std::string>& SnapshotAnalyzer::series_keys() {
  static const std::vector<std::string> keys{INCOME_ORE, INCOME_ENERGY, TOTAL_SHIPS, TOTAL_STATIONS};
  return keys;
}

SnapshotAnalyzer::SnapshotAnalyzer(std::vector<Player*> factions, int thisPlayer, glm::vec2 displayAreaSize,
                                   int displayPadding, TurnHook turnHook)
    : players(std::move(factions)), turnHook_(std::move(turnHook)) {
  // Started in the constructor body, when the members are already initialised. The settings are
  // captured by value because the constructor's parameters are gone while the worker runs.
  thread_ = std::thread([this, thisPlayer, displayAreaSize, displayPadding] {
    run(thisPlayer, displayAreaSize, displayPadding);
  });
}

SnapshotAnalyzer::~SnapshotAnalyzer() {
  if (thread_.joinable()) {
    // Cancelling before the join shortens the wait to the worker's next check.
    cancel_and_block();
    thread_.join();
  }
}

void SnapshotAnalyzer::cancel_and_block() {
  std::lock_guard lock(mutex_);
  cancel_ = true;
}

bool SnapshotAnalyzer::cancel() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  cancel_ = true;
  return true;
}

bool SnapshotAnalyzer::is_finished() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  return lock.owns_lock() && fin_;
}

void SnapshotAnalyzer::join() {
  if (thread_.joinable()) thread_.join();
}

bool SnapshotAnalyzer::cancel_requested() {
  std::lock_guard lock(mutex_);
  return cancel_;
}

bool SnapshotAnalyzer::cancelled() {
  std::lock_guard lock(mutex_);
  // The worker returns straight after a true result and skips finish, so the finished flag has to
  // be set here.
  if (cancel_) fin_ = true;
  return cancel_;
}

void SnapshotAnalyzer::finish() {
  std::lock_guard lock(mutex_);
  fin_ = true;
}

void SnapshotAnalyzer::run(int thisPlayer, glm::vec2 displayAreaSize, int displayPadding) {
  // The order: from the local player upward through the player numbers, each put at the front,
  // so that the list read backwards is the order of play starting with the local player.
  {
    const std::vector<Player*> given = players;
    players.clear();
    const int count = static_cast<int>(given.size());
    // The sign of % follows the left operand, so the count is added back: -1 with 3 factions gives
    // 2.
    const int start = count > 0 ? ((thisPlayer % count) + count) % count : 0;
    for (int k = 0; k < count; ++k) {
      Player* p = given[static_cast<std::size_t>((start + k) % count)];
      // With factions 0, 1, 2 and local player 1 the list grows as 1, then 2 1, then 0 2 1.
      if (p) players.insert(players.begin(), p);
    }
  }

  std::map<std::string, double> maximum;
  for (const std::string& key : series_keys()) {
    // Starting at 1 keeps the scale below from dividing by 0 when a series is 0 throughout.
    maximum[key] = 1.0;
    // The bare index creates an empty point list even for a faction without records, so the later
    // at() finds its key.
    for (const Player* p : players) dataPoints[key].players[p->get_player_number()];
  }
  std::size_t totalTurns = 0;
  for (const Player* p : players) totalTurns = std::max(totalTurns, p->turns.size());

  // Values per series and faction (kept as the y of the points until they are scaled).
  for (std::size_t i = 0; i < totalTurns; ++i) {
    if (turnHook_) turnHook_(i);
    if (cancelled()) return;
    for (const Player* p : players) {
      if (i >= p->turns.size()) continue;
      const Turn_Snapshot snap(p->turns[i]);
      const auto stations = snap.types.find(QV::UNIT_COMMAND_STATION);
      const std::pair<const char*, int> values[] = {
          {INCOME_ORE, snap.incomeOre},
          {INCOME_ENERGY, snap.incomeEnergy},
          {TOTAL_SHIPS, snap.totalShips},
          {TOTAL_STATIONS, stations == snap.types.end() ? 0 : stations->second}};
      for (const auto& [key, value] : values) {
        dataPoints[key].players[p->get_player_number()].emplace_back(0.0f, static_cast<float>(value));
        maximum[key] = std::max(maximum[key], static_cast<double>(value));
      }
    }
    // Walking backwards puts the frames of one turn in order of play.
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
      const Player* p = *it;
      if (i >= p->turns.size()) continue;
      const Turn_Snapshot snap(p->turns[i]);
      ReplayFrame frame;
      for (const auto& s : snap.stationsToAdd) frame.stationsAdd.push_back({p->get_player_number(), s.color, s.tile});
      for (const auto& s : snap.stationsToRemove) frame.stationsRem.push_back({p->get_player_number(), -1, s.tile});
      replayFrames.push_back(std::move(frame));
    }
  }

  // Reached only after every turn was read; a cancel during the first pass leaves the records in
  // place.
  for (Player* p : players) p->turns.clear();

  const double width = displayAreaSize.x;
  const double height = displayAreaSize.y;
  std::map<std::string, double> scale;
  // With height 200, padding 10 and maximum 50 the scale is 3.6: value 50 lands at y 20 and value
  // 0 at 200, and the line's position later lifts both by 10.
  for (const std::string& key : series_keys()) scale[key] = (height - 2.0 * displayPadding) / maximum[key];

  for (const Player* p : players) {
    if (cancelled()) return;
    for (const std::string& key : series_keys()) {
      Series& series = dataPoints[key];
      std::vector<glm::vec2>& points = series.players[p->get_player_number()];
      double length = 0.0;
      for (std::size_t k = 0; k < points.size(); ++k) {
        // The first point is set apart because a match of one turn would give 0 / 0.
        const double x = k == 0 ? 0.0 : static_cast<double>(k) / static_cast<double>(totalTurns - 1) * width;
        points[k] = glm::vec2(static_cast<float>(x), static_cast<float>(height - points[k].y * scale[key]));
        if (k > 0) length += glm::length(glm::dvec2(points[k]) - glm::dvec2(points[k - 1]));
      }
      series.maxLength = std::max(series.maxLength, length);
    }
  }

  for (const Player* p : players) {
    if (cancelled()) return;
    for (const std::string& key : series_keys()) {
      const Series& series = dataPoints[key];
      const std::vector<glm::vec2>& points = series.players.at(p->get_player_number());
      // A single point has no segment to draw.
      if (points.size() < 2) continue;
      auto& made = lines[key];
      auto line = std::make_unique<GraphLine>();
      // The line of a faction that lasted to the last turn reaches past the last point; one that
      // was eliminated early ends at its last record.
      const bool full = std::abs(static_cast<double>(totalTurns) - static_cast<double>(points.size())) <= 0.0001;
      line->create_mesh(points, LINE_WIDTH, series.maxLength, QV::get_player_color(p->color), LEFT_EXTENSION,
                        full ? RIGHT_EXTENSION : 0.0);
      // Counts the lines already made, so a skipped faction leaves no gap: 0, 0.1, 0.2.
      line->delay = LINE_DELAY_STEP * static_cast<double>(made.size());
      line->position = glm::vec2(0.0f, static_cast<float>(-displayPadding));
      made.push_back(std::move(line));
    }
  }

  finish();
}

}  // namespace qv
