// Matches loaded from damaged saves play on to a turn limit within a frame budget: whatever a save
// holds that the reader accepts, no turn can freeze.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <random>

#include "game/generation/headless_match.h"
#include "game/foundation/opts.h"
#include "game/generation/save_game.h"
#include "support/match_builder.h"
#include "support/save_fixture.h"
#include "support/save_layout.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qvtest::SaveLayout;

// A small generated match after a few rounds, saved.
Bytes played_save(const std::filesystem::path& file) {
  qvtest::MatchBuilder match(qvtest::new_match_settings(qv::Opts::MAP_SMALL, qv::Opts::AI_HARD), 77u);
  EXPECT_TRUE(match.build());
  qv::Game& game = *match.game;
  for (int round = 0; round < 3 && !game.FIN; ++round) {
    bool back = false;
    const auto c = game.start_turn.connect([&](int num, qv::Game*) { back = back || num == game.thisPlayer; });
    game.end_turn();
    match.run_until([&] { return game.FIN || (back && game.get_player(game.thisPlayer)->startingTurn < 0); });
    game.start_turn.disconnect(c);
  }
  EXPECT_EQ(qvtest::save_match(game, file), platform::OK);
  return qvtest::read_bytes(file);
}

// Every real of the file set to `value`.
void all_reals(Bytes& b, const SaveLayout& l, double value) {
  for (const SaveLayout::Tile& t : l.tiles) {
    for (std::size_t at : t.starReals) qvtest::put_double(b, at, value);
    for (std::size_t at : t.asteroidReals) qvtest::put_double(b, at, value);
    for (std::size_t at : t.ghostReals) qvtest::put_double(b, at, value);
  }
  for (const SaveLayout::Block& k : l.blocks)
    for (const SaveLayout::Unit& u : k.units)
      for (std::size_t at : u.reals) qvtest::put_double(b, at, value);
  for (std::size_t at : l.cameraReals) qvtest::put_double(b, at, value);
}

// Every unit at the edge of what it may hold: least strength, spent or overfull moves and attacks,
// most MPA and ore still to pay.
void units_at_their_edges(Bytes& b, const SaveLayout& l, std::uint8_t strength, std::uint8_t rest) {
  for (const SaveLayout::Block& k : l.blocks) {
    for (const SaveLayout::Unit& u : k.units) {
      b[u.strength] = strength;
      b[u.moves] = rest;
      b[u.attacks] = rest;
      // A cargo ship's MPA; a station's incomes and MPA (before its queue count).
      for (std::size_t p = u.attacks + 1; p < (u.queueCount ? u.queueCount : u.end); ++p) b[p] = rest;
      for (std::size_t item : u.queueItems) b[item + 1] = rest;  // the ore still to pay
    }
  }
}

TEST(DamagedSaves, MatchesLoadedFromDamagedSavesPlayOnWithoutAFrozenTurn) {
  qvtest::TempDir dir;
  const Bytes good = played_save(dir.path() / "good.qvsav");
  ASSERT_FALSE(good.empty());
  const SaveLayout layout = SaveLayout::of(good);

  std::vector<std::pair<std::string, Bytes>> damaged;
  auto add = [&](const std::string& name, const std::function<void(Bytes&)>& edit) {
    Bytes b = good;
    edit(b);
    damaged.emplace_back(name, std::move(b));
  };
  add("reals at a float's largest", [&](Bytes& b) { all_reals(b, layout, FLT_MAX); });
  add("reals at a float's smallest", [&](Bytes& b) { all_reals(b, layout, -FLT_MAX); });
  add("reals of zero", [&](Bytes& b) { all_reals(b, layout, 0.0); });
  add("units at the least strength with everything else full",
      [&](Bytes& b) { units_at_their_edges(b, layout, 1, 255); });
  add("units at the most strength with nothing left", [&](Bytes& b) { units_at_their_edges(b, layout, 255, 0); });
  add("memory entries of the greatest age", [&](Bytes& b) {
    for (const SaveLayout::Block& k : layout.blocks)
      for (const auto& f : k.factions)
        for (const auto& t : f.types)
          if (b[t.type] != 0)
            for (std::size_t at : t.entries) b[at + 2] = 255;
  });
  // Random damage that the reader lets through.
  std::mt19937 random(31);
  int tries = 0;
  testing::internal::CaptureStdout();
  for (int accepted = 0; accepted < 6 && tries < 2000; ++tries) {
    Bytes b = good;
    for (int k = 0; k < 4; ++k) b[layout.H + random() % (b.size() - layout.H)] = static_cast<std::uint8_t>(random());
    qvtest::write_bytes(dir.path() / "try.qvsav", b);
    if (qvtest::read_save(dir.path() / "try.qvsav")->get_error() != platform::OK) continue;
    damaged.emplace_back("random damage " + std::to_string(tries), std::move(b));
    ++accepted;
  }
  testing::internal::GetCapturedStdout();

  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = dir.path() / "damaged.qvsav";
    qvtest::write_bytes(file, bytes);
    qv::HeadlessSettings settings;
    settings.loadFile = file.string();
    settings.turnLimit = 8;
    settings.maxFramesPerTurn = 20000;
    testing::internal::CaptureStdout();
    const qv::HeadlessResult result = qv::run_headless_match(settings);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.loadError, platform::OK) << "the reader accepts this save";
    EXPECT_FALSE(result.hung) << "every turn ended within its budget; the most frames: " << result.mostFramesPerTurn;
    EXPECT_TRUE(result.finished || result.rounds >= settings.turnLimit);
  }
}

// The frame budget does catch a turn that cannot end.
TEST(DamagedSaves, ATurnOverItsFrameBudgetCountsAsHung) {
  qvtest::TempDir dir;
  played_save(dir.path() / "good.qvsav");
  qv::HeadlessSettings settings;
  settings.loadFile = (dir.path() / "good.qvsav").string();
  settings.turnLimit = 3;
  settings.maxFramesPerTurn = 1;
  testing::internal::CaptureStdout();
  const qv::HeadlessResult result = qv::run_headless_match(settings);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result.loadError, platform::OK);
  EXPECT_TRUE(result.hung);
}

}  // namespace
