// Leaving a match behind the scene-change curtain while a computer player is planning.

#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "game/foundation/scene_loader.h"
#include "game/ui/curtain_control.h"

namespace {

// Records, when the match is cleaned up before it is freed, whether the planner had stopped.
class PlannerProbe : public platform::Node {
 public:
  PlannerProbe(qv::Player_AI& ai, bool& joinableAtCleanup) : Node("PlannerProbe"), ai_(ai), out_(joinableAtCleanup) {}
  void cleanup() override { out_ = ai_.ai_thread.joinable(); }

 private:
  qv::Player_AI& ai_;
  bool& out_;
};

TEST(LeavingAMatch, TheCurtainStaysClosedUntilThePlannerHasStoppedThenTheMenuComesUp) {
  for (int planningFrames : {0, 2, 8}) {
    aitest::AiMatch m(32, 16, 3);
    m.place(0, qv::QV::UNIT_NIGHTHAWK, 1, 1);
    m.station(1, 6, 6);
    m.station(2, 26, 8);
    for (int i = 0; i < 6; ++i) {
      m.place(1, qv::QV::UNIT_GAUMOND, 10 + i % 3, 3 + i);
      m.place(2, qv::QV::UNIT_NIGHTHAWK, 18 + i % 3, 3 + i);
    }
    m.tree.set_current_scene(m.game);
    qv::SceneLoader& loader = qv::SceneLoader::ensure(m.tree);
    m.tree.scenes().add(qv::SceneLoader::SCENE_MAIN_MENU, [] { return std::make_unique<platform::Node>("MainMenu"); });
    m.tree.scenes().add(qv::SceneLoader::SCENE_GAME, [] { return std::make_unique<platform::Node>("Match"); });
    bool joinableAtCleanup = true;
    m.game->add_child(std::make_unique<PlannerProbe>(m.ai(1), joinableAtCleanup));
    m.begin_turn(1);
    m.step(planningFrames);

    // The in-game menu's curtain: it covers the screen, then polls the match's workers.
    auto* area = m.game->add_child(std::make_unique<platform::Control>("CurtainArea"));
    qv::CurtainControl* curtain = area->add_child(qv::make_curtain_control(true));
    platform::Weak<qv::Game> match(m.game);
    ASSERT_TRUE(m.run_until([&] { return !match.is_valid(); }, 20000)) << planningFrames;
    EXPECT_FALSE(joinableAtCleanup) << planningFrames << ": the planner was stopped before the match was freed";
    EXPECT_EQ(loader.switches(), 1);
    ASSERT_NE(m.tree.get_current_scene(), nullptr);
    EXPECT_EQ(m.tree.get_current_scene()->get_name(), "MainMenu") << "no saved game named: back to the menu";
    (void)curtain;
  }
}

}  // namespace
