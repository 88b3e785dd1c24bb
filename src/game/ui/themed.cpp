/*
 * Gives panels and buttons the look of the current theme and of their own state. Panels pick a
 * background style from the settings' theme and, through WindowArea, a regular or compact form
 * before they are centred. FrameButton pairs a colour set with an animated marker, and passes a
 * copy of itself to an effect when its look changes. The toggle buttons keep their state in flags
 * and push the matching pictures and icon tint into the button; the subclasses override
 * set_toggled, which a plain toggle's press calls virtually.
 */
#include "game/ui/themed.h"

#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/ui/control_transition.h"
#include "game/ui/styles.h"
#include "game/ui/ui_sounds.h"
#include "platform/io/translation.h"

namespace qv {

using platform::ImageTextureRef;

// --- PanelContainer_Themeable ---

PanelContainer_Themeable::PanelContainer_Themeable(std::string name) : platform::PanelContainer(std::move(name)) {
  set_background(QV::get_window_background_style(false, Opts::THEME_LIGHT).path());
}

// The name is recorded even when no style is found; the panel then keeps the override it had.
void PanelContainer_Themeable::set_background(const std::string& styleName) {
  background_ = styleName;
  if (platform::StyleBoxRef box = game_styles().get(styleName)) add_stylebox_override("panel", box);
}

// The constructor chose the light background, so a panel entering under another theme is restyled
// here, through the virtual change_theme.
void PanelContainer_Themeable::_enter_tree() {
  platform::PanelContainer::_enter_tree();
  if (interface_theme() != Opts::THEME_LIGHT) change_theme(Opts::THEME_LIGHT, interface_theme());
}

// The settings win over the argument: newTheme counts only while no settings are set.
void PanelContainer_Themeable::change_theme(int /*oldTheme*/, int newTheme) {
  const int theme = interface_opts() ? interface_theme() : newTheme;
  set_background(QV::get_window_background_style(highlighted_, theme).path());
}

void PanelContainer_Themeable::set_highlighted(bool value) {
  highlighted_ = value;
  set_background(QV::get_window_background_style(highlighted_, interface_theme()).path());
}

void PanelContainer_Themeable::fit_room(glm::vec2 room) {
  if (!compactForm) return;
  // Measured in the regular form: a window that was compact grows back when the room allows.
  if (compact_) compactForm(false);
  // With a room of 480 x 600, a regular size of 500 x 400 turns compact because 500 > 480; an
  // exact fit stays regular.
  const glm::vec2 regular = get_combined_minimum_size();
  compact_ = regular.x > room.x || regular.y > room.y;
  if (compact_) compactForm(true);
}

// --- WindowArea ---

void WindowArea::_sort_children() {
  for (platform::Control* c : laid_out_children()) {
    if (auto* panel = dynamic_cast<PanelContainer_Themeable*>(c)) panel->fit_room(get_size());
  }
  // Centring comes after the forms are chosen, since switching a form changes the size to be
  // centred.
  platform::CenterContainer::_sort_children();
  for (platform::Control* c : laid_out_children()) {
    // A child 400 wide in an area 300 wide is centred at x = -50 and moved to 0, so it overflows
    // on the right only. Each axis is handled by itself.
    const glm::vec2 at = c->get_position();
    if (at.x < 0.0f || at.y < 0.0f) c->set_position(glm::max(at, glm::vec2(0.0f)));
  }
}

// --- FrameButton ---

namespace {

// The selection marker's pictures: a frame drawn a little further round in each.
std::shared_ptr<const platform::SpriteFrames> selector_frames() {
  // Built once, at the first call, and shared by every button.
  static const std::shared_ptr<const platform::SpriteFrames> frames = [] {
    std::vector<ImageTextureRef> pictures;
    const int size = 32;
    const int perimeter = 4 * (size - 1);
    for (int f = 0; f <= FrameButton::SELECTOR_FULL_FRAME; ++f) {
      platform::Image image(size, size);
      // The perimeter is 4 * 31 = 124 pixels, as each corner is counted once. Picture 0 draws 124
      // * 1 / 8 = 15 of them, picture 7 all 124.
      const int drawn = perimeter * (f + 1) / (FrameButton::SELECTOR_FULL_FRAME + 1);
      for (int i = 0; i < drawn; ++i) {
        int x = 0;
        int y = 0;
        // Walks clockwise from the top left corner, 31 pixels a side: i = 30 is (30, 0) on the top
        // edge, i = 31 is side 1 with k = 0, the top right corner (31, 0).
        const int side = i / (size - 1);
        const int k = i % (size - 1);
        if (side == 0) { x = k; y = 0; }
        else if (side == 1) { x = size - 1; y = k; }
        else if (side == 2) { x = size - 1 - k; y = size - 1; }
        else { x = 0; y = size - 1 - k; }
        image.set_pixel(x, y, {255, 230, 80, 255});
      }
      pictures.push_back(platform::ImageTexture::from_image(std::move(image), true));
    }
    auto sf = std::make_shared<platform::SpriteFrames>();
    sf->add_animation("Intro", pictures, 24.0, false);
    sf->add_animation("Outtro", std::vector<ImageTextureRef>(pictures.rbegin(), pictures.rend()), 24.0, false);
    return sf;
  }();
  return frames;
}

// Rows follow the FRAME_BUTTON_ constants, which index them; columns are normal, hover and
// pressed.
const char* const FRAME_SETS[8][3] = {
    {"framebutton_blue", "framebutton_blue_glow", "framebutton_orange_glow"},
    {"framebutton_purple", "framebutton_purple_glow", "framebutton_cyan_glow"},
    {"framebutton_yellow", "framebutton_yellow_glow", "framebutton_blue_glow"},
    {"framebutton_green", "framebutton_green_glow", "framebutton_cyan_glow"},
    {"framebutton_orange", "framebutton_orange_glow", "framebutton_yellow_glow"},
    {"framebutton_red", "framebutton_red_glow", "framebutton_orange_glow"},
    {"framebutton_gray", "framebutton_gray_glow", "framebutton_cyan_glow"},
    {"framebutton_cyan", "framebutton_cyan_glow", "framebutton_yellow_glow"},
};

}  // namespace

FrameButton::FrameButton(std::string name) : platform::Button(std::move(name)) {
  auto icon = std::make_unique<platform::TextureRect>("Icon");
  icon->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  icon->set_offsets(6.0f, 6.0f, -6.0f, -6.0f);
  icon->set_expand(true);
  icon->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  // The icon covers most of the button, so it must let the mouse through for the button to be
  // pressed.
  icon->set_mouse_filter(platform::MouseFilter::Ignore);
  icon->set_visible(false);
  iconDisplay = add_child(std::move(icon));
  auto marker = std::make_unique<platform::AnimatedSprite>("FrameSelector");
  marker->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  marker->set_sprite_frames(selector_frames());
  marker->set_animation("Intro");
  marker->set_frame(SELECTOR_FULL_FRAME);
  marker->set_visible(false);
  selector = add_child(std::move(marker));
  selector->animation_finished.connect(this, &FrameButton::_on_selector_finished);
  set_custom_minimum_size({64.0f, 64.0f});
  set_frame(*this, FRAME_BUTTON_GRAY);
}

// A set outside 0 to 7 falls back to gray. Set 3 gives framebutton_green, framebutton_green_glow
// and framebutton_cyan_glow, each under "styles/button/frame/".
std::array<std::string, 3> FrameButton::frame_style_names(int set) {
  const auto s = static_cast<std::size_t>(set >= 0 && set < 8 ? set : FRAME_BUTTON_GRAY);
  std::array<std::string, 3> out;
  for (std::size_t i = 0; i < 3; ++i) out[i] = std::string("styles/button/frame/") + FRAME_SETS[s][i];
  return out;
}

void FrameButton::set_frame(platform::Button& button, int set) {
  const auto names = frame_style_names(set);
  button.add_stylebox_override("normal", game_styles().get(names[0]));
  button.add_stylebox_override("hover", game_styles().get(names[1]));
  button.add_stylebox_override("pressed", game_styles().get(names[2]));
  // Disabled, every set shows the gray frame: its dark inside keeps the light icon standing out
  // (the theme's own disabled face is light in the light theme).
  button.add_stylebox_override("disabled", game_styles().get(frame_style_names(FRAME_BUTTON_GRAY)[0]));
  // Any button can wear a frame, but only a FrameButton remembers its set, which transition()
  // needs to dress the copy.
  if (auto* frame = dynamic_cast<FrameButton*>(&button)) frame->frameSet_ = set;
}

void FrameButton::set_display(ImageTextureRef picture) {
  display_ = std::move(picture);
  iconDisplay->set_texture(display_);
  iconDisplay->set_visible(static_cast<bool>(display_));
}

// Asking for the present state returns early, so a running marker animation isn't restarted.
void FrameButton::set_selected(bool value, bool animate) {
  if (selected_ == value) return;
  selected_ = value;
  // When deselecting, the marker stays visible while "Outtro" takes the frame away;
  // _on_selector_finished hides it at the end.
  if (animate) {
    if (value) selector->set_visible(true);
    selector->set_animation(value ? "Intro" : "Outtro");
    selector->set_frame(0);
    selector->play();
    return;
  }
  selector->stop();
  if (value) {
    selector->set_animation("Intro");
    selector->set_frame(SELECTOR_FULL_FRAME);
    selector->set_visible(true);
  } else {
    selector->set_visible(false);
  }
}

// Parks the marker on the full frame after either animation. Visibility follows selected_ rather
// than the animation that ended.
void FrameButton::_on_selector_finished() {
  selector->set_animation("Intro");
  selector->set_frame(SELECTOR_FULL_FRAME);
  if (!selected_) selector->set_visible(false);
}

void FrameButton::transition(platform::Node* container, bool play) {
  if (!transitionEffect) return;
  // The copy shows the look of now; the button itself takes the new look right after this call.
  auto copy = std::make_unique<FrameButton>(get_name() + "_Old");
  copy->set_display(display_);
  set_frame(*copy, frameSet_);
  copy->set_text(get_text());
  // Without animation, so that the copy shows its marker at once as a full frame or not at all.
  copy->set_selected(selected_, false);
  copy->set_custom_minimum_size(get_custom_minimum_size());
  copy->set_size(get_size());
  copy->set_position(get_position());
  std::unique_ptr<ControlTransition> effect = transitionEffect();
  // A factory may return null; the copy is then dropped and the button just changes its look
  // without an effect.
  if (!effect) return;
  platform::Node* where = container ? container : get_parent();
  effect->set_control(this, where, get_index());
  effect->set_from_control(std::move(copy));
  // Only a weak reference is kept: the effect is owned by play_owned's side or by the container,
  // and anim must not prolong its life.
  anim = platform::Weak<ControlTransition>(effect.get());
  if (play) {
    anim = platform::Weak<ControlTransition>(ControlTransition::play_owned(std::move(effect)));
  } else if (where) {
    // Not started: it waits in the container until someone plays it.
    where->add_child(std::move(effect));
  }
}

// --- ToggleButton ---

ToggleButton::ToggleButton(std::string name) : platform::TextureButton(std::move(name)) {}

// Looked up at each call, so the child may be added or replaced later; null when there is no
// "Icon" or it is no TextureRect.
platform::TextureRect* ToggleButton::icon() const { return dynamic_cast<platform::TextureRect*>(get_node("Icon")); }

void ToggleButton::set_button_icon(ImageTextureRef picture) {
  if (platform::TextureRect* i = icon()) i->set_texture(std::move(picture));
}

ImageTextureRef ToggleButton::get_button_icon() const {
  const platform::TextureRect* i = icon();
  return i ? i->get_texture() : nullptr;
}

void ToggleButton::apply_pictures(const ImageTextureRef& normal, const ImageTextureRef& pressed,
                                  const ImageTextureRef& hover, const ImageTextureRef& disabled,
                                  const ImageTextureRef& focused) {
  texture_normal = normal;
  texture_pressed = pressed;
  texture_hover = hover;
  texture_disabled = disabled;
  texture_focused = focused;
}

void ToggleButton::apply_look(bool toggledLook) {
  if (toggledLook) apply_pictures(toggled_normal, toggled_pressed, toggled_hover, toggled_disabled, toggled_focused);
  else apply_pictures(normal_normal, normal_pressed, normal_hover, normal_disabled, normal_focused);
  if (platform::TextureRect* i = icon()) i->set_modulate(toggledLook ? toggled_modulation : normal_modulation);
}

// Only the icon's tint is set here; the pictures are assigned when the state or the toggle mode
// changes.
void ToggleButton::_enter_tree() {
  platform::TextureButton::_enter_tree();
  if (QV::quality_mobile()) set_tooltip({});
  if (isToggle_) {
    if (platform::TextureRect* i = icon()) i->set_modulate(toggled_ ? toggled_modulation : normal_modulation);
  }
}

void ToggleButton::set_toggled(bool value) {
  if (value == toggled_ || !isToggle_) return;
  toggled_ = value;
  apply_look(value);
}

void ToggleButton::set_toggle(bool value) {
  if (value == isToggle_) return;
  // Leaving toggle mode first brings a toggled button back to its normal look, as set_toggled
  // refuses to act once isToggle_ is false.
  if (!value) {
    if (toggled_) {
      toggled_ = false;
      apply_look(false);
    }
    isToggle_ = false;
    return;
  }
  isToggle_ = true;
  apply_look(toggled_);
}

void ToggleButton::_pressed() {
  ui_click(*this);
  if (isToggle_) set_toggled(!toggled_);
}

// --- TriStateButton ---

TriStateButton::TriStateButton(std::string name) : ToggleButton(std::move(name)) {}

void TriStateButton::_enter_tree() {
  ToggleButton::_enter_tree();
  // set_toggled in the base ignores buttons that are not toggles, so the three states depend on
  // this.
  if (!isToggle_) set_toggle(true);
}

void TriStateButton::show_tooltip(const std::string& key) {
  if (QV::quality_mobile()) return;
  set_tooltip(key.empty() ? std::string() : platform::tr(key));
}

// The third state keeps toggled_ true as well, so switching off from there goes through
// set_triggled, which clears both flags.
void TriStateButton::set_toggled(bool value) {
  if (!value && triggled_) {
    set_triggled(false);
    return;
  }
  ToggleButton::set_toggled(value);
  show_tooltip(value ? toggled_tooltip : normal_tooltip);
}

void TriStateButton::set_triggled(bool value) {
  triggled_ = value;
  if (!value) {
    ToggleButton::set_toggled(false);
    show_tooltip(normal_tooltip);
    return;
  }
  ToggleButton::set_toggled(true);
  // Must follow the base call, which may assign the toggled pictures and would overwrite these.
  // The icon keeps the toggled tint.
  apply_pictures(tri_normal, tri_pressed, tri_hover, tri_disabled, tri_focused);
  show_tooltip(triggled_tooltip);
}

void TriStateButton::_pressed() {
  ui_click(*this);
  // A press cycles normal, toggled, triggled, normal. triggled_ is tested first because toggled_
  // is true in that state too.
  if (triggled_) set_triggled(false);
  else if (toggled_) set_triggled(true);
  else set_toggled(true);
}

// --- TurnButton ---

TurnButton::TurnButton(std::string name) : ToggleButton(std::move(name)) {}

void TurnButton::_enter_tree() {
  ToggleButton::_enter_tree();
  if (!game) game = dynamic_cast<Game*>(get_node("/root/Game"));
}

// Replaces the base behaviour: the flag locks the button instead of switching pictures, and
// isToggle_ isn't consulted. The qualified set_disabled calls bypass the override below, which
// ignores requests while toggled_ is set.
void TurnButton::set_toggled(bool value) {
  if (value) {
    ToggleButton::set_disabled(true);
    toggled_ = true;
  } else {
    toggled_ = false;
    ToggleButton::set_disabled(false);
  }
}

void TurnButton::set_disabled(bool value) {
  if (toggled_) return;
  ToggleButton::set_disabled(value);
}

void TurnButton::_pressed() {
  ui_click(*this);
  // Outside the local player's turn a press only clicks. The button doesn't toggle itself here.
  if (game && game->playerTurn == game->thisPlayer) game->end_turn();
}

}  // namespace qv
