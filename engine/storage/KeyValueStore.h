#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "engine/storage/StoreWrite.h"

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
/// Nothing written is dropped. A write stays pending until a commit that
/// holds it is on disk; a file that cannot be opened or written for now
/// (locked, no permission, a full disk, a FIFO or device in its place) is
/// left as it is and tried again at every flush, and what it holds is merged
/// in once it opens. A file that is gone (deleted, its directory replaced) is
/// made again with every value known. What `close` cannot write goes to the
/// side file `<file>.pending` (see PendingFile.h), merged at the next open.
///
/// A file SQLite finds damaged, or opens read-only because of its header, is
/// kept as `<file>.corrupt-<UTC time>`, and one with anything the store did
/// not make (another table, a view, a trigger, another column) as
/// `<file>.foreign-<UTC time>`; what they still give up goes into a fresh
/// store put in its place (StoreReplace.h: a kill meanwhile loses nothing).
/// Checking and replacing happen under a lock on the directory, so a second
/// copy waits, then opens the new file; one that cannot have the lock within
/// `kOpenWaitMs` reads what the file holds and opens it at a later flush.
/// Each failure is warned about once, in one line naming the file and the reason.
///
/// A flush that finds the file locked by another process waits at most
/// `kSaveWaitMs` (it runs on the render thread); `close` waits longer, unless
/// the process was asked to stop (StopRequest.h).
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
    /// How long `close` waits once the process was asked to stop: it must end within a second.
    static constexpr int kStopWaitMs = 200;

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
    /// creating the directory and the file when missing. True when values go
    /// to disk now; false when the file is tried again at the next flush.
    bool open(const std::string& directory);
    /// As `open`, with the path of the database file itself.
    bool openFile(const std::string& path);
    /// Flushes and closes, leaving what cannot be written in the side file;
    /// the next use opens the default directory again.
    void close();
    /// True when `<directory>/zoomvale.sqlite` and its journal fit SQLite's
    /// path limit, as the kernel resolves the path (links followed); false with the reason.
    static bool fitsPathLimit(const std::string& directory, std::string& why);
    /// Applied to what is salvaged from a damaged file (all rows by default).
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
    /// Commits every buffered write in one transaction, opening the file
    /// first if it is not open. True when all values are on disk; false when
    /// they stay pending (warned), to be retried by the next flush.
    bool flush();

    /// True while the file is open for writing.
    bool isPersistent() const { return db_ != nullptr; }
    /// True while writes wait for a commit (they are kept until one succeeds).
    bool hasPendingWrites() const { return !memoryOnly_ && !pending_.empty(); }
    /// The database file in use or intended ("" before the store opened).
    const std::string& path() const { return path_; }

    /// How long SQLite's busy handler keeps trying (for the handler itself).
    struct BusyWait {
        int waitMs = 0;
        std::chrono::steady_clock::time_point since;
    };

private:
    /// Damaged: corrupt, failing the check or read-only by its header (set
    /// aside); Foreign: not the store's own (set aside); Failed: left alone for now.
    enum class Connect { Ok, Damaged, Foreign, Failed };

    void ensureOpen();
    /// Makes sure the file is open and is the one at `path_`, opening it
    /// (under the directory lock, waiting up to `waitMs`) when not; false while it cannot be used.
    bool attach(int waitMs);
    /// Opens the file with the directory lock held; salvages and replaces it when it must.
    bool openLocked(int waitMs);
    Connect connect(std::map<std::string, int>& loaded, std::map<std::string, int>& salvaged, std::string& why);
    /// Puts a fresh store holding `salvaged` in place of a damaged or foreign file.
    bool replace(Connect kind, const std::string& damage, const std::map<std::string, int>& salvaged);
    void disconnect();
    /// Reads what the file holds without writing it (no lock held), to show it meanwhile.
    void peek();
    /// Takes what the file held when opened as the stored values; values known
    /// before that the file lacks are queued for it.
    void takeUp(const std::map<std::string, int>& loaded);
    /// Merges the side files earlier exits left into the writes, and removes them once committed.
    void mergeSideFiles();
    /// True when the open file is no longer the one at `path_` (gone, replaced, its directory swapped).
    bool fileChanged() const;
    /// The commit itself: the SQLite result code.
    int writePending(int waitMs);
    bool commit(int waitMs);
    /// Leaves the pending writes in the side file; false with the reason.
    bool saveToSideFile(std::string& why);
    /// Warns once for each reason in a row of failures.
    void warnFailure(const std::string& reason);
    void write(const std::string& key, const PendingWrite& write);

    std::string path_;
    bool opened_ = false;
    /// No data directory: values live in memory only, and nothing is pending.
    bool memoryOnly_ = false;
    sqlite3* db_ = nullptr;
    /// One upsert for each `Merge`.
    sqlite3_stmt* upserts_[3] = {};
    BusyWait busyWait_;
    unsigned long long fileDevice_ = 0, fileInode_ = 0;
    /// What the file held when last read or committed.
    std::map<std::string, int> stored_;
    /// Writes since the last commit that reached the disk.
    PendingWrites pending_;
    std::string lastWarning_;
    SalvageFilter salvageFilter_;
};

}  // namespace zv
