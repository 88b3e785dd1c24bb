/*
 * Shows pictures, colour fills and frame animations in a control's rectangle. TextureRect derives
 * a target and a source rectangle from the control's size and its region or picture size, then
 * hands both to the painter. AnimatedSprite looks its animation up by name when it needs the
 * frames, so an unknown name counts as zero frames and draws nothing. While playing, its per-frame
 * process call turns elapsed time into frame steps and signals.
 */
#include "platform/ui/picture.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/painter.h"

namespace platform {

// --- TextureRect ---

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void TextureRect::set_texture(ImageTextureRef texture) {
  texture_ = std::move(texture);
  minimum_size_changed_notify();
}

void TextureRect::set_expand(bool expand) {
  expand_ = expand;
  minimum_size_changed_notify();
}

glm::vec2 TextureRect::source_size() const {
  // A region counts only when both its sides are positive; otherwise the picture's own size
  // applies.
  if (region_.size.x > 0.0f && region_.size.y > 0.0f) return region_.size;
  return texture_ ? texture_->get_size() : glm::vec2(0.0f);
}

glm::vec2 TextureRect::get_minimum_size() const {
  if (expand_ || !texture_) return {0.0f, 0.0f};
  return source_size();
}

void TextureRect::placement(Rect2& target, Rect2& source) const {
  const glm::vec2 tex = source_size();
  const glm::vec2 size = get_size();
  source = (region_.size.x > 0.0f && region_.size.y > 0.0f) ? region_ : Rect2{{0.0f, 0.0f}, tex};
  target = {{0.0f, 0.0f}, size};
  // The picture's sides are divisors below, so an empty one leaves here with the target still the
  // full control.
  if (tex.x <= 0.0f || tex.y <= 0.0f) return;
  switch (stretch_) {
    case Stretch::Scale: break;
    case Stretch::Keep: target.size = tex; break;
    // The offset goes negative for a picture larger than the control: 100 wide in 50 starts at
    // -25, overhanging both sides equally.
    case Stretch::KeepCentered: target = {glm::floor((size - tex) / 2.0f), tex}; break;
    case Stretch::KeepAspect:
    case Stretch::KeepAspectCentered: {
      // The smaller ratio lets the whole picture fit: 100x100 in a 200x100 control gives k = 1
      // and, when centred, a target starting at x = 50.
      const float k = std::min(size.x / tex.x, size.y / tex.y);
      const glm::vec2 s = tex * k;
      target = {stretch_ == Stretch::KeepAspectCentered ? glm::floor((size - s) / 2.0f) : glm::vec2(0.0f), s};
      break;
    }
    case Stretch::KeepAspectCovered: {
      // The whole rectangle is covered; the picture's middle part is shown.
      const float k = std::max(size.x / tex.x, size.y / tex.y);
      // Converts the control's size back to picture units: 100x100 in a 200x100 control gives k =
      // 2, so a 100x50 part is shown, starting 25 down.
      const glm::vec2 shown = size / k;
      source.position += (tex - shown) / 2.0f;
      source.size = shown;
      break;
    }
  }
}

void TextureRect::_draw(UiPainter& painter) {
  if (!texture_) return;
  Rect2 target;
  Rect2 source;
  placement(target, source);
  painter.draw_texture(*texture_, target, source);
}

// --- ColorRect ---

void ColorRect::_draw(UiPainter& painter) { painter.draw_rect({{0.0f, 0.0f}, get_size()}, color_); }

// --- SpriteFrames and AnimatedSprite ---

void SpriteFrames::add_animation(const std::string& name, std::vector<ImageTextureRef> frames, double speed, bool loop) {
  animations[name] = {std::move(frames), speed, loop};
}

const SpriteFrames::Animation* SpriteFrames::find(std::string_view name) const {
  auto it = animations.find(name);
  return it != animations.end() ? &it->second : nullptr;
}

AnimatedSprite::AnimatedSprite(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

void AnimatedSprite::set_sprite_frames(std::shared_ptr<const SpriteFrames> frames) {
  frames_ = std::move(frames);
  // The new set may have fewer frames. The inner max keeps the upper bound at 0 when there are
  // none, since std::clamp needs low <= high.
  frame_ = std::clamp(frame_, 0, std::max(0, get_frame_count() - 1));
}

int AnimatedSprite::get_frame_count() const {
  const SpriteFrames::Animation* a = frames_ ? frames_->find(animation_) : nullptr;
  return a ? static_cast<int>(a->frames.size()) : 0;
}

void AnimatedSprite::set_animation(std::string_view animation) {
  if (animation == animation_) return;
  animation_ = std::string(animation);
  frame_ = 0;
  time_ = 0.0;
}

void AnimatedSprite::play(std::string_view animation) {
  if (!animation.empty()) set_animation(animation);
  playing_ = true;
}

void AnimatedSprite::set_frame(int frame) {
  const int clamped = std::clamp(frame, 0, std::max(0, get_frame_count() - 1));
  time_ = 0.0;
  if (clamped == frame_) return;
  frame_ = clamped;
  frame_changed.emit();
}

void AnimatedSprite::advance(double delta) {
  if (!playing_) return;
  const SpriteFrames::Animation* a = frames_ ? frames_->find(animation_) : nullptr;
  if (!a || a->frames.empty() || a->speed <= 0.0 || speed_scale <= 0.0) return;
  time_ += delta * speed_scale;
  const double frameTime = 1.0 / a->speed;
  const int count = static_cast<int>(a->frames.size());
  // A signal handler may destroy the sprite, so this is tested after an emit before any member is
  // touched again.
  Weak<AnimatedSprite> self(this);
  while (time_ >= frameTime && playing_) {
    // The remainder carries over: at 5 frames a second a delta of 0.5 makes two steps and leaves
    // 0.1 for the next call.
    time_ -= frameTime;
    if (frame_ + 1 < count) {
      ++frame_;
      frame_changed.emit();
      if (!self) return;
      // A one-shot animation finishes on arriving at its last frame, without waiting out that
      // frame's time.
      if (frame_ + 1 == count && !a->loop) {
        playing_ = false;
        animation_finished.emit();
        return;
      }
      continue;
    }
    if (a->loop) {
      frame_ = 0;
      animation_finished.emit();
      if (!self) return;
      frame_changed.emit();
      if (!self) return;
    } else {
      // Reached when a one-shot animation was already on its last frame, for example when it has a
      // single frame.
      playing_ = false;
      animation_finished.emit();
      return;
    }
  }
}

glm::vec2 AnimatedSprite::get_minimum_size() const { return {0.0f, 0.0f}; }

void AnimatedSprite::_draw(UiPainter& painter) {
  const SpriteFrames::Animation* a = frames_ ? frames_->find(animation_) : nullptr;
  if (!a || frame_ < 0 || frame_ >= static_cast<int>(a->frames.size())) return;
  if (const ImageTextureRef& t = a->frames[static_cast<std::size_t>(frame_)]) painter.draw_texture(*t, {{0.0f, 0.0f}, get_size()});
}

}  // namespace platform
