/*
 * Paints the colour strips that the new-game menu shows in its lists, and carries a menu window
 * from intro to outro. _ready finds the intro and copies the outro from it; when the intro ends,
 * _display clears `animating`, and from then on the leave key works. close() detaches the window
 * from its host, then either drops it in mid-intro or hands the outro over to be played.
 */
#include "game/ui/menu_window.h"

#include <algorithm>

#include "game/foundation/qv.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/lists.h"

namespace qv {

// The index of a pair ties several things together: make_cloud_gradients paints picture i from
// pair i, and the new-game menu uses i as the item id. The settings store the two colours, not the
// index.
const std::array<OptsVector2i, 11>& menu_color_combos() {
  static const std::array<OptsVector2i, 11> combos{{
      {QV::ARENA_BLUE, QV::ARENA_CYAN},
      {QV::ARENA_CYAN, QV::ARENA_GREEN},
      {QV::ARENA_PURPLE, QV::ARENA_GREEN},
      {QV::ARENA_PURPLE, QV::ARENA_BLUE},
      {QV::ARENA_BLUE, QV::ARENA_GREEN},
      {QV::ARENA_PURPLE, QV::ARENA_RED},
      {QV::ARENA_ORANGE, QV::ARENA_CYAN},
      {QV::ARENA_RED, QV::ARENA_YELLOW},
      {QV::ARENA_ORANGE, QV::ARENA_RED},
      {QV::ARENA_ORANGE, QV::ARENA_YELLOW},
      {QV::ARENA_BROWN, QV::ARENA_ORANGE},
  }};
  return combos;
}

namespace {

constexpr int STRIP_WIDTH = 148;
constexpr int STRIP_HEIGHT = 16;
constexpr int RIM = 2;

std::array<std::uint8_t, 4> bytes(platform::Color c) {
  return {platform::to_byte(c.r), platform::to_byte(c.g), platform::to_byte(c.b), 255};
}

// A rim round a strip: a dark line outside a light one, so that its edge stands out from a light
// button and from a dark one alike, whatever the colours inside.
void rim(platform::Image& image) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Distance to the nearest side: pixel (1, 5) of a 148 x 16 strip gives min(1, 5, 146, 10) =
      // 1, so it belongs to the light line.
      const int edge = std::min(std::min(x, y), std::min(image.width - 1 - x, image.height - 1 - y));
      if (edge == 0) image.set_pixel(x, y, {16, 18, 26, 255});
      else if (edge == 1) image.set_pixel(x, y, {244, 246, 252, 255});
    }
  }
}

}  // namespace

std::vector<platform::ImageTextureRef> make_cloud_gradients() {
  std::vector<platform::ImageTextureRef> out;
  for (const OptsVector2i& pair : menu_color_combos()) {
    const platform::Color a = QV::get_arena_color(pair.x);
    const platform::Color b = QV::get_arena_color(pair.y);
    platform::Image image(STRIP_WIDTH, STRIP_HEIGHT);
    // From edge to edge inside the rim.
    for (int x = 0; x < STRIP_WIDTH; ++x) {
      // The blend runs over the 144 columns inside the rim: x = 2 gives 0/143 = 0 and x = 145
      // gives 143/143 = 1. The clamp holds the rim columns, such as x = 0 with -2/143, to the end
      // colours.
      const float t = std::clamp(static_cast<float>(x - RIM) / static_cast<float>(STRIP_WIDTH - 1 - 2 * RIM), 0.0f, 1.0f);
      const platform::Color mix{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
      for (int y = 0; y < STRIP_HEIGHT; ++y) image.set_pixel(x, y, bytes(mix));
    }
    // Comes after the colours, because it overwrites the outer two pixels.
    rim(image);
    out.push_back(platform::ImageTexture::from_image(std::move(image)));
  }
  return out;
}

std::vector<platform::ImageTextureRef> make_player_color_strips() {
  std::vector<platform::ImageTextureRef> out;
  for (int color = 0; color < 7; ++color) {
    platform::Image image(STRIP_WIDTH, STRIP_HEIGHT);
    platform::Color c = QV::get_player_color(color);
    c.a = 1.0f;
    image.fill(c);
    rim(image);
    out.push_back(platform::ImageTexture::from_image(std::move(image)));
  }
  return out;
}

MenuWindow::MenuWindow(std::string name) : PanelContainer_Themeable(std::move(name)) {}

void MenuWindow::_ready() {
  PanelContainer_Themeable::_ready();
  if (!inAnim.get()) {
    for (platform::Node* child : get_children()) {
      if (auto* t = dynamic_cast<ControlTransition*>(child)) {
        inAnim = platform::Weak<ControlTransition>(t);
        break;
      }
    }
  }
  ControlTransition* in = inAnim.get();
  if (!in) {
    // Without an intro no callback would ever clear the flag, and _input would go on ignoring the
    // leave key.
    animating = false;
    return;
  }
  if (!outAnim) outAnim = in->duplicate();
  in->set_callback(MethodRef(this, "_display", &MenuWindow::_display));
}

void MenuWindow::_display(ControlTransition* /*transition*/) {
  animating = false;
  // An empty inAnim tells close() that the intro is over and the outro may play.
  inAnim.reset();
}

void MenuWindow::close() {
  // A second call would find outAnim already handed over and free the window in the middle of its
  // outro.
  if (closing_) return;
  closing_ = true;
  // A window on its way out takes no key.
  release_focus_within();
  // The host may hold another window by now; that entry must stay.
  if (menuControl && menuControl->menu.get() == this) menuControl->menu.reset();
  if (platform::BaseButton* button = hostButton.get()) button->set_pressed(false);
  if (ControlTransition* in = inAnim.get()) {
    // Still coming in: the window goes at once, with its intro.
    in->playOnStart = false;
    in->pause();
    // The intro may wrap the window or be its child, so whichever of the two is higher in the tree
    // is freed.
    if (in->is_ancestor_of(this)) in->queue_free();
    else queue_free();
    return;
  }
  animating = true;
  if (!outAnim) {
    queue_free();
    return;
  }
  outAnim->set_reverse(true);
  outAnim->reattach = false;
  // The empty callback keeps the end of the outro away from _display, which would clear
  // `animating` again.
  outAnim->set_callback(MethodRef());
  outAnim->set_control(this);
  ControlTransition::play_owned(std::move(outAnim));
}

bool has_open_list(const platform::Node& node) {
  for (const platform::Node* child : node.get_children()) {
    if (const auto* list = dynamic_cast<const platform::PopupList*>(child); list && list->is_open()) return true;
    if (has_open_list(*child)) return true;
  }
  return false;
}

void MenuWindow::_input(const platform::InputEvent& event) {
  platform::SceneTree* tree = get_tree();
  if (!tree) return;
  const platform::Input& input = tree->get_input();
  if (input.event_is_action_pressed(event, leave_action())) {
    // Tested at the press: by the release the list may have closed, and the window would wrongly
    // take the key as its own.
    leaveArmed_ = !has_open_list(*this);
    return;
  }
  if (!input.event_is_action_released(event, leave_action())) return;
  const bool armed = leaveArmed_;
  // Disarmed before the checks below, so that a release ignored while disabled or animating cannot
  // count later.
  leaveArmed_ = false;
  if (!armed || disabled_ || animating || closing_) return;
  tree->set_input_as_handled();
  leave();
}

}  // namespace qv
