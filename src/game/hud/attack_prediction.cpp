/*
 * Builds a two-half panel, fills each half through the setters, and wipes it in and out. The
 * constructor prepares one wipe in anim_, and the setters tint it. Entering the tree copies it
 * into outAnim_ for the closing and hands the first over to playback, so sides set before then
 * colour both wipes. The opening and closing flags decide whether close() drops the panel at once
 * or plays the copy in reverse.
 */
#include "game/hud/attack_prediction.h"

#include <cmath>

#include "game/foundation/qv.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/ui/control_transition.h"
#include "platform/ui/containers.h"

namespace qv {

namespace {

// One half: the framed unit picture and the value beside it.
void add_half(platform::Control& parent, const char* name, float x, FramePicture*& frame, platform::Label*& value) {
  // The parent owns the half and everything in it; frame and value come back as plain pointers
  // that hold only as long as the panel does.
  auto half = std::make_unique<platform::Control>(name);
  half->set_offsets(x, 0.0f, x + AttackPrediction::HALF_WIDTH, AttackPrediction::HEIGHT);
  half->set_mouse_filter(platform::MouseFilter::Ignore);
  platform::Control* h = parent.add_child(std::move(half));
  auto f = std::make_unique<FramePicture>("IconFrame");
  f->set_offsets(0.0f, 0.0f, AttackPrediction::HEIGHT, AttackPrediction::HEIGHT);
  frame = h->add_child(std::move(f));
  auto icon = std::make_unique<platform::TextureRect>("Icon");
  icon->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // Insets from the frame's edges: with a 40 by 40 frame the picture gets 30 by 30.
  icon->set_offsets(5.0f, 5.0f, -5.0f, -5.0f);
  icon->set_expand(true);
  icon->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  icon->set_mouse_filter(platform::MouseFilter::Ignore);
  frame->add_child(std::move(icon));
  auto label = std::make_unique<platform::Label>("Value", "0");
  // Runs from 42 to 64 within the half, so the number has 22 units of width.
  label->set_offsets(AttackPrediction::HEIGHT + 2.0f, 0.0f, AttackPrediction::HALF_WIDTH, AttackPrediction::HEIGHT);
  label->set_valign(platform::VAlign::Center);
  label->set_font_color({1.0f, 0.3f, 0.25f, 1.0f});
  label->set_outline(2.0f, {0.0f, 0.0f, 0.0f, 1.0f});
  value = h->add_child(std::move(label));
}

}  // namespace

AttackPrediction::AttackPrediction(Game* match) : platform::Control("AttackPrediction"), game(match) {
  set_mouse_filter(platform::MouseFilter::Ignore);
  set_size({2.0f * HALF_WIDTH, HEIGHT});
  auto inside = std::make_unique<platform::Control>("Contents");
  inside->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  inside->set_mouse_filter(platform::MouseFilter::Ignore);
  contents = add_child(std::move(inside));
  add_half(*contents, "AttackerPanel", 0.0f, attackerFrame, attackerValue);
  add_half(*contents, "DefenderPanel", HALF_WIDTH, defenderFrame, defenderValue);
  anim_ = std::make_unique<ControlTrans_ContraWipe>(true, "ControlTrans_ContraWipe");
  anim_->length = WIPE_LENGTH;
  anim_->set_edge_size(0.2f);
  anim_->set_mouse_filter(platform::MouseFilter::Ignore);
}

AttackPrediction::~AttackPrediction() = default;

void AttackPrediction::set_attacker(int player, int unitType, int loss) { fill(true, player, unitType, loss); }

void AttackPrediction::set_defender(int player, int unitType, int loss) { fill(false, player, unitType, loss); }

void AttackPrediction::fill(bool attacker, int player, int unitType, int loss) {
  FramePicture* frame = attacker ? attackerFrame : defenderFrame;
  platform::Label* value = attacker ? attackerValue : defenderValue;
  if (auto* icon = frame->get_node_as<platform::TextureRect>("Icon")) icon->set_texture(hud_picture(QV::unit_icons(unitType).path()));
  // A loss of 3 reads "-3"; zero or a negative loss reads "0".
  value->set_text(std::to_string(loss > 0 ? -loss : 0));
  const Player* owner = game ? game->get_player(player) : nullptr;
  // Without a match or a matching player, -1 goes to both the frame and the colour lookups.
  const int colour = owner ? owner->color : -1;
  frame->set_frame(QV::get_player_frame(colour, false).path());
  // The attacker's colour leads the wipe, the defender's follows.
  if (anim_) {
    if (attacker) anim_->set_edge_color(QV::get_player_color(colour));
    else anim_->set_color2(QV::get_player_color(colour));
  }
}

void AttackPrediction::_enter_tree() {
  platform::Control::_enter_tree();
  set_process(true);
  // Placed before the wipe starts, so the panel does not first show at its default position.
  place();
  // anim_ is gone after the first entry, so entering the tree again plays no second opening.
  if (!anim_) return;
  // The copy must be taken before the move below empties anim_, and after the setters have
  // coloured it.
  outAnim_ = anim_->duplicate();
  std::unique_ptr<ControlTrans_ContraWipe> wipe = std::move(anim_);
  // The wipe may outlive the panel, so its callback checks a weak reference instead of using a
  // bare this.
  platform::Weak<AttackPrediction> self(this);
  wipe->set_callback(MethodRef(this, "_on_display", [self](const MethodArgs&) {
    if (AttackPrediction* panel = self.get()) panel->_on_display();
  }));
  wipe->set_control(contents, this, -1, 2.0f * HALF_WIDTH, HEIGHT);
  running_ = platform::Weak<ControlTransition>(ControlTransition::play_owned(std::move(wipe)));
  // With no wipe left running, the flag is cleared here so that a later close() does not take the
  // cut-short path.
  if (running_.get() == nullptr) opening = false;
}

void AttackPrediction::_on_display() {
  opening = false;
  running_.reset();
}

void AttackPrediction::close() {
  // Repeated calls do nothing, so the panel is closed only once.
  if (closing) return;
  closing = true;
  if (opening) {
    // Still wiping in: gone at once, without a closing wipe.
    if (ControlTransition* wipe = running_.get()) {
      // The callback is emptied first, so stopping the wipe cannot report a finished opening.
      wipe->set_callback(MethodRef());
      wipe->pause();
    }
    if (is_inside_tree()) queue_free();
    return;
  }
  // The closing wipe needs its unused copy and the contents directly under this panel; otherwise
  // the panel goes without one.
  if (!outAnim_ || contents == nullptr || contents->get_parent() != this) {
    if (is_inside_tree()) queue_free();
    return;
  }
  std::unique_ptr<ControlTransition> wipe = std::move(outAnim_);
  wipe->set_reverse(true);
  wipe->reattach = false;
  platform::Weak<AttackPrediction> self(this);
  wipe->set_callback(MethodRef(this, "queue_free", [self](const MethodArgs&) {
    if (AttackPrediction* panel = self.get(); panel && !panel->is_queued_for_deletion()) panel->queue_free();
  }));
  wipe->set_control(contents, this, -1, 2.0f * HALF_WIDTH, HEIGHT);
  running_ = platform::Weak<ControlTransition>(ControlTransition::play_owned(std::move(wipe)));
  // If no wipe is running after the start, the panel is queued here, unless the callback has
  // already done so.
  if (running_.get() == nullptr && is_inside_tree() && !is_queued_for_deletion()) queue_free();
}

void AttackPrediction::place() {
  if (tile == nullptr) return;
  const glm::vec3 at = tile->get_world_loc_3d() + glm::vec3(static_cast<float>(QV::TILE_HALF_WIDTH), 0.0f, 0.0f);
  const std::optional<glm::vec2> screen = screen_point(game, dynamic_cast<const platform::Control*>(get_parent()), at);
  // A tile without a screen point leaves the panel at its last position.
  if (!screen) return;
  // Rounded to whole units: a point at (300.4, 200) gives 276.4 and 180, so wanted is (276, 180).
  wanted = {std::round(screen->x - 24.0f), std::round(screen->y - HEIGHT / 2.0f)};
  // wanted keeps the place beside the tile even when keepClear shifts the panel, so each frame
  // starts from the tile and shifts do not add up.
  set_position(keepClear ? keepClear({wanted, {2.0f * HALF_WIDTH, HEIGHT}}) : wanted);
}

void AttackPrediction::_process(double /*delta*/) { place(); }

}  // namespace qv
