#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>      // open() of the directory for fsync
#include <sqlite3.h>
#include <sys/stat.h>   // mkdir, stat
#include <unistd.h>     // access, fsync, close

#include <cerrno>
#include <climits>
#include <cstdio>       // rename
#include <cstring>      // strerror
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace zv {

namespace {

/// How long a write waits for another process holding the file's lock, in milliseconds.
constexpr int kBusyTimeoutMs = 2000;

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

/// Runs one statement; its single text result (if any) goes to `result`.
int run(sqlite3* db, const char* sql, std::string* result = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (result && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            *result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Reads the whole table into `out`; non-integer values are warned about and read as SQLite converts them.
int readAll(sqlite3* db, const std::string& path, std::map<std::string, int>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
            Log::warning("progress store \"" + path + "\": the value of \"" + key +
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

}  // namespace

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store;
    return store;
}

void KeyValueStore::setDefaultDirectory(const std::string& directory) { defaultDirectoryValue() = directory; }
std::string KeyValueStore::defaultDirectory() { return defaultDirectoryValue(); }

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& directory) {
    std::string base = directory;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty()) base = ".";
    return openFile(base == "/" ? base + kFileName : base + "/" + kFileName);
}

bool KeyValueStore::openFile(const std::string& path) {
    close();
    opened_ = true;
    path_ = path;
    std::string directory = parentOf(path);
    std::string why;
    if (!makeDirectories(directory, why)) {
        Log::warning("progress store \"" + path + "\": " + why + "; values are kept in memory only");
        return false;
    }
    if (::access(directory.c_str(), W_OK) != 0) {
        loadReadOnly();
        Log::warning("progress store \"" + path + "\": the directory \"" + directory +
                     "\" is not writable; new values are kept in memory only");
        return false;
    }

    std::map<std::string, int> loaded;
    Connect result = connect(loaded, why);
    if (result == Connect::Unusable) {
        if (!moveAside(why)) {
            values_ = std::move(loaded);
            return false;
        }
        // Whatever could still be read from the old file goes into the new one.
        std::map<std::string, int> salvaged = std::move(loaded);
        loaded.clear();
        result = connect(loaded, why);
        if (result == Connect::Ok) {
            for (auto& entry : salvaged)
                if (!loaded.count(entry.first)) pending_[entry.first] = entry.second;
        }
        for (auto& entry : salvaged) values_[entry.first] = entry.second;
    }
    if (result == Connect::ReadOnly) {
        values_ = std::move(loaded);
        Log::warning("progress store \"" + path + "\": the file is read-only; progress is read from it, new "
                     "values are kept in memory for this run and the file is left as it is");
        return false;
    }
    if (result != Connect::Ok) {
        for (auto& entry : loaded) values_[entry.first] = entry.second;
        Log::warning("progress store \"" + path + "\": " + why +
                     "; values are kept in memory for this run and the file is left as it is");
        return false;
    }
    for (auto& entry : loaded) values_[entry.first] = entry.second;
    if (!pending_.empty()) commit();
    return true;
}

KeyValueStore::Connect KeyValueStore::connect(std::map<std::string, int>& loaded, std::string& why) {
    const bool existed = exists(path_);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const char* step) {
        why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return existed && isCorruption(rc) ? Connect::Unusable : Connect::Failed;
    };
    if (rc != SQLITE_OK) return fail("cannot open it");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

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
        readAll(db, path_, loaded);
        sqlite3_close(db);
        return Connect::ReadOnly;
    }

    // The full check, not quick_check: a key index that disagrees with its
    // table passes quick_check, and then an upsert finds the wrong row and a
    // flush reports success for a value that never reads back. The table is
    // a few dozen rows, so the full check costs nothing.
    std::string check;
    if ((rc = run(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail("cannot check it");
    if (check != "ok") {
        why = "it is damaged (" + check + ")";
        sqlite3_close(db);
        return existed ? Connect::Unusable : Connect::Failed;
    }
    if ((rc = run(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")) !=
        SQLITE_OK)
        return fail("cannot create its table");
    if ((rc = readAll(db, path_, loaded)) != SQLITE_OK) return fail("cannot read its table");
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    // A table of another shape (no unique key) fails here.
    if (rc != SQLITE_OK) return fail("its table has the wrong shape");
    if (!existed) syncDirectory(parentOf(path_));
    db_ = db;
    return Connect::Ok;
}

bool KeyValueStore::moveAside(const std::string& why) {
    std::string target = path_ + ".corrupt-" + utcStamp();
    for (int n = 2; exists(target); ++n) target = path_ + ".corrupt-" + utcStamp() + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        Log::warning("progress store \"" + path_ + "\": " + why + ", and it cannot be moved aside (" +
                     std::strerror(errno) + "); values are kept in memory only");
        return false;
    }
    // A journal left by the old file would be played back into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::string side = path_ + suffix;
        if (exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    Log::warning("progress store \"" + path_ + "\": " + why + "; moved it to \"" + target +
                 "\" and started a fresh store");
    return true;
}

void KeyValueStore::loadReadOnly() {
    if (!exists(path_)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        readAll(db, path_, values_);
    sqlite3_close(db);
}

void KeyValueStore::disconnect() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::close() {
    // Not traced: this also runs from the shared store's static destructor,
    // possibly after the trace sink is gone.
    if (opened_ && !pending_.empty()) commit();
    disconnect();
    opened_ = false;
    path_.clear();
    values_.clear();
    pending_.clear();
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

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    ensureOpen();
    values_[key] = value;
    pending_[key] = value;
    trace::emit("store", {{"op", "set"}, {"key", key}, {"value", value}});
}

bool KeyValueStore::flush() {
    ensureOpen();
    // Traced once the commit has returned: a "flush" line promises the values
    // are on disk, so a process killed right after it has lost nothing.
    bool durable = commit();
    trace::emit("store", {{"op", durable ? "flush" : "flushFailed"}});
    return durable;
}

bool KeyValueStore::commit() {
    if (!db_) {
        pending_.clear();  // memory only: the values stay in `values_`
        return false;
    }
    if (pending_.empty()) return true;

    int rc = run(db_, "BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, it->second);
        rc = sqlite3_step(upsert_);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(upsert_);
    }
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
        Log::warning("progress store \"" + path_ + "\": cannot write (" + message +
                     "); the values are kept in memory and written by the next flush");
        return false;
    }
    pending_.clear();
    return true;
}

}  // namespace zv
