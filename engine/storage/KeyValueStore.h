#pragma once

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
/// Values are read once, when the store opens; reads are served from memory.
/// Writes are buffered in memory until `flush`, which commits them all in one
/// transaction: once `flush` returns true the values survive a crash of the
/// process and a power loss.
///
/// Failures never reach the caller as errors. Only a file that SQLite finds
/// corrupt or not a database, or that fails `PRAGMA integrity_check`, is moved
/// aside as `<name>.corrupt-<UTC time>` and a fresh store starts. Any other
/// failure (no permission, no file descriptors left, an I/O error, a
/// read-only file or directory) leaves the file as it is and keeps the values
/// in memory for this run, read from the file where it could be read. Each is
/// warned about once, naming the file and the reason.
///
/// Only the render thread uses a store. Every `setIntegerForKey` emits the
/// trace event "store" {op "set", key, value}; every `flush`, once it has
/// returned, {op "flush"} when the values are on disk, else {op "flushFailed"}.
class KeyValueStore {
public:
    /// Name of the store file inside a data directory.
    static constexpr const char* kFileName = "zoomvale.sqlite";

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

    /// The value stored under `key`, or `defaultValue` when there is none.
    int getIntegerForKey(const std::string& key, int defaultValue);
    /// Sets `key` to `value` in memory; `flush` writes it.
    void setIntegerForKey(const std::string& key, int value);
    /// Commits every buffered write in one transaction. True when all values
    /// are on disk; false when they stay in memory (warned), to be retried by
    /// the next flush.
    bool flush();

    /// True while values are written to a file (false: memory only).
    bool isPersistent() const { return db_ != nullptr; }
    /// The database file in use or intended ("" before the store opened).
    const std::string& path() const { return path_; }

private:
    /// Unusable: corrupt or not a database (set aside); ReadOnly: read, never written; Failed: left alone.
    enum class Connect { Ok, Unusable, ReadOnly, Failed };

    void ensureOpen();
    /// `flush` without its trace event.
    bool commit();
    Connect connect(std::map<std::string, int>& loaded, std::string& why);
    void disconnect();
    bool moveAside(const std::string& why);
    void loadReadOnly();

    std::string path_;
    bool opened_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, int> values_;
    /// Keys set since the last successful flush.
    std::map<std::string, int> pending_;
};

}  // namespace zv
