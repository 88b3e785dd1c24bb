/*
 * Takes one faction through its turns on the main thread, with two jobs done by workers and polled
 * once a frame. start_turn opens a unit reset that step_turn_start carries on and that ends in
 * start_planning. finish_turn starts a worker that encodes the turn record, and step_snapshot
 * collects the record and calls the match's next_turn. calc_boundaries queues a territory request,
 * which step_territory hands over and later takes the curves from. The frame steps only try the
 * workers' locks, so a busy worker delays its result and not the frame.
 */
#include "game/match/player.h"

#include <algorithm>
#include <chrono>

#include "game/foundation/qv.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/ghost_unit.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "platform/io/translation.h"
#include "platform/io/utf8.h"

namespace qv {

namespace {

const char* material_base(int type) {
  switch (type) {
    case QV::UNIT_COMMAND_STATION: return "models/units/CommandStation/CommandStationMat";
    case QV::UNIT_GAUMOND: return "models/units/Gaumond/GaumondMat";
    case QV::UNIT_THANANOS: return "models/units/Thananos/ThananosMat";
    case QV::UNIT_AURORA: return "models/units/AuroraClassBattleship/AuroraClassBattleshipMat";
    case QV::UNIT_CARGOSHIP: return "models/units/CargoShip/CargoShipMat";
    default: return "models/units/NightHawk/NightHawkMat";
  }
}

}  // namespace

Player::Player(Game* g, int num, int col, std::string name)
    : Node("Player_" + std::to_string(num)), game(g), color(col), num_(num) {
  units = add_child(std::make_unique<platform::Node>("Units"));
  const bool local = game && num == game->thisPlayer;
  if (!name.empty()) {
    handle = std::move(name);
  } else if (local || !game) {
    handle = platform::tr_format("label_player_handle", {num + 1});
  } else {
    // Only a computer faction without a given name draws from the match's random source: two draws
    // when no suffix is tried, four when one is, even if the suffix then does not fit. Changing
    // the number or order of draws changes what later users of that source get.
    const auto model = game->random.randi_range(0, 2);
    handle = platform::tr_format("label_bot_handle", {model, num + 1});
    if (game->random.randf() >= 0.6) {
      const double kind = game->random.randf();
      const char* status = kind >= 0.6 ? "B" : kind >= 0.3 ? "A" : "RC";
      const std::string suffix = status + std::to_string(game->random.randi_range(1, 8));
      // A kind of 0.45 gives A, and with 7 drawn the suffix is A7. A handle of 8 characters takes
      // it, since 8 + 2 is 10; one of 9 stays as it is, because a suffix is added whole or not at
      // all.
      if (platform::utf8_length(handle) + suffix.size() <= static_cast<std::size_t>(MAX_HANDLE_LENGTH)) handle += suffix;
    }
  }
  loadout = std::make_unique<PlayerLoadout>();
  // The limit counts characters; a cut never splits one.
  handle = std::string(platform::utf8_first_chars(handle, static_cast<std::size_t>(MAX_HANDLE_LENGTH)));
}

// The worker writes to this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined before the members go.
Player::~Player() { join_snapshot(); }

bool Player::is_local_player() const { return game && num_ == game->thisPlayer; }

int Player::unit_count() const { return units ? units->get_child_count() : 0; }

// Null without a Units node and for a child that is not a Unit, which is why get_all_units tests
// each result.
Unit* Player::unit_at(int index) const { return units ? dynamic_cast<Unit*>(units->get_child(index)) : nullptr; }

std::vector<Unit*> Player::get_all_units() const {
  std::vector<Unit*> result;
  for (int i = 0; i < unit_count(); ++i)
    if (Unit* u = unit_at(i)) result.push_back(u);
  return result;
}

std::vector<Unit*> Player::get_units() const {
  std::vector<Unit*> result;
  for (Unit* u : get_all_units())
    if (!u->is_command_station()) result.push_back(u);
  return result;
}

std::vector<CommandStation*> Player::get_command_stations() const {
  std::vector<CommandStation*> result;
  for (Unit* u : get_all_units())
    if (auto* s = dynamic_cast<CommandStation*>(u)) result.push_back(s);
  return result;
}

std::vector<const QVTile*> Player::get_territory() const {
  std::vector<const QVTile*> result;
  for (CommandStation* s : get_command_stations())
    for (QVTile* t : s->get_actual_collected_tiles()) result.push_back(t);
  return result;
}

std::string Player::get_material(int unitType) const {
  std::string path = material_base(unitType);
  if (QV::quality_mobile()) path += "_Mobile";
  return path;
}

// The suffixes have a fixed order: a Gaumond ghost at mobile quality ends in
// GaumondMat_Mobile_Ghost.
std::string Player::get_ghost_material(int unitType) const { return get_material(unitType) + "_Ghost"; }

std::unique_ptr<GhostUnit> Player::get_ghost(int unitType) const {
  auto ghost = std::make_unique<GhostUnit>();
  ghost->playerNum = num_;
  ghost->unitType = unitType;
  // Only the mesh needs the swap for UNIT_MPA: material_base has no case for it and falls back to
  // the NightHawk material. The ghost's unitType stays UNIT_MPA.
  ghost->mesh = unit_mesh(unitType == QV::UNIT_MPA ? QV::UNIT_NIGHTHAWK : unitType);
  ghost->material = get_ghost_material(unitType);
  return ghost;
}

Unit* Player::add_unit(std::unique_ptr<Unit> owned) {
  if (!owned) return nullptr;
  // The reference stays valid after the move below, since only the ownership passes to the Units
  // node.
  Unit& unit = *owned;
  unit.player = this;
  if (game) game->quick_info_hooks().quick_info_attach(unit);
  // The bookkeeping comes before the unit enters the board: a station founded by a computer task
  // continues the faction's task chain as it enters, and the planner thread may then run at once.
  loadout->add_unit(unit);
  // Stations added before the match is loaded are not recorded as changes. The leading true marks
  // a station gained; remove_unit writes false for one lost.
  if (unit.is_command_station() && game && game->LOADED)
    game->turnStations.push_back({true, unit.get_tile(), num_, color});
  if (game && unit.get_tile()) {
    for (Player* other : game->get_players())
      if (other != this && other->is_computer() && unit.get_tile()->is_visible(other->get_player_number()))
        other->unit_sighted(unit);
  }
  units->add_child(std::move(owned));
  return &unit;
}

void Player::remove_unit(Unit& unit, bool checkAlive) {
  // A unit that is not a child of this faction's Units node is left alone, so that no count is
  // lowered for it.
  if (unit.get_parent() != units) return;
  if (game) {
    for (Player* other : game->get_players()) {
      if (other == this || !other->is_computer()) continue;
      if (unit.is_command_station() && unit.get_tile()) other->erase_command_station(*unit.get_tile(), true);
      else other->erase_unit(unit, true);
    }
  }
  std::unique_ptr<platform::Node> owned = units->remove_child(&unit);
  if (unit.is_command_station() && game) game->turnStations.push_back({false, unit.get_tile(), num_, color});
  // MPA is counted apart from the unit that holds it: losing a ship with 3 MPA lowers the UNIT_MPA
  // count by 3 and the ship's own type by 1. Both are read before delete_unit runs.
  if (unit.get_mpa() > 0) loadout->subtract_unit_type(QV::UNIT_MPA, unit.get_mpa());
  loadout->subtract_unit(unit);
  unit.delete_unit();
  // Freed at the end of the frame: the unit may be inside its own per-frame call right now.
  if (platform::SceneTree* tree = get_tree()) {
    // A lambda that captured the unique_ptr itself could not be copied; one that shares a holder
    // can be, and the unit is destroyed when the deferred call resets it.
    auto holder = std::make_shared<std::unique_ptr<platform::Node>>(std::move(owned));
    tree->call_deferred([holder] { holder->reset(); });
  } else if (game) {
    game->keep_until_frame_end(std::move(owned));
  }
  // The unit has left the list by now, so is_alive tells whether it was the last one. Outside its
  // own turn the faction gets a record at once, with a null list so that the match's pending
  // station changes stay for the record that takes them. In its own turn, only the local player's
  // turn is ended here.
  if (!is_alive() && checkAlive && game) {
    if (game->playerTurn != num_) {
      turns.push_back(turn_snapshot(*this, nullptr));
    } else if (is_local_player() && game->is_local_turn()) {
      game->end_turn();
    }
  }
}

// Runs twice per turn: the first call sets startingTurn to 0 and returns, and step_turn_start
// makes the second once the last unit is reset. Another call in between would cut the reset short
// and start the planning early.
void Player::start_turn() {
  if (startingTurn < 0) {
    startingTurn = 0;
    return;
  }
  startingTurn = -1;
  if (is_local_player() && game) game->hud_hooks().reset_turn_button();
  start_planning();
}

void Player::finish_turn() {
  // Further calls are ignored until step_snapshot has collected the record. It clears
  // recordPending_ only after the join, so the thread assigned to below is never joinable;
  // assigning to a joinable std::thread would end the program.
  if (recordPending_ || !game) return;
  recordPending_ = true;
  snapshotFinished = false;
  // The worker gets its own copy of what the record holds, and the station changes leave the
  // match's list here: it shares nothing with the main thread but the finished flag, so nothing
  // that happens on the board meanwhile can race with it or outlive it.
  TurnRecordInputs inputs = record_inputs(*this);
  inputs.changes = std::move(game->turnStations);
  // A moved-from vector has unspecified content, so it is emptied explicitly for the next turn's
  // changes.
  game->turnStations.clear();
  snapshotThread = std::thread([this, inputs = std::move(inputs)] {
    // Encoding runs without the lock, which is held only to publish the record and the flag
    // together.
    TurnRecord record = inputs.encode();
    {
      std::lock_guard<std::mutex> guard(snapshotMutex);
      snapshotResult = std::move(record);
      snapshotFinished = true;
    }
    snapshotReady.notify_all();
  });
}

Player::TurnRecordInputs Player::record_inputs(const Player& player) {
  TurnRecordInputs inputs;
  inputs.incomeOre = player.incomeOre;
  inputs.incomeEnergy = player.incomeEnergy;
  inputs.totalShips = player.loadout->get_total_ships();
  // The index into the loadout's array is unchecked, so Turn_Snapshot::TYPE_COUNT must not exceed
  // PlayerLoadout::TYPE_COUNT.
  for (int i = 0; i < Turn_Snapshot::TYPE_COUNT; ++i) inputs.types[i] = player.loadout->types[static_cast<std::size_t>(i)];
  return inputs;
}

TurnRecord Player::TurnRecordInputs::encode() const {
  return Turn_Snapshot::encode(incomeOre, incomeEnergy, totalShips, types, changes);
}

TurnRecord Player::turn_snapshot(const Player& player, std::vector<StationChange>* turnStations) {
  if (!turnStations) return Turn_Snapshot::take_snapshot(player);
  TurnRecord record = Turn_Snapshot::take_snapshot(player, *turnStations);
  turnStations->clear();
  return record;
}

bool Player::poll_snapshot_finished() {
  if (!snapshotThread.joinable()) return true;
  std::unique_lock<std::mutex> guard(snapshotMutex, std::try_to_lock);
  if (!guard.owns_lock() || !snapshotFinished) return false;
  guard.unlock();
  // The flag is set before the worker notifies, so the thread may still be running for a moment;
  // the join waits only for that rest.
  snapshotThread.join();
  return true;
}

bool Player::wait_for_snapshot(double seconds) {
  if (!snapshotThread.joinable()) return true;
  std::unique_lock<std::mutex> guard(snapshotMutex);
  // The flag is tested before the wait begins, so a worker that finished earlier is not missed.
  // The thread is not joined here; that is left to step_snapshot or a poll.
  return snapshotReady.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return snapshotFinished; });
}

void Player::join_snapshot() {
  if (snapshotThread.joinable()) snapshotThread.join();
}

void Player::_process(double /*delta*/) {
  step_turn_start();
  step_snapshot();
  step_territory();
}

void Player::step_turn_start() {
  if (startingTurn < 0) return;
  const int count = unit_count();
  if (startingTurn >= count) {
    start_turn();
    return;
  }
  // A computer faction's units are reset in one frame: nothing else happens before its planner
  // starts, so the result is the same as five a frame, without the frames.
  const int end = is_computer() ? count : std::min(startingTurn + 5, count);
  // Weak references are taken for the whole batch first, so a unit that goes away during another
  // one's reset is skipped instead of being called.
  std::vector<platform::Weak<Unit>> batch;
  for (int i = startingTurn; i < end; ++i) batch.emplace_back(unit_at(i));
  // With 12 units the local faction resets 0 to 4, 5 to 9 and 10 to 11 in three frames, and the
  // fourth frame calls start_turn.
  startingTurn = end;
  for (auto& unit : batch)
    if (Unit* u = unit.get()) u->reset_on_turn();
}

void Player::step_snapshot() {
  if (startingTurn >= 0 || !game || !recordPending_) return;
  // A worker that the shut-down poll has joined already has left its record behind.
  if (snapshotThread.joinable()) {
    std::unique_lock<std::mutex> guard(snapshotMutex, std::try_to_lock);
    if (!guard.owns_lock() || !snapshotFinished) return;
    guard.unlock();
    snapshotThread.join();
  }
  // The faction is back to idle before next_turn runs, so that code reached from there finds
  // snapshot_running false and can finish another turn.
  recordPending_ = false;
  turns.push_back(std::move(snapshotResult));
  snapshotResult = {};
  game->next_turn();
}

void Player::step_territory() {
  // These are the requests whose lock calc_boundaries could not get; each is tried once a frame
  // until its cancel flag is set.
  for (auto it = territoryMutexCancelled.begin(); it != territoryMutexCancelled.end();) {
    std::unique_lock<std::mutex> guard((*it)->lock, std::try_to_lock);
    if (guard.owns_lock()) {
      (*it)->cancelled = true;
      // Unlocked first, because the erase may drop the last owner and destroy the mutex.
      guard.unlock();
      it = territoryMutexCancelled.erase(it);
    } else {
      ++it;
    }
  }
  bool handedOver = false;
  // A request that add_task does not accept stays on deck and is offered again in the next frame.
  if (territoryMutexOnDeck && game && game->TERRITORY_GEN.add_task(territoryMutexOnDeck)) {
    territoryMutex = std::move(territoryMutexOnDeck);
    territoryMutexOnDeck.reset();
    handedOver = true;
  }
  if (!territoryMutex || handedOver) return;
  std::unique_lock<std::mutex> guard(territoryMutex->lock, std::try_to_lock);
  if (!guard.owns_lock()) return;
  if (territoryMutex->cancelled) {
    guard.unlock();
    territoryMutex.reset();
    return;
  }
  // Without curves the worker has not delivered yet, so the request is kept for a later frame.
  if (!territoryMutex->boundaryCurves) return;
  territoryCurves = std::move(*territoryMutex->boundaryCurves);
  territoryShown = true;
  ++territoryRevision;
  if (game) game->hud_hooks().update_territory(*this);
  guard.unlock();
  territoryMutex.reset();
}

void Player::calc_boundaries() {
  if (territoryMutex) {
    // The request under way describes an outdated territory. If its lock is taken, it is parked
    // for step_territory to cancel, so this call never waits for the worker.
    std::unique_lock<std::mutex> guard(territoryMutex->lock, std::try_to_lock);
    if (guard.owns_lock()) territoryMutex->cancelled = true;
    else territoryMutexCancelled.push_back(territoryMutex);
    if (guard.owns_lock()) guard.unlock();
    territoryMutex.reset();
  }
  std::vector<const QVTile*> territory = get_territory();
  if (territory.empty()) {
    // Nothing to show: the mesh leaves the board and no record waits for the worker.
    territoryMutexOnDeck.reset();
    // The revision grows only if something was shown, so repeated calls without territory cause no
    // further updates.
    if (territoryShown) {
      territoryShown = false;
      territoryCurves.clear();
      ++territoryRevision;
      if (game) game->hud_hooks().update_territory(*this);
    }
    return;
  }
  // This replaces a request still on deck, so only the newest territory is handed over. The old
  // curves stay shown until the new ones arrive.
  territoryMutexOnDeck = std::make_shared<TerritoryCurveTrac>(std::move(territory));
}

void Player::cleanup() { join_snapshot(); }

}  // namespace qv
