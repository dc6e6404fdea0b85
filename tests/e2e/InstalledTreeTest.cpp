// The installed game (cmake --install): its files, the desktop's validators
// on the menu entry and the metainfo, and a moved copy of the tree that
// still finds its assets.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"
#include "tests/e2e/support/Process.h"

namespace {

namespace fs = std::filesystem;

// Held as a std::string so that the tests can build paths with + from string literals. The tests
// only read below this prefix; whatever they create goes under the fixture's dir.
const std::string kPrefix = ZV_TEST_PREFIX;
const std::string kAppId = ZV_APP_ID;

// GoogleTest builds a new fixture for each test, so every test gets its own TempDir and can reuse
// plain names below dir without meeting another test's output.
class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        temp = std::make_unique<e2e::TempDir>();
        dir = temp->path();
    }
    // Stays a member so that the TempDir object lives through the whole test body, while dir is
    // just a copy of its path.
    std::unique_ptr<e2e::TempDir> temp;
    std::string dir;
};

TEST_F(InstalledTree, HoldsTheGameItsAssetsIconsMenuEntryAndMetainfo) {
    const char* files[] = {
        "bin/zoomvale",
        "share/zoomvale/assets/ipad/main.plist",
        "share/zoomvale/assets/HD/main.png",
        "share/zoomvale/assets/backloop.mp3",
        "share/zoomvale/assets/aaaiight.ttf",
        "share/zoomvale/assets/aaaiight.ttf.LICENSE",
    };
    // EXPECT rather than ASSERT, so one run names every missing file instead of stopping at the
    // first.
    for (const char* f : files) EXPECT_TRUE(fs::is_regular_file(kPrefix + "/" + f)) << f;
    for (const char* size : {"48x48", "128x128", "256x256", "512x512"})
        EXPECT_TRUE(fs::is_regular_file(kPrefix + "/share/icons/hicolor/" + size + "/apps/" + kAppId + ".png")) << size;
    EXPECT_TRUE(fs::is_regular_file(kPrefix + "/share/applications/" + kAppId + ".desktop"));
    EXPECT_TRUE(fs::is_regular_file(kPrefix + "/share/metainfo/" + kAppId + ".metainfo.xml"));
    struct stat st {};
    // Must be an ASSERT: after a failed stat, st would still be all zeros and the mode check below
    // would report a missing execute bit instead of the missing file.
    ASSERT_EQ(::stat((kPrefix + "/bin/zoomvale").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST_F(InstalledTree, TheDesktopsValidatorsAcceptTheMenuEntryAndTheMetainfo) {
    std::vector<std::string> env = process::environment({});
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing. One missing
    // tool skips both validations.
    if (std::string(DESKTOP_FILE_VALIDATE).find("NOTFOUND") != std::string::npos ||
        std::string(APPSTREAMCLI).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed (./run installs both)";
    process::Outcome desktop =
        process::run({DESKTOP_FILE_VALIDATE, kPrefix + "/share/applications/" + kAppId + ".desktop"}, env,
                     dir + "/desktop");
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    // The validator can print warnings and still exit with 0, so the status alone would let them
    // through.
    EXPECT_EQ(desktop.out + desktop.err, "") << "no warnings either";
    // --no-net keeps the result independent of whether the URLs in the metainfo can be reached.
    // Only the exit status is judged here, not the printed text.
    process::Outcome appstream = process::run(
        {APPSTREAMCLI, "validate", "--no-net", "--pedantic", kPrefix + "/share/metainfo/" + kAppId + ".metainfo.xml"},
        env, dir + "/appstream");
    EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;
    // A software centre shows the game to players with a controller, a keyboard, a mouse or a touch screen.
    const std::string metainfo = process::readFile(kPrefix + "/share/metainfo/" + kAppId + ".metainfo.xml");
    // A plain text search, not an XML parse: each element must be written without attributes or
    // inner spaces, as in <control>gamepad</control>.
    for (const char* control : {"gamepad", "keyboard", "pointing", "touch"})
        EXPECT_NE(metainfo.find(std::string("<control>") + control + "</control>"), std::string::npos) << control;
}

TEST_F(InstalledTree, ReplayFilesGetTheirMimeTypeWhichTheMenuEntryOpens) {
    if (std::string(UPDATE_MIME_DATABASE).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "update-mime-database is not installed (./run installs shared-mime-info)";
    const std::string type = "application/x-zoomvale-replay";
    std::string entry = e2e::readFile(kPrefix + "/share/applications/" + kAppId + ".desktop");
    // The newlines on both sides make this match a whole line, so a second type added to the list
    // would fail it.
    EXPECT_NE(entry.find("\nMimeType=" + type + ";\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=zoomvale %f\n"), std::string::npos) << entry;
    // The database that shared-mime-info builds from the installed package file.
    fs::create_directories(dir + "/mime/packages");
    // update-mime-database reads the packages directory and writes its results beside it, so
    // working on a copy leaves the installed tree unchanged. The target directory has to exist
    // before this copy.
    fs::copy(kPrefix + "/share/mime/packages/" + kAppId + ".xml", dir + "/mime/packages/");
    // Its search path holds the copy, so it has nothing to warn about.
    process::Outcome update = process::run({UPDATE_MIME_DATABASE, dir + "/mime"},
                                           process::environment({{"XDG_DATA_DIRS", dir}}), dir + "/mime-run");
    EXPECT_EQ(update.status, 0) << update.out << update.err;
    EXPECT_EQ(update.err, "") << "no warnings either";
    // A globs2 line starts with a weight, as in 50:application/x-zoomvale-replay:*.zvreplay;
    // searching from the type onwards accepts any weight.
    EXPECT_NE(e2e::readFile(dir + "/mime/globs2").find(type + ":*.zvreplay"), std::string::npos);
    EXPECT_NE(e2e::readFile(dir + "/mime/magic").find("ZVREPLAY"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(dir + "/mime/application/x-zoomvale-replay.xml"));
}

TEST_F(InstalledTree, AMovedCopyFindsItsAssetsBesideTheExecutable) {
    // Without the recursive option, fs::copy would take only the files directly in the prefix and
    // leave out bin and share.
    fs::copy(kPrefix, dir + "/moved", fs::copy_options::recursive);
    std::string exe = dir + "/moved/bin/zoomvale";
    // Nothing points it at the build's assets: it must find the copy's own.
    std::vector<std::string> env = process::environment({{"ZV_ASSETS", ""}, {"HOME", dir}});
    process::Outcome version = process::run({exe, "--version"}, env, dir + "/version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zoomvale ") + ZV_VERSION + "\n");

    // The frame limit lets the game end by itself, and the data directory keeps its saved state
    // inside the temporary one.
    process::Outcome run =
        process::run({exe, "--headless", "--data-dir", dir + "/data", "--frames", "40"}, env, dir + "/run");
    EXPECT_EQ(run.status, 0) << run.err;
    // Looks at the error output as well, since a game that complains about assets might still exit
    // with 0.
    for (const char* complaint : {"no assets", "no such file", "not found"})
        EXPECT_EQ(run.err.find(complaint), std::string::npos) << run.err;
}

}  // namespace
