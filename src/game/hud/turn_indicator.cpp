/*
 * Shows a banner with the handle of the player whose turn it is and changes it with a blinds wipe.
 * launch wipes the banner in, next_player wipes from a copy of the old look to the new one, and
 * finish wipes it out for good, which next_player also does when the local player's turn comes.
 * All three hand their blinds to play, whose callback leads to _on_display. anim refers to the
 * running wipe, and finishing, once set, makes further next_player and finish calls do nothing.
 */
#include "game/hud/turn_indicator.h"

#include "game/foundation/opts.h"
#include "game/foundation/qv.h"
#include "game/hud/hud.h"
#include "game/match/player.h"
#include "game/ui/control_transition.h"
#include "game/ui/styles.h"
#include "platform/ui/containers.h"

namespace qv {

namespace {

constexpr float TOP_MARGIN = 24.0f;

}  // namespace

TurnIndicator::TurnIndicator(Game* match) : PanelContainer_Themeable("TurnIndicator"), game(match) {
  set_mouse_filter(platform::MouseFilter::Ignore);
  set_anchor(platform::SIDE_LEFT, 0.5f);
  set_anchor(platform::SIDE_RIGHT, 0.5f);
  // With both sides anchored at the middle, offsets of minus and plus half the WIDTH keep the
  // banner centred at any parent width.
  set_offsets(-WIDTH / 2.0f, TOP_MARGIN, WIDTH / 2.0f, TOP_MARGIN + HEIGHT);
  set_custom_minimum_size({WIDTH, HEIGHT});
  auto panel = std::make_unique<platform::MarginContainer>("Panel");
  panel->set_mouse_filter(platform::MouseFilter::Ignore);
  auto text = std::make_unique<platform::Label>("Label");
  text->set_align(platform::HAlign::Center);
  text->set_valign(platform::VAlign::Center);
  label = panel->add_child(std::move(text));
  add_child(std::move(panel));
  // Comes after the label is created, because change_theme sets its outline without a check.
  change_theme(Opts::THEME_LIGHT, Opts::THEME_LIGHT);
  add_to_group("interface_themeable");
}

TurnIndicator::~TurnIndicator() = default;

void TurnIndicator::set_player(const Player& player) {
  const platform::Color colour = QV::get_player_color(player.color);
  label->set_text(player.handle);
  // The faction's colour, in a shade that reads on the banner.
  label->set_font_color(readable_on(colour, window_fill_color(false, interface_theme())));
  // The wipe keeps the plain faction colour; only the text gets the adjusted shade.
  wipeColor_ = colour;
}

void TurnIndicator::place_at(const platform::Rect2& rect) {
  // Replaces the centred anchors, so that the offsets below count from the parent's top left
  // corner and match the rectangle directly.
  set_anchors_and_offsets_preset(platform::LayoutPreset::TopLeft);
  set_custom_minimum_size(rect.size);
  set_offsets(rect.position.x, rect.position.y, rect.position.x + rect.size.x, rect.position.y + rect.size.y);
}

void TurnIndicator::change_theme(int oldTheme, int newTheme) {
  PanelContainer_Themeable::change_theme(oldTheme, newTheme);
  theme_ = interface_opts() ? interface_theme() : newTheme;
  const bool dark = theme_ == Opts::THEME_DARK;
  // The theme's outline colour, tinted in the dark theme: a halo of the banner's own tone in both.
  label->set_outline(2.0f, outline_color(theme_, dark ? platform::Color{0.7f, 0.7f, 0.7f, 1.0f} : platform::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

// wipeColor_ is read when the blinds are made, so callers must set it beforehand.
std::unique_ptr<ControlTrans_Blinds> TurnIndicator::make_blinds() const {
  auto blinds = std::make_unique<ControlTrans_Blinds>(true, "ControlTrans_Blinds");
  blinds->length = WIPE_LENGTH;
  blinds->set_num_blades(6);
  blinds->set_blade_length(0.6f);
  blinds->set_edge_size(0.15f);
  blinds->set_edge_color(wipeColor_);
  blinds->set_mouse_filter(platform::MouseFilter::Ignore);
  return blinds;
}

void TurnIndicator::play(std::unique_ptr<ControlTrans_Blinds> blinds) {
  // The callback may run after the banner is gone; the weak reference then yields null and nothing
  // is called.
  platform::Weak<TurnIndicator> self(this);
  blinds->set_callback(MethodRef(this, "_on_display", [self](const MethodArgs&) {
    if (TurnIndicator* banner = self.get()) banner->_on_display();
  }));
  animating = true;
  ControlTransition* playing = ControlTransition::play_owned(std::move(blinds));
  // Nothing plays, so no callback will come. Without this direct call animating would stay true
  // and a finishing banner would not be released.
  if (playing == nullptr) {
    _on_display();
    return;
  }
  anim = platform::Weak<ControlTrans_Blinds>(static_cast<ControlTrans_Blinds*>(playing));
}

void TurnIndicator::launch(platform::Control& parent) {
  if (get_parent() != &parent) return;
  // Brings the layout up to date so that get_size, read below, gives the blinds the current size.
  update_layout();
  std::unique_ptr<ControlTrans_Blinds> blinds = make_blinds();
  blinds->set_control(this, &parent, get_index(), get_size().x, get_size().y);
  play(std::move(blinds));
}

void TurnIndicator::end_running() {
  if (ControlTrans_Blinds* running = anim.get()) {
    running->to_end();
    running->_end();
  }
  anim.reset();
}

// Takes over the text, colours, theme and size, so the wipe can start from the old look while this
// banner already carries the next player.
std::unique_ptr<TurnIndicator> TurnIndicator::copy() const {
  auto banner = std::make_unique<TurnIndicator>(game);
  banner->label->set_text(label->get_text());
  banner->label->set_font_color(label->get_color("font_color"));
  banner->wipeColor_ = wipeColor_;
  banner->change_theme(theme_, theme_);
  banner->set_custom_minimum_size(get_custom_minimum_size());
  banner->set_size(get_size());
  return banner;
}

void TurnIndicator::next_player(const Player& player) {
  if (finishing) return;
  if (player.is_local_player()) {
    // Only the wipe takes the local player's colour; the label keeps the previous handle while the
    // banner closes.
    wipeColor_ = QV::get_player_color(player.color);
    finish();
    return;
  }
  // Any running wipe is completed first, so the copy below is taken from a settled banner.
  end_running();
  auto* parent = dynamic_cast<platform::Control*>(get_parent());
  if (parent == nullptr) {
    set_player(player);
    return;
  }
  // Must precede set_player, or the wipe would lead from the new handle to the same handle.
  std::unique_ptr<TurnIndicator> previous = copy();
  set_player(player);
  update_layout();
  std::unique_ptr<ControlTrans_Blinds> blinds = make_blinds();
  blinds->set_control(this, parent, get_index(), get_size().x, get_size().y);
  blinds->set_from_control(std::move(previous), get_size().x, get_size().y);
  play(std::move(blinds));
  // The first frame already shows the wipe.
  if (ControlTrans_Blinds* running = anim.get()) running->frame_step(0.00001);
}

void TurnIndicator::finish() {
  if (finishing) return;
  // Done before finishing is set: if ending the old wipe calls _on_display, the banner must not be
  // released before its closing wipe.
  end_running();
  finishing = true;
  auto* parent = dynamic_cast<platform::Control*>(get_parent());
  if (parent == nullptr) {
    _on_display();
    return;
  }
  update_layout();
  std::unique_ptr<ControlTrans_Blinds> blinds = make_blinds();
  blinds->reattach = false;
  blinds->freeOnEnd = true;
  // Played in reverse, the blinds that otherwise reveal the banner take it away.
  blinds->set_reverse(true);
  blinds->set_control(this, parent, get_index(), get_size().x, get_size().y);
  play(std::move(blinds));
  if (ControlTrans_Blinds* running = anim.get()) running->frame_step(0.00001);
}

void TurnIndicator::_on_display() {
  animating = false;
  anim.reset();
  if (!finishing) return;
  // The banner goes with its transition.
  if (hud != nullptr && hud->turnIndicator.get() == this) hud->turnIndicator.reset();
  if (anim.get() == nullptr && get_parent() != nullptr && is_inside_tree() && !is_queued_for_deletion()) {
    // Without a transition to take it along (none could play), it goes by itself.
    if (dynamic_cast<platform::Viewport*>(get_parent()) == nullptr) queue_free();
  }
}

}  // namespace qv
