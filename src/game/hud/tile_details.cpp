/*
 * Builds and fills a small window that tells what the local player knows about one tile. set_tile
 * is the usual way in: it picks the terrain picture, attribute icons, background and frame
 * colours, then set_selection_display fills in the unit's figures, with show_strength and
 * show_build handling the coloured numbers. The steps share current_tile, litSet and highlighted_;
 * the last two decide the background, and through it a readable text colour, so they must be up to
 * date before text is coloured. A theme change updates litSet and then draws the same tile again
 * through reset_tile.
 */
#include "game/hud/tile_details.h"

#include <cmath>

#include "game/board/camera_control.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "game/ui/styles.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"

namespace qv {

namespace {

constexpr float WIDTH = 236.0f;
constexpr float HEIGHT = 116.0f;
constexpr float ICON = 16.0f;
constexpr platform::Color BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// The parent takes ownership, so the returned raw pointer is good only as long as the parent keeps
// the child. Ignore leaves the mouse to the window itself, whose _gui_input handles the click.
template <typename T>
T* put(platform::Control& parent, std::unique_ptr<T> child, float x0, float y0, float x1, float y1) {
  child->set_offsets(x0, y0, x1, y1);
  child->set_mouse_filter(platform::MouseFilter::Ignore);
  return parent.add_child(std::move(child));
}

platform::TextureRect* picture(platform::Control& parent, const char* name, float x0, float y0, float x1, float y1) {
  auto pic = std::make_unique<platform::TextureRect>(name);
  pic->set_expand(true);
  pic->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  return put(parent, std::move(pic), x0, y0, x1, y1);
}

// A framed number: the frame and the label inside it.
platform::Label* framed_label(platform::Control& parent, const char* frameName, const char* labelName,
                              FramePicture*& frame, float x0, float y0, float x1, float y1) {
  // The frame goes back through the reference and the label as the result, because both are needed
  // later: the frame to be recoloured or hidden, the label to get new text. As the frame's child,
  // the label is hidden along with it.
  frame = put(parent, std::make_unique<FramePicture>(frameName), x0, y0, x1, y1);
  auto text = std::make_unique<platform::Label>(labelName);
  text->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  text->set_align(platform::HAlign::Center);
  text->set_valign(platform::VAlign::Center);
  text->set_font_color({1.0f, 1.0f, 1.0f, 1.0f});
  text->set_mouse_filter(platform::MouseFilter::Ignore);
  return frame->add_child(std::move(text));
}

// Rounds to the nearest whole number, halves away from zero: 3.5 gives "4" and 0.4 gives "0".
std::string whole(double value) { return std::to_string(static_cast<long long>(std::llround(value))); }

}  // namespace

TileDetails::TileDetails(Game* match, bool selectionWindow, std::string name)
    : PanelContainer_Themeable(std::move(name)), isSelectionWindow(selectionWindow), game(match) {
  set_mouse_filter(platform::MouseFilter::Stop);
  auto content = std::make_unique<platform::Control>("Content");
  content->set_custom_minimum_size({WIDTH, HEIGHT});
  content->set_mouse_filter(platform::MouseFilter::Ignore);
  platform::Control& c = *add_child(std::move(content));

  tileIcon = put(c, std::make_unique<FramePicture>("TileIcon"), 0.0f, 0.0f, 64.0f, 64.0f);
  // Both pictures are children of tileIcon, so their coordinates count from its corner. The unit's
  // picture is inset by 10 instead of 4, which leaves a rim of the terrain around it.
  envIcon = picture(*tileIcon, "EnvIcon", 4.0f, 4.0f, 60.0f, 60.0f);
  unitIcon = picture(*tileIcon, "UnitIcon", 10.0f, 10.0f, 54.0f, 54.0f);
  strengthIndicator = framed_label(c, "Strength", "StrengthIndicator", strengthFrame, 0.0f, 68.0f, 30.0f, 88.0f);
  mpaIndicator = framed_label(c, "MPA", "MPAIndicator", mpaFrame, 34.0f, 68.0f, 64.0f, 88.0f);

  buildIcon = put(c, std::make_unique<FramePicture>("BuildIcon"), 72.0f, 0.0f, 116.0f, 44.0f);
  buildItemIcon = picture(*buildIcon, "Icon", 6.0f, 6.0f, 38.0f, 38.0f);
  buildIndicator = framed_label(*buildIcon, "Build", "BuildIndicator", buildFrame, 4.0f, 46.0f, 40.0f, 66.0f);

  auto handle = std::make_unique<platform::Label>("PlayerHandle", "---");
  handle->set_valign(platform::VAlign::Center);
  playerHandle = put(c, std::move(handle), 124.0f, 2.0f, WIDTH, 24.0f);

  defenseIcon = picture(c, "DefenseIcon", 124.0f, 30.0f, 124.0f + ICON, 30.0f + ICON);
  auto bar = std::make_unique<platform::ProgressBar>("DefenseIndicator");
  bar->percent_visible = false;
  // The bar runs from 0 to 1 because set_selection_display passes the tile's raw defence on
  // unscaled.
  bar->set_min(0.0);
  bar->set_max(1.0);
  bar->set_step(0.0);
  defenseIndicator = put(c, std::move(bar), 144.0f, 32.0f, WIDTH, 44.0f);

  // The two arrays run in parallel, so a name and its member must keep the same index. With ICON
  // at 16 the step is 22, which puts the icons at x = 0, 22, 44, 66 and 88; the row ends at 104,
  // inside WIDTH.
  const char* names[] = {"Icon_Cloud", "Icon_Star", "Icon_Asteroid", "Icon_Move", "Icon_Attack"};
  platform::TextureRect** icons[] = {&iconCloud, &iconStar, &iconAsteroid, &iconMove, &iconAttack};
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i) * (ICON + 6.0f);
    *icons[i] = picture(c, names[i], x, 96.0f, x + ICON, 96.0f + ICON);
  }
  // Must follow the creation of the children, since change_theme uses defenseIndicator,
  // playerHandle and defenseIcon without checking them. It precedes the clearing so that litSet is
  // settled when the text colour is chosen.
  change_theme(Opts::THEME_LIGHT, Opts::THEME_LIGHT);
  clear_selection_display();
  add_to_group("interface_themeable");
}

// Derives the answer from the texture on show rather than from a stored flag: it has to equal the
// picture of one of the six kinds in litSet. An icon without a texture counts as not lit.
bool TileDetails::is_lit(const platform::TextureRect* icon) const {
  if (icon == nullptr) return false;
  const platform::ImageTextureRef& shown = icon->get_texture();
  for (std::string_view kind : {"shield", "arrow", "asteroids", "clouds", "crosshair", "star"})
    if (shown != nullptr && shown == hud_picture(attribute_icon_path(kind, litSet))) return true;
  return false;
}

void TileDetails::set_icon(platform::TextureRect* icon, std::string_view kind, bool lit) {
  icon->set_texture(hud_picture(attribute_icon_path(kind, lit ? litSet : IconSet::Grey)));
}

void TileDetails::all_icons_grey() {
  set_icon(iconCloud, "clouds", false);
  set_icon(iconStar, "star", false);
  set_icon(iconAsteroid, "asteroids", false);
  set_icon(iconMove, "arrow", false);
  set_icon(iconAttack, "crosshair", false);
}

void TileDetails::set_window_background(bool highlight) {
  // Kept because window_fill and change_theme need to know the highlight after the style has been
  // applied.
  highlighted_ = highlight;
  const int theme = litSet == IconSet::Dark ? Opts::THEME_DARK : Opts::THEME_LIGHT;
  set_background(QV::get_window_background_style(highlight, theme).path());
}

platform::Color TileDetails::window_fill() const {
  return window_fill_color(highlighted_, litSet == IconSet::Dark ? Opts::THEME_DARK : Opts::THEME_LIGHT);
}

// A call with the tile already shown draws nothing new, so a change in the tile's contents appears
// only through reset_tile.
void TileDetails::set_tile(QVTile* tile) {
  if (tile == current_tile) {
    if (tile == nullptr) set_window_background(false);
    return;
  }
  if (tile == nullptr) {
    // Nothing to describe: the window empties and forgets the tile it showed.
    clear_selection_display();
    current_tile = nullptr;
    return;
  }
  const int local = game ? game->thisPlayer : -1;
  if (!tile->is_mapped(local)) {
    set_window_background(false);
    envIcon->hide();
    all_icons_grey();
  } else {
    const bool asteroids = tile->has_asteroid();
    // Asteroids win over a star: a tile with both gets the asteroid picture, and its star icon
    // stays grey. A cloud combines with either one and gets its own picture only when neither is
    // there.
    const bool star = !asteroids && tile->has_star();
    const bool cloud = tile->in_cloud();
    envIcon->show();
    if (asteroids) envIcon->set_texture(hud_picture(terrain_picture_path(cloud ? TerrainPicture::AsteroidsInCloud : TerrainPicture::Asteroids)));
    else if (star) envIcon->set_texture(hud_picture(terrain_picture_path(cloud ? TerrainPicture::StarInCloud : TerrainPicture::Star)));
    else if (cloud) envIcon->set_texture(hud_picture(terrain_picture_path(TerrainPicture::Cloud)));
    else envIcon->hide();
    set_icon(iconAsteroid, "asteroids", asteroids);
    set_icon(iconStar, "star", star);
    set_icon(iconCloud, "clouds", cloud);

    const Unit* unit = tile->get_unit();
    const bool own = unit != nullptr && unit->get_player_number() == local;
    // An own unit counts as seen regardless of is_visible. For another player's unit the tile must
    // be visible as well; being mapped is not enough.
    const bool seen = unit != nullptr && (own || tile->is_visible(local));
    if (own) {
      set_window_background(false);
      set_icon(iconMove, "arrow", unit->get_moves() > 0);
      set_icon(iconAttack, "crosshair", unit->get_attacks() > 0);
    } else {
      set_icon(iconMove, "arrow", false);
      set_icon(iconAttack, "crosshair", false);
      // Any unit here is not the local player's, so the highlight marks a foreign unit in sight.
      // The background has to be settled before set_selection_display, which chooses the handle's
      // colour against it.
      set_window_background(seen);
    }
    // A unit that is not seen gives the same -1 as an empty tile, so the frame colour does not
    // reveal it. seen also implies that unit is not null, which the calls here rely on.
    const int colour = seen && unit->get_player() != nullptr ? unit->get_player()->color : -1;
    tileIcon->set_frame(QV::get_player_frame(colour, true).path());
    buildIcon->set_frame(QV::get_player_frame(colour, true).path());
  }
  set_selection_display(*tile);
  // Assigned last, because for an unmapped tile set_selection_display clears the window, and in
  // the selection window that sets current_tile to null.
  current_tile = tile;
}

void TileDetails::set_selection_display(QVTile& tile) {
  const int local = game ? game->thisPlayer : -1;
  if (!tile.is_mapped(local)) {
    clear_selection_display();
    return;
  }
  defenseIndicator->set_value(tile.get_raw_defense());
  const Unit* unit = tile.get_unit();
  const bool own = unit != nullptr && unit->get_player_number() == local;
  // This is the same test as seen in set_tile. The two must agree, or the frame colour and
  // background would contradict the unit details.
  if (unit != nullptr && (own || tile.is_visible(local))) {
    unitIcon->set_texture(hud_picture(QV::unit_icons(unit->type).path()));
    unitIcon->show();
    show_strength(*unit);
    const Player* owner = unit->get_player();
    playerHandle->set_text(owner ? owner->handle : std::string());
    // The owner's colour, in a shade that reads on the window.
    playerHandle->set_font_color(readable_on(QV::get_player_color(owner ? owner->color : -1), window_fill()));
    // MPA and build appear for own units only. The build part is nested in this branch, so a
    // station whose maximum MPA is 0 shows no build either.
    if (own && unit->get_max_mpa() > 0) {
      mpaIndicator->set_text(std::to_string(unit->get_mpa()));
      mpaFrame->show();
      if (const auto* station = dynamic_cast<const CommandStation*>(unit)) show_build(*station);
      else buildIcon->hide();
    } else {
      mpaIndicator->set_text("0");
      mpaFrame->hide();
      buildIcon->hide();
    }
    return;
  }
  // Reached for an empty tile and for a unit out of sight alike, so these fields look the same in
  // both cases.
  playerHandle->set_text("---");
  playerHandle->set_font_color(readable_on(BLACK, window_fill()));
  unitIcon->hide();
  strengthFrame->hide();
  mpaFrame->hide();
  buildIcon->hide();
}

void TileDetails::show_strength(const Unit& unit) {
  strengthIndicator->set_text(std::to_string(unit.get_strength()));
  const double ratio = unit.maxStrength > 0 ? static_cast<double>(unit.get_strength()) / unit.maxStrength : 0.0;
  // Each limit belongs to the lower band: with a maxStrength of 10, a strength of 2 is red, 5
  // orange, 8 yellow and 9 green. A maxStrength of 0 counts as ratio 0, hence red, without a
  // division by zero.
  strengthFrame->set_frame_color(ratio <= 0.2 ? "red" : ratio <= 0.5 ? "orange" : ratio <= 0.8 ? "yellow" : "green");
  strengthFrame->show();
}

void TileDetails::show_build(const CommandStation& station) {
  buildIcon->show();
  const BuildItem* item = station.get_build();
  if (item == nullptr) {
    buildItemIcon->hide();
    // The orange frame tells this dash, for nothing in build, from the dash on red of an item
    // whose remaining time is infinite.
    buildIndicator->set_text("-");
    buildFrame->set_frame_color("orange");
    return;
  }
  buildItemIcon->set_texture(hud_picture(item->get_icon()));
  buildItemIcon->show();
  const double t = item->get_remaining_turns(station);
  // The order of the tests matters: infinity also exceeds MAX_TURNS_SHOWN and would read as 99 if
  // that test came first.
  if (t == 0.0) {
    buildIndicator->set_text("0");
    buildFrame->set_frame_color("green");
  } else if (std::isinf(t)) {
    buildIndicator->set_text("-");
    buildFrame->set_frame_color("red");
  } else if (t > MAX_TURNS_SHOWN) {
    buildIndicator->set_text(std::to_string(MAX_TURNS_SHOWN));
    buildFrame->set_frame_color("orange");
  } else {
    buildIndicator->set_text(whole(t));
    // The colour follows the unrounded value: 49.6 reads "50" but is yellow, while 50.0 is orange.
    // Likewise 0.4 reads "0" in yellow, and only an exact 0 is green.
    buildFrame->set_frame_color(t >= MANY_TURNS ? "orange" : "yellow");
  }
}

void TileDetails::clear_selection_display() {
  set_window_background(false);
  tileIcon->set_frame(QV::get_player_frame(-1, true).path());
  envIcon->hide();
  unitIcon->hide();
  playerHandle->set_text("---");
  playerHandle->set_font_color(readable_on(BLACK, window_fill()));
  strengthIndicator->set_text("10");
  strengthFrame->hide();
  defenseIndicator->set_value(0.0);
  buildIcon->hide();
  mpaFrame->hide();
  all_icons_grey();
  // The hovered tile's window keeps current_tile here, and loses it only when set_tile is given
  // null.
  if (isSelectionWindow) current_tile = nullptr;
}

void TileDetails::reset_tile() {
  QVTile* shown = current_tile;
  // Forgetting the tile first gets past the early return in set_tile, which would otherwise take
  // it for the tile already shown.
  current_tile = nullptr;
  set_tile(shown);
}

void TileDetails::change_theme(int oldTheme, int newTheme) {
  // Once interface options exist, their theme overrides the argument; newTheme counts only without
  // them.
  const int theme = interface_opts() ? interface_theme() : newTheme;
  (void)oldTheme;
  const bool dark = theme == Opts::THEME_DARK;
  litSet = dark ? IconSet::Dark : IconSet::Light;
  if (dark) {
    defenseIndicator->add_stylebox_override("fg", hud_style("progress_fg_dark"));
    defenseIndicator->add_stylebox_override("bg", hud_style("progress_bg_dark"));
  } else {
    defenseIndicator->remove_stylebox_override("fg");
    defenseIndicator->remove_stylebox_override("bg");
  }
  // The theme's outline colour, tinted in the dark theme: a halo of the window's own tone in both.
  playerHandle->set_outline(1.0f, outline_color(theme, dark ? platform::Color{0.7f, 0.7f, 0.7f, 1.0f} : platform::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  defenseIcon->set_texture(hud_picture(attribute_icon_path("shield", litSet)));
  // Relies on litSet being assigned above, since the background's theme is derived from it. The
  // tile is redrawn afterwards because its lit icons and text colour still come from the previous
  // theme.
  set_window_background(highlighted_);
  reset_tile();
}

void TileDetails::_gui_input(const platform::InputEvent& event) {
  const auto* button = dynamic_cast<const platform::InputEventMouseButton*>(&event);
  if (button == nullptr || button->button != platform::MouseButton::Left) return;
  // Press and release are both consumed, but the camera moves on release only. Other buttons and
  // other events are left untouched.
  accept_event();
  if (!button->pressed) zoom_to_selection();
}

void TileDetails::zoom_to_selection() {
  if (current_tile == nullptr || game == nullptr) return;
  if (auto* rig = game->get_node_as<CameraControl>("CameraControl")) rig->transition_to(current_tile->get_world_loc_3d());
}

std::unique_ptr<TileDetails> make_tile_window(Game* game, bool isSelectionWindow) {
  auto window = std::make_unique<TileDetails>(game, isSelectionWindow,
                                              isSelectionWindow ? "SelectedTileWindow" : "HoveredTileWindow");
  // Top right, clear of the banner at the top centre and the action bar at the bottom centre:
  // the hovered tile's window first, the selected tile's under it.
  constexpr float MARGIN = 16.0f;
  constexpr float W = WIDTH + 28.0f;
  constexpr float H = HEIGHT + 28.0f;
  // H is 144, so the hovered tile's window spans 16 to 160 and the selected tile's 176 to 320, one
  // MARGIN apart.
  const float top = isSelectionWindow ? 2.0f * MARGIN + H : MARGIN;
  window->set_anchor(platform::SIDE_LEFT, 1.0f);
  window->set_anchor(platform::SIDE_RIGHT, 1.0f);
  // With both sides anchored to the parent's right edge the horizontal offsets are negative: W is
  // 264, so the window runs from -280 to -16 whatever the parent's width.
  window->set_offsets(-MARGIN - W, top, -MARGIN, top + H);
  return window;
}

}  // namespace qv
