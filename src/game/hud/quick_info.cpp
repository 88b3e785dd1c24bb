/*
 * Builds the small badges that float over units and keeps them at their units' screen positions. A
 * badge is laid out once for its kind, then binds to its unit; when the unit is initialized,
 * binding drops icon slots the unit can never use or tints the ornaments. The update functions
 * copy the unit's current values into the pictures and text, and run on a call, not every frame.
 * The layer keeps one badge per unit, found by the unit's address, and each frame has every shown
 * badge compute its anchor before pushing overlapping ones down.
 */
#include "game/hud/quick_info.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/foundation/qv.h"
#include "game/match/arena.h"
#include "game/match/build_item.h"
#include "game/match/command_station.h"
#include "game/match/game.h"
#include "game/match/player.h"
#include "game/match/qvtile.h"
#include "game/match/unit.h"
#include "platform/ui/containers.h"

namespace qv {

namespace {

// With SLOT at 12 these give the full widths: a station's badge is 20 + 24 + 36 + 2 = 82, another
// local unit's 62, and one of kind OTHER 12 + 24 + 12 = 48.
constexpr float RING = 24.0f;
constexpr float BUILD_FRAME = 20.0f;
// Remaining turns from which a build shows orange.
constexpr double MANYTURNS = 20.0;

platform::TextureRect* add_picture(platform::Control& parent, const char* name, std::string_view path, float x,
                                   float y, float size) {
  auto pic = std::make_unique<platform::TextureRect>(name);
  pic->set_texture(hud_picture(path));
  pic->set_expand(true);
  pic->set_mouse_filter(platform::MouseFilter::Ignore);
  pic->set_offsets(x, y, x + size, y + size);
  return parent.add_child(std::move(pic));
}

platform::StyleBoxRef badge_background() {
  static const platform::StyleBoxRef box = [] {
    auto b = std::make_shared<platform::StyleBoxFlat>();
    b->bg_color = {0.04f, 0.06f, 0.1f, 0.75f};
    b->border_color = {0.55f, 0.72f, 0.95f, 0.9f};
    b->set_border_width_all(1.0f);
    return b;
  }();
  return box;
}

// Both side offsets move by the same amount, so the width stays. Null is accepted because
// fit_to_unit() may already have removed the control.
void move_left(platform::Control* c, float by) {
  if (c == nullptr) return;
  c->set_offsets(c->get_offset(platform::SIDE_LEFT) - by, c->get_offset(platform::SIDE_TOP),
                 c->get_offset(platform::SIDE_RIGHT) - by, c->get_offset(platform::SIDE_BOTTOM));
}

// The pointer is taken by reference so that the badge's own field becomes null; later updates test
// that field before they use the icon.
void remove(platform::TextureRect*& c) {
  if (c == nullptr) return;
  // Freed at once: nothing else holds it.
  std::unique_ptr<platform::Node> gone = c->get_parent()->remove_child(c);
  c = nullptr;
}

}  // namespace

// The upper bounds are inclusive: 5 of 10 is orange, 8 of 10 yellow, 9 of 10 green. A maximum of
// zero or less counts as ratio 0 and gives red, which also avoids the division.
platform::Color strength_color(int strength, int maxStrength) {
  const double ratio = maxStrength > 0 ? static_cast<double>(strength) / maxStrength : 0.0;
  if (ratio <= 0.2) return {1.0f, 0.0f, 0.0f, 1.0f};
  if (ratio <= 0.5) return {1.0f, 0.6f, 0.0f, 1.0f};
  if (ratio <= 0.8) return {1.0f, 1.0f, 0.0f, 1.0f};
  return {0.0f, 1.0f, 0.0f, 1.0f};
}

// --- miniframe ---

miniframe::miniframe(std::string name) : FramePicture(std::move(name)) {
  auto pic = std::make_unique<platform::TextureRect>("Icon");
  pic->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  // Insets the picture by 3 on each side so that the frame's edge stays uncovered.
  pic->set_offsets(3.0f, 3.0f, -3.0f, -3.0f);
  pic->set_expand(true);
  pic->set_stretch_mode(platform::TextureRect::Stretch::KeepAspectCentered);
  pic->set_mouse_filter(platform::MouseFilter::Ignore);
  pic->set_visible(false);
  icon = add_child(std::move(pic));
}

void miniframe::set_display(platform::ImageTextureRef picture) {
  display_ = std::move(picture);
  // Reads display_, since the parameter has been moved from by now.
  icon->set_texture(display_);
  icon->set_visible(display_ != nullptr);
}

// --- QuickInfo ---

QuickInfo::QuickInfo(Kind k) : platform::Control("QuickInfo"), kind(k) {
  set_mouse_filter(platform::MouseFilter::Ignore);
  constexpr std::string_view QI = "textures/UI/quickinfo/quickinfo_";
  const std::string qi(QI);
  // The ring starts after whatever stands left of it: the build frame (20), an ornament (12) or
  // nothing.
  const float ringX = kind == STATION ? BUILD_FRAME : kind == OTHER ? SLOT : 0.0f;
  if (kind != OTHER) {
    // Behind the icons: three slots, narrowed by fit_to_unit.
    auto bg = std::make_unique<platform::Panel>("Background");
    bg->add_stylebox_override("panel", badge_background());
    bg->set_mouse_filter(platform::MouseFilter::Ignore);
    // The left edge lies under the middle of the ring, so the strip seems to come out from behind
    // it. The panel is added before the ring and icons for the same reason.
    bg->set_offsets(ringX + RING / 2.0f, 5.0f, ringX + RING + 3.0f * SLOT + 2.0f, RING - 5.0f);
    background = add_child(std::move(bg));
  }
  if (kind == STATION) {
    auto frame = std::make_unique<miniframe>("BuildIndicator");
    frame->set_offsets(0.0f, 2.0f, BUILD_FRAME, 2.0f + BUILD_FRAME);
    buildind = add_child(std::move(frame));
    // For a station both fields point to the same control; the badge's children own it, not these
    // pointers.
    leftind = buildind;
  } else if (kind == OTHER) {
    // The local player's other units have no left ornament.
    leftind = add_picture(*this, "LeftIndicator", qi + "ornament_left", 0.0f, 6.0f, SLOT);
  }
  circleind = add_picture(*this, "circle", qi + "ring", ringX, 0.0f, RING);
  auto text = std::make_unique<platform::Label>("StrengthIndicator", "10");
  text->set_align(platform::HAlign::Center);
  text->set_valign(platform::VAlign::Center);
  text->set_offsets(ringX, 0.0f, ringX + RING, RING);
  text->set_outline(1.0f, {0.0f, 0.0f, 0.0f, 1.0f});
  text->set_font_color({1.0f, 1.0f, 1.0f, 1.0f});
  strength = add_child(std::move(text));
  if (kind == OTHER) {
    rightind = add_picture(*this, "RightIndicator", qi + "ornament_right", ringX + RING, 6.0f, SLOT);
  } else {
    const float x = ringX + RING;
    arrowind = add_picture(*this, "Arrow", qi + "icon_arrow", x, 6.0f, SLOT);
    attackind = add_picture(*this, "Attack", qi + "icon_attack", x + SLOT, 6.0f, SLOT);
    mpaind = add_picture(*this, "MPA", qi + "icon_crates", x + 2.0f * SLOT, 6.0f, SLOT);
    // Both looks are fetched once here, so update_icons() only has to swap references.
    mpaind_reg = hud_picture(qi + "icon_crates");
    mpaind_full = hud_picture(qi + "icon_crates_active");
  }
  const float width = ringX + RING + (kind == OTHER ? SLOT : 3.0f * SLOT + 2.0f);
  set_size({width, RING});
  set_custom_minimum_size({width, RING});
}

void QuickInfo::set_unit(Unit& shown) {
  if (unit.address() != nullptr) return;
  unit = platform::Weak<Unit>(&shown);
  // A game set beforehand, as attach() does, is kept. Outside the tree binding waits for
  // _enter_tree().
  if (game == nullptr) game = shown.get_game();
  if (is_inside_tree()) bind();
}

void QuickInfo::_enter_tree() {
  platform::Control::_enter_tree();
  set_process(true);
  if (unit.get() != nullptr) bind();
}

// May run many times: _process() repeats it until the unit is initialized. bound_ guards the part
// that must happen once, because fit_to_unit() subtracts from the present offsets and size and a
// second run would narrow the badge again.
void QuickInfo::bind() {
  Unit* u = unit.get();
  if (u == nullptr) return;
  // A unit that has not entered the board yet has no type data: the badge waits for it.
  if (!bound_ && u->initialized) {
    bound_ = true;
    if (kind == OTHER) {
      const Player* owner = u->get_player();
      const platform::Color c = QV::get_player_color(owner ? owner->color : -1);
      if (rightind) rightind->set_self_modulate(c);
      if (leftind) leftind->set_self_modulate(c);
    } else {
      fit_to_unit();
    }
  }
  update_display();
  place();
}

// Works from the rightmost slot to the left, and each removal shifts the icons that remain to its
// right. A local non-station unit without MPA or attacks loses 24, so its width goes from 62 to 38
// with the arrow still at 24. Without moves and attacks, the crates shift twice, from 48 to 24.
// The unit must exist, which bind() has checked.
void QuickInfo::fit_to_unit() {
  const Unit* u = unit.get();
  float narrowed = 0.0f;
  if (u->get_max_mpa() <= 0) {
    remove(mpaind);
    narrowed += SLOT;
  }
  if (u->max_attacks <= 0) {
    remove(attackind);
    move_left(mpaind, SLOT);
    narrowed += SLOT;
  }
  if (u->max_moves <= 0) {
    remove(arrowind);
    move_left(mpaind, SLOT);
    move_left(attackind, SLOT);
    narrowed += SLOT;
  }
  if (background != nullptr) {
    background->set_offset(platform::SIDE_RIGHT, background->get_offset(platform::SIDE_RIGHT) - narrowed);
  }
  const glm::vec2 size = get_custom_minimum_size() - glm::vec2(narrowed, 0.0f);
  set_custom_minimum_size(size);
  set_size(size);
}

void QuickInfo::update_display() {
  update_strength();
  if (kind == OTHER) return;
  update_icons();
  if (kind == STATION) update_build();
}

void QuickInfo::update_strength() {
  const Unit* u = unit.get();
  if (u == nullptr) return;
  strength->set_text(std::to_string(u->get_strength()));
  circleind->set_self_modulate(strength_color(u->get_strength(), u->maxStrength));
}

// An action that is used up only hides its icon; the slot stays empty and the others keep their
// places, unlike the removal in fit_to_unit().
void QuickInfo::update_icons() {
  const Unit* u = unit.get();
  if (u == nullptr || kind == OTHER) return;
  if (arrowind) arrowind->set_visible(u->get_moves() > 0);
  if (attackind) attackind->set_visible(u->get_attacks() > 0);
  if (mpaind) {
    mpaind->set_visible(u->get_mpa() > 0);
    // Only a cargo ship switches to the active crates; other types keep the regular picture
    // however much they carry.
    const bool full = u->type == QV::UNIT_CARGOSHIP && u->get_mpa() >= QV::CARGOSHIP_MAX_MPA;
    mpaind->set_texture(full ? mpaind_full : mpaind_reg);
  }
}

void QuickInfo::update_build() {
  const auto* station = dynamic_cast<const CommandStation*>(unit.get());
  if (station == nullptr || buildind == nullptr) return;
  const BuildItem* item = station->get_build();
  // Nothing being built: the icon is cleared and the frame turns gray.
  if (item == nullptr) {
    buildind->set_display(nullptr);
    buildind->set_frame_gray();
    return;
  }
  buildind->set_display(hud_picture(item->get_icon()));
  const double t = item->get_remaining_turns(*station);
  // Zero turns left is green, unless the item is MPA and the station has no room for more, which
  // shows red like a build that never ends. The infinity test must come before the MANYTURNS one,
  // since infinity would pass that too. Otherwise 20 turns is orange and 5 is yellow.
  if (t == 0.0) {
    const bool waits = item->get_type() == QV::UNIT_MPA && station->get_mpa() >= station->get_max_mpa();
    if (waits) buildind->set_frame_red();
    else buildind->set_frame_green();
  } else if (std::isinf(t)) {
    buildind->set_frame_red();
  } else if (t >= MANYTURNS) {
    buildind->set_frame_orange();
  } else {
    buildind->set_frame_yellow();
  }
}

bool QuickInfo::place() {
  const Unit* u = unit.get();
  if (u == nullptr) return false;
  // The point lies a quarter of a tile from the unit along x and 0.45 of a tile along z, both in
  // the negative direction.
  const glm::vec3 at = u->get_global_position() +
                       glm::vec3(static_cast<float>(-0.25 * QV::TILE_WIDTH), 0.0f, static_cast<float>(-0.45 * QV::TILE_HEIGHT));
  const std::optional<glm::vec2> screen = screen_point(game, dynamic_cast<const platform::Control*>(get_parent()), at);
  if (!screen) return false;
  anchor_ = {std::round(screen->x), std::round(screen->y)};
  // This resets any downward shift the layer gave the badge, so place_badges() has to apply its
  // shifts after calling place().
  set_position(anchor_);
  if (const QVTile* tile = u->get_tile(); tile != nullptr && game->get_arena() != nullptr) {
    // A smaller tile y or a larger x gives a higher index: on a map 20 high, tile x 3, y 5 gets
    // 18. A unit without a tile keeps the badge's previous index.
    set_z_index(game->get_arena()->get_map_height() - tile->y + tile->x);
  }
  return true;
}

void QuickInfo::_process(double /*delta*/) {
  if (unit.get() == nullptr) {
    // The unit went without taking its badge along.
    if (!is_queued_for_deletion()) queue_free();
    return;
  }
  if (!bound_) bind();
  // In the match's layer the layer places its badges together.
  else if (dynamic_cast<const QuickInfoLayer*>(get_parent()) == nullptr) place();
}

// --- QuickInfoLayer ---

QuickInfoLayer::QuickInfoLayer(Game& game) : platform::Control("QuickInfo"), game_(&game) {
  set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
  set_mouse_filter(platform::MouseFilter::Ignore);
  set_process(true);
}

void QuickInfoLayer::_process(double /*delta*/) { place_badges(); }

void QuickInfoLayer::place_badges() {
  std::vector<QuickInfo*> shown;
  for (platform::Node* child : get_children()) {
    auto* badge = dynamic_cast<QuickInfo*>(child);
    // place() stands last in the condition because it moves the badge; hidden or dying badges are
    // neither moved nor given room.
    if (badge != nullptr && badge->is_visible() && !badge->is_queued_for_deletion() && badge->place())
      shown.push_back(badge);
  }
  // From the top of the screen down, left to right: each badge goes below any badge placed before
  // it that it would cover.
  std::sort(shown.begin(), shown.end(), [](const QuickInfo* a, const QuickInfo* b) {
    const glm::vec2 pa = a->get_anchor();
    const glm::vec2 pb = b->get_anchor();
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
  });
  std::vector<platform::Rect2> placed;
  placed.reserve(shown.size());
  for (QuickInfo* badge : shown) {
    const glm::vec2 size = badge->get_size();
    glm::vec2 at = badge->get_anchor();
    // Each step moves below the rectangle that was hit, so none is hit twice and placed.size()
    // moves plus one final test are enough. Take badges 24 high in one column with anchors at 100,
    // 110, 112 and 114: the second goes to 125 and the third to 150. The fourth also reaches 150,
    // but 175 would be 61 below its anchor, over MAX_SHIFT, so it stays at 150 and overlaps.
    for (std::size_t tries = 0; tries <= placed.size(); ++tries) {
      const platform::Rect2 mine{at, size};
      const auto hit = std::find_if(placed.begin(), placed.end(), [&](const platform::Rect2& r) { return r.intersects(mine); });
      if (hit == placed.end()) break;
      const float below = hit->position.y + hit->size.y + 1.0f;
      // The shift is measured from the anchor, not from the last step, so several small moves
      // cannot add up past the limit.
      if (below - badge->get_anchor().y > MAX_SHIFT) break;
      at.y = below;
    }
    badge->set_position(at);
    placed.push_back({at, size});
  }
}

void QuickInfoLayer::attach(Unit& unit) {
  // An existing badge goes first, since its kind was fixed when it was made and the unit's side
  // may differ now.
  detach(unit);
  const QuickInfo::Kind kind = !unit.is_local()              ? QuickInfo::OTHER
                               : unit.is_command_station() ? QuickInfo::STATION
                                                           : QuickInfo::PLAYER;
  auto badge = std::make_unique<QuickInfo>(kind);
  // Set before set_unit(), which would otherwise ask the unit for its game.
  badge->game = game_;
  badge->set_unit(unit);
  // Hidden until the unit is on the board and its tile says who sees it.
  badge->set_visible(false);
  QuickInfo* made = add_child(std::move(badge));
  badges_[&unit] = platform::Weak<QuickInfo>(made);
}

void QuickInfoLayer::detach(const Unit& unit) {
  auto it = badges_.find(&unit);
  if (it == badges_.end()) return;
  if (QuickInfo* badge = it->second.get()) {
    // Inside the tree the badge is only queued, so it can remain a child for a while;
    // place_badges() skips it by its queued flag. Outside the tree it is freed right here. If the
    // badge has already gone, only the map entry is erased.
    if (badge->is_inside_tree()) badge->queue_free();
    else std::unique_ptr<platform::Node> gone = remove_child(badge);
  }
  badges_.erase(it);
}

QuickInfo* QuickInfoLayer::get(const Unit& unit) const {
  auto it = badges_.find(&unit);
  if (it == badges_.end()) return nullptr;
  QuickInfo* badge = it->second.get();
  // The key is a bare address, which a new unit could reuse after an old one was freed, so the
  // badge must also still point to this very unit.
  return badge != nullptr && badge->unit.get() == &unit ? badge : nullptr;
}

void QuickInfoLayer::show(const Unit& unit, bool shown) {
  if (QuickInfo* badge = get(unit)) {
    badge->set_visible(shown);
    // Puts the badge at its anchor at once rather than where it was when hidden; overlaps are
    // sorted out by the next place_badges().
    if (shown) badge->place();
  }
}

QuickInfoLayer* attach_quick_info(Game& game) {
  // The name matches the one the layer's constructor sets, so repeated calls return the same
  // layer.
  if (auto* layer = game.get_node_as<QuickInfoLayer>("QuickInfo")) return layer;
  return game.add_child(std::make_unique<QuickInfoLayer>(game));
}

}  // namespace qv
