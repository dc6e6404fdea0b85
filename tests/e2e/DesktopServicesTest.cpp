// The desktop side of the Java services: which call opens which page.
#include "app/DesktopServices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using desktop_services::Pages;

// The three addresses differ, so a call that opens the wrong page shows up as a mismatch.
const Pages kPages{"https://more.example/games", "https://like.example/zoomvale", "appstream://com.example.rate"};

// The opener handed to answer only records the address, so no browser starts. Each row checks both
// what was opened and the result: 0 when a page opened, -1 when none did.
TEST(DesktopServices, EachHomeItemOpensItsPageAndTheAdvertisingOpensNone) {
    struct Case {
        const char* method;
        const char* text;
        // Decides the outcome for ChartBoostLoadMore: true opens kPages.more, false opens nothing.
        bool fromMoreItem;
        std::string opens;  // "" opens nothing
    } cases[] = {
        {"ChartBoostLoadMore", "", true, kPages.more},
        {"ChartBoostLoadMore", "", false, ""},  // a paused level, the back key ending the game: advertising
        {"FBPageRedirect", "", false, kPages.like},
        {"ReviewRedirect", "", false, kPages.rate},
        {"OpenURL", "https://elsewhere.example/", false, "https://elsewhere.example/"},
        {"Analytics", "More", false, ""},
        {"ShowAds", "", false, ""},
        {"HideAds", "", false, ""},
        {"ChartBoostCacheInsertial", "", false, ""},
        {"ChartBoostLoadInsertial", "", false, ""},
        {"ReviewDialogBox", "", false, ""},
        {"ExitApp", "", false, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> opened;
        int result = desktop_services::answer(c.method, c.text, kPages, c.fromMoreItem,
                                              [&](const std::string& url, std::string&) {
                                                  opened.push_back(url);
                                                  return true;
                                              });
        // Comparing whole lists also catches a page opened twice. For a row that opens nothing the
        // list stays empty, so a single call of the opener fails it.
        std::vector<std::string> expected;
        if (!c.opens.empty()) expected.push_back(c.opens);
        EXPECT_EQ(opened, expected) << c.method << (c.fromMoreItem ? " from the more item" : "");
        EXPECT_EQ(result, c.opens.empty() ? -1 : 0) << c.method;
    }
}

TEST(DesktopServices, APageThatCannotOpenGivesOneWarningNamingItAndTheGameGoesOn) {
    testing::internal::CaptureStderr();
    // A failing opener gives its reason through error and returns false; answer then returns -1,
    // as for a call that opens nothing.
    int result = desktop_services::answer("ReviewRedirect", "", kPages, false, [](const std::string&, std::string& error) {
        error = "no browser here";
        return false;
    });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_NE(err.find("\"appstream://com.example.rate\": no browser here\n"), std::string::npos) << err;
    // The first newline must also be the last character. Empty output would pass this line, since
    // both sides wrap to npos; the check above rules that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

}  // namespace
