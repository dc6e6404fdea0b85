// A damaged installation: the real executable on a copy of the asset tree
// with one kind of damage each. Every time one warning names the file and
// the reason, and the game still goes from home to a level and back.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

/// The asset tree as links to the generated files, so that a case damages
/// its own copy of a file without copying them all.
void linkTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) fs::create_directories(target);
        else fs::create_symlink(entry.path(), target);
    }
}

/// Replaces the link at `path` by a real file holding the first `bytes` bytes of what it pointed to.
void truncateCopy(const fs::path& path, size_t bytes) {
    std::string text = readFile(path.string()).substr(0, bytes);
    fs::remove(path);
    writeFile(path.string(), text);
}

void replaceText(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = readFile(path.string());
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    fs::remove(path);
    writeFile(path.string(), text);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& assets)> apply;
    std::vector<std::string> warning;  ///< pieces of the one warning expected
};

// 800 x 480 picks the "ipad" set.
const Damage kDamages[] = {
    {"a truncated PNG", [](const fs::path& a) { truncateCopy(a / "ipad/background.png", 3000); },
     {"\"background.png\"", "truncated"}},
    {"a JPEG under a PNG name",
     [](const fs::path& a) {
         fs::remove(a / "ipad/Menu/play.png");
         fs::copy_file(a / "ipad/home.jpg", a / "ipad/Menu/play.png");
     },
     {"\"Menu/play.png\"", "is a JPEG file under a PNG name"}},
    {"a sprite sheet of broken XML", [](const fs::path& a) { truncateCopy(a / "ipad/main.plist", 2000); },
     {"\"main.plist\"", "not valid XML", "line "}},
    {"a sprite sheet naming a missing texture",
     [](const fs::path& a) { replaceText(a / "ipad/main.plist", "<string>main.png</string>", "<string>gone.png</string>"); },
     {"\"main.plist\"", "\"gone.png\"", "no such file"}},
    {"a zero-length MP3", [](const fs::path& a) { truncateCopy(a / "backloop.mp3", 0); },
     {"\"backloop.mp3\"", "cannot decode"}},
    {"a missing font", [](const fs::path& a) { fs::remove(a / "aaaiight.ttf"); },
     {"aaaiight.ttf", "is in the assets"}},
    {"a missing asset set", [](const fs::path& a) { fs::remove_all(a / "ipad"); },
     {"asset set \"ipad\" is not in", "using the set \"iphone\""}},
};

TEST(BadAssets, OneWarningEachAndTheGameStillGoesToALevelAndBack) {
    const char* generated = std::getenv("ZV_ASSETS");
    ASSERT_TRUE(generated && fs::is_directory(generated)) << "ZV_ASSETS names the generated assets";
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        fs::path assets = fs::path(dir.path()) / "assets";
        linkTree(generated, assets);
        damage.apply(assets);
        // The autoplay driver taps through home and the level select; then the back key goes home.
        writeFile(dir.path() + "/script.txt", "wait 700\nback\nwait 1s\ndump\nquit\n");
        Outcome r = spawn({ZV_GAME_EXE, "--headless", "--no-render", "--seed", "5", "--autoplay", "--assets",
                           assets.string(), "--data-dir", dir.path() + "/data", "--script", dir.path() + "/script.txt",
                           "--trace", dir.path() + "/trace.jsonl"},
                          dir.path());
        ASSERT_EQ(r.status, 0) << r.err;

        std::vector<std::string> warnings;
        for (const std::string& line : lines(r.err))
            if (line.find("warning") != std::string::npos) warnings.push_back(line);
        ASSERT_EQ(warnings.size(), 1u) << r.err;
        for (const std::string& piece : damage.warning) EXPECT_NE(warnings[0].find(piece), std::string::npos) << warnings[0];

        std::vector<std::string> t = lines(readFile(dir.path() + "/trace.jsonl"));
        int menu = find(t, {"\"type\":\"scene\"", "\"class\":\"LevelMenu\""});
        int level = find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}, menu + 1);
        int home = find(t, {"\"type\":\"scene\"", "\"class\":\"HomeLayer\""}, level + 1);
        ASSERT_GE(menu, 0) << joined(t);
        ASSERT_GT(level, menu) << joined(t);
        ASSERT_GT(home, level) << joined(t);
        EXPECT_GT(find(t, {"\"type\":\"dump\"", "\"class\":\"HomeLayer\""}, home), home);
    }
}

}  // namespace
