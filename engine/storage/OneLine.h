#pragma once

#include <cstddef>
#include <string>

namespace zv {

/// `text` fit for a one-line warning: bytes outside printable ASCII become
/// `\xNN` (a damaged file's own bytes, a name holding a line break), and
/// past `maxBytes` the rest is cut to "...".
std::string oneLine(const std::string& text, std::size_t maxBytes = 160);

}  // namespace zv
