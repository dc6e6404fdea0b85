// Bad input to the real executable: one line naming the cause, exit status 2,
// and the progress already in the data directory left exactly as it was.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;

/// Every file under `dir` with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path().string());
    return files;
}

TEST(BadInput, OneLineNamingTheCauseStatus2AndTheDataDirectoryUntouched) {
    TempDir dir;
    const std::string data = dir.path() + "/data";
    ASSERT_EQ(spawn({ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", data, "--frames", "5"}, dir.path()).status, 0);
    const auto before = snapshot(data);
    ASSERT_FALSE(before.empty());
    writeFile(dir.path() + "/bad.txt", "wait 5\ntap 400\n");

    struct Case {
        std::vector<std::string> args;
        std::string cause;
    };
    const Case cases[] = {
        {{"--script", dir.path() + "/bad.txt"}, dir.path() + "/bad.txt:2: too few arguments: expected \"tap X Y\""},
        {{"--script", dir.path() + "/missing.txt"}, dir.path() + "/missing.txt: cannot read the script"},
        {{"--trace", dir.path() + "/no/such/dir/trace.jsonl"}, "--trace: cannot write " + dir.path() + "/no/such/dir/trace.jsonl"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        // SQLite could open the file there but never write its journal beside it.
        {{"--data-dir", dir.path() + "/" + std::string(250, 'd') + "/" + std::string(250, 'd')},
         "--data-dir: the path of its progress file would be"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = spawn(args, dir.path());
        EXPECT_EQ(r.status, 2) << c.cause;
        EXPECT_EQ(r.err.rfind("zoomvale: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(snapshot(data), before) << c.cause;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + std::string(250, 'd')));
}

}  // namespace
