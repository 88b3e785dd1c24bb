/*
 * Builds the front end's screens in code: the main menu, the windows it opens, and the scene
 * entries that create them by path. A builder creates the menu object, hangs the controls under it
 * with put and area, stores the ones the class needs in its members, connects the signals and
 * returns the owning pointer. Sizes come in two forms. The main menu's are computed from the
 * screen by lay_out_main_menu, while a window gets a compactForm callback that switches its
 * measures between regular and compact. Signals and callbacks keep raw pointers into the finished
 * tree, so they rely on the window and its children living and dying together.
 */
#include "game/ui/menu_layouts.h"

#include "game/board/fx/menu_particles.h"
#include "game/foundation/scene_loader.h"
#include "game/ui/curtain_control.h"
#include "game/ui/layouts.h"
#include "game/ui/load_save_menu.h"
#include "game/ui/new_game_menu.h"
#include "game/ui/options_menu.h"
#include "game/ui/styles.h"
#include "platform/core/scene_registry.h"
#include "platform/io/translation.h"
#include "platform/ui/containers.h"
#include "platform/ui/picture.h"

namespace qv {

namespace {

using platform::Button;
using platform::HAlign;
using platform::Label;
using platform::LayoutPreset;
using platform::MouseFilter;
using platform::VBoxContainer;

// Ownership passes to the parent and the caller gets a plain pointer for further set-up. That
// pointer must not be deleted, and it is good only as long as the child stays alive in the tree.
template <typename T, typename... A>
T* put(platform::Node* parent, A&&... args) {
  return parent->add_child(std::make_unique<T>(std::forward<A>(args)...));
}

// A control over the whole of its parent that lets the pointer through.
template <typename T>
T* area(platform::Node* parent, const char* name) {
  auto* a = put<T>(parent, name);
  a->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  // The window, dialog and curtain areas cover the whole screen, button column included. If they
  // took the pointer themselves, the buttons under them could not be clicked while the areas are
  // empty.
  a->set_mouse_filter(MouseFilter::Ignore);
  return a;
}

// A toggle button keeps a pressed state and reports both changes through toggled, which is what
// the handlers with a bool parameter are connected to. Quit and the web address pass false, as
// they act once per press. The size set here is the regular one; size_button_column overwrites it
// for the buttons of a column.
Button* menu_button(platform::Node* parent, const char* name, const char* captionKey, bool toggle) {
  auto* b = put<Button>(parent, name, platform::tr(captionKey));
  b->set_custom_minimum_size({220.0f, 38.0f});
  b->set_toggle_mode(toggle);
  return b;
}

// The key only chooses the text. The node itself is named "Heading" in each window, so it has the
// same path, Content/Heading, in all of them.
Label* heading(platform::Node* parent, const char* key) {
  auto* label = put<Label>(parent, "Heading", platform::tr(key));
  label->set_align(HAlign::Center);
  outline_as_title(*label);
  return label;
}

// The buttons of the main menu's column.
constexpr int MAIN_MENU_BUTTONS = 7;
// The room the front end's windows need in their regular form (the widest and the tallest).
constexpr glm::vec2 REGULAR_WINDOW_ROOM{640.0f, 410.0f};
// Room kept under the regular column for the version.
constexpr float REGULAR_BOTTOM_MARGIN = 40.0f;

// The two forms of a window of a grid of options: `width` wide, or as wide as its content with
// its rows closer together.
void set_grid_window_forms(PanelContainer_Themeable& window, platform::Control& content, platform::Control& grid,
                           float width) {
  // The callback outlives this function. Capturing the reference parameters by reference binds to
  // the controls themselves, and as content and grid are descendants of the window that stores the
  // callback, they last as long as it does. `width` is copied because the parameter is gone once
  // the function returns. The regular values repeat the spacing the builders set (12 and 8), so a
  // change to one needs the same change in the other.
  window.compactForm = [&window, &content, &grid, width](bool compact) {
    window.set_custom_minimum_size({compact ? 0.0f : width, 0.0f});
    content.add_constant_override("separation", compact ? 8.0f : 12.0f);
    grid.add_constant_override("vseparation", compact ? 4.0f : 8.0f);
  };
}

}  // namespace

// Fills in the regular layout first, tests whether it fits, and overwrites it with the compact one
// if not. It depends on the screen's size alone and touches no control, so it can be called at
// each change of size. The regular form needs at least 950 x 556: the width from the window room
// (290 + 640 + 20), the height from the button column (190 + 326 + 40).
MainMenuLayout lay_out_main_menu(glm::vec2 screen) {
  MainMenuLayout out;
  out.titleTop = 30.0f;
  out.titleBottom = 150.0f;
  out.titleFont = static_cast<int>(MainMenuLayout::REGULAR_TITLE_FONT);
  out.buttons = {48.0f, 190.0f};
  out.button = {220.0f, 38.0f};
  out.separation = 10.0f;
  out.windowsFrom = {290.0f, 130.0f};
  out.windowsTo = screen - glm::vec2(20.0f, 10.0f);
  out.versionFrom = screen - glm::vec2(120.0f, 32.0f);
  out.versionTo = screen - glm::vec2(16.0f, 8.0f);
  // At 1280 x 720 the room is 970 x 580 and the column with its margin ends at 190 + 326 + 40 =
  // 556, so the regular layout stays. At 800 x 600 the column still fits, but the room is only 490
  // wide, less than the 640 required, so the compact one is taken. The column's 326 is seven
  // buttons of 38 and six gaps of 10.
  const glm::vec2 room = out.windowsTo - out.windowsFrom;
  if (out.buttons.y + out.column_height(MAIN_MENU_BUTTONS) + REGULAR_BOTTOM_MARGIN <= screen.y &&
      room.x >= REGULAR_WINDOW_ROOM.x && room.y >= REGULAR_WINDOW_ROOM.y)
    return out;
  // From here each regular value is replaced, so a field added to the layout needs a value in both
  // halves, or the compact form inherits the regular one. The compact result is not tested again:
  // its window room has a positive size only on screens wider than 248 and taller than 80.
  out.compact = true;
  constexpr float margin = 8.0f;
  out.titleTop = margin;
  out.titleBottom = 64.0f;
  out.titleFont = static_cast<int>(MainMenuLayout::COMPACT_TITLE_FONT);
  // The order counts from here on, because later values are derived from earlier ones. The column
  // starts at 64 + 8 = 72, the window room takes that same top and begins at 24 + 200 + 16 = 240,
  // and the version's box reuses the column's left and right edges.
  out.buttons = {24.0f, out.titleBottom + margin};
  out.button = {200.0f, 34.0f};
  out.separation = 8.0f;
  out.windowsFrom = {out.buttons.x + out.button.x + 16.0f, out.buttons.y};
  out.windowsTo = screen - glm::vec2(margin);
  // The box spans the column's width, 24 to 224, and so ends before the window room at 240. The
  // compact column is 7 * 34 + 6 * 8 = 286 high and ends at 358, which leaves the version clear of
  // it on screens at least 390 high.
  out.versionFrom = {out.buttons.x, screen.y - 32.0f};
  out.versionTo = {out.buttons.x + out.button.x, screen.y - margin};
  out.versionLeft = true;
  return out;
}

void size_button_column(platform::Control& column, const MainMenuLayout& layout) {
  column.add_constant_override("separation", layout.separation);
  for (platform::Node* child : column.get_children()) {
    // Every child that is a Control gets the button size, whatever kind it is, so something of
    // another size, such as a spacer or a label, does not belong directly in this column. Other
    // nodes are skipped.
    if (auto* button = dynamic_cast<platform::Control*>(child)) button->set_custom_minimum_size(layout.button);
  }
}

// Returns a new wipe each time because the window it is added to takes ownership, so two windows
// cannot share one.
std::unique_ptr<ControlTrans_ColumnWipe> make_window_column_wipe() {
  auto wipe = std::make_unique<ControlTrans_ColumnWipe>();
  wipe->playOnStart = true;
  wipe->length = 0.5;
  wipe->set_columns(12);
  wipe->set_edge_size(0.06f);
  wipe->set_colors({{0.3f, 0.7f, 1.0f, 0.9f}, {1.0f, 0.85f, 0.2f, 0.9f}});
  return wipe;
}

// Has the same length as the column wipe, so both kinds of window take equally long to appear.
// Change the two together to keep that.
std::unique_ptr<ControlTrans_CheckerWipe> make_window_checker_wipe() {
  auto wipe = std::make_unique<ControlTrans_CheckerWipe>();
  wipe->playOnStart = true;
  wipe->length = 0.5;
  wipe->set_grid({8.0f, 6.0f});
  wipe->set_edge_size(0.05f);
  wipe->set_edge_color({0.55f, 0.8f, 1.0f, 0.9f});
  return wipe;
}

// MainMenu (full screen; the places and sizes of its parts follow the screen, lay_out_main_menu)
//   MenuBackground           the 3D scene of drifting squares under the interface
//   TitleArea (top band)
//     Title                  the game's name, centred, hidden until its delay; child blinds
//   Buttons (column, left)   Button_New  Button__Prologue  Button_Load  Button_Options  Button_Credits
//                            (toggle buttons)  Button_Quit  Web_Address
//   Version (bottom right; compact: under the buttons)   "v1.2.0"
//   WindowArea (right of the buttons, centring)
//   DialogArea (full screen, centring)
//   CurtainArea (full screen)
//     CurtainControl         reveals the menu by itself; the logo or, after a failed load, "label_error"
std::unique_ptr<MainMenu> make_main_menu(bool initialIntro) {
  auto menu = std::make_unique<MainMenu>();
  // The connections below keep the address of this object. It stays the same when the unique_ptr
  // is handed to the caller, since only the pointer moves.
  MainMenu& m = *menu;
  m.set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  m.set_mouse_filter(MouseFilter::Ignore);
  // The drifting squares: a 3D scene drawn under the whole interface, on the frame's dark clear colour.
  m.add_child(make_menu_background());

  auto* titleArea = area<platform::Control>(&m, "TitleArea");
  // Replaces the full-screen anchors that area has just set with a band along the top. The title
  // fills this band, so its centred text follows the band's height and the screen's width without
  // being placed itself.
  titleArea->set_anchors_and_offsets_preset(LayoutPreset::TopWide);
  m.title = area<Label>(titleArea, "Title");
  m.title->set_text(platform::tr("label_game_title"));
  m.title->set_align(HAlign::Center);
  m.title->set_valign(platform::VAlign::Center);
  m.title->set_font_color({1.0f, 0.85f, 0.2f, 1.0f});
  m.title->set_outline(2.0f, {0.0f, 0.0f, 0.0f, 0.8f});
  // Unlike the windows' wipes, this one is not told to play on start, as the title appears only
  // after the menu's own delay.
  auto* titleBlinds = put<ControlTrans_Blinds>(m.title);
  titleBlinds->length = 0.8;
  titleBlinds->set_num_blades(10);
  titleBlinds->set_edge_size(0.05f);
  titleBlinds->set_edge_color({1.0f, 0.85f, 0.2f, 1.0f});

  // Its place, the buttons' size and the spacing follow the screen (lay_out_main_menu).
  auto* column = put<VBoxContainer>(&m, "Buttons");
  m.buttonColumn = column;
  // The menu_button calls below must add up to MAIN_MENU_BUTTONS, seven with quit and the web
  // address. lay_out_main_menu uses that number to decide whether the regular column fits, so a
  // button added without raising it would make the column taller than the height tested.
  m.button_new = menu_button(column, "Button_New", "label_new_game", true);
  m.button_prologue = menu_button(column, "Button__Prologue", "label_prologue", true);
  m.button_load = menu_button(column, "Button_Load", "label_load_game", true);
  m.button_options = menu_button(column, "Button_Options", "label_options", true);
  m.button_credits = menu_button(column, "Button_Credits", "label_credits", true);
  auto* quit = menu_button(column, "Button_Quit", "label_quit", false);
  auto* web = menu_button(column, "Web_Address", "label_web_address", false);
  // Toggled fires when a button goes down and again when it is released from that state, so one
  // handler serves both and tells them apart by its argument.
  m.button_new->toggled.connect(&m, &MainMenu::_new);
  m.button_prologue->toggled.connect(&m, &MainMenu::_prologue);
  m.button_load->toggled.connect(&m, &MainMenu::_load);
  m.button_options->toggled.connect(&m, &MainMenu::_options);
  m.button_credits->toggled.connect(&m, &MainMenu::_credits);
  quit->pressed.connect(&m, &MainMenu::_quit);
  web->pressed.connect(&m, &MainMenu::_on_Web_Address_pressed);

  m.version = put<Label>(&m, "Version");
  m.version->set_font_color({0.7f, 0.75f, 0.85f, 1.0f});

  m.windowArea = area<WindowArea>(&m, "WindowArea");
  // dialog_area() dereferences this pointer without a test, so it has to be set before anything
  // asks the menu for its dialog area.
  m.dialogs = area<WindowArea>(&m, "DialogArea");
  m.curtainArea = area<platform::Control>(&m, "CurtainArea");
  // Keeps the area processing while the tree is paused, so that a curtain's movement is not frozen
  // halfway.
  m.curtainArea->set_pause_mode(platform::PauseMode::Process);
  // The start-up intro concerns the curtain alone: the rest of the menu is built the same way
  // whatever `initialIntro` says.
  m.curtainArea->add_child(make_curtain_control(false, true, initialIntro));
  return menu;
}

// Prologue (themed window, 640 wide; compact: the text 480 wide)
//   Content (column): Heading "label_prologue", Text (rich text, the story), Buttons: Close
//   ControlTrans_CheckerWipe  the intro
std::unique_ptr<MenuWindow> make_prologue() {
  auto window = std::make_unique<MenuWindow>("Prologue");
  as_window(*window, 640.0f);
  auto* content = put<VBoxContainer>(window.get(), "Content");
  content->add_constant_override("separation", 12.0f);
  heading(content, "label_prologue");
  auto* text = put<platform::RichTextLabel>(content, "Text");
  // Only the width is given, and the lines wrap to it; the height of 0 sets no lower limit, so the
  // text's length decides it. In the compact form the window's own minimum drops to 0 and this
  // width, then 480, is what keeps the window from collapsing.
  text->set_custom_minimum_size({600.0f, 0.0f});
  text->set_bbcode(platform::tr("message_prologue"));
  auto* close = put<Button>(content, "Close", platform::tr("label_close"));
  close->set_h_size_flags(platform::SIZE_SHRINK_CENTER);
  close->set_custom_minimum_size({110.0f, 0.0f});
  MenuWindow* raw = window.get();
  // The handler holds the plain pointer because the unique_ptr is moved out to the caller at the
  // end. The window is also given as the connection's receiver, which ties the handler to the
  // object it calls.
  close->pressed.connect(*raw, [raw] { raw->close(); });
  window->compactForm = [raw, content, text](bool compact) {
    raw->set_custom_minimum_size({compact ? 0.0f : 640.0f, 0.0f});
    text->set_custom_minimum_size({compact ? 480.0f : 600.0f, 0.0f});
    content->add_constant_override("separation", compact ? 8.0f : 12.0f);
  };
  window->add_child(make_window_checker_wipe());
  return window;
}

// Credits (themed window, 560 wide; compact: the frame 460 x 220)
//   Content (column)
//     Heading "label_credits"
//     Frame (clips, 520 x 300)
//       Roll (column)        one label per credit line, rolled upwards
//     Buttons (row): Address ("label_web_address"), Close
//   ControlTrans_CheckerWipe  the intro
std::unique_ptr<Credits> make_credits() {
  auto window = std::make_unique<Credits>();
  as_window(*window, 560.0f);
  auto* content = put<VBoxContainer>(window.get(), "Content");
  content->add_constant_override("separation", 12.0f);
  heading(content, "label_credits");
  // A plain Control does not arrange its children as a container would, so the roll inside can be
  // moved freely, and clipping hides the part outside the frame. In a container the roll would be
  // put back at each new layout.
  auto* frame = put<platform::Control>(content, "Frame");
  frame->set_custom_minimum_size({520.0f, 300.0f});
  frame->set_clip_contents(true);
  auto* roll = put<VBoxContainer>(frame, "Roll");
  // Ties the roll's right edge to the frame's, so it takes the frame's width, 520 or in the
  // compact form 460. The wrapped lines below need that width to know where to break.
  roll->set_anchor(platform::SIDE_RIGHT, 1.0f);
  roll->add_constant_override("separation", 6.0f);
  // The order of the keys is the order in which the credits pass. A further entry only needs its
  // key here, as the column stacks the labels and grows with them.
  for (const char* key : {"message_credits_game", "message_credits_code", "message_credits_sound",
                          "message_credits_thanks"}) {
    auto* line = put<Label>(roll, "Line", platform::tr(key));
    line->set_align(HAlign::Center);
    line->set_autowrap(true);
  }
  // Credits works on this pointer, which is null by default, so it must be set before the window
  // starts to process.
  window->roll = roll;
  auto* buttons = put<platform::HBoxContainer>(content, "Buttons");
  buttons->set_alignment(platform::BoxContainer::Alignment::Center);
  buttons->add_constant_override("separation", 16.0f);
  auto* address = put<Button>(buttons, "Address", platform::tr("label_web_address"));
  auto* close = put<Button>(buttons, "Close", platform::tr("label_close"));
  Credits* raw = window.get();
  address->pressed.connect(raw, &Credits::_on_address_pressed);
  close->pressed.connect(*raw, [raw] { raw->close(); });
  window->compactForm = [raw, content, frame](bool compact) {
    raw->set_custom_minimum_size({compact ? 0.0f : 560.0f, 0.0f});
    frame->set_custom_minimum_size(compact ? glm::vec2(460.0f, 220.0f) : glm::vec2(520.0f, 300.0f));
    content->add_constant_override("separation", compact ? 8.0f : 12.0f);
  };
  window->add_child(make_window_checker_wipe());
  return window;
}

// NewGameMenu (themed window, 560 wide; compact: as wide as its content, rows closer together)
//   Content (column)
//     Heading "label_create_game"
//     Options (grid, 2 columns: caption | control)
//       label_map_size      map_dimensions (option list)   label_players  players (label)
//       label_cloud_colors  cloud_colors (pictures)        label_difficulty  difficulty
//       label_asteroids     asteroid_amount                label_stars    star_amount
//       label_player_color  player (pictures)              label_handle   playerHandle (10 characters)
//     Switches (grid, 2 columns): allvis  nofog  alliedai  showtutorial (check boxes)
//     ButtonRow (row): Start  Randomize  Cancel  Help
//   ControlTrans_ColumnWipe  the intro
std::unique_ptr<NewGameMenu> make_new_game_menu() {
  auto window = std::make_unique<NewGameMenu>();
  NewGameMenu& w = *window;
  as_window(w, 560.0f);
  auto* content = put<VBoxContainer>(&w, "Content");
  content->add_constant_override("separation", 12.0f);
  heading(content, "label_create_game");
  // The grid fills its cells from left to right in the order children are added. Each caption must
  // therefore be followed by exactly one control: sixteen children make eight rows, and one
  // missing or extra child would shift all the rows after it.
  auto* grid = put<platform::GridContainer>(content, "Options");
  grid->set_columns(2);
  grid->add_constant_override("hseparation", 18.0f);
  grid->add_constant_override("vseparation", 8.0f);
  // The translation key is also the label's node name, so renaming a key changes the path of its
  // caption.
  const auto caption = [grid](const char* key) { put<Label>(grid, key, platform::tr(key)); };
  const auto list = [grid](const char* name) {
    auto* l = put<platform::OptionButton>(grid, name);
    l->set_custom_minimum_size({220.0f, 0.0f});
    return l;
  };
  caption("label_map_size");
  w.map_dimensions = list("map_dimensions");
  caption("label_players");
  w.players = put<Label>(grid, "players");
  caption("label_cloud_colors");
  w.cloud_colors = list("cloud_colors");
  caption("label_difficulty");
  w.difficulty = list("difficulty");
  caption("label_asteroids");
  w.asteroid_amount = list("asteroid_amount");
  caption("label_stars");
  w.star_amount = list("star_amount");
  caption("label_player_color");
  w.player = list("player");
  caption("label_handle");
  w.playerHandle = put<platform::LineEdit>(grid, "playerHandle");
  w.playerHandle->set_max_length(NewGameMenu::HANDLE_LENGTH);
  auto* switches = put<platform::GridContainer>(content, "Switches");
  switches->set_columns(2);
  switches->add_constant_override("hseparation", 18.0f);
  const auto check = [switches](const char* name, const char* key) {
    return put<platform::CheckBox>(switches, name, platform::tr(key));
  };
  w.allvis = check("allvis", "label_all_visible");
  w.nofog = check("nofog", "label_fog_of_war");
  w.alliedai = check("alliedai", "label_allied_ai");
  w.showtutorial = check("showtutorial", "label_show_tutorial");
  auto* buttons = put<platform::HBoxContainer>(content, "ButtonRow");
  buttons->set_alignment(platform::BoxContainer::Alignment::Center);
  buttons->add_constant_override("separation", 12.0f);
  w.buttonRow = buttons;
  auto* start = put<Button>(buttons, "Start", platform::tr("label_start"));
  auto* randomize = put<Button>(buttons, "Randomize", platform::tr("label_randomize"));
  auto* cancel = put<Button>(buttons, "Cancel", platform::tr("label_cancel"));
  auto* help = put<Button>(buttons, "Help", platform::tr("label_help"));
  start->pressed.connect(&w, &NewGameMenu::_start);
  randomize->pressed.connect(&w, &NewGameMenu::_randomize);
  cancel->pressed.connect(&w, &NewGameMenu::_cancel);
  help->button_up.connect(&w, &NewGameMenu::_on_help_button_button_up);
  w.map_dimensions->item_selected.connect(&w, &NewGameMenu::_on_dimension_selected);
  // Choices that need nothing but the click sound share one handler. The map size list is left out
  // because it has its own handler above; listing it here too would run both on each choice.
  for (platform::OptionButton* l : {w.cloud_colors, w.difficulty, w.asteroid_amount, w.star_amount, w.player}) {
    l->item_selected.connect(w, [&w](int) { w._click(); });
  }
  for (platform::CheckBox* c : {w.allvis, w.nofog, w.alliedai, w.showtutorial}) {
    c->toggled.connect(w, [&w](bool) { w._click(); });
  }
  // The width must match the one given to as_window above, as this is what the window returns to
  // when it leaves the compact form.
  set_grid_window_forms(w, *content, *grid, 560.0f);
  w.add_child(make_window_column_wipe());
  return window;
}

// OptionsMenu (themed window, 520 wide; compact: as wide as its content, rows closer together)
//   Content (column)
//     Heading "label_options"
//     Options (grid, 2 columns: caption | control): theme, full screen, resolution, the two volumes,
//                           particle detail, star quality, cloud quality
//     ButtonRow (row): okay_button  cancel_button  help_button
//   ControlTrans_ColumnWipe  the intro
std::unique_ptr<OptionsMenu> make_options_menu() {
  auto window = std::make_unique<OptionsMenu>();
  OptionsMenu& w = *window;
  as_window(w, 520.0f);
  auto* content = put<VBoxContainer>(&w, "Content");
  content->add_constant_override("separation", 12.0f);
  heading(content, "label_options");
  auto* grid = put<platform::GridContainer>(content, "Options");
  grid->set_columns(2);
  grid->add_constant_override("hseparation", 18.0f);
  grid->add_constant_override("vseparation", 8.0f);
  // Returns the label, unlike its counterpart in the new game window, because the full screen
  // caption is kept in a member beside its check box.
  const auto caption = [grid](const char* key) { return put<Label>(grid, key, platform::tr(key)); };
  const auto list = [grid](const char* name) {
    auto* l = put<platform::OptionButton>(grid, name);
    l->set_custom_minimum_size({220.0f, 0.0f});
    return l;
  };
  const auto slider = [grid](const char* name) {
    auto* s = put<platform::HSlider>(grid, name);
    // The volumes are fractions from 0 to 1. A step of 0 turns rounding off, so the slider can
    // take values in between instead of jumping.
    s->set_min(0.0);
    s->set_max(1.0);
    s->set_step(0.0);
    s->set_custom_minimum_size({220.0f, 0.0f});
    return s;
  };
  caption("label_theme");
  w.button_theme = list("theme");
  w.label_fullscreen = caption("label_fullscreen");
  w.button_fullscreen = put<platform::CheckBox>(grid, "fullscreen");
  caption("label_resolution");
  w.button_resolution = list("Resolution");
  caption("label_sfx_volume");
  w.slider_sfx = slider("SFX_Slider");
  caption("label_music_volume");
  w.slider_music = slider("Music_Slider");
  caption("label_particle_detail");
  w.button_particledetail = list("particle_detail");
  caption("label_star_quality");
  w.button_starquality = list("star_quality");
  caption("label_cloud_quality");
  w.button_cloudquality = list("cloud_quality");
  auto* buttons = put<platform::HBoxContainer>(content, "ButtonRow");
  buttons->set_alignment(platform::BoxContainer::Alignment::Center);
  buttons->add_constant_override("separation", 12.0f);
  w.okay_button = put<Button>(buttons, "okay_button", platform::tr("label_okay"));
  w.cancel_button = put<Button>(buttons, "cancel_button", platform::tr("label_cancel"));
  w.help_button = put<Button>(buttons, "help_button", platform::tr("label_help"));
  w.okay_button->pressed.connect(&w, &OptionsMenu::_confirm);
  w.cancel_button->pressed.connect(&w, &OptionsMenu::_cancel);
  w.help_button->button_up.connect(&w, &OptionsMenu::_on_help_button_button_up);
  w.button_fullscreen->toggled.connect(&w, &OptionsMenu::_fullscreen_pressed);
  w.slider_music->value_changed.connect(&w, &OptionsMenu::_on_Music_Slider_value_changed);
  // These lists only click when a choice is made. The full screen box and the music slider are
  // connected to handlers of their own, so they are not among the controls that share the click.
  for (platform::OptionButton* l :
       {w.button_theme, w.button_resolution, w.button_particledetail, w.button_starquality, w.button_cloudquality}) {
    l->item_selected.connect(w, [&w](int) { w._click(); });
  }
  w.slider_sfx->value_changed.connect(w, [&w](double) { w._click(); });
  set_grid_window_forms(w, *content, *grid, 520.0f);
  w.add_child(make_window_column_wipe());
  return window;
}

// LoadSaveMenu (themed window, 620 wide; compact: a narrower list and a smaller preview)
//   Content (column)
//     Heading "label_saveload"
//     Columns (row): FileList (300 x 260) | PreviewColumn: Preview (256 x 128), Header (grid)
//     HFilename (row): caption, Filename (hidden when the window offers loading only)
//     ButtonRow (row): button_save  button_load  button_delete  button_cancel
//   ControlTrans_ColumnWipe  the intro
std::unique_ptr<LoadSaveMenu> make_load_save_menu() {
  auto window = std::make_unique<LoadSaveMenu>();
  LoadSaveMenu& w = *window;
  as_window(w, 620.0f);
  auto* content = put<VBoxContainer>(&w, "Content");
  content->add_constant_override("separation", 12.0f);
  heading(content, "label_saveload");
  auto* columns = put<platform::HBoxContainer>(content, "Columns");
  columns->add_constant_override("separation", 16.0f);
  w.list_files = put<platform::ItemList>(columns, "FileList");
  w.list_files->set_custom_minimum_size({300.0f, 260.0f});
  auto* side = put<VBoxContainer>(columns, "PreviewColumn");
  side->add_constant_override("separation", 6.0f);
  w.previewImg = put<platform::TextureRect>(side, "Preview");
  w.previewImg->set_custom_minimum_size({256.0f, 128.0f});
  // Lets the picture be scaled to the control instead of forcing its own size on it, so a large
  // preview cannot widen the window. The stretch mode then keeps its proportions inside the 256 x
  // 128 box.
  w.previewImg->set_expand(true);
  w.previewImg->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  auto* grid = put<platform::GridContainer>(side, "Header");
  grid->set_columns(2);
  grid->add_constant_override("hseparation", 12.0f);
  // Adds a caption and a value but returns only the value's label, the part that changes. It reads
  // "-" until a value is set. The player's colour is added by hand below because its value is a
  // coloured box, not a label.
  const auto field = [grid](const char* key, const char* name) {
    put<Label>(grid, key, platform::tr(key));
    return put<Label>(grid, name, "-");
  };
  w.label_date = field("label_save_date", "Date");
  w.label_time = field("label_save_time", "Time");
  w.label_players = field("label_players", "Players");
  w.label_alliedai = field("label_allied_ai", "AlliedAI");
  w.label_mapsize = field("label_map_size", "MapSize");
  w.label_turn = field("label_turn", "Turn");
  put<Label>(grid, "label_player_color", platform::tr("label_player_color"));
  w.color_player = put<platform::ColorRect>(grid, "Player");
  w.color_player->set_custom_minimum_size({40.0f, 16.0f});
  auto* nameRow = put<platform::HBoxContainer>(content, "HFilename");
  nameRow->add_constant_override("separation", 8.0f);
  put<Label>(nameRow, "label_filename", platform::tr("label_filename"));
  w.edit_filename = put<platform::LineEdit>(nameRow, "Filename");
  w.edit_filename->set_h_size_flags(platform::SIZE_EXPAND_FILL);
  // The row is kept as a whole, so hiding it removes the caption together with the input and
  // leaves no gap in the column.
  w.row_filename = nameRow;
  auto* buttons = put<platform::HBoxContainer>(content, "ButtonRow");
  buttons->set_alignment(platform::BoxContainer::Alignment::Center);
  buttons->add_constant_override("separation", 12.0f);
  w.button_save = put<Button>(buttons, "button_save", platform::tr("label_save"));
  w.button_load = put<Button>(buttons, "button_load", platform::tr("label_load"));
  w.button_delete = put<Button>(buttons, "button_delete", platform::tr("label_delete"));
  w.button_cancel = put<Button>(buttons, "button_cancel", platform::tr("label_cancel"));
  w.list_files->item_selected.connect(&w, &LoadSaveMenu::_on_filelist_item_selected);
  w.list_files->nothing_selected.connect(&w, &LoadSaveMenu::_on_filelist_nothing_selected);
  w.button_save->pressed.connect(w, [&w] { w._on_save(); });
  w.button_load->pressed.connect(&w, &LoadSaveMenu::_on_load);
  w.button_delete->pressed.connect(&w, &LoadSaveMenu::_on_delete);
  w.button_cancel->pressed.connect(&w, &LoadSaveMenu::_cancel);
  // This window has two panes side by side, so it sets its own measures instead of using
  // set_grid_window_forms. List, gap and preview take 300 + 16 + 256 = 572 of the 620 in the
  // regular form and 200 + 12 + 192 = 404 in the compact one, where the content alone sets the
  // width. The larger values repeat those set above and must change with them.
  w.compactForm = [&w, content, columns](bool compact) {
    w.set_custom_minimum_size({compact ? 0.0f : 620.0f, 0.0f});
    content->add_constant_override("separation", compact ? 8.0f : 12.0f);
    columns->add_constant_override("separation", compact ? 12.0f : 16.0f);
    w.list_files->set_custom_minimum_size(compact ? glm::vec2(200.0f, 200.0f) : glm::vec2(300.0f, 260.0f));
    w.previewImg->set_custom_minimum_size(compact ? glm::vec2(192.0f, 96.0f) : glm::vec2(256.0f, 128.0f));
  };
  w.add_child(make_window_column_wipe());
  return window;
}

// Stores factories, so nothing is built here; a menu comes into being when its path is asked for,
// with fresh controls each time. A new window needs an entry under the same constant its button
// opens.
void register_menu_scenes(platform::SceneRegistry& scenes) {
  scenes.add(SceneLoader::SCENE_MAIN_MENU, [] { return make_main_menu(true); });
  scenes.add(MainMenu::SCENE_PROLOGUE, [] { return make_prologue(); });
  scenes.add(MainMenu::SCENE_CREDITS, [] { return make_credits(); });
  scenes.add(MainMenu::SCENE_NEW_GAME, [] { return make_new_game_menu(); });
  scenes.add(MainMenu::SCENE_OPTIONS, [] { return make_options_menu(); });
  scenes.add(MainMenu::SCENE_LOAD, [] { return make_load_save_menu(); });
}

}  // namespace qv
