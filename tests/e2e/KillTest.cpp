// SIGKILL at random moments while the autoplay driver plays, hundreds of
// times in a row on one data directory: after every kill the progress file
// is intact and holds every value a flush had acknowledged in the trace.
// Kills are aimed at the launch's write and at level-clear writes, and the
// test asserts that enough of them landed inside a commit; the game's own
// next start recovers what a kill left (the check reads a copy).
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/LevelManager.h"
#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 300;
// How many kills at least must land where the test means them to: between a
// write's trace line and its flush line, in a level clear's, and inside a
// commit (a journal is left). About a quarter of the fewest seen, with /tmp
// on a disk (commits of a few milliseconds: 220, 25, 180, 23 of 300) and on
// tmpfs (a few hundred microseconds: 69, 12, 12, 8).
constexpr int kMinBetweenWriteAndFlush = 20;
constexpr int kMinBetweenClearAndFlush = 3;
constexpr int kMinInsideACommit = 3;
constexpr int kMinInsideAClearCommit = 2;

/// One "store" line of the trace.
struct StoreEvent {
    bool flush = false;  ///< a flush that returned with every value on disk
    std::string key;     ///< for a set
    int value = 0;
};

/// The value of `"name":` in a trace line, as text ("" when absent).
std::string field(const std::string& line, const std::string& name) {
    std::string tag = "\"" + name + "\":";
    size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    at += tag.size();
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return end == std::string::npos ? "" : line.substr(at, end - at);
}

/// The store events of a trace; a last line the kill cut off is left out.
std::vector<StoreEvent> storeEvents(const std::string& trace) {
    std::vector<StoreEvent> out;
    size_t complete = trace.rfind('\n');
    if (complete == std::string::npos) return out;
    for (const std::string& line : lines(trace.substr(0, complete))) {
        if (line.find("\"type\":\"store\"") == std::string::npos) continue;
        std::string op = field(line, "op");
        if (op == "flush") out.push_back({true, "", 0});
        else if (op == "set") out.push_back({false, field(line, "key"), std::stoi(field(line, "value"))});
    }
    return out;
}

/// Reads what a growing file gained since the last call.
class Follower {
public:
    explicit Follower(std::string path) : path_(std::move(path)) {}
    /// True once `piece` has appeared in the file.
    bool seen(const std::string& piece) {
        std::FILE* f = std::fopen(path_.c_str(), "rb");
        if (!f) return false;
        std::fseek(f, static_cast<long>(offset_), SEEK_SET);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            offset_ += n;
            text_.append(buffer, n);
        }
        std::fclose(f);
        bool found = text_.find(piece) != std::string::npos;
        // Keep only a tail long enough for a piece cut in two by a read.
        if (text_.size() > piece.size()) text_.erase(0, text_.size() - piece.size());
        return found;
    }

private:
    std::string path_;
    size_t offset_ = 0;
    std::string text_;
};

/// Opens `path` read-write (so a hot journal is rolled back), checks it in
/// full and reads the table. False with the reason.
bool readStoreFile(const std::string& path, int flags, std::map<std::string, int>& out, std::string& why) {
    out.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        why = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            row(stmt);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_OK;
    };
    std::string check;
    bool ok = each("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        check += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    });
    if (!ok || check != "ok") {
        why = "integrity_check: " + (ok ? check : std::string(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return false;
    }
    bool hasTable = false;
    each("SELECT 1 FROM sqlite_master WHERE name = 'kv'", [&](sqlite3_stmt*) { hasTable = true; });
    if (hasTable)
        each("SELECT key, value FROM kv", [&](sqlite3_stmt* s) {
            out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
        });
    sqlite3_close(db);
    return true;
}

/// What the file left by a kill holds once recovered, read from a copy of
/// it and its journal: the real file and its hot journal stay for the
/// game's own next start to recover.
bool readStoreCopy(const std::string& path, const std::string& scratch, std::map<std::string, int>& out,
                   std::string& why) {
    namespace fs = std::filesystem;
    out.clear();
    if (!fs::exists(path)) return true;  // killed before the store was made
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::string copy = scratch + "/zoomvale.sqlite";
    fs::copy_file(path, copy);
    if (fs::exists(path + "-journal")) fs::copy_file(path + "-journal", copy + "-journal");
    return readStoreFile(copy, SQLITE_OPEN_READWRITE, out, why);
}

/// Where a kill is aimed.
enum class Aim { AnyMoment, LaunchWrite, ClearWrite };

TEST(Kill, ThreeHundredKillsLoseNothingAFlushAcknowledged) {
    TempDir dir;
    const std::string tracePath = dir.path() + "/trace.jsonl", scratch = dir.path() + "/check";
    std::string data = dir.path() + "/data", file = data + "/zoomvale.sqlite";
    int directories = 1;
    std::mt19937 random(20261223);
    std::map<std::string, int> onDisk;  // what the file held after the previous kill
    int beforeAnyWrite = 0, betweenWriteAndFlush = 0, afterAFlush = 0;
    int betweenClearAndFlush = 0, insideACommit = 0, insideAClearCommit = 0;
    auto began = Clock::now();

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        // With every level cleared a kill aimed at a clear would wait in vain:
        // near the end, a new player.
        auto cleared = onDisk.find("LevelsCleared");
        if (cleared != onDisk.end() && cleared->second >= LevelManager::kTotalLevels - 2) {
            data = dir.path() + "/data" + std::to_string(++directories);
            file = data + "/zoomvale.sqlite";
            onDisk.clear();
        }
        std::remove(tracePath.c_str());
        // The smallest asset set starts fastest. Endless: a fast game could clear
        // its last levels and end on its own before even a quick kill.
        pid_t pid = start({ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--endless", "--size", "480x320",
                           "--seed", std::to_string(kill), "--data-dir", data, "--trace", tracePath},
                          dir.path());
        ASSERT_GT(pid, 0);
        // Most kills land just after a write is traced, in the middle of its
        // commit: the launch's at the start, or a level clear's about half a
        // second later (one kill in ten: they cost most of the time); the
        // others at any moment of the first 0.7 s.
        unsigned roll = random() % 10;
        Aim aim = roll < 2 ? Aim::AnyMoment : roll < 9 ? Aim::LaunchWrite : Aim::ClearWrite;
        auto deadline = Clock::now() + (aim == Aim::AnyMoment ? std::chrono::microseconds(random() % 700000)
                                                              : std::chrono::microseconds(4000000));
        const char* mark = aim == Aim::ClearWrite ? "\"key\":\"LevelsCleared\"" : "\"op\":\"set\"";
        // A clear's commit may take only a few hundred microseconds on a fast
        // disk: those kills watch closely and strike soon.
        auto lag = std::chrono::microseconds(random() % (aim == Aim::ClearWrite ? 400 : 2000));
        auto poll = std::chrono::microseconds(aim == Aim::ClearWrite ? 20 : 200);
        Follower trace(tracePath);
        while (Clock::now() < deadline) {
            if (aim != Aim::AnyMoment && trace.seen(mark)) {
                std::this_thread::sleep_for(lag);
                break;
            }
            std::this_thread::sleep_for(poll);
        }
        ::kill(pid, SIGKILL);
        Outcome r = finish(pid, dir.path());
        ASSERT_EQ(r.status, 128 + SIGKILL) << "the game ended before the kill: " << r.err;
        // A journal left behind: the kill came inside a commit.
        const bool journalLeft = std::filesystem::exists(file + "-journal") &&
                                 std::filesystem::file_size(file + "-journal") > 0;

        // Acknowledged: the values of the last flush that returned (or of the
        // file before this run); a set after it may or may not have made it.
        std::map<std::string, int> acknowledged = onDisk, latest = onDisk;
        std::map<std::string, std::set<int>> unacknowledged;
        std::vector<StoreEvent> events = storeEvents(readFile(tracePath));
        for (const StoreEvent& e : events) {
            if (e.flush) {
                acknowledged = latest;
                unacknowledged.clear();
            } else {
                latest[e.key] = e.value;
                unacknowledged[e.key].insert(e.value);
            }
        }
        const bool inAClear = unacknowledged.count("LevelsCleared") > 0;
        if (events.empty()) ++beforeAnyWrite;
        else if (!unacknowledged.empty()) ++betweenWriteAndFlush;
        else ++afterAFlush;
        betweenClearAndFlush += inAClear;
        insideACommit += journalLeft;
        insideAClearCommit += journalLeft && inAClear;

        std::string why;
        ASSERT_TRUE(readStoreCopy(file, scratch, onDisk, why)) << why;
        for (const auto& [key, value] : acknowledged) {
            auto found = onDisk.find(key);
            ASSERT_NE(found, onDisk.end()) << key << " = " << value << " was acknowledged and is lost";
            EXPECT_TRUE(found->second == value || unacknowledged[key].count(found->second))
                << key << " holds " << found->second << "; a flush acknowledged " << value;
        }
        if (HasFailure()) return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf("%d kills in %.1f s: %d before the first write, %d between a write and its flush (%d of them in a "
                "level clear), %d after a flush; %d inside a commit (%d in a level clear's); %d data directories, the "
                "last holds %d launches, %d cleared levels\n",
                kKills, seconds, beforeAnyWrite, betweenWriteAndFlush, betweenClearAndFlush, afterAFlush,
                insideACommit, insideAClearCommit, directories, onDisk["Launched"], onDisk["LevelsCleared"]);
    // The case the test exists for must have happened, not just the easy ones.
    EXPECT_GE(betweenWriteAndFlush, kMinBetweenWriteAndFlush);
    EXPECT_GE(betweenClearAndFlush, kMinBetweenClearAndFlush);
    EXPECT_GE(insideACommit, kMinInsideACommit);
    EXPECT_GE(insideAClearCommit, kMinInsideAClearCommit);

    // The game's own start recovers the last kill's file; then it reads back read-only.
    ASSERT_EQ(spawn({ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", data, "--frames", "1"}, dir.path()).status, 0);
    EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
    std::map<std::string, int> recovered;
    std::string why;
    ASSERT_TRUE(readStoreFile(file, SQLITE_OPEN_READONLY, recovered, why)) << why;
    EXPECT_EQ(recovered["LevelsCleared"], onDisk["LevelsCleared"]);
    EXPECT_EQ(recovered["Launched"], onDisk["Launched"] + 1);
}

}  // namespace
