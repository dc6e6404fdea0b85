#pragma once

#include <string>

namespace zv {

/// An exclusive lock on a directory (flock on the directory itself), so that
/// copies of the game sharing a data directory take turns at checking and
/// replacing the store file. It never touches SQLite's own locks on the file.
/// Released when the object goes out of scope.
class DirectoryLock {
public:
    /// Waits up to `waitMs` milliseconds for the lock.
    DirectoryLock(const std::string& directory, int waitMs);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool held() const { return held_; }
    /// True when another process held the lock all the while (not when the
    /// directory could not even be opened: the file then cannot be either).
    bool timedOut() const { return timedOut_; }

private:
    int fd_ = -1;
    bool held_ = false;
    bool timedOut_ = false;
};

}  // namespace zv
