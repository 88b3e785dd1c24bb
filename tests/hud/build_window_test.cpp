// The build window: it opens and closes with its swoosh through the HUD, holds the interface
// disabled while it is open (also through a dialog over it), and fills, reorders, cancels and
// launches a station's queue of up to four items with the colours and statistics of the items.

#include <gtest/gtest.h>

#include <limits>

#include "game/hud/build_window.h"
#include "game/hud/side_panel.h"
#include "game/match/build_item.h"
#include "game/match/player.h"
#include "game/ui/control_transition.h"
#include "hud/hud_fixture.h"
#include "platform/io/translation.h"

namespace {

using hudtest::HudMatch;
using qv::BuildMenu;
using qv::FrameButton;
using qv::QV;

// Puts a command station of player 0 on the board and builds the side panel, which the tests read
// through infoView. The enemy ship at 11, 9 needs a map of at least 12 by 10 tiles. The HUD match
// is held by reference and must outlive this object.
struct Station {
  explicit Station(HudMatch& match) : m(match) {
    m.place(1, QV::UNIT_NIGHTHAWK, 11, 9);
    station = dynamic_cast<qv::CommandStation*>(&m.place(0, QV::UNIT_COMMAND_STATION, 4, 4));
    m.hud->build_side_panel();
    m.frames(1);
  }
  HudMatch& m;
  qv::CommandStation* station = nullptr;

  // Looks the window up in the HUD at each call. After the HUD's cleanup the pointer is null, so
  // this must not be called any more.
  BuildMenu& window() const { return *m.hud->buildMenu.get(); }
  // Writes the incomes straight into the station, with no turn played, and then redraws the window
  // so that frames, labels and buttons follow the new values.
  void income(int ore, int energy) {
    station->incomeOre = ore;
    station->incomeEnergy = energy;
    window().update_station();
  }
  // Lists the types in queue order with the item in build first, so one comparison checks both the
  // content and the order.
  std::vector<int> queue_types() const {
    std::vector<int> out;
    for (const auto& item : station->buildQueue) out.push_back(item->get_type());
    return out;
  }
  // Opens the window straight through the HUD and lets its swoosh play.
  void open() {
    m.hud->launch_build_menu(station);
    m.settle_ui();
    // A fatal failure here ends this helper but not the calling test, which goes on to its next
    // line.
    ASSERT_TRUE(m.hud->build_menu_open());
  }
  // One selection is enough for several items, because adding to the queue leaves the selection on
  // the type. The count is passed on unchecked: a count of 5 on an empty queue asks five times and
  // ends with four items.
  void queue(int type, int count = 1) {
    window()._set_new_item(type);
    for (int i = 0; i < count; ++i) window()._add_to_queue();
  }
};

// --- opening, closing and the interface held ---

TEST(BuildWindow, TheBuildActionOpensTheWindowWhichHoldsThePanelButNotTheBarEvenThroughADialog) {
  HudMatch m(12, 10);
  Station s(m);
  qv::InfoView& panel = *m.hud->infoView;
  m.open_bar(4, 4);
  m.press("Build");
  ASSERT_NE(m.hud->build_menu_animator(), nullptr) << "the swoosh plays";
  // The window does not count as open while its swoosh runs. During that time the animator is set,
  // and once it is null again build_menu_open turns true.
  EXPECT_FALSE(m.hud->build_menu_open());
  m.settle_ui();
  ASSERT_TRUE(m.hud->build_menu_open());
  EXPECT_EQ(m.hud->build_menu_animator(), nullptr);
  EXPECT_EQ(s.window().get_station(), s.station);
  EXPECT_TRUE(m.hud->is_disabled());
  // Two states are kept apart here: disabled holds the interface, focused keeps input from the
  // board. On closing, the first ends at once and the second lasts until the swoosh is over.
  EXPECT_TRUE(m.hud->is_focused()) << "the board takes no input while the window is up";
  EXPECT_TRUE(panel.is_disabled());
  EXPECT_FALSE(m.hud->action_buttons_disabled());
  EXPECT_FALSE(m.button("Delete")->is_disabled()) << "the bar stays usable";
  EXPECT_FALSE(s.window().build->is_disabled());

  // Help puts a dialog over the window; closing it leaves the window holding the panel.
  s.window()._on_Help();
  m.settle_ui();
  ASSERT_EQ(m.hud->open_dialog_count(), 1);
  // The dialog holds more than the window does: the window's own buttons and the action bar go off
  // too. When it closes, just that extra part may be given back.
  EXPECT_TRUE(s.window().build->is_disabled());
  EXPECT_TRUE(m.button("Delete")->is_disabled());
  platform::Node* dialog = m.hud->dialogGame->get_children().front();
  m.hud->close_dialog(dynamic_cast<platform::Control*>(dialog));
  m.settle_ui();
  EXPECT_TRUE(m.hud->is_disabled()) << "the build window still holds the interface";
  EXPECT_TRUE(panel.is_disabled());
  EXPECT_TRUE(panel.turnButton->is_disabled());
  EXPECT_FALSE(s.window().build->is_disabled()) << "the window itself is usable again";
  EXPECT_FALSE(m.button("Delete")->is_disabled());
  m.key(platform::Key::Enter);
  m.frames(3);
  EXPECT_EQ(m.match.game->playerTurn, 0) << "the end-turn key waits for the window";

  // Close: the bar's Build action ends, the interface is free, the board waits for the swoosh.
  s.window().closeButton->press();
  // No frame runs between the press and these checks, so the bar's action and the interface are
  // released within the press itself and not at the end of the swoosh.
  EXPECT_FALSE(m.hud->build_menu_open());
  EXPECT_FALSE(m.bar()->is_action_active());
  EXPECT_FALSE(m.hud->is_disabled());
  EXPECT_FALSE(panel.is_disabled());
  EXPECT_TRUE(m.hud->is_focused());
  m.settle_ui();
  EXPECT_FALSE(m.hud->is_focused());
  // Closing takes the window out of the tree without freeing it. The same object is shown again at
  // the next opening.
  EXPECT_FALSE(s.window().is_inside_tree()) << "back outside the tree";
}

TEST(BuildWindow, ClosingWhileTheSwooshPlaysAndOpeningWhileItWipesAway) {
  HudMatch m(12, 10);
  Station s(m);
  // Closing while the opening swoosh plays: no closing swoosh, and the interface is free at once.
  m.hud->launch_build_menu(s.station);
  // Two frames leave the swoosh under way, so the close below meets a half-open window.
  m.frames(2);
  ASSERT_NE(m.hud->build_menu_animator(), nullptr);
  m.hud->close_build_menu();
  m.frames(1);
  EXPECT_EQ(m.hud->build_menu_animator(), nullptr);
  EXPECT_FALSE(m.hud->is_disabled());
  EXPECT_FALSE(m.hud->is_focused());
  ASSERT_NE(m.hud->buildMenu.get(), nullptr) << "the window survives its swoosh";

  // Asking again while it opens only re-renders; the window opens once.
  m.hud->launch_build_menu(s.station);
  m.frames(2);
  qv::ControlTransition* opening = m.hud->build_menu_animator();
  m.hud->launch_build_menu(s.station);
  // The same transition object proves that the second request did not start another swoosh over
  // the first.
  EXPECT_EQ(m.hud->build_menu_animator(), opening);
  m.settle_ui();
  ASSERT_TRUE(m.hud->build_menu_open());

  // Opening while the closing swoosh plays ends it at once and opens the window again.
  m.hud->close_build_menu();
  m.frames(2);
  ASSERT_NE(m.hud->build_menu_animator(), nullptr);
  // The direction tells the two swooshes apart: reverse is the closing one, forward the opening
  // one. No frame runs between this check and the next, so launch_build_menu itself must drop the
  // old swoosh and start the new one.
  ASSERT_TRUE(m.hud->build_menu_animator()->get_reverse());
  m.hud->launch_build_menu(s.station);
  ASSERT_NE(m.hud->build_menu_animator(), nullptr);
  EXPECT_FALSE(m.hud->build_menu_animator()->get_reverse());
  m.settle_ui();
  EXPECT_TRUE(m.hud->build_menu_open());
  EXPECT_TRUE(m.hud->is_disabled());

  // With a dialog up, closing the window leaves the interface to the dialog.
  qv::MessageDialog* box = m.hud->message("Wait");
  m.settle_ui();
  // The dialog is still up, so closing the window must not release the interface unconditionally;
  // that is left to close_dialog below.
  m.hud->close_build_menu();
  m.settle_ui();
  EXPECT_TRUE(m.hud->is_disabled());
  m.hud->close_dialog(box);
  m.settle_ui();
  EXPECT_FALSE(m.hud->is_disabled());

  // The end of the match closes it and keeps the interface disabled.
  s.open();
  // The window is closed by the end of the match and not by the player, so the release that
  // normally goes with closing must not happen here.
  m.match.game->end_game();
  m.settle_ui();
  EXPECT_FALSE(m.hud->build_menu_open());
  EXPECT_TRUE(m.hud->is_disabled());
  m.hud->cleanup();
  EXPECT_EQ(m.hud->buildMenu.get(), nullptr) << "freed with the match";
}

// --- the queue ---

TEST(BuildWindow, AStationOpensOnItsItemInBuildOrOnTheMpaAndTheQueueHoldsFour) {
  HudMatch m(12, 10);
  Station s(m);
  s.open();
  BuildMenu& w = s.window();
  s.income(3, 2);
  // The selection is kept in two fields: queueIdx is a slot of the queue, nonQueueIdx a unit type,
  // and -1 marks the one not in use. An empty queue gives -1 and the MPA; showing a station with a
  // filled queue gives slot 0 and -1.
  EXPECT_EQ(w.queueIdx, -1);
  EXPECT_EQ(w.nonQueueIdx, QV::UNIT_MPA);
  EXPECT_EQ(w.currentDossier.type, QV::UNIT_MPA);
  EXPECT_FALSE(w.build->is_disabled());
  // These four buttons act on a queued item, so they are off while a type from the build list is
  // selected.
  for (platform::Button* b : {w.arrowUp, w.arrowDown, w.launch, w.cancel}) EXPECT_TRUE(b->is_disabled()) << b->get_name();

  s.queue(QV::UNIT_NIGHTHAWK, 5);
  EXPECT_EQ(s.queue_types(), std::vector<int>(4, QV::UNIT_NIGHTHAWK)) << "a fifth item is refused";
  EXPECT_EQ(w.nonQueueIdx, QV::UNIT_NIGHTHAWK) << "the selection stays on the type";
  // Nighthawk: 36 ore, energy 2 met, 6 a turn: 6 turns. In build yellow, the others blue.
  EXPECT_EQ(w.queueButtons[0].frameSet, FrameButton::FRAME_BUTTON_YELLOW);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(w.queueButtons[static_cast<std::size_t>(i)].frameSet, FrameButton::FRAME_BUTTON_BLUE);
  EXPECT_EQ(w.itemButtons[QV::UNIT_NIGHTHAWK].frameSet, FrameButton::FRAME_BUTTON_BLUE);
  // Aurora's 200 ore take 67 turns at 3 a turn and still 34 at the doubled rate of 6, so the frame
  // is orange whether or not the energy is met.
  EXPECT_EQ(w.itemButtons[QV::UNIT_AURORA].frameSet, FrameButton::FRAME_BUTTON_ORANGE) << "200 ore at 3 a turn";

  // Showing the station again opens it on slot 0.
  w.set_station(s.station);
  // Adding items left the selection on the type; set_station is what moves it to the queue. From
  // here Build is off and the queue buttons follow the slot: nothing above it, one item below it.
  EXPECT_EQ(w.queueIdx, 0);
  EXPECT_EQ(w.nonQueueIdx, -1);
  EXPECT_TRUE(w.queueButtons[0].is_selected());
  EXPECT_TRUE(w.build->is_disabled());
  EXPECT_FALSE(w.cancel->is_disabled());
  EXPECT_TRUE(w.arrowUp->is_disabled());
  EXPECT_FALSE(w.arrowDown->is_disabled());
  EXPECT_TRUE(w.launch->is_disabled()) << "ore still to pay";

  // Without ore income: "---", red item frames, slot 0 red and the rest blue.
  s.income(0, 2);
  EXPECT_EQ(w.statTurns->get_text(), "---");
  EXPECT_EQ(w.itemButtons[QV::UNIT_MPA].frameSet, FrameButton::FRAME_BUTTON_RED);
  // Slot 0 is judged by its turns, and with no ore coming in it would never be done. The waiting
  // slots stay blue whatever the income is.
  EXPECT_EQ(w.queueButtons[0].frameSet, FrameButton::FRAME_BUTTON_RED);
  EXPECT_EQ(w.queueButtons[1].frameSet, FrameButton::FRAME_BUTTON_BLUE);
  // Slow: 20 turns and more is orange.
  s.income(1, 0);
  // An energy income of 0 is below the Nighthawk's cost of 2, so ore counts once: 36 ore at 1 a
  // turn is 36 turns, past the limit of 20.
  EXPECT_EQ(w.queueButtons[0].frameSet, FrameButton::FRAME_BUTTON_ORANGE);
}

TEST(BuildWindow, ArrowsReorderTheQueueAndCancelKeepsASensibleSelectionWithoutRefund) {
  HudMatch m(12, 10);
  Station s(m);
  s.open();
  BuildMenu& w = s.window();
  s.income(3, 2);
  s.queue(QV::UNIT_NIGHTHAWK);
  s.queue(QV::UNIT_GAUMOND);
  s.queue(QV::UNIT_CARGOSHIP);
  s.queue(QV::UNIT_MPA);
  // Keeps hold of the item itself, since its index changes with the moves below. The shared
  // pointer also keeps it alive after it is cancelled.
  const std::shared_ptr<qv::BuildItem> cargo = s.station->buildQueue[2];

  w._set_from_queue(2);
  EXPECT_EQ(w.queueIdx, 2);
  EXPECT_EQ(w.currentDossier.type, QV::UNIT_CARGOSHIP);
  EXPECT_FALSE(w.arrowUp->is_disabled());
  EXPECT_FALSE(w.arrowDown->is_disabled());
  // The selection travels with the item, from slot 2 to 1 to 0, so the second call moves the same
  // ship again. Were it to stay on slot 2, the second call would move the Gaumond instead.
  w._move_queue_item_up();
  w._move_queue_item_up();
  EXPECT_EQ(s.queue_types(), (std::vector<int>{QV::UNIT_CARGOSHIP, QV::UNIT_NIGHTHAWK, QV::UNIT_GAUMOND, QV::UNIT_MPA}));
  EXPECT_EQ(w.queueIdx, 0);
  EXPECT_EQ(s.station->get_build(), cargo.get()) << "now the item in build";
  EXPECT_TRUE(w.arrowUp->is_disabled());
  EXPECT_TRUE(w.queueButtons[0].is_selected());
  // Calls the handler directly, past the disabled arrow. The handler has to stop at the end of the
  // queue by itself, and the same holds for moving down from the last slot below.
  w._move_queue_item_up();
  EXPECT_EQ(s.queue_types().front(), QV::UNIT_CARGOSHIP) << "nothing above slot 0";
  w._set_from_queue(3);
  EXPECT_TRUE(w.arrowDown->is_disabled()) << "the last item";
  w._move_queue_item_down();
  EXPECT_EQ(s.queue_types().back(), QV::UNIT_MPA);
  w._move_queue_item_up();
  EXPECT_EQ(s.queue_types(), (std::vector<int>{QV::UNIT_CARGOSHIP, QV::UNIT_NIGHTHAWK, QV::UNIT_MPA, QV::UNIT_GAUMOND}));
  EXPECT_FALSE(w.arrowDown->is_disabled());

  // The item in build has been paid in part; cancelling it gives nothing back.
  cargo->build(*s.station);
  ASSERT_LT(cargo->get_ore(), 20);
  // Read after the build step, so that nothing but the cancel lies between the two readings and a
  // refund would show as a difference.
  const int factionOre = s.m.match.player(0).incomeOre;
  w._set_from_queue(0);
  w._remove_from_queue();
  EXPECT_EQ(s.queue_types(), (std::vector<int>{QV::UNIT_NIGHTHAWK, QV::UNIT_MPA, QV::UNIT_GAUMOND}));
  EXPECT_EQ(s.m.match.player(0).incomeOre, factionOre);
  EXPECT_EQ(w.queueIdx, 0) << "the same slot, now the next item";
  EXPECT_EQ(w.currentDossier.type, QV::UNIT_NIGHTHAWK);

  // A middle item: the selection stays; the last one: the slot above.
  w._set_from_queue(1);
  // From Nighthawk, MPA, Gaumond, removing slot 1 lets the Gaumond slide into it and the index
  // stays 1. Removing slot 1 again takes the last item, so the index falls back to 0.
  w._remove_from_queue();
  EXPECT_EQ(w.queueIdx, 1);
  EXPECT_EQ(w.currentDossier.type, QV::UNIT_GAUMOND);
  w._remove_from_queue();
  EXPECT_EQ(w.queueIdx, 0);
  EXPECT_EQ(s.queue_types(), (std::vector<int>{QV::UNIT_NIGHTHAWK}));
  EXPECT_EQ(w.queueButtons[1].frameSet, FrameButton::FRAME_BUTTON_GRAY) << "emptied slots are grey";
  w._remove_from_queue();
  EXPECT_TRUE(s.station->buildQueue.empty());
  EXPECT_EQ(w.queueIdx, -1);
  // With the queue empty the window is back in the state of a station that has nothing queued: the
  // MPA selected and Build usable.
  EXPECT_EQ(w.nonQueueIdx, QV::UNIT_MPA);
  EXPECT_FALSE(w.build->is_disabled());
  w._remove_from_queue();  // nothing selected: nothing happens

  // A cancelled type queued again costs its full price.
  s.queue(QV::UNIT_CARGOSHIP);
  // The part already paid belonged to the cancelled item. The new one starts from the type's own
  // price, which the build step must not have lowered.
  EXPECT_EQ(s.station->get_build()->get_ore(), 20);
}

TEST(BuildWindow, APaidMpaGoesIntoStockAndAPaidShipLaunchesThroughTheBar) {
  HudMatch m(12, 10);
  Station s(m);
  m.open_bar(4, 4);
  m.press("Build");
  m.settle_ui();
  BuildMenu& w = s.window();
  s.income(3, 2);
  s.queue(QV::UNIT_NIGHTHAWK);
  s.queue(QV::UNIT_MPA);
  // An item with no ore left to pay counts as finished, so this replaces playing the turns. The
  // window learns of the direct write through update_station.
  s.station->buildQueue[1]->dossier.oreCost = 0;
  w.update_station();
  // Being paid decides the colour before the position does: this item is green although it waits
  // in slot 1 and is not the one in build.
  EXPECT_EQ(w.queueButtons[1].frameSet, FrameButton::FRAME_BUTTON_GREEN);
  w._set_from_queue(1);
  EXPECT_EQ(w.statTurns->get_text(), "0");
  EXPECT_FALSE(w.launch->is_disabled());
  const int mpa = s.station->get_mpa();
  const qv::BuildItem* inBuild = s.station->get_build();
  w._launch_ship();
  // An MPA needs no tile, so it goes into stock and leaves the queue within the call. It was the
  // last slot, so the selection moves up to slot 0.
  EXPECT_EQ(s.station->get_mpa(), mpa + 1);
  EXPECT_EQ(s.queue_types(), (std::vector<int>{QV::UNIT_NIGHTHAWK}));
  EXPECT_EQ(s.station->get_build(), inBuild) << "the item in build is untouched";
  EXPECT_EQ(w.queueIdx, 0);

  // A full stock: Launch is off and does nothing.
  s.queue(QV::UNIT_MPA);
  s.station->buildQueue[1]->dossier.oreCost = 0;
  // Adding the whole maximum fills the stock whatever it held before.
  s.station->add_mpa(s.station->get_max_mpa());
  w._set_from_queue(1);
  EXPECT_TRUE(w.launch->is_disabled());
  // The handler is called past its disabled button and must check the stock itself; otherwise the
  // item would leave the queue with no room for it.
  w._launch_ship();
  EXPECT_EQ(s.queue_types().size(), 2u);

  // A paid ship: the bar's Launch takes over and the window closes.
  s.station->buildQueue[0]->dossier.oreCost = 0;
  w.update_station();
  w._set_from_queue(0);
  EXPECT_FALSE(w.launch->is_disabled());
  w.launch->press();
  ASSERT_NE(m.bar(), nullptr);
  // The window hands over to the bar's Launch action and closes. The ship stays first in the queue
  // meanwhile, because no tile has been chosen for it yet.
  EXPECT_TRUE(m.bar()->activeAction == qv::Actions::LAUNCH);
  EXPECT_FALSE(m.hud->build_menu_open());
  m.settle_ui();
  EXPECT_FALSE(m.hud->is_disabled());
  EXPECT_EQ(s.queue_types().front(), QV::UNIT_NIGHTHAWK) << "launched only once a tile is chosen";
}

TEST(BuildWindow, WithoutTheBarLaunchingAShipOnlyClosesTheWindow) {
  HudMatch m(12, 10);
  Station s(m);
  s.open();
  s.income(3, 2);
  s.queue(QV::UNIT_NIGHTHAWK);
  s.station->buildQueue[0]->dossier.oreCost = 0;
  // Needed to select slot 0: after queue() the selection is still on the type, and _launch_ship
  // works on the selected queue item.
  s.window().set_station(s.station);
  s.window()._launch_ship();
  EXPECT_FALSE(m.hud->build_menu_open());
  // There is no bar to ask for a tile, so the ship has to stay in the queue or it would be lost.
  EXPECT_EQ(s.queue_types(), (std::vector<int>{QV::UNIT_NIGHTHAWK}));
}

// --- statistics ---

TEST(BuildWindow, StatisticsShowCostsTurnsAndRangesAsWholeNumbers) {
  HudMatch m(12, 10);
  Station s(m);
  s.open();
  BuildMenu& w = s.window();
  qv::UnitData thananos = w.currentDossier;
  w._set_new_item(QV::UNIT_THANANOS);
  // A copy of the window's data, so the cases can change its ore cost without touching the
  // selected item. The two checks below pin the costs on which the expected turns rest.
  thananos = w.currentDossier;
  ASSERT_EQ(thananos.oreCost, 120);
  ASSERT_EQ(thananos.energyCost, 3);

  struct Case {
    int ore;
    int oreIncome;
    int energyIncome;
    const char* turns;
  };
  // Ore cost, ore income, energy income and the text. Ore income doubles once energy income
  // reaches the cost of 3, and part turns round up: 120 / 14 is 8.57, so 9, and 120 / 7 is 17.1,
  // so 18. No ore income gives "---" even with energy to spare, but a cost of 0 reads "0" without
  // looking at the income.
  const Case cases[] = {
      {120, 7, 3, "9"},   // energy met: 14 a turn
      {120, 7, 2, "18"},  // 7 a turn
      {120, 0, 9, "---"},
      {0, 0, 0, "0"},
      {5, 7, 0, "1"},
      {14, 7, 3, "1"},
  };
  for (const Case& c : cases) {
    thananos.oreCost = c.ore;
    s.station->incomeOre = c.oreIncome;
    s.station->incomeEnergy = c.energyIncome;
    EXPECT_EQ(BuildMenu::turns_text(thananos, *s.station), c.turns) << c.ore << " " << c.oreIncome << " " << c.energyIncome;
  }

  s.income(7, 3);
  EXPECT_EQ(w.statEnergy->get_text(), "3");
  EXPECT_EQ(w.statOre->get_text(), "120");
  EXPECT_EQ(w.statTurns->get_text(), "9");
  EXPECT_EQ(w.statAttack->get_text(), "2 - 5");
  EXPECT_EQ(w.statSensor->get_text(), "8");
  // An income of 3 against a cost of 3 is already enough; with 2 the mark goes away.
  EXPECT_TRUE(w.oreDivisor->is_visible()) << "energy enough: ore is paid twice as fast";
  s.income(7, 2);
  EXPECT_FALSE(w.oreDivisor->is_visible());
  // The 7 is the station's ore income and not a cost of the selected item.
  EXPECT_EQ(w.availableOre->get_text(), platform::tr_format("label_build_available_ore", {7}));

  // Ranges of 0 still read as a number.
  qv::UnitData none;
  none.attackRange = 0.0;
  EXPECT_EQ(BuildMenu::attack_range_text(none), "0");
  w._set_new_item(QV::UNIT_NIGHTHAWK);
  EXPECT_EQ(w.statAttack->get_text(), "1");
}

// --- the changes of look ---

// The statistics panels under "Lower" and the transitions standing there.
struct StatArea {
  int panels = 0;
  int transitions = 0;
};
StatArea stat_area(BuildMenu& w) {
  StatArea a;
  // Looks at direct children alone, so a panel that a running transition has taken inside itself
  // is not counted as standing in the area.
  for (platform::Node* child : w.get_node("Rows/Lower")->get_children()) {
    if (child->get_name() == "StatDisplay") ++a.panels;
    if (dynamic_cast<qv::ControlTransition*>(child) != nullptr) ++a.transitions;
  }
  return a;
}

TEST(BuildWindow, TheStatisticsChangeThroughTheMatrixWipeAndAQuickSecondChangeRetargetsIt) {
  HudMatch m(12, 10);
  Station s(m);
  s.open();
  BuildMenu& w = s.window();
  s.income(3, 2);
  ASSERT_NE(w.statDisplayEmpty, nullptr);
  EXPECT_EQ(w.statDisplayEmpty->get_parent(), nullptr) << "the blank panel stays aside";
  // Kept for comparing addresses while the wipe runs. The wipe replaces the panel, so this pointer
  // must not be followed once the wipe is over.
  platform::Control* first = w.statDisplay;
  EXPECT_EQ(stat_area(w).panels, 1);
  EXPECT_EQ(w.statTrans.get(), nullptr) << "redrawing the station changes nothing by a wipe";

  w._set_new_item(QV::UNIT_GAUMOND);
  qv::ControlTransition* change = w.statTrans.get();
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->get_name(), "ColumnWipe_Matrix");
  EXPECT_NE(w.statDisplay, first) << "a new panel";
  EXPECT_EQ(change->get_from_control(), first);
  EXPECT_EQ(change->get_control(), w.statDisplay);
  // The label fields now point into the new panel. A label pointer taken before the change belongs
  // to the old one, so read the fields afresh after each selection.
  EXPECT_EQ(w.statName->get_text(), w.currentDossier.name) << "the labels are the new panel's";
  EXPECT_TRUE(w.statDisplay->is_ancestor_of(w.statName));
  auto* wipe = dynamic_cast<qv::ControlTrans_ColumnWipe*>(change);
  ASSERT_NE(wipe, nullptr);
  EXPECT_EQ(wipe->get_number_of_colors(), 13);
  m.frames(3);
  EXPECT_EQ(stat_area(w).transitions, 1);

  // Another type while the wipe runs: the same wipe goes on towards the newest panel.
  w._set_new_item(QV::UNIT_AURORA);
  // The wipe is kept and its target replaced. A second wipe beside it would leave two transitions
  // in the area, which the count below rules out.
  EXPECT_EQ(w.statTrans.get(), change);
  EXPECT_EQ(change->get_control(), w.statDisplay);
  EXPECT_EQ(stat_area(w).transitions, 1);
  m.settle_ui();
  EXPECT_EQ(w.statTrans.get(), nullptr);
  const StatArea after = stat_area(w);
  // One panel is left of the three that took part: the first one and the Gaumond's, which was
  // overtaken halfway, are both gone.
  EXPECT_EQ(after.panels, 1);
  EXPECT_EQ(after.transitions, 0);
  EXPECT_EQ(w.get_node("Rows/Lower")->get_child(0), w.statDisplay) << "back in its place";
  EXPECT_EQ(w.statName->get_text(), w.currentDossier.name);
  EXPECT_EQ(w.currentDossier.type, QV::UNIT_AURORA);
}

TEST(BuildWindow, QueueAndItemFramesChangeTheirLookThroughTheirTransitionAndComeBackInPlace) {
  HudMatch m(12, 10);
  Station s(m);
  s.open();
  BuildMenu& w = s.window();
  s.income(3, 2);
  // Lets the changes started by the redraw finish, so that a valid anim further down can come from
  // the queued item alone.
  m.settle_ui();
  FrameButton& slot0 = *w.queueButtons[0].frame;
  ASSERT_TRUE(static_cast<bool>(slot0.transitionEffect));
  s.queue(QV::UNIT_NIGHTHAWK);
  // Unlike the statistics panel, the frame is not replaced. The same object moves into the
  // transition, takes its new look at once and returns to its parent when the change ends.
  ASSERT_TRUE(slot0.anim.is_valid()) << "the empty slot takes its item through a look-change";
  EXPECT_NE(slot0.get_parent(), w.queueButtons[0].parent) << "away in the change";
  EXPECT_EQ(slot0.get_frame_set(), FrameButton::FRAME_BUTTON_YELLOW) << "with its new look";
  EXPECT_FALSE(w.queueButtons[1].frame->anim.is_valid()) << "an empty slot that stays empty keeps still";
  m.settle_ui();
  EXPECT_FALSE(slot0.anim.is_valid());
  EXPECT_EQ(slot0.get_parent(), w.queueButtons[0].parent);
  // The place in the row matters as much as the parent: added back at the end, slot 0 would be
  // shown as the last slot.
  EXPECT_EQ(slot0.get_index(), 0);
  EXPECT_EQ(w.queueButtons[0].parent->get_child_count(), 4) << "no copy left behind";

  // No ore income: the item frames turn red through their changes.
  s.income(0, 2);
  for (auto& [type, item] : w.itemButtons) {
    EXPECT_EQ(item.frameSet, FrameButton::FRAME_BUTTON_RED);
    EXPECT_TRUE(item.frame->anim.is_valid()) << type;
  }
  // Closed while the changes run and opened again: every frame is back in its row.
  m.hud->close_build_menu();
  // The window was closed while the item frames were away in their transitions. They must be
  // brought home all the same, or the reopened window would have gaps in its row.
  m.settle_ui();
  s.open();
  for (auto& [type, item] : w.itemButtons) {
    EXPECT_EQ(item.frame->get_parent(), item.parent) << type;
    EXPECT_EQ(item.frame->get_frame_set(), FrameButton::FRAME_BUTTON_RED);
  }
  // Catches a transition or copy left in the row, which the checks on the single frames would not
  // notice.
  EXPECT_EQ(w.get_node("Rows/ButtonScroll/ButtonBox")->get_child_count(), 6);
}

TEST(BuildWindow, TheBackgroundPictureShowsTheRegionOfTheTheme) {
  HudMatch m(12, 10);
  Station s(m);
  // The window is not opened in this test: the picture and the change of theme have to work while
  // it is outside the tree.
  BuildMenu& w = s.window();
  ASSERT_NE(w.background->get_texture(), nullptr);
  EXPECT_EQ(w.background->get_region().position, BuildMenu::BACKGROUND_LIGHT.position);
  EXPECT_EQ(w.background->get_region().size, glm::vec2(92.0f, 92.0f));
  // The first argument is the theme left behind and the second the one to show, so this call
  // selects the dark region.
  w.change_theme(qv::Opts::THEME_LIGHT, qv::Opts::THEME_DARK);
  EXPECT_EQ(w.background->get_region().position, glm::vec2(1054.0f, 180.0f));
  w.change_theme(qv::Opts::THEME_DARK, qv::Opts::THEME_LIGHT);
  EXPECT_EQ(w.background->get_region().position, glm::vec2(0.0f, 0.0f));
  // Both regions hold a picture.
  const platform::Image* image = w.background->get_texture()->image();
  ASSERT_NE(image, nullptr);
  for (const platform::Rect2& r : {BuildMenu::BACKGROUND_LIGHT, BuildMenu::BACKGROUND_DARK}) {
    int opaque = 0;
    for (int y = int(r.position.y); y < int(r.end().y); ++y)
      for (int x = int(r.position.x); x < int(r.end().x); ++x) opaque += image->pixel(x, y)[3] > 200 ? 1 : 0;
    // A region of 92 by 92 has 8464 pixels, so 500 is about 6 percent. That is enough to catch a
    // region that points at an empty part of the texture.
    EXPECT_GT(opaque, 500) << r.position.x;
  }
}

}  // namespace
