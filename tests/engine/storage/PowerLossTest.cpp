// A power cut at every I/O step of a run of saves, the way SQLite tests
// itself: an SQLite VFS shim passes every call to the real one and keeps, for
// each file, what has reached the disk for sure (its bytes at its last sync,
// and whether its directory entry was synced). At the chosen step it throws
// away what was not synced and the process ends there. The next start must
// find the file intact and holding every value a flush acknowledged.
//
// A SIGKILL cannot show this: the page cache survives a killed process, so
// unsynced writes still reach the disk. Here the store's durability settings
// are what stand between a power cut and a lost save (with synchronous=OFF,
// FULL instead of EXTRA, or journal_mode=MEMORY this test fails).
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/storage/StoreFixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace test;

/// What a power cut leaves of the writes not yet synced.
enum class Cut {
    DropUnsynced,    ///< none of them
    KeepFirstWrite,  ///< only the earliest write of each file
    KeepAllButLast,  ///< all but the latest write of each file: a transaction torn on the disk
};

struct Op {
    sqlite3_int64 offset = 0;
    std::string data;
    sqlite3_int64 truncateTo = -1;  ///< a truncation instead of a write
};

/// A file as the disk holds it for sure, and what was done to it since.
struct Tracked {
    bool durableExists = false;
    std::string durable;
    bool deletePending = false;
    std::vector<Op> ops;
};

// The shim's state: one process runs it (a forked child), on the render thread alone.
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimIo;
std::map<std::string, Tracked> tracked;
long events = 0, cutAt = -1;
Cut cutKind = Cut::DropUnsynced;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* path;
    bool isNew;  ///< created by this open: its first sync also syncs the directory (as the unix VFS does for journals)
};

constexpr size_t kShimSize = (sizeof(ShimFile) + 15) / 16 * 16;

Tracked& track(const std::string& path) {
    auto found = tracked.find(path);
    if (found != tracked.end()) return found->second;
    Tracked& t = tracked[path];
    t.durableExists = fs::exists(path);
    if (t.durableExists) t.durable = readAll(path);
    return t;
}

void applyOp(const Op& op, std::string& bytes) {
    if (op.truncateTo >= 0) {
        bytes.resize(size_t(op.truncateTo));
        return;
    }
    if (bytes.size() < op.offset + op.data.size()) bytes.resize(size_t(op.offset) + op.data.size());
    bytes.replace(size_t(op.offset), op.data.size(), op.data);
}

[[noreturn]] void powerCut() {
    for (auto& [path, t] : tracked) {
        if (!t.durableExists) {
            ::unlink(path.c_str());
            continue;
        }
        std::string bytes = t.durable;
        const size_t kept = t.ops.empty() ? 0 : cutKind == Cut::KeepFirstWrite ? 1 : cutKind == Cut::KeepAllButLast ? t.ops.size() - 1 : 0;
        for (size_t i = 0; i < kept; ++i) applyOp(t.ops[i], bytes);
        writeAll(path, bytes);
    }
    ::_exit(0);
}

void step() {
    if (++events == cutAt) powerCut();
}

/// A directory sync makes every entry durable: deletions included.
void directorySynced() {
    for (auto& [path, t] : tracked)
        if (t.deletePending) {
            t.deletePending = false;
            t.durableExists = false;
            t.durable.clear();
        }
}

ShimFile* shim(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file); }
sqlite3_file* real(sqlite3_file* file) { return shim(file)->real; }

int shimClose(sqlite3_file* file) {
    int rc = real(file)->pMethods->xClose(real(file));
    delete shim(file)->path;
    return rc;
}
int shimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    step();
    int rc = real(f)->pMethods->xWrite(real(f), buf, amount, offset);
    if (rc == SQLITE_OK && shim(f)->path)
        track(*shim(f)->path).ops.push_back({offset, std::string(static_cast<const char*>(buf), size_t(amount)), -1});
    return rc;
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    step();
    int rc = real(f)->pMethods->xTruncate(real(f), size);
    if (rc == SQLITE_OK && shim(f)->path) track(*shim(f)->path).ops.push_back({0, "", size});
    return rc;
}
int shimSync(sqlite3_file* f, int flags) {
    step();
    int rc = real(f)->pMethods->xSync(real(f), flags);
    if (rc == SQLITE_OK && shim(f)->path) {
        Tracked& t = track(*shim(f)->path);
        t.durableExists = true;
        t.durable = readAll(*shim(f)->path);
        t.deletePending = false;
        t.ops.clear();
        if (shim(f)->isNew) {
            shim(f)->isNew = false;
            directorySynced();
        }
    }
    return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int shimUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int shimCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    ShimFile* f = shim(file);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kShimSize);
    f->path = nullptr;
    f->base.pMethods = nullptr;
    const bool existed = name && fs::exists(name);
    int rc = realVfs->xOpen(realVfs, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    f->base.pMethods = &shimIo;
    f->isNew = !existed;
    if (name) {
        f->path = new std::string(name);
        track(name);
    }
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    step();
    Tracked& t = track(name);
    int rc = realVfs->xDelete(realVfs, name, syncDir);
    if (rc == SQLITE_OK) {
        t.deletePending = true;
        t.ops.clear();
        if (syncDir) directorySynced();
    }
    return rc;
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return realVfs->xAccess(realVfs, name, flags, out); }
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}

void installShim() {
    realVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *realVfs;
    shimVfs.iVersion = 1;
    shimVfs.szOsFile = int(kShimSize) + realVfs->szOsFile;
    shimVfs.zName = "power-loss";
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.xAccess = shimAccess;
    shimVfs.xFullPathname = shimFullPathname;
    shimIo = {};
    shimIo.iVersion = 1;  // no shared memory or memory maps: every write goes through xWrite
    shimIo.xClose = shimClose;
    shimIo.xRead = shimRead;
    shimIo.xWrite = shimWrite;
    shimIo.xTruncate = shimTruncate;
    shimIo.xSync = shimSync;
    shimIo.xFileSize = shimFileSize;
    shimIo.xLock = shimLock;
    shimIo.xUnlock = shimUnlock;
    shimIo.xCheckReservedLock = shimCheckReserved;
    shimIo.xFileControl = shimFileControl;
    shimIo.xSectorSize = shimSectorSize;
    shimIo.xDeviceCharacteristics = shimDeviceCharacteristics;
    sqlite3_vfs_register(&shimVfs, 1);
}

constexpr int kSaves = 4;
const std::map<std::string, int> kBefore = {{"Launched", 40}, {"LevelsCleared", 2}, {"Level0", 1}, {"Level1", 2}};

/// The values the game holds once `saves` saves are in.
std::map<std::string, int> afterSaves(int saves) {
    std::map<std::string, int> values = kBefore;
    values["Launched"] += saves;
    for (int i = 0; i < saves; ++i) values["Level" + std::to_string(2 + i)] = 1 + i % 3;
    values["LevelsCleared"] = 2 + saves;
    return values;
}

/// In a child: the shim, then a run of saves, each acknowledged through `report`
/// once its flush returned true. Cut at step `cut` (-1: never); the steps taken go last.
void runSaves(const fs::path& dir, long cut, Cut kind, int report) {
    installShim();
    cutAt = cut;
    cutKind = kind;
    Log::setLevel(LogLevel::Silent);
    KeyValueStore store;
    store.open(dir.string());
    for (int save = 1; save <= kSaves; ++save) {
        store.addToIntegerForKey("Launched", 1);
        store.raiseIntegerForKey("Level" + std::to_string(1 + save), 1 + (save - 1) % 3);
        store.raiseIntegerForKey("LevelsCleared", 2 + save);
        if (store.flush() && ::write(report, &save, sizeof save) != sizeof save) ::_exit(3);
    }
    store.close();
    const int done = -int(events);
    if (::write(report, &done, sizeof done) != sizeof done) ::_exit(3);
    ::_exit(0);
}

/// `PRAGMA integrity_check` as a next start runs it: a hot journal is played back first.
std::string integrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* text, int, char** values, char**) {
            *static_cast<std::string*>(text) += values[0] ? values[0] : "";
            return 0;
        }, &out, nullptr);
    else
        out = sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
}

struct SavesRun {
    int acknowledged = 0;
    long steps = -1;  ///< when it ran to its end
};

SavesRun runInChild(const fs::path& dir, long cut, Cut kind) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        runSaves(dir, cut, kind, fds[1]);
    }
    ::close(fds[1]);
    SavesRun run;
    for (int value; ::read(fds[0], &value, sizeof value) == sizeof value;) {
        if (value > 0) run.acknowledged = value;
        else run.steps = -value;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return run;
}

TEST(PowerLoss, ACutAtAnyStepLeavesAnIntactFileWithEveryAcknowledgedSave) {
    const fs::path dir = fs::temp_directory_path() / ("zv-power-loss-" + std::to_string(::getpid()));
    const fs::path file = dir / KeyValueStore::kFileName;
    auto fresh = [&] {
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeStore(file, kBefore);
    };
    fresh();
    const SavesRun whole = runInChild(dir, -1, Cut::DropUnsynced);
    ASSERT_EQ(whole.acknowledged, kSaves);
    ASSERT_GT(whole.steps, 3 * kSaves) << "the shim saw no I/O";
    int cutsAfterASave = 0;
    const char* const names[] = {"unsynced writes lost", "the first unsynced write kept", "all but the last unsynced write kept"};
    for (Cut kind : {Cut::DropUnsynced, Cut::KeepFirstWrite, Cut::KeepAllButLast}) {
        for (long cut = 1; cut <= whole.steps; ++cut) {
            SCOPED_TRACE(std::string(names[int(kind)]) + ", cut at step " + std::to_string(cut));
            fresh();
            const SavesRun run = runInChild(dir, cut, kind);
            cutsAfterASave += run.acknowledged > 0;
            // The next start, as the game's would be: SQLite plays back a hot journal first.
            EXPECT_EQ(integrityCheck(file), "ok");
            Log::setLevel(LogLevel::Silent);
            KeyValueStore next;
            next.open(dir.string());
            Log::setLevel(LogLevel::Warning);
            const std::map<std::string, int> expected = afterSaves(run.acknowledged);
            std::map<std::string, int> found = valuesOf(next, expected);
            // A save in flight at the cut may be in or not; each one acknowledged must be.
            for (auto& [key, value] : expected) EXPECT_GE(found[key], value) << key << ", " << run.acknowledged << " acknowledged";
            if (HasFailure()) {
                fs::remove_all(dir);
                return;
            }
        }
    }
    EXPECT_GT(cutsAfterASave, 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
