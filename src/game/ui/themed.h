#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/picture.h"

namespace qv {

class ControlTransition;
class Game;

// The panel every window stands on: one laid-out child over the window background of the current
// theme. Layouts put it into the group "interface_themeable", on which the settings call
// change_theme when the theme changes.
class PanelContainer_Themeable : public platform::PanelContainer {
 public:
  explicit PanelContainer_Themeable(std::string name = "PanelContainer_Themeable");

  // The background becomes the window background of the settings' current theme: the plain one,
  // or the highlighted one for a highlighted panel (an alert), which stays highlighted through
  // theme changes and through moving in and out of the tree (as its transitions do).
  virtual void change_theme(int oldTheme, int newTheme);
  void set_highlighted(bool value);
  bool is_highlighted() const { return highlighted_; }
  // The style box of the background by name (window backgrounds from the game's styles).
  void set_background(const std::string& styleName);
  const std::string& get_background() const { return background_; }
  std::string_view get_theme_type() const override { return "PanelContainer"; }

  // The window's compact form, for rooms too small for its regular one (the smallest window
  // sizes): set by the layout that builds the window, it switches the window's sizes and spacings
  // between the two forms. None: the window has one form only.
  std::function<void(bool compact)> compactForm;
  // Takes the regular form when it fits `room`, else the compact one. Window areas call it as
  // they lay their windows out.
  void fit_room(glm::vec2 room);
  bool is_compact() const { return compact_; }

 protected:
  void _enter_tree() override;

 private:
  std::string background_;
  bool highlighted_ = false;
  bool compact_ = false;
};

// The area a host centres its windows or dialogs in: each themed panel in it takes the form that
// fits the area before it is centred, and stays inside the area's top left corner when even that
// is too large. The area takes the room its anchors or its container give it, whatever the size of
// the windows in it.
class WindowArea : public platform::CenterContainer {
 public:
  explicit WindowArea(std::string name = "WindowArea") : platform::CenterContainer(std::move(name)) {}
  glm::vec2 get_minimum_size() const override { return {0.0f, 0.0f}; }

 protected:
  void _sort_children() override;
};

// The framed icon button of the build window: a push button with a framed look in one of eight
// colour sets, a picture ("Icon"), a selection marker ("FrameSelector", animations "Intro" and
// "Outtro" of frames 0 to 7) and a transition that changes its look.
class FrameButton : public platform::Button {
 public:
  static constexpr int FRAME_BUTTON_BLUE = 0;
  static constexpr int FRAME_BUTTON_PURPLE = 1;
  static constexpr int FRAME_BUTTON_YELLOW = 2;
  static constexpr int FRAME_BUTTON_GREEN = 3;
  static constexpr int FRAME_BUTTON_ORANGE = 4;
  static constexpr int FRAME_BUTTON_RED = 5;
  static constexpr int FRAME_BUTTON_GRAY = 6;
  static constexpr int FRAME_BUTTON_CYAN = 7;
  static constexpr int SELECTOR_FULL_FRAME = 7;

  explicit FrameButton(std::string name = "FrameButton");

  platform::TextureRect* iconDisplay = nullptr;
  platform::AnimatedSprite* selector = nullptr;
  // Makes the transition that changes the look (the layout's transition scene).
  std::function<std::unique_ptr<ControlTransition>()> transitionEffect;
  // The transition changing the look now (none once it has ended).
  platform::Weak<ControlTransition> anim;

  void set_display(platform::ImageTextureRef picture);
  int get_frame_set() const { return frameSet_; }
  const platform::ImageTextureRef& get_display() const { return display_; }
  void set_selected(bool value, bool animate = true);
  bool is_selected() const { return selected_; }
  // Changes the look through transitionEffect: a copy of the button as it looks now goes out, the
  // button (with whatever look the caller gives it right after this call) comes in.
  void transition(platform::Node* container = nullptr, bool play = true);

  // The three styles of a set for the normal, hover and pressed states of `button` (and the gray
  // set's normal one for its disabled state).
  static void set_frame(platform::Button& button, int set);
  void set_frame_blue(platform::Button& b) { set_frame(b, FRAME_BUTTON_BLUE); }
  void set_frame_purple(platform::Button& b) { set_frame(b, FRAME_BUTTON_PURPLE); }
  void set_frame_yellow(platform::Button& b) { set_frame(b, FRAME_BUTTON_YELLOW); }
  void set_frame_green(platform::Button& b) { set_frame(b, FRAME_BUTTON_GREEN); }
  void set_frame_orange(platform::Button& b) { set_frame(b, FRAME_BUTTON_ORANGE); }
  void set_frame_red(platform::Button& b) { set_frame(b, FRAME_BUTTON_RED); }
  void set_frame_gray(platform::Button& b) { set_frame(b, FRAME_BUTTON_GRAY); }
  void set_frame_cyan(platform::Button& b) { set_frame(b, FRAME_BUTTON_CYAN); }
  // The style names of a set: normal, hover, pressed.
  static std::array<std::string, 3> frame_style_names(int set);

  // The marker's animation-finished notice.
  void _on_selector_finished();

 private:
  platform::ImageTextureRef display_;
  bool selected_ = false;
  int frameSet_ = FRAME_BUTTON_GRAY;
};

// An image button with a normal and a toggled set of five pictures and a tinted "Icon" child.
class ToggleButton : public platform::TextureButton {
 public:
  explicit ToggleButton(std::string name = "ToggleButton");

  platform::ImageTextureRef normal_normal, normal_pressed, normal_hover, normal_disabled, normal_focused;
  platform::Color normal_modulation{0.8f, 0.8f, 0.8f, 1.0f};
  platform::ImageTextureRef toggled_normal, toggled_pressed, toggled_hover, toggled_disabled, toggled_focused;
  platform::Color toggled_modulation{1.0f, 1.0f, 1.0f, 1.0f};

  void set_button_icon(platform::ImageTextureRef picture);
  platform::ImageTextureRef get_button_icon() const;
  virtual void set_toggle(bool value);
  bool is_toggle() const { return isToggle_; }
  virtual void set_toggled(bool value);
  bool is_toggled() const { return toggled_; }
  platform::TextureRect* icon() const;

 protected:
  void _enter_tree() override;
  void _pressed() override;
  // The pictures and tint of the state `toggledLook`.
  void apply_look(bool toggledLook);
  void apply_pictures(const platform::ImageTextureRef& normal, const platform::ImageTextureRef& pressed,
                      const platform::ImageTextureRef& hover, const platform::ImageTextureRef& disabled,
                      const platform::ImageTextureRef& focused);
  bool isToggle_ = false;
  bool toggled_ = false;
};

// A toggle button with a third state, "triggled", after toggled; each state has its tooltip.
class TriStateButton : public ToggleButton {
 public:
  explicit TriStateButton(std::string name = "TriStateButton");

  platform::ImageTextureRef tri_normal, tri_pressed, tri_hover, tri_disabled, tri_focused;
  std::string normal_tooltip;
  std::string toggled_tooltip;
  std::string triggled_tooltip;

  void set_toggled(bool value) override;
  void set_triggled(bool value);
  bool is_triggled() const { return triggled_; }

 protected:
  void _enter_tree() override;
  void _pressed() override;

 private:
  void show_tooltip(const std::string& key);
  bool triggled_ = false;
};

// The end-turn button: toggled (and disabled) from the end of a turn until the next local turn;
// while toggled, enabling it has no effect.
class TurnButton : public ToggleButton {
 public:
  explicit TurnButton(std::string name = "TurnButton");

  // The match root; found at "/root/Game" when it enters the tree and none is set.
  Game* game = nullptr;

  void set_toggled(bool value) override;
  void set_disabled(bool value) override;

 protected:
  void _enter_tree() override;
  void _pressed() override;
};

}  // namespace qv
