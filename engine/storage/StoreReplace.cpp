/*
 * Swaps a store file for a newly built one while keeping the old contents under another name. The
 * order carries the guarantee: the old file gets its second name, its journals are taken away, the
 * directory is synced, and only then is the new database built under a temporary name and renamed
 * into place. removeStaleReplacement clears that same temporary name after an interrupted run.
 */
#include "engine/storage/StoreReplace.h"

#include <sqlite3.h>
#include <unistd.h>  // unlink

#include <cerrno>
#include <cstdio>    // rename
#include <cstring>

#include "engine/base/OneLine.h"
#include "engine/storage/StoreFiles.h"
#include "engine/storage/StoreShape.h"

namespace zv {

namespace {

// In the same directory as the store, so the rename stays within one file system and replaces the
// store in one step.
std::string temporaryName(const std::string& path) { return path + ".new"; }

/// Writes `rows` into a new store at `file` and closes it; SQLite fsyncs it at the commit.
bool writeFresh(const std::string& file, const std::map<std::string, int>& rows, std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Runs a statement only while `rc` is still OK, so the first error skips the rest, COMMIT
    // included, and closing then discards the open transaction.
    auto step = [&](const char* sql) {
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    };
    // With a rollback journal the commit leaves everything in the one file, so renaming that file
    // alone carries the whole store.
    step("PRAGMA journal_mode=DELETE");
    step("PRAGMA synchronous=EXTRA");
    step("BEGIN IMMEDIATE");
    step(kStoreTableSql);
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "INSERT INTO kv(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
    for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
        // The length is passed explicitly, so a key is not cut at a zero byte.
        sqlite3_bind_text(insert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, it->second);
        rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    step("COMMIT");
    if (rc != SQLITE_OK) why = "cannot write a fresh store: " + oneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), 160);
    // sqlite3_close refuses while a statement is open, hence the finalize above. It accepts a null
    // handle, and a handle from a failed open must be closed too.
    return sqlite3_close(db) == SQLITE_OK && rc == SQLITE_OK;
}

void removeWithJournals(const std::string& file) {
    ::unlink(file.c_str());
    for (const char* suffix : store_files::kJournalSuffixes) ::unlink((file + suffix).c_str());
}

}  // namespace

void removeStaleReplacement(const std::string& path) {
    const std::string temporary = temporaryName(path);
    if (store_files::exists(temporary)) removeWithJournals(temporary);
}

std::string replaceWithFresh(const std::string& path, const std::string& kind, const std::map<std::string, int>& rows,
                             std::string& why) {
    const std::string directory = store_files::parentOf(path);
    const std::string kept = store_files::uniqueName(path + kind + "-");
    const std::string temporary = temporaryName(path);
    if (!store_files::linkOrCopy(path, kept, why)) return "";
    // A journal of the old file would be played back into the new one.
    bool movedJournal = false;
    for (const char* suffix : store_files::kJournalSuffixes) {
        const std::string side = path + suffix;
        if (!store_files::exists(side)) continue;
        std::string ignored;
        store_files::linkOrCopy(side, kept + suffix, ignored);
        if (::unlink(side.c_str()) != 0 && errno != ENOENT) {
            why = "cannot remove " + store_files::quotedPath(side) + ": " + std::strerror(errno);
            return "";
        }
        movedJournal = true;
    }
    // The kept names must be durable before the rename below takes the old file's original name
    // away.
    store_files::syncDirectory(directory);
    // Retried at every save: a failed attempt leaves no second name behind
    // (unless it holds the only copy of a journal).
    auto giveUp = [&] {
        removeWithJournals(temporary);
        if (!movedJournal) ::unlink(kept.c_str());
        return std::string();
    };
    // A leftover would be opened as an existing database, with its journal played back, and
    // creating the table in it could fail.
    removeWithJournals(temporary);
    if (!writeFresh(temporary, rows, why)) return giveUp();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = "cannot put a fresh store in its place: " + std::string(std::strerror(errno));
        return giveUp();
    }
    store_files::syncDirectory(directory);
    return kept;
}

}  // namespace zv
