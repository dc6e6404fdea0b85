/*
 * Decodes one UTF-8 character, taking its length from the lead byte and six bits from each byte
 * after it. On failure codePoint is left untouched; `at` may equal the text's size, which gives 0,
 * but must not exceed it.
 */
#include "engine/base/Utf8.h"

namespace zv {

size_t decodeUtf8(const std::string& text, size_t at, char32_t& codePoint) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // E2 82 AC has length 3, so the mask is 0x0F: 0x2, then 0x82, then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next >> 6) != 0x2) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    codePoint = c;
    return length;
}

}  // namespace zv
