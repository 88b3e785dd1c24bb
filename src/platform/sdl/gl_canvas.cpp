/*
 * Records 2D drawing as triangles and sends them to OpenGL later. Each shape, image or text call
 * ends in triangle(), which applies the current transform and files the vertices under a batch of
 * equal texture, clip and blending. Outlined text is first composed in a pixel sheet, whose
 * texture coordinates are settled only when the recording is uploaded. cover_depth() may draw the
 * recording into the depth buffer before flush() draws its colours; both go through bind(), which
 * uploads only when something was added. flush() then empties everything for the next recording.
 */
#include "platform/sdl/gl_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/render/font.h"

namespace platform::sdl {

namespace {

glm::vec4 to_vec4(platform::Color c) { return {c.r, c.g, c.b, c.a}; }

// Its sign tells which way b turns from a: (1, 0) and (0, 1) give 1, swapped they give -1, and
// parallel vectors give 0.
float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// The point is outside only when it lies on different sides of two edges. That works for either
// winding, and a point on an edge counts as inside.
bool inside_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float d1 = cross2(b - a, p - a);
  const float d2 = cross2(c - b, p - b);
  const float d3 = cross2(a - c, p - c);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// Ear clipping of a simple polygon, in either winding; triangles as index triples.
std::vector<int> triangulate(std::span<const glm::vec2> points) {
  const int n = static_cast<int>(points.size());
  std::vector<int> result;
  if (n < 3) return result;
  float area = 0.0f;
  // Sums to twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0
  // = 2. Only the sign is used, to make the corner test below work for both windings.
  for (int i = 0; i < n; ++i) area += cross2(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>((i + 1) % n)]);
  const float sign = area >= 0.0f ? 1.0f : -1.0f;
  std::vector<int> left(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) left[static_cast<std::size_t>(i)] = i;
  int guard = 0;
  // Each pass cuts one corner off or leaves the loop. A polygon of n corners normally yields n - 3
  // ears here and its last triangle below.
  while (left.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    const std::size_t m = left.size();
    for (std::size_t i = 0; i < m; ++i) {
      // Adding m before subtracting keeps the unsigned index from wrapping below zero at i = 0.
      const int ia = left[(i + m - 1) % m];
      const int ib = left[i];
      const int ic = left[(i + 1) % m];
      const glm::vec2 a = points[static_cast<std::size_t>(ia)];
      const glm::vec2 b = points[static_cast<std::size_t>(ib)];
      const glm::vec2 c = points[static_cast<std::size_t>(ic)];
      if (cross2(b - a, c - b) * sign <= 0.0f) continue;  // reflex or flat corner
      bool empty = true;
      // A corner may be cut off only if no other remaining point lies in its triangle; otherwise
      // the triangle would cover ground outside the polygon.
      for (const int other : left) {
        if (other == ia || other == ib || other == ic) continue;
        if (inside_triangle(points[static_cast<std::size_t>(other)], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      result.insert(result.end(), {ia, ib, ic});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: fall back to a fan of what is left
  }
  // With three points left this adds the one closing triangle; with more it is the fan.
  for (std::size_t i = 1; i + 1 < left.size(); ++i) result.insert(result.end(), {left[0], left[i], left[i + 1]});
  return result;
}

}  // namespace

// Attribute slots 0, 2 and 3 carry position, texture coordinate and colour, and have to agree with
// the inputs of the program passed in. The program and the white texture are only borrowed: the
// destructor deletes neither.
GlCanvas::GlCanvas(ContextLife life, GLuint program, GLuint white)
    : life_(std::move(life)), program_(program), white_(white) {
  sizeLocation_ = glGetUniformLocation(program_, "u_size");
  flipLocation_ = glGetUniformLocation(program_, "u_top_at_row_zero");
  depthLocation_ = glGetUniformLocation(program_, "u_depth");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array stores the buffer bound at this moment together with the offset, so vbo_ has
  // to be bound before these calls.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

GlCanvas::~GlCanvas() {
  // The shared flag tells whether the GL context still exists; the names can only be deleted while
  // it does.
  if (life_ && *life_) {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
  }
}

void GlCanvas::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color, GLuint texture, glm::vec2 uva,
                        glm::vec2 uvb, glm::vec2 uvc, bool premultiplied, bool opaqueTexture) {
  // Texture 0 means plain colour: the white texture lets such shapes use the same program as
  // images.
  if (texture == 0) texture = white_;
  const std::optional<platform::Rect2>& clip = clips_.back();
  // Blending a colour of whole opacity gives the colour itself.
  const bool opaque = (texture == white_ || opaqueTexture) && color.a >= 1.0f;
  // Only the latest batch may be extended, because drawing order decides what lies on top.
  // Textures A, B, A therefore make three batches, not two.
  if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip ||
      batches_.back().premultiplied != premultiplied || batches_.back().opaque != opaque) {
    batches_.push_back(Batch{texture, clip, static_cast<GLsizei>(vertices_.size()), 0, premultiplied, opaque});
  }
  // Also matters after cover_depth(), which has uploaded already: anything added since then has to
  // reach the buffer before flush().
  uploaded_ = false;
  const glm::mat3& m = transforms_.back();
  // Transformed while recording, so later pushes and pops do not move what has been drawn.
  auto at = [&m](glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); };
  vertices_.push_back({at(a), uva, color});
  vertices_.push_back({at(b), uvb, color});
  vertices_.push_back({at(c), uvc, color});
  batches_.back().count += 3;
}

// The corners go round the outline in order; the two triangles share the diagonal from corner 0 to
// corner 2.
void GlCanvas::quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], glm::vec4 color, GLuint texture,
                    bool premultiplied, bool opaqueTexture) {
  triangle(corners[0], corners[1], corners[2], color, texture, uvs[0], uvs[1], uvs[2], premultiplied, opaqueTexture);
  triangle(corners[0], corners[2], corners[3], color, texture, uvs[0], uvs[2], uvs[3], premultiplied, opaqueTexture);
}

void GlCanvas::draw_rect(const platform::Rect2& rect, platform::Color color, bool filled, float lineWidth) {
  const glm::vec2 p = rect.position;
  const glm::vec2 e = rect.end();
  if (filled) {
    const glm::vec2 corners[4] = {p, {e.x, p.y}, e, {p.x, e.y}};
    const glm::vec2 uvs[4] = {};
    quad(corners, uvs, to_vec4(color), 0);
    return;
  }
  // The horizontal edges reach half a line width further out at both ends to fill the corners:
  // with a width of 4 they run from p.x - 2 to e.x + 2.
  const float h = lineWidth * 0.5f;
  draw_line({p.x - h, p.y}, {e.x + h, p.y}, color, lineWidth);
  draw_line({p.x - h, e.y}, {e.x + h, e.y}, color, lineWidth);
  draw_line({p.x, p.y}, {p.x, e.y}, color, lineWidth);
  draw_line({e.x, p.y}, {e.x, e.y}, color, lineWidth);
}

void GlCanvas::draw_polygon(std::span<const glm::vec2> points, platform::Color color) {
  const std::vector<int> tris = triangulate(points);
  const glm::vec4 c = to_vec4(color);
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    triangle(points[static_cast<std::size_t>(tris[i])], points[static_cast<std::size_t>(tris[i + 1])],
             points[static_cast<std::size_t>(tris[i + 2])], c);
  }
}

void GlCanvas::draw_circle(glm::vec2 centre, float radius, platform::Color color) {
  // Written as a negation so that a NaN radius is turned away too.
  if (!(radius > 0.0f)) return;
  // Grows with the radius within limits: 4 gives 6, raised to 12; 20 gives 30; 100 gives 150, cut
  // to 96. The current transform's scale is not counted.
  const int segments = std::clamp(static_cast<int>(radius * 1.5f), 12, 96);
  const glm::vec4 c = to_vec4(color);
  glm::vec2 previous = centre + glm::vec2(radius, 0.0f);
  for (int i = 1; i <= segments; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec2 next = centre + radius * glm::vec2(std::cos(a), std::sin(a));
    triangle(centre, previous, next, c);
    previous = next;
  }
}

void GlCanvas::draw_line(glm::vec2 from, glm::vec2 to, platform::Color color, float width) {
  const glm::vec2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A line without length has no direction, and the division below would be by zero.
  if (length <= 0.0f) return;
  // Half the width at right angles to the line. From (0, 0) to (10, 0) with a width of 2 this is
  // (0, 1), so the quad spans y -1 to 1. A negative width counts as 0.
  const glm::vec2 n = glm::vec2(-d.y, d.x) / length * (std::max(width, 0.0f) * 0.5f);
  const glm::vec2 corners[4] = {from + n, to + n, to - n, from - n};
  const glm::vec2 uvs[4] = {};
  quad(corners, uvs, to_vec4(color), 0);
}

void GlCanvas::draw_texture_rect(const platform::Texture& texture, const platform::Rect2& rect,
                                 const platform::Rect2& source, platform::Color modulate) {
  const auto* gl = dynamic_cast<const GlTexture*>(&texture);
  // Only this renderer's own textures have a GL name to draw with; others are skipped.
  if (gl == nullptr) return;
  const glm::vec2 size = texture.get_size();
  platform::Rect2 src = source;
  // A source without width or height means the whole texture. Otherwise its pixels become shares
  // of the size: x 16 to 48 of 64 gives 0.25 to 0.75.
  if (src.size.x == 0.0f || src.size.y == 0.0f) src = {{0.0f, 0.0f}, size};
  const glm::vec2 uv0 = src.position / size;
  const glm::vec2 uv1 = src.end() / size;
  const glm::vec2 p = rect.position;
  const glm::vec2 e = rect.end();
  const glm::vec2 corners[4] = {p, {e.x, p.y}, e, {p.x, e.y}};
  const glm::vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  if (gl->premultiplied()) {
    // The modulation is premultiplied too, so that the texel times it stays premultiplied.
    const glm::vec4 m = to_vec4(modulate);
    // White at half opacity goes in as (0.5, 0.5, 0.5, 0.5).
    quad(corners, uvs, {glm::vec3(m) * m.a, m.a}, gl->id(), true, gl->opaque());
    return;
  }
  quad(corners, uvs, to_vec4(modulate), gl->id(), false, gl->opaque());
}

// The atlas texture is kept on the font itself and made at first use. After that it is uploaded
// again only when the font's atlas revision differs from the one last sent.
GLuint GlCanvas::font_texture(const platform::Font& font) {
  const auto* ft = dynamic_cast<const platform::FreetypeFont*>(&font);
  if (ft == nullptr) return 0;
  auto* slot = dynamic_cast<GlTexture*>(ft->rendererTexture.get());
  if (slot == nullptr) {
    auto texture = std::make_shared<GlTexture>(life_, ft->atlas().width, ft->atlas().height, true, false,
                                               ft->atlas().rgba.data());
    slot = texture.get();
    ft->rendererTexture = texture;
    ft->rendererRevision = ft->atlas_revision();
  } else if (ft->rendererRevision != ft->atlas_revision()) {
    slot->upload(ft->atlas());
    ft->rendererRevision = ft->atlas_revision();
  }
  return slot->id();
}

std::vector<GlCanvas::PlacedGlyph> GlCanvas::place_glyphs(const platform::FreetypeFont& font, glm::vec2 baseline,
                                                          std::string_view utf8) const {
  // Glyphs land on whole pixels of the target wherever the transform puts the text: a coverage
  // bitmap sampled between its texels comes out blurred. (Only a plain shift is known to keep
  // them whole; scaled or turned text is drawn where it falls.)
  const glm::mat3& m = transforms_.back();
  const bool shiftOnly = m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f;
  // Rounding happens in target pixels and the shift is taken off again. A pen at 10.3 under a
  // shift of 0.4 rounds 10.7 to 11 and is stored as 10.6, which the transform brings back to 11.
  const glm::vec2 shift = shiftOnly ? glm::vec2(m[2][0], m[2][1]) : glm::vec2(0.0f);
  std::vector<PlacedGlyph> placed;
  glm::vec2 pen = baseline;
  char32_t previous = 0;
  // No step in the loop header: next_code_point() moves i past the character it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t code = platform::next_code_point(utf8, i);
    if (previous != 0) pen.x += font.kerning(previous, code);
    placed.push_back({code, glm::vec2(std::round(pen.x + shift.x), std::round(pen.y + shift.y)) - shift});
    // The running pen keeps its fractions; only the stored copy is rounded, so rounding errors do
    // not pile up along the line.
    pen.x += font.glyph(code).advance;
    previous = code;
  }
  return placed;
}

void GlCanvas::draw_string(const platform::Font& font, glm::vec2 baseline, std::string_view utf8,
                           platform::Color color) {
  const auto* ft = dynamic_cast<const platform::FreetypeFont*>(&font);
  if (ft == nullptr) return;
  // Placing rasterises the glyphs first, so that the atlas is complete when it is uploaded.
  const std::vector<PlacedGlyph> placed = place_glyphs(*ft, baseline, utf8);
  const GLuint texture = font_texture(font);
  // Read after placing, which may have added glyphs to the atlas. The fallback of 1 avoids
  // dividing by zero.
  const glm::vec2 atlasSize = ft->atlas().width > 0 ? glm::vec2(static_cast<float>(ft->atlas().width), static_cast<float>(ft->atlas().height)) : glm::vec2(1.0f);
  const glm::vec4 c = to_vec4(color);
  for (const PlacedGlyph& at : placed) {
    const platform::FreetypeFont::Glyph& g = ft->glyph(at.code);
    // Glyphs without a picture, such as a space, draw nothing; their advance is already in the
    // later pens.
    if (g.atlas.size.x <= 0.0f) continue;
    const glm::vec2 p = at.pen + g.offset;
    const glm::vec2 e = p + g.atlas.size;
    const glm::vec2 uv0 = g.atlas.position / atlasSize;
    const glm::vec2 uv1 = g.atlas.end() / atlasSize;
    const glm::vec2 corners[4] = {p, {e.x, p.y}, e, {p.x, e.y}};
    const glm::vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    quad(corners, uvs, c, texture);
  }
}

// Draws a whole line as one quad. The glyph outlines are merged in the sheet first, so where
// neighbours overlap a translucent colour is blended once, not twice.
void GlCanvas::draw_string_outline(const platform::Font& font, glm::vec2 baseline, std::string_view utf8, float size,
                                   platform::Color color) {
  const auto* ft = dynamic_cast<const platform::FreetypeFont*>(&font);
  if (ft == nullptr || !(size > 0.0f)) return;
  const std::vector<PlacedGlyph> placed = place_glyphs(*ft, baseline, utf8);
  // The box of the line's outlines, relative to the first pen (pens are whole pixels apart).
  if (placed.empty()) return;
  const glm::vec2 origin = placed.front().pen;
  // The box starts inside out, so the first outline sets both corners. If no glyph has an outline
  // it stays that way and the size check below returns.
  glm::ivec2 lo(std::numeric_limits<int>::max());
  glm::ivec2 hi(std::numeric_limits<int>::min());
  for (const PlacedGlyph& at : placed) {
    const platform::FreetypeFont::Outline& o = ft->outline_glyph(at.code, size);
    if (o.width <= 0 || o.height <= 0) continue;
    const glm::ivec2 corner = glm::ivec2(glm::round(at.pen - origin)) + o.offset;
    lo = glm::min(lo, corner);
    hi = glm::max(hi, corner + glm::ivec2(o.width, o.height));
  }
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  const glm::ivec2 box = hi - lo;
  // Has to come before the pixels are written, since it may clear, widen or lengthen the sheet.
  const glm::ivec2 place = sheet_place(box.x, box.y);
  for (const PlacedGlyph& at : placed) {
    const platform::FreetypeFont::Outline& o = ft->outline_glyph(at.code, size);
    // Moves the outline from line coordinates into the reserved place: the box's top left corner,
    // lo, lands exactly on place.
    const glm::ivec2 corner = glm::ivec2(glm::round(at.pen - origin)) + o.offset - lo + place;
    for (int y = 0; y < o.height; ++y) {
      for (int x = 0; x < o.width; ++x) {
        std::uint8_t& alpha = sheet_.rgba[(static_cast<std::size_t>(corner.y + y) * static_cast<std::size_t>(sheet_.width) +
                                           static_cast<std::size_t>(corner.x + x)) * 4 + 3];
        // The larger coverage wins where outlines overlap; adding or replacing would thicken or
        // cut their soft edges.
        alpha = std::max(alpha, o.at(x, y));
      }
    }
  }
  // Set only after sheet_place(), which takes a false value as the sign of a new recording.
  sheetDirty_ = true;
  if (!sheetTexture_) sheetTexture_ = std::make_shared<GlTexture>(life_, sheet_.width, sheet_.height, true, false, sheet_.rgba.data());
  const glm::vec2 p = origin + glm::vec2(lo);
  const glm::vec2 e = p + glm::vec2(box);
  // Still in sheet pixels, because a later outline may enlarge the sheet. The vertices are noted
  // below so that finish_sheet() can divide them by the final size.
  const glm::vec2 uv0(place);
  const glm::vec2 uv1(place + box);
  const glm::vec2 corners[4] = {p, {e.x, p.y}, e, {p.x, e.y}};
  const glm::vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  const std::size_t first = vertices_.size();
  quad(corners, uvs, to_vec4(color), sheetTexture_->id());
  for (std::size_t v = first; v < vertices_.size(); ++v) sheetVertices_.push_back(v);
}

// Packs boxes left to right in rows, with a pixel between them, and returns the top left corner.
// Boxes of 100x20 and 200x30 land at (1, 1) and (102, 1); the next row starts at y 1 + 30 + 1 =
// 32.
glm::ivec2 GlCanvas::sheet_place(int w, int h) {
  if (sheet_.empty()) {
    sheet_ = platform::Image(512, 128);
    // Colour stays white everywhere and only alpha varies, so filtering at an outline's edge does
    // not mix in another colour.
    sheet_.fill({1.0f, 1.0f, 1.0f, 0.0f});
  }
  // White, clear pixels from row `from` to row `to`.
  const auto clear_rows = [this](int from, int to) {
    const std::size_t end = std::min(sheet_.rgba.size(), static_cast<std::size_t>(to) * static_cast<std::size_t>(sheet_.width) * 4);
    for (std::size_t i = static_cast<std::size_t>(from) * static_cast<std::size_t>(sheet_.width) * 4; i + 4 <= end; i += 4) {
      sheet_.rgba[i] = sheet_.rgba[i + 1] = sheet_.rgba[i + 2] = 255;
      sheet_.rgba[i + 3] = 0;
    }
  };
  if (!sheetDirty_) {
    // The first outline of a recording: the sheet starts empty again (the rows the last one filled).
    clear_rows(0, sheetPen_.y + sheetRow_ + 1);
    // Reset after the clearing, which needs the old pen to know how far down the last recording
    // reached.
    sheetPen_ = {1, 1};
    sheetRow_ = 0;
  }
  // Room for the box and a free pixel on both sides: a width of 600 needs 602, so 512 doubles to
  // 1024. Rows are copied one by one, which keeps the boxes already placed at their coordinates.
  while (w + 2 > sheet_.width) {
    platform::Image wider(sheet_.width * 2, sheet_.height);
    for (int y = 0; y < sheet_.height; ++y)
      std::copy_n(sheet_.rgba.begin() + static_cast<std::ptrdiff_t>(y) * sheet_.width * 4, sheet_.width * 4,
                  wider.rgba.begin() + static_cast<std::ptrdiff_t>(y) * wider.width * 4);
    for (int y = 0; y < wider.height; ++y)
      for (int x = sheet_.width; x < wider.width; ++x) wider.set_pixel(x, y, {255, 255, 255, 0});
    sheet_ = std::move(wider);
  }
  if (sheetPen_.x + w + 1 > sheet_.width) {
    sheetPen_ = {1, sheetPen_.y + sheetRow_ + 1};
    sheetRow_ = 0;
  }
  while (sheetPen_.y + h + 1 > sheet_.height) {
    const int old = sheet_.height;
    sheet_.height *= 2;
    // With the width unchanged the rows keep their offsets, so growing downwards needs no copying
    // by hand.
    sheet_.rgba.resize(static_cast<std::size_t>(sheet_.width) * static_cast<std::size_t>(sheet_.height) * 4);
    clear_rows(old, sheet_.height);
  }
  const glm::ivec2 at = sheetPen_;
  sheetPen_.x += w + 1;
  sheetRow_ = std::max(sheetRow_, h);
  return at;
}

// Runs from bind() just before the vertices are uploaded. Emptying the list keeps a second upload
// of the same recording from dividing the same coordinates again.
void GlCanvas::finish_sheet() {
  if (sheetVertices_.empty()) return;
  const glm::vec2 size(static_cast<float>(sheet_.width), static_cast<float>(sheet_.height));
  for (const std::size_t v : sheetVertices_) vertices_[v].uv /= size;
  sheetVertices_.clear();
  // Only the rows this recording filled: the sheet is packed from the top.
  if (sheetTexture_ && sheetDirty_) sheetTexture_->upload_rows(sheet_, sheetPen_.y + sheetRow_ + 1);
}

// The new transform is applied to a point first, then the ones pushed before it.
void GlCanvas::push_transform(const glm::mat3& transform) { transforms_.push_back(transforms_.back() * transform); }

void GlCanvas::pop_transform() {
  // The bottom entry stays, so extra pops do no harm and back() remains valid.
  if (transforms_.size() > 1) transforms_.pop_back();
}

// The clip is kept in target pixels as an upright box around the four transformed corners, so a
// turned rectangle clips to its bounds and not to its slanted edges.
void GlCanvas::push_clip(const platform::Rect2& rect) {
  const glm::mat3& m = transforms_.back();
  const glm::vec2 corners[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec2& c : corners) {
    const glm::vec2 p(m * glm::vec3(c, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Nested clips can only shrink the area.
  if (const std::optional<platform::Rect2>& outer = clips_.back()) {
    lo = glm::max(lo, outer->position);
    hi = glm::min(hi, outer->end());
  }
  // Clips that do not meet become an empty box instead of one with negative size: 150 to 200
  // inside 0 to 100 gives lo 150 and hi 100, so hi is raised to 150.
  hi = glm::max(hi, lo);
  clips_.push_back(platform::Rect2{lo, hi - lo});
}

void GlCanvas::pop_clip() {
  if (clips_.size() > 1) clips_.pop_back();
}

void GlCanvas::bind(int width, int height, bool topAtRowZero, float depth) {
  glUseProgram(program_);
  glUniform2f(sizeLocation_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(flipLocation_, topAtRowZero ? 1 : 0);
  glUniform1f(depthLocation_, depth);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // When cover_depth() has already sent this recording, flush() reuses the buffer.
  if (!uploaded_) {
    finish_sheet();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    uploaded_ = true;
  }
}

void GlCanvas::set_scissor(const Batch& batch, int height, bool topAtRowZero) const {
  if (!batch.clip) {
    // The batch before may have left the scissor test on.
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  scissor_to(*batch.clip, height, topAtRowZero);
}

// Marks the pixels under opaque batches in the depth buffer, so that depth-tested drawing
// afterwards can skip what the canvas will hide. The recording is kept for flush(). Returns the
// number of draw calls.
int GlCanvas::cover_depth(int width, int height, bool topAtRowZero) {
  if (vertices_.empty() || width <= 0 || height <= 0) return 0;
  const bool any = std::any_of(batches_.begin(), batches_.end(), [](const Batch& b) { return b.opaque; });
  if (!any) return 0;
  int calls = 0;
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // OpenGL writes depth only while the depth test is enabled, so it is turned on with a comparison
  // that always passes.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // At the near end of the depth range: nothing drawn later with a depth test passes there.
  bind(width, height, topAtRowZero, -1.0f);
  for (const Batch& batch : batches_) {
    if (!batch.opaque) continue;
    set_scissor(batch, height, topAtRowZero);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    ++calls;
  }
  glDisable(GL_SCISSOR_TEST);
  // The colour mask is global state: left off, it would stop all later drawing from showing.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  return calls;
}

// Draws the batches in recorded order without a depth test, so later ones cover earlier ones.
// Returns the number of draw calls.
int GlCanvas::flush(int width, int height, bool topAtRowZero) {
  int calls = 0;
  if (!vertices_.empty() && width > 0 && height > 0) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    bind(width, height, topAtRowZero, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : batches_) {
      set_scissor(batch, height, topAtRowZero);
      if (batch.opaque) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
        // Premultiplied colours already contain their alpha, so the source factor is one; the
        // other branch multiplies it in. Alpha itself is accumulated the same way in both.
        if (batch.premultiplied) glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
      ++calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
  // Reset even when nothing could be drawn, such as at a size of zero, so that old shapes do not
  // turn up in the next recording.
  vertices_.clear();
  batches_.clear();
  sheetVertices_.clear();
  sheetDirty_ = false;
  uploaded_ = false;
  // One identity transform and one open clip remain as the bottom entries that triangle() and the
  // pushes read; pushes left without a pop end here.
  transforms_.assign(1, glm::mat3(1.0f));
  clips_.assign(1, std::nullopt);
  return calls;
}

}  // namespace platform::sdl
