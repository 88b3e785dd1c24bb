/*
 * Lets interface tests run without a real renderer by turning draw calls into records that a test
 * can read back. The canvas keeps a stack of offsets, and drawing uses the last one, so pushes and
 * pops of transforms have to match. UiWorld ties a scene tree and a Gui to one such server: its
 * input helpers push events into the tree, and its draw clears the old records before the Gui
 * draws again.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/render/rendering_server.h"
#include "platform/ui/gui.h"

namespace uitest {

// A renderer for interface tests: fonts with fixed metrics (10 pixels a character, 16 high),
// textures that only know their size, and a canvas that records what is drawn, with the
// translation of the current transform applied.
class RecordingServer final : public platform::RenderingServer {
 public:
  // What rect holds depends on kind: a circle keeps its centre and its radius as both sizes, a
  // line only its start, a string its baseline, and a polygon nothing at all.
  struct Call {
    std::string kind;  // "rect", "texture", "string", "outline", "line", "polygon", "circle"
    platform::Rect2 rect;
    platform::Rect2 source;
    platform::Color color;
    std::string text;
    // Does not keep the texture alive, so it may be followed only while the texture's owner still
    // holds it.
    const platform::Texture* texture = nullptr;
  };

  class RecordingCanvas final : public platform::Canvas {
   public:
    std::vector<Call> calls;
    // The first entry is the untransformed origin. at() reads the last entry, so the stack must
    // not become empty: a pop may only follow its push.
    std::vector<glm::vec2> offsets{{0.0f, 0.0f}};
    // Number of clips now open, 0 again once each push had its pop. The clip areas are not kept,
    // and drawing outside them is still recorded.
    int clips = 0;

    glm::vec2 at() const { return offsets.back(); }
    void draw_rect(const platform::Rect2& rect, platform::Color color, bool, float) override {
      calls.push_back({"rect", {rect.position + at(), rect.size}, {}, color, {}, nullptr});
    }
    void draw_polygon(std::span<const glm::vec2>, platform::Color color) override {
      calls.push_back({"polygon", {}, {}, color, {}, nullptr});
    }
    void draw_circle(glm::vec2 c, float r, platform::Color color) override {
      calls.push_back({"circle", {c + at(), {r, r}}, {}, color, {}, nullptr});
    }
    void draw_line(glm::vec2 a, glm::vec2, platform::Color color, float) override {
      calls.push_back({"line", {a + at(), {}}, {}, color, {}, nullptr});
    }
    void draw_texture_rect(const platform::Texture& t, const platform::Rect2& rect, const platform::Rect2& source,
                           platform::Color modulate) override {
      calls.push_back({"texture", {rect.position + at(), rect.size}, source, modulate, {}, &t});
    }
    void draw_string(const platform::Font&, glm::vec2 baseline, std::string_view utf8, platform::Color color) override {
      calls.push_back({"string", {baseline + at(), {}}, {}, color, std::string(utf8), nullptr});
    }
    // The outline's size is kept in the rectangle's width.
    void draw_string_outline(const platform::Font&, glm::vec2 baseline, std::string_view utf8, float size,
                             platform::Color color) override {
      calls.push_back({"outline", {baseline + at(), {size, 0.0f}}, {}, color, std::string(utf8), nullptr});
    }
    // glm indexes matrices by column, so m[2] is the translation. Adding it to at() stores the
    // total offset, which lets a pop simply drop the last entry. Rotation and scale leave no trace
    // in the records.
    void push_transform(const glm::mat3& m) override { offsets.push_back(at() + glm::vec2(m[2][0], m[2][1])); }
    void pop_transform() override { offsets.pop_back(); }
    void push_clip(const platform::Rect2&) override { ++clips; }
    void pop_clip() override { --clips; }

    std::vector<Call> of_kind(const std::string& kind) const {
      std::vector<Call> out;
      for (const Call& c : calls)
        if (c.kind == kind) out.push_back(c);
      return out;
    }
    bool drew_text(const std::string& text) const {
      for (const Call& c : calls)
        if (c.kind == "string" && c.text == text) return true;
      return false;
    }
  };

  void begin_frame(int, int) override {}
  void end_frame() override {}
  platform::Image screenshot() override { return {}; }
  platform::Canvas& get_canvas() override { return screen; }
  platform::TextureRef create_texture(const platform::Image& image, bool, bool) override {
    ++texturesCreated;
    return std::make_shared<SizedTexture>(image.width, image.height);
  }
  platform::FontRef load_font(const std::string&, int) override { return std::make_shared<FixedFont>(); }
  // Runs draw at once on a canvas of its own, so these calls land in lastTarget and not in screen.
  // lastTarget holds the latest run only; an empty draw function still counts as a render and
  // leaves it empty.
  platform::TextureRef render_to_texture(int width, int height, platform::Color,
                                         const std::function<void(platform::Canvas&)>& draw) override {
    ++renders;
    RecordingCanvas canvas;
    if (draw) draw(canvas);
    lastTarget = canvas.calls;
    return std::make_shared<SizedTexture>(width, height);
  }

  platform::RenderTargetRef create_render_target(int width, int height) override {
    return null_.create_render_target(width, height);
  }

  RecordingCanvas screen;
  std::vector<Call> lastTarget;
  int renders = 0;
  int texturesCreated = 0;

 private:
  platform::NullRenderingServer null_;
  class SizedTexture final : public platform::Texture {
   public:
    SizedTexture(int w, int h) : w_(w), h_(h) {}
    int get_width() const override { return w_; }
    int get_height() const override { return h_; }

   private:
    int w_;
    int h_;
  };
  class FixedFont final : public platform::Font {
   public:
    float get_ascent() const override { return 12.0f; }
    float get_descent() const override { return 4.0f; }
    float get_height() const override { return 16.0f; }
    // Bytes of the form 10xxxxxx continue a character, so only the others count: é is two bytes
    // but 10 pixels wide.
    glm::vec2 get_string_size(std::string_view utf8) const override {
      std::size_t n = 0;
      for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
      return {10.0f * static_cast<float>(n), 16.0f};
    }
  };
};

// A tree with an interface over a recording renderer, 800 x 600.
struct UiWorld {
  // The order matters: gui is built from tree and server, and as members are destroyed in reverse
  // it also goes before them.
  RecordingServer server;
  platform::SceneTree tree;
  platform::Gui gui{tree, server, {800.0f, 600.0f}};

  template <typename T>
  T* add(std::unique_ptr<T> node) {
    // The tree takes over the node; the returned pointer is good only as long as the node lives.
    return tree.get_root()->add_child(std::move(node));
  }
  // Draws one frame and returns what was drawn.
  const RecordingServer::RecordingCanvas& draw() {
    // The returned reference is the server's own canvas, so the next draw replaces what a caller
    // sees through it.
    server.screen.calls.clear();
    gui.draw(server.screen);
    return server.screen;
  }
  void click(glm::vec2 at) {
    tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, true, at));
    tree.push_input(platform::InputEventMouseButton(platform::MouseButton::Left, false, at));
  }
  // Sends the release as well, so one key that nobody uses reaches the unhandled stage as two
  // events.
  void key(platform::Key k, bool shift = false) {
    platform::InputEventKey down(k, true);
    down.modifiers.shift = shift;
    tree.push_input(down);
    platform::InputEventKey up(k, false);
    up.modifiers.shift = shift;
    tree.push_input(up);
  }
  // Sends a press without a release; the character travels in unicode while the key stays Unknown.
  void type(char32_t c) {
    platform::InputEventKey down(platform::Key::Unknown, true);
    down.unicode = c;
    tree.push_input(down);
  }
};

}  // namespace uitest
