/*
 * Plays the control transitions frame by frame and checks where the controls go meanwhile. A
 * playing transition stands in its control's place in the container and holds the control in its
 * own viewport, where it is captured; at the end the control is put back, freed or handed out,
 * depending on fields set beforehand. Time advances through tree.iteration and captures are
 * rendered by draw, so the number and order of those calls decide the expected values. Other tests
 * check setter limits, generated bytes and shading, mostly without a tree.
 */
#include "game/ui/control_transition.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/ui/ui_random.h"
#include "platform/ui/ui.h"
#include "platform/ui/recording_server.h"

namespace {

using namespace platform;
using qv::ControlTransition;

constexpr double FRAME = 0.05;

struct CallbackSink : Object {
  int calls = 0;
  bool windowAliveAtCall = false;
  Weak<Control> watched;
  void done(ControlTransition* t) {
    ++calls;
    windowAliveAtCall = watched.is_valid();
    last = t;
  }
  ControlTransition* last = nullptr;
};

// Window has a sibling on either side, so its index in Area is 1 and a return to the front or the
// end would be noticed. The tree owns the controls; after a transition has freed the window, the
// pointer must not be followed.
struct World : uitest::UiWorld {
  Control* area = add(std::make_unique<Control>("Area"));
  Control* before = area->add_child(std::make_unique<Control>("Before"));
  Control* window = area->add_child(std::make_unique<Control>("Window"));
  Control* after = area->add_child(std::make_unique<Control>("After"));
  World() {
    area->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    window->set_rect({{100.0f, 50.0f}, {200.0f, 120.0f}});
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      tree.iteration(FRAME);
      draw();
    }
  }
};

// The intro is added as a child of the window it reveals. On the first frame the two change
// places: the intro takes the window's index in Area and the window moves into the intro's
// viewport. The end undoes this and frees the intro.
TEST(ControlTransition, AnIntroCapturesItsWindowStandsInItsPlaceAndPutsItBack) {
  World w;
  auto made = std::make_unique<qv::ControlTrans_ContraBlinds>();
  made->playOnStart = true;
  made->length = 0.3;
  auto* intro = w.window->add_child(std::move(made));
  CallbackSink sink;
  sink.watched = Weak<Control>(w.window);
  intro->set_callback(qv::MethodRef(&sink, "done", &CallbackSink::done));
  // Moved after the intro was added but before its first frame: the intro must use the position
  // found at set-up, not the earlier 100, 50.
  w.window->set_position({120.0f, 60.0f});
  // The first frame sets up and captures.
  EXPECT_TRUE(intro->is_playing());
  w.tree.iteration(FRAME);
  ASSERT_TRUE(intro->is_initialized());
  EXPECT_EQ(w.area->get_child(1), intro) << "in the window's place among its container's children";
  EXPECT_EQ(w.window->get_parent(), intro->get_viewport());
  EXPECT_EQ(intro->get_position(), (glm::vec2{120.0f, 60.0f}));
  EXPECT_EQ(intro->get_size(), (glm::vec2{200.0f, 120.0f}));
  EXPECT_EQ(intro->get_viewport()->get_size(), (glm::vec2{200.0f, 120.0f}));
  w.draw();
  EXPECT_EQ(intro->get_viewport()->get_render_count(), 1u);
  EXPECT_NEAR(intro->get_perc(), FRAME / 0.3, 1e-6);
  // These make five frames, 0.25 s of 0.3 s, so the callback is still due. Two more reach 0.35 s
  // and pass the end even if rounding leaves six frames just short of 0.3.
  w.run(4);
  EXPECT_EQ(intro->get_viewport()->get_render_count(), 1u) << "captured once, not every frame";
  EXPECT_EQ(sink.calls, 0);
  w.run(2);
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(w.window->get_parent(), w.area);
  EXPECT_EQ(w.window->get_index(), 1) << "back in its place, between the same siblings";
  EXPECT_EQ(w.window->get_position(), (glm::vec2{120.0f, 60.0f}));
  EXPECT_EQ(w.area->get_child_count(), 3) << "the intro is gone";
  EXPECT_TRUE(w.area->find_node("ControlTrans_ContraBlinds") == nullptr);
}

// With reattach off the window does not return to the container and goes with the transition. The
// callback runs before that, so its receiver can still reach the window.
TEST(ControlTransition, AnOutroFreesTheWindowAfterItsCallback) {
  World w;
  auto outro = std::make_unique<qv::ControlTrans_ContraBlinds>();
  outro->set_reverse(true);
  outro->reattach = false;
  CallbackSink sink;
  sink.watched = Weak<Control>(w.window);
  outro->set_callback(qv::MethodRef(&sink, "done", &CallbackSink::done));
  outro->set_control(w.window);
  EXPECT_EQ(outro->get_container(), w.area);
  EXPECT_EQ(outro->get_child_index(), 1);
  Weak<Control> window(w.window);
  ControlTransition* raw = ControlTransition::play_owned(std::move(outro));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(w.area->get_child(1), raw);
  EXPECT_TRUE(window.is_valid());
  w.run(8);
  EXPECT_EQ(sink.calls, 1);
  EXPECT_TRUE(sink.windowAliveAtCall);
  EXPECT_FALSE(window.is_valid()) << "freed with the transition";
  EXPECT_EQ(w.area->get_child_count(), 2);
}

// freeOnEnd is off, so the raw pointer t stays valid while one transition is paused, stopped, sent
// to its end and played again.
TEST(ControlTransition, PauseResumesWithoutCapturingAndStopStartsOver) {
  World w;
  auto* t = w.area->add_child(std::make_unique<qv::ControlTrans_Wipe>());
  t->freeOnEnd = false;
  t->length = 1.0;
  t->set_control(w.window);
  t->play();
  w.run(4);
  EXPECT_NEAR(t->get_time(), 0.2, 1e-9);
  t->pause();
  EXPECT_FALSE(t->is_playing());
  w.run(3);
  EXPECT_NEAR(t->get_time(), 0.2, 1e-9);
  t->play();
  w.run(1);
  EXPECT_NEAR(t->get_time(), 0.25, 1e-9);
  EXPECT_EQ(t->get_viewport()->get_render_count(), 1u) << "no second capture";
  t->stop();
  EXPECT_EQ(t->get_time(), 0.0);
  EXPECT_EQ(t->get_perc(), 0.0f);
  t->play(true, true);
  w.run(1);
  EXPECT_EQ(t->get_viewport()->get_render_count(), 2u) << "a fresh capture";

  // The end is handled by a frame: after to_end() and play(), the next iteration puts the window
  // back and takes t out of Area.
  t->to_end();
  t->play();
  w.tree.iteration(FRAME);
  EXPECT_FALSE(t->is_playing()) << "ended on the next frame";
  EXPECT_EQ(w.window->get_parent(), w.area);
  EXPECT_EQ(w.window->get_index(), 1);
  EXPECT_EQ(t->get_parent(), nullptr) << "out of the container, not freed";
  // Rewound and played again it captures anew and comes back into its container.
  t->to_start();
  t->play(true, true);
  EXPECT_EQ(t->get_parent(), w.area);
  EXPECT_EQ(w.window->get_parent(), t->get_viewport());
  // From here t frees itself when it ends. The 30 frames are 1.5 s, past its length of 1.0 s, so t
  // is not used afterwards.
  t->freeOnEnd = true;
  w.run(30);
  EXPECT_EQ(w.window->get_parent(), w.area);
}

// The swap owns the incoming control through set_control and takes container and index from the
// outgoing one named in set_transition. The outgoing control gets a second viewport, whose texture
// the material reads as TEXTURE2.
TEST(ControlTransition, SwapsPutTheNewControlInTheOldOnesPlace) {
  World w;
  auto incoming = std::make_unique<Control>("New");
  incoming->set_size({50.0f, 50.0f});
  Control* fresh = incoming.get();
  auto swap = std::make_unique<qv::ControlTrans_Blinds>();
  Weak<Control> old(w.window);
  swap->set_control(std::move(incoming));
  swap->set_transition(w.window, fresh);
  EXPECT_EQ(swap->get_container(), w.area);
  EXPECT_EQ(swap->get_child_index(), 1);
  ASSERT_NE(swap->get_viewport2(), nullptr);
  EXPECT_EQ(swap->material().get_param_or<ImageTextureRef>("TEXTURE2", nullptr), swap->get_viewport2()->get_texture());
  ControlTransition* raw = ControlTransition::play_owned(std::move(swap));
  ASSERT_NE(raw, nullptr);
  w.run(10);
  EXPECT_EQ(fresh->get_parent(), w.area);
  EXPECT_EQ(fresh->get_index(), 1);
  EXPECT_FALSE(old.is_valid()) << "the old control went with the transition";
}

// keepOutControl turns the outro's freeing into a handover: the control leaves through `released`
// as a unique_ptr. `kept` then owns it, which is why w.window may still be compared after the
// transition has ended.
TEST(ControlTransition, KeepOutControlLetsTheIncomingControlSurvive) {
  World w;
  auto outro = std::make_unique<qv::ControlTrans_Wipe>();
  outro->set_reverse(true);
  outro->reattach = false;
  outro->keepOutControl = true;
  std::unique_ptr<Control> kept;
  outro->released = [&](std::unique_ptr<Control> c) { kept = std::move(c); };
  outro->set_control(w.window);
  ControlTransition::play_owned(std::move(outro));
  w.run(10);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept.get(), w.window);
  EXPECT_EQ(kept->get_parent(), nullptr);
  EXPECT_FALSE(w.area->is_ancestor_of(kept.get()));
}

// Values out of range are clamped, not refused: index -3 becomes 0, offset 4 becomes 1 and 0
// blades become 1. The material receives the clamped offset, so it agrees with the getter.
TEST(ControlTransition, SmallRulesOfTheFields) {
  qv::ControlTrans_Wipe t;
  t.set_child_index(-3);
  EXPECT_EQ(t.get_child_index(), 0);
  t.set_offset(4.0f);
  EXPECT_EQ(t.get_offset(), 1.0f);
  EXPECT_EQ(t.material().get_param_or<float>("offset", -1.0f), 1.0f);
  t.set_reverse(true);
  EXPECT_TRUE(t.material().get_param_or<bool>("reverse", false));
  qv::ControlTrans_Blinds b;
  b.set_num_blades(0);
  EXPECT_EQ(b.get_num_blades(), 1);
  EXPECT_EQ(b.material().get_shader(), "shaders/UI/control_animation/control_blinds") << "only the most derived shader";
  qv::ControlTrans_ColumnSwirl s;
  EXPECT_EQ(s.material().get_shader(), "shaders/UI/control_animation/control_column_swirl");

  // Without an outgoing control the second image is a 1x1 blank picture, never missing.
  World w;
  auto* intro = w.area->add_child(std::make_unique<qv::ControlTrans_Wipe>());
  intro->set_control(w.window);
  intro->play();
  const auto blank = intro->material().get_param_or<ImageTextureRef>("TEXTURE2", nullptr);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->get_size(), (glm::vec2{1.0f, 1.0f}));
  EXPECT_EQ(blank->image()->pixel(0, 0)[0], 0);
}

TEST(ControlTransition, CopiesKeepClassLengthAndParameters) {
  qv::ControlTrans_ContraBlinds intro;
  intro.length = 0.7;
  intro.set_num_blades(9);
  intro.set_edge_color({1.0f, 1.0f, 0.0f, 0.8f});
  intro.set_color2({1.0f, 0.0f, 0.0f, 0.8f});
  auto copy = intro.duplicate();
  auto* same = dynamic_cast<qv::ControlTrans_ContraBlinds*>(copy.get());
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->length, 0.7);
  EXPECT_EQ(same->get_num_blades(), 9);
  EXPECT_EQ(same->get_edge_color(), (Color{1.0f, 1.0f, 0.0f, 0.8f}));
  EXPECT_EQ(same->get_color2(), (Color{1.0f, 0.0f, 0.0f, 0.8f}));
  EXPECT_EQ(same->material().get_param_or<Color>("color2", {}), (Color{1.0f, 0.0f, 0.0f, 0.8f}));
  EXPECT_NE(same->get_material(), intro.get_material()) << "its own material";
}

TEST(ControlTransition, CheckerGridsFollowColumnsAndNeverDivideByZero) {
  qv::ControlTrans_CheckerWipe checker;
  checker.random = false;
  checker.set_grid({4.0f, 2.0f});
  const auto bytes = checker.grid_bytes();
  ASSERT_EQ(bytes.size(), 8u);
  // Row by row: each square differs from its neighbours along the row and down the column.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Rows follow one another, four bytes each: square (1, 1) is byte 5 and its right neighbour
      // byte 6. The two conditions keep the last column and row from reading past the grid.
      const auto b = bytes[static_cast<std::size_t>(y * 4 + x)];
      if (x + 1 < 4) {
        EXPECT_NE(b, bytes[static_cast<std::size_t>(y * 4 + x + 1)]) << x << "," << y;
      }
      if (y + 1 < 2) {
        EXPECT_NE(b, bytes[static_cast<std::size_t>((y + 1) * 4 + x)]) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(checker.material().get_param_or<int>("rows", 0), 2);

  // The smallest value becomes 0, the largest 255, and fractions are cut off: 3 lies halfway
  // between 2 and 4, and 0.5 * 255 = 127.5 gives 127. Equal values have no range to divide by and
  // give zeros.
  EXPECT_EQ(qv::normalize_to_bytes({3.0, 3.0, 3.0}), (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(qv::normalize_to_bytes({2.0, 4.0, 3.0}), (std::vector<std::uint8_t>{0, 255, 127}));

  qv::seed_ui_random(5);
  checker.random = true;
  checker.set_grid({1.0f, 1.0f});
  EXPECT_EQ(checker.grid_bytes(), (std::vector<std::uint8_t>{0}));
  checker.set_grid({5.0f, 3.0f});
  const auto shuffled = checker.grid_bytes();
  ASSERT_EQ(shuffled.size(), 15u);
  EXPECT_EQ(*std::min_element(shuffled.begin(), shuffled.end()), 0);
  EXPECT_EQ(*std::max_element(shuffled.begin(), shuffled.end()), 255);
  checker.set_grid({0.0f, -2.0f});
  EXPECT_EQ(checker.get_grid(), (glm::ivec2{1, 1}));
}

TEST(ControlTransition, ColumnsFromNoiseAndColourStrips) {
  qv::seed_ui_random(11);
  qv::ControlTrans_ColumnWipe wipe;
  wipe.set_columns(1);
  EXPECT_EQ(wipe.column_bytes(), (std::vector<std::uint8_t>{0})) << "one column has no range";
  wipe.set_columns(32);
  const auto bytes = wipe.column_bytes();
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(*std::min_element(bytes.begin(), bytes.end()), 0);
  EXPECT_EQ(*std::max_element(bytes.begin(), bytes.end()), 255);
  // Smooth noise: neighbours are mostly close.
  int jumps = 0;
  // Of 31 neighbouring pairs at most three may differ by more than 128. Independent random bytes
  // would do so about eight times.
  for (std::size_t i = 1; i < bytes.size(); ++i) jumps += std::abs(bytes[i] - bytes[i - 1]) > 128;
  EXPECT_LT(jumps, 4);
  const auto noise = wipe.material().get_param_or<ImageTextureRef>("noise", nullptr);
  ASSERT_TRUE(noise);
  EXPECT_EQ(noise->get_repeat(), ImageTexture::Repeat::Mirrored);

  // Four colours give a colorScale of 8, but the empty list below counts as one colour and gives
  // 1, so the scale is not simply twice the count. A channel of 0.5 is 127.5 and is rounded up to
  // 128 here, where normalize_to_bytes would give 127.
  wipe.set_colors({{0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}});
  EXPECT_EQ(wipe.get_number_of_colors(), 4);
  EXPECT_EQ(wipe.material().get_param_or<float>("colorScale", 0.0f), 8.0f);
  EXPECT_EQ(wipe.get_color_texture()->image()->pixel(3, 0), (std::array<std::uint8_t, 4>{128, 128, 128, 255}));
  wipe.set_colors({});
  EXPECT_EQ(wipe.get_number_of_colors(), 1);
  EXPECT_EQ(wipe.material().get_param_or<float>("colorScale", 0.0f), 1.0f);
  wipe.set_number_of_colors(-5);
  EXPECT_EQ(wipe.get_number_of_colors(), 1);

  // Playing fills what is still missing.
  qv::ControlTrans_ColumnWipe later;
  later.set_columns(6);
  qv::ControlTrans_ColumnWipe fresh;
  EXPECT_FALSE(fresh.material().has_shader_param("noise"));
}

// The third argument of shade is the progress. At 0.5 the front stands at u = 0.5: u = 0.2 has
// been passed already, u = 0.8 has not.
TEST(ControlTransition, HalfwayAWipeShowsBothImages) {
  qv::ControlTrans_Wipe wipe;
  // Left to right: at half time the left half is the incoming image, the right half the outgoing one.
  const auto left = wipe.shade(0.2f, 0.5f, 0.5f);
  const auto right = wipe.shade(0.8f, 0.5f, 0.5f);
  EXPECT_EQ(left.to, 1.0f);
  EXPECT_EQ(right.from, 1.0f);
  EXPECT_EQ(right.to, 0.0f);
  wipe.set_edge_size(0.2f);
  // u = 0.55 is only 0.05 from the front, inside an edge 0.2 wide, so the edge colour shows there.
  const auto edge = wipe.shade(0.55f, 0.5f, 0.5f);
  EXPECT_EQ(edge.edge, wipe.get_edge_color());
  // The ends are whole for every look.
  std::vector<std::unique_ptr<ControlTransition>> looks;
  looks.push_back(std::make_unique<qv::ControlTrans_Wipe>());
  looks.push_back(std::make_unique<qv::ControlTrans_Blinds>());
  looks.push_back(std::make_unique<qv::ControlTrans_ContraBlinds>());
  looks.push_back(std::make_unique<qv::ControlTrans_ContraWipe>());
  looks.push_back(std::make_unique<qv::ControlTrans_CheckerWipe>());
  auto columns = std::make_unique<qv::ControlTrans_ColumnWipe>();
  columns->set_columns(10);
  looks.push_back(std::move(columns));
  auto swirl = std::make_unique<qv::ControlTrans_ColumnSwirl>();
  swirl->set_columns(10);
  looks.push_back(std::move(swirl));
  // Progress 1 must show the incoming image in full and progress 0 none of it, or the picture
  // would jump when the real control takes over.
  for (const auto& look : looks) {
    for (float u : {0.05f, 0.5f, 0.95f}) {
      for (float v : {0.05f, 0.5f, 0.95f}) {
        EXPECT_EQ(look->shade(u, v, 1.0f).to, 1.0f) << look->get_name() << " " << u << "," << v;
        EXPECT_EQ(look->shade(u, v, 0.0f).to, 0.0f) << look->get_name() << " " << u << "," << v;
      }
    }
  }
}

// The window spans x = 100 to 300, and 0.5 s of a 1.0 s length reveals it up to x = 200; the bound
// below adds one pixel of tolerance. There is no outgoing control, so the hidden half adds no
// texture cells and 8 * 16 = 128 remain.
TEST(ControlTransition, DrawsTheCapturedImagesThroughItsCells) {
  World w;
  auto* t = w.area->add_child(std::make_unique<qv::ControlTrans_Wipe>());
  t->length = 1.0;
  t->set_control(w.window);
  t->play();
  w.draw();  // the capture
  w.tree.iteration(0.5);
  const auto& drawn = w.draw();
  int textured = 0;
  for (const auto& c : drawn.of_kind("texture")) {
    ++textured;
    EXPECT_LT(c.rect.position.x, 100.0f + 100.0f + 1.0f) << "only the revealed left half";
  }
  EXPECT_EQ(textured, 8 * 16);
}

}  // namespace
