#include "engine/storage/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>  // flock
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/base/StopRequest.h"

namespace zv {

DirectoryLock::DirectoryLock(const std::string& directory, int waitMs) {
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Polled rather than blocking: a copy stopped while holding the lock
    // must not hang this one's start for good.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        // A process asked to end saves what it can elsewhere rather than wait.
        if (std::chrono::steady_clock::now() >= deadline || stop_request::requested()) {
            timedOut_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace zv
