#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/scene_loader.h"
#include "game/generation/board_hosts.h"
#include "game/ui/control_transition.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/range.h"

namespace qv {

class DialogHost;
class Game;

// The panel that covers the whole screen while scenes change and while a match loads. It closes
// over the screen with blinds and then switches scenes (leaving a match only once every worker of
// the match has stopped), shows the loading driver's section label and progress bar, or the
// maker's logo when the main menu comes up, and is taken away with blinds or, at the program's
// first start, a wipe, handing a pending error to its host when it has gone.
//
// The three kinds (made by make_curtain_control and its callers):
// - scene-change curtain (fadeIn): put by a menu host into its "CurtainArea"; it closes, switches,
//   and goes with the old scene, or is taken away by error_out when the switch fails;
// - main-menu curtain (gameIntro, and initialIntro at the first start): reveals the menu by itself;
// - loading curtain of a match (neither): the loading driver fills it and calls close.
class CurtainControl : public platform::ColorRect, public LoadingCurtain, public SceneCurtain {
 public:
  static constexpr double gameIntroDelay = 2.0;
  // The curtain's own colour.
  static constexpr platform::Color CURTAIN_COLOR{0.02f, 0.03f, 0.07f, 1.0f};

  explicit CurtainControl(std::string name = "CurtainControl");
  ~CurtainControl() override;

  // --- settings of the scene that holds the curtain ---
  bool fadeIn = true;
  bool gameIntro = false;
  bool initialIntro = false;
  std::vector<platform::Color> colors{{1.0f, 1.0f, 0.0f, 1.0f}};

  // --- fields ---
  // The host that shows errors and made the curtain; null for none.
  DialogHost* menuControl = nullptr;
  void set_menu_control(DialogHost* host);
  std::string savedFilename;
  int giCount = 0;
  double giDelay = 0.0;
  platform::Label* label = nullptr;
  platform::ProgressBar* progress = nullptr;
  // The inner box that holds the label and the bar.
  platform::Control* box = nullptr;
  // The blinds that close over the screen (the layout's "Curtain_Blinds"); outAnim is its copy.
  std::unique_ptr<ControlTrans_Blinds> inAnim;
  std::unique_ptr<ControlTransition> outAnim;
  platform::Weak<ControlTransition> giAnim;
  std::string error;

  // --- LoadingCurtain ---
  void set_label(const std::string& text) override;
  void set_progress(double percent) override;
  // Takes the curtain away, revealing the scene under it.
  void close() override;

  // --- SceneCurtain ---
  // Keeps the message, takes the curtain away and then shows it in the host.
  void error_out(const std::string& message) override;
  void set_initial_intro(bool on) override { initialIntro = on; }
  void set_error(const std::string& message) override { error = message; }

  // Removes the label and the bar and shows the maker's logo, centred and keeping its aspect.
  void display_logo();
  platform::TextureRect* logo() const;

  // States, for the menus and tests.
  bool is_covering() const { return covered_; }
  bool is_closing() const { return closing_; }
  // Frames spent waiting for the match's workers before leaving it.
  int waited_frames() const { return waited_; }

  // Handlers of the transitions' ends.
  void _on_covered(ControlTransition* transition);
  void _on_gone(ControlTransition* transition);

  std::string_view get_theme_type() const override { return "CurtainControl"; }

 protected:
  void _ready() override;
  void _process(double delta) override;

 private:
  void scene_change_step();
  void intro_step(double delta);
  platform::Color random_color() const;
  // The reveal: `transition` played reversed over the curtain, which goes with it.
  void reveal(std::unique_ptr<ControlTransition> transition);
  void show_pending_error();
  Game* running_match() const;

  platform::Weak<platform::Object> hostLife_;
  std::unique_ptr<ControlTransition> introChoice_;
  bool covered_ = false;
  bool closing_ = false;
  bool switchAsked_ = false;
  int waited_ = 0;
};

// The curtain as the layouts place it:
//   CurtainControl          dark, full screen, stops the pointer
//     Box (centre)          Label, ProgressBar (0..100)
//   with the blinds that close it ("Curtain_Blinds") held in inAnim.
std::unique_ptr<CurtainControl> make_curtain_control(bool fadeIn, bool gameIntro = false, bool initialIntro = false);
// The blinds that close the curtain over the screen and take it away ("Curtain_Blinds", 0.6 s).
std::unique_ptr<ControlTrans_Blinds> make_curtain_blinds();
// The wipe of the first reveal ("Curtain_Wipe").
std::unique_ptr<ControlTrans_Wipe> make_curtain_wipe();
// The maker's logo picture ("OSKLogo").
platform::ImageTextureRef curtain_logo_picture();

// Puts the loading curtain of a match under "HUDLayer/CurtainArea" of the match root (making the
// layer and the area when they are missing) and returns it.
CurtainControl* add_loading_curtain(platform::Node& matchRoot);

}  // namespace qv
