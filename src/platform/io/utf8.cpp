/*
 * Checks, cuts, counts and decodes UTF-8 held in string views. The cutting and counting functions
 * look just at byte patterns: a byte of the form 10xxxxxx continues a character, and other bytes
 * start one. Decoding goes through next_code_point, whose results utf8_code_points checks again
 * with is_valid_utf8, and the visibility test builds on that list. Returned views point into the
 * caller's text and must not outlive it.
 */
#include "platform/io/utf8.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// Both ends are included. The table below must stay sorted and free of overlaps, because
// is_blank_char searches it by halves.
struct Range {
  char32_t first;
  char32_t last;
};

// Characters that show as empty space or as nothing, in order: Unicode's White_Space, its
// Default_Ignorable_Code_Point characters, the C0 and C1 controls, and the blanks that fonts
// draw empty (the Hangul fillers, the blank Braille pattern).
constexpr Range BLANK[] = {
    {0x0000, 0x0020},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},
    {0x115F, 0x1160},   {0x1680, 0x1680},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},
    {0x2028, 0x202F},   {0x205F, 0x206F},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

}  // namespace

// Reads the length from the lead byte, then gathers six bits from each following byte: E2 82 AC
// gives 0x2, 0x82 and finally 0x20AC. The minimum is the smallest code that needs that length, so
// C0 AF, which decodes to 0x2F, fails as overlong.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
      minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
      minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
      minimum = 0x10000;
    } else {
      return false;
    }
    // The character needs extra + 1 bytes, so this keeps the loop inside the text.
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string_view utf8_prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte left out and exists because the text is longer than maxBytes. For
  // C3 A9 with a limit of 1 it is a continuation byte, so the result is empty.
  std::size_t end = maxBytes;
  // Step back over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  for (const char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string_view utf8_without_cut_end(std::string_view text) {
  // A character is at most four bytes: its cut start is at most three bytes back.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if (c < 0x80) break;
    if ((c & 0xC0) == 0x80) continue;
    // Compares the length the lead byte promises with the bytes present. E2 82 has 2 of 3 and is
    // dropped; a whole E2 82 AC is kept.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    return length > back ? text.substr(0, text.size() - back) : text;
  }
  return text;
}

// Needs i < text.size(). A damaged sequence moves on by one byte so that a good character after it
// is not swallowed: E2 41 42 gives U+FFFD, then A and B.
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
    return U'\uFFFD';
  }
  if (text.size() - i <= extra) {
    ++i;
    return U'\uFFFD';
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    code = (code << 6) | (next & 0x3F);
  }
  i += extra + 1;
  return code;
}

std::u32string utf8_code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t code = next_code_point(text, i);
    // Overlong forms and surrogates, which decode but are not well formed, count as damaged too.
    if (code != U'\uFFFD' && !is_valid_utf8(text.substr(start, i - start))) {
      out.push_back(U'\uFFFD');
      // Restarts at the second byte, so the surrogate ED A0 80 yields three replacement
      // characters.
      i = start + 1;
      continue;
    }
    out.push_back(code);
  }
  return out;
}

bool is_blank_char(char32_t c) {
  // Finds the first range starting after c; the one before it is the sole candidate. For 0x41 that
  // is 0x0000 to 0x0020, which ends too early, so the character is not blank.
  const auto* after = std::upper_bound(std::begin(BLANK), std::end(BLANK), c,
                                       [](char32_t value, const Range& r) { return value < r.first; });
  return after != std::begin(BLANK) && c <= std::prev(after)->last;
}

// Damaged bytes count as visible, since U+FFFD is not in the blank table.
bool has_visible_char(std::string_view text) {
  const std::u32string chars = utf8_code_points(text);
  return std::any_of(chars.begin(), chars.end(), [](char32_t c) { return !is_blank_char(c); });
}

std::string_view utf8_first_chars(std::string_view text, std::size_t maxChars) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Stops at the start of the character after the last one wanted, so that one keeps all its
    // bytes.
    if (count == maxChars) return text.substr(0, i);
    ++count;
  }
  return text;
}

}  // namespace platform
