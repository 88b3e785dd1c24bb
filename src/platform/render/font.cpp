/*
 * Loads a font through FreeType at one pixel size, and measures and rasterises its characters on
 * demand. Glyph pixels are packed into one growing atlas, while outline shapes are kept as
 * separate coverage bitmaps; both are cached per character, as kerning is per pair. The lookups
 * are const yet fill these caches and reuse the face's single glyph slot, so threads sharing a
 * font need a lock around them. `atlasRevision_` rises whenever the atlas changes.
 */
#include "platform/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/io/log.h"
#include "platform/io/utf8.h"

namespace platform {

namespace {

// Doubling from 256 lands exactly on the maximum after four steps: 512, 1024, 2048, 4096.
constexpr int ATLAS_START_SIZE = 256;
constexpr int ATLAS_MAX_SIZE = 4096;
constexpr char32_t REPLACEMENT = 0xFFFD;

}  // namespace


std::string default_font_path(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

struct FreetypeFont::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;  // made on the first outline
  // The stroker and face belong to the library, so they go first. The null checks let a
  // half-finished `load` clean up just what it had made.
  ~Faces() {
    if (stroker) FT_Stroker_Done(stroker);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// An FT_Glyph freed with its scope.
struct OwnedGlyph {
  // The handle may be swapped for a new glyph by calls that free the old one; the destructor frees
  // whichever it holds at the end.
  FT_Glyph glyph = nullptr;
  ~OwnedGlyph() {
    if (glyph) FT_Done_Glyph(glyph);
  }
};

// A coverage bitmap placed on the pixel grid: `left` and `top` are its top-left corner from the
// pen on the baseline, y downwards.
struct Coverage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;

  // Copies the pixels, because the source bitmap may be overwritten by the next glyph loaded.
  // Expects one byte per pixel. FreeType counts `topUp` upwards from the baseline, so 12 becomes a
  // top of -12.
  static Coverage of(const FT_Bitmap& bitmap, int left, int topUp) {
    Coverage c;
    c.left = left;
    c.top = -topUp;
    c.width = static_cast<int>(bitmap.width);
    c.height = static_cast<int>(bitmap.rows);
    // A blank bitmap returns a fresh value, so no stray offset is kept.
    if (c.empty() || bitmap.buffer == nullptr) return {};
    c.alpha.resize(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
      // Rows are `pitch` bytes apart, which can be more than the width, so one block copy would
      // not do.
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      std::copy_n(row, c.width, c.alpha.begin() + static_cast<std::ptrdiff_t>(y) * c.width);
    }
    return c;
  }
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t at(int x, int y) const {
    const int lx = x - left;
    const int ly = y - top;
    // Zero outside the box lets `united` ask both bitmaps about any pixel.
    if (lx < 0 || ly < 0 || lx >= width || ly >= height) return 0;
    return alpha[static_cast<std::size_t>(ly) * static_cast<std::size_t>(width) + static_cast<std::size_t>(lx)];
  }
  // The larger coverage of the two at every pixel, over the box that holds both.
  static Coverage united(const Coverage& a, const Coverage& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    Coverage c;
    c.left = std::min(a.left, b.left);
    c.top = std::min(a.top, b.top);
    // Boxes spanning 1..9 and -1..4 give left -1 and width 10.
    c.width = std::max(a.left + a.width, b.left + b.width) - c.left;
    c.height = std::max(a.top + a.height, b.top + b.height) - c.top;
    c.alpha.resize(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        c.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)] =
            std::max(a.at(c.left + x, c.top + y), b.at(c.left + x, c.top + y));
    return c;
  }
};

}  // namespace

// Returns null after logging the reason when any step fails; `faces` then releases what was opened
// so far. The pixel size must be set before the constructor runs, since that reads the scaled
// metrics.
std::shared_ptr<FreetypeFont> FreetypeFont::load(const std::string& path, int pixelSize) {
  if (pixelSize <= 0 || pixelSize > 1024) {
    log_format("Font: bad pixel size %d for %s", pixelSize, path.c_str());
    return nullptr;
  }
  auto faces = std::make_unique<Faces>();
  if (FT_Init_FreeType(&faces->library) != 0) {
    log_line("Font: FreeType could not start");
    return nullptr;
  }
  if (FT_New_Face(faces->library, path.c_str(), 0, &faces->face) != 0) {
    log_format("Font: cannot read %s", path.c_str());
    return nullptr;
  }
  // A width of 0 tells FreeType to use the same value as the height.
  if (FT_Set_Pixel_Sizes(faces->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    log_format("Font: %s has no size %d", path.c_str(), pixelSize);
    return nullptr;
  }
  return std::shared_ptr<FreetypeFont>(new FreetypeFont(std::move(faces), pixelSize));
}

FreetypeFont::FreetypeFont(std::unique_ptr<Faces> faces, int pixelSize)
    : faces_(std::move(faces)), pixelSize_(pixelSize), atlas_(ATLAS_START_SIZE, ATLAS_START_SIZE) {
  const FT_Size_Metrics& m = faces_->face->size->metrics;
  // FreeType metrics are in 1/64 pixel: 960 means 15 pixels. Its descender is negative below the
  // baseline, so the sign is turned to give a distance downwards.
  ascent_ = static_cast<float>(m.ascender) / 64.0f;
  descent_ = static_cast<float>(-m.descender) / 64.0f;
  height_ = static_cast<float>(m.height) / 64.0f;
  // White everywhere; coverage goes into alpha.
  for (std::size_t i = 0; i + 4 <= atlas_.rgba.size(); i += 4) {
    atlas_.rgba[i] = atlas_.rgba[i + 1] = atlas_.rgba[i + 2] = 255;
    atlas_.rgba[i + 3] = 0;
  }
}

FreetypeFont::~FreetypeFont() = default;

// Doubles both sides and keeps the old pixels in the top-left corner. Texture coordinates given as
// fractions of the atlas size must be worked out anew afterwards.
void FreetypeFont::grow_atlas() const {
  const int size = atlas_.width * 2;
  Image bigger(size, size);
  for (std::size_t i = 0; i + 4 <= bigger.rgba.size(); i += 4) {
    bigger.rgba[i] = bigger.rgba[i + 1] = bigger.rgba[i + 2] = 255;
  }
  for (int y = 0; y < atlas_.height; ++y) {
    // Old and new rows differ in length, so each row is copied to its own new start.
    std::copy_n(atlas_.rgba.begin() + static_cast<std::ptrdiff_t>(y) * atlas_.width * 4, atlas_.width * 4,
                bigger.rgba.begin() + static_cast<std::ptrdiff_t>(y) * size * 4);
  }
  atlas_ = std::move(bigger);
  // Glyph rectangles are in pixels, so they stay valid.
  ++atlasRevision_;
}

unsigned FreetypeFont::glyph_index(char32_t code) const {
  FT_UInt index = FT_Get_Char_Index(faces_->face, code);
  // Index 0 means the font lacks the character. If it lacks the replacement character too, 0 stays
  // and draws the font's own missing-glyph shape.
  if (index == 0 && code != REPLACEMENT) index = FT_Get_Char_Index(faces_->face, REPLACEMENT);
  return index;
}

// Looks the character up or rasterises it into the atlas on first use. Failures are cached as
// well, so a character that cannot be loaded is not tried again.
const FreetypeFont::Glyph& FreetypeFont::glyph(char32_t code) const {
  if (const auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face face = faces_->face;
  if (FT_Load_Glyph(face, glyph_index(code), FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // The offset runs from the pen to the bitmap's top-left corner with y downwards, hence the
    // turned sign.
    g.offset = {static_cast<float>(slot->bitmap_left), -static_cast<float>(slot->bitmap_top)};
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    // A space has an advance but no pixels; it skips the packing and leaves its atlas rectangle as
    // it was.
    if (w > 0 && h > 0 && w + 2 < ATLAS_MAX_SIZE && h + 2 < ATLAS_MAX_SIZE) {
      for (;;) {
        // Glyphs fill rows from left to right. At penX_ 250 in a 256-wide atlas, a glyph 10 wide
        // would need 261, so a new row starts below the tallest glyph of this one.
        if (penX_ + w + 1 > atlas_.width) {
          penX_ = 1;
          penY_ += rowHeight_ + 1;
          rowHeight_ = 0;
        }
        if (penY_ + h + 1 <= atlas_.height) break;
        if (atlas_.width >= ATLAS_MAX_SIZE) {
          break;
        }
        grow_atlas();
      }
      // The loop also ends when the atlas has reached its maximum size. The glyph then gets no
      // pixels but keeps its advance, so text layout still holds.
      if (penY_ + h + 1 <= atlas_.height) {
        for (int y = 0; y < h; ++y) {
          const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
          for (int x = 0; x < w; ++x) {
            // Only the fourth byte, alpha, is written; the colour stays white for tinting.
            atlas_.rgba[(static_cast<std::size_t>(penY_ + y) * static_cast<std::size_t>(atlas_.width) +
                         static_cast<std::size_t>(penX_ + x)) * 4 + 3] = row[x];
          }
        }
        g.atlas = Rect2{{static_cast<float>(penX_), static_cast<float>(penY_)},
                        {static_cast<float>(w), static_cast<float>(h)}};
        // The spare pixel keeps a neighbour from bleeding in when the texture is filtered.
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
        ++atlasRevision_;
      }
    }
  }
  return glyphs_.emplace(code, g).first->second;
}

const FreetypeFont::Outline& FreetypeFont::outline_glyph(char32_t code, float outline) const {
  // Widths are rounded to quarter pixels and held to 0..64 pixels, which limits how many variants
  // are cached: 1.3 becomes 5 quarters, or 1.25 pixels.
  const auto quarters = static_cast<std::uint64_t>(std::clamp(std::lround(outline * 4.0f), 0L, 4L * 64L));
  // At most 256 quarters fit in the low 16 bits, so keys cannot clash: 'A' (0x41) at 5 quarters
  // gives 0x410005.
  const std::uint64_t key = (static_cast<std::uint64_t>(code) << 16) | quarters;
  if (const auto it = outlines_.find(key); it != outlines_.end()) return it->second;
  Outline out;
  FT_Face face = faces_->face;
  if (quarters > 0 && !faces_->stroker && FT_Stroker_New(faces_->library, &faces_->stroker) != 0) faces_->stroker = nullptr;
  // Stroking needs contours, so a glyph stored as a bitmap ends up with an empty outline.
  if (quarters > 0 && faces_->stroker && FT_Load_Glyph(face, glyph_index(code), FT_LOAD_DEFAULT) == 0 &&
      face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    OwnedGlyph stroke;
    // This copy must be taken before the slot is rendered, because rendering replaces the slot's
    // contours with a bitmap.
    if (FT_Get_Glyph(face->glyph, &stroke.glyph) == 0) {
      // A round pen of the outline's radius along the glyph's contours: a band on both sides of
      // them. With the glyph's own coverage it makes the glyph grown all round, in one piece.
      FT_Stroker_Set(faces_->stroker, static_cast<FT_Fixed>(quarters * 16), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // The final 1 in the first two calls frees the glyph passed in and puts the new one in its
      // place. The slot is then rendered to supply the inside of the shape.
      if (FT_Glyph_Stroke(&stroke.glyph, faces_->stroker, 1) == 0 &&
          FT_Glyph_To_Bitmap(&stroke.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0 &&
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        // The cast holds because the conversion above has made this a bitmap glyph.
        const auto* band = reinterpret_cast<FT_BitmapGlyph>(stroke.glyph);
        Coverage grown = Coverage::united(Coverage::of(band->bitmap, band->left, band->top),
                                          Coverage::of(face->glyph->bitmap, face->glyph->bitmap_left,
                                                       face->glyph->bitmap_top));
        if (!grown.empty()) {
          out.offset = {grown.left, grown.top};
          out.width = grown.width;
          out.height = grown.height;
          out.coverage = std::move(grown.alpha);
        }
      }
    }
  }
  // Empty results are stored too, so a width of 0 or a failed glyph is settled once.
  return outlines_.emplace(key, std::move(out)).first->second;
}

float FreetypeFont::kerning(char32_t left, char32_t right) const {
  FT_Face face = faces_->face;
  if (!FT_HAS_KERNING(face)) return 0.0f;
  // Order matters in the key: "AV" and "VA" are separate pairs with their own values.
  const std::uint64_t pair = (static_cast<std::uint64_t>(left) << 32) | static_cast<std::uint64_t>(right);
  if (const auto it = kerning_.find(pair); it != kerning_.end()) return it->second;
  FT_Vector delta{};
  float value = 0.0f;
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                     &delta) == 0) {
    // In 1/64 pixel, and negative when the pair moves closer: -64 pulls the right glyph in by one
    // pixel.
    value = static_cast<float>(delta.x) / 64.0f;
  }
  kerning_.emplace(pair, value);
  return value;
}

// Adds up advances and kerning, so drawing code has to apply the same kerning to match this width.
// Measuring also rasterises characters not seen before. Empty text gives width 0 and the full font
// height.
glm::vec2 FreetypeFont::get_string_size(std::string_view utf8) const {
  float width = 0.0f;
  char32_t previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // Moves `i` past the character read; the loop has no other step.
    const char32_t code = next_code_point(utf8, i);
    // Zero stands for no left neighbour, so the first character gets no kerning.
    if (previous != 0) width += kerning(previous, code);
    width += glyph(code).advance;
    previous = code;
  }
  return {width, height_};
}

}  // namespace platform
