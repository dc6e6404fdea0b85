#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>      // open() of the directory for fsync
#include <sqlite3.h>
#include <sys/stat.h>   // mkdir, stat
#include <unistd.h>     // access, fsync, close, getcwd

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>       // rename
#include <cstring>      // strerror
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/storage/DirectoryLock.h"
#include "engine/storage/OneLine.h"
#include "engine/storage/StoreSalvage.h"
#include "engine/storage/StoreShape.h"

namespace zv {

namespace {

constexpr const char* kJournalSuffix = "-journal";
constexpr const char* kStillChecking = "another copy of the game is still checking the file";

std::string& defaultDirectoryValue() {
    static std::string directory;
    return directory;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileInDirectory(const std::string& directory) {
    std::string base = directory;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty()) base = ".";
    return base == "/" ? base + KeyValueStore::kFileName : base + "/" + KeyValueStore::kFileName;
}

/// mkdir -p; false with the reason when `directory` is not a directory afterwards.
bool makeDirectories(const std::string& directory, std::string& why) {
    for (size_t at = 1; at <= directory.size(); ++at) {
        if (at != directory.size() && directory[at] != '/') continue;
        std::string prefix = directory.substr(0, at);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            why = "cannot create \"" + prefix + "\": " + std::strerror(errno);
            return false;
        }
    }
    if (!isDirectory(directory)) {
        why = "\"" + directory + "\" is not a directory";
        return false;
    }
    return true;
}

/// Whatever `path` names must be a regular file, or nothing yet. A device or
/// FIFO (or a link to one) would be opened as a database, and SQLite would
/// then create its journal beside the device ("/dev/null-journal").
bool isRegularOrAbsent(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;
    if (::stat(path.c_str(), &st) != 0) {
        why = "it is a link to nothing (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    why = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    return false;
}

/// Makes a new file's directory entry durable too.
void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

int saturatedSum(int a, int b) { return clampToInt(sqlite3_int64(a) + b); }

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
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (path && sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
            Log::warning("progress store \"" + *path + "\": the value of \"" + key +
                         "\" is not an integer; reading it as " +
                         std::to_string(clampToInt(sqlite3_column_int64(stmt, 1))));
        out[key] = clampToInt(sqlite3_column_int64(stmt, 1));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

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
    std::string file = fileInDirectory(directory);
    if (file[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) {
            why = std::string("cannot tell the current directory: ") + std::strerror(errno);
            return false;
        }
        file = std::string(cwd) + "/" + file;
    }
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const size_t limit = vfs ? static_cast<size_t>(vfs->mxPathname) : 512;
    // SQLite names the journal after the file, so the journal's name is the longest it must hold.
    size_t length = file.size() + std::strlen(kJournalSuffix);
    if (length < limit) return true;
    why = "the path of its progress file would be " + std::to_string(length) + " bytes long with its journal, " +
          "and SQLite takes at most " + std::to_string(limit - 1);
    return false;
}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& directory) { return openFile(fileInDirectory(directory)); }

bool KeyValueStore::openFile(const std::string& path) {
    close();
    opened_ = true;
    path_ = path;
    std::string directory = parentOf(path);
    std::string why;
    auto memoryOnly = [&](const std::string& reason) {
        Log::warning("progress store \"" + path + "\": " + reason + "; values are kept in memory only");
        return false;
    };
    if (!makeDirectories(directory, why)) return memoryOnly(why);
    if (!fitsPathLimit(directory, why)) return memoryOnly(why);
    if (!isRegularOrAbsent(path, why)) {
        Log::warning("progress store \"" + path + "\": " + why +
                     "; values are kept in memory for this run and the file is left as it is");
        return false;
    }
    if (::access(directory.c_str(), W_OK) != 0) {
        loadReadOnly();
        Log::warning("progress store \"" + path + "\": the directory \"" + directory +
                     "\" is not writable; new values are kept in memory only");
        return false;
    }
    DirectoryLock lock(directory, kOpenWaitMs);
    if (lock.timedOut()) {
        // The other copy's check, salvage and commit take a few fsyncs, which
        // a busy disk can stretch past any wait: this copy goes on without the
        // file, and its first flush that gets the lock opens it.
        waitingForLock_ = true;
        lastWriteWarning_ = kStillChecking;
        Log::warning("progress store \"" + path + "\": " + kStillChecking + " (\"" + directory +
                     "\" stays locked); values are kept in memory and saved once it is done");
        return false;
    }
    bool persistent = openLocked();
    if (persistent && !pending_.empty()) commit(kSaveWaitMs);
    return persistent;
}

bool KeyValueStore::openLocked() {
    std::string why;
    std::map<std::string, int> loaded, salvaged;
    Connect result = connect(loaded, salvaged, why);
    if (result == Connect::Unusable) {
        const std::string damage = why;
        std::string target = moveAside(damage);
        if (target.empty()) {
            values_ = std::move(salvaged);
            return false;
        }
        std::map<std::string, int> unused;
        result = connect(loaded, unused, why);
        int kept = 0;
        for (auto& [key, value] : salvaged) {
            int v = value;
            if (salvageFilter_ && !salvageFilter_(key, v)) continue;
            ++kept;
            values_[key] = v;
            if (result == Connect::Ok && !loaded.count(key)) queueSalvaged(key, v);
        }
        Log::warning("progress store \"" + path_ + "\": " + damage + "; moved it to \"" + target + "\", kept " +
                     std::to_string(kept) + (kept == 1 ? " value" : " values") + " of it in a fresh store");
    }
    if (result == Connect::ReadOnly) {
        values_ = std::move(loaded);
        Log::warning("progress store \"" + path_ + "\": the file is read-only; progress is read from it, new "
                     "values are kept in memory for this run and the file is left as it is");
        return false;
    }
    for (auto& entry : loaded) values_[entry.first] = entry.second;
    if (result != Connect::Ok) {
        Log::warning("progress store \"" + path_ + "\": " + why +
                     "; values are kept in memory for this run and the file is left as it is");
        return false;
    }
    return true;
}

KeyValueStore::Connect KeyValueStore::connect(std::map<std::string, int>& loaded, std::map<std::string, int>& salvaged,
                                              std::string& why) {
    const bool existed = exists(path_);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto damaged = [&](const std::string& reason) {
        why = reason;
        // Whatever still reads is kept: the check may have failed on a page
        // that holds no row at all (the free-page count, the key index).
        salvaged = salvageRows(db);
        sqlite3_close(db);
        return existed ? Connect::Unusable : Connect::Failed;
    };
    auto fail = [&](const char* step) {
        std::string reason = std::string(step) + ": " + oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (existed && isCorruption(rc)) return damaged(reason);
        why = reason;
        sqlite3_close(db);
        return Connect::Failed;
    };
    if (rc != SQLITE_OK) return fail("cannot open it");
    sqlite3_busy_timeout(db, kOpenWaitMs);

    // Durability: a rollback journal with synchronous=FULL fsyncs the journal
    // before the database is changed and the database before the journal is
    // deleted, so a transaction that has committed survives a crash or a power
    // cut, and one that has not is rolled back on the next open. (WAL with
    // synchronous=NORMAL could lose commits on power loss.) The rollback
    // journal also leaves one self-contained file that the sqlite3 tool reads,
    // and our writes are few and tiny, so WAL would gain nothing.
    std::string mode;
    if ((rc = run(db, "PRAGMA journal_mode=DELETE", &mode)) != SQLITE_OK) return fail("cannot read it");
    if (mode != "delete") {
        rc = SQLITE_IOERR;
        why = "cannot switch it to a rollback journal (mode \"" + mode + "\")";
        sqlite3_close(db);
        return Connect::Failed;
    }
    if ((rc = run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail("cannot configure it");
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Read what it holds (the table may be missing), never write to it.
        readAll(db, &path_, loaded);
        sqlite3_close(db);
        return Connect::ReadOnly;
    }

    // The full check, not quick_check: a key index that disagrees with its
    // table passes quick_check, and then an upsert finds the wrong row and a
    // flush reports success for a value that never reads back. The table is
    // a few dozen rows, so the full check costs nothing.
    std::string check;
    if ((rc = run(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail("cannot check it");
    if (check != "ok") return damaged("it is damaged (" + oneLine(check) + ")");
    bool absent = false;
    if (!hasStoreShape(db, absent, why)) {
        readAll(db, &path_, loaded);
        sqlite3_close(db);
        return Connect::Failed;
    }
    if (absent && (rc = run(db, kStoreTableSql)) != SQLITE_OK) return fail("cannot create its table");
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
    // From here on the store saves from the render thread: it waits about a frame, no more.
    sqlite3_busy_timeout(db, kSaveWaitMs);
    db_ = db;
    return Connect::Ok;
}

std::string KeyValueStore::moveAside(const std::string& why) {
    std::string target = path_ + ".corrupt-" + utcStamp();
    for (int n = 2; exists(target); ++n) target = path_ + ".corrupt-" + utcStamp() + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        Log::warning("progress store \"" + path_ + "\": " + why + ", and it cannot be moved aside (" +
                     std::strerror(errno) + "); values are kept in memory only");
        return "";
    }
    // A journal left by the old file would be played back into the new one.
    for (const char* suffix : {kJournalSuffix, "-wal", "-shm"}) {
        std::string side = path_ + suffix;
        if (exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    return target;
}

void KeyValueStore::loadReadOnly() {
    if (!exists(path_)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        readAll(db, &path_, values_);
    sqlite3_close(db);
}

bool KeyValueStore::fileReplaced() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return false;  // gone: SQLite keeps writing the open file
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
    if (opened_ && (db_ || waitingForLock_) && !pending_.empty()) {
        size_t unsaved = pending_.size();
        if (!commit(kOpenWaitMs))
            Log::warning("progress store \"" + path_ + "\": " + std::to_string(unsaved) +
                         (unsaved == 1 ? " value was" : " values were") + " never written (" + lastWriteWarning_ + ")");
    }
    disconnect();
    opened_ = false;
    waitingForLock_ = false;
    path_.clear();
    values_.clear();
    pending_.clear();
    lastWriteWarning_.clear();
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
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureOpen();
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

int KeyValueStore::valueAfter(const std::string& key, Merge merge, int value) const {
    auto held = values_.find(key);
    if (merge == Merge::KeepLarger && held != values_.end()) return std::max(held->second, value);
    if (merge == Merge::Add) return saturatedSum(held == values_.end() ? 0 : held->second, value);
    return value;
}

void KeyValueStore::write(const std::string& key, Merge merge, int value) {
    ensureOpen();
    auto queued = pending_.find(key);
    const int now = valueAfter(key, merge, value);
    values_[key] = now;
    // A key is written one way; should the ways mix before a flush, the value
    // held in memory is written as it is.
    if (queued == pending_.end()) pending_[key] = {merge, value};
    else if (queued->second.merge != merge || merge == Merge::Replace) queued->second = {Merge::Replace, now};
    else if (merge == Merge::KeepLarger) queued->second.value = std::max(queued->second.value, value);
    else queued->second.value = saturatedSum(queued->second.value, value);
    trace::emit("store", {{"op", "set"}, {"key", key}, {"value", now}});
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { write(key, Merge::Replace, value); }
void KeyValueStore::raiseIntegerForKey(const std::string& key, int value) { write(key, Merge::KeepLarger, value); }
void KeyValueStore::addToIntegerForKey(const std::string& key, int amount) { write(key, Merge::Add, amount); }

bool KeyValueStore::flush() {
    ensureOpen();
    // Traced once the commit has returned: a "flush" line promises the values
    // are on disk, so a process killed right after it has lost nothing.
    bool durable = commit(kSaveWaitMs);
    trace::emit("store", {{"op", durable ? "flush" : "flushFailed"}});
    return durable;
}

void KeyValueStore::warnWriteFailure(const std::string& reason) {
    if (reason == lastWriteWarning_) return;
    lastWriteWarning_ = reason;
    Log::warning("progress store \"" + path_ + "\": cannot write (" + reason +
                 "); the values are kept in memory and written by a later flush");
}

void KeyValueStore::queueSalvaged(const std::string& key, int value) {
    auto queued = pending_.find(key);
    if (queued == pending_.end()) pending_[key] = {Merge::KeepLarger, value};
    else if (queued->second.merge == Merge::KeepLarger) queued->second.value = std::max(queued->second.value, value);
    // The fresh file has no such row yet: an addition starts from the salvaged value.
    else if (queued->second.merge == Merge::Add) queued->second = {Merge::KeepLarger, saturatedSum(value, queued->second.value)};
}

bool KeyValueStore::reopen(int lockWaitMs, const char* lockedReason) {
    DirectoryLock lock(parentOf(path_), lockWaitMs);
    if (lock.timedOut()) {
        warnWriteFailure(lockedReason);
        return false;
    }
    disconnect();
    waitingForLock_ = false;
    const bool persistent = openLocked();
    // Reading the file replaced what memory held: the writes still to come go on top again.
    for (auto& [key, queued] : pending_) values_[key] = valueAfter(key, queued.merge, queued.value);
    return persistent;
}

bool KeyValueStore::commit(int waitMs) {
    if (waitingForLock_ && !reopen(waitMs, kStillChecking)) return false;
    if (!db_) {
        pending_.clear();  // memory only: the values stay in `values_`
        return false;
    }
    if (pending_.empty()) return true;
    // Another copy set the file aside and started a new one: write there.
    if (fileReplaced() && !reopen(waitMs, "another copy of the game is replacing the file")) return false;

    sqlite3_busy_timeout(db_, waitMs);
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
        std::string message = (rc & 0xff) == SQLITE_BUSY ? "another program holds the file locked" : sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
        warnWriteFailure(message);
        return false;
    }
    for (auto& [key, value] : merged) values_[key] = value;
    pending_.clear();
    lastWriteWarning_.clear();
    return true;
}

}  // namespace zv
