#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <fcntl.h>      // open
#include <grp.h>        // setgroups
#include <signal.h>     // kill
#include <sys/resource.h>  // setrlimit
#include <sys/wait.h>   // waitpid
#include <unistd.h>     // fork, pipe

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Trace.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Output of the sqlite3 command-line tool running `sql` on `file`.
std::string sqlite3Tool(const fs::path& file, const std::string& sql) {
    std::string command = std::string(ZV_SQLITE3) + " -batch " + shellQuote(file.string()) + " " + shellQuote(sql);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "<popen failed>";
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<fs::path> setAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("zoomvale.sqlite.corrupt-", 0) == 0) found.push_back(entry.path());
    return found;
}

/// A fresh data directory for every test.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("zv-store-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / KeyValueStore::kFileName;
    }
    void TearDown() override {
        trace::setSink(nullptr);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(KeyValueStoreTest, FlushedValuesSurviveReopening) {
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
    EXPECT_EQ(sqlite3Tool(file_, "SELECT count(*) FROM kv;"), "0\n");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(sqlite3Tool(file_, "SELECT key, value FROM kv ORDER BY key;"), "Launched|1\nPromotion|2\n");
    EXPECT_EQ(sqlite3Tool(file_, "SELECT typeof(value) FROM kv WHERE key = 'Launched';"), "integer\n");
    EXPECT_NE(sqlite3Tool(file_, ".schema kv").find("kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"),
              std::string::npos);
    EXPECT_EQ(sqlite3Tool(file_, "PRAGMA journal_mode;"), "delete\n");
    // Values written by the tool are read at the next open.
    sqlite3Tool(file_, "UPDATE kv SET value = 41 WHERE key = 'Launched';");
    ASSERT_TRUE(store.open(dir_.string()));
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 41);
}

TEST_F(KeyValueStoreTest, SetsAndFlushesAreTraced) {
    std::vector<std::string> events;
    trace::setSink([&](const char* type, const std::vector<trace::Field>& fields) {
        std::string line = type;
        for (const trace::Field& f : fields) line += " " + std::string(f.key) + "=" + (f.kind == trace::Field::Kind::String ? f.s : std::to_string(f.i));
        events.push_back(line);
    });
    KeyValueStore store;
    store.open(dir_.string());
    store.setIntegerForKey("Level4", 2);
    store.flush();
    EXPECT_EQ(events, (std::vector<std::string>{"store op=set key=Level4 value=2", "store op=flush"}));

    // A memory-only store never claims a flush.
    writeAll(dir_ / "plain-file", "x");
    testing::internal::CaptureStderr();
    KeyValueStore memoryOnly;
    memoryOnly.open((dir_ / "plain-file" / "data").string());
    events.clear();
    memoryOnly.setIntegerForKey("Level4", 3);
    memoryOnly.flush();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(events, (std::vector<std::string>{"store op=set key=Level4 value=3", "store op=flushFailed"}));
}

TEST_F(KeyValueStoreTest, TheFlushLineComesOnlyOnceTheValuesAreOnDisk) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir_.string()));
    std::string onDiskAtFlushLine = "<no flush line>";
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
    std::mt19937 random(20261222);
    int previous = 0;
    int killedAfterCommit = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            KeyValueStore store;
            if (!store.open(dir_.string())) ::_exit(2);
            int value = store.getIntegerForKey("counter", 0);
            for (;;) {
                ++value;
                store.setIntegerForKey("counter", value);
                store.setIntegerForKey("mirror", -value);
                if (!store.flush()) ::_exit(3);
                if (::write(fds[1], &value, sizeof value) != sizeof value) ::_exit(4);
            }
        }
        ::close(fds[1]);
        int acknowledged = 0;
        int value = 0;
        ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));  // it is writing
        acknowledged = value;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acknowledged = value;
        ::close(fds[0]);

        KeyValueStore store;
        ASSERT_TRUE(store.open(dir_.string()));
        int counter = store.getIntegerForKey("counter", 0);
        ASSERT_GE(counter, acknowledged) << "round " << round << ": an acknowledged write was lost";
        ASSERT_LE(counter, acknowledged + 1) << "round " << round;
        ASSERT_EQ(store.getIntegerForKey("mirror", 0), -counter) << "round " << round << ": half a transaction";
        ASSERT_GE(counter, previous);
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
            for (int i = 0; i < 400; ++i) store.setIntegerForKey("key number " + std::to_string(i) + std::string(40, 'x'), i);
            store.flush();
        }
        std::string bytes = readAll(file);
        ASSERT_GT(bytes.size(), 3 * 4096u);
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
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.spoil(file_);
        const bool isFile = fs::is_regular_file(file_);
        const std::string original = isFile ? readAll(file_) : "";

        testing::internal::CaptureStderr();
        KeyValueStore store;
        EXPECT_TRUE(store.open(dir_.string()));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(file_.string()), std::string::npos) << log;
        EXPECT_NE(log.find("corrupt-"), std::string::npos) << log;

        std::vector<fs::path> aside = setAside(dir_);
        std::sort(aside.begin(), aside.end());  // "<name>.corrupt-<time>" before any "-journal"
        ASSERT_FALSE(aside.empty());
        if (isFile) {
            EXPECT_EQ(readAll(aside.front()), original);
        }

        store.setIntegerForKey("Launched", 3);
        ASSERT_TRUE(store.flush());
        store.close();
        KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(dir_.string()));
        EXPECT_EQ(reopened.getIntegerForKey("Launched", 0), 3);
        EXPECT_EQ(sqlite3Tool(file_, "PRAGMA integrity_check;"), "ok\n");
    }
}

/// What a store opened in a child process saw: the child may drop root (so
/// that file permissions apply) or lower its limits without touching this process.
struct ChildOpen {
    bool persistent = true;
    int launched = 0;
    bool flushed = true;
    std::string log;
};

ChildOpen openInChild(const fs::path& dir, const std::function<void()>& prepare) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 2);  // the store's warnings
        if (::geteuid() == 0) {
            constexpr gid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
        }
        prepare();
        KeyValueStore store;
        bool persistent = store.open(dir.string());
        int launched = store.getIntegerForKey("Launched", 0);
        store.setIntegerForKey("Launched", launched + 1);
        bool flushed = store.flush();
        std::fprintf(stderr, "\n@result %d %d %d\n", persistent, launched, flushed);
        std::fflush(stderr);
        ::_exit(0);  // no destructors: they would flush again
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildOpen result;
    size_t at = out.rfind("\n@result ");
    if (at == std::string::npos) {
        result.log = "the child failed, status " + std::to_string(status) + ": " + out;
        return result;
    }
    int persistent = 1, flushed = 1;
    std::sscanf(out.c_str() + at, "\n@result %d %d %d", &persistent, &result.launched, &flushed);
    result.persistent = persistent;
    result.flushed = flushed;
    result.log = out.substr(0, at);
    return result;
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeUsedForNowIsLeftAloneAndValuesStayInMemory) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // in this process, as the file's owner
        std::function<void()> inChild;               // in the child, before it opens the store
        const char* reason;
        int launchedRead;  // what the child reads from the file
    };
    auto noDescriptorsLeft = [] {
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
    };
    const std::vector<Case> cases = {
        {"no permission to read", [](const fs::path& f) { fs::permissions(f, fs::perms::none); }, [] {},
         "unable to open", 0},
        {"read-only", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::others_read); },
         [] {}, "read-only", 7},
        {"no file descriptors left", [](const fs::path&) {}, noDescriptorsLeft, "unable to open", 0},
        {"a directory", [](const fs::path& f) {
             fs::remove(f);
             fs::create_directories(f / "inside");
         }, [] {}, "", 0},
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
        const std::string original = isFile ? readAll(file_) : "";

        ChildOpen opened = openInChild(dir_, c.inChild);
        EXPECT_FALSE(opened.persistent) << opened.log;
        EXPECT_FALSE(opened.flushed);
        EXPECT_EQ(opened.launched, c.launchedRead);
        // One warning, naming the file and the reason.
        EXPECT_EQ(std::count(opened.log.begin(), opened.log.end(), '\n'), 1) << opened.log;
        EXPECT_NE(opened.log.find(file_.string()), std::string::npos) << opened.log;
        EXPECT_NE(opened.log.find(c.reason), std::string::npos) << opened.log;
        EXPECT_NE(opened.log.find("memory for this run"), std::string::npos) << opened.log;

        EXPECT_TRUE(setAside(dir_).empty()) << "an intact file was set aside";
        if (!isFile) continue;
        EXPECT_TRUE(readAll(file_) == original) << "the file was changed";
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        KeyValueStore later;  // the next start, once the file can be used again
        ASSERT_TRUE(later.open(dir_.string()));
        EXPECT_EQ(later.getIntegerForKey("Launched", 0), 7);
        EXPECT_EQ(later.getIntegerForKey("LevelsCleared", 0), 12);
    }
}

TEST_F(KeyValueStoreTest, AnUnusableDirectoryKeepsValuesInMemory) {
    writeAll(dir_ / "plain-file", "x");
    const fs::path impossible = dir_ / "plain-file" / "data";  // no directory can be made under a file
    testing::internal::CaptureStderr();
    KeyValueStore store;
    EXPECT_FALSE(store.open(impossible.string()));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(impossible.string()), std::string::npos) << log;
    EXPECT_NE(log.find("memory"), std::string::npos) << log;
    EXPECT_FALSE(store.isPersistent());
    store.setIntegerForKey("Launched", 5);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 5);

    if (::geteuid() == 0) return;  // root writes into read-only directories anyway
    {
        KeyValueStore writable;
        writable.open(dir_.string());
        writable.setIntegerForKey("Promotion", 4);
        writable.flush();
    }
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    testing::internal::CaptureStderr();
    KeyValueStore readOnly;
    EXPECT_FALSE(readOnly.open(dir_.string()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not writable"), std::string::npos);
    EXPECT_EQ(readOnly.getIntegerForKey("Promotion", 0), 4);  // what was there is still read
    readOnly.setIntegerForKey("Promotion", 5);
    EXPECT_FALSE(readOnly.flush());
    EXPECT_EQ(readOnly.getIntegerForKey("Promotion", 0), 5);
    fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(KeyValueStoreTest, AStoreUsedBeforeOpenUsesTheDefaultDirectory) {
    KeyValueStore::setDefaultDirectory((dir_ / "made-on-demand").string());
    {
        KeyValueStore store;
        store.setIntegerForKey("Launched", 2);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(sqlite3Tool(dir_ / "made-on-demand" / KeyValueStore::kFileName, "SELECT value FROM kv;"), "2\n");

    KeyValueStore::setDefaultDirectory("");
    testing::internal::CaptureStderr();
    KeyValueStore memoryOnly;
    memoryOnly.setIntegerForKey("Launched", 9);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("memory"), std::string::npos);
    EXPECT_FALSE(memoryOnly.isPersistent());
    EXPECT_EQ(memoryOnly.getIntegerForKey("Launched", 0), 9);
}

}  // namespace
}  // namespace zv
