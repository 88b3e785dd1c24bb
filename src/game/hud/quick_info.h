#pragma once

#include <memory>
#include <unordered_map>

#include "game/ui/hud_pictures.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace qv {

class Arena;
class CommandStation;
class Game;
class GameCamera;
class Unit;

// A small frame with a picture inside ("Icon"): the build frame of a station's badge.
class miniframe : public FramePicture {
 public:
  explicit miniframe(std::string name = "miniframe");

  platform::TextureRect* icon = nullptr;

  // The icon shows only while there is a picture.
  void set_display(platform::ImageTextureRef picture);
  const platform::ImageTextureRef& get_display() const { return display_; }
  void set_frame_blue() { set_frame_color("blue"); }
  void set_frame_purple() { set_frame_color("purple"); }
  void set_frame_yellow() { set_frame_color("yellow"); }
  void set_frame_green() { set_frame_color("green"); }
  void set_frame_orange() { set_frame_color("orange"); }
  void set_frame_red() { set_frame_color("red"); }
  void set_frame_gray() { set_frame_color("gray"); }

 private:
  platform::ImageTextureRef display_;
};

// The badge that floats over a unit: its strength in a ring tinted by how much is left and, for
// the local player's units, which actions are left, the MPA carried and, for a station, the state
// of its build item. Other factions' badges show the ring between two ornaments in the owner's
// colour. The badge follows its unit on the screen every frame.
class QuickInfo : public platform::Control {
 public:
  // Which badge: the local player's stations, the local player's other units, everyone else's.
  enum Kind { STATION, PLAYER, OTHER };
  static constexpr float SLOT = 12.0f;

  explicit QuickInfo(Kind kind);

  Kind kind;
  platform::Weak<Unit> unit;
  platform::Control* background = nullptr;
  platform::Control* leftind = nullptr;
  miniframe* buildind = nullptr;
  platform::TextureRect* circleind = nullptr;
  platform::Label* strength = nullptr;
  platform::TextureRect* arrowind = nullptr;
  platform::TextureRect* attackind = nullptr;
  platform::TextureRect* mpaind = nullptr;
  platform::TextureRect* rightind = nullptr;
  platform::ImageTextureRef mpaind_full;
  platform::ImageTextureRef mpaind_reg;
  Game* game = nullptr;

  // Binds the badge to its unit; only the first unit given is taken.
  void set_unit(Unit& shown);
  void update_display();
  void update_strength();
  void update_icons();
  void update_build();
  // Puts the badge over its unit (nothing without a camera or a unit): at its anchor, the
  // projection of a point at the top left of the unit's tile. False when it could not be placed.
  bool place();
  glm::vec2 get_anchor() const { return anchor_; }

 protected:
  void _enter_tree() override;
  void _process(double delta) override;

 private:
  // Once the unit has its type's data: own badges drop the icons the type never uses.
  void bind();
  void fit_to_unit();
  bool bound_ = false;
  glm::vec2 anchor_{0.0f, 0.0f};
};

// The strength ring's tint: strength over maximum up to 0.2 red, up to 0.5 orange, up to 0.8
// yellow, above green.
platform::Color strength_color(int strength, int maxStrength);

// The match's "QuickInfo" layer: every unit's badge, in the order of their tiles, under the HUD.
// The side panel hides and shows it as a whole.
class QuickInfoLayer : public platform::Control {
 public:
  explicit QuickInfoLayer(Game& game);

  // The unit has joined a faction: a badge of its kind is made for it.
  void attach(Unit& unit);
  // The unit leaves the board: its badge goes.
  void detach(const Unit& unit);
  QuickInfo* get(const Unit& unit) const;
  void show(const Unit& unit, bool shown);
  // Places every shown badge at its anchor, then moves down those that would lie over a badge
  // above them (by at most MAX_SHIFT), so that badges of neighbouring units stay apart.
  void place_badges();
  static constexpr float MAX_SHIFT = 48.0f;

 protected:
  void _process(double delta) override;

 private:
  Game* game_;
  std::unordered_map<const Unit*, platform::Weak<QuickInfo>> badges_;
};

// The "QuickInfo" layer of the match root, made when missing.
QuickInfoLayer* attach_quick_info(Game& game);

}  // namespace qv
