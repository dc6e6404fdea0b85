#include "engine/storage/StoreSalvage.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>

#include "engine/storage/PageScan.h"

namespace zv {

namespace {

/// Each probe is one seek; a hostile file may claim any rowids, so the
/// search for readable ground is bounded.
constexpr int kMaxProbes = 4096;

class RowScan {
public:
    explicit RowScan(sqlite3* db) {
        sqlite3_prepare_v2(db, "SELECT rowid, key, value FROM kv NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid", -1,
                           &stmt_, nullptr);
    }
    ~RowScan() { sqlite3_finalize(stmt_); }
    RowScan(const RowScan&) = delete;
    RowScan& operator=(const RowScan&) = delete;
    bool usable() const { return stmt_ != nullptr; }

    /// Reads rows from rowid `from` on into `out` until the end (true) or an
    /// error (false); `from` ends one past the last row read.
    bool readFrom(sqlite3_int64& from, bool& atEnd, std::map<std::string, int>& out) {
        start(from);
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            sqlite3_int64 rowid = sqlite3_column_int64(stmt_, 0);
            if (sqlite3_column_type(stmt_, 1) != SQLITE_NULL) {
                sqlite3_int64 v = sqlite3_column_int64(stmt_, 2);
                out[reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 1))] =
                    v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
            }
            if (rowid == INT64_MAX) {
                atEnd = true;
                return true;
            }
            from = rowid + 1;
        }
        atEnd = rc == SQLITE_DONE;
        return atEnd;
    }
    /// True when a scan from `from` gets to its first row (or the end) without an error.
    bool readableFrom(sqlite3_int64 from) {
        start(from);
        int rc = sqlite3_step(stmt_);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

private:
    void start(sqlite3_int64 from) {
        sqlite3_reset(stmt_);
        sqlite3_bind_int64(stmt_, 1, from);
    }
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::map<std::string, int> salvageRows(sqlite3* db) {
    std::map<std::string, int> out;
    if (!db) return out;
    RowScan scan(db);
    if (!scan.usable()) return out;
    sqlite3_int64 from = INT64_MIN;
    int probes = 0;
    for (;;) {
        bool atEnd = false;
        if (scan.readFrom(from, atEnd, out) || atEnd) return out;
        // `from` cannot be read: gallop ahead to a rowid that can, then
        // narrow back to the first one, so the rows just past the bad page are kept.
        sqlite3_int64 bad = from, gap = 1;
        sqlite3_int64 good = 0;
        for (;;) {
            if (++probes > kMaxProbes) return out;
            if (bad > INT64_MAX - gap) return out;
            if (scan.readableFrom(bad + gap)) {
                good = bad + gap;
                break;
            }
            bad += gap;
            if (gap < (INT64_MAX >> 1)) gap *= 2;
        }
        while (good - bad > 1) {
            if (++probes > kMaxProbes) break;
            sqlite3_int64 middle = bad + (good - bad) / 2;
            (scan.readableFrom(middle) ? good : bad) = middle;
        }
        from = good;
    }
}

std::map<std::string, int> salvageFile(sqlite3* db, const std::string& path) {
    std::map<std::string, int> out = salvageRows(db);
    for (auto& [key, value] : scanStoreFile(path)) {
        auto found = out.find(key);
        if (found == out.end() || found->second < value) out[key] = value;
    }
    return out;
}

}  // namespace zv
