#pragma once

#include <cstddef>
#include <string>

namespace zv {

/// Decodes the UTF-8 sequence that starts at byte `at` of `text`: its length
/// in bytes, with the character in `codePoint`; 0 when the bytes there are
/// not well-formed UTF-8 (a stray continuation byte, a cut-off or overlong
/// sequence, a surrogate, a value past U+10FFFF).
size_t decodeUtf8(const std::string& text, size_t at, char32_t& codePoint);

}  // namespace zv
