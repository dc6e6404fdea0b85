#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>   // stat
#include <unistd.h>     // access, getpid, unlink

#include <climits>
#include <cstring>      // strlen
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/StopRequest.h"
#include "engine/base/Trace.h"
#include "engine/storage/DirectoryLock.h"
#include "engine/base/OneLine.h"
#include "engine/storage/PageScan.h"
#include "engine/storage/PendingFile.h"
#include "engine/storage/StoreFiles.h"
#include "engine/storage/StoreReplace.h"
#include "engine/storage/StoreSalvage.h"
#include "engine/storage/StoreShape.h"

namespace zv {

using namespace store_files;

namespace {

constexpr const char* kStillChecking = "another copy of the game is still checking the file";
/// How long an exit waits for the directory's lock before it writes a side file of its own.
constexpr int kSideFileLockWaitMs = 300;

std::string& defaultDirectoryValue() {
    static std::string directory;
    return directory;
}

std::string fileInDirectory(const std::string& directory) {
    std::string base = directory;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty()) base = ".";
    return base == "/" ? base + KeyValueStore::kFileName : base + "/" + KeyValueStore::kFileName;
}

// Only these say the file itself is bad. Anything else (no permission, no
// file descriptors left, an I/O error, a lock) may pass, and setting an intact
// file aside for it would lose the player's progress.
bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int clampToInt(sqlite3_int64 v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

/// Runs one statement; its result rows go to `result`, joined by "; " (one line).
int run(sqlite3* db, const char* sql, std::string* result = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (result) result->clear();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!result || sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        if (!result->empty()) *result += "; ";
        *result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (result) {
        for (char& c : *result)
            if (c == '\n' || c == '\r') c = ' ';
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Reads the whole table into `out`. With a `path`, values that are not
/// integers are warned about (they are read as SQLite converts them).
int readAll(sqlite3* db, const std::string* path, std::map<std::string, int>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::map<std::string, int> rows;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (path && sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
            Log::warning("progress store " + quotedPath(*path) + ": the value of \"" + oneLine(key, 40) +
                         "\" is not an integer; reading it as " +
                         std::to_string(clampToInt(sqlite3_column_int64(stmt, 1))));
        rows[key] = clampToInt(sqlite3_column_int64(stmt, 1));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    out = std::move(rows);
    return SQLITE_OK;
}

/// SQLite's busy handler: waits in short steps up to the store's wait, and
/// not at all once the process was asked to stop.
int busyHandler(void* arg, int count) {
    auto* wait = static_cast<KeyValueStore::BusyWait*>(arg);
    auto now = std::chrono::steady_clock::now();
    if (count == 0) wait->since = now;
    if (stop_request::requested() || now - wait->since >= std::chrono::milliseconds(wait->waitMs)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

std::string valuesText(size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); }

// How each merge meets the stored value. A stored value that is not an
// integer counts as SQLite converts it, as `readAll` reads it.
const char* const kUpsertSql[] = {
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "INSERT INTO kv(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = max(CAST(value AS INTEGER), excluded.value)",
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "max(min(CAST(value AS INTEGER) + excluded.value, 2147483647), -2147483648)",
};

}  // namespace

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store;
    return store;
}

void KeyValueStore::setDefaultDirectory(const std::string& directory) { defaultDirectoryValue() = directory; }
std::string KeyValueStore::defaultDirectory() { return defaultDirectoryValue(); }

bool KeyValueStore::fitsPathLimit(const std::string& directory, std::string& why) {
    // SQLite opens the path with its links followed: a short link to a deep
    // directory is as long as the directory.
    std::string file = resolvedPath(fileInDirectory(directory));
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const size_t limit = vfs ? static_cast<size_t>(vfs->mxPathname) : 512;
    // SQLite names the journal after the file, so the journal's name is the longest it must hold.
    size_t length = file.size() + std::strlen(kJournalSuffix);
    if (length < limit) return true;
    why = "the path of its progress file would be " + std::to_string(length) + " bytes long with its journal" +
          (file.rfind(fileInDirectory(directory), 0) == 0 ? "" : " once its links are followed") +
          ", and SQLite takes at most " + std::to_string(limit - 1);
    return false;
}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& directory) { return openFile(fileInDirectory(directory)); }

bool KeyValueStore::openFile(const std::string& path) {
    close();
    opened_ = true;
    path_ = path;
    bool persistent = attach(kOpenWaitMs);
    if (persistent && !pending_.empty()) commit(kSaveWaitMs);
    return persistent;
}

bool KeyValueStore::attach(int waitMs) {
    const std::string directory = parentOf(path_);
    std::string why;
    // A FIFO in either place would hang the open for good, and a device be written over.
    bool usable = isRegularOrAbsent(path_, why);
    for (const char* suffix : kJournalSuffixes) usable = usable && isRegularOrAbsent(path_ + suffix, why);
    if (!usable) {
        warnFailure(why);
        return false;
    }
    if (db_ && !fileChanged()) return true;
    if (!makeDirectories(directory, why) || !fitsPathLimit(directory, why)) {
        warnFailure(why);
        return false;
    }
    if (::access(directory.c_str(), W_OK) != 0) {
        peek();
        warnFailure("its directory is not writable");
        return false;
    }
    DirectoryLock lock(directory, waitMs);
    if (lock.timedOut()) {
        // The other copy's check, salvage and commit take a few fsyncs, which
        // a busy disk can stretch past any wait: meanwhile what the file
        // holds is shown, and a later flush opens it.
        peek();
        warnFailure(std::string(kStillChecking) + " (its directory stays locked)");
        return false;
    }
    disconnect();
    return openLocked(waitMs);
}

bool KeyValueStore::openLocked(int waitMs) {
    removeStaleReplacement(path_);
    busyWait_.waitMs = waitMs;
    std::string why;
    std::map<std::string, int> loaded, salvaged;
    Connect result = connect(loaded, salvaged, why);
    if (result == Connect::Damaged || result == Connect::Foreign) {
        if (!replace(result, why, salvaged)) return false;
        salvaged.clear();
        result = connect(loaded, salvaged, why);
    }
    if (result != Connect::Ok) {
        // What a file that cannot be written still shows is shown meanwhile.
        for (auto& [key, value] : loaded) stored_[key] = value;
        warnFailure(why);
        return false;
    }
    takeUp(loaded);
    mergeSideFiles();
    return true;
}

KeyValueStore::Connect KeyValueStore::connect(std::map<std::string, int>& loaded, std::map<std::string, int>& salvaged,
                                              std::string& why) {
    const bool existed = exists(path_);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto closed = [&](Connect result) {
        sqlite3_close(db);
        return result;
    };
    auto damaged = [&](const std::string& reason) {
        why = reason;
        salvaged = salvageFile(db, path_);
        return closed(existed ? Connect::Damaged : Connect::Failed);
    };
    auto fail = [&](const char* step) {
        std::string reason = std::string(step) + ": " + oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), 160);
        if (existed && isCorruption(rc)) return damaged(reason);
        // SQLite calls some damaged headers (a schema format it does not know) unsupported.
        if (existed && (rc & 0xff) == SQLITE_ERROR) {
            const std::string header = headerDamageOfFile(path_);
            if (!header.empty()) return damaged(reason + " (" + header + " is damaged)");
        }
        why = reason;
        return closed(Connect::Failed);
    };
    if (rc != SQLITE_OK) return fail("cannot open it");
    sqlite3_busy_handler(db, busyHandler, &busyWait_);
    // Read before anything can refuse: a file that cannot be used for now
    // (another journal mode held open, a read-only file) still shows its progress.
    readAll(db, nullptr, loaded);

    // Durability: a rollback journal with synchronous=EXTRA fsyncs the journal
    // before the database is changed, the database before the journal is
    // deleted, and the directory once it is deleted, so a transaction that
    // has committed survives a crash or a power cut (FULL leaves the delete,
    // the commit itself, unsynced), and one that has not is rolled back on
    // the next open. (WAL with synchronous=NORMAL could lose commits on power
    // loss.) The rollback journal also leaves one self-contained file that the
    // sqlite3 tool reads, and our writes are few and tiny, so WAL would gain nothing.
    std::string mode;
    if ((rc = run(db, "PRAGMA journal_mode=DELETE", &mode)) != SQLITE_OK) return fail("cannot read it");
    if (mode != "delete") {
        why = "another program holds it open in the journal mode \"" + oneLine(mode, 20) + "\"";
        return closed(Connect::Failed);
    }
    if ((rc = run(db, "PRAGMA synchronous=EXTRA")) != SQLITE_OK) return fail("cannot configure it");
    if (sqlite3_db_readonly(db, "main") == 1) {
        // A file the player may write that SQLite still opens read-only says
        // so in its header (a write version it does not know): damage.
        if (existed && ::access(path_.c_str(), W_OK) == 0) return damaged("SQLite opens it read-only (its header is damaged)");
        why = "the file is read-only";
        return closed(Connect::Failed);
    }

    // The full check, not quick_check: a key index that disagrees with its
    // table passes quick_check, and then an upsert finds the wrong row and a
    // flush reports success for a value that never reads back. The table is
    // a few dozen rows, so the full check costs nothing.
    std::string check;
    if ((rc = run(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail("cannot check it");
    if (check != "ok") return damaged("it is damaged (" + oneLine(check, 160) + ")");
    switch (checkStoreShape(db, why)) {
        case ShapeCheck::Own: break;
        case ShapeCheck::Absent:
            if ((rc = run(db, kStoreTableSql)) != SQLITE_OK) return fail("cannot create its table");
            break;
        case ShapeCheck::Foreign:
            // Its rows as SQLite reads them (a table without rowids included),
            // else as its pages hold them (a column's name damaged).
            salvaged = loaded.empty() ? salvageFile(db, path_) : loaded;
            return closed(Connect::Foreign);
        case ShapeCheck::Unreadable: return closed(Connect::Failed);
    }
    if ((rc = readAll(db, &path_, loaded)) != SQLITE_OK) return fail("cannot read its table");
    for (int i = 0; i < 3; ++i) {
        rc = sqlite3_prepare_v2(db, kUpsertSql[i], -1, &upserts_[i], nullptr);
        if (rc != SQLITE_OK) {
            for (sqlite3_stmt*& upsert : upserts_) {
                sqlite3_finalize(upsert);
                upsert = nullptr;
            }
            return fail("cannot prepare its writes");
        }
    }
    if (!existed) syncDirectory(parentOf(path_));
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        fileDevice_ = st.st_dev;
        fileInode_ = st.st_ino;
    }
    db_ = db;
    return Connect::Ok;
}

bool KeyValueStore::replace(Connect kind, const std::string& damage, const std::map<std::string, int>& salvaged) {
    std::map<std::string, int> rows;
    for (auto& [key, value] : salvaged) {
        int v = value;
        if (salvageFilter_ && !salvageFilter_(key, v)) continue;
        rows[key] = v;
    }
    std::string why;
    const std::string kept = replaceWithFresh(path_, kind == Connect::Damaged ? ".corrupt" : ".foreign", rows, why);
    if (kept.empty()) {
        warnFailure(damage + ", and it cannot be replaced (" + why + ")");
        return false;
    }
    Log::warning("progress store " + quotedPath(path_) + ": " + damage + "; set it aside as " + quotedPath(baseName(kept)) + " and kept " +
                 valuesText(rows.size()) + " of it in a fresh store");
    return true;
}

void KeyValueStore::peek() {
    std::string why;
    if (!exists(path_) || !isRegularOrAbsent(path_, why)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        BusyWait wait{kSaveWaitMs, {}};
        sqlite3_busy_handler(db, busyHandler, &wait);
        std::map<std::string, int> rows;
        if (readAll(db, nullptr, rows) != SQLITE_OK) {
            rows.clear();
            for (auto& [key, value] : salvageFile(db, path_)) {
                int v = value;
                if (!salvageFilter_ || salvageFilter_(key, v)) rows[key] = v;
            }
        }
        for (auto& [key, value] : rows) {
            auto known = stored_.find(key);
            stored_[key] = known == stored_.end() ? value : std::max(known->second, value);
        }
    }
    sqlite3_close(db);
}

void KeyValueStore::takeUp(const std::map<std::string, int>& loaded) {
    // A file deleted, replaced or read only in part before: what was known
    // of it is written again, the larger value winning.
    for (auto& [key, value] : stored_) {
        if (loaded.count(key)) continue;
        auto queued = pending_.find(key);
        if (queued == pending_.end()) pending_[key] = {Merge::KeepLarger, value};
        else if (queued->second.merge == Merge::KeepLarger) queued->second.value = std::max(queued->second.value, value);
        else if (queued->second.merge == Merge::Add) queued->second = {Merge::KeepLarger, saturatedSum(value, queued->second.value)};
    }
    stored_ = loaded;
}

void KeyValueStore::mergeSideFiles() {
    const std::string directory = parentOf(path_);
    const std::vector<std::string> names = namesStartingWith(directory, baseName(pending_file::nameFor(path_)));
    if (names.empty()) return;
    const PendingWrites before = pending_;
    int damagedLines = 0;
    PendingWrites merged;
    for (const std::string& name : names) {
        int damaged = 0;
        for (auto& [key, write] : pending_file::read(directory + "/" + name, damaged)) combine(merged, key, write, false, 0);
        damagedLines += damaged;
    }
    // This run's writes come after those of the exits before it.
    for (auto& [key, write] : pending_) {
        auto held = stored_.find(key);
        combine(merged, key, write, held != stored_.end(), held == stored_.end() ? 0 : held->second);
    }
    pending_ = std::move(merged);
    if (writePending(busyWait_.waitMs) != SQLITE_OK) {
        // Kept in the side files for the next open; this run's writes stay pending.
        pending_ = before;
        return;
    }
    for (const std::string& name : names) ::unlink((directory + "/" + name).c_str());
    syncDirectory(directory);
    if (damagedLines)
        Log::warning("progress store " + quotedPath(path_) + ": " + std::to_string(damagedLines) +
                     (damagedLines == 1 ? " damaged line" : " damaged lines") + " of " + quotedPath(baseName(pending_file::nameFor(path_))) +
                     " skipped; every intact one was saved");
}

bool KeyValueStore::fileChanged() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return true;  // gone, or its directory replaced by one without it
    return st.st_dev != fileDevice_ || st.st_ino != fileInode_;
}

void KeyValueStore::disconnect() {
    for (sqlite3_stmt*& upsert : upserts_) {
        sqlite3_finalize(upsert);
        upsert = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::close() {
    // Not traced: this also runs from the shared store's static destructor,
    // possibly after the trace sink is gone. Nothing is drawn any more, so it
    // may wait longer for another process's lock than a flush does.
    if (opened_ && !memoryOnly_ && !pending_.empty()) {
        const size_t unsaved = pending_.size();
        if (!commit(stop_request::requested() ? kStopWaitMs : kOpenWaitMs)) {
            std::string why;
            const std::string reason = lastWarning_.empty() ? "it cannot be written" : lastWarning_;
            if (saveToSideFile(why))
                Log::warning("progress store " + quotedPath(path_) + ": " + valuesText(unsaved) + " could not be written (" +
                             reason + "); kept in " + quotedPath(baseName(pending_file::nameFor(path_))) + " for the next start");
            else
                Log::warning("progress store " + quotedPath(path_) + ": " + valuesText(unsaved) + (unsaved == 1 ? " was" : " were") +
                             " never written (" + reason + "; " + why + ")");
        }
    }
    disconnect();
    opened_ = false;
    memoryOnly_ = false;
    path_.clear();
    stored_.clear();
    pending_.clear();
    lastWarning_.clear();
}

bool KeyValueStore::saveToSideFile(std::string& why) {
    const std::string directory = parentOf(path_);
    DirectoryLock lock(directory, stop_request::requested() ? 0 : kSideFileLockWaitMs);
    // Without the lock another copy may be merging the side file and about
    // to remove it: this exit then leaves its own.
    std::string side = pending_file::nameFor(path_);
    if (!lock.held()) side += "-" + std::to_string(::getpid());
    return pending_file::append(side, pending_, why);
}

void KeyValueStore::ensureOpen() {
    if (opened_) return;
    std::string directory = defaultDirectory();
    if (!directory.empty()) {
        open(directory);
        return;
    }
    Log::warnOnce("store-no-directory", "progress store: no data directory was set; values are kept in memory only");
    opened_ = true;
    memoryOnly_ = true;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureOpen();
    auto stored = stored_.find(key);
    const bool has = stored != stored_.end();
    auto queued = pending_.find(key);
    if (queued != pending_.end()) return valueAfter(has, has ? stored->second : 0, queued->second);
    return has ? stored->second : defaultValue;
}

void KeyValueStore::write(const std::string& key, const PendingWrite& write) {
    ensureOpen();
    const bool held = stored_.count(key) || pending_.count(key);
    combine(pending_, key, write, held, held ? getIntegerForKey(key, 0) : 0);
    trace::emit("store", {{"op", "set"}, {"key", key}, {"value", getIntegerForKey(key, 0)}});
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { write(key, {Merge::Replace, value}); }
void KeyValueStore::raiseIntegerForKey(const std::string& key, int value) { write(key, {Merge::KeepLarger, value}); }
void KeyValueStore::addToIntegerForKey(const std::string& key, int amount) { write(key, {Merge::Add, amount}); }

bool KeyValueStore::flush() {
    ensureOpen();
    // Traced once the commit has returned: a "flush" line promises the values
    // are on disk, so a process killed right after it has lost nothing.
    bool durable = commit(kSaveWaitMs);
    trace::emit("store", {{"op", durable ? "flush" : "flushFailed"}});
    return durable;
}

void KeyValueStore::warnFailure(const std::string& reason) {
    if (reason == lastWarning_) return;
    lastWarning_ = reason;
    Log::warning("progress store " + quotedPath(path_) + ": " + reason + "; the values are kept and saved once it can be written");
}

int KeyValueStore::writePending(int waitMs) {
    busyWait_.waitMs = waitMs;
    int rc = run(db_, "BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        sqlite3_stmt* upsert = upserts_[static_cast<int>(it->second.merge)];
        sqlite3_bind_text(upsert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 2, it->second.value);
        rc = sqlite3_step(upsert);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(upsert);
    }
    // What the file holds once this commit is in, other processes' writes included.
    std::map<std::string, int> merged;
    if (rc == SQLITE_OK) rc = readAll(db_, nullptr, merged);
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
        return rc;
    }
    stored_ = std::move(merged);
    pending_.clear();
    lastWarning_.clear();
    return SQLITE_OK;
}

bool KeyValueStore::commit(int waitMs) {
    if (memoryOnly_ || !attach(waitMs)) return false;
    if (pending_.empty()) return true;
    int rc = writePending(waitMs);
    if (isCorruption(rc)) {
        // Damaged while running: set aside and salvaged as at start, every
        // value known written again.
        disconnect();
        if (!attach(waitMs)) return false;
        if (pending_.empty()) return true;
        rc = writePending(waitMs);
    }
    if (rc == SQLITE_OK) return true;
    warnFailure((rc & 0xff) == SQLITE_BUSY ? "another program holds the file locked"
                                           : "cannot write it (" + oneLine(sqlite3_errmsg(db_), 160) + ")");
    return false;
}

}  // namespace zv
