#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The longest prefix of `text` of at most `maxBytes` bytes that does not cut a character in two.
std::string_view utf8_prefix(std::string_view text, std::size_t maxBytes);

// The number of characters (code points) of well-formed UTF-8 text.
std::size_t utf8_length(std::string_view text);

}  // namespace platform
