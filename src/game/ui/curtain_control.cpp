/*
 * Runs the panel that hides the screen during scene changes and match loading. The flags fadeIn
 * and gameIntro pick the mode in _ready: the first closes the blinds, whose end leads through
 * _on_covered to scene_change_step; the second lets intro_step count frames and then uncover the
 * scene; with neither, the curtain stands still until close is called. Both close and intro_step
 * uncover through reveal, which sets closing_ so that a second close is ignored. A stored error
 * reaches the host from _on_gone, after the transition has ended.
 */
#include "game/ui/curtain_control.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/foundation/music.h"
#include "game/match/game.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_random.h"
#include "platform/core/scene_tree.h"
#include "platform/io/log.h"

namespace qv {

using platform::Control;

// PauseMode::Process keeps _process running while the tree is paused, so the curtain can still
// finish its steps then.
CurtainControl::CurtainControl(std::string name) : platform::ColorRect(std::move(name), CURTAIN_COLOR) {
  set_pause_mode(platform::PauseMode::Process);
}

CurtainControl::~CurtainControl() = default;

// hostLife_ watches the object behind the host, because menuControl is a plain pointer that can't
// tell whether the host still exists. show_pending_error checks both, so change the host here
// rather than by writing the field.
void CurtainControl::set_menu_control(DialogHost* host) {
  menuControl = host;
  hostLife_ = host ? platform::Weak<platform::Object>(&host->host_object()) : platform::Weak<platform::Object>();
}

void CurtainControl::set_label(const std::string& text) {
  if (label) label->set_text(text);
}

void CurtainControl::set_progress(double percent) {
  if (progress) progress->set_value(percent);
}

// An empty list gives yellow. The early return also protects the range below: both of its ends are
// inclusive, and size() - 1 would wrap round to a huge index for an empty list.
platform::Color CurtainControl::random_color() const {
  if (colors.empty()) return {1.0f, 1.0f, 0.0f, 1.0f};
  std::uniform_int_distribution<std::size_t> pick(0, colors.size() - 1);
  return colors[pick(ui_random())];
}

Game* CurtainControl::running_match() const {
  const platform::SceneTree* tree = get_tree();
  return tree ? tree->get_root()->get_node_as<Game>("Game") : nullptr;
}

// outAnim has to be copied from inAnim before inAnim is moved into the tree, which leaves that
// field null. With blinds, a scene-change curtain waits for _on_covered; without them it counts as
// covered at once.
void CurtainControl::_ready() {
  if (!outAnim) {
    if (inAnim) outAnim = inAnim->duplicate();
    else outAnim = make_curtain_blinds();
  }
  outAnim->set_mouse_filter(platform::MouseFilter::Stop);
  outAnim->set_pause_mode(platform::PauseMode::Process);
  if (fadeIn && inAnim) {
    inAnim->set_edge_color(random_color());
    inAnim->set_mouse_filter(platform::MouseFilter::Stop);
    inAnim->set_pause_mode(platform::PauseMode::Process);
    inAnim->playOnStart = true;
    inAnim->set_callback(MethodRef(this, "_on_covered", &CurtainControl::_on_covered));
    add_child(std::move(inAnim));
  } else if (fadeIn) {
    covered_ = true;
  }
  set_process(gameIntro || (fadeIn && covered_));
}

void CurtainControl::_on_covered(ControlTransition* /*transition*/) {
  covered_ = true;
  platform::SceneTree* tree = get_tree();
  if (!tree) return;
  // closing_ is tested when the deferred call runs, not when it is queued: a close that comes in
  // between must not have its set_process(false) undone.
  tree->call_deferred(*this, [this] {
    if (!closing_) set_process(true);
  });
}

// fadeIn wins when both flags are set; intro_step is then not run.
void CurtainControl::_process(double delta) {
  if (gameIntro && !fadeIn) {
    intro_step(delta);
    return;
  }
  if (fadeIn && covered_) scene_change_step();
}

// Runs each frame until the switch has been asked for. With no match running the target is the
// game scene; with one running, a savedFilename leads to the game scene again and an empty one to
// the main menu.
void CurtainControl::scene_change_step() {
  if (switchAsked_ || closing_) return;
  platform::SceneTree* tree = get_tree();
  SceneLoader* loader = SceneLoader::of(tree);
  if (!loader) {
    platform::log_line("CurtainControl: no scene switcher");
    set_process(false);
    return;
  }
  Game* game = running_match();
  std::string path = SceneLoader::SCENE_GAME;
  if (game) {
    // Leaving a match: cancel its workers and ask again next frame until all have stopped.
    ++waited_;
    if (!game->finish_threads()) return;
    if (savedFilename.empty()) path = SceneLoader::SCENE_MAIN_MENU;
  }
  // Both are set before the loader is called. error_out clears switchAsked_, and setting it
  // afterwards would overwrite that if the loader reported a failure during the call.
  set_process(false);
  switchAsked_ = true;
  platform::Node* scene = tree->get_current_scene();
  if (!scene) {
    // With no current scene, the loader gets the curtain's topmost ancestor below the root.
    scene = this;
    while (scene->get_parent() && scene->get_parent() != tree->get_root()) scene = scene->get_parent();
  }
  loader->initiate_load_scene(scene, path, this, savedFilename);
}

// Spreads the reveal over several frames through giCount: 0 lets the first frame pass without
// counting its delta, 1 picks the transition, 2 plays it. Without initialIntro these are frames
// one, two and three. With it, state 1 first gathers giDelay up to gameIntroDelay, about 125
// frames of 0.016 s, and the frame that reaches the limit goes straight on to the choice.
void CurtainControl::intro_step(double delta) {
  if (giCount == 0) {
    giCount = 1;
    return;
  }
  if (initialIntro && giDelay < gameIntroDelay) {
    giDelay += delta;
    if (giDelay < gameIntroDelay) return;
  }
  if (giCount == 1) {
    // The later intros take outAnim itself and leave it null. Should close come before the next
    // frame, reveal makes new blinds.
    if (initialIntro) introChoice_ = make_curtain_wipe();
    else introChoice_ = std::move(outAnim);
    giCount = 2;
    return;
  }
  // Seeded before reveal, which may draw the edge colour from this generator. The cast keeps the
  // low 32 bits of the clock count.
  seed_ui_random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  set_process(false);
  reveal(std::move(introChoice_));
}

// Reverse playback with reattach off marks the transition as an outro, the same pair of settings
// the dialog code tests for. All settings are made before play_owned takes over the ownership.
void CurtainControl::reveal(std::unique_ptr<ControlTransition> transition) {
  closing_ = true;
  if (!transition) transition = make_curtain_blinds();
  if (auto* wipe = dynamic_cast<ControlTrans_Wipe*>(transition.get())) wipe->set_edge_color(random_color());
  transition->set_reverse(true);
  transition->reattach = false;
  transition->set_mouse_filter(platform::MouseFilter::Stop);
  transition->set_pause_mode(platform::PauseMode::Process);
  transition->set_callback(MethodRef(this, "_on_gone", &CurtainControl::_on_gone));
  transition->set_control(this);
  // The curtain covers the whole of its area, and so does the transition that stands in for it.
  transition->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // Taken here because the move in the next statement empties the pointer.
  giAnim = platform::Weak<ControlTransition>(transition.get());
  if (!ControlTransition::play_owned(std::move(transition))) {
    // Standing nowhere: nothing to reveal, the error still has to be shown.
    show_pending_error();
  }
}

void CurtainControl::close() {
  if (closing_) return;
  if (running_match()) {
    if (Music* music = Music::find(*this)) music->play_game();
  }
  set_process(false);
  reveal(std::move(outAnim));
}

// switchAsked_ is cleared because the request has failed. If the curtain is already closing, close
// returns at once and the new message waits in the field for _on_gone.
void CurtainControl::error_out(const std::string& message) {
  error = message;
  switchAsked_ = false;
  close();
}

void CurtainControl::_on_gone(ControlTransition* /*transition*/) {
  // Debug line: the scene under the curtain takes the pointer from now on.
  platform::log_line("Curtain gone");
  show_pending_error();
}

// The message is moved to a local and the field cleared before the host is called, so it is shown
// once even if that call leads back here. If the host no longer exists, the message is dropped.
void CurtainControl::show_pending_error() {
  if (error.empty()) return;
  const std::string message = std::move(error);
  error.clear();
  if (menuControl && hostLife_.is_valid()) menuControl->error(message);
}

platform::TextureRect* CurtainControl::logo() const { return get_node_as<platform::TextureRect>("OSKLogo"); }

void CurtainControl::display_logo() {
  if (box) {
    if (platform::Node* parent = box->get_parent()) {
      std::unique_ptr<platform::Node> gone = parent->remove_child(box);
      if (platform::SceneTree* tree = get_tree()) {
        // A captured unique_ptr would make the lambda move-only, so a shared_ptr holds it. The box
        // is freed when the deferred call runs or, without a tree, at the end of the enclosing
        // block.
        auto holder = std::make_shared<std::unique_ptr<platform::Node>>(std::move(gone));
        tree->call_deferred([holder] { holder->reset(); });
      }
    }
    box = nullptr;
    // Both stood inside the box and would dangle. Null turns set_label and set_progress into calls
    // without effect.
    label = nullptr;
    progress = nullptr;
  }
  if (logo()) return;
  auto picture = std::make_unique<platform::TextureRect>("OSKLogo");
  picture->set_texture(curtain_logo_picture());
  picture->set_expand(true);
  picture->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  // A 200 x 200 square in the middle of the screen.
  picture->set_anchors_and_offsets_preset(platform::LayoutPreset::Center);
  picture->set_offsets(-100.0f, -100.0f, 100.0f, 100.0f);
  picture->set_mouse_filter(platform::MouseFilter::Ignore);
  // Index 0 places the logo before the other children, so they are drawn over it.
  add_child(std::move(picture), 0);
}

// CurtainControl          dark, full screen, stops the pointer, keeps running while paused
//   Box (CenterContainer)
//     Content (column)    Label (centred), ProgressBar 0..100, 420 wide
// inAnim: the blinds of make_curtain_blinds
std::unique_ptr<CurtainControl> make_curtain_control(bool fadeIn, bool gameIntro, bool initialIntro) {
  auto curtain = std::make_unique<CurtainControl>();
  curtain->fadeIn = fadeIn;
  curtain->gameIntro = gameIntro;
  curtain->initialIntro = initialIntro;
  curtain->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  curtain->set_mouse_filter(platform::MouseFilter::Stop);
  auto center = std::make_unique<platform::CenterContainer>("Box");
  center->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  center->set_mouse_filter(platform::MouseFilter::Ignore);
  auto* content = center->add_child(std::make_unique<platform::VBoxContainer>("Content"));
  content->add_constant_override("separation", 10.0f);
  content->set_custom_minimum_size({420.0f, 0.0f});
  // label, progress and box are plain pointers into the node tree that the curtain owns; they are
  // valid only while the box stays in it.
  curtain->label = content->add_child(std::make_unique<platform::Label>("Label"));
  curtain->label->set_align(platform::HAlign::Center);
  curtain->label->set_font_color({0.85f, 0.9f, 1.0f, 1.0f});
  curtain->progress = content->add_child(std::make_unique<platform::ProgressBar>("ProgressBar"));
  curtain->progress->set_max(100.0);
  curtain->box = curtain->add_child(std::move(center));
  // Made for all three kinds. Without fadeIn, _ready doesn't play it and only copies it into
  // outAnim.
  curtain->inAnim = make_curtain_blinds();
  return curtain;
}

// One set of values serves both directions, since reveal reverses whatever transition it gets.
std::unique_ptr<ControlTrans_Blinds> make_curtain_blinds() {
  auto blinds = std::make_unique<ControlTrans_Blinds>(true, "Curtain_Blinds");
  blinds->length = 0.6;
  blinds->set_num_blades(8);
  blinds->set_edge_size(0.04f);
  blinds->set_leading_fade(0.02f);
  return blinds;
}

std::unique_ptr<ControlTrans_Wipe> make_curtain_wipe() {
  auto wipe = std::make_unique<ControlTrans_Wipe>(true, "Curtain_Wipe");
  wipe->length = 1.0;
  wipe->set_edge_size(0.03f);
  wipe->set_leading_fade(0.05f);
  wipe->set_trailing_fade(0.1f);
  wipe->set_offset(0.2f);
  return wipe;
}

// The maker's mark: a yellow hexagon ring round a blue hexagon, on transparency.
platform::ImageTextureRef curtain_logo_picture() {
  // Drawn on the first call and shared by later ones; a local static is initialised once, even
  // with several threads.
  static const platform::ImageTextureRef picture = [] {
    constexpr int size = 256;
    platform::Image image(size, size);
    const auto hex_distance = [](float x, float y) {
      // Distance to the centre in the hexagon's own measure: 1 on the edge of a flat-topped hexagon.
      const float ax = std::abs(x);
      const float ay = std::abs(y);
      // The divisors are half the root of 3 and the root of 3. The corner (1, 0) gives max(0, 1) =
      // 1 and the middle of the top edge (0, 0.866) gives max(1, 0.5) = 1.
      return std::max(ay / 0.8660254f, (ax + ay / 1.7320508f));
    };
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // The half pixel samples pixel centres and keeps the picture symmetric: column 0 gives
        // -0.996 and column 255 gives 0.996.
        const float u = (static_cast<float>(x) + 0.5f) / (size / 2.0f) - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / (size / 2.0f) - 1.0f;
        const float d = hex_distance(u, v);
        // Pixel (240, 128) has u = 0.879, v = 0.004 and d = 0.881, so it turns yellow. Distances
        // between 0.68 and 0.8, and those above 0.95, match no branch and leave the pixel unset.
        if (d <= 0.95f && d >= 0.8f) image.set_pixel(x, y, {255, 215, 40, 255});
        else if (d < 0.62f) image.set_pixel(x, y, {40, 110, 230, 255});
        else if (d < 0.68f && d >= 0.62f) image.set_pixel(x, y, {150, 200, 255, 255});
      }
    }
    return platform::ImageTexture::from_image(std::move(image));
  }();
  return picture;
}

CurtainControl* add_loading_curtain(platform::Node& matchRoot) {
  platform::Node* layer = matchRoot.get_node("HUDLayer");
  if (!layer) layer = matchRoot.add_child(std::make_unique<platform::UiLayer>("HUDLayer", 1));
  auto* area = dynamic_cast<Control*>(layer->get_node("CurtainArea"));
  if (!area) {
    auto made = std::make_unique<Control>("CurtainArea");
    made->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    // The area fills the screen, so it must let the pointer through when no curtain stands in it.
    made->set_mouse_filter(platform::MouseFilter::Ignore);
    made->set_pause_mode(platform::PauseMode::Process);
    area = layer->add_child(std::move(made));
  }
  return area->add_child(make_curtain_control(false));
}

}  // namespace qv
