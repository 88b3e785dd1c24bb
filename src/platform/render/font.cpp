#include "platform/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/io/log.h"

namespace platform {

namespace {

constexpr int ATLAS_START_SIZE = 256;
constexpr int ATLAS_MAX_SIZE = 4096;
constexpr char32_t REPLACEMENT = 0xFFFD;

}  // namespace

char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t extra = 0;
  char32_t code = 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    code = c & 0x07;
  } else {
    ++i;
    return REPLACEMENT;
  }
  if (text.size() - i <= extra) {
    ++i;
    return REPLACEMENT;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return REPLACEMENT;
    }
    code = (code << 6) | (next & 0x3F);
  }
  i += extra + 1;
  return code;
}

std::string default_font_path(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

struct FreetypeFont::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Faces() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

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
  if (FT_Set_Pixel_Sizes(faces->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    log_format("Font: %s has no size %d", path.c_str(), pixelSize);
    return nullptr;
  }
  return std::shared_ptr<FreetypeFont>(new FreetypeFont(std::move(faces), pixelSize));
}

FreetypeFont::FreetypeFont(std::unique_ptr<Faces> faces, int pixelSize)
    : faces_(std::move(faces)), pixelSize_(pixelSize), atlas_(ATLAS_START_SIZE, ATLAS_START_SIZE) {
  const FT_Size_Metrics& m = faces_->face->size->metrics;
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

void FreetypeFont::grow_atlas() const {
  const int size = atlas_.width * 2;
  Image bigger(size, size);
  for (std::size_t i = 0; i + 4 <= bigger.rgba.size(); i += 4) {
    bigger.rgba[i] = bigger.rgba[i + 1] = bigger.rgba[i + 2] = 255;
  }
  for (int y = 0; y < atlas_.height; ++y) {
    std::copy_n(atlas_.rgba.begin() + static_cast<std::ptrdiff_t>(y) * atlas_.width * 4, atlas_.width * 4,
                bigger.rgba.begin() + static_cast<std::ptrdiff_t>(y) * size * 4);
  }
  atlas_ = std::move(bigger);
  // Glyph rectangles are in pixels, so they stay valid.
  ++atlasRevision_;
}

const FreetypeFont::Glyph& FreetypeFont::glyph(char32_t code) const {
  if (const auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
  Glyph g;
  FT_Face face = faces_->face;
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 && code != REPLACEMENT) index = FT_Get_Char_Index(face, REPLACEMENT);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.offset = {static_cast<float>(slot->bitmap_left), -static_cast<float>(slot->bitmap_top)};
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    if (w > 0 && h > 0 && w + 2 < ATLAS_MAX_SIZE && h + 2 < ATLAS_MAX_SIZE) {
      for (;;) {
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
      if (penY_ + h + 1 <= atlas_.height) {
        for (int y = 0; y < h; ++y) {
          const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
          for (int x = 0; x < w; ++x) {
            atlas_.rgba[(static_cast<std::size_t>(penY_ + y) * static_cast<std::size_t>(atlas_.width) +
                         static_cast<std::size_t>(penX_ + x)) * 4 + 3] = row[x];
          }
        }
        g.atlas = Rect2{{static_cast<float>(penX_), static_cast<float>(penY_)},
                        {static_cast<float>(w), static_cast<float>(h)}};
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
        ++atlasRevision_;
      }
    }
  }
  return glyphs_.emplace(code, g).first->second;
}

float FreetypeFont::kerning(char32_t left, char32_t right) const {
  FT_Face face = faces_->face;
  if (!FT_HAS_KERNING(face)) return 0.0f;
  const std::uint64_t pair = (static_cast<std::uint64_t>(left) << 32) | static_cast<std::uint64_t>(right);
  if (const auto it = kerning_.find(pair); it != kerning_.end()) return it->second;
  FT_Vector delta{};
  float value = 0.0f;
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                     &delta) == 0) {
    value = static_cast<float>(delta.x) / 64.0f;
  }
  kerning_.emplace(pair, value);
  return value;
}

glm::vec2 FreetypeFont::get_string_size(std::string_view utf8) const {
  float width = 0.0f;
  char32_t previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t code = next_code_point(utf8, i);
    if (previous != 0) width += kerning(previous, code);
    width += glyph(code).advance;
    previous = code;
  }
  return {width, height_};
}

}  // namespace platform
