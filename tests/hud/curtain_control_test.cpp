/*
 * Runs scene changes frame by frame in a small scene tree, with a curtain closing over the menu
 * before the loader acts. A test settles the menu, asks it for a curtain and may set savedFilename
 * before the next frame; left empty, it means a new match. The loader then either switches, which
 * frees the menu together with its curtain, or keeps the menu and shows an alert on it. Other
 * tests follow the menu's own opening curtain and the one that shows the progress of map
 * generation. Weak handles tell whether a node has outlived the frames.
 */
#include "game/ui/curtain_control.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "game/foundation/music.h"
#include "game/foundation/qvio.h"
#include "platform/audio/audio_server.h"
#include "hud/scene_world.h"
#include "platform/core/scene_tree.h"
#include "support/data_home.h"
#include "support/match_builder.h"

namespace {

using platform::Weak;
using qv::CurtainControl;
using qv::MainMenu;
using qv::SceneLoader;
using scenetest::SceneWorld;

// A menu whose own curtain has gone (later returns reveal within a few frames).
MainMenu* settled_menu(SceneWorld& w) {
  // The menu brings a curtain of its own. Waiting until that has gone leaves the curtain area
  // empty, so what a test finds there later comes from its own request.
  MainMenu* menu = w.open_menu(false);
  w.frames(60);
  EXPECT_EQ(menu->curtainArea->get_child_count(), 0) << "the menu's curtain has revealed it";
  return menu;
}

TEST(SceneChangeCurtain, FromTheMenuItClosesOverTheScreenThenSwitchesToANewMatch) {
  SceneWorld w;
  MainMenu* menu = settled_menu(w);
  Weak<MainMenu> menuAlive(menu);
  CurtainControl* curtain = menu->instance_curtain();
  EXPECT_TRUE(menu->is_disabled());
  EXPECT_TRUE(menu->button_new->is_disabled());
  EXPECT_TRUE(curtain->savedFilename.empty());
  int covering = 0;
  // The limit of 600 frames is 10 seconds at 60 frames a second and keeps a switch that never
  // comes from hanging the test. After the loop the menu may be freed, so it is checked through
  // the weak handle and no longer through its pointer.
  while (w.loader->switches() == 0 && covering < 600) {
    EXPECT_TRUE(menuAlive.is_valid());
    w.frames(1);
    ++covering;
  }
  // The 0.6 s are 36 frames; asking for 30 leaves a little slack.
  EXPECT_GE(covering, 30) << "the blinds take 0.6 s before the switch";
  EXPECT_EQ(w.loader->switches(), 1);
  EXPECT_FALSE(menuAlive.is_valid()) << "the menu went with the switch, its curtain with it";
  ASSERT_NE(w.tree.get_current_scene(), nullptr);
  EXPECT_EQ(w.tree.get_current_scene()->get_name(), "Match");
  EXPECT_EQ(w.matchesBuilt, 1);
  EXPECT_TRUE(w.readNames.empty()) << "a new match reads no saved game";
  w.frames(5);
  EXPECT_EQ(w.loader->switches(), 1) << "one switch only";
}

TEST(SceneLoader, TheSwitchWaitsForTheEndOfTheFrameAndLiftsThePause) {
  SceneWorld w;
  MainMenu* menu = settled_menu(w);
  Weak<MainMenu> menuAlive(menu);
  // The pause belongs to the tree and not to the menu, so it would carry over and freeze the new
  // scene unless the switch lifts it.
  w.tree.set_pause(true);
  w.loader->initiate_load_scene(menu, SceneLoader::SCENE_MAIN_MENU, nullptr);
  EXPECT_TRUE(menuAlive.is_valid()) << "the caller's frame goes on with its scene";
  EXPECT_EQ(w.loader->switches(), 0);
  w.frames(1);
  EXPECT_FALSE(menuAlive.is_valid());
  MainMenu* fresh = w.current_menu();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(w.tree.is_paused());
  auto* curtain = fresh->get_node_as<CurtainControl>("CurtainArea/CurtainControl");
  ASSERT_NE(curtain, nullptr);
  EXPECT_FALSE(curtain->initialIntro) << "coming back to the menu plays no start-up intro";
  // The curtain has either the logo or the label and bar. Code that sets a label must therefore
  // expect it to be null here.
  EXPECT_NE(curtain->logo(), nullptr) << "the logo shows instead of the label and bar";
  EXPECT_EQ(curtain->label, nullptr);
}

class SavedGameSwitch : public qvtest::DataHomeTest {
 protected:
  void SetUp() override {
    // The save folder has to exist before make_save writes into it. If the check below fails, the
    // test body is not run.
    qv::QVIO::init_directories();
    ASSERT_TRUE(std::filesystem::is_directory(qv::QVIO::PATH_SAVE()));
  }
  static void make_save(const std::string& fileName) { std::ofstream(qv::QVIO::PATH_SAVE() / fileName) << "x"; }

  // Asks for a load of `name` from a settled menu and runs until the switch or its failure is over.
  MainMenu* load_from_menu(SceneWorld& w, const std::string& name) {
    MainMenu* menu = settled_menu(w);
    CurtainControl* curtain = menu->instance_curtain();
    // The name is set after the curtain is made but before a frame runs, in time for the load that
    // follows once the blinds are shut.
    curtain->savedFilename = name;
    w.frames(120);
    // Valid for the caller only if the load failed. After a successful switch this menu has been
    // freed, and the pointer must not be used.
    return menu;
  }
};

TEST_F(SavedGameSwitch, ANameWithOrWithoutTheExtensionOpensTheSameFile) {
  make_save("Battle.qvsav");
  make_save("Upper.QVSAV");
  // The extension is optional and its case does not matter, but the name read is the one on disk:
  // "Upper.qvsav" finds and reads "Upper.QVSAV".
  const struct {
    const char* asked;
    const char* read;
  } cases[] = {{"Battle", "Battle.qvsav"},  {"Battle.qvsav", "Battle.qvsav"}, {"Upper.QVSAV", "Upper.QVSAV"},
               {"Upper", "Upper.QVSAV"},     {"Upper.qvsav", "Upper.QVSAV"},   {"Battle.QVSAV", "Battle.qvsav"}};
  for (const auto& c : cases) {
    // A fresh world for each case, so the names read and the current scene come from this load
    // alone.
    SceneWorld w;
    load_from_menu(w, c.asked);
    ASSERT_EQ(w.readNames.size(), 1u) << c.asked;
    EXPECT_EQ(w.readNames[0], c.read);
    ASSERT_NE(w.tree.get_current_scene(), nullptr);
    EXPECT_EQ(w.tree.get_current_scene()->get_name(), "Match") << c.asked;
  }
}

TEST_F(SavedGameSwitch, AMissingSaveOrSaveFolderIsShownOverTheMenuItCameFrom) {
  struct Case {
    const char* what;
    const char* name;
    bool breakFolder;
    const char* expected;
  };
  // The settings file beside the save folder is no saved game: a name cannot reach out of the folder.
  std::ofstream(qv::QVIO::PATH_DATA() / "qv.qvsav") << "x";
  // Nor is a FIFO: nothing waits for a writer that never comes.
  ASSERT_EQ(::mkfifo((qv::QVIO::PATH_SAVE() / "Pipe.qvsav").c_str(), 0600), 0);
  // The outside file does exist, so "not found" shows that the name was refused and not merely
  // missing. The broken folder must stay the last case, because it deletes the save folder with
  // the FIFO in it.
  for (const Case& c : {Case{"missing file", "Gone", false, "The saved game \"Gone.qvsav\" was not found."},
                        Case{"outside the folder", "../qv", false, "The saved game \"../qv.qvsav\" was not found."},
                        Case{"a FIFO", "Pipe", false, "The saved game \"Pipe.qvsav\" was not found."},
                        Case{"folder not a folder", "Gone", true, "could not be opened (error "}}) {
    if (c.breakFolder) {
      std::filesystem::remove_all(qv::QVIO::PATH_SAVE());
      std::ofstream(qv::QVIO::PATH_SAVE()) << "not a folder";
    }
    SceneWorld w;
    MainMenu* menu = load_from_menu(w, c.name);
    Weak<MainMenu> alive(menu);
    EXPECT_TRUE(alive.is_valid()) << c.what << ": the menu stays";
    EXPECT_EQ(w.tree.get_current_scene(), menu) << c.what;
    EXPECT_EQ(w.loader->switches(), 0) << c.what;
    EXPECT_TRUE(w.readNames.empty());
    EXPECT_EQ(menu->curtainArea->get_child_count(), 0) << c.what << ": the curtain was taken away";
    const auto boxes = SceneWorld::boxes(*menu);
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0]->get_message().find(c.expected), std::string::npos) << boxes[0]->get_message();
    EXPECT_EQ(boxes[0]->get_title(), "Error");
    EXPECT_TRUE(menu->is_disabled()) << "disabled while the alert is up";
    // Dismisses the alert. The menu is enabled again after the box has had its frames to close,
    // hence the wait before the check.
    boxes[0]->_on_negative();
    w.frames(40);
    EXPECT_FALSE(menu->is_disabled()) << c.what << ": dismissing the alert gives the menu back";
  }
}

// The save is read before anything is freed: an unreadable one leaves the menu where it was, with
// the read error once the curtain has gone.
TEST_F(SavedGameSwitch, AnUnreadableSaveLeavesTheMenuWhereItWasAndShowsTheReadError) {
  make_save("Short.qvsav");
  SceneWorld w;
  w.readResult = platform::ERR_FILE_EOF;
  MainMenu* old = settled_menu(w);
  Weak<MainMenu> oldAlive(old);
  old->instance_curtain()->savedFilename = "Short";
  // Waits for the read itself and not for a fixed number of frames; a negative result means that
  // it never came.
  ASSERT_GE(w.frames_until([&] { return !w.readNames.empty(); }), 0);
  EXPECT_EQ(w.readNames, std::vector<std::string>{"Short.qvsav"});
  w.frames(90);
  ASSERT_TRUE(oldAlive.is_valid()) << "the menu stays";
  EXPECT_EQ(w.tree.get_current_scene(), old);
  EXPECT_EQ(w.loader->switches(), 0);
  const auto boxes = SceneWorld::boxes(*old);
  ASSERT_EQ(boxes.size(), 1u) << "the error is shown once the curtain has gone";
  // The number in brackets is the read result set above, passed on into the message.
  EXPECT_EQ(boxes[0]->get_message(), "The saved game \"Short.qvsav\" could not be read (error 9).");
}

TEST(MainMenuCurtain, TheFirstStartShowsTheLogoForTwoSecondsThenWipesLaterReturnsOpenAtOnce) {
  {
    SceneWorld w;
    MainMenu* menu = w.open_menu(true);
    auto* curtain = menu->get_node_as<CurtainControl>("CurtainArea/CurtainControl");
    ASSERT_NE(curtain, nullptr);
    EXPECT_NE(curtain->logo(), nullptr);
    EXPECT_EQ(curtain->progress, nullptr);
    w.frames(115);  // 1.92 s
    EXPECT_FALSE(curtain->giAnim.is_valid()) << "still waiting out the 2.0 s";
    // At 60 frames a second the total is now 125 frames, or 2.08 s, just past the wait of 2.0 s.
    w.frames(10);
    ASSERT_TRUE(curtain->giAnim.is_valid()) << "the reveal has started";
    EXPECT_EQ(dynamic_cast<qv::ControlTrans_Blinds*>(curtain->giAnim.get()), nullptr) << "a wipe, not blinds";
    EXPECT_NE(dynamic_cast<qv::ControlTrans_Wipe*>(curtain->giAnim.get()), nullptr);
    // The curtain is freed at the end of its reveal, so its pointer is not used after this; the
    // area's child count is checked instead.
    w.frames(90);
    EXPECT_EQ(menu->curtainArea->get_child_count(), 0) << "the curtain went with its reveal";
  }
  {
    SceneWorld w;
    MainMenu* menu = w.open_menu(false);
    auto* curtain = menu->get_node_as<CurtainControl>("CurtainArea/CurtainControl");
    // Four frames are far less than the 2 s of the first start, so a reveal that is already
    // running shows that there was no wait.
    w.frames(4);
    ASSERT_TRUE(curtain->giAnim.is_valid());
    EXPECT_NE(dynamic_cast<qv::ControlTrans_Blinds*>(curtain->giAnim.get()), nullptr);
  }
}

TEST(LoadingCurtain, ShowsTheGeneratorsSectionsAndProgressAndIsTakenAwayAtTheEnd) {
  const qv::Opts settings = qvtest::new_match_settings(qv::Opts::MAP_SMALL);
  CurtainControl* curtain = nullptr;
  // Declared before the match so that it is destroyed after it and is there for as long as the
  // music may play.
  platform::NullAudioServer audio;
  qvtest::MatchBuilder match(settings, 31u, true, [&](qv::Game& game) { curtain = qv::add_loading_curtain(game); });
  qv::Music* music = match.tree.get_root()->create_child<qv::Music>();
  ASSERT_NE(curtain, nullptr);
  ASSERT_EQ(match.game->get_node(qv::Loader::CURTAIN_PATH), curtain);
  Weak<CurtainControl> alive(curtain);
  std::vector<std::string> labels;
  // Starts below zero so that a first reading of 0 is not taken for a step back.
  double lastBar = -1.0;
  bool barWentBack = false;
  match.beforeFrame = [&](int) {
    // The callback runs before each frame, also after the curtain may have gone, so the weak
    // handle is checked before the raw pointer is followed.
    if (!alive.is_valid() || !curtain->label) return;
    if (labels.empty() || labels.back() != curtain->label->get_text()) labels.push_back(curtain->label->get_text());
    if (curtain->progress->get_value() < lastBar) barWentBack = true;
    lastBar = curtain->progress->get_value();
  };
  ASSERT_TRUE(match.build());
  EXPECT_GE(labels.size(), 3u) << "a label per section";
  EXPECT_FALSE(barWentBack);
  EXPECT_GT(lastBar, 50.0);
  // When the build returns, the curtain is closing but still alive. Its blinds need the further 60
  // frames below.
  EXPECT_TRUE(alive.is_valid() && curtain->is_closing()) << "closed by the driver";
  EXPECT_FALSE(music->gameTrack.empty()) << "opening the match starts a game track";
  EXPECT_EQ(music->track, music->gameTrack);
  match.step(60);
  EXPECT_FALSE(alive.is_valid()) << "the curtain is gone after its blinds";
  EXPECT_FALSE(match.game->has_node(qv::Loader::CURTAIN_PATH));
}

TEST(LoadingCurtain, CloseTwiceAndErrorsWithoutAHostAreHarmless) {
  SceneWorld w;
  auto* area = w.add(std::make_unique<platform::Control>("Area"));
  CurtainControl* curtain = area->add_child(qv::make_curtain_control(false));
  Weak<CurtainControl> alive(curtain);
  w.frames(2);
  curtain->set_label("Stars");
  curtain->set_progress(40.0);
  EXPECT_EQ(curtain->label->get_text(), "Stars");
  EXPECT_DOUBLE_EQ(curtain->progress->get_value(), 40.0);
  // The curtain has no match or menu above it to show the message. It must do without one, and the
  // close that follows must still leave the area empty.
  curtain->error_out("no host to show this");
  curtain->close();
  w.frames(60);
  EXPECT_FALSE(alive.is_valid());
  EXPECT_EQ(area->get_child_count(), 0);
}

}  // namespace
