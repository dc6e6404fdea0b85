// The window asked for where there is no display: one line that says so and
// how to run headless, exit status 1, at once (before any sound or progress).
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/Process.h"

namespace {

TEST(NoDisplay, TheGameSaysSoInOneLineAndExitsAtOnce) {
    e2e::TempDir dir;
    struct Case {
        const char* display;  // "" unsets DISPLAY
        const char* reason;
    };
    const Case cases[] = {
        {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {":9873", "DISPLAY=:9873 does not answer"},  // no X server has that number here
        {":9873\n\x1b[2J", "DISPLAY=:9873\\x0A\\x1B[2J does not answer"},  // its own line break and escape shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        std::vector<std::string> env = process::environment(
            {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"HOME", dir.path()}});
        process::Outcome o =
            process::run({ZV_GAME_EXE, "--data-dir", dir.path() + "/data"}, env, dir.path() + "/game", 20);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("zoomvale: no display found (", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/zoomvale.sqlite")) << "nothing launched";
    }
}

TEST(NoDisplay, TheHeadlessCommandItSuggestsShowsSomething) {
    e2e::TempDir dir;
    std::vector<std::string> env =
        process::environment({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"HOME", dir.path()}});
    process::Outcome o = process::run({ZV_GAME_EXE, "--data-dir", dir.path() + "/data"}, env, dir.path() + "/game", 20);
    const std::string lead = "e.g. zoomvale ";
    size_t from = o.err.find(lead);
    ASSERT_NE(from, std::string::npos) << o.err;
    std::istringstream words(o.err.substr(from + lead.size(), o.err.find(" (", from) - from - lead.size()));
    std::vector<std::string> command{ZV_GAME_EXE, "--data-dir", dir.path() + "/headless"};
    for (std::string word; words >> word;) command.push_back(word);
    process::Outcome run = process::run(command, env, dir.path() + "/game", 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out, "") << "the suggested command printed nothing";
}

// Outside text that the game quotes in a warning keeps to that warning's
// one line: no line break or terminal escape of it reaches the output.
TEST(OutsideText, EveryWarningQuotingItStaysOneLine) {
    e2e::TempDir dir;
    const std::string nasty = "x\n\x1b[31mred\x1b]0;title\x07";
    struct Case {
        const char* variable;
        const char* shown;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", "XDG_DATA_HOME=\"x\\x0A\\x1B[31mred\\x1B]0;title\\x07\" is not an absolute path"},
        {"ZOOMVALE_LOG", "ZOOMVALE_LOG=\"x\\x0A\\x1B[31mred\\x1B]0;title\\x07\" is not one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        std::vector<std::string> env = process::environment({{c.variable, nasty}, {"HOME", dir.path()}});
        process::Outcome o = process::run({ZV_GAME_EXE, "--headless", "--frames", "2"}, env, dir.path() + "/game", 60);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.err.find(c.shown), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
        for (size_t at = 0; at < o.err.size(); at = o.err.find('\n', at) + 1)
            EXPECT_EQ(o.err.compare(at, 8, "zoomvale"), 0) << "a line of its own: " << o.err.substr(at, 40);
    }
}

}  // namespace
