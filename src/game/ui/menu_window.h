#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/opts.h"
#include "game/ui/control_transition.h"
#include "game/ui/dialogs.h"
#include "game/ui/themed.h"
#include "platform/ui/button.h"

namespace qv {

class CurtainControl;
class MenuWindow;

// The pairs of map cloud colours the new-game menu offers (first colour, second colour).
const std::array<OptsVector2i, 11>& menu_color_combos();
// One 148 x 16 strip per colour pair, from the first map colour at the left edge to the second at
// the right edge. Every strip has a rim of two pixels (a dark line outside a light one) that
// stands out on either theme's buttons; the colours lie inside it.
std::vector<platform::ImageTextureRef> make_cloud_gradients();
// One plain 148 x 16 strip per player colour.
std::vector<platform::ImageTextureRef> make_player_color_strips();

// What hosts the front-end windows (the main menu; in a match the in-game menu): it keeps its
// open window in `menu`, disables itself and the window while a dialog or the curtain is up, and
// makes the scene-change curtain.
class MenuHost : public DialogHost {
 public:
  platform::Weak<MenuWindow> menu;

  virtual void set_disabled(bool value) = 0;
  virtual bool is_disabled() const = 0;
  // Disables the host and puts a new scene-change curtain, reporting to this host, into its
  // curtain area.
  virtual CurtainControl* instance_curtain() = 0;

  // For the new-game menu.
  const std::array<OptsVector2i, 11>& colorCombos() const { return menu_color_combos(); }
  std::vector<platform::ImageTextureRef> cloudGrads;
  std::vector<platform::ImageTextureRef> playerColors;

 protected:
  void set_host_disabled(bool disabled) override { set_disabled(disabled); }
};

// Whether a drop-down list below the node is open.
bool has_open_list(const platform::Node& node);

// A window that a menu host opens: a themed panel with an intro transition child (played on start),
// an outro made from it, and its host button, pressed while the window is open.
class MenuWindow : public PanelContainer_Themeable {
 public:
  explicit MenuWindow(std::string name = "MenuWindow");

  // Set by the host before the window enters the tree.
  MenuHost* menuControl = nullptr;
  // The host's button that opened the window; released when the window closes.
  platform::Weak<platform::BaseButton> hostButton;
  platform::Weak<ControlTransition> inAnim;
  std::unique_ptr<ControlTransition> outAnim;
  // True until the intro has ended, and again once the outro has started.
  bool animating = true;

  virtual void set_disabled(bool value) { disabled_ = value; }
  bool is_disabled() const { return disabled_; }
  // The load and save menu offers loading only (from the main menu); other windows ignore it.
  virtual void set_load_only(bool /*on*/) {}

  // Clears the host's menu, releases the host button, and goes: at once during the intro, else
  // with the outro.
  virtual void close();
  bool is_closing() const { return closing_; }
  // The intro's callback.
  virtual void _display(ControlTransition* transition);

 protected:
  void _ready() override;
  // The key that leaves the window ("ui_cancel"; the in-game menu's is "game_menu"), and what its
  // release does (close the window). The key acts only when it went down over the window itself:
  // a press that closes an open drop-down list is that list's, and so is its release.
  void _input(const platform::InputEvent& event) override;
  virtual const char* leave_action() const { return "ui_cancel"; }
  virtual void leave() { close(); }

 private:
  bool disabled_ = false;
  bool closing_ = false;
  bool leaveArmed_ = false;
};

}  // namespace qv
