/*
 * Walks the text once, copying or escaping one byte at a time into a growing result.
 */
#include "engine/storage/OneLine.h"

#include <cstdio>

namespace zv {

std::string oneLine(const std::string& text, std::size_t maxBytes) {
    std::string out;
    for (char ch : text) {
        // Tested before each append, so a four-byte escape can carry the result up to three bytes
        // past `maxBytes`.
        if (out.size() >= maxBytes) return out + "...";
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace zv
