// Replays of the real game: the autoplay driver plays the first levels in the
// fast mode and the game saves their tries; those files are then watched,
// raced and described, and bad ones refused.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/RandomState.h"
#include "app/ReplayFiles.h"
#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr int kSeed = 17;
// Levels 1 to 3 are cleared by then, level 4 is under way.
constexpr int kFrames = 7600;
// Window points of the home screen's play item.
constexpr const char* kTapPlay = "tap 705 255\n";

class Replays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        // The dump is of level 1 a few seconds in, for the rebuilt level to match.
        writeFile(dir_->path() + "/played.txt", "wait 700\ndump\nwait " + std::to_string(kFrames - 700) + "\n");
        played_ = spawn({ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--seed", std::to_string(kSeed),
                         "--data-dir", data(), "--script", dir_->path() + "/played.txt", "--trace",
                         dir_->path() + "/played.jsonl"},
                        dir_->path());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(played_.status, 0) << played_.err; }

    static std::string data() { return dir_->path() + "/data"; }
    static std::string best(int level) { return replay_files::bestClearPath(data(), level - 1); }
    static std::string last(int level) { return replay_files::lastTryPath(data(), level - 1); }
    /// A copy of the data directory the autoplay left, for a run that may write to it.
    static std::string copyOfData(const std::string& name) {
        std::string to = dir_->path() + "/" + name;
        fs::remove_all(to);
        fs::copy(data(), to, fs::copy_options::recursive);
        return to;
    }
    static Replay readReplay(const std::string& path) {
        Replay r;
        std::string error;
        EXPECT_TRUE(replay_files::read(path, r, error)) << error;
        return r;
    }
    static Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {ZV_GAME_EXE, "--headless", "--no-render"});
        return spawn(args, dir_->path());
    }

    static TempDir* dir_;
    static Outcome played_;
};

TempDir* Replays::dir_ = nullptr;
Outcome Replays::played_;

// The "tree" of the first dump in a trace.
std::string firstDump(const std::vector<std::string>& trace) {
    int at = find(trace, {"\"type\":\"dump\""});
    return at < 0 ? "" : trace[size_t(at)].substr(trace[size_t(at)].find("\"tree\""));
}

int frameOf(const std::string& line) { return std::atoi(line.c_str() + line.find("\"frame\":") + 8); }

TEST_F(Replays, EveryTryIsSavedAndTheBestClearBesideIt) {
    std::vector<std::string> trace = lines(readFile(dir_->path() + "/played.jsonl"));
    for (int level = 1; level <= 3; ++level) {
        Replay r = readReplay(best(level));
        EXPECT_EQ(r.level, level - 1);
        EXPECT_EQ(r.result, Replay::Result::Cleared);
        EXPECT_GT(r.frames(), 1000u);
        EXPECT_FALSE(r.events.empty());
        EXPECT_LT(fs::file_size(best(level)), 8000u) << "a replay is a few KB";
        std::string file = "\"file\":\"replays/level-0" + std::to_string(level) + "-best.zvreplay\"";
        EXPECT_GE(find(trace, {"\"type\":\"replay\"", file, "\"best\":true"}), 0) << level;
    }
    // The level under way when the run stopped was left.
    EXPECT_EQ(readReplay(last(4)).result, Replay::Result::Left);
    EXPECT_FALSE(fs::exists(best(4)));
    for (const auto& entry : fs::directory_iterator(data() + "/replays"))
        EXPECT_EQ(entry.path().extension(), ".zvreplay") << "no temporary file is left: " << entry.path();
}

TEST_F(Replays, WatchingOnTheSameBuildRepeatsThePathAndTheOutcome) {
    for (int level = 1; level <= 3; ++level) {
        Outcome w = run({"--watch", best(level)});
        ASSERT_EQ(w.status, 0) << w.err;
        EXPECT_NE(w.out.find("level " + std::to_string(level) + " cleared"), std::string::npos) << w.out;
        EXPECT_NE(w.out.find("watched: the same;"), std::string::npos) << w.out;
        EXPECT_NE(w.out.find("kept to the recorded path at all"), std::string::npos) << w.out;
    }
    // With one input taken out the car goes its own way, and the watch says where.
    Replay r = readReplay(best(3));
    r.events.erase(r.events.begin() + long(r.events.size() / 2));
    std::string altered = dir_->path() + "/altered.zvreplay";
    std::string error;
    ASSERT_TRUE(replay_files::write(altered, r, error)) << error;
    Outcome w = run({"--watch", altered});
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.out.find("left the recorded path at frame"), std::string::npos) << w.out;
    EXPECT_NE(w.err.find("the car left the recorded path at frame"), std::string::npos) << w.err;
    // The level's physics clock comes from the file too. At a fixed 1/60 s a
    // frame its phase shows in nothing, so both files play 1/45 s frames
    // (one or two steps a frame, by that phase): the same inputs from two
    // starting clocks go two ways.
    std::string paths[2];
    for (int i = 0; i < 2; ++i) {
        r = readReplay(best(3));
        r.frameSeconds.assign(r.frameSeconds.size(), 1.0f / 45);
        r.timeAccumulator = i * 0.01;
        ASSERT_TRUE(replay_files::write(altered, r, error)) << error;
        w = run({"--watch", altered});
        ASSERT_EQ(w.status, 0) << w.err;
        paths[i] = w.out.substr(w.out.find("; the car"));
    }
    EXPECT_NE(paths[0], paths[1]);
}

TEST_F(Replays, ALevelRebuiltFromItsRandomStateHasTheSameHillsItemsAndBlocks) {
    std::vector<std::string> played = lines(readFile(dir_->path() + "/played.jsonl"));
    int levelStart = find(played, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""});
    ASSERT_GE(levelStart, 0);
    int dumpAt = frameOf(played[size_t(find(played, {"\"type\":\"dump\""}))]);
    int offset = dumpAt - frameOf(played[size_t(levelStart)]);
    ASSERT_GT(offset, 0);
    // The watch starts the level at its first frame; the dump comes as many frames into it.
    writeFile(dir_->path() + "/watch-dump.txt", "wait " + std::to_string(1 + offset) + "\ndump\n");
    Outcome w = run({"--watch", best(1), "--script", dir_->path() + "/watch-dump.txt", "--trace",
                     dir_->path() + "/watched.jsonl"});
    ASSERT_EQ(w.status, 0) << w.err;
    std::vector<std::string> watched = lines(readFile(dir_->path() + "/watched.jsonl"));
    EXPECT_EQ(frameOf(watched[size_t(find(watched, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}))]), 1);
    std::string original = firstDump(played), rebuilt = firstDump(watched);
    ASSERT_NE(original.find("rocket.png"), std::string::npos) << "the dump shows the level's items";
    EXPECT_EQ(rebuilt, original) << "node for node";
}

// The store lines of a trace up to `lastFrame`.
std::vector<std::string> storeWrites(const std::vector<std::string>& trace, int lastFrame) {
    std::vector<std::string> out;
    for (const std::string& line : findAll(trace, {"\"type\":\"store\""}))
        if (frameOf(line) <= lastFrame) out.push_back(line);
    return out;
}

TEST_F(Replays, ARaceWithTheGhostEndsWithTheSameStoreWritesAsItsInputsWithoutOne) {
    // The driver races the file it made, so the race's inputs are the recording's.
    Outcome race = run({"--race", best(3), "--autoplay", "--frames", "2600", "--data-dir", copyOfData("raced"),
                        "--trace", dir_->path() + "/raced.jsonl"});
    ASSERT_EQ(race.status, 0) << race.err;
    Outcome watch = run({"--watch", best(3), "--data-dir", copyOfData("watched"), "--trace",
                         dir_->path() + "/watched-store.jsonl"});
    ASSERT_EQ(watch.status, 0) << watch.err;
    Replay raced = readReplay(replay_files::lastTryPath(dir_->path() + "/raced", 2));
    std::vector<Replay::Event> recorded = readReplay(best(3)).events;
    // The recorded try began with the lift of the tap that started it from the level select.
    ASSERT_FALSE(recorded.empty());
    if (recorded.front().frame == 0 && recorded.front().what == LevelObserver::Input::FingerUp)
        recorded.erase(recorded.begin());
    ASSERT_EQ(raced.events, recorded) << "the race played the recorded inputs";
    EXPECT_EQ(raced.path, readReplay(best(3)).path) << "the ghost changed nothing the car met";

    std::vector<std::string> r = lines(readFile(dir_->path() + "/raced.jsonl"));
    std::vector<std::string> w = lines(readFile(dir_->path() + "/watched-store.jsonl"));
    int saved = find(r, {"\"type\":\"replay\"", "level-03-last"});
    ASSERT_GE(saved, 0) << joined(r);
    std::vector<std::string> raceWrites = storeWrites(r, frameOf(r[size_t(saved)]));
    ASSERT_GE(find(raceWrites, {"\"op\":\"set\""}), 0) << "the clear was stored";
    EXPECT_EQ(raceWrites, storeWrites(w, frameOf(r[size_t(saved)])));
}

TEST_F(Replays, GOrAPadsYOnTheLevelSelectRacesTheBestClearOfTheLevelShown) {
    struct Case {
        const char* why;
        std::string level;  // index made current
        std::string press;
        bool races;
    } cases[] = {
        {"G on level 3", "2", "key g\n", true},
        {"the pad's Y on level 2", "1", "pad connect\nwait 2\npad y\n", true},
        {"G on level 4, never cleared", "3", "key g\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeFile(dir_->path() + "/g.txt", std::string("wait 60\n") + kTapPlay + "wait 60\n" + c.press + "wait 40\ndump\n");
        std::string trace = dir_->path() + "/g.jsonl";
        Outcome g = run({"--level", c.level, "--data-dir", copyOfData("g"), "--script", dir_->path() + "/g.txt",
                         "--trace", trace});
        ASSERT_EQ(g.status, 0) << g.err;
        std::vector<std::string> t = lines(readFile(trace));
        int select = find(t, {"\"type\":\"scene\"", "\"class\":\"LevelMenu\""});
        ASSERT_GE(select, 0) << joined(t);
        int level = find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}, select);
        std::string dump = firstDump(t);
        // The ghost: the car's art, translucent and tinted, in the hills' batch.
        bool ghost = dump.find("\"opacity\":120,\"color\":[150,200,255],\"frame\":\"car_00.png\"") != std::string::npos;
        EXPECT_EQ(level >= 0, c.races);
        EXPECT_EQ(ghost, c.races);
        // A player in a window does not read standard error: the level select says it.
        bool hint = dump.find("\"text\":\"No best clear of level 4 to race yet\"") != std::string::npos;
        EXPECT_EQ(hint, !c.races) << dump;
        if (!c.races) {
            EXPECT_NE(g.err.find("no best clear of level 4 to race yet"), std::string::npos) << g.err;
        }
    }
}

// The ghost waits for the player: however long the tutorial and "Tap To
// start" are left showing, it is where it was two seconds after setting off.
TEST_F(Replays, TheGhostSetsOffWithThePlayersCar) {
    std::string at[2];
    for (int wait : {300, 900}) {
        writeFile(dir_->path() + "/start.txt", "wait 40\ntap 400 300\nwait " + std::to_string(wait) +
                                                   "\ntap 400 300\nwait 5\ntap 400 300\nwait 120\ndump\n");
        std::string trace = dir_->path() + "/start.jsonl";
        Outcome race = run({"--race", best(3), "--data-dir", copyOfData("start"), "--script",
                            dir_->path() + "/start.txt", "--trace", trace});
        ASSERT_EQ(race.status, 0) << race.err;
        std::string dump = firstDump(lines(readFile(trace)));
        size_t ghost = dump.find("\"opacity\":120,\"color\":[150,200,255],\"frame\":\"car_00.png\"");
        ASSERT_NE(ghost, std::string::npos) << dump;
        size_t position = dump.rfind("\"position\":", ghost);
        at[wait == 900] = dump.substr(position, dump.find(']', position) - position);
    }
    EXPECT_EQ(at[0], at[1]);
}

TEST_F(Replays, AfterARaceTheGamesOwnRandomSequenceGoesOnAsIfTheRaceHadDrawnNothing) {
    std::string raced = copyOfData("sequence");
    Outcome race = run({"--seed", "99", "--race", best(3), "--autoplay", "--frames", "2700", "--data-dir", raced});
    ASSERT_EQ(race.status, 0) << race.err;
    // Level 4 is the first level after the race: it starts from lrand48 as --seed left it.
    Replay next = readReplay(replay_files::lastTryPath(raced, 3));
    srand48(99);
    RandomState seeded = RandomState::current();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next.randomState[i], seeded.parts[i]) << i;
    Replay raceTry = readReplay(replay_files::lastTryPath(raced, 2));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(raceTry.randomState[i], readReplay(best(3)).randomState[i]) << i;
}

// The files a whole game leaves, as `./run demo --headless` does: each of
// the thirty best clears watched on this build repeats its path and outcome.
TEST_F(Replays, EveryBestClearOfAWholeGameWatchesTheSame) {
    std::string whole = dir_->path() + "/whole";
    Outcome game = run({"--autoplay", "--seed", "4242", "--data-dir", whole});
    ASSERT_EQ(game.status, 0) << game.err;
    constexpr int kAtOnce = 6;
    for (int first = 1; first <= 30; first += kAtOnce) {
        std::vector<std::pair<int, pid_t>> watches;
        for (int level = first; level < first + kAtOnce && level <= 30; ++level) {
            std::string out = dir_->path() + "/watch-" + std::to_string(level);
            fs::create_directories(out);
            watches.emplace_back(level, start({ZV_GAME_EXE, "--headless", "--no-render", "--watch",
                                               replay_files::bestClearPath(whole, level - 1)},
                                              out));
        }
        for (const auto& [level, pid] : watches) {
            Outcome w = finish(pid, dir_->path() + "/watch-" + std::to_string(level));
            EXPECT_EQ(w.status, 0) << level << ": " << w.err;
            EXPECT_NE(w.out.find("level " + std::to_string(level) + " cleared"), std::string::npos) << w.out;
            EXPECT_NE(w.out.find("watched: the same; the car kept to the recorded path"), std::string::npos) << w.out;
        }
    }
}

TEST_F(Replays, InfoTellsTheLevelOutcomeVersionAndWhetherItPlaysExactlyHere) {
    Outcome info = spawn({ZV_GAME_EXE, "--replay-info", best(3)}, dir_->path());
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("level 3 cleared after"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("recorded by zoomvale " ZV_VERSION " on "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("plays exactly on this build"), std::string::npos) << info.out;
    // Another architecture's file: it says so, and a watch shows the recorded path.
    Replay other = readReplay(best(3));
    other.arch = "riscv64";
    std::string file = dir_->path() + "/other.zvreplay";
    std::string error;
    ASSERT_TRUE(replay_files::write(file, other, error)) << error;
    info = spawn({ZV_GAME_EXE, "--replay-info", file}, dir_->path());
    EXPECT_NE(info.out.find("does not play exactly on this build: it was recorded on riscv64"), std::string::npos)
        << info.out;
    Outcome w = run({"--watch", file});
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.err.find("recorded on riscv64"), std::string::npos) << w.err;
    EXPECT_EQ(std::count(w.err.begin(), w.err.end(), '\n'), 1) << "one line: " << w.err;
    EXPECT_NE(w.out.find("the car was shown on its recorded path"), std::string::npos) << w.out;
    EXPECT_NE(w.out.find("watched: the same"), std::string::npos) << w.out;
}

TEST_F(Replays, BadFilesAndOptionsStopBeforeTheGameStartsWithOneLine) {
    const std::string fresh = dir_->path() + "/never-made";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--watch", "/dev/urandom"}, "/dev/urandom: is not a regular file"},
        {{"--race", dir_->path()}, dir_->path() + ": is a directory, not a replay file"},
        {{"--replay-info", dir_->path() + "/missing.zvreplay"}, "missing.zvreplay: cannot open it"},
        {{dir_->path() + "/played.jsonl"}, "played.jsonl: not a Zoomvale replay"},
        {{"--watch", best(3), "--autoplay"}, "--watch plays the replay's own inputs"},
        {{"--watch", best(3), "--race", best(2)}, "go one at a time"},
        {{best(3), "--race", best(2)}, "one replay at a time"},
        {{"--check-path"}, "--check-path needs --watch"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--data-dir", fresh});
        Outcome r = run(all);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(fresh)) << message;
    }
    // A level still locked in this store is not raced: that would be a clear out of turn.
    Outcome locked = run({"--race", best(3), "--data-dir", fresh});
    EXPECT_EQ(locked.status, 2);
    EXPECT_NE(locked.err.find("level 3 is still locked here"), std::string::npos) << locked.err;
    EXPECT_FALSE(fs::exists(replay_files::lastTryPath(fresh, 2)));
}

}  // namespace
