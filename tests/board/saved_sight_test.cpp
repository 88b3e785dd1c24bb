// A match saved and rebuilt as the game does it, headless: the board the local player sees after the
// rebuild is the board he left. Every object whose look follows what the local player has explored
// and sees now is compared between the match as it was saved and the match rebuilt from the file:
// the fog mask as painted, the nebula, the minimap as painted, the fog mask on the materials of the
// stars, their glows, the asteroids, the grid, the clouds, the units and the territory ribbons,
// which units and ghosts are drawn and which badges are shown.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/board/asteroid_control.h"
#include "game/board/board_view.h"
#include "game/board/cloud_control.h"
#include "game/board/cyclic_curve.h"
#include "game/board/fog_control.h"
#include "game/board/grid_control.h"
#include "game/board/resources.h"
#include "game/board/star_control.h"
#include "game/board/territory_boundaries.h"
#include "game/foundation/opts.h"
#include "game/generation/loader.h"
#include "game/generation/save_loader.h"
#include "game/hud/hud.h"
#include "game/hud/match_scene.h"
#include "game/hud/minimap.h"
#include "game/hud/quick_info.h"
#include "game/hud/side_panel.h"
#include "game/match/arena.h"
#include "game/match/command_station.h"
#include "game/match/ghost_unit.h"
#include "game/match/player.h"
#include "game/match/qv_math.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/match/unit_models.h"
#include "platform/core/scene_tree.h"
#include "board/polygon_canvas.h"
#include "platform/render/rendering_server.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr glm::ivec2 SCREEN{1280, 720};

// What a target that is never cleared holds after the paints it was given: for every hexagon (by
// its centre) the colour it was last filled with, and the dot drawn over it since, if any.
class PaintedBoard final : public qvtest::QuietCanvas {
 public:
  struct Place {
    platform::Color fill;
    std::optional<platform::Color> dot;
  };
  std::map<std::pair<long, long>, Place> places;

  void draw_polygon(std::span<const glm::vec2> points, platform::Color color) override {
    glm::vec2 sum(0.0f);
    for (const glm::vec2& p : points) sum += p;
    places[key(sum / static_cast<float>(points.size()))] = {color, std::nullopt};
  }
  void draw_circle(glm::vec2 centre, float, platform::Color color) override { places[key(centre)].dot = color; }

  // The place of a tile's hexagon whose centre is `centre`.
  const Place* at(glm::vec2 centre) const {
    const auto found = places.find(key(centre));
    return found == places.end() ? nullptr : &found->second;
  }

 private:
  static std::pair<long, long> key(glm::vec2 p) { return {std::lround(p.x * 8.0f), std::lround(p.y * 8.0f)}; }
};

glm::vec2 centre(const std::array<glm::vec2, 6>& corners) {
  glm::vec2 sum(0.0f);
  for (const glm::vec2& p : corners) sum += p;
  return sum / 6.0f;
}

std::string colour(const platform::Color& c) {
  std::ostringstream out;
  out << std::lround(c.r * 255.0f) << ',' << std::lround(c.g * 255.0f) << ',' << std::lround(c.b * 255.0f);
  return out.str();
}

// A match scene as the game makes it, on a renderer that paints its targets each frame (into
// recording canvases for the fog mask and the nebula), with the minimap painted as its target would
// be.
class Scene {
 public:
  explicit Scene(const qv::Opts& settings, unsigned seed) {
    qv::register_unit_models(tree.scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, seed, &rendering);
    game = scene.root.get();
    view = scene.view;
    hud = scene.hud;
    tree.get_root()->add_child(std::move(scene.root));
  }
  // The same scene rebuilding the saved game instead, its loading driver given `frameBudget` a frame.
  Scene(const qv::Opts& settings, std::shared_ptr<qv::SavedGame> saved, std::chrono::microseconds frameBudget) {
    qv::register_unit_models(tree.scenes());
    qv::MatchScene scene = qv::make_new_match_scene(settings, std::nullopt, &rendering);
    game = scene.root.get();
    view = scene.view;
    hud = scene.hud;
    (void)game->remove_child(game->get_node("Loader"));
    std::unique_ptr<qv::Loader> driver = qv::make_save_loader(std::move(saved));
    driver->frameBudget = frameBudget;
    game->add_child(std::move(driver));
    tree.get_root()->add_child(std::move(scene.root));
  }
  ~Scene() { qv::finish_match_threads(*game); }

  void frame() {
    tree.iteration(FRAME);
    record(view->fog->fogView->target, fogWrapped_, fogMask);
    if (view->clouds->cloudView) record(view->clouds->cloudView->target, cloudWrapped_, nebula);
    rendering.begin_frame(SCREEN.x, SCREEN.y);
    view->draw(rendering, SCREEN);
    rendering.end_frame();
    if (hud->infoView) hud->infoView->mapDisplay->scene->draw(minimap);
  }
  bool load(int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (game->LOADED && !game->has_node("Loader")) break;
      frame();
    }
    // The nebula is taken into its texture two drawn frames after it was asked for.
    for (int i = 0; i < 4; ++i) frame();
    return game->LOADED && !game->has_node("Loader") && view->clouds->is_done() && territories_drawn();
  }
  // Plays frames until the territory worker has handed every faction its boundary.
  bool territories_drawn() {
    for (int i = 0; i < 2000; ++i) {
      bool pending = false;
      for (const qv::Player* p : game->get_players()) pending = pending || p->territoryMutex || p->territoryMutexOnDeck;
      if (!pending) {
        frame();
        return true;
      }
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Plays frames until no unit animates any more.
  void settle() {
    for (int i = 0; i < 2000; ++i) {
      bool moving = false;
      for (qv::Player* p : game->get_players())
        for (qv::Unit* u : p->get_all_units()) moving = moving || u->is_animating();
      if (!moving) break;
      frame();
    }
    territories_drawn();
  }

  qv::QVTile& tile(int x, int y) const { return *game->get_arena()->get_tile(x, y); }
  qv::Player& local() const { return *game->get_player(game->thisPlayer); }

  platform::SceneTree tree;
  platform::NullRenderingServer rendering;
  qv::Game* game = nullptr;
  qv::BoardView* view = nullptr;
  qv::HUD* hud = nullptr;
  PaintedBoard fogMask;
  PaintedBoard nebula;
  PaintedBoard minimap;

 private:
  // From the first drawing of the target on, its drawings also go to `canvas`.
  static void record(const platform::RenderTargetRef& target, platform::RenderTarget*& wrapped, PaintedBoard& canvas) {
    if (!target || wrapped == target.get()) return;
    wrapped = target.get();
    target->draw = [paint = target->draw, &canvas](platform::Canvas&) {
      if (paint) paint(canvas);
    };
  }
  platform::RenderTarget* fogWrapped_ = nullptr;
  platform::RenderTarget* cloudWrapped_ = nullptr;
};

// Whether a material carries the match's fog mask as every fogged material gets it.
std::string masked(const platform::MaterialRef& material, const qv::FogMaskParams& fog, bool withTint = true) {
  if (!material) return "no material";
  if (material->get_shader_param("mask_tex") != platform::ShaderValue(fog.mask)) return "not masked";
  if (material->get_shader_param("mask_offset") != platform::ShaderValue(fog.offset) ||
      material->get_shader_param("mask_scale") != platform::ShaderValue(fog.scale))
    return "mask misplaced";
  if (withTint && material->get_shader_param("fog") != platform::ShaderValue(fog.fogMapped)) return "untinted";
  return "masked";
}

// Everything the local player sees of the board, as text (one line a thing), for a match whose
// frames have been drawn.
std::string sight(Scene& s) {
  std::ostringstream out;
  qv::Game& game = *s.game;
  const int local = game.thisPlayer;
  const qv::FogControl& fog = *s.view->fog;
  const qv::FogMaskParams params = fog.get_params();
  out << "mask " << (params.mask ? "made" : "missing") << '\n';

  const qv::MapScene& map = *s.hud->infoView->mapDisplay->scene;
  // The nebula's painter is gone once the image is taken; one like it finds the hexagons.
  qv::CloudBlocks nebula;
  nebula.set_control(s.view->clouds);
  for (const auto& t : game.get_arena()->get_arena()) {
    const qv::QVTile& tile = *t;
    out << "tile " << tile.x << ',' << tile.y << ": explored " << tile.is_mapped(local) << " seen "
        << tile.is_visible(local) << " last owner " << tile.lastSightedTerritory;
    const PaintedBoard::Place* masked = s.fogMask.at(centre(s.view->fog->blocks->hexagon(tile)));
    out << " | mask " << (masked ? colour(masked->fill) : "unpainted");
    if (tile.in_cloud()) {
      const PaintedBoard::Place* cloud = s.nebula.at(centre(nebula.hexagon(tile)));
      out << " | nebula " << (cloud ? colour(cloud->fill) : "unpainted");
    }
    const PaintedBoard::Place* shown = s.minimap.at(map.centre(tile));
    out << " | minimap " << (shown ? colour(shown->fill) : "unpainted");
    if (shown && shown->dot) out << " dot " << colour(*shown->dot);
    if (const qv::GhostUnit* ghost = tile.ghostUnit) {
      out << " | ghost of " << ghost->playerNum << " type " << ghost->unitType << " at " << std::lround(ghost->position.x)
          << ',' << std::lround(ghost->position.z) << " turned " << std::lround(ghost->rotation.y * 100.0f);
    }
    out << '\n';
  }

  for (platform::Node* child : s.view->stars->get_children()) {
    const auto* star = dynamic_cast<const qv::Star*>(child);
    if (!star) continue;
    out << "star " << star->get_tile()->x << ',' << star->get_tile()->y << ": " << masked(star->get_material(), params)
        << ", glow " << masked(star->get_glow_material(), params) << '\n';
  }
  qv::ResourceRegistry& resources = qv::ResourceRegistry::game();
  out << "asteroids: " << masked(resources.get_material(s.view->asteroids->AST_MAT), params) << '\n';
  out << "grid: " << masked(resources.get_material(qv::paths::GRID_MAT), params) << '\n';
  const qv::CloudPlane& plane = *s.view->clouds->plane;
  auto cloudMask = [&](const platform::MaterialRef& m) {
    if (!m) return std::string("no material");
    return std::string(m->get_shader_param("mask_tex") == platform::ShaderValue(params.mask) ? "masked" : "not masked");
  };
  out << "clouds: " << cloudMask(plane.mat) << ", light " << cloudMask(plane.lightMat) << '\n';

  // The frame's draws: units and ghosts by where they stand, each with the mask on its material.
  s.rendering.begin_frame(SCREEN.x, SCREEN.y);
  s.view->draw(s.rendering, SCREEN);
  const std::vector<platform::RenderingServer::MeshDraw> draws = s.rendering.get_mesh_draws();
  s.rendering.end_frame();
  auto drawn_at = [&](glm::vec3 at, bool ghost) {
    for (const auto& d : draws) {
      const glm::vec3 place(d.transform[3]);
      if (std::abs(place.x - at.x) > 0.5f || std::abs(place.z - at.z) > 0.5f) continue;
      if ((d.material->get_float("is_ghost") > 0.0f) != ghost) continue;
      return masked(d.material, params);
    }
    return std::string("not drawn");
  };
  const auto* badges = game.get_node_as<qv::QuickInfoLayer>("QuickInfo");
  for (const qv::Player* player : game.get_players()) {
    int index = 0;
    for (const qv::Unit* unit : player->get_all_units()) {
      const qv::QuickInfo* badge = badges ? badges->get(*unit) : nullptr;
      out << "unit " << player->get_player_number() << '#' << index++ << " type " << unit->type << " on "
          << unit->get_tile()->x << ',' << unit->get_tile()->y << ": " << drawn_at(unit->position, false) << ", badge "
          << (badge && badge->is_visible() ? "shown" : "hidden") << '\n';
    }
  }
  for (const auto& t : game.get_arena()->get_arena()) {
    if (const qv::GhostUnit* ghost = t->ghostUnit)
      out << "ghost on " << t->x << ',' << t->y << ": " << drawn_at(ghost->position, true) << '\n';
  }
  for (const qv::Player* player : game.get_players()) {
    const qv::CyclicCurve* ribbon = s.view->boundaries->get_boundary(player->get_player_number());
    if (!ribbon || !s.view->boundaries->on_board(player->get_player_number())) continue;
    out << "territory of " << player->get_player_number() << ": " << masked(ribbon->material, params, false) << '\n';
  }
  return out.str();
}

// The lines of two accounts that differ, side by side.
std::string differences(const std::string& saved, const std::string& rebuilt) {
  std::istringstream a(saved);
  std::istringstream b(rebuilt);
  std::ostringstream out;
  std::string left;
  std::string right;
  while (true) {
    const bool more = static_cast<bool>(std::getline(a, left));
    const bool moreRebuilt = static_cast<bool>(std::getline(b, right));
    if (!more && !moreRebuilt) break;
    if (!more) left = "(nothing)";
    if (!moreRebuilt) right = "(nothing)";
    if (left != right) out << "saved:   " << left << "\nrebuilt: " << right << '\n';
  }
  return out.str();
}

// The tile of the unit's range farthest east, then farthest south, that nobody stands on.
qv::QVTile* farthest_east(const qv::Unit& unit) {
  qv::QVTile* best = nullptr;
  for (qv::QVTile* t : unit.get_movement_range()) {
    if (t->is_occupied()) continue;
    if (!best || t->x > best->x || (t->x == best->x && t->y > best->y)) best = t;
  }
  return best;
}

void move(Scene& s, qv::Unit& unit, qv::QVTile& target) {
  std::vector<qv::QVTile*> range = unit.get_movement_range();
  unit.move_along_path(qv::Math::path_to(unit.get_tile(), &target, &range));
  s.settle();
}

qv::Unit& place(Scene& s, int playerNum, int type, qv::QVTile& at) {
  std::unique_ptr<qv::Unit> unit = qv::make_unit(type, s.game);
  // A station founded in play draws its territory at once.
  if (auto* station = dynamic_cast<qv::CommandStation*>(unit.get())) station->calcBoundaries = true;
  unit->place_on(at);
  at.set_unit(unit.get(), s.game->get_player(playerNum), playerNum);
  return *s.game->get_player(playerNum)->add_unit(std::move(unit));
}

class SavedSight : public testing::Test {
 protected:
  SavedSight() {
    settings.mapSize = qv::Opts::MAP_SMALL;
    settings.showTutorial = false;
  }

  // The local ships sail east twice, leaving what they saw behind them; an enemy station and an
  // enemy ship stand beside the first ship as they set off. The match is saved to `file`.
  void play(Scene& match) {
    qv::Player& local = match.local();
    std::vector<qv::Unit*> ships = local.get_units();
    ASSERT_FALSE(ships.empty());
    enemy = (match.game->thisPlayer + 1) % static_cast<int>(match.game->get_players().size());
    met.clear();
    for (qv::QVTile* t : ships.front()->get_tile()->get_surrounding())
      if (!t->is_occupied()) met.push_back(t);
    ASSERT_GE(met.size(), 2u);
    place(match, enemy, qv::QV::UNIT_COMMAND_STATION, *met[0]);
    place(match, enemy, qv::QV::UNIT_THANANOS, *met[1]);
    match.settle();
    for (int round = 0; round < 2; ++round) {
      for (qv::Unit* ship : local.get_units()) {
        ship->set_moves(1);
        if (qv::QVTile* target = farthest_east(*ship)) move(match, *ship, *target);
      }
    }
    ASSERT_TRUE(match.territories_drawn());
    for (int i = 0; i < 10; ++i) match.frame();
    ASSERT_EQ(qvtest::save_match(*match.game, file), platform::OK);
  }
  // The saved game rebuilt in a fresh match scene, its loading driver given `budget` a frame, and
  // what the local player sees of it compared with `saved`.
  void expect_rebuilt_as(const std::string& saved, std::chrono::microseconds budget) {
    std::shared_ptr<qv::SavedGame> read = qvtest::read_save(file);
    ASSERT_EQ(read->get_error(), platform::OK);
    Scene rebuilt(settings, read, budget);
    ASSERT_TRUE(rebuilt.load());
    for (int i = 0; i < 10; ++i) rebuilt.frame();
    const std::string differing = differences(saved, sight(rebuilt));
    EXPECT_TRUE(differing.empty()) << differing;
  }

  qv::Opts settings{nullptr, "Linux"};
  qvtest::TempDir dir;
  std::filesystem::path file = dir.path() / "sight.qvsav";
  int enemy = -1;
  std::vector<qv::QVTile*> met;
};

constexpr auto ONE_SLICE_A_FRAME = std::chrono::microseconds(0);
constexpr auto ALL_IN_ONE_FRAME = std::chrono::microseconds(std::chrono::seconds(30));

// Under fog: explored tiles left out of sight and tiles never explored, with stars on both; the
// enemy station and ship left behind as ghosts, the station's territory remembered. Rebuilt one
// slice a frame and all in one frame (the stars then stand in the frame the board is made in).
TEST_F(SavedSight, ARebuiltMatchShowsTheLocalPlayerTheBoardAsItWasSaved) {
  Scene original(settings, 4242u);
  ASSERT_TRUE(original.load());
  play(original);
  ASSERT_FALSE(HasFatalFailure());

  // The fixture shows what it is about.
  const int me = original.game->thisPlayer;
  int remembered = 0, unexplored = 0;
  for (const auto& t : original.game->get_arena()->get_arena()) {
    if (!t->has_star()) continue;
    remembered += t->is_mapped(me) && !t->is_visible(me);
    unexplored += !t->is_mapped(me);
  }
  ASSERT_GT(remembered, 0);
  ASSERT_GT(unexplored, 0);
  ASSERT_NE(met[0]->ghostUnit, nullptr);
  ASSERT_NE(met[1]->ghostUnit, nullptr);
  ASSERT_EQ(met[1]->ghostUnit->unitType, qv::QV::UNIT_THANANOS);
  ASSERT_EQ(met[0]->lastSightedTerritory, enemy);
  const std::string saved = sight(original);

  for (const auto& [name, budget] : {std::pair{"one slice a frame", ONE_SLICE_A_FRAME},
                                     std::pair{"the whole rebuild in one frame", ALL_IN_ONE_FRAME}}) {
    SCOPED_TRACE(name);
    expect_rebuilt_as(saved, budget);
  }
}

// The other fog options: the whole map explored from the start, tiles staying seen once seen, or
// both.
TEST_F(SavedSight, TheOtherFogOptionsComeBackAsSaved) {
  struct Case {
    const char* name;
    bool allVis;
    bool noFog;
  };
  for (const Case& c : {Case{"whole map visible", true, false}, Case{"no fog", false, true},
                        Case{"whole map visible, no fog", true, true}}) {
    SCOPED_TRACE(c.name);
    settings.allVis = c.allVis;
    settings.noFog = c.noFog;
    Scene original(settings, 4242u);
    ASSERT_TRUE(original.load());
    play(original);
    ASSERT_FALSE(HasFatalFailure());
    // The rebuild takes the options from the file, not from the settings.
    settings.allVis = false;
    settings.noFog = false;
    expect_rebuilt_as(sight(original), ALL_IN_ONE_FRAME);
  }
}

}  // namespace
