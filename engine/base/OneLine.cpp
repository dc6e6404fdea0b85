#include "engine/base/OneLine.h"

#include <cstdio>

#include "engine/base/Utf8.h"

namespace zv {

namespace {

std::string hexByte(unsigned char byte) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", byte);
    return buf;
}

// Controls (C0, DEL, C1), the byte-order mark, the zero-width space, line
// and paragraph separators and the bidirectional overrides: each would hide
// or rearrange what the message shows.
bool invisible(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFEFF || c == 0x200B || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

/// The escaped first characters of `text`, and what follows them when some were left out.
struct Shown {
    std::string text;
    std::string rest;
};

Shown shorten(const std::string& text, size_t maxChars, bool escapeQuotes) {
    Shown shown;
    size_t count = 0;
    size_t at = 0;
    for (; at < text.size() && count < maxChars; ++count) {
        char32_t c = 0;
        size_t length = decodeUtf8(text, at, c);
        if (length == 0) {
            shown.text += hexByte(static_cast<unsigned char>(text[at]));
            at += 1;
            continue;
        }
        if (invisible(c) && c < 0x80) {
            shown.text += hexByte(static_cast<unsigned char>(c));
        } else if (invisible(c)) {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            shown.text += buf;
        } else {
            if (escapeQuotes && (c == '"' || c == '\\')) shown.text += '\\';
            shown.text.append(text, at, length);
        }
        at += length;
    }
    if (at < text.size()) shown.rest = "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace

std::string oneLine(const std::string& text, size_t maxChars) {
    Shown shown = shorten(text, maxChars, false);
    return shown.text + shown.rest;
}

std::string quotedLine(const std::string& text, size_t maxChars) {
    Shown shown = shorten(text, maxChars, true);
    return "\"" + shown.text + "\"" + shown.rest;
}

}  // namespace zv
