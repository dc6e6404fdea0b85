// --no-render: the same game as a drawing headless run, only faster.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;

struct GameRun {
    Outcome outcome;
    std::string trace;
    std::string screenshot;
};

// Both runs share the script, trace and screenshot paths, so their results are read into memory
// before the next run replaces them. The data directories differ, so the second run doesn't start
// from the first one's progress.
GameRun play(const std::string& dir, bool draw) {
    std::string data = dir + (draw ? "/drawn" : "/fast");
    // The second dump comes after the screenshot, so a game state changed by taking it would show
    // in the trace too.
    writeFile(dir + "/script.txt", "wait 700\nscreenshot " + dir + "/shot.png\ndump\nwait 500\ndump\n");
    std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--data-dir", data, "--seed", "11", "--autoplay",
                                  "--script", dir + "/script.txt", "--trace", dir + "/trace.jsonl"};
    if (!draw) args.push_back("--no-render");
    GameRun run;
    run.outcome = spawn(args, dir);
    run.trace = readFile(dir + "/trace.jsonl");
    run.screenshot = readFile(dir + "/shot.png");
    return run;
}

TEST(FastMode, GivesTheTraceAndTheScreenshotsOfADrawingRun) {
    TempDir dir;
    GameRun drawn = play(dir.path(), true);
    GameRun fast = play(dir.path(), false);
    ASSERT_EQ(drawn.outcome.status, 0) << drawn.outcome.err;
    ASSERT_EQ(fast.outcome.status, 0) << fast.outcome.err;
    // Two empty traces would also be equal, so the trace must first prove that it reached a level.
    std::vector<std::string> t = lines(fast.trace);
    // Far enough into a level that the hills, the car and the items have moved.
    ASSERT_GE(find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}), 0) << fast.trace;
    ASSERT_GE(find(t, {"\"type\":\"dump\"", "\"class\":\"Hero\""}), 0) << fast.trace;
    EXPECT_EQ(fast.trace, drawn.trace);
    // Rules out two missing screenshots comparing equal, and keeps substr within the string. A PNG
    // starts with an eight-byte signature whose letters follow one leading byte, hence the offset
    // 1.
    ASSERT_GT(fast.screenshot.size(), 8u);
    EXPECT_EQ(fast.screenshot.substr(1, 3), "PNG");
    EXPECT_EQ(fast.screenshot, drawn.screenshot) << "the screenshot draws the same frame";
}

}  // namespace
