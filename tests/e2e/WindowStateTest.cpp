// The remembered window (window.ini) and the XDG directories it and the
// progress live in.
#include "app/WindowState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Paths.h"

namespace {

using window_state::Placement;
namespace fs = std::filesystem;

// Checks how a window's placement survives a trip through its file, and which directories the
// environment selects. The file tests share a fixture that gives each test a fresh directory. They
// write text by hand or through save, then read it back with parse, which sees the text alone, or
// with load, which also weighs the placement against a list of displays and explains a fallback in
// a warning. The on-screen rule is tested on plain numbers, without files. The directory test sets
// environment variables through a guard that restores them when its scope ends.
const std::vector<zv::GLSurface::Bounds> kOneDisplay = {{0, 0, 1920, 1080}};

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zoomvale-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the next call reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    // A file that cannot be opened reads as an empty string, which then shows up as a parse
    // failure in the caller.
    std::string read(const std::string& name) {
        std::ifstream in(dir + "/" + name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

using WindowStateFile = TempDir;

TEST_F(WindowStateFile, SavedPlacementsComeBackAndNoTemporaryFileIsLeft) {
    // The order matters: all the cases are saved to one path, and the check with load after the
    // loop needs the off-screen case to be the last one written.
    const Placement cases[] = {
        {120, -40, 1024, 768, false},
        {Placement::kCentred, Placement::kCentred, 800, 480, true},
        {1900, 1000, 640, 400, false},  // mostly off the right edge, but 20 x 80 is not enough...
    };
    for (const Placement& p : cases) {
        std::string path = dir + "/state/zoomvale/window.ini";  // directories made as needed
        std::string error;
        ASSERT_TRUE(window_state::save(path, p, error)) << error;
        Placement back;
        // parse knows nothing of displays, so even the placement at 1900,1000 comes back unchanged
        // here; only load turns it down.
        ASSERT_TRUE(window_state::parse(read("state/zoomvale/window.ini"), "window.ini", back, error)) << error;
        EXPECT_EQ(back.x, p.x);
        EXPECT_EQ(back.y, p.y);
        EXPECT_EQ(back.width, p.width);
        EXPECT_EQ(back.height, p.height);
        EXPECT_EQ(back.fullscreen, p.fullscreen);
    }
    int files = 0;
    // The bool adds 0 or 1. Three saves to the same path must leave one regular file, so a
    // leftover under another name would make the count 2 or more.
    for (const auto& entry : fs::directory_iterator(dir + "/state/zoomvale")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/state/zoomvale").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "state directories are the user's own";
    // ...so that last one falls back to the default, with the reason.
    std::string warning;
    Placement loaded = window_state::load(dir + "/state/zoomvale/window.ini", kOneDisplay, warning);
    EXPECT_EQ(loaded.width, 800);
    EXPECT_EQ(loaded.x, Placement::kCentred);
    EXPECT_NE(warning.find("off every display"), std::string::npos) << warning;
}

TEST_F(WindowStateFile, AWindowOutsideTheRememberedRangeIsSavedInsideIt) {
    // Without a window manager nothing enforces the window's minimum size.
    struct Case {
        Placement window;
        // What parse should give back after the save: sides held to kMinSide..kMaxSide and
        // positions to -kMaxSide..kMaxSide. In the first case the width 300 is in range and stays,
        // while the height 100 rises to kMinSide.
        Placement saved;
    } cases[] = {
        {{10, 20, 300, 100, false}, {10, 20, 300, window_state::kMinSide, false}},
        {{-99999, 99999, 99999, 5, true},
         {-window_state::kMaxSide, window_state::kMaxSide, window_state::kMaxSide, window_state::kMinSide, true}},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/window.ini", error;
        ASSERT_TRUE(window_state::save(path, c.window, error)) << error;
        Placement back;
        // parse must accept what save wrote. A side stored out of range would be refused at the
        // next start, as width=20 is in the damaged-file test.
        ASSERT_TRUE(window_state::parse(read("window.ini"), "window.ini", back, error)) << error;
        EXPECT_EQ(back.x, c.saved.x);
        EXPECT_EQ(back.y, c.saved.y);
        EXPECT_EQ(back.width, c.saved.width);
        EXPECT_EQ(back.height, c.saved.height);
        EXPECT_EQ(back.fullscreen, c.saved.fullscreen);
    }
}

TEST_F(WindowStateFile, DamagedFilesFallBackToTheDefaultWithOneLineNamingTheProblem) {
    struct Case {
        std::string text;
        // A part of the expected warning, searched for anywhere in it; empty means the file is
        // accepted and nothing is said.
        std::string message;
    };
    // Sixty characters is where the warning cuts a quoted value. With two more sevens the value is
    // 62 bytes, with one more k the key is 61, and both are shown as the first 60, dots and the
    // full length.
    const std::string seven(60, '7'), kay(60, 'k');
    // The accepted cases show that spaces, blank lines and # comments are skipped, and that
    // position and fullscreen may be left out. The twenty nines exceed 64 bits and must still be
    // reported as a bad width. In the last case the right edge is at -2000 + 1024 = -976, left of
    // the display.
    const Case cases[] = {
        {"width=1024\nheight=768\nx=10\ny=10\nfullscreen=0\n", ""},
        {"# comment\n\n  width = 1024 \nheight=768\n", ""},
        {"width=1024\nheight\n", "window.ini:2: \"height\" is not key=value"},
        {"width=1024\nheight=768\ncolour=red\n", "window.ini:3: unknown key \"colour\""},
        {"width=1024x\nheight=768\n", "window.ini:1: width \"1024x\" is not a whole number in 160..16384"},
        {"width=" + seven + "77\nheight=768\n", "window.ini:1: width \"" + seven + "\"... (62 bytes) is not a whole"},
        {kay + "k=1\nheight=768\n", "window.ini:1: unknown key \"" + kay + "\"... (61 bytes) (known:"},
        {"width=99999999999999999999\nheight=768\n", "window.ini:1: width"},
        {"width=20\nheight=768\n", "window.ini:1: width \"20\""},
        {"width=1024\nheight=768\nfullscreen=2\n", "window.ini:3: fullscreen \"2\""},
        {"height=768\n", "window.ini: no width"},
        {"width=1024\nheight=768\nx=5\n", "window.ini: a position needs both x and y"},
        {"", "window.ini: no width"},
        {"width=1024\nheight=768\nx=5000\ny=5000\n", "off every display"},
        {"width=1024\nheight=768\nx=-2000\ny=100\n", "off every display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("window.ini", c.text);
        std::string warning;
        Placement p = window_state::load(dir + "/window.ini", kOneDisplay, warning);
        if (c.message.empty()) {
            EXPECT_EQ(warning, "");
            EXPECT_EQ(p.width, 1024);
            continue;
        }
        EXPECT_NE(warning.find(c.message), std::string::npos) << warning;
        EXPECT_NE(warning.find("the window opens at 800x480"), std::string::npos) << warning;
        // The file texts contain line breaks, so this also shows that none of them leaks into the
        // message.
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(p.width, 800);
        EXPECT_EQ(p.height, 480);
        EXPECT_FALSE(p.fullscreen);
    }
}

TEST_F(WindowStateFile, AMissingFileIsAFirstStartAndOddFilesAreNeverRead) {
    std::string warning;
    Placement p = window_state::load(dir + "/none.ini", kOneDisplay, warning);
    EXPECT_EQ(warning, "") << "the first start has no file and says nothing";
    EXPECT_EQ(p.width, 800);

    fs::create_directory(dir + "/adir.ini");
    window_state::load(dir + "/adir.ini", kOneDisplay, warning);
    EXPECT_NE(warning.find("is not a regular file"), std::string::npos) << warning;
    // A device would never end (or block): it is refused before it is opened.
    window_state::load("/dev/urandom", kOneDisplay, warning);
    EXPECT_NE(warning.find("is not a regular file"), std::string::npos) << warning;
    // The text is one long comment, so without a size limit the complaint would be about the
    // missing width instead.
    write("big.ini", std::string(100000, '#'));
    window_state::load(dir + "/big.ini", kOneDisplay, warning);
    EXPECT_NE(warning.find("too large"), std::string::npos) << warning;
    // The explicit length 13 (ten characters and three control bytes) keeps the zero byte, where a
    // plain literal would end.
    write("bin.ini", std::string("width=1024\0\1\2", 13));
    window_state::load(dir + "/bin.ini", kOneDisplay, warning);
    EXPECT_NE(warning.find("not text"), std::string::npos) << warning;

    // A save where the directory cannot be made leaves a reason, not a crash.
    write("file", "x");
    std::string error;
    // The parent of the target is a regular file, so making the directory fails whatever the
    // user's permissions are.
    EXPECT_FALSE(window_state::save(dir + "/file/window.ini", Placement{}, error));
    EXPECT_NE(error.find(dir + "/file"), std::string::npos) << error;
}

TEST(WindowStateScreens, AWindowCountsAsOnScreenWhenEnoughOfItIsOnOneDisplay) {
    // The second display lies to the left of the first, so negative coordinates can be on screen.
    const std::vector<zv::GLSurface::Bounds> two = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
    EXPECT_TRUE(window_state::isOnScreen({100, 100, 800, 480, false}, two));
    EXPECT_TRUE(window_state::isOnScreen({-1000, 500, 800, 480, false}, two)) << "on the left display";
    EXPECT_TRUE(window_state::isOnScreen({1856, 1016, 800, 480, false}, two)) << "64 x 64 showing";
    // One point further right leaves 1920 - 1857 = 63 columns, just under the 64 needed.
    EXPECT_FALSE(window_state::isOnScreen({1857, 1016, 800, 480, false}, two));
    EXPECT_FALSE(window_state::isOnScreen({-1000, 1100, 800, 480, false}, two)) << "below the left display";
    // A centred window has no stored position that could be off screen.
    EXPECT_TRUE(window_state::isOnScreen({Placement::kCentred, Placement::kCentred, 800, 480, false}, two));
    EXPECT_TRUE(window_state::isOnScreen({5000, 5000, 800, 480, false}, {})) << "no display known: no judgement";
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied before the change, because setenv
    // may invalidate the string getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Not copied, so the name must outlive the guard; the literals passed here do.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, so the destructor restores
    // the right one.
    bool had_ = false;
};

TEST(XdgDirectories, EmptyOrRelativeValuesAreIgnored) {
    // Fixes the base of the fallback paths, so the expected values don't depend on who runs the
    // test.
    ScopedEnv home("HOME", "/home/player");
    struct Case {
        const char* value;
        const char* data;
        const char* state;
    };
    // The same value goes into both variables. The last case ends in a slash, which must not be
    // doubled in the result.
    const Case cases[] = {
        {nullptr, "/home/player/.local/share/zoomvale", "/home/player/.local/state/zoomvale"},
        {"", "/home/player/.local/share/zoomvale", "/home/player/.local/state/zoomvale"},
        {"relative/dir", "/home/player/.local/share/zoomvale", "/home/player/.local/state/zoomvale"},
        {"/srv/xdg/", "/srv/xdg/zoomvale", "/srv/xdg/zoomvale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // Both guards end with the iteration, so each case starts from the original environment.
        ScopedEnv data("XDG_DATA_HOME", c.value);
        ScopedEnv state("XDG_STATE_HOME", c.value);
        EXPECT_EQ(paths::dataDirectory(), c.data);
        EXPECT_EQ(paths::stateDirectory(), c.state);
    }
}

}  // namespace
