#pragma once

// Another program inside a write transaction on a store file, as the sqlite3
// tool leaves it when a player types BEGIN IMMEDIATE and walks away.

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace zv::test {

/// The sqlite3 tool inside `BEGIN IMMEDIATE` on a file, as a player might leave it; ends at `release`.
class OutsideWriteLock {
public:
    explicit OutsideWriteLock(const std::filesystem::path& file) : file_(file) {
        std::string command = std::string(ZV_SQLITE3) + " -batch '" + file.string() + "' >/dev/null 2>&1";
        tool_ = ::popen(command.c_str(), "w");
        if (!tool_) return;
        // The tool waits for the lock as a person would: without a timeout its BEGIN fails at
        // once when it meets the probe below, and the lock is never taken.
        std::fputs(".timeout 10000\nBEGIN IMMEDIATE;\nINSERT OR REPLACE INTO kv VALUES('outside', 1);\n", tool_);
        std::fflush(tool_);
        // Held once another writer is refused.
        for (int i = 0; i < 2000 && !held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~OutsideWriteLock() { release(); }
    bool held() const {
        sqlite3* db = nullptr;
        bool busy = false;
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            busy = (rc & 0xff) == SQLITE_BUSY;
            if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return busy;
    }
    void release() {
        if (!tool_) return;
        std::fputs("COMMIT;\n", tool_);
        ::pclose(tool_);
        tool_ = nullptr;
    }

private:
    std::filesystem::path file_;
    FILE* tool_ = nullptr;
};

}  // namespace zv::test
