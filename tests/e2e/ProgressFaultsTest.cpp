// The real game against faults around its progress file: signals to quit
// while it waits on a lock, a data directory behind a link too long for
// SQLite, a FIFO beside the store, another copy holding the directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>  // flock: the directory's lock, as another copy holds it
#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string sqlite3Tool(const std::string& file, const std::string& sql) {
    const std::string out = "/tmp/zv-progress-faults-" + std::to_string(::getpid()) + ".out";
    std::string command = std::string(ZV_SQLITE3) + " -batch '" + file + "' \"" + sql + "\" > " + out + " 2>&1";
    if (std::system(command.c_str()) != 0) return "<sqlite3 failed>";
    std::string text = readFile(out);
    fs::remove(out);
    return text;
}

/// A store as 30 cleared levels leave it, written by the sqlite3 tool.
void writeFullStore(const std::string& file) {
    std::string sql = "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                      "INSERT INTO kv VALUES('LevelsCleared', 30), ('Promotion', 6), ('Launched', 41)";
    for (int i = 0; i < 30; ++i) sql += ", ('Level" + std::to_string(i) + "', " + std::to_string(1 + i % 3) + ")";
    sqlite3Tool(file, sql + ";");
}

/// The lock another copy of the game holds while it checks the file.
class DirectoryHeld {
public:
    explicit DirectoryHeld(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~DirectoryHeld() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class ProgressFaults : public ::testing::Test {
protected:
    TempDir dir;
    std::string data = dir.path() + "/data";
    std::string file = data + "/zoomvale.sqlite";
    void SetUp() override { fs::create_directories(data); }

    Outcome run(std::vector<std::string> more = {}) {
        std::vector<std::string> args = {ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", data, "--frames", "30"};
        args.insert(args.end(), more.begin(), more.end());
        return spawn(args, dir.path());
    }
};

// Whatever the game waits on when the signal comes (here the directory's lock
// at its start), it ends soon and its launch is not lost: it is saved in the
// side file and counted by the next start.
TEST_F(ProgressFaults, ASignalToQuitEndsTheGameSoonAndSavesItsLaunch) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(data);
        fs::create_directories(data);
        writeFullStore(file);
        DirectoryHeld otherCopy(data);
        pid_t game = start({ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", data, "--trace",
                            dir.path() + "/trace.jsonl"},
                           dir.path());
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // in its wait for the directory
        auto sent = Clock::now();
        ::kill(game, signal);
        Outcome ended = finish(game, dir.path());
        const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
        // Without the stop it would wait out every lock (seconds); a hang never ends.
        EXPECT_LT(seconds, 1.5) << ended.err;
        EXPECT_EQ(ended.status, 0) << ended.err;
        // What the file held was shown meanwhile: the analytics counted on from it.
        EXPECT_GE(find(lines(readFile(dir.path() + "/trace.jsonl")), {"\"text\":\"Launch 42\""}), 0) << ended.err;
        otherCopy.release();
        Outcome next = run();
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(sqlite3Tool(file, "SELECT value FROM kv WHERE key = 'Launched';"), "43\n") << ended.err << next.err;
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".pending"), std::string::npos) << entry.path();
    }
}

// SQLite opens the path with its links followed: a short link to a deep
// directory is refused as the deep directory is.
TEST_F(ProgressFaults, ADataDirectoryBehindALinkIsMeasuredWhereTheLinkLeads) {
    std::string deep = dir.path() + "/deep";
    while (deep.size() < 600) deep += "/" + std::string(40, 'd');
    fs::create_directories(deep);
    fs::create_symlink(deep, dir.path() + "/short");
    for (const std::string& given : {deep, dir.path() + "/short"}) {
        SCOPED_TRACE(given);
        Outcome r = spawn({ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", given, "--frames", "5"}, dir.path());
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("SQLite takes at most"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A FIFO where SQLite would open its journal would hang the game for good
// while it holds the directory's lock.
TEST_F(ProgressFaults, AFifoAsTheJournalIsRefusedWithOneLineAndTheGameRunsOn) {
    writeFullStore(file);
    ASSERT_EQ(::mkfifo((file + "-journal").c_str(), 0644), 0);
    Outcome r = run({"--frames", "60"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("is a FIFO"), std::string::npos) << r.err;
    // One line for the FIFO, one for the launch kept in the side file at the exit.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    fs::remove(file + "-journal");
    EXPECT_EQ(run().status, 0);
    EXPECT_EQ(sqlite3Tool(file, "SELECT value FROM kv WHERE key = 'Launched';"), "43\n");
}

}  // namespace
