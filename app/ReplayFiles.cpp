#include "app/ReplayFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/AtomicFile.h"

namespace replay_files {

namespace {

std::string levelPath(const std::string& dataDir, int levelIndex, const char* which) {
    char name[64];
    std::snprintf(name, sizeof name, "/level-%02d-%s", levelIndex + 1, which);
    return directory(dataDir) + name + kExtension;
}

// An exclusive lock on a directory for as long as it lives. Another copy
// holds it for a few milliseconds; one stopped (SIGSTOP) while holding it
// must not hang this one, so after kLockWaitMs the save goes on unlocked,
// as it does when the directory cannot be opened.
class DirectoryLock {
public:
    static constexpr int kLockWaitMs = 2000;
    explicit DirectoryLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (int waited = 0; fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK && waited < kLockWaitMs; waited += 10)
            ::usleep(10 * 1000);
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_;
};

bool refuse(std::string& error, const std::string& path, const std::string& why) {
    error = path + ": " + why;
    return false;
}

}  // namespace

std::string directory(const std::string& dataDir) { return dataDir + "/replays"; }
std::string lastTryPath(const std::string& dataDir, int levelIndex) { return levelPath(dataDir, levelIndex, "last"); }
std::string bestClearPath(const std::string& dataDir, int levelIndex) { return levelPath(dataDir, levelIndex, "best"); }

bool read(const std::string& path, Replay& replay, std::string& error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check follows.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(error, path, std::string("cannot open it (") + std::strerror(errno) + ")");
    struct stat st {};
    bool statted = ::fstat(fd, &st) == 0;
    std::string why;
    if (!statted) why = std::string("cannot read it (") + std::strerror(errno) + ")";
    else if (S_ISDIR(st.st_mode)) why = "is a directory, not a replay file";
    else if (!S_ISREG(st.st_mode)) why = "is not a regular file (a device, FIFO or socket), not a replay";
    else if (st.st_size > kMaxFileBytes) why = "is " + std::to_string(st.st_size) + " bytes, too large for a replay";
    std::vector<uint8_t> bytes;
    if (why.empty()) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = std::string("cannot read it (") + std::strerror(errno) + ")";
            if (n <= 0) break;
            done += size_t(n);
        }
        // A file that shrank while it was read is judged by what it held.
        bytes.resize(done);
    }
    ::close(fd);
    if (!why.empty()) return refuse(error, path, why);
    std::string reason;
    if (!decodeReplay(bytes, replay, reason)) return refuse(error, path, reason);
    return true;
}

bool write(const std::string& path, const Replay& replay, std::string& error) {
    std::vector<uint8_t> bytes = encodeReplay(replay);
    // Replays are meant to be shared: readable by all, as a saved document is.
    return writeFileAtomically(path, std::string(bytes.begin(), bytes.end()), error, 0644);
}

bool isBetterClear(const Replay& candidate, const Replay* best) {
    if (candidate.result != Replay::Result::Cleared) return false;
    if (!best || best->result != Replay::Result::Cleared) return true;
    if (candidate.stars != best->stars) return candidate.stars > best->stars;
    if (candidate.seconds != best->seconds) return candidate.seconds < best->seconds;
    return candidate.frames() < best->frames();
}

BestClearSave keepIfBestClear(const std::string& dataDir, const Replay& candidate) {
    BestClearSave outcome;
    if (candidate.result != Replay::Result::Cleared) return outcome;
    DirectoryLock lock(directory(dataDir));
    std::string path = bestClearPath(dataDir, candidate.level);
    Replay best;
    std::string error;
    bool haveBest = read(path, best, error);
    if (!haveBest && ::access(path.c_str(), F_OK) == 0) outcome.warnings.push_back(error + "; the new best clear replaces it");
    if (!isBetterClear(candidate, haveBest ? &best : nullptr)) return outcome;
    if (!write(path, candidate, error)) {
        outcome.warnings.push_back(error);
        return outcome;
    }
    outcome.saved = true;
    return outcome;
}

}  // namespace replay_files
