// The window asked for where there is no display: one line that says so and
// how to run headless, exit status 1, at once (before any sound or progress).
#include <filesystem>
#include <string>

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

}  // namespace
