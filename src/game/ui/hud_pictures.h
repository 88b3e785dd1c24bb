#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/containers.h"
#include "platform/ui/image_texture.h"

namespace qv {

class Game;

// The small pictures of the in-game windows, all painted in code and found by path:
//   unit icons            QV::unit_icons(type)             ("textures/UI/tile icons/tile_icon_<unit>")
//   terrain pictures      terrain_picture_path(kind)       ("textures/UI/tile icons/tile_env_<kind>")
//   attribute icons       attribute_icon_path(kind, set)   ("textures/UI/icons/<set>/icon_<kind>")
//   quick-info pictures   "textures/UI/quickinfo/quickinfo_<name>": icon_arrow, icon_attack,
//                         icon_crates, icon_crates_active, ring, ornament_left, ornament_right
//   the placeholder       NIGHTHAWK_SILHOUETTE of a saved game without a preview
// Each is made once, on first use. An unknown path gives null and logs a line once.
platform::ImageTextureRef hud_picture(std::string_view path);
inline constexpr std::string_view NIGHTHAWK_SILHOUETTE = "textures/UI/nighthawk_silhouette";

enum class TerrainPicture { Cloud, Asteroids, AsteroidsInCloud, Star, StarInCloud };
std::string terrain_picture_path(TerrainPicture kind);

// The attribute icons come in the light theme's set, the dark theme's set and a grey set for
// attributes that do not apply.
enum class IconSet { Light, Dark, Grey };
// kind: "shield", "arrow", "asteroids", "clouds", "crosshair" or "star".
std::string attribute_icon_path(std::string_view kind, IconSet set);

// A frame around a picture, drawn with the frame style of a colour. Set by the frame-button
// texture paths the game names (QV::get_player_frame) or by colour name.
class FramePicture : public platform::Panel {
 public:
  explicit FramePicture(std::string name = "Frame");

  // "textures/UI/buttons/frame/framebutton_<colour>"; any other path gives the gray frame.
  void set_frame(std::string_view texturePath);
  void set_frame_color(std::string_view colourName);
  // The colour name of the frame shown ("gray", "green", ...).
  const std::string& get_frame_color() const { return colour_; }

 private:
  std::string colour_;
};

// The style boxes of the defence bar in the dark theme, "progress_fg_dark" and "progress_bg_dark".
platform::StyleBoxRef hud_style(std::string_view name);

// Where a world point shows on the screen through the match's camera, for a control placed in
// `area` (a full-screen area of the interface); nothing without a camera, a laid-out area or for a
// point behind the camera.
std::optional<glm::vec2> screen_point(const Game* game, const platform::Control* area, const glm::vec3& world);

}  // namespace qv
