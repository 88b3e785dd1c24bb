/*
 * Builds the in-game side panel: a column of framed buttons beside a minimap with view toggles,
 * using pictures computed in code. Picture names link the parts: theme tables and buttons name
 * frames and icons, and a cache makes the picture for a name on first use. Presses call the HUD or
 * act on nodes looked up at that moment through the HUD and its game. The panel is built in the
 * light theme; on first entering the tree it reads the toggles' states from those nodes and takes
 * on the interface's theme.
 */
#include "game/hud/side_panel.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "game/board/camera_control.h"
#include "game/board/visual_instance.h"
#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/hud.h"
#include "game/hud/minimap.h"
#include "game/match/arena.h"
#include "game/match/game.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/translation.h"
#include "platform/render/color.h"
#include "platform/render/image.h"
#include "platform/ui/picture.h"

namespace qv {

using platform::ImageTextureRef;

namespace {

constexpr int FRAME_SIZE = 48;
// Matches the room add_icon() leaves inside a frame: 48 pixels less a margin of 8 on both sides.
constexpr int ICON_SIZE = 32;

using Rgba = std::array<std::uint8_t, 4>;

Rgba rgba(float r, float g, float b, float a = 1.0f) {
  return {platform::to_byte(r), platform::to_byte(g), platform::to_byte(b), platform::to_byte(a)};
}

const std::map<std::string, Rgba>& frame_colours() {
  static const std::map<std::string, Rgba> colours = {
      {"blue", rgba(0.2f, 0.45f, 1.0f)},  {"orange", rgba(1.0f, 0.5f, 0.05f)}, {"purple", rgba(0.6f, 0.25f, 1.0f)},
      {"green", rgba(0.15f, 0.85f, 0.3f)}, {"yellow", rgba(1.0f, 0.9f, 0.1f)},  {"gray", rgba(0.55f, 0.57f, 0.6f)},
  };
  return colours;
}

// A square frame: a coloured border over a dark inside; a glowing one has a wider, brighter border.
platform::Image frame_image(Rgba colour, bool glow) {
  platform::Image image(FRAME_SIZE, FRAME_SIZE);
  const int border = glow ? 4 : 3;
  for (int y = 0; y < FRAME_SIZE; ++y) {
    for (int x = 0; x < FRAME_SIZE; ++x) {
      // Distance to the nearest side, counted from 0 on the outermost ring, so a border of 3
      // covers distances 0 to 2.
      const int edge = std::min(std::min(x, y), std::min(FRAME_SIZE - 1 - x, FRAME_SIZE - 1 - y));
      if (edge < border) {
        Rgba c = colour;
        if (glow && edge == 0) c[3] = 150;
        image.set_pixel(x, y, c);
      } else {
        const std::uint8_t lift = glow ? 40 : 0;
        // The inside is a sixth of the border colour, and a glow lifts blue twice as much as red
        // and green: a channel of 255 becomes 42, or with a glow 62 in red and green and 82 in
        // blue.
        image.set_pixel(x, y, {static_cast<std::uint8_t>(colour[0] / 6 + lift / 2), static_cast<std::uint8_t>(colour[1] / 6 + lift / 2),
                               static_cast<std::uint8_t>(colour[2] / 6 + lift), 215});
      }
    }
  }
  return image;
}

// The shape of an icon at a pixel (coordinates from the centre, in pixels).
bool icon_shape(const std::string& shape, float x, float y) {
  // The y axis points down, as image rows do, so negative y is the upper half of the icon.
  const float r = std::sqrt(x * x + y * y);
  if (shape == "gear") {
    const float angle = std::atan2(y, x);
    // atan2 gives negative angles for the upper half and fmod keeps the sign, so a full turn is
    // added first. Each eighth of the circle is then half tooth and half gap, giving eight teeth.
    const bool tooth = std::fmod(angle + 2.0f * std::numbers::pi_v<float>, std::numbers::pi_v<float> / 4.0f) <
                       std::numbers::pi_v<float> / 8.0f;
    return r > 4.0f && (r < 9.5f || (tooth && r < 13.0f));
  }
  if (shape == "music") {
    const bool head = std::hypot(x + 4.0f, y - 8.0f) < 5.0f;
    const bool stem = x >= 0.0f && x < 2.5f && y > -12.0f && y < 8.0f;
    const bool flag = y > -12.0f && y < -8.0f && x >= 0.0f && x < 9.0f;
    return head || stem || flag;
  }
  if (shape == "grid") {
    // Coordinates run from -15.5 to 15.5, so adding 16 keeps the argument of fmod positive; lines
    // two pixels wide then repeat every eight pixels.
    const float fx = std::fmod(x + 16.0f, 8.0f);
    const float fy = std::fmod(y + 16.0f, 8.0f);
    return std::abs(x) < 13.0f && std::abs(y) < 13.0f && (fx < 2.0f || fy < 2.0f);
  }
  if (shape == "info") {
    const bool dot = std::hypot(x, y + 8.0f) < 3.0f;
    const bool bar = std::abs(x) < 2.5f && y > -2.0f && y < 12.0f;
    return dot || bar || (y > 10.0f && y < 12.5f && std::abs(x) < 6.0f);
  }
  if (shape == "end_turn") {
    // An arrow to the right.
    const bool shaft = x > -12.0f && x < 2.0f && std::abs(y) < 3.5f;
    // The head narrows to a point: its half-height is 12 at x = 0, 4 at x = 8 and 0 at x = 12.
    const bool head = x >= 0.0f && x < 12.0f && std::abs(y) < 12.0f - x;
    return shaft || head;
  }
  if (shape == "zoom") {
    const bool ring = std::hypot(x + 3.0f, y + 3.0f) < 9.0f && std::hypot(x + 3.0f, y + 3.0f) > 5.5f;
    const bool handle = x > 3.0f && y > 3.0f && std::abs(x - y) < 3.0f && x < 12.0f;
    return ring || handle;
  }
  // An unknown shape has no pixels, so its icon is left without ink and does not become the grey
  // square of make_picture().
  return false;
}

// Icons stand on the frames' dark, see-through insides (over the board or the framed area) in
// both themes: light ink, a cool white in the light theme and a green-tinged one in the dark.
platform::Image icon_image(const std::string& shape, bool dark) {
  platform::Image image(ICON_SIZE, ICON_SIZE);
  const Rgba ink = dark ? rgba(0.85f, 0.97f, 0.9f) : rgba(0.9f, 0.94f, 1.0f);
  for (int y = 0; y < ICON_SIZE; ++y) {
    for (int x = 0; x < ICON_SIZE; ++x) {
      // Measured at pixel centres, which keeps the shapes even about the middle: column 0 becomes
      // -15.5 and column 31 becomes 15.5.
      const float cx = static_cast<float>(x) + 0.5f - ICON_SIZE / 2.0f;
      const float cy = static_cast<float>(y) + 0.5f - ICON_SIZE / 2.0f;
      if (icon_shape(shape, cx, cy)) image.set_pixel(x, y, ink);
    }
  }
  return image;
}

platform::Image make_picture(const std::string& name) {
  const std::string frameGlow = "frame_glow_";
  const std::string frame = "frame_";
  const auto strip48 = [](std::string s) { return s.size() > 2 && s.ends_with("48") ? s.substr(0, s.size() - 2) : s; };
  // The longer prefix must be tested first, because a glowing frame's name also starts with
  // frame_; the other way round, frame_glow_blue48 would be looked up as glow_blue and not be
  // found.
  if (name.starts_with(frameGlow)) {
    const auto it = frame_colours().find(strip48(name.substr(frameGlow.size())));
    if (it != frame_colours().end()) return frame_image(it->second, true);
  } else if (name.starts_with(frame)) {
    const auto it = frame_colours().find(strip48(name.substr(frame.size())));
    if (it != frame_colours().end()) return frame_image(it->second, false);
  } else if (name.starts_with("button_")) {
    // The prefix is 7 characters long and the theme ending 5: button_gear_dark gives the shape
    // gear in the dark theme's ink.
    std::string shape = name.substr(7);
    const bool dark = shape.ends_with("_dark");
    if (dark) shape = shape.substr(0, shape.size() - 5);
    return icon_image(shape, dark);
  }
  // Names that match no prefix, and frames of an unlisted colour, end up as a plain grey square,
  // so a caller still gets a picture.
  platform::Image grey(ICON_SIZE, ICON_SIZE);
  for (int y = 0; y < ICON_SIZE; ++y)
    for (int x = 0; x < ICON_SIZE; ++x) grey.set_pixel(x, y, rgba(0.5f, 0.5f, 0.5f));
  return grey;
}

// The "Icon" child of an image button, and the button's size and focus.
void add_icon(platform::TextureButton& button) {
  auto icon = std::make_unique<platform::TextureRect>("Icon");
  icon->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  icon->set_offsets(8.0f, 8.0f, -8.0f, -8.0f);
  icon->set_expand(true);
  icon->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  // The icon covers most of the button, so it must let the mouse through for the button to receive
  // hover and presses.
  icon->set_mouse_filter(platform::MouseFilter::Ignore);
  button.add_child(std::move(icon));
  button.set_custom_minimum_size({static_cast<float>(FRAME_SIZE), static_cast<float>(FRAME_SIZE)});
  button.expand = true;
  button.set_focus_mode(platform::FocusMode::None);
}

// Returns a plain pointer for later use; the parent owns the button. An empty key leaves the
// tooltip unset, as for the camera button, which is given a text for each of its three states.
template <typename T>
T* add_icon_button(platform::Node& parent, const std::string& name, const std::string& tooltipKey) {
  auto button = std::make_unique<T>(name);
  add_icon(*button);
  if (!tooltipKey.empty()) button->set_tooltip(platform::tr(tooltipKey));
  return parent.add_child(std::move(button));
}

// The end-turn button of the panel: a press ends the local turn exactly as the end-turn key does.
class SidePanelTurnButton : public TurnButton {
 public:
  explicit SidePanelTurnButton(HUD& hud) : TurnButton("TurnButton"), hud_(&hud) {}

 protected:
  void _pressed() override {
    ui_click(*this);
    // The HUD is held weakly, so a press after it has gone makes the click sound and does nothing
    // more.
    if (HUD* h = hud_.get()) h->end_local_turn();
  }

 private:
  platform::Weak<HUD> hud_;
};

// The frame names of one button state; the hover frame also serves as the focused one. The names
// are string literals, so the pointers stay valid throughout.
struct ThemeFrames {
  const char* normal;
  const char* pressed;
  const char* hover;
};

constexpr ThemeFrames OPTIONS_DARK{"frame_orange48", "frame_glow_blue48", "frame_glow_orange48"};
constexpr ThemeFrames OPTIONS_LIGHT{"frame_blue48", "frame_glow_orange48", "frame_glow_blue48"};
constexpr ThemeFrames TOGGLED_DARK{"frame_green48", "frame_glow_yellow48", "frame_glow_green48"};
constexpr ThemeFrames TOGGLED_LIGHT{"frame_purple48", "frame_glow_green48", "frame_glow_purple48"};
constexpr ThemeFrames THIRD_STATE{"frame_yellow48", "frame_glow_orange48", "frame_glow_yellow48"};

// Stores a set of pictures without touching the ones on display; show_state() has to run
// afterwards for a change to be seen.
void set_normal_frames(ToggleButton& b, const ThemeFrames& f) {
  b.normal_normal = side_panel_picture(f.normal);
  b.normal_pressed = side_panel_picture(f.pressed);
  b.normal_hover = side_panel_picture(f.hover);
  b.normal_disabled = side_panel_picture("frame_gray48");
  b.normal_focused = side_panel_picture(f.hover);
}

void set_toggled_frames(ToggleButton& b, const ThemeFrames& f) {
  b.toggled_normal = side_panel_picture(f.normal);
  b.toggled_pressed = side_panel_picture(f.pressed);
  b.toggled_hover = side_panel_picture(f.hover);
  b.toggled_disabled = side_panel_picture("frame_gray48");
  b.toggled_focused = side_panel_picture(f.hover);
}

// Shows the pictures of the button's present state again.
void show_state(ToggleButton& b) {
  // A button that is no toggle, such as the options button, uses the normal set whatever its
  // toggled flag says.
  const bool toggled = b.is_toggle() && b.is_toggled();
  b.texture_normal = toggled ? b.toggled_normal : b.normal_normal;
  b.texture_pressed = toggled ? b.toggled_pressed : b.normal_pressed;
  b.texture_hover = toggled ? b.toggled_hover : b.normal_hover;
  b.texture_disabled = toggled ? b.toggled_disabled : b.normal_disabled;
  b.texture_focused = toggled ? b.toggled_focused : b.normal_focused;
}

}  // namespace

ImageTextureRef side_panel_picture(const std::string& name) {
  // Lives until the program ends and is keyed by name, so each picture is computed once and
  // buttons with the same frame share a texture.
  static std::map<std::string, ImageTextureRef> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  ImageTextureRef picture = platform::ImageTexture::from_image(make_picture(name), false);
  made.emplace(name, picture);
  return picture;
}

// Board objects and interface controls keep their visibility in unrelated types, so both are
// tried. A null pointer fails both casts and counts as hidden, which lets callers pass in a failed
// lookup.
bool node_shown(const platform::Node* node) {
  if (const auto* v = dynamic_cast<const VisualInstance*>(node)) return v->is_visible();
  if (const auto* c = dynamic_cast<const platform::Control*>(node)) return c->is_visible();
  return false;
}

void set_node_shown(platform::Node* node, bool shown) {
  if (auto* v = dynamic_cast<VisualInstance*>(node)) v->set_visible(shown);
  else if (auto* c = dynamic_cast<platform::Control*>(node)) c->set_visible(shown);
}

InfoView::InfoView(HUD& owner) : platform::HBoxContainer("InfoView"), hud(&owner) {
  set_mouse_filter(platform::MouseFilter::Ignore);
  auto* vMargin = add_child(std::make_unique<platform::MarginContainer>("VButtons_Margin"));
  vMargin->set_margins(4.0f, 4.0f, 4.0f, 4.0f);
  auto* vButtons = vMargin->add_child(std::make_unique<platform::VBoxContainer>("VButtons"));
  optionsButton = add_icon_button<ToggleButton>(*vButtons, "OptionsButton", "label_ingame_menu");
  turnButton = vButtons->add_child(std::make_unique<SidePanelTurnButton>(owner));
  {
    add_icon(*turnButton);
    turnButton->set_tooltip(platform::tr("label_end_turn"));
    turnButton->texture_normal = side_panel_picture("frame_green48");
    turnButton->texture_pressed = side_panel_picture("frame_glow_yellow48");
    turnButton->texture_hover = side_panel_picture("frame_glow_green48");
    turnButton->texture_disabled = side_panel_picture("frame_gray48");
    turnButton->texture_focused = side_panel_picture("frame_glow_green48");
    turnButton->game = owner.game;
  }
  musicButton = add_icon_button<ToggleButton>(*vButtons, "MusicButton", "label_music_player");

  // The framed area: the minimap and the view toggles on the theme's window background.
  mapFrame = add_child(std::make_unique<platform::PanelContainer>("VPanel"));
  mapFrame->set_v_size_flags(platform::SIZE_SHRINK_BEGIN);
  auto* vPanel = mapFrame->add_child(std::make_unique<platform::VBoxContainer>("VBox"));
  mapDisplay = vPanel->add_child(std::make_unique<MapDisplay>());
  mapDisplay->infoView = this;
  mapDisplay->cameraCont = camera();
  auto* hMargin = vPanel->add_child(std::make_unique<platform::MarginContainer>("HButtons_Margin"));
  hMargin->set_margins(2.0f, 2.0f, 2.0f, 2.0f);
  auto* hButtons = hMargin->add_child(std::make_unique<platform::HBoxContainer>("HButtons"));
  gridToggle = add_icon_button<ToggleButton>(*hButtons, "GridToggle", "label_toggle_grid");
  infoToggle = add_icon_button<ToggleButton>(*hButtons, "InfoToggle", "label_toggle_quickinfo");
  cameraZoomToggle = add_icon_button<TriStateButton>(*hButtons, "CameraZoomToggle", "");
  cameraZoomToggle->normal_tooltip = "label_zoom_to_attacks_off";
  cameraZoomToggle->toggled_tooltip = "label_zoom_to_attacks_on";
  cameraZoomToggle->triggled_tooltip = "label_zoom_to_attacks_all";
  cameraZoomToggle->set_button_icon(side_panel_picture("button_zoom"));

  // The options button is left out: it opens a menu and has no state to hold.
  for (ToggleButton* b : {musicButton, gridToggle, infoToggle, static_cast<ToggleButton*>(cameraZoomToggle)}) b->set_toggle(true);
  const auto wire = [this](platform::BaseButton* b, void (InfoView::*operation)()) {
    // The handler checks a weak reference, so a press arriving after the panel has gone runs
    // nothing.
    platform::Weak<InfoView> self(this);
    b->pressed.connect(*this, [self, operation] {
      if (InfoView* panel = self.get()) (panel->*operation)();
    });
  };
  wire(optionsButton, &InfoView::_launch_ingame_menu);
  wire(musicButton, &InfoView::_toggle_music_player);
  wire(gridToggle, &InfoView::_toggle_grid);
  wire(infoToggle, &InfoView::_toggle_quickinfo);
  wire(cameraZoomToggle, &InfoView::_toggle_camera_zoom);
  // Comes last because it needs the buttons, the minimap and its frame. Both themes are given as
  // light; _enter_tree() switches when the interface uses another.
  change_theme(Opts::THEME_LIGHT, Opts::THEME_LIGHT);
}

InfoView::~InfoView() = default;

CameraControl* InfoView::camera() const {
  return hud && hud->game ? dynamic_cast<CameraControl*>(hud->game->get_node("CameraControl")) : nullptr;
}

platform::Node* InfoView::grid_node() const {
  Arena* arena = hud && hud->game ? hud->game->get_arena() : nullptr;
  return arena ? arena->get_node("GridControl") : nullptr;
}

platform::Node* InfoView::quick_info_node() const {
  return hud && hud->game ? hud->game->get_node("QuickInfo") : nullptr;
}

void InfoView::read_states() {
  statesRead_ = true;
  gridToggle->set_toggled(node_shown(grid_node()));
  infoToggle->set_toggled(node_shown(quick_info_node()));
  const CameraControl* cam = camera();
  // Modes 0, 1 and 2 show as off, on and the third state; with no camera the button shows off.
  const int mode = cam ? cam->zoomToAttacks : 0;
  if (mode == 0) cameraZoomToggle->set_toggled(false);
  else if (mode == 2) cameraZoomToggle->set_triggled(true);
  else cameraZoomToggle->set_toggled(true);
}

void InfoView::_enter_tree() {
  platform::HBoxContainer::_enter_tree();
  // Runs on the first entry alone, so a panel taken out and put back keeps its states. The camera
  // is looked up again because the lookup at construction may have found none.
  if (!statesRead_) {
    mapDisplay->cameraCont = camera();
    read_states();
    if (interface_theme() != Opts::THEME_LIGHT) change_theme(Opts::THEME_LIGHT, interface_theme());
  }
}

void InfoView::set_disabled(bool value) {
  if (value == disabled_) return;
  disabled_ = value;
  // The music button is not in this list and stays usable while the others are disabled.
  for (ToggleButton* b : {optionsButton, gridToggle, infoToggle, static_cast<ToggleButton*>(cameraZoomToggle)})
    b->set_disabled(value);
  // A locked end-turn button ignores this: an end of turn in progress keeps it disabled.
  turnButton->set_disabled(value);
}

void InfoView::reset_turn_button() {
  turnButton->set_toggled(false);
  // While locked, the button ignored calls to disable it, so the panel's own flag is applied again
  // after the release.
  if (disabled_) turnButton->set_disabled(true);
}

void InfoView::disable_turn_button() { turnButton->set_toggled(true); }

void InfoView::_launch_ingame_menu() {
  ui_click(*this);
  if (hud) hud->launch_ingame_menu();
}

void InfoView::_toggle_music_player() {
  auto* panel = hud ? dynamic_cast<MusicPlayerPanel*>(hud->hud->get_node("MusicPlayer")) : nullptr;
  if (panel == nullptr) return;
  if (panel->is_open()) panel->close();
  else panel->open();
}

void InfoView::_toggle_grid() {
  // Flips what the node shows now, not what the button shows, so a grid hidden by other means
  // appears again at the next press.
  platform::Node* grid = grid_node();
  set_node_shown(grid, !node_shown(grid));
}

void InfoView::_toggle_quickinfo() {
  platform::Node* info = quick_info_node();
  set_node_shown(info, !node_shown(info));
}

void InfoView::_toggle_camera_zoom() {
  // Cycles 0, 1, 2 and back to 0, the modes read_states() tells apart.
  if (CameraControl* cam = camera()) cam->zoomToAttacks = (cam->zoomToAttacks + 1) % 3;
}

void InfoView::change_theme(int /*oldTheme*/, int newTheme) {
  mapDisplay->refresh();
  // If no such style is found, the frame keeps the box it had.
  if (platform::StyleBoxRef box = game_styles().get(QV::get_window_background_style(false, newTheme).path()))
    mapFrame->add_stylebox_override("panel", box);
  const bool dark = newTheme != Opts::THEME_LIGHT;
  const std::string suffix = dark ? "_dark" : "";
  set_normal_frames(*optionsButton, dark ? OPTIONS_DARK : OPTIONS_LIGHT);
  optionsButton->set_button_icon(side_panel_picture("button_gear" + suffix));
  turnButton->set_button_icon(side_panel_picture("button_end_turn" + suffix));
  musicButton->set_button_icon(side_panel_picture("button_music" + suffix));
  gridToggle->set_button_icon(side_panel_picture("button_grid" + suffix));
  infoToggle->set_button_icon(side_panel_picture("button_info" + suffix));
  cameraZoomToggle->set_button_icon(side_panel_picture("button_zoom" + suffix));
  for (ToggleButton* b : {musicButton, gridToggle, infoToggle, static_cast<ToggleButton*>(cameraZoomToggle)}) {
    set_normal_frames(*b, dark ? OPTIONS_DARK : OPTIONS_LIGHT);
    set_toggled_frames(*b, dark ? TOGGLED_DARK : TOGGLED_LIGHT);
  }
  // The third state uses the same frames in both themes.
  cameraZoomToggle->tri_normal = side_panel_picture(THIRD_STATE.normal);
  cameraZoomToggle->tri_pressed = side_panel_picture(THIRD_STATE.pressed);
  cameraZoomToggle->tri_hover = side_panel_picture(THIRD_STATE.hover);
  cameraZoomToggle->tri_disabled = side_panel_picture("frame_gray48");
  cameraZoomToggle->tri_focused = side_panel_picture(THIRD_STATE.hover);
  // The sets above are only stored; this copies the one for the present state into the textures in
  // use, without which a button would keep the old theme's frames.
  show_state(*optionsButton);
  show_state(*musicButton);
  show_state(*gridToggle);
  show_state(*infoToggle);
  // The third state keeps its own look.
  if (!cameraZoomToggle->is_triggled()) show_state(*cameraZoomToggle);
}

}  // namespace qv
