#pragma once

#include <cstddef>
#include <string>

namespace zv {

/// How much of an outside text a message quotes, in characters.
constexpr size_t kMaxQuotedChars = 60;

/// Outside text (an environment variable, a file's bytes, a script line, an
/// option value) made fit for a one-line message: at most `maxChars`
/// characters, with control characters, invalid UTF-8 and invisible marks
/// (a byte-order mark, a bidirectional override) escaped as \xNN or \uNNNN,
/// so no newline or terminal escape of it reaches the output. A longer text
/// ends in "..." followed by its length in bytes.
std::string oneLine(const std::string& text, size_t maxChars = kMaxQuotedChars);

/// `oneLine(text, maxChars)` in double quotes; a quote or backslash inside is escaped.
std::string quotedLine(const std::string& text, size_t maxChars = kMaxQuotedChars);

}  // namespace zv
