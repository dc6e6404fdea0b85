// Outside text in a message: one line, nothing that a terminal would act on,
// cut to what a reader needs.
#include "engine/base/OneLine.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Checks the escaping and the cutting on a table of raw texts, each with its limit and expected
// output. The limit counts characters of the input, the figure in brackets counts its bytes: three
// two-byte letters cut at 2 show two letters and "6 bytes". One literal is split before "evil"
// because its "e" would otherwise be read as part of the hex escape.
TEST(OneLine, OutsideTextBecomesOneSafeLine) {
    struct Case {
        std::string text;
        size_t maxChars;
        std::string shown;
        const char* why;
    } cases[] = {
        {"/home/ann/.local/share", 60, "/home/ann/.local/share", "plain text as it is"},
        {"caf\xc3\xa9 \xe2\x86\x92 ok", 60, "caf\xc3\xa9 \xe2\x86\x92 ok", "UTF-8 as it is"},
        {"two\nlines\r", 60, "two\\x0Alines\\x0D", "line breaks escaped"},
        {"\x1b[2J\x1b]0;owned\x07", 60, "\\x1B[2J\\x1B]0;owned\\x07", "terminal escapes"},
        {"\x7f\xc2\x85", 60, "\\x7F\\u0085", "DEL and a C1 control"},
        {"\xef\xbb\xbfid\xe2\x80\xae" "evil", 60, "\\uFEFFid\\u202Eevil", "a byte-order mark, a direction override"},
        {"\xff\xfe\xc3", 60, "\\xFF\\xFE\\xC3", "invalid UTF-8, a cut sequence"},
        {std::string("a\0b", 3), 60, "a\\x00b", "a NUL"},
        {std::string(61, 'x'), 60, std::string(60, 'x') + "... (61 bytes)", "cut at 60 characters"},
        {std::string(60, 'x'), 60, std::string(60, 'x'), "60 is not cut"},
        {std::string(30, '\n'), 4, "\\x0A\\x0A\\x0A\\x0A... (30 bytes)", "counted as characters, not as escapes"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9... (6 bytes)", "a character is never split"},
    };
    for (const Case& c : cases) {
        // `why` is printed on failure to tell which row it was.
        EXPECT_EQ(zv::oneLine(c.text, c.maxChars), c.shown) << c.why;
        EXPECT_EQ(zv::quotedLine(c.text, c.maxChars).find('\n'), std::string::npos) << c.why;
    }
    // Quotes and backslashes inside the text are escaped, so the closing quote stays recognisable.
    EXPECT_EQ(zv::quotedLine("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\"");
    // Without a limit given, 60 applies; the mark of the cut stands outside the quotes.
    EXPECT_EQ(zv::quotedLine(std::string(70, 'q')), "\"" + std::string(60, 'q') + "\"... (70 bytes)");
}

}  // namespace
