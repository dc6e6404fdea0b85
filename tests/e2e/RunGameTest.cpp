// The real zoomvale executable, headless, on a fresh data directory: what
// its trace, exit status and messages show.
#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo

#include "tests/e2e/support/GameProcess.h"
#include "tests/e2e/support/Json.h"

namespace {

using e2e::find;
using e2e::joined;
using e2e::lines;
using e2e::Outcome;
using e2e::readFile;
using e2e::spawn;
using e2e::writeFile;

// Each test runs the built game as a child process in a temporary directory of its own and judges
// it from outside, by exit status, standard error, the files it leaves and its trace of one JSON
// object a line. A test describes player input as a script, game() writes that script and runs the
// executable to its end, and trace() then reads back what that run recorded. The searches give the
// index of a matching line or -1, so comparing two indexes checks the order of two events. Script,
// trace and data directory keep the same paths through a test, so a second run meets the store the
// first one left.
class RunGame : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zoomvale-e2e-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal. A failed assertion here makes googletest skip the test body.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// The game, headless, on this test's data directory, with a script and a trace.
    Outcome game(const std::string& script, std::vector<std::string> extra = {}) {
        // Written anew on every call, so a test can call game() several times with different
        // scripts. The data directory is not emptied in between.
        writeFile(dir + "/script.txt", script);
        std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--data-dir", dir + "/data",
                                      "--script", dir + "/script.txt", "--trace", dir + "/trace.jsonl"};
        args.insert(args.end(), extra.begin(), extra.end());
        return spawn(args, dir);
    }
    // Reads the file again on each call, so it has to come after the run it is meant to show, and
    // before the next one if both matter.
    std::vector<std::string> trace() const { return lines(readFile(dir + "/trace.jsonl")); }

    std::string dir;
};

TEST_F(RunGame, FirstAndSecondLaunchOnOneDataDirectory) {
    Outcome first = game("wait 5\ndump\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<std::string> t = trace();
    // These are positions in the trace. The checks below want the launch count, then the advert
    // cache, then the home scene, then the dump; the looping sound only has to be there somewhere.
    int analytics = find(t, {"\"type\":\"bridge\"", "\"method\":\"Analytics\"", "\"text\":\"Launch 1\""});
    int cache = find(t, {"\"type\":\"bridge\"", "\"method\":\"ChartBoostCacheInsertial\""});
    int loop = find(t, {"\"type\":\"sound\"", "\"op\":\"playEffect\"", "\"file\":\"backloop.mp3\"", "\"loop\":true"});
    int home = find(t, {"\"type\":\"scene\"", "\"class\":\"HomeLayer\""});
    int dump = find(t, {"\"type\":\"dump\"", "\"tree\":{\"class\":\"Scene\"", "\"class\":\"HomeLayer\""});
    ASSERT_GE(analytics, 0) << joined(t);
    EXPECT_GT(cache, analytics) << joined(t);
    EXPECT_GE(loop, 0) << joined(t);
    EXPECT_GT(home, cache) << joined(t);
    EXPECT_GT(dump, home) << joined(t);
    // The script waits 5 frames before its dump. The comma after the number keeps 50 or 51 from
    // passing as 5.
    EXPECT_NE(t[dump].find("\"frame\":5,"), std::string::npos) << t[dump];
    for (const std::string& line : t) {
        // rfind with position 0 can only match at the very start, so this is a prefix test: the
        // type is the first key of every line.
        EXPECT_EQ(line.rfind("{\"type\":\"", 0), 0u) << line;
        EXPECT_NE(line.find("\"frame\":"), std::string::npos) << line;
        EXPECT_NE(line.find("\"t\":"), std::string::npos) << line;
    }

    // The same data directory again: the count can only reach 2 if the first run stored its 1
    // before it quit.
    Outcome second = game("quit\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_GE(find(trace(), {"\"method\":\"Analytics\"", "\"text\":\"Launch 2\""}), 0) << joined(trace());
    // Reads the store with the sqlite3 tool and not through the game, so a count that was right
    // only in the game's memory would not pass. The tool ends its row with a newline, hence "2\n"
    // below.
    Outcome sql = spawn({ZV_SQLITE3, dir + "/data/zoomvale.sqlite", "SELECT value FROM kv WHERE key = 'Launched'"}, dir);
    EXPECT_EQ(sql.status, 0) << sql.err;
    EXPECT_EQ(sql.out, "2\n");
}

TEST_F(RunGame, AScriptErrorExits2NamingTheLineBeforeTheGameStarts) {
    Outcome r = game("wait 5\nfrobnicate 3\nquit\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir + "/script.txt:2: unknown command \"frobnicate\""), std::string::npos) << r.err;
    EXPECT_TRUE(trace().empty()) << joined(trace());
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/zoomvale.sqlite"));
}

TEST_F(RunGame, InputThatIsNotAScriptOrAScreenshotThatCannotBeWrittenStopsBeforeTheLaunch) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // In each case args[0] is the option and args[1] its value, which the failure messages below
    // print to tell the cases apart.
    const Case cases[] = {
        {{"--script", "/dev/urandom"}, "/dev/urandom: cannot read the script (it is not a regular file)"},
        {{"--script", dir}, dir + ": cannot read the script (it is a directory)"},
        {{"--script", dir + "/shots.txt"}, "shots.txt:2: screenshot \"" + dir + "/no/such/dir/b.png\" cannot be written"},
    };
    // The first screenshot could be written and the second could not. The run must stop for the
    // second and still leave no a.png, so trying out a path may not leave a file behind. The third
    // case reads this script, so it is written before the loop.
    writeFile(dir + "/shots.txt", "screenshot " + dir + "/a.png\nscreenshot " + dir + "/no/such/dir/b.png\n");
    for (const Case& c : cases) {
        // Spelled out here because game() would pass a --script of its own beside the one under
        // test.
        std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--data-dir", dir + "/data", "--trace", dir + "/trace.jsonl"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = spawn(args, dir);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline means that the reason is the whole output, with no second message
        // after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/data/zoomvale.sqlite")) << c.args[1];
        EXPECT_FALSE(std::filesystem::exists(dir + "/a.png"));
    }
}

TEST_F(RunGame, AFailingTraceOrScreenshotWriteEndsTheRunWithStatus2AndTheReason) {
    // /dev/full can be opened, but writes to it fail for want of space. This reaches the failure
    // while writing, where a path in a missing directory, as in the options test, already fails on
    // opening.
    Outcome trace = spawn({ZV_GAME_EXE, "--headless", "--data-dir", dir + "/data", "--trace", "/dev/full", "--frames", "30"},
                          dir);
    EXPECT_EQ(trace.status, 2);
    EXPECT_NE(trace.err.find("--trace: /dev/full: cannot write the trace (No space left on device)"), std::string::npos)
        << trace.err;
    // A screenshot goes only to a regular file: a device would be written
    // over, and a FIFO would hold the game until someone read it.
    const std::string fifo = dir + "/shot.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& target : {std::string("/dev/full"), fifo}) {
        Outcome shot = game("wait 2\nscreenshot " + target + "\nquit\n");
        EXPECT_EQ(shot.status, 2);
        EXPECT_NE(shot.err.find("script.txt:2: screenshot \"" + target + "\" cannot be written: it is not a regular file"),
                  std::string::npos)
            << shot.err;
    }
}

TEST_F(RunGame, BadOptionsAndAnUnwritableTraceExit2) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--size", "800"}, "--size: \"800\" is not WxH"},
        {{"--frames"}, "--frames needs a value"},
        {{"--trace", "/nonexistent/dir/trace.jsonl"}, "--trace: cannot write /nonexistent/dir/trace.jsonl"},
        {{"--script", "/nonexistent/script.txt"}, "/nonexistent/script.txt: cannot read the script"},
        {{"--assets", "/nonexistent/assets"}, "--assets: /nonexistent/assets is not a directory"},
        {{"--stats", "/nonexistent/dir/stats.tsv"}, "--stats: cannot write /nonexistent/dir/stats.tsv"},
        {{"--endless"}, "--endless needs --autoplay"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--data-dir", dir + "/data"};
        // The case's arguments go last, so that --frames really has nothing after it and is told
        // that it needs a value.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = spawn(args, dir);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Run without the common arguments, as --headless among them would make --no-render valid.
    Outcome windowed = spawn({ZV_GAME_EXE, "--no-render", "--data-dir", dir + "/data"}, dir);
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.err.find("--no-render needs --headless"), std::string::npos) << windowed.err;
    Outcome help = spawn({ZV_GAME_EXE, "--help"}, dir);
    EXPECT_EQ(help.status, 0);
    // This list is kept by hand: a new option goes unchecked in the help text until it is added
    // here.
    for (const char* option : {"--size", "--data-dir", "--assets", "--headless", "--no-render", "--frames", "--seed", "--level",
                               "--script", "--trace", "--autoplay", "--endless", "--stats"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(RunGame, BackKeyOnHomeEndsTheRun) {
    // The wait and the dump after the back key are there to be cut off. Had the run gone on, the
    // dump would be in the trace.
    Outcome r = game("wait 2\nback\nwait 100\ndump\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> t = trace();
    int end = find(t, {"\"type\":\"director\"", "\"op\":\"end\""});
    ASSERT_GE(end, 0) << joined(t);
    EXPECT_GT(find(t, {"\"method\":\"ChartBoostLoadMore\""}), end) << joined(t);
    EXPECT_EQ(find(t, {"\"type\":\"dump\""}), -1) << "the run stops when the game ends";
}

TEST_F(RunGame, EscapeAndPadBCloseViewsAndPauseALevelBeforeTheyAreTheBackKey) {
    Outcome r = game(
        // The credits, then the badges: closed by Escape and by the pad's B.
        "wait 1s\ntap 657 444\nwait 1s\nkey escape\nwait 1s\n"
        "tap 238 65\nwait 10\npad connect\nwait 1\npad b\nwait 1s\n"
        // The level select and back; again, and its level by the arrows and Enter.
        "tap 705 255\nwait 1.5s\nkey escape\nwait 1.5s\n"
        "tap 705 255\nwait 1.5s\nkey right\nkey left\nkey enter\nwait 1s\n"
        // Away with the story; past the villain's run, Escape pauses and Start resumes.
        "key space\nwait 15s\nkey escape\nwait 1s\npad start\nwait 1s\n"
        // Home by the back key; there Escape has nothing to close: the first
        // asks, the second (within 3 s) ends the game.
        "key backspace\nwait 2s\nkey escape\nwait 1s\nkey escape\nwait 2s\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> t = trace();
    // Matches a class name only where the transition key follows it directly, as it does in a
    // scene line.
    auto scene = [](const char* name) { return "\"class\":\"" + std::string(name) + "\",\"transition\""; };
    // Each search starts from the line found before it, because the same scenes and commands come
    // up several times. Without that, the search for the return home would find the home scene of
    // the launch.
    int credits = find(t, {"\"command\":\"key escape\""});
    int badges = find(t, {"\"command\":\"pad b\""}, credits);
    int levels = find(t, {"\"type\":\"scene\"", scene("LevelMenu")}, badges);
    int home = find(t, {"\"type\":\"scene\"", scene("HomeLayer")}, levels);
    int level = find(t, {"\"type\":\"scene\"", scene("GameLayer")}, home);
    int pause = find(t, {"\"method\":\"ChartBoostLoadMore\""}, level);
    int resume = find(t, {"\"command\":\"pad start\""}, pause);
    int back = find(t, {"\"type\":\"scene\"", scene("HomeLayer")}, resume);
    int end = find(t, {"\"type\":\"director\"", "\"op\":\"end\""}, back);
    ASSERT_GE(end, 0) << joined(t);
    // Each close is a tap on the view's BACK item, and no back key: the game stays on.
    for (int from : {credits, badges})
        EXPECT_EQ(find(t, {"\"type\":\"touch\"", "\"id\":-1"}, from), from + 1) << joined(t);
    // The back key's line must directly follow the Backspace command. An earlier Escape or pad B
    // that acted as the back key would put the first such line before it.
    EXPECT_EQ(find(t, {"\"type\":\"key\"", "\"key\":\"back\""}), find(t, {"\"command\":\"key backspace\""}) + 1)
        << "Backspace is the first back key of the run";
    EXPECT_EQ(find(t, {"\"type\":\"dump\""}), -1) << "the last Escape ended the game";
    // Together the four checks hold one order: the pause begins, the director stops, Start is
    // pressed, the director goes on, and only then does the home scene return.
    int paused = find(t, {"\"type\":\"director\"", "\"op\":\"pause\""}, pause);
    int resumed = find(t, {"\"type\":\"director\"", "\"op\":\"resume\""}, resume);
    EXPECT_GT(paused, pause) << joined(t);
    EXPECT_LT(paused, resume) << joined(t);
    EXPECT_GT(resumed, resume) << "Start resumed" << joined(t);
    EXPECT_LT(resumed, back) << joined(t);
}

/// The image of the item that holds the focus ring in a dumped tree ("" with none).
std::string ringedItem(const json::Value& node) {
    // The ring is a child of the item it marks, and the item's picture is that item's first child.
    // A ring that is present but hidden does not count. This node is tried first, then its
    // children depth first, and the first ring found wins.
    for (const json::Value& child : node["children"].items)
        if (child["frame"].text == "Menu/focus.png" && child["visible"].boolean)
            return node["children"][0]["frame"].text;
    for (const json::Value& child : node["children"].items)
        if (std::string found = ringedItem(child); !found.empty()) return found;
    return "";
}

TEST_F(RunGame, APadAndKeysAloneGoFromTheHomeScreenThroughLevelOneToLevelTwo) {
    // No tap anywhere: each screen's focus starts on what a player wants next.
    std::string script =
        "wait 1.5s\npad connect\nwait 0.5s\ndump\n"  // home: the ring on PLAY
        "pad a\nwait 1.5s\ndump\n"                    // the level select: on level 1
        "key enter\nwait 1s\ndump\n"                   // level 1's story
        "key space\nwait 9s\ndump\n"                   // the villain's run, then the tutorial
        "key space\nwait 0.5s\nkey space\nwait 1s\n"   // the tutorial away, the car off
        "key p\nwait 1s\ndump\npad a\nwait 0.5s\n";    // paused, the ring on resume; resumed
    // Diving and flying by the clock: a steady beat clears level 1.
    for (int i = 0; i < 60; ++i) script += "key down space\nwait 0.6s\nkey up space\nwait 0.65s\n";
    // The 60 beats above last 60 x (0.6 + 0.65) = 75 seconds. Level 1 has to be cleared within
    // them, or this dump shows something other than the results.
    script += "wait 3s\ndump\npad a\nwait 1s\n";       // the results, the ring on next: level 2
    // The beat is blind to the hills, so the fixed seed matters: another seed may give a level
    // that this timing does not clear.
    Outcome r = game(script, {"--no-render", "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Guards the point of the test against later edits: the script must not gain any tap or touch
    // command.
    EXPECT_EQ(script.find("tap"), std::string::npos);
    EXPECT_EQ(script.find("touch"), std::string::npos);
    std::vector<std::string> t = trace();
    auto scene = [](const char* name) { return "\"class\":\"" + std::string(name) + "\",\"transition\""; };
    int home = find(t, {"\"type\":\"scene\"", scene("HomeLayer")});
    int levels = find(t, {"\"type\":\"scene\"", scene("LevelMenu")}, home);
    int level1 = find(t, {"\"type\":\"scene\"", scene("GameLayer")}, levels);
    int paused = find(t, {"\"type\":\"director\"", "\"op\":\"pause\""}, level1);
    int resumed = find(t, {"\"type\":\"director\"", "\"op\":\"resume\""}, paused);
    int cleared = find(t, {"\"key\":\"LevelsCleared\"", "\"value\":1"}, resumed);
    int results = find(t, {"\"type\":\"scene\"", scene("GameOver")}, cleared);
    int level2 = find(t, {"\"type\":\"scene\"", scene("GameLayer")}, results);
    ASSERT_GE(level2, 0) << joined(t);
    EXPECT_GT(find(t, {"\"method\":\"Analytics\"", "\"text\":\"2\""}, results), results) << "next, to level 2";

    // Each dump: the focus ring on the screen's first item, or the level's own picture.
    std::vector<std::string> dumps;
    for (const std::string& line : t)
        if (line.find("\"type\":\"dump\"") != std::string::npos) dumps.push_back(line);
    // One for each dump command, in script order: home, level select, story, tutorial, pause,
    // results. It is an assertion because the checks below index up to 5.
    ASSERT_EQ(dumps.size(), 6u);
    auto ringOn = [](const std::string& dump, const std::string& image) {
        return ringedItem(json::parse(dump)["tree"]) == image;
    };
    EXPECT_TRUE(ringOn(dumps[0], "Menu/play.png")) << dumps[0];
    EXPECT_TRUE(ringOn(dumps[1], "Menu/level.png")) << dumps[1];
    EXPECT_NE(dumps[2].find("story.jpg"), std::string::npos);
    EXPECT_NE(dumps[3].find("tut.jpg"), std::string::npos);
    EXPECT_TRUE(ringOn(dumps[4], "Menu/playhud.png")) << dumps[4];
    EXPECT_TRUE(ringOn(dumps[5], "Menu/playhud.png")) << dumps[5];
    // The resume and next buttons share one picture, so the ring alone cannot tell the results
    // from a pause. The scene's class does.
    EXPECT_NE(dumps[5].find("\"class\":\"GameOver\""), std::string::npos);
}

TEST_F(RunGame, BackgroundForegroundAndANewSurface) {
    Outcome r = game("wait 2\nbackground\nwait 10\nforeground\nwait 1s\nsurface 1280 720\nwait 2\n"
                 "screenshot " + dir + "/shot.png\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> t = trace();
    int stop = find(t, {"\"op\":\"stopAllEffects\""});
    int pause = find(t, {"\"op\":\"pauseMusic\""});
    int resume = find(t, {"\"op\":\"resumeMusic\""});
    ASSERT_GE(stop, 0) << joined(t);
    EXPECT_GT(pause, stop);
    EXPECT_GT(resume, pause);
    // The director stood still in the background: 2 frames before, 60 + 2 after.
    int dump = find(t, {"\"type\":\"dump\""});
    ASSERT_GE(dump, 0) << joined(t);
    // The sum is 2 + 60 + 2 = 64. Had the 10 frames in the background counted, the dump would come
    // at 74.
    EXPECT_NE(t[dump].find("\"frame\":64,"), std::string::npos) << t[dump];
    // Searched only from the moment of going to the background, since the launch itself makes
    // bridge calls earlier in the trace.
    EXPECT_EQ(find(t, {"\"type\":\"bridge\""}, stop), -1) << "a new surface relaunches nothing";
    std::string png = readFile(dir + "/shot.png");
    // A PNG file starts with an 8-byte signature whose second to fourth bytes are the letters PNG.
    // The size check also keeps substr within the string.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(RunGame, FramesLimitEndsAHeadlessRunWithoutAScript) {
    writeFile(dir + "/unused", "");
    // With no script there is no quit command, so the frame limit has to end the run, and with
    // status 0.
    Outcome r = spawn({ZV_GAME_EXE, "--headless", "--data-dir", dir + "/data", "--frames", "12", "--trace",
                 dir + "/trace.jsonl", "--seed", "7", "--level", "3"},
                dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> t = trace();
    EXPECT_GE(find(t, {"\"text\":\"Launch 1\""}), 0) << joined(t);
}

TEST_F(RunGame, StatsHaveALineForEveryLevelStarted) {
    // 2500 frames reach just past the start of level 2 at 2409 and stop well before a third level.
    // A change that shifts the autoplay's timing can move that start, and the frame count then has
    // to follow.
    Outcome r = spawn({ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--seed", "5", "--frames", "2500",
                       "--data-dir", dir + "/data", "--stats", dir + "/stats.tsv"},
                      dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Level 1 from the level select, then level 2 after its clear (seed 5: at frame 2409).
    std::vector<std::string> rows = lines(readFile(dir + "/stats.tsv"));
    // The header and two levels. It has to stop the test on failure, as rows 1 and 2 are read
    // below.
    ASSERT_EQ(rows.size(), 3u) << readFile(dir + "/stats.tsv");
    EXPECT_EQ(rows[0], "start\tlevel\tframe\trss_kb\tcached_textures\tlive_textures");
    for (int i = 1; i <= 2; ++i) {
        int start = 0, level = 0, textures = 0, live = 0;
        unsigned long frame = 0;
        long rss = 0;
        // sscanf returns how many fields it converted, so 6 means that every column held a number.
        // The variable types must stay in step with the format.
        ASSERT_EQ(std::sscanf(rows[i].c_str(), "%d\t%d\t%lu\t%ld\t%d\t%d", &start, &level, &frame, &rss, &textures, &live), 6)
            << rows[i];
        // The run begins at level 1 and moves on by one, so the count of starts and the level
        // number agree: 1 and 1, then 2 and 2.
        EXPECT_EQ(start, i);
        EXPECT_EQ(level, i);
        // A loose lower bound, about 10 MB, that a figure in megabytes or a zero would fail.
        EXPECT_GT(rss, 10000) << "kilobytes";
        EXPECT_GT(textures, 10);
        EXPECT_GE(live, textures) << "every cached texture is alive";
    }
}

}  // namespace
