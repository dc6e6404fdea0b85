// The faults a player's machine can throw at the progress store, each as a
// row: a run that saves a launch, then a clear, meets the fault, and the next
// start finds every value it saved. The rows with a lock wait out the
// store's real waits (2 s at the open and at the exit): about 12 s in all.
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>  // setrlimit: a full disk

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/DirectoryLock.h"
#include "tests/engine/storage/OutsideWriteLock.h"
#include "tests/engine/storage/StoreFixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace test;

/// Another program's open connection on the file, in a transaction or idle.
class OtherConnection {
public:
    OtherConnection(const fs::path& file, const char* sql) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (sql) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    }
    ~OtherConnection() { sqlite3_close_v2(db_); }

private:
    sqlite3* db_ = nullptr;
};

/// What a row holds on to while its fault lasts.
struct Fault {
    fs::path dir, file;
    std::unique_ptr<OtherConnection> connection;
    std::unique_ptr<OutsideWriteLock> writeLock;
    std::unique_ptr<DirectoryLock> directoryLock;
    rlimit fileSize{};

    void flipByte(size_t at, unsigned char mask = 0xff) {
        std::string bytes = readAll(file);
        bytes[at] = char(bytes[at] ^ mask);
        writeAll(file, bytes);
    }
    size_t find(const std::string& text) const { return readAll(file).find(text); }
    void fillDisk() {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &fileSize);
        rlimit full{0, fileSize.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    void freeDisk() { ::setrlimit(RLIMIT_FSIZE, &fileSize); }
};

using Step = std::function<void(Fault&)>;
const Step nothing = [](Fault&) {};

struct Row {
    const char* name;
    bool firstStart;    ///< no file yet
    Step before;        ///< before the store opens
    Step afterLaunch;   ///< once the launch was saved, or tried
    Step beforeExit;    ///< once the clear was saved, or tried
    Step afterExit;     ///< before the next start
    bool mergedInRun;   ///< the fault is over before the clear is saved: the run itself shows everything
    const char* kept;   ///< a file set aside, by its kind ("" none)
    /// What the file holds is shown from the start (an exclusive lock blocks even reads).
    bool readAtOnce = true;
};

/// Progress before the run: 29 levels cleared.
std::map<std::string, int> before29() {
    std::map<std::string, int> values = fullProgress();
    values.erase("Level29");
    values["LevelsCleared"] = 29;
    values["Promotion"] = 5;
    return values;
}

/// What the next start must read: the run's launch and clear on top of what was there.
std::map<std::string, int> expectedAfter(bool firstStart) {
    std::map<std::string, int> values = firstStart ? std::map<std::string, int>{} : before29();
    values["Launched"] = firstStart ? 1 : 42;
    values["Level29"] = 2;
    values["LevelsCleared"] = 30;
    values["Promotion"] = 6;
    return values;
}

/// A warning names one path, cut, and says what happened: well under this.
constexpr size_t kLongestWarning = 400;

bool hasFileStarting(const fs::path& dir, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

class NothingLost : public ::testing::Test {
protected:
    void SetUp() override {
        // A deep data directory: its path is cut in a warning, which stays short enough to read.
        dir_ = fs::temp_directory_path() / ("zv-nothing-lost-" + std::to_string(::getpid()) + "-" + std::string(200, 'd'));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        fs::remove_all(dir_.string() + ".old");
    }
    fs::path dir_;
};

TEST_F(NothingLost, EveryFaultEndsWithEveryValueTheRunSavedInTheStore) {
    const std::vector<Row> rows = {
        {"another program's BEGIN EXCLUSIVE at the start, over during the run", false,
         [](Fault& f) { f.connection = std::make_unique<OtherConnection>(f.file, "BEGIN EXCLUSIVE"); },
         [](Fault& f) { f.connection.reset(); }, nothing, nothing, true, "", false},
        {"another program's BEGIN EXCLUSIVE held past the exit", false,
         [](Fault& f) { f.connection = std::make_unique<OtherConnection>(f.file, "BEGIN EXCLUSIVE"); }, nothing, nothing,
         [](Fault& f) { f.connection.reset(); }, false, "", false},
        {"a WAL file with an idle reader", false,
         [](Fault& f) {
             sqlite3Tool(f.file, "PRAGMA journal_mode=WAL;");
             f.connection = std::make_unique<OtherConnection>(f.file, "SELECT count(*) FROM kv");
         },
         [](Fault& f) { f.connection.reset(); }, nothing, nothing, true, ""},
        {"a full disk at the first start, freed during the run", true, [](Fault& f) { f.fillDisk(); },
         [](Fault& f) { f.freeDisk(); }, nothing, nothing, true, ""},
        {"the file replaced, then locked", false, nothing,
         [](Fault& f) {
             fs::copy_file(f.file, f.dir / "copy");
             fs::rename(f.dir / "copy", f.file);
             f.writeLock = std::make_unique<OutsideWriteLock>(f.file);
         },
         [](Fault& f) { f.writeLock.reset(); }, nothing, false, ""},
        {"a damaged byte in the table's CREATE text", false,
         [](Fault& f) { f.flipByte(f.find("CREATE TABLE kv") + 7); }, nothing, nothing, nothing, true, ".corrupt-"},
        {"the file damaged while the game runs", false, nothing,
         [](Fault& f) {
             std::string bytes = readAll(f.file);
             for (size_t i = 0; i < 100; ++i) bytes[i] = char(0xa5);
             writeAll(f.file, bytes);
         },
         nothing, nothing, true, ".corrupt-"},
        {"the file locked by another program at the exit", false, nothing,
         [](Fault& f) { f.writeLock = std::make_unique<OutsideWriteLock>(f.file); }, nothing,
         [](Fault& f) { f.writeLock.reset(); }, false, ""},
        {"the file deleted while the game runs", false, nothing, [](Fault& f) { fs::remove(f.file); }, nothing, nothing,
         true, ""},
        {"the data directory swapped for an empty one", false, nothing,
         [](Fault& f) {
             fs::rename(f.dir, f.dir.string() + ".old");
             fs::create_directories(f.dir);
         },
         nothing, nothing, true, ""},
        {"byte 18 flipped: SQLite opens the file read-only", false, [](Fault& f) { f.flipByte(18); }, nothing, nothing,
         nothing, true, ".corrupt-"},
        {"the header's schema format damaged: SQLite calls the file unsupported", false, [](Fault& f) { f.flipByte(47); },
         nothing, nothing, nothing, true, ".corrupt-"},
        {"a damaged column name", false, [](Fault& f) { f.flipByte(f.find("value INTEGER"), 0x01); }, nothing, nothing,
         nothing, true, ".foreign-"},
        {"the data directory locked by another copy past the wait", false,
         [](Fault& f) { f.directoryLock = std::make_unique<DirectoryLock>(f.dir.string(), 0); },
         [](Fault& f) { f.directoryLock.reset(); }, nothing, nothing, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Fault fault;
        fault.dir = dir_;
        fault.file = dir_ / KeyValueStore::kFileName;
        if (!row.firstStart) writeStore(fault.file, before29());
        row.before(fault);

        testing::internal::CaptureStderr();
        {
            KeyValueStore store;
            store.open(dir_.string());
            store.addToIntegerForKey("Launched", 1);
            store.flush();
            // Shown at once, whether the file opened or was only read.
            if (row.readAtOnce) {
                EXPECT_EQ(store.getIntegerForKey("Launched", 0), row.firstStart ? 1 : 42);
            }
            row.afterLaunch(fault);
            store.raiseIntegerForKey("Level29", 2);
            store.raiseIntegerForKey("LevelsCleared", 30);
            store.raiseIntegerForKey("Promotion", 6);
            const bool saved = store.flush();
            if (row.mergedInRun) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(valuesOf(store, expectedAfter(row.firstStart)), expectedAfter(row.firstStart));
            }
            row.beforeExit(fault);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        row.afterExit(fault);
        size_t at = 0;
        for (size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
            EXPECT_EQ(log.compare(at, 33, "zoomvale warning: progress store "), 0) << "a warning of more than one line:\n" << log;
            EXPECT_LT(end - at, kLongestWarning) << log.substr(at, end - at);
        }

        KeyValueStore next;
        EXPECT_TRUE(next.open(dir_.string()));
        EXPECT_EQ(valuesOf(next, expectedAfter(row.firstStart)), expectedAfter(row.firstStart)) << log;
        next.close();
        EXPECT_EQ(sqlite3Tool(fault.file, "PRAGMA integrity_check; PRAGMA journal_mode;"), "ok\ndelete\n");
        EXPECT_FALSE(hasFileStarting(dir_, "zoomvale.sqlite.pending")) << "a side file was left unmerged";
        if (*row.kept) {
            EXPECT_TRUE(hasFileStarting(dir_, std::string("zoomvale.sqlite") + row.kept)) << log;
        }
        fs::remove_all(dir_.string() + ".old");
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zv
