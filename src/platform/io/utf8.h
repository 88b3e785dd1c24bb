#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The longest prefix of `text` of at most `maxBytes` bytes that does not cut a character in two.
std::string_view utf8_prefix(std::string_view text, std::size_t maxBytes);

// The number of characters (code points) of well-formed UTF-8 text.
std::size_t utf8_length(std::string_view text);

// `text` without a character cut short at its very end (the bytes of a multi-byte character whose
// last bytes are missing); text that ends whole is returned as it is.
std::string_view utf8_without_cut_end(std::string_view text);

// The first `maxChars` characters (code points) of UTF-8 text; all of it when it has no more.
std::string_view utf8_first_chars(std::string_view text, std::size_t maxChars);

// The code point of UTF-8 text at byte i, moving i past it; a damaged sequence gives U+FFFD and
// moves on by one byte.
char32_t next_code_point(std::string_view text, std::size_t& i);

// The characters (code points) of UTF-8 text; a byte that starts no well-formed character gives
// U+FFFD in its place.
std::u32string utf8_code_points(std::string_view text);

// Whether a character shows as empty space or not at all: Unicode white space (the space, the
// no-break and ideographic spaces, line breaks, ...), characters that are drawn as nothing (the
// zero-width space and joiners, direction marks, the soft hyphen, variation selectors, fillers,
// the byte-order mark, tags and the like) and control characters.
bool is_blank_char(char32_t c);

// Whether UTF-8 text holds at least one character that is not blank (see is_blank_char).
bool has_visible_char(std::string_view text);

}  // namespace platform
