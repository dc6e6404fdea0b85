/*
 * Checks how player progress is loaded, changed and saved, against a real SQLite file in a fresh
 * directory. A test seeds rows with the command line tool, starts the manager on them through the
 * fixture, acts, then compares three views: the manager's getters, the traced store writes and the
 * rows the tool reads back. Seeding has to come before the start, because the manager loads its
 * values when it is created. Later tests add competition for the file: forked copies of the game,
 * outside locks and a damaged header.
 */
#include "Classes/LevelManager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/director/Director.h"
#include "engine/storage/DirectoryLock.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/OutsideWriteLock.h"

namespace {

namespace fs = std::filesystem;
using zv::KeyValueStore;

// Wraps the text in single quotes for the shell. A quote inside it closes the string, adds an
// escaped quote and opens the string again, so a'b becomes 'a'\''b'. The SQL needs this, since its
// own literals are in single quotes.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Progress in a real store file in a fresh directory, seeded and read back
/// with the sqlite3 tool; the store's writes are recorded from the trace.
class LevelManagerTest : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs apart. Process ids recur, so a directory
    // left by an earlier run is removed before the new one is made.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("zv-progress-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / KeyValueStore::kFileName;
        // The table as the store creates it, so the tool can seed it first.
        sqlite("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);");
    }
    // The sink goes first because its lambda holds this fixture, which is about to be destroyed.
    // The manager and the store are singletons that outlive the test, so both are reset before
    // their directory is deleted.
    void TearDown() override {
        zv::trace::setSink(nullptr);
        LevelManager::purgeSharedLevelManager();
        KeyValueStore::shared().close();
        fs::remove_all(dir_);
    }

    /// Runs `sql` with the sqlite3 tool on the store file; returns its output.
    std::string sqlite(const std::string& sql) const {
        // Both the path and the SQL are quoted, so each reaches the tool as one argument. Only
        // standard output is returned; the tool's error text is not part of the result.
        std::string command = std::string(ZV_SQLITE3) + " -batch " + shellQuote(file_.string()) + " " + shellQuote(sql);
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buf[256];
        size_t n;
        while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        if (pipe) ::pclose(pipe);
        return out;
    }
    // The key is the table's primary key, so seeding the same key again needs the old row deleted
    // first, as the tests that loop over cases do.
    void seed(const std::string& key, int value) const {
        sqlite("INSERT INTO kv VALUES('" + key + "', " + std::to_string(value) + ");");
    }
    /// The stored value as the tool reads it, "" when absent.
    std::string stored(const std::string& key) const {
        // The tool ends a row with a newline, which is dropped here. No row gives no output, so an
        // absent key reads as "" and stays distinct from a stored "0".
        std::string out = sqlite("SELECT value FROM kv WHERE key = '" + key + "';");
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    /// A new process start: the store opens the file, the manager loads from it.
    LevelManager* launch() {
        // The order matters: the old manager goes, the store opens the file, and only then is the
        // new manager created to load from it. The list is cleared after that load, since a sink
        // from an earlier launch may still be recording, so writes_ covers only what the test does
        // after the start.
        LevelManager::purgeSharedLevelManager();
        KeyValueStore::shared().open(dir_.string());
        LevelManager* manager = LevelManager::sharedLevelManager();
        writes_.clear();
        zv::trace::setSink([this](const char* type, const std::vector<zv::trace::Field>& fields) {
            if (std::string(type) != "store") return;
            std::string line;
            // Joins the fields of a store event with spaces, text as it is and other kinds as
            // integers, giving lines such as "set Level4 2" or just "flush".
            for (const auto& f : fields) line += (line.empty() ? "" : " ") + (f.kind == zv::trace::Field::Kind::String ? f.s : std::to_string(f.i));
            writes_.push_back(line);
        });
        return manager;
    }

    fs::path dir_;
    fs::path file_;
    // Store events since the last launch(), in order, so a test can check the order of the writes
    // and the number of flushes as well as the values.
    std::vector<std::string> writes_;
};

// With no rows every count reads 0. Asking for the launch value is what counts the launch: it goes
// from 0 to 1 and is saved at once, the only write in this test.
TEST_F(LevelManagerTest, AFreshInstallationStartsAtTheFirstLevelAndCountsTheLaunch) {
    LevelManager* m = launch();
    EXPECT_EQ(m, LevelManager::sharedLevelManager());
    EXPECT_EQ(m->getAllClearedLevels(), 0);
    EXPECT_EQ(m->getCurLevel(), 0);
    EXPECT_EQ(m->getPromotion(), 0);
    EXPECT_FALSE(m->isLastLevel());
    EXPECT_FALSE(m->isLevelCleared(0));
    EXPECT_FALSE(m->soundOff);
    EXPECT_EQ(m->getLaunchValue(), 1);
    EXPECT_EQ(writes_, (std::vector<std::string>{"set Launched 1", "flush"}));
    EXPECT_EQ(stored("Launched"), "1");
}

TEST_F(LevelManagerTest, AllThirtyClearedStartsOnTheLastLevel) {
    seed("LevelsCleared", 30);
    LevelManager* m = launch();
    // The current level normally equals the cleared count, but 30 is past the last index, so it
    // stops at 29.
    EXPECT_EQ(m->getCurLevel(), 29);
    EXPECT_TRUE(m->isLastLevel());
    EXPECT_TRUE(m->isLevelCleared(29));
    EXPECT_EQ(m->getLevelStars(29), 2);  // no stars stored: the default of a cleared level
    m->setNext();
    EXPECT_EQ(m->getCurLevel(), 29);
    m->setPrevious();
    EXPECT_EQ(m->getCurLevel(), 28);
    EXPECT_TRUE(m->isLastLevel());  // whatever the current level
}

// A count of 3 covers indexes 0 to 2. Index 2 has no row and reads as two stars, while index 3 has
// a row but lies outside the count and reads as 0.
TEST_F(LevelManagerTest, StarsAreReadForClearedLevelsWithTwoForAMissingKey) {
    seed("LevelsCleared", 3);
    seed("Level0", 3);
    seed("Level1", 1);
    seed("Level3", 3);  // beyond the cleared count: not read
    LevelManager* m = launch();
    EXPECT_EQ(m->getLevelStars(0), 3);
    EXPECT_EQ(m->getLevelStars(1), 1);
    EXPECT_EQ(m->getLevelStars(2), 2);
    EXPECT_EQ(m->getLevelStars(3), 0);
    EXPECT_EQ(m->getCurLevel(), 3);
}

// Bounds are applied to the values in memory only: 9 reads as 3 and -4 as 0, while the rows keep
// what they held and loading causes no write here.
TEST_F(LevelManagerTest, StoredStarsOutsideZeroToThreeReadAsTheNearestBoundAndStayStored) {
    seed("LevelsCleared", 3);
    seed("Level0", 9);
    seed("Level1", -4);
    seed("Level2", 3);
    LevelManager* m = launch();
    EXPECT_EQ(m->getLevelStars(0), 3);
    EXPECT_EQ(m->getLevelStars(1), 0);
    EXPECT_EQ(m->getLevelStars(2), 3);
    EXPECT_TRUE(writes_.empty());
    EXPECT_EQ(stored("Level0"), "9");
    EXPECT_EQ(stored("Level1"), "-4");
}

TEST_F(LevelManagerTest, AFirstClearWritesStarsAndCountWithOneFlush) {
    seed("LevelsCleared", 4);
    for (int i = 0; i < 4; ++i) seed("Level" + std::to_string(i), 2);
    LevelManager* m = launch();
    // Index 4 equals the cleared count of 4, so this is a first clear: the stars are written, the
    // count goes to 5, and a single flush follows both.
    m->updateLevel(4, 2);
    EXPECT_EQ(m->getAllClearedLevels(), 5);
    EXPECT_EQ(m->getLevelStars(4), 2);
    EXPECT_EQ(m->getCurLevel(), 4);  // the results screen moves on, not the store
    EXPECT_EQ(writes_, (std::vector<std::string>{"set Level4 2", "set LevelsCleared 5", "flush"}));
    EXPECT_EQ(stored("Level4"), "2");
    EXPECT_EQ(stored("LevelsCleared"), "5");
}

// Index 1 is below the count of 2, so the clear is a replay and the count must stay. Stars are
// written only when they beat the stored ones: 1 then 3 writes 3, but 2 then 0 writes nothing and
// does not even flush.
TEST_F(LevelManagerTest, AReplayKeepsTheBestStars) {
    struct Case {
        int storedStars;
        int earned;
        std::string expected;  // stored afterwards
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {1, 1, "1", {}},
        {1, 3, "3", {"set Level1 3", "flush"}},
        {2, 0, "2", {}},
        {0, 1, "1", {"set Level1 1", "flush"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.storedStars) + ", earned " + std::to_string(c.earned));
        // The cases share one file, so the rows of the previous case go before the same keys are
        // seeded again.
        sqlite("DELETE FROM kv;");
        seed("LevelsCleared", 2);
        seed("Level1", c.storedStars);
        LevelManager* m = launch();
        m->updateLevel(1, c.earned);
        EXPECT_EQ(writes_, c.writes);
        EXPECT_EQ(stored("Level1"), c.expected);
        EXPECT_EQ(m->getLevelStars(1), std::stoi(c.expected));
        EXPECT_EQ(m->getAllClearedLevels(), 2);
    }
}

// The 0 must be stored explicitly, because a cleared level without a row would read as two stars
// after the restart.
TEST_F(LevelManagerTest, AFirstClearWithNoStarsStillCounts) {
    LevelManager* m = launch();
    m->updateLevel(0, 0);
    EXPECT_TRUE(m->isLevelCleared(0));
    EXPECT_EQ(stored("Level0"), "0");
    EXPECT_EQ(stored("LevelsCleared"), "1");
    m = launch();
    EXPECT_EQ(m->getLevelStars(0), 0);
    EXPECT_EQ(m->getCurLevel(), 1);
}

// Both steps stop at the ends instead of wrapping round: next from 29 stays at 29 and previous
// from 0 stays at 0.
TEST_F(LevelManagerTest, NextAndPreviousStayInsideTheThirtyLevels) {
    struct Case {
        int from;
        bool next;
        int expected;
    };
    LevelManager* m = launch();
    for (Case c : {Case{28, true, 29}, Case{29, true, 29}, Case{0, false, 0}, Case{1, false, 0},
                   Case{5, true, 6}}) {
        m->setCurLevel(c.from);
        c.next ? m->setNext() : m->setPrevious();
        EXPECT_EQ(m->getCurLevel(), c.expected) << "from " << c.from << (c.next ? " next" : " previous");
    }
    EXPECT_TRUE(writes_.empty());  // the current level is never stored
}

// Sets stored and unstored state side by side, then restarts. Sound switch, level status and coins
// return to their defaults, while launches, stars, cleared count and badges come back from their
// rows.
TEST_F(LevelManagerTest, TheSoundSwitchIsForgottenAtRestartWhileProgressSurvives) {
    LevelManager* m = launch();
    m->getLaunchValue();
    m->soundOff = true;
    m->updateLevel(0, 3);
    m->setPromotion();
    m->setCurLevel(1);
    m->setCurLevelStatus(true);
    m->setCoins(17);

    m = launch();
    EXPECT_FALSE(m->soundOff);
    EXPECT_EQ(m->getLaunchValue(), 2);
    EXPECT_EQ(m->getAllClearedLevels(), 1);
    EXPECT_EQ(m->getLevelStars(0), 3);
    EXPECT_EQ(m->getPromotion(), 1);
    EXPECT_EQ(m->getCurLevel(), 1);  // recomputed from the cleared count
    EXPECT_FALSE(m->getCurLevelStatus());
    EXPECT_EQ(m->getCoins(), 0);
    // The tool sees exactly the game's keys, with the same values.
    EXPECT_EQ(sqlite("SELECT key, value FROM kv ORDER BY key;"),
              "Launched|2\nLevel0|3\nLevelsCleared|1\nPromotion|1\n");
}

// Counts are limited to 0 to 30 and the current level to 0 to 29, so 31 gives 30 cleared and level
// 29. Index 30 must not count as cleared even then, since the indexes end at 29.
TEST_F(LevelManagerTest, AClearedCountOutsideTheThirtyLevelsIsClamped) {
    struct Case {
        int storedCount;
        int cleared;
        int current;
    };
    for (Case c : {Case{-5, 0, 0}, Case{31, 30, 29}, Case{1000000, 30, 29}}) {
        SCOPED_TRACE("stored " + std::to_string(c.storedCount));
        sqlite("DELETE FROM kv;");
        seed("LevelsCleared", c.storedCount);
        LevelManager* m = launch();
        EXPECT_EQ(m->getAllClearedLevels(), c.cleared);
        EXPECT_EQ(m->getCurLevel(), c.current);
        EXPECT_EQ(m->isLastLevel(), c.cleared == 30);
        EXPECT_FALSE(m->isLevelCleared(30));
        EXPECT_EQ(stored("LevelsCleared"), std::to_string(c.storedCount));  // read only, not rewritten
    }
}

// One below the maximum still counts up by one; at the maximum the launch count stays put, as
// adding one would overflow a signed int.
TEST_F(LevelManagerTest, LaunchAndPromotionCountsStopAtTheIntMaximum) {
    for (int start : {INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE("stored " + std::to_string(start));
        sqlite("DELETE FROM kv;");
        seed("Launched", start);
        seed("Promotion", start);
        LevelManager* m = launch();
        EXPECT_EQ(m->getLaunchValue(), INT_MAX);
        m->setPromotion();
        EXPECT_EQ(m->getPromotion(), LevelManager::kTotalBadges);  // read within the six badges
        EXPECT_EQ(stored("Launched"), std::to_string(INT_MAX));
        // A badge counts on from the six shown, and a larger stored count is never lowered.
        EXPECT_EQ(stored("Promotion"), std::to_string(start));
    }
}

TEST_F(LevelManagerTest, ABadgeCountOutsideTheSixBadgesIsReadAsTheNearerBoundAndNotRewritten) {
    struct Case {
        int stored;
        int read;
    };
    for (Case c : {Case{9, 6}, Case{-3, 0}, Case{6, 6}, Case{0, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        sqlite("DELETE FROM kv;");
        seed("Promotion", c.stored);
        LevelManager* m = launch();
        EXPECT_EQ(m->getPromotion(), c.read);
        // The second read shows that reading neither changes the count nor causes a write.
        EXPECT_EQ(m->getPromotion(), c.read);
        EXPECT_TRUE(writes_.empty());
        EXPECT_EQ(stored("Promotion"), std::to_string(c.stored));
    }
}


/// Forks a copy of the game's progress on the same directory; it runs
/// `body` once this process writes to `go`, and reports one line through `report`.
pid_t forkCopy(int go[2], int report[2], const std::function<std::string()>& body) {
    // No store may be open in this process at the fork, because an SQLite connection must not be
    // carried into a child. The tests that use this therefore never call launch().
    pid_t child = ::fork();
    if (child == 0) {
        char c;
        ::close(go[1]);
        ::close(report[0]);
        // Keeps the child's log lines out of the test output it shares with the parent.
        zv::Log::setLevel(zv::LogLevel::Silent);
        // Blocks until the parent writes its byte. The exit codes tell the failures apart: 5 for a
        // missing go, 6 for a failed report, and 7 is used by the bodies. Leaving through _exit
        // keeps the child from running the parent's exit handlers or the rest of the tests.
        if (::read(go[0], &c, 1) != 1) ::_exit(5);
        std::string line = body() + "\n";
        // A short line sent in one write arrives whole, so reports from two children sharing the
        // pipe do not mix.
        if (::write(report[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(6);
        ::_exit(0);
    }
    return child;
}

// Reads byte by byte so that nothing after the newline is taken from the pipe; the next call then
// starts at the next report. It also returns at end of file, with what it has.
std::string readLine(int fd) {
    std::string out;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') out += c;
    return out;
}

TEST_F(LevelManagerTest, TwoCopiesOnOneDataDirectoryEndWithWhatBothEarned) {
    // The first copy starts; meanwhile a second starts, plays all thirty with
    // three stars and earns six badges; then the first saves its clear of
    // level 1 with two stars and its launch.
    int goFirst[2], goFirstSave[2], goSecond[2], report[2];
    // The single | makes all four calls run, and the result is 0 only when each of them succeeded.
    ASSERT_EQ(::pipe(goFirst) | ::pipe(goFirstSave) | ::pipe(goSecond) | ::pipe(report), 0);
    const std::string dir = dir_.string();
    pid_t first = forkCopy(goFirst, report, [&] {
        KeyValueStore::shared().open(dir);
        LevelManager* m = LevelManager::sharedLevelManager();  // reads an empty store
        std::string started = "started";
        if (::write(report[1], (started + "\n").data(), started.size() + 1) < 0) ::_exit(7);
        char c;
        // The first copy waits here with its empty progress in memory while the second one fills
        // the file, so its later save works from outdated values.
        if (::read(goFirstSave[0], &c, 1) != 1) ::_exit(5);
        // On its own this would be a first clear with two stars and a count of 1. The save must
        // take in the file instead: three stars stay and the count remains 30.
        m->updateLevel(0, 2);
        m->getLaunchValue();
        return std::to_string(m->getAllClearedLevels()) + " " + std::to_string(m->getLevelStars(0)) + " " +
               std::to_string(m->getLevelStars(29)) + " " + std::to_string(m->getPromotion());
    });
    ASSERT_EQ(::write(goFirst[1], "g", 1), 1);
    ASSERT_EQ(readLine(report[0]), "started");
    pid_t second = forkCopy(goSecond, report, [&] {
        KeyValueStore::shared().open(dir);
        LevelManager* m = LevelManager::sharedLevelManager();
        m->getLaunchValue();
        for (int level = 0; level < 30; ++level) m->updateLevel(level, 3);
        for (int badge = 0; badge < 6; ++badge) m->setPromotion();
        return std::string("done");
    });
    ASSERT_EQ(::write(goSecond[1], "g", 1), 1);
    EXPECT_EQ(readLine(report[0]), "done");
    ASSERT_EQ(::write(goFirstSave[1], "g", 1), 1);
    // After its save the first copy shows the merged progress.
    EXPECT_EQ(readLine(report[0]), "30 3 3 6");
    for (pid_t pid : {first, second}) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int fd : {goFirst[0], goFirst[1], goFirstSave[0], goFirstSave[1], goSecond[0], goSecond[1], report[0], report[1]})
        ::close(fd);
    // The pattern leaves out the single levels except the first and last, but not LevelsCleared,
    // which has no digit after "Level". Launched is 2 because each copy counted one start.
    EXPECT_EQ(sqlite("SELECT key, value FROM kv WHERE key NOT GLOB 'Level[0-9]*' OR key IN ('Level0', 'Level29') ORDER BY key;"),
              "Launched|2\nLevel0|3\nLevel29|3\nLevelsCleared|30\nPromotion|6\n");
}

TEST_F(LevelManagerTest, TwoCopiesStartedTogetherCountTwoLaunches) {
    // Both read the store before either counts its launch.
    int go[2][2], ready[2], report[2];
    ASSERT_EQ(::pipe(go[0]) | ::pipe(go[1]) | ::pipe(ready) | ::pipe(report), 0);
    const std::string dir = dir_.string();
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 2; ++copy)
        copies.push_back(forkCopy(go[copy], report, [&] {
            KeyValueStore::shared().open(dir);
            LevelManager* m = LevelManager::sharedLevelManager();
            if (::write(ready[1], "r", 1) != 1) ::_exit(7);
            char c;
            if (::read(go[copy][0], &c, 1) != 1) ::_exit(5);  // the second go
            // Runs in the child, which was forked within this round of the loop, so copy still
            // holds that child's own index.
            return std::to_string(m->getLaunchValue());
        }));
    // Each copy waits for its first go, reads the store, says it is ready, then waits for its second.
    char c;
    for (int copy = 0; copy < 2; ++copy) {
        // One copy at a time is started and waited for, so both have loaded a launch count of 0
        // before either is allowed to count.
        ASSERT_EQ(::write(go[copy][1], "g", 1), 1);
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
    }
    ASSERT_EQ(::write(go[0][1], "g", 1), 1);
    EXPECT_EQ(readLine(report[0]), "1");
    ASSERT_EQ(::write(go[1][1], "g", 1), 1);
    // The second copy also loaded 0, so a plain add would give 1 again. Getting 2 shows that the
    // count goes on from the stored value.
    EXPECT_EQ(readLine(report[0]), "2");
    for (pid_t pid : copies) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int fd : {go[0][0], go[0][1], go[1][0], go[1][1], ready[0], ready[1], report[0], report[1]}) ::close(fd);
    EXPECT_EQ(stored("Launched"), "2");
}

// A new badge gives the shown count plus one, unless the file already holds more. So -100 is shown
// as 0 and becomes 1; later 1 would become 2, but the 4 saved meanwhile stays and is taken over.
TEST_F(LevelManagerTest, ABadgeCountsOnFromTheCountShownAndNeverLowersTheStoredOne) {
    seed("Promotion", -100);
    LevelManager* m = launch();
    EXPECT_EQ(m->getPromotion(), 0);
    m->setPromotion();
    EXPECT_EQ(m->getPromotion(), 1);
    EXPECT_EQ(stored("Promotion"), "1");
    // Another program saved more badges since this one read them.
    sqlite("UPDATE kv SET value = 4 WHERE key = 'Promotion';");
    m->setPromotion();
    EXPECT_EQ(stored("Promotion"), "4");
    EXPECT_EQ(m->getPromotion(), 4);
}

TEST_F(LevelManagerTest, ASaveThatFindsTheFileLockedIsRetriedInLaterFrames) {
    LevelManager* m = launch();
    zv::test::OutsideWriteLock lock(file_);
    ASSERT_TRUE(lock.held());
    // The failed save may log, so standard error is captured to keep the expected message out of
    // the test output.
    testing::internal::CaptureStderr();
    m->updateLevel(0, 3);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(KeyValueStore::shared().hasPendingWrites());
    // Retries run from the director's scheduler, so the test drives them by ticking it instead of
    // waiting in real time.
    zv::Scheduler& scheduler = zv::Director::shared().getScheduler();
    scheduler.tick(0.6f);  // still locked: tried again, still waiting
    EXPECT_TRUE(KeyValueStore::shared().hasPendingWrites());
    lock.release();
    scheduler.tick(0.6f);
    EXPECT_FALSE(KeyValueStore::shared().hasPendingWrites());
    EXPECT_EQ(stored("Level0"), "3");
    EXPECT_EQ(stored("LevelsCleared"), "1");
    scheduler.tick(0.6f);  // done: no more tries
    // Counts the flush lines over the whole test: the failed tries and the idle tick at the end
    // add none beyond the one for this save.
    EXPECT_EQ(std::count(writes_.begin(), writes_.end(), "flush"), 1);
}

// The file cannot be opened at launch: what it holds is shown where it can
// be read at all, and taken up once a retry opens it, so the screens and the
// analytics never start over and no badge is handed out twice.
TEST_F(LevelManagerTest, ProgressTheStoreCouldNotOpenAtLaunchIsTakenUpOnceItOpens) {
    struct Case {
        const char* name;
        // Whether the rows can still be read while the file is held. If so, the loaded progress
        // has to show at once; if not, it may appear only after the retry.
        bool readableAtLaunch;
    };
    for (const Case& c : {Case{"the data directory held by another copy past the wait", true},
                          Case{"another program's BEGIN EXCLUSIVE", false}}) {
        SCOPED_TRACE(c.name);
        sqlite("DELETE FROM kv;");
        seed("LevelsCleared", 30);
        seed("Promotion", 6);
        seed("Launched", 41);
        for (int i = 0; i < 30; ++i) seed("Level" + std::to_string(i), 2);
        std::unique_ptr<zv::DirectoryLock> otherCopy;
        sqlite3* otherProgram = nullptr;  // an exclusive lock keeps out even readers
        if (c.readableAtLaunch) {
            otherCopy = std::make_unique<zv::DirectoryLock>(dir_.string(), 0);
        } else {
            ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &otherProgram, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(otherProgram, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        testing::internal::CaptureStderr();
        LevelManager* m = launch();
        // Counts this launch before the store could open the file. With readable rows that is 41 +
        // 1; in the other case the count has to be joined with the stored 41 later.
        const int launch = m->getLaunchValue();
        if (c.readableAtLaunch) {
            EXPECT_EQ(launch, 42) << "the analytics would say Launch " << launch;
            EXPECT_EQ(m->getAllClearedLevels(), 30);
            EXPECT_EQ(m->getCurLevel(), 29);
        }
        if (!c.readableAtLaunch) {
            EXPECT_EQ(m->getAllClearedLevels(), 0);  // nothing could be read
        }
        otherCopy.reset();
        // Closing the connection ends its open transaction and with it the exclusive lock. In the
        // case without an outside program the pointer is null, for which sqlite3_close does
        // nothing.
        sqlite3_close(otherProgram);
        zv::Director::shared().getScheduler().tick(0.6f);  // the save is tried again, and the file opens
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(KeyValueStore::shared().hasPendingWrites());
        EXPECT_EQ(m->getAllClearedLevels(), 30);
        EXPECT_EQ(m->getPromotion(), 6);
        // Exactly one launch is added to the stored 41, in both cases, although the count was
        // asked for before the file opened.
        EXPECT_EQ(m->launched, 42);
        EXPECT_EQ(m->getLevelStars(7), 2);
        EXPECT_EQ(stored("Launched"), "42");
        // Level 1 cleared again: no first clear, and so no first badge again.
        m->updateLevel(0, 3);
        EXPECT_EQ(m->getAllClearedLevels(), 30);
        EXPECT_EQ(stored("LevelsCleared"), "30");
        EXPECT_EQ(stored("Level0"), "3");
        // Both singletons are released before the next case, which changes the rows with the tool
        // and needs a store that is not yet open.
        LevelManager::purgeSharedLevelManager();
        KeyValueStore::shared().close();
    }
}

// Of the six rows four survive: 99 becomes 30, 7 becomes 3, -5 becomes 0 and 12 stays. Level31 is
// beyond the last index and Highscore is no key of the game, so both are dropped.
TEST_F(LevelManagerTest, WhatADamagedStoreGivesUpIsKeptWithinEachKeysRange) {
    seed("LevelsCleared", 99);
    seed("Level3", 7);
    seed("Level31", 2);
    seed("Promotion", -5);
    seed("Launched", 12);
    seed("Highscore", 5);
    std::string bytes;
    {
        std::ifstream in(file_, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // This is the low byte of a four-byte big-endian number, so flipping its lowest bit changes
    // the count by one and leaves the rows themselves untouched.
    bytes[39] = char(bytes[39] ^ 0x01);  // the header's free-page count
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the launch reads it.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
    testing::internal::CaptureStderr();
    LevelManager* m = launch();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("kept 4 values"), std::string::npos) << log;
    EXPECT_EQ(m->getAllClearedLevels(), 30);
    // Unlike an out-of-range value in a sound file, which stays as stored, the recovered values
    // are written back within their bounds.
    EXPECT_EQ(sqlite("SELECT key, value FROM kv ORDER BY key;"), "Launched|12\nLevel3|3\nLevelsCleared|30\nPromotion|0\n");
}

}  // namespace
