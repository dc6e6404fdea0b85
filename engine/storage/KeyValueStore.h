#pragma once

#include <functional>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

/// Integers by string key, kept in one SQLite file.
///
/// The file holds one table, readable with the sqlite3 tool:
///     CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
/// e.g. `sqlite3 zoomvale.sqlite "SELECT key, value FROM kv"`.
///
/// Values are read when the store opens and served from memory. Writes are
/// buffered until `flush`, which commits them all in one transaction: once
/// `flush` returns true the values survive a crash of the process and a
/// power loss. Other processes may use the same file (two copies of the
/// game): a write says how it meets the value the file holds by then
/// (replace it, keep the larger, add to it), the commit reads the stored
/// value in its own transaction, and every value the file holds afterwards
/// is what later reads return.
///
/// Failures never reach the caller as errors. Only a file that SQLite finds
/// corrupt or not a database, or that fails `PRAGMA integrity_check`, is
/// moved aside as `<name>.corrupt-<UTC time>`: the rows it still gives up go
/// into a fresh store. Checking and replacing happen under a lock on the
/// directory, so a second copy waits and then opens the new file; one that
/// cannot have the lock within `kOpenWaitMs` starts with no stored values,
/// keeps its writes in memory and opens the file at the first flush that
/// gets the lock. Anything
/// else (no permission, no file descriptors left, an I/O error, a read-only
/// file or directory, a file that is not a regular file, a table the store
/// did not make) leaves the file as it is and keeps the values in memory for
/// this run. Each is warned about once, in one line naming the file and the reason.
///
/// A flush that finds the file locked by another process waits at most
/// `kSaveWaitMs` (it runs on the render thread) and keeps its values for the
/// next flush; `close` waits longer.
///
/// Only the render thread uses a store. Every write emits the trace event
/// "store" {op "set", key, value: the value now held in memory}; every
/// `flush`, once it has returned, {op "flush"} when the values are on disk,
/// else {op "flushFailed"}.
class KeyValueStore {
public:
    /// Name of the store file inside a data directory.
    static constexpr const char* kFileName = "zoomvale.sqlite";
    /// How long a flush waits for another process's lock on the file: about
    /// one frame at 60 per second. Another copy's commit (three fsyncs) is
    /// usually over by then; a longer hold, as by the sqlite3 tool inside a
    /// transaction, costs one late frame and the values wait for a later flush.
    static constexpr int kSaveWaitMs = 16;
    /// How long opening (check, read, set aside) and `close` wait for a lock:
    /// no frame is drawn meanwhile that a wait would hold up.
    static constexpr int kOpenWaitMs = 2000;

    /// Decides which rows salvaged from a damaged file go into the fresh one:
    /// false drops the row; it may bring the value into its range.
    using SalvageFilter = std::function<bool(const std::string& key, int& value)>;

    /// The process-wide store the game uses. Until `open` is called on it, its
    /// first use opens the default directory, or keeps values in memory (with
    /// a warning) when none was set.
    static KeyValueStore& shared();
    /// The data directory a store uses when it is used before `open` (set by the host at start-up).
    static void setDefaultDirectory(const std::string& directory);
    static std::string defaultDirectory();

    KeyValueStore() = default;
    /// Flushes and closes.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Flushes and closes the current file, then opens `<directory>/zoomvale.sqlite`,
    /// creating the directory and the file when missing. True when values go to disk.
    bool open(const std::string& directory);
    /// As `open`, with the path of the database file itself.
    bool openFile(const std::string& path);
    /// Flushes and closes; the next use opens the default directory again.
    void close();
    /// True when `<directory>/zoomvale.sqlite` and its journal fit SQLite's
    /// path limit; false with the reason.
    static bool fitsPathLimit(const std::string& directory, std::string& why);
    /// Applied to what is salvaged from a damaged file at the next open (all rows by default).
    void setSalvageFilter(SalvageFilter filter) { salvageFilter_ = std::move(filter); }

    /// The value stored under `key`, or `defaultValue` when there is none.
    int getIntegerForKey(const std::string& key, int defaultValue);
    /// Sets `key` to `value` in memory; `flush` writes it over what the file holds.
    void setIntegerForKey(const std::string& key, int value);
    /// Raises `key` to `value` unless it holds more; `flush` keeps the larger
    /// of the two and what the file holds by then.
    void raiseIntegerForKey(const std::string& key, int value);
    /// Adds `amount` to `key` (0 when absent); `flush` adds it to what the
    /// file holds by then. Sums stop at the int range.
    void addToIntegerForKey(const std::string& key, int amount);
    /// Commits every buffered write in one transaction. True when all values
    /// are on disk; false when they stay in memory (warned), to be retried by
    /// the next flush.
    bool flush();

    /// True while values are written to a file (false: memory only).
    bool isPersistent() const { return db_ != nullptr; }
    /// True while writes wait for a flush that can reach the file.
    bool hasPendingWrites() const { return (db_ != nullptr || waitingForLock_) && !pending_.empty(); }
    /// The database file in use or intended ("" before the store opened).
    const std::string& path() const { return path_; }

private:
    /// Unusable: corrupt or not a database (set aside); ReadOnly: read, never written; Failed: left alone.
    enum class Connect { Ok, Unusable, ReadOnly, Failed };
    enum class Merge { Replace, KeepLarger, Add };
    struct Pending {
        Merge merge;
        int value;
    };

    void ensureOpen();
    /// `flush` without its trace event, waiting up to `waitMs` for another process's locks.
    bool commit(int waitMs);
    /// Opens the file again under the directory lock, waiting up to
    /// `lockWaitMs` for it; false (warned with `lockedReason` when locked) while it cannot be used.
    bool reopen(int lockWaitMs, const char* lockedReason);
    /// Queues a salvaged row for the fresh file, on top of a write already waiting for it.
    void queueSalvaged(const std::string& key, int value);
    /// The value `key` holds in memory once a write `merge`s `value` into it.
    int valueAfter(const std::string& key, Merge merge, int value) const;
    /// The part of `openFile` done under the directory lock.
    bool openLocked();
    Connect connect(std::map<std::string, int>& loaded, std::map<std::string, int>& salvaged, std::string& why);
    void disconnect();
    std::string moveAside(const std::string& why);
    void loadReadOnly();
    /// True when the file at `path_` is no longer the one this store has open (another copy replaced it).
    bool fileReplaced() const;
    /// Warns once for each reason in a row of failures.
    void warnWriteFailure(const std::string& reason);
    void write(const std::string& key, Merge merge, int value);

    std::string path_;
    bool opened_ = false;
    /// Another copy held the directory's lock past `kOpenWaitMs` at open: the
    /// file is opened by the first flush that gets it.
    bool waitingForLock_ = false;
    sqlite3* db_ = nullptr;
    /// One upsert for each `Merge`.
    sqlite3_stmt* upserts_[3] = {};
    unsigned long long fileDevice_ = 0, fileInode_ = 0;
    std::map<std::string, int> values_;
    /// Keys written since the last successful flush.
    std::map<std::string, Pending> pending_;
    std::string lastWriteWarning_;
    SalvageFilter salvageFilter_;
};

}  // namespace zv
