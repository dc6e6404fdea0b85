/*
 * Runs KeyValueStore against real SQLite files in a fresh directory per test, from plain saving
 * and reopening to damaged, foreign, locked and unwritable files. The usual path is to prepare or
 * spoil the file, open a store with stderr captured, write, flush, and compare what the store
 * answers with what the sqlite3 tool reads from disk. Kills, dropped permissions, lowered limits
 * and competing copies run in forked children, which leave through _exit and report by pipe or
 * exit status. Warnings are checked as closely as data: tests count their lines and look for the
 * reason in them.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>      // open
#include <grp.h>        // setgroups
#include <signal.h>     // kill
#include <sys/resource.h>  // setrlimit
#include <sys/stat.h>   // mkfifo
#include <sys/wait.h>   // waitpid
#include <unistd.h>     // fork, pipe

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/storage/DirectoryLock.h"
#include "tests/engine/storage/OutsideWriteLock.h"
#include "tests/engine/storage/StoreFixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::OutsideWriteLock;
using namespace test;

// Matches by prefix, so a journal set aside under the same name is listed too, and a size of 1
// means that nothing but the main file was moved. Directory order is unspecified; a caller that
// needs a certain entry must sort.
std::vector<fs::path> setAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("zoomvale.sqlite.corrupt-", 0) == 0) found.push_back(entry.path());
    return found;
}

/// A fresh data directory for every test.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // The process id and the test name keep runs that overlap out of each other's directory, and
    // anything left under the same name is removed first. The file is only named here; it is not
    // created.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("zv-store-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / KeyValueStore::kFileName;
    }
    // The trace sinks capture locals of the test body by reference, so none may stay installed
    // once the test is over.
    void TearDown() override {
        trace::setSink(nullptr);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    // The path that open(dir_) is expected to choose; tests use it to spoil the file or to read it
    // from outside the store.
    fs::path file_;
};

TEST_F(KeyValueStoreTest, FlushedValuesSurviveReopening) {
    // The int limits, an empty key, quotes, non-ASCII text and a key that is itself SQL: each must
    // come back as plain data, which fails if keys are pasted into statements.
    const std::vector<std::pair<std::string, int>> values = {
        {"LevelsCleared", 7}, {"Level0", 3}, {"negative", -42}, {"max", INT_MAX}, {"min", INT_MIN},
        {"", 1}, {"it's \"quoted\" – ünïcode", 5}, {"x'); DROP TABLE kv; --", 9}};
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        EXPECT_EQ(store.path(), file_.string());
        for (auto& [key, value] : values) store.setIntegerForKey(key, value);
        store.setIntegerForKey("LevelsCleared", 8);  // the last write wins
        EXPECT_TRUE(store.flush());
    }
    // The first store went out of scope above, so these values can only come from the file. The
    // fallback 123 equals no stored value, so a missing row cannot pass unnoticed.
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.open(dir_.string()));
    for (auto& [key, value] : values)
        EXPECT_EQ(reopened.getIntegerForKey(key, 123), key == "LevelsCleared" ? 8 : value) << key;
    EXPECT_EQ(reopened.getIntegerForKey("absent", 123), 123);
}

TEST_F(KeyValueStoreTest, WritesReachTheFileOnlyAtFlushInATableTheSqlite3ToolReads) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    store.setIntegerForKey("Launched", 1);
    store.setIntegerForKey("Promotion", 2);
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 1);  // readable at once, in memory
    // A count of 0, and not an error, shows that open has already created the table while both
    // rows are still only in memory.
    EXPECT_EQ(sqlite3Tool(file_, "SELECT count(*) FROM kv;"), "0\n");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv ORDER BY key;"), "Launched|1\nPromotion|2\n");
    EXPECT_EQ(sqlite3Tool(file_, "SELECT typeof(value) FROM kv WHERE key = 'Launched';"), "integer\n");
    EXPECT_NE(sqlite3Tool(file_, ".schema kv").find("kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"),
              std::string::npos);
    // The store keeps a rollback journal beside the file, which is why other tests here plant or
    // spoil a "-journal" file.
    EXPECT_EQ(sqlite3Tool(file_, "PRAGMA journal_mode;"), "delete\n");
    // Values written by the tool are read at the next open.
    sqlite3Tool(file_, "UPDATE kv SET value = 41 WHERE key = 'Launched';");
    // Opening the same object again must drop its old values: it held 1 for this key, and the file
    // now says 41.
    ASSERT_TRUE(store.open(dir_.string()));
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 41);
}

TEST_F(KeyValueStoreTest, SetsAndFlushesAreTraced) {
    std::vector<std::string> events;
    // Flattens each event to "type key=value ...", taking the text of string fields and the
    // integer of the others, so that a whole sequence can be compared at once.
    trace::setSink([&](const char* type, const std::vector<trace::Field>& fields) {
        std::string line = type;
        for (const trace::Field& f : fields) line += " " + std::string(f.key) + "=" + (f.kind == trace::Field::Kind::String ? f.s : std::to_string(f.i));
        events.push_back(line);
    });
    KeyValueStore store;
    store.open(dir_.string());
    store.setIntegerForKey("Level4", 2);
    store.flush();
    // The comparison is exact, so it also shows that opening the store traced nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"store op=set key=Level4 value=2", "store op=flush"}));

    // A memory-only store never claims a flush.
    writeAll(dir_ / "plain-file", "x");
    testing::internal::CaptureStderr();
    KeyValueStore memoryOnly;
    memoryOnly.open((dir_ / "plain-file" / "data").string());
    // Drops the first store's events, so that the next comparison covers only the memory-only
    // store.
    events.clear();
    memoryOnly.setIntegerForKey("Level4", 3);
    memoryOnly.flush();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(events, (std::vector<std::string>{"store op=set key=Level4 value=3", "store op=flushFailed"}));
}

TEST_F(KeyValueStoreTest, TheFlushLineComesOnlyOnceTheValuesAreOnDisk) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    // The placeholder tells a flush event that never came from one that came before the row was on
    // disk.
    std::string onDiskAtFlushLine = "<no flush line>";
    // The sink runs while flush is still in progress and reads the file from another process, so
    // it sees what has been committed at that moment. The set event passes through here too and is
    // skipped by its first field, the operation.
    trace::setSink([&](const char*, const std::vector<trace::Field>& fields) {
        if (fields[0].s == "flush") onDiskAtFlushLine = sqlite3Tool(file_, "SELECT value FROM kv WHERE key = 'Launched';");
    });
    store.setIntegerForKey("Launched", 12);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(onDiskAtFlushLine, "12\n");
}

// A child process writes and flushes in a loop and reports every value it
// saw acknowledged by flush; it is killed at a random moment, 200 times.
TEST_F(KeyValueStoreTest, ASigkilledWriterLosesAtMostTheWriteInProgress) {
    // The fixed seed repeats the same series of delays in each run, though where a kill lands
    // still depends on the machine.
    std::mt19937 random(20261222);
    // The directory is kept across the rounds, so the counter goes on from the value the last
    // killed writer left and may never fall.
    int previous = 0;
    int killedAfterCommit = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loops until it is killed. It leaves by itself only on an error, with 2 for a
        // failed open, 3 for a failed flush and 4 for a failed report.
        if (child == 0) {
            ::close(fds[0]);
            KeyValueStore store;
            if (!store.open(dir_.string())) ::_exit(2);
            int value = store.getIntegerForKey("counter", 0);
            for (;;) {
                ++value;
                store.setIntegerForKey("counter", value);
                // Both rows go into the same flush, so a file in which mirror is not the negative
                // of counter holds half a transaction.
                store.setIntegerForKey("mirror", -value);
                if (!store.flush()) ::_exit(3);
                // Sent only after flush returned true: a number in the pipe is a promise that the
                // value is on disk.
                if (::write(fds[1], &value, sizeof value) != sizeof value) ::_exit(4);
            }
        }
        ::close(fds[1]);
        // The parent has closed its own write end, so once the child is dead the draining loop
        // below reaches the end of the pipe instead of blocking.
        int acknowledged = 0;
        int value = 0;
        // Blocks until the first acknowledgement, so the kill comes after the child has opened the
        // store and is in its loop. A short read means that the child ended early.
        ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));  // it is writing
        acknowledged = value;
        // Waits 0 to 2,999 microseconds, to spread the kills over the steps of a flush.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Being ended by a signal is the only accepted outcome; a normal exit carries one of the
        // error codes above.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
        ::close(fds[0]);

        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        int counter = store.getIntegerForKey("counter", 0);
        // If the last number in the pipe is 57, the file may hold 57, or 58 when the kill came
        // after the commit but before the report. 56 would be a lost save, and 59 is impossible
        // because the child reports each value before it starts the next.
        ASSERT_GE(counter, acknowledged) << "round " << round << ": an acknowledged write was lost";
        ASSERT_LE(counter, acknowledged + 1) << "round " << round;
        ASSERT_EQ(store.getIntegerForKey("mirror", 0), -counter) << "round " << round << ": half a transaction";
        ASSERT_GE(counter, previous);
        // Counts the rounds that hit that gap, for the line printed at the end; no result depends
        // on it.
        killedAfterCommit += counter == acknowledged + 1;
        previous = counter;
    }
    std::printf("200 kills, last value %d, %d kills between a commit and its acknowledgement\n", previous,
                killedAfterCommit);
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsSetAsideAndAFreshStoreStarts) {
    // A real store whose pages are then overwritten in the middle.
    auto damagedStore = [](const fs::path& file) {
        {
            KeyValueStore store;
            store.openFile(file.string());
            // The 40 padding characters make 400 rows fill several pages, so that there is enough
            // of the file to damage behind the first one.
            for (int i = 0; i < 400; ++i) store.setIntegerForKey("key number " + std::to_string(i) + std::string(40, 'x'), i);
            store.flush();
        }
        std::string bytes = readAll(file);
        ASSERT_GT(bytes.size(), 3 * 4096u);
        // Leaves the first 4,096 bytes alone, so the file still starts as a proper SQLite database
        // with its schema and fails only when its rows are read.
        for (size_t i = 4096; i < bytes.size() - 100; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
        writeAll(file, bytes);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path& file) {
             writeAll(file, std::string(3000, '\x5a') + "not a database");
             // A journal left behind must not be played into the fresh store.
             writeAll(file.string() + "-journal", std::string(600, '\x13'));
         }},
        {"damaged pages", damagedStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory, so files set aside by the case before are not
        // counted again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.spoil(file_);
        const bool isFile = fs::is_regular_file(file_);
        const std::string original = isFile ? readAll(file_) : "";

        testing::internal::CaptureStderr();
        KeyValueStore store;
        EXPECT_TRUE(store.open(dir_.string()));
        std::string log = testing::internal::GetCapturedStderr();
        // The warning must name the file and the place it went to, so that a player can find the
        // old one.
        EXPECT_NE(log.find(file_.string()), std::string::npos) << log;
        EXPECT_NE(log.find("corrupt-"), std::string::npos) << log;

        std::vector<fs::path> aside = setAside(dir_);
        std::sort(aside.begin(), aside.end());  // "<name>.corrupt-<time>" before any "-journal"
        ASSERT_FALSE(aside.empty());
        if (isFile) {
            // The old file must be kept byte for byte; nothing may be repaired in it on the way.
            EXPECT_EQ(readAll(aside.front()), original);
        }

        // A store that opens is not enough: the fresh file must take a save, give it back after
        // reopening and pass SQLite's own check.
        store.setIntegerForKey("Launched", 3);
        ASSERT_TRUE(store.flush());
        store.close();
        KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(dir_.string()));
        EXPECT_EQ(reopened.getIntegerForKey("Launched", 0), 3);
        EXPECT_EQ(sqlite3Tool(file_, "PRAGMA integrity_check;"), "ok\n");
    }
}

/// Runs `body` in a child process that drops root first (so that file
/// permissions apply) and may lower its limits without touching this
/// process; returns what it wrote to stderr (the store's warnings, and
/// "@..." lines the body prints). The child ends without destructors: they
/// would flush again.
std::string inChild(const std::function<void()>& body) {
    // The child's stderr is tied to this pipe, so the store's warnings arrive here as text.
    int fds[2];
    if (::pipe(fds) != 0) return "<pipe failed>";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 2);
        // The order matters: groups first, then the group id, then the user id, because a process
        // that has given up root may no longer change its groups. Without root at the start, the
        // child simply keeps its user.
        if (::geteuid() == 0) {
            constexpr gid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
        }
        // Stores local to the body are still destroyed when it returns, and so try a last save;
        // the _exit below skips only what was inherited from the parent.
        body();
        std::fflush(stderr);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // The pipe is emptied before waiting for the child. The other way round, a child that fills
    // the pipe would block on its write while the parent waits for its end.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The failure goes into the returned text, so it appears in the caller's failure messages.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\n<the child failed, status " + std::to_string(status) + ">";
    return out;
}

/// What a store opened in a child process saw.
struct ChildOpen {
    // The callers expect false for both flags, so starting them as true makes a child that dies
    // before its result line fail the test.
    bool persistent = true;
    int launched = 0;
    bool flushed = true;
    std::string log;
};

// The prepare step runs inside the child and before the store is opened, so limits it lowers apply
// to the open and end with the child.
ChildOpen openInChild(const fs::path& dir, const std::function<void()>& prepare) {
    std::string out = inChild([&] {
        prepare();
        KeyValueStore store;
        bool persistent = store.open(dir.string());
        // Read before the increment, so it reports what the file gave and not this launch.
        int launched = store.getIntegerForKey("Launched", 0);
        store.addToIntegerForKey("Launched", 1);
        bool flushed = store.flush();
        std::fprintf(stderr, "\n@result %d %d %d\n", persistent, launched, flushed);
    });
    ChildOpen result;
    // Cuts at the last result line. The newline printed before it is not part of the log, so one
    // warning counts as one newline, and anything the store says while it is destroyed comes after
    // the cut.
    size_t at = out.rfind("\n@result ");
    if (at == std::string::npos) {
        result.log = out;
        return result;
    }
    int persistent = 1, flushed = 1;
    std::sscanf(out.c_str() + at, "\n@result %d %d %d", &persistent, &result.launched, &flushed);
    result.persistent = persistent;
    result.flushed = flushed;
    result.log = out.substr(0, at);
    return result;
}

// The child's exit cannot reach the file either: its launch waits in the
// side file, and the next start that can use the file counts it.
TEST_F(KeyValueStoreTest, AFileThatCannotBeUsedForNowIsLeftAloneAndTheWritesWaitForIt) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // in this process, as the file's owner
        std::function<void()> inChild;               // in the child, before it opens the store
        const char* reason;
        int launchedRead;   // what the child reads from the file
        int launchedLater;  // what the next start reads: the side file merged, when it could be written
    };
    // Lowers the limit to 16 and then uses up every descriptor below it, so that no further file
    // can be opened in this process.
    auto noDescriptorsLeft = [] {
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
    };
    // The file holds 7 and the child adds 1. Where only the file is out of reach, the launch waits
    // in the side file and the next start reads 7 + 1 = 8. Without descriptors the side file
    // cannot be written either, so the next start still reads 7.
    const std::vector<Case> cases = {
        {"no permission to read", [](const fs::path& f) { fs::permissions(f, fs::perms::none); }, [] {},
         "unable to open", 0, 8},
        {"read-only", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::others_read); },
         [] {}, "read-only", 7, 8},
        {"no file descriptors left", [](const fs::path&) {}, noDescriptorsLeft, "unable to open", 0, 7},
        {"a directory", [](const fs::path& f) {
             fs::remove(f);
             fs::create_directories(f / "inside");
         }, [] {}, "is a directory", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            KeyValueStore store;
            ASSERT_TRUE(store.open(dir_.string()));
            store.setIntegerForKey("Launched", 7);
            store.setIntegerForKey("LevelsCleared", 12);
            ASSERT_TRUE(store.flush());
        }
        fs::permissions(dir_, fs::perms::all);  // the child may write here: only the file stands in its way
        c.spoil(file_);
        const bool isFile = fs::is_regular_file(file_);
        // Taken after the spoiling, to show later that the child changed no byte. The directory
        // case has nothing to compare.
        const std::string original = isFile ? readAll(file_) : "";

        // The file was spoiled by this process as its owner; under root the child runs as another
        // user, which is why the read-only case also grants reading to others.
        ChildOpen opened = openInChild(dir_, c.inChild);
        EXPECT_FALSE(opened.persistent) << opened.log;
        EXPECT_FALSE(opened.flushed);
        EXPECT_EQ(opened.launched, c.launchedRead);
        // One warning, naming the file and the reason.
        EXPECT_EQ(std::count(opened.log.begin(), opened.log.end(), '\n'), 1) << opened.log;
        EXPECT_NE(opened.log.find(file_.string()), std::string::npos) << opened.log;
        EXPECT_NE(opened.log.find(c.reason), std::string::npos) << opened.log;
        EXPECT_NE(opened.log.find("saved once it can be written"), std::string::npos) << opened.log;

        EXPECT_TRUE(setAside(dir_).empty()) << "an intact file was set aside";
        // A directory cannot become usable again as the store, so the recovery below is for the
        // file cases only.
        if (!isFile) continue;
        EXPECT_TRUE(readAll(file_) == original) << "the file was changed";
        // Takes the obstacle away, as if a player had mended the permissions between two starts.
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        KeyValueStore later;  // the next start, once the file can be used again
        ASSERT_TRUE(later.open(dir_.string()));
        EXPECT_EQ(later.getIntegerForKey("Launched", 0), c.launchedLater);
        EXPECT_EQ(later.getIntegerForKey("LevelsCleared", 0), 12);
        EXPECT_FALSE(fs::exists(dir_ / "zoomvale.sqlite.pending")) << "the side file is removed once merged";
    }
}

TEST_F(KeyValueStoreTest, AnUnusableDirectoryKeepsValuesInMemory) {
    writeAll(dir_ / "plain-file", "x");
    // A path below a regular file cannot be created by any user, so this holds even when the tests
    // run as root.
    const fs::path impossible = dir_ / "plain-file" / "data";  // no directory can be made under a file
    testing::internal::CaptureStderr();
    KeyValueStore store;
    EXPECT_FALSE(store.open(impossible.string()));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(impossible.string()), std::string::npos) << log;
    EXPECT_NE(log.find("kept and saved once it can be written"), std::string::npos) << log;
    EXPECT_FALSE(store.isPersistent());
    store.setIntegerForKey("Launched", 5);
    EXPECT_FALSE(store.flush());
    // The failed flush must not drop the value: the game goes on reading what it wrote.
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 5);

    // A directory the player cannot write to: the file in it is still read.
    // In a child without root, which writes into read-only directories anyway.
    {
        KeyValueStore writable;
        ASSERT_TRUE(writable.open(dir_.string()));
        writable.setIntegerForKey("Launched", 4);
        ASSERT_TRUE(writable.flush());
    }
    // Reading and entering are allowed and writing is not, for the owner and for others, since the
    // child may run as either.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    ChildOpen readOnly = openInChild(dir_, [] {});
    // Write permission is given back before the checks, because removing the directory's contents
    // in TearDown needs it.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_FALSE(readOnly.persistent) << readOnly.log;
    EXPECT_NE(readOnly.log.find("not writable"), std::string::npos) << readOnly.log;
    EXPECT_EQ(readOnly.launched, 4);  // what was there is still read
    EXPECT_FALSE(readOnly.flushed);
}

TEST_F(KeyValueStoreTest, AStoreUsedBeforeOpenUsesTheDefaultDirectory) {
    // This is a static setting that the store consults on its first use, so it has to be in place
    // before the set call below.
    KeyValueStore::setDefaultDirectory((dir_ / "made-on-demand").string());
    {
        KeyValueStore store;
        // There is no open call: this first write makes the store open itself, creating the
        // missing directory on the way.
        store.setIntegerForKey("Launched", 2);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(sqlite3Tool(dir_ / "made-on-demand" / KeyValueStore::kFileName, "SELECT value FROM kv;"), "2\n");

    KeyValueStore::setDefaultDirectory("");
    testing::internal::CaptureStderr();
    KeyValueStore memoryOnly;
    memoryOnly.setIntegerForKey("Launched", 9);
    // The warning comes with the first use, at the set call, and so before any flush is tried.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("memory"), std::string::npos);
    EXPECT_FALSE(memoryOnly.isPersistent());
    EXPECT_EQ(memoryOnly.getIntegerForKey("Launched", 0), 9);
}


TEST_F(KeyValueStoreTest, ADamagedButReadableFileGivesUpEveryRowItStillHolds) {
    const std::map<std::string, int> progress = fullProgress();
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Both damages leave the rows themselves whole, so a single lost value would be the salvage's
    // doing. Byte 39 is the lowest byte of a big-endian four-byte count, and flipping its last bit
    // shifts that count by one.
    const std::vector<Case> cases = {
        // The header's free-page count: no row is touched.
        {"free-page count", [](std::string& bytes) { bytes[39] = char(bytes[39] ^ 0x01); }},
        // One key in the key index no longer matches its row.
        {"key index", [](std::string& bytes) {
             // The first match is the row in the table and the second is the same key in the
             // index, which SQLite keeps as a separate copy.
             size_t tableEntry = bytes.find("Level17");
             size_t indexEntry = bytes.find("Level17", tableEntry + 1);
             ASSERT_NE(indexEntry, std::string::npos);
             // Turns "Level17" into "Level87" in the index alone. The length stays the same, so
             // the page remains well formed and only the two copies disagree.
             bytes[indexEntry + 5] = '8';
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeStore(file_, progress);
        std::string bytes = readAll(file_);
        c.damage(bytes);
        writeAll(file_, bytes);
        // Guards the case itself: if SQLite saw no damage, opening the file would prove nothing
        // about the salvage.
        ASSERT_NE(sqlite3Tool(file_, "PRAGMA integrity_check;"), "ok\n");

        testing::internal::CaptureStderr();
        KeyValueStore store;
        EXPECT_TRUE(store.open(dir_.string()));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1u) << log;
        EXPECT_NE(log.find("kept 33 values"), std::string::npos) << log;
        EXPECT_EQ(valuesOf(store, progress), progress);
        store.close();
        // The damaged original is kept even though every row could be read from it.
        EXPECT_EQ(setAside(dir_).size(), 1u);
        EXPECT_EQ(sqlite3Tool(file_, "PRAGMA integrity_check;"), "ok\n");
        // 33 rows that add up to 30 + 6 + 41 + 60 = 137, counted in the new file by an outside
        // reader, so neither a lost nor a doubled row passes.
        EXPECT_EQ(sqlite3Tool(file_, "SELECT count(*), sum(value) FROM kv;"), "33|" + std::to_string(30 + 6 + 41 + 60) + "\n");
    }
}

TEST_F(KeyValueStoreTest, TheDamagedFilesOwnBytesInAWarningAreEscaped) {
    writeStore(file_, fullProgress());
    std::string bytes = readAll(file_);
    // The key index's name in the schema, its first byte flipped: SQLite's
    // message quotes that name.
    size_t name = bytes.find("sqlite_autoindex_kv_1");
    ASSERT_NE(name, std::string::npos);
    // The letter s is 0x73, and flipping all its bits gives 0x8C, a byte that is not printable.
    // The warning must therefore show \x8C followed by the rest of the name.
    bytes[name] = static_cast<char>(bytes[name] ^ 0xff);
    writeAll(file_, bytes);

    testing::internal::CaptureStderr();
    KeyValueStore store;
    store.open(dir_.string());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(log), 1u) << log;
    EXPECT_NE(log.find("\\x8Cqlite_autoindex_kv_1"), std::string::npos) << log;
    // Leaves out the newline that ends the line and accepts only printable ASCII, so that bytes
    // from a damaged file cannot break the line or control a terminal.
    for (char c : log.substr(0, log.size() - 1)) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(static_cast<unsigned char>(c)) << " in " << log;
    }
}

TEST_F(KeyValueStoreTest, SalvageReadsPastAnUnreadablePage) {
    std::map<std::string, int> many;
    // Counting from 1000 gives each number four digits, so the order of the keys is the order of
    // the values and the last key belongs to 399.
    for (int i = 0; i < 400; ++i) many["key number " + std::to_string(1000 + i) + std::string(40, 'x')] = i;
    writeStore(file_, many);
    std::string bytes = readAll(file_);
    const size_t pageSize = 4096;
    ASSERT_GT(bytes.size(), 8 * pageSize);
    // A table leaf in the middle: the page holding the 200th row.
    size_t row = bytes.find("key number 1200");
    // Rounds down to the start of the page: a row at byte 20,500 lies on the page that begins at 5
    // x 4096 = 20,480. Just that one page is then overwritten.
    size_t page = row / pageSize * pageSize;
    for (size_t i = page; i < page + pageSize; ++i) bytes[i] = static_cast<char>(0xC3 ^ (i * 13));
    writeAll(file_, bytes);

    testing::internal::CaptureStderr();
    KeyValueStore store;
    // The filter must be set before open, because that is when the salvage runs. It sees each
    // rescued row, can change the value through the reference and decides by its result whether
    // the row is kept.
    store.setSalvageFilter([](const std::string& key, int& value) {
        value = std::min(value, 300);
        return key.rfind("key number ", 0) == 0;
    });
    EXPECT_TRUE(store.open(dir_.string()));
    std::string log = testing::internal::GetCapturedStderr();
    int kept = 0;
    // A row counts as kept only with its value capped at 300, as the filter leaves it; a lost one
    // reads as -1.
    for (auto& [key, value] : many) kept += store.getIntegerForKey(key, -1) == std::min(value, 300);
    EXPECT_GT(kept, 300) << log;   // the rows of one page (about 60) are lost, no more
    EXPECT_LT(kept, 400) << log;
    // The last key held 399 and comes back as 300, so the salvage went on behind the bad page and
    // the filter was applied there as well.
    EXPECT_EQ(store.getIntegerForKey(many.rbegin()->first, -1), 300) << "the rows after the bad page were not read";
    EXPECT_NE(log.find("kept " + std::to_string(kept) + " values"), std::string::npos) << log;
}

TEST_F(KeyValueStoreTest, ACopyThatFindsItsFileReplacedSavesIntoTheNewOneWithEverythingItKnew) {
    KeyValueStore running;
    ASSERT_TRUE(running.open(dir_.string()));
    running.setIntegerForKey("Launched", 1);
    ASSERT_TRUE(running.flush());
    // Another copy found the file damaged, set it aside and started a fresh one.
    fs::rename(file_, dir_ / "zoomvale.sqlite.corrupt-elsewhere");
    // The running store still has the moved file open under its new name, while its path now leads
    // to this one. A flush that trusted the open connection would save into the file set aside.
    writeStore(file_, {{"Level0", 3}});
    running.raiseIntegerForKey("LevelsCleared", 1);
    ASSERT_TRUE(running.flush());
    // Launched comes from the running store's memory, Level0 from the new file and LevelsCleared
    // from the pending write. All three must meet in the new file.
    EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv ORDER BY key;"), "Launched|1\nLevel0|3\nLevelsCleared|1\n");
    EXPECT_EQ(running.getIntegerForKey("Level0", 0), 3);
}

/// A pipe-paced child: runs `body` once this process writes a byte to `go`.
pid_t forkWaiting(int go[2], const std::function<void()>& body) {
    // The child closes its copy of the write end first, so if the parent goes away without
    // writing, the read ends and the child exits with 5 instead of waiting for ever.
    pid_t child = ::fork();
    if (child == 0) {
        char c;
        ::close(go[1]);
        if (::read(go[0], &c, 1) != 1) ::_exit(5);
        body();
        ::_exit(0);
    }
    return child;
}

TEST_F(KeyValueStoreTest, TwoCopiesStartingOnADamagedFileSetItAsideOnceAndKeepBothSaves) {
    // Both start at once, many times: the second must wait while the first
    // checks and replaces the file, then use the new one. How long that wait
    // is depends on the machine's load (the first one's fsyncs), so the
    // second may also miss it and open the file at a later flush.
    std::map<std::string, int> many;
    for (int i = 0; i < 300; ++i) many["key number " + std::to_string(i) + std::string(40, 'x')] = i;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeStore(file_, many);
        std::string bytes = readAll(file_);
        // The header damage from the salvage test: no row is lost, so the final count can be
        // exact.
        bytes[39] = char(bytes[39] ^ 0x01);
        writeAll(file_, bytes);

        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> copies;
        for (const char* key : {"first", "second"}) {
            // Both children are forked before either may start, and each waits for its own byte
            // from the same pipe.
            copies.push_back(forkWaiting(go, [&] {
                Log::setLevel(LogLevel::Silent);
                KeyValueStore store;
                store.open(dir_.string());
                store.setIntegerForKey(key, 1);
                // As the game does: a flush that met the other copy's commit
                // or lock is tried again. The limit only stops a hung copy.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                // A failed flush is accepted only while the write is still pending; a store that
                // reported failure and forgot the value would end the child with 3.
                while (!store.flush()) {
                    if (!store.hasPendingWrites() || std::chrono::steady_clock::now() > giveUp) ::_exit(3);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                ::_exit(0);
            }));
        }
        ::close(go[0]);
        // Two bytes for two children, each of which reads exactly one, so both are let go at
        // nearly the same moment.
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        ::close(go[1]);
        for (pid_t pid : copies) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        // Two would mean that the second copy also set aside the fresh file the first had just
        // made, with the first one's save in it.
        EXPECT_EQ(setAside(dir_).size(), 1u);
        EXPECT_EQ(sqlite3Tool(file_, "SELECT key FROM kv WHERE key IN ('first', 'second') ORDER BY key;"),
                  "first\nsecond\n");
        // The 300 old rows plus one from each copy.
        EXPECT_EQ(sqlite3Tool(file_, "SELECT count(*) FROM kv;"), "302\n");
        // One failing round is enough; the remaining ones would only repeat its messages.
        if (HasFailure()) return;
    }
}

TEST_F(KeyValueStoreTest, ACopyThatCannotHaveTheDirectoryInTimeSavesOnceItHasIt) {
    // Another copy holds the directory past the wait (a disk so busy that its
    // check and salvage take seconds, or a copy stopped half-way) and leaves
    // the file damaged: this one then salvages it itself, under its own writes.
    const std::map<std::string, std::function<void(KeyValueStore&)>> saves = {
        {"the next flush",
         [](KeyValueStore& store) {
             EXPECT_TRUE(store.flush());
             EXPECT_EQ(store.getIntegerForKey("Launched", 0), 42);
         }},
        {"closing", [](KeyValueStore& store) { store.close(); }},
    };
    for (const auto& [way, save] : saves) {
        SCOPED_TRACE(way);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeStore(file_, fullProgress());
        std::string bytes = readAll(file_);
        bytes[39] = char(bytes[39] ^ 0x01);
        writeAll(file_, bytes);
        // This process holds the lock itself, so the lock must keep out a second holder in the
        // same process as well as one in another.
        auto otherCopy = std::make_unique<DirectoryLock>(dir_.string(), 0);
        ASSERT_TRUE(otherCopy->held());

        testing::internal::CaptureStderr();
        KeyValueStore store;
        // With the directory locked the store may not repair or replace the file, so it does not
        // count as open yet.
        EXPECT_FALSE(store.open(dir_.string()));
        store.addToIntegerForKey("Launched", 1);
        store.raiseIntegerForKey("Level0", 3);
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.hasPendingWrites());
        // Meanwhile what the file holds is shown, read past its damage.
        EXPECT_EQ(store.getIntegerForKey("Launched", 0), 42);
        // Lets the directory go, so that the next attempt can salvage the file and put the waiting
        // writes on top.
        otherCopy.reset();
        save(store);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 2u) << "one for the wait, one for the salvage: " << log;
        EXPECT_NE(log.find("stays locked"), std::string::npos) << log;
        EXPECT_EQ(setAside(dir_).size(), 1u);
        // Launched is 42 and not 43: the launch already shown in the preview is added to the file
        // just once. Level1 was not written here and comes from the salvage.
        EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv WHERE key IN ('Launched', 'Level0', 'Level1') ORDER BY key;"),
                  "Launched|42\nLevel0|3\nLevel1|2\n");
    }
}

TEST_F(KeyValueStoreTest, AFileLockedByAnotherProgramHoldsUpASaveAFrameAndLosesNothing) {
    using Clock = std::chrono::steady_clock;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    {
        // Holds SQLite's write lock on the file for this block and adds the row "outside", which
        // is seen further down once the lock is gone.
        OutsideWriteLock lock(file_);
        ASSERT_TRUE(lock.held());
        testing::internal::CaptureStderr();
        store.setIntegerForKey("Level3", 2);
        auto began = Clock::now();
        EXPECT_FALSE(store.flush());
        // Only the first flush is timed. It runs where a frame is drawn, so it may wait only
        // briefly for the other program and must then give up and keep the value.
        double waited = std::chrono::duration<double>(Clock::now() - began).count();
        store.setIntegerForKey("Level4", 1);
        EXPECT_FALSE(store.flush());
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_LT(waited, 0.5) << "a save on the render thread waited " << waited << " s";
        EXPECT_EQ(lineCount(log), 1u) << "one warning for the one reason: " << log;
        EXPECT_NE(log.find("locked"), std::string::npos) << log;
        EXPECT_TRUE(store.hasPendingWrites());
        EXPECT_EQ(store.getIntegerForKey("Level3", 0), 2);
    }
    // Once the other program is done, the next flush writes both, beside its value.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv ORDER BY key;"), "Level3|2\nLevel4|1\noutside|1\n");
    EXPECT_EQ(store.getIntegerForKey("outside", 0), 1);

    // At exit the store waits longer: a lock let go meanwhile loses nothing.
    OutsideWriteLock lock(file_);
    ASSERT_TRUE(lock.held());
    store.setIntegerForKey("Level5", 3);
    // The lock has to be released from another thread, because this one is blocked inside close.
    // The 200 ms stay below what close is willing to wait.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock.release();
    });
    store.close();
    // Joined before the lock leaves its scope, because the thread uses it by reference.
    releaser.join();
    EXPECT_EQ(sqlite3Tool(file_, "SELECT value FROM kv WHERE key = 'Level5';"), "3\n");
}

TEST_F(KeyValueStoreTest, WritesKeepTheLargerOrAddToWhatAnotherProcessSavedMeanwhile) {
    // This process opens first; another saves more before this one saves.
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    // Reads the still empty store, so this process starts from 0 and can learn of the other one's
    // values only when it flushes.
    EXPECT_EQ(store.getIntegerForKey("LevelsCleared", 0), 0);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t other = forkWaiting(go, [&] {
        KeyValueStore theirs;
        if (!theirs.open(dir_.string())) ::_exit(2);
        theirs.raiseIntegerForKey("LevelsCleared", 30);
        theirs.raiseIntegerForKey("Level0", 3);
        theirs.addToIntegerForKey("Launched", 1);
        theirs.setIntegerForKey("Volume", 9);
        if (!theirs.flush()) ::_exit(3);
        ::_exit(0);
    });
    ::close(go[0]);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ::waitpid(other, &status, 0);
    // The other process has saved and gone before the writes below are made, so the order of the
    // two saves is fixed.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The kind of write decides what meets the file: raising gives max(30, 1) = 30 and max(3, 2) =
    // 3, adding gives 1 + 1 = 2, and setting replaces 9 with 4.
    store.raiseIntegerForKey("LevelsCleared", 1);
    store.raiseIntegerForKey("Level0", 2);
    store.raiseIntegerForKey("Level1", 2);
    store.addToIntegerForKey("Launched", 1);
    store.setIntegerForKey("Volume", 4);
    // Reads do not look at the file between flushes; the other process's 30 appears only after the
    // save below.
    EXPECT_EQ(store.getIntegerForKey("LevelsCleared", 0), 1);  // what this process knows before it saves
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv ORDER BY key;"),
              "Launched|2\nLevel0|3\nLevel1|2\nLevelsCleared|30\nVolume|4\n");
    // Reads now return what the file holds.
    EXPECT_EQ(store.getIntegerForKey("LevelsCleared", 0), 30);
    EXPECT_EQ(store.getIntegerForKey("Level0", 0), 3);
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 2);

    // Sums stop at the int range, and a stored text counts as SQLite reads it.
    sqlite3Tool(file_, "UPDATE kv SET value = 2147483647 WHERE key = 'Launched'; UPDATE kv SET value = 'many' WHERE key = 'Level1';");
    ASSERT_TRUE(store.open(dir_.string()));
    store.addToIntegerForKey("Launched", 1);
    store.raiseIntegerForKey("Level1", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(sqlite3Tool(file_, "SELECT value FROM kv WHERE key IN ('Launched', 'Level1') ORDER BY key;"),
              "2147483647\n1\n");
}

// The same search as for damaged files, but for any label: the kind ".foreign" looks for names
// that start with "zoomvale.sqlite.foreign-".
std::vector<fs::path> keptAs(const fs::path& dir, const std::string& kind) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("zoomvale.sqlite" + kind + "-", 0) == 0) found.push_back(entry.path());
    return found;
}

// A FIFO would hang the open for good (SIGTERM included), a device be written over.
TEST_F(KeyValueStoreTest, OnlyARegularFileIsOpenedAsTheStoreOrItsJournal) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The first three cases put something odd at the store's own path. The last three write a
    // healthy store and spoil only its journal, which SQLite would open by itself when it finds
    // one.
    const std::vector<Case> cases = {
        {"a link to /dev/null", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }, "not a regular file"},
        {"a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, "is a FIFO"},
        {"a link to nothing", [](const fs::path& f) { fs::create_symlink("/nonexistent/store", f); }, "a link to nothing"},
        {"a FIFO as the journal",
         [](const fs::path& f) {
             writeStore(f, {{"Launched", 7}});
             ::mkfifo((f.string() + "-journal").c_str(), 0644);
         },
         "zoomvale.sqlite-journal\" is a FIFO"},
        {"a directory as the journal",
         [](const fs::path& f) {
             writeStore(f, {{"Launched", 7}});
             fs::create_directories(f.string() + "-journal");
         },
         "zoomvale.sqlite-journal\" is a directory"},
        {"a device as the journal",
         [](const fs::path& f) {
             writeStore(f, {{"Launched", 7}});
             fs::create_symlink("/dev/null", f.string() + "-journal");
         },
         "zoomvale.sqlite-journal\" is not a regular file"},
    };
    // SQLite names a journal after the database it opens, so following the link could leave a file
    // beside the device. One that was there before the test is not held against the store.
    const bool devNullJournalBefore = fs::exists("/dev/null-journal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file_);
        // Looks at the entry itself and not at a link's target, so that a link or a FIFO is never
        // read here; reading a FIFO with no writer would hang the test.
        const bool isFile = fs::is_regular_file(fs::symlink_status(file_));
        const std::string original = isFile ? readAll(file_) : "";
        testing::internal::CaptureStderr();
        KeyValueStore store;
        EXPECT_FALSE(store.open(dir_.string()));
        store.addToIntegerForKey("Launched", 1);
        EXPECT_FALSE(store.flush());
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The launch is not lost: it stays pending for as long as something else occupies the
        // path.
        EXPECT_TRUE(store.hasPendingWrites());
        EXPECT_TRUE(setAside(dir_).empty());
        if (isFile) {
            EXPECT_TRUE(readAll(file_) == original) << "the file was changed";
        }
    }
    if (!devNullJournalBefore) {
        EXPECT_FALSE(fs::exists("/dev/null-journal"));
    }
}

// Another program's file is never changed: it is kept whole under another
// name, and the game's rows in it go into a fresh store.
TEST_F(KeyValueStoreTest, AFileHoldingWhatTheGameDidNotMakeIsKeptAsForeignAndNeverChanged) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // Each file holds a usable row, Launched = 7, beside something that the store's own table
    // definition does not have, and the warning must say exactly what that is.
    const std::vector<Case> cases = {
        {"another program's table beside the store's",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                            "INSERT INTO kv VALUES('Launched', 7); CREATE TABLE notes(body TEXT);");
         },
         "did not make (it has a table \"notes\")"},
        {"a view",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                            "INSERT INTO kv VALUES('Launched', 7); CREATE VIEW v AS SELECT 1;");
         },
         "did not make (it has a view \"v\")"},
        {"a key of another collation",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT COLLATE NOCASE PRIMARY KEY, value INTEGER NOT NULL);"
                            "INSERT INTO kv VALUES('Launched', 7);");
         },
         "did not make (the key column collates NOCASE)"},
        {"a trigger that drops writes",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                            "INSERT INTO kv VALUES('Launched', 7);"
                            "CREATE TRIGGER keep BEFORE UPDATE ON kv BEGIN SELECT RAISE(IGNORE); END;");
         },
         "did not make (it has a trigger \"keep\")"},
        {"another index on the table",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                            "INSERT INTO kv VALUES('Launched', 7); CREATE UNIQUE INDEX one ON kv(value);");
         },
         "did not make (it has an extra index \"one\")"},
        {"no unique key",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT, value INTEGER); INSERT INTO kv VALUES('Launched', 7);");
         },
         "did not make (the value column may hold NULL; it has no primary key, not (key))"},
        {"a column more",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT);"
                            "INSERT INTO kv VALUES('Launched', 7, 'x');");
         },
         "did not make (its columns are (key, value, note), not (key, value))"},
        {"no rowid",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
                            "INSERT INTO kv VALUES('Launched', 7);");
         },
         "did not make (it is a WITHOUT ROWID table; the key column refuses NULL)"},
        {"a check the columns do not show",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL CHECK(value < 9));"
                            "INSERT INTO kv VALUES('Launched', 7);");
         },
         "did not make (its definition differs: \"CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL "
         "CHECK(value < 9))\")"},
        {"two faults, one of them named across two lines",
         [](const fs::path& f) {
             sqlite3Tool(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL DEFAULT 0);"
                            "INSERT INTO kv VALUES('Launched', 7);"
                            "CREATE TRIGGER \"two\nlines\" AFTER INSERT ON kv BEGIN SELECT 1; END;");
         },
         "did not make (the value column defaults to \"0\"; it has a trigger \"two\\x0Alines\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file_);
        const std::string original = readAll(file_);
        testing::internal::CaptureStderr();
        KeyValueStore store;
        // Unlike a file that cannot be used for now, a foreign one is moved out of the way, so the
        // store is open and can save at once.
        EXPECT_TRUE(store.open(dir_.string()));
        store.addToIntegerForKey("Launched", 1);
        EXPECT_TRUE(store.flush());
        std::string log = testing::internal::GetCapturedStderr();
        // One line per file, also when two faults are found. The last case has a newline in a
        // trigger's name, which must appear as \x0A and not split the warning.
        EXPECT_EQ(lineCount(log), 1u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The 7 is carried over from the foreign file and this launch adds 1.
        EXPECT_EQ(store.getIntegerForKey("Launched", 0), 8);  // the game's row in it is kept
        std::vector<fs::path> kept = keptAs(dir_, ".foreign");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(readAll(kept[0]) == original) << "the other program's file was changed";
        EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv;"), "Launched|8\n");
        // No trigger, view or extra index may come along with the rows.
        EXPECT_EQ(sqlite3Tool(file_, "SELECT count(*) FROM sqlite_master;"), "2\n");  // the table and its key index
    }
}

TEST_F(KeyValueStoreTest, ADirectoryPathTooLongForSqliteIsRefusedAtOpen) {
    // Grows by 21 characters a step, a slash and 20 letters, until the path no longer fits; the
    // refusal fills in the reason checked below.
    fs::path deep = dir_;
    std::string why;
    while (KeyValueStore::fitsPathLimit(deep.string(), why)) deep /= std::string(20, 'd');
    EXPECT_NE(why.find("SQLite takes at most"), std::string::npos) << why;
    testing::internal::CaptureStderr();
    KeyValueStore store;
    EXPECT_FALSE(store.open(deep.string()));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(log), 1u) << log;
    EXPECT_NE(log.find("SQLite takes at most"), std::string::npos) << log;

    // The longest path that fits really works, with its journal.
    fs::path fits = deep.parent_path();
    std::string name;
    while (KeyValueStore::fitsPathLimit((fits / (name + "f")).string(), why)) name += "f";
    fits /= name;
    KeyValueStore atTheLimit;
    ASSERT_TRUE(atTheLimit.open(fits.string()));
    atTheLimit.setIntegerForKey("Launched", 1);
    // The flush needs the journal, whose name is longer than the store's, so the limit must leave
    // room for that too.
    EXPECT_TRUE(atTheLimit.flush());
}

TEST_F(KeyValueStoreTest, AWriteThatKeepsFailingWarnsOncePerReason) {
    writeStore(file_, {{"Launched", 1}});
    // The child may run as another user, so both the directory and the file are opened to all;
    // only the size limit is left to make its writes fail.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(file_, fs::perms::all);
    // A full disk, as far as this child can tell: no file may grow.
    std::string out = inChild([&] {
        KeyValueStore store;
        if (!store.open(dir_.string())) std::fprintf(stderr, "@not opened\n");
        ::signal(SIGXFSZ, SIG_IGN);
        // Set after the open, so the store starts normally. Growing a file past this limit raises
        // SIGXFSZ, which would end the process; with the signal ignored above, the write returns
        // an error instead. Pipes are not limited, so warnings still get out.
        rlimit limit{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int failed = 0;
        for (int i = 0; i < 5; ++i) {
            // A new value each time gives every flush something to write, so all five attempts
            // meet the limit.
            store.setIntegerForKey("Launched", 2 + i);
            failed += !store.flush();
        }
        std::fprintf(stderr, "@failed %d\n", failed);
    });
    EXPECT_NE(out.find("@failed 5"), std::string::npos) << out;
    EXPECT_EQ(out.find("@not opened"), std::string::npos) << out;
    // Only the text before the marker is counted: five failures for one reason make one warning.
    // What closing adds comes after the marker, when the store is destroyed at the end of the
    // body.
    EXPECT_EQ(lineCount(out.substr(0, out.find("@failed"))), 1u) << out;
    EXPECT_NE(out.find("cannot write"), std::string::npos) << out;
    // Closing tries once more, and says what it could not save.
    EXPECT_NE(out.find("1 value was never written"), std::string::npos) << out;
    // The failed attempts left the old value whole in the file.
    EXPECT_EQ(sqlite3Tool(file_, "SELECT value FROM kv;"), "1\n");
}

}  // namespace
}  // namespace zv
