#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/io/utf8.h"
#include "platform/render/canvas.h"
#include "platform/render/image.h"

namespace platform {

// The DejaVu font files the game draws its texts with.
std::string default_font_path(bool bold = false);

// A TrueType font at one pixel size, read with FreeType. Metrics need no GPU; glyphs are drawn
// into one atlas image on first use (white, coverage in alpha) that renderers upload whenever its
// revision changes. Main thread only: looking glyphs up fills the atlas.
class FreetypeFont final : public Font {
 public:
  // Null (with a log line naming the file) when the file cannot be read as a font.
  static std::shared_ptr<FreetypeFont> load(const std::string& path, int pixelSize);
  ~FreetypeFont() override;
  FreetypeFont(const FreetypeFont&) = delete;
  FreetypeFont& operator=(const FreetypeFont&) = delete;

  float get_ascent() const override { return ascent_; }
  float get_descent() const override { return descent_; }
  float get_height() const override { return height_; }
  glm::vec2 get_string_size(std::string_view utf8) const override;

  struct Glyph {
    Rect2 atlas;           // where the glyph lies in the atlas; empty for blank glyphs
    glm::vec2 offset{0};   // from the pen on the baseline to the bitmap's top-left corner
    float advance = 0.0f;
  };
  const Glyph& glyph(char32_t code) const;
  // A glyph grown by an outline's width all round, as with a round pen: the glyph's own coverage
  // and the pen's band along its contours together, so that there is no seam between the two.
  // One byte of coverage a pixel, rows top down; `offset` from the pen on the baseline to the
  // top-left corner. Kept on the CPU: a canvas puts a line's outlines together before drawing.
  struct Outline {
    glm::ivec2 offset{0};
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    std::uint8_t at(int x, int y) const {
      return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
  };
  // Sizes are kept to a quarter of a pixel; 0 gives an empty outline.
  const Outline& outline_glyph(char32_t code, float outline) const;
  // Kerning between two characters in pixels (0 when the font has none).
  float kerning(char32_t left, char32_t right) const;

  const Image& atlas() const { return atlas_; }
  std::uint64_t atlas_revision() const { return atlasRevision_; }
  int pixel_size() const { return pixelSize_; }

  // A slot for the renderer: its copy of the atlas and the revision it holds.
  mutable TextureRef rendererTexture;
  mutable std::uint64_t rendererRevision = 0;

 private:
  struct Faces;
  FreetypeFont(std::unique_ptr<Faces> faces, int pixelSize);
  void grow_atlas() const;
  // The index of the character's glyph, the replacement character's for one the font lacks.
  unsigned glyph_index(char32_t code) const;

  std::unique_ptr<Faces> faces_;
  int pixelSize_;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float height_ = 0.0f;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  // Outline glyphs by character and size in quarters of a pixel.
  mutable std::unordered_map<std::uint64_t, Outline> outlines_;
  // Kerning of pairs already asked for (the interface lays out the same texts every frame).
  mutable std::unordered_map<std::uint64_t, float> kerning_;
  mutable Image atlas_;
  mutable std::uint64_t atlasRevision_ = 1;
  mutable int penX_ = 1;
  mutable int penY_ = 1;
  mutable int rowHeight_ = 0;
};

}  // namespace platform
