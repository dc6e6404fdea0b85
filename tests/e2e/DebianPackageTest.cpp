// The Debian package (`--target deb`): built once for the suite, then its
// control fields and layout, lintian's verdict, apt's resolution of its
// dependencies on a system with nothing installed, and the game unpacked
// from it, started headless.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/support/Process.h"

namespace {

namespace fs = std::filesystem;

// The build passes both in as macros. SetUpTestSuite deletes the file at this path, and SetUp then
// expects the build to have put it back.
const std::string kDeb = ZV_DEB_FILE;
const std::string kArch = ZV_DEB_ARCH;

// CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so such a macro
// means that the tool is absent and the test is skipped.
bool found(const char* program) { return std::string(program).find("NOTFOUND") == std::string::npos; }

class DebianPackage : public ::testing::Test {
protected:
    // The old package goes first, so a file found afterwards must come from this build. The
    // outcome is only stored here; SetUp judges it before each test.
    static void SetUpTestSuite() {
        built = std::make_unique<e2e::TempDir>();
        fs::remove(kDeb);
        build = process::run({CMAKE_COMMAND, "--build", ZV_BUILD_DIR, "--target", "deb"}, process::environment({}),
                             built->path() + "/build", 300);
    }
    static void TearDownTestSuite() { built.reset(); }

    // The tool check comes before the build check, so a machine without dpkg-deb skips instead of
    // failing. A skip or a failed assertion here also keeps the test body from running.
    void SetUp() override {
        if (!found(DPKG_DEB)) GTEST_SKIP() << "dpkg-deb is not installed (./run installs dpkg-dev)";
        ASSERT_EQ(build.status, 0) << build.out << build.err;
        ASSERT_TRUE(fs::is_regular_file(kDeb)) << kDeb << " was not made:\n" << build.out;
        temp = std::make_unique<e2e::TempDir>();
        dir = temp->path();
    }

    // The name becomes a path in this test's own directory, so commands of one test stay apart
    // when their names differ.
    process::Outcome run(const std::vector<std::string>& args, const std::string& name,
                         const std::map<std::string, std::string>& env = {}) {
        return process::run(args, process::environment(env), dir + "/" + name, 120);
    }
    // Cuts the newlines at the end: for "games\n" the last other character is at 4, so 5
    // characters stay. Empty output gives npos + 1, which wraps to 0, and so an empty string.
    std::string field(const std::string& name) {
        process::Outcome o = run({DPKG_DEB, "--field", kDeb, name}, "field");
        return o.out.substr(0, o.out.find_last_not_of('\n') + 1);
    }

    // Static because GoogleTest makes a new fixture object for each test, while the package is
    // built once for them all.
    static inline std::unique_ptr<e2e::TempDir> built;
    static inline process::Outcome build;
    std::unique_ptr<e2e::TempDir> temp;
    std::string dir;
};

TEST_F(DebianPackage, IsAGameInDebiansLayoutWithItsLibrariesAsDependencies) {
    EXPECT_EQ(field("Package"), "zoomvale");
    EXPECT_EQ(field("Section"), "games");
    EXPECT_EQ(field("Architecture"), kArch);
    EXPECT_EQ(field("Version"), ZV_VERSION);
    // dpkg-shlibdeps writes the versions from the libraries' symbols files.
    std::string depends = field("Depends");
    // The open "(>= " demands a version bound without fixing its number. The Mesa driver is looked
    // for by name alone.
    for (const char* library : {"libc6 (>= ", "libsdl2-2.0-0 (>= ", "libsdl2-mixer-2.0-0 (>= ", "libbox2d2 (>= ",
                                "libsqlite3-0 (>= ", "libgl1-mesa-dri"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in: " << depends;

    process::Outcome contents = run({DPKG_DEB, "--contents", kDeb}, "contents");
    const std::string app = ZV_APP_ID;
    // The listing puts the path last on its line, so the space before and the newline after match
    // a whole path, not just the start of a longer one.
    for (const std::string& file :
         {std::string("./usr/games/zoomvale"), std::string("./usr/share/games/zoomvale/HD/main.png"),
          std::string("./usr/share/games/zoomvale/aaaiight.ttf"), std::string("./usr/share/games/zoomvale/backloop.mp3"),
          "./usr/share/applications/" + app + ".desktop", "./usr/share/metainfo/" + app + ".metainfo.xml",
          "./usr/share/icons/hicolor/48x48/apps/" + app + ".png",
          "./usr/share/icons/hicolor/512x512/apps/" + app + ".png", std::string("./usr/share/man/man6/zoomvale.6.gz"),
          std::string("./usr/share/doc/zoomvale/copyright"), std::string("./usr/share/doc/zoomvale/README.md.gz"),
          std::string("./usr/share/doc/zoomvale/changelog.gz")})
        EXPECT_NE(contents.out.find(" " + file + "\n"), std::string::npos) << file;
    // The relocatable tree's layout stays out of the package.
    EXPECT_EQ(contents.out.find("./usr/bin/"), std::string::npos);
    // The packaged data under share/games/zoomvale does not match this, because "games/" stands
    // between the two parts.
    EXPECT_EQ(contents.out.find("./usr/share/zoomvale/"), std::string::npos);
}

TEST_F(DebianPackage, LintianFindsNoErrorAndReadmeExplainsEachWarning) {
    if (!found(LINTIAN)) GTEST_SKIP() << "lintian is not installed (./run installs it)";
    process::Outcome lintian = run({LINTIAN, "--display-level", ">=warning", kDeb}, "lintian");
    EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
    const std::string readme = e2e::readFile(ZV_SOURCE_DIR "/README.md");
    std::set<std::string> seen;
    // "W: zoomvale: tag-name [where]": the tag must be named in README.
    std::regex tagLine(R"(^([EW]): zoomvale: ([a-z0-9-]+))");
    for (const std::string& line : e2e::lines(lintian.out)) {
        std::smatch m;
        if (!std::regex_search(line, m, tagLine)) continue;
        EXPECT_EQ(m[1], "W") << line;
        if (seen.insert(m[2]).second) {
            EXPECT_NE(readme.find("`" + m[2].str() + "`"), std::string::npos) << line;
        }
    }
}

// Only where the build takes the hardening flags: a sanitized or fuzzing
// build (or ZV_HARDEN=OFF) makes no package to ship.
#if ZV_HARDENED
TEST_F(DebianPackage, TheGameIsBuiltWithDebiansHardeningFlags) {
    if (!found(LINTIAN)) GTEST_SKIP() << "lintian is not installed (./run installs it)";
    // Down to lintian's informational tags, where "hardening-no-bindnow" and
    // "hardening-no-fortify-functions" would be.
    process::Outcome lintian = run({LINTIAN, "-I", kDeb}, "lintian-info");
    EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
    for (const std::string& line : e2e::lines(lintian.out))
        EXPECT_EQ(line.find("hardening-no-"), std::string::npos) << line;
}
#endif

TEST_F(DebianPackage, AptResolvesItsDependenciesOnASystemWithNothingInstalled) {
    if (!found(APT_GET)) GTEST_SKIP() << "apt-get is not installed";
    // An empty dpkg status: every dependency must come from the package lists
    // (of the package's architecture, as on a system of that architecture).
    e2e::writeFile(dir + "/status", "");
    // Simulating installs nothing and needs no root. The two blank cache settings turn off apt's
    // cache files, so it works from the empty status given here and not from a cache of the real
    // system.
    process::Outcome apt = run({APT_GET, "install", "--simulate", "--quiet", "-o", "APT::Architecture=" + kArch, "-o",
                                "Dir::State::status=" + dir + "/status", "-o", "Dir::Cache::pkgcache=", "-o",
                                "Dir::Cache::srcpkgcache=", kDeb},
                               "apt");
    EXPECT_EQ(apt.status, 0) << apt.out << apt.err;
    // Success alone would not show that the empty status was used: with SDL counted as installed,
    // apt would print no Inst line for it.
    EXPECT_NE(apt.out.find("Inst libsdl2-2.0-0 "), std::string::npos)
        << "nothing counted as installed, yet SDL was not pulled in (are the package lists there? apt-get update)\n"
        << apt.out;
    EXPECT_NE(apt.out.find("Conf zoomvale (" ZV_VERSION " local-deb [" + kArch + "])"), std::string::npos) << apt.out;
}

TEST_F(DebianPackage, TheUnpackedGameFindsItsDataAndReachesTheHomeMenu) {
    // Extracting only unpacks the files, without root or the package's install scripts.
    ASSERT_EQ(run({DPKG_DEB, "--extract", kDeb, dir + "/root"}, "extract").status, 0);
    e2e::writeFile(dir + "/home.txt", "wait 1s\ndump\n");
    // Nothing points it at the build's assets: it must find the package's.
    std::vector<std::string> args = {dir + "/root/usr/games/zoomvale", "--headless", "--data-dir", dir + "/data",
                                     "--script",  dir + "/home.txt",           "--trace",    dir + "/trace.jsonl"};
    // A cross build's game runs under the emulator.
    if (!std::string(ZV_EMULATOR).empty()) args.insert(args.begin(), ZV_EMULATOR);
    // HOME points into the test's directory, and the blank variables override what the caller's
    // environment may hold, so neither the user's settings nor their data take part in the run.
    process::Outcome game =
        run(args, "game", {{"ZV_ASSETS", ""}, {"HOME", dir}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}});
    EXPECT_EQ(game.status, 0) << game.err;
    std::vector<std::string> trace = e2e::lines(e2e::readFile(dir + "/trace.jsonl"));
    int dump = e2e::find(trace, {"\"type\":\"dump\""});
    // Must hold before the index is used below, since a failed search gives a negative number.
    ASSERT_GE(dump, 0) << game.err;
    EXPECT_NE(trace[dump].find("\"frame\":\"Menu/play.png\""), std::string::npos) << "no home menu: " << game.err;
    for (const char* complaint : {"no assets", "cannot", "not found"})
        EXPECT_EQ(game.err.find(complaint), std::string::npos) << game.err;
}

}  // namespace
