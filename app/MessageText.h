#pragma once

#include <string>

/// Outside text (a script line, an option value) made fit for a one-line
/// error message: at most 60 characters, with control characters, invalid
/// UTF-8 and invisible marks (a byte-order mark) escaped as \xNN or \uNNNN.
/// A longer text ends in "..." followed by its length in bytes.
std::string printable(const std::string& text);
/// `printable(text)` in double quotes; a quote or backslash inside is escaped.
std::string quoted(const std::string& text);
