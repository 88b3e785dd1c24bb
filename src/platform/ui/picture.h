#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace platform {

// A picture in the control's rectangle, or a part of it (`region`).
class TextureRect : public Control {
 public:
  enum class Stretch { Scale, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };

  explicit TextureRect(std::string name = "TextureRect");

  const ImageTextureRef& get_texture() const { return texture_; }
  void set_texture(ImageTextureRef texture);
  // The part of the picture shown; an empty size shows all of it.
  Rect2 get_region() const { return region_; }
  void set_region(const Rect2& region) { region_ = region; }
  Stretch get_stretch_mode() const { return stretch_; }
  void set_stretch_mode(Stretch mode) { stretch_ = mode; }
  // Without `expand` the picture's size is the control's minimum size.
  bool is_expand() const { return expand_; }
  void set_expand(bool expand);

  // Where the picture lands and which part of it, for the current size.
  void placement(Rect2& target, Rect2& source) const;
  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "TextureRect"; }

 private:
  glm::vec2 source_size() const;
  ImageTextureRef texture_;
  Rect2 region_;
  Stretch stretch_ = Stretch::Scale;
  bool expand_ = false;
};

// A filled rectangle of one colour (colour swatches).
class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = "ColorRect", Color color = {1.0f, 1.0f, 1.0f, 1.0f})
      : Control(std::move(name)), color_(color) {}
  Color get_frame_color() const { return color_; }
  void set_frame_color(Color color) { color_ = color; }
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "ColorRect"; }

 private:
  Color color_;
};

// Named animations of pictures.
struct SpriteFrames {
  struct Animation {
    std::vector<ImageTextureRef> frames;
    double speed = 5.0;  // frames a second
    bool loop = true;
  };
  std::map<std::string, Animation, std::less<>> animations;

  void add_animation(const std::string& name, std::vector<ImageTextureRef> frames, double speed = 5.0, bool loop = true);
  const Animation* find(std::string_view name) const;
};

// Plays one animation of its frames at a time, drawn over the control's rectangle. A looping
// animation starts over at its end; one that does not loop stops on its last frame. Either way,
// reaching the end emits `animation_finished`.
class AnimatedSprite : public Control {
 public:
  explicit AnimatedSprite(std::string name = "AnimatedSprite");

  void set_sprite_frames(std::shared_ptr<const SpriteFrames> frames);
  const std::shared_ptr<const SpriteFrames>& get_sprite_frames() const { return frames_; }
  // Plays `animation` (the current one when empty) from the current frame.
  void play(std::string_view animation = {});
  void stop() { playing_ = false; }
  bool is_playing() const { return playing_; }
  const std::string& get_animation() const { return animation_; }
  // Switches the animation; the frame goes back to 0 when it changes.
  void set_animation(std::string_view animation);
  int get_frame() const { return frame_; }
  void set_frame(int frame);
  int get_frame_count() const;
  double speed_scale = 1.0;

  // Advances by `delta` seconds (the tree calls it once a frame through _process).
  void advance(double delta);

  Signal<> animation_finished;
  Signal<> frame_changed;

  glm::vec2 get_minimum_size() const override;
  void _draw(UiPainter& painter) override;
  std::string_view get_theme_type() const override { return "AnimatedSprite"; }

 protected:
  void _process(double delta) override { advance(delta); }

 private:
  std::shared_ptr<const SpriteFrames> frames_;
  std::string animation_ = "default";
  int frame_ = 0;
  double time_ = 0.0;
  bool playing_ = false;
};

}  // namespace platform
