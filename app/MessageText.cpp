/*
 * Makes outside text fit for one line of a message. `printable` and `quoted` both hand it to
 * `shorten`, which walks it one UTF-8 character at a time, copies what can be shown and escapes
 * the rest. The two differ only in the surrounding quotes and in escaping quotes and backslashes
 * inside them.
 */
#include "app/MessageText.h"

#include <cstdio>

namespace {

constexpr size_t kMaxShownChars = 60;

std::string hexByte(unsigned char byte) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", byte);
    return buf;
}

/// Length of the well-formed UTF-8 sequence at `at` and its code point; 0 when malformed.
size_t utf8Sequence(const std::string& s, size_t at, char32_t& codePoint) {
    unsigned char lead = static_cast<unsigned char>(s[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > s.size()) return 0;
    // The shift leaves only the payload bits of the lead byte. For the bytes C3 A9 the length is
    // 2, the mask 0x1F and the start value 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(s[at + i]);
        if ((next >> 6) != 0x2) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Smallest code point that needs each length, indexed by the length. C0 80 decodes to 0, below
    // 0x80, so this overlong form counts as malformed.
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

bool invisible(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFEFF || c == 0x200B || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

/// The escaped first characters of `text`, and what follows them when some were left out.
struct Shown {
    std::string text;
    std::string rest;
};

Shown shorten(const std::string& text, bool escapeQuotes) {
    Shown shown;
    size_t count = 0;
    size_t at = 0;
    for (; at < text.size() && count < kMaxShownChars; ++count) {
        char32_t c = 0;
        size_t length = utf8Sequence(text, at, c);
        if (length == 0) {
            // Only one byte is consumed, so decoding picks up again at the very next byte.
            shown.text += hexByte(static_cast<unsigned char>(text[at]));
            at += 1;
            continue;
        }
        if (invisible(c) && c < 0x80) {
            shown.text += hexByte(static_cast<unsigned char>(c));
        } else if (invisible(c)) {
            char buf[12];
            // Four digits are enough: the highest code point `invisible` accepts is 0xFEFF.
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            shown.text += buf;
        } else {
            if (escapeQuotes && (c == '"' || c == '\\')) shown.text += '\\';
            shown.text.append(text, at, length);
        }
        at += length;
    }
    // Kept apart from `text` so that `quoted` can close its quotes before it. 61 plain letters
    // give 60 of them and "... (61 bytes)".
    if (at < text.size()) shown.rest = "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace

std::string printable(const std::string& text) {
    Shown shown = shorten(text, false);
    return shown.text + shown.rest;
}

std::string quoted(const std::string& text) {
    Shown shown = shorten(text, true);
    return "\"" + shown.text + "\"" + shown.rest;
}
