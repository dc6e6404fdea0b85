/*
 * Writes the content to a uniquely named sibling file, then renames it over the target; rename
 * cannot cross filesystems, hence the same directory. A failure at any step up to the rename
 * removes the temporary.
 */
#include "app/AtomicFile.h"

#include "app/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// write may take only part of the text: if 4 of 10 bytes go out, the next call starts at byte 4
// with 6 left. Empty text succeeds without a call.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error, unsigned mode) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot create a temporary file beside it (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = ::fchmod(fd, mode_t(mode)) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = path + ": cannot write it (" + std::strerror(savedErrno) + ")";
        return false;
    }
    int dirFd = ::open(paths::directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
