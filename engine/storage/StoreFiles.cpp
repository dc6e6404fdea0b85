/*
 * Small POSIX file helpers: they split and resolve paths, test what a name holds, create
 * directories, and give files second names that survive a crash. No state is kept between calls.
 * The functions that can refuse return false and put a printable reason in `why`, with paths
 * passed through quotedPath; others fall back to a plain answer such as an empty list. linkOrCopy
 * tries a hard link and falls back to copyFile, while uniqueName relies on exists to find a name
 * not yet taken.
 */
#include "engine/storage/StoreFiles.h"

#include <dirent.h>     // opendir: the side files of a directory
#include <fcntl.h>      // open
#include <limits.h>     // PATH_MAX
#include <stdlib.h>     // realpath
#include <sys/stat.h>   // mkdir, stat
#include <unistd.h>     // fsync, link, getcwd

#include <cerrno>
#include <cstring>      // strerror
#include <ctime>

#include "engine/base/OneLine.h"

namespace zv::store_files {

/// Long enough for any usual data directory; a deeper one is cut, its length given.
constexpr size_t kMaxPathChars = 160;

std::string quotedPath(const std::string& path) { return quotedLine(path, kMaxPathChars); }

// lstat looks at the name itself, so a link to nothing counts as existing and uniqueName passes
// over it. A failed lstat for another reason, such as a directory that may not be searched, also
// reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a/b" gives "a", "/x" gives "/" and "a/" gives "a".
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool makeDirectories(const std::string& directory, std::string& why) {
    // Starting at 1 keeps a leading slash from giving an empty prefix, and running up to size()
    // includes the last part: "/a/b" makes "/a", then "/a/b". An empty path skips the loop and
    // fails the check below.
    for (size_t at = 1; at <= directory.size(); ++at) {
        if (at != directory.size() && directory[at] != '/') continue;
        std::string prefix = directory.substr(0, at);
        // EEXIST passes whatever holds the name, even a plain file, so the last part still has to
        // be checked after the loop.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            why = "cannot create " + quotedPath(prefix) + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!isDirectory(directory)) {
        why = quotedPath(directory) + " is not a directory";
        return false;
    }
    return true;
}

bool isRegularOrAbsent(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;
    // The name exists but following it fails, which is how a dangling link is told from an absent
    // file.
    if (::stat(path.c_str(), &st) != 0) {
        why = quotedPath(baseName(path)) + " is a link to nothing (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    why = quotedPath(baseName(path)) + " " +
          (S_ISDIR(st.st_mode) ? "is a directory" : S_ISFIFO(st.st_mode) ? "is a FIFO, not a regular file"
                                                                           : "is not a regular file");
    return false;
}

// Walks up from the full path until realpath succeeds, moving the parts cut off into `rest`. With
// /data/link pointing to /mnt and nothing below it yet, "/data/link/new/x" leaves "new/x" in
// `rest` and returns "/mnt/new/x".
std::string resolvedPath(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return path;
        absolute = std::string(cwd) + "/" + path;
    }
    // The longest prefix that exists is resolved; what is not made yet cannot be a link.
    std::string rest;
    std::string head = absolute;
    for (;;) {
        char resolved[PATH_MAX];
        if (::realpath(head.c_str(), resolved)) {
            std::string out = resolved;
            if (!rest.empty()) out += (out == "/" ? "" : "/") + rest;
            return out;
        }
        size_t slash = head.find_last_of('/');
        if (slash == std::string::npos || head.size() <= 1) return absolute;
        std::string part = head.substr(slash + 1);
        // A doubled or trailing slash yields an empty part, which is dropped.
        if (!part.empty()) rest = rest.empty() ? part : part + "/" + rest;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
}

// Best effort: a directory that cannot be opened or synced is not reported to the caller.
void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::string uniqueName(const std::string& prefix) {
    const std::string stamp = utcStamp();
    std::string name = prefix + stamp;
    for (int n = 2; exists(name); ++n) name = prefix + stamp + "-" + std::to_string(n);
    return name;
}

namespace {

bool copyFile(const std::string& from, const std::string& to, std::string& why) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of waiting for
    // one.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        why = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    const std::string partial = to + ".partial";
    int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buf[16384];
    for (ssize_t n; ok && (n = ::read(in, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        // A write shorter than the block read fails the whole copy; it is not resumed.
        ok = n > 0 && ::write(out, buf, size_t(n)) == n;
    }
    // The data is synced before the rename, so the final name cannot outlive a crash with its
    // contents missing.
    ok = ok && ::fsync(out) == 0;
    if (!ok) why = std::string("cannot copy it: ") + std::strerror(errno);
    if (out >= 0) ::close(out);
    ::close(in);
    // Renamed only once complete: a kill mid-copy leaves no half copy under the kept name.
    if (ok && ::rename(partial.c_str(), to.c_str()) != 0) {
        why = std::string("cannot copy it: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(partial.c_str());
    return ok;
}

}  // namespace

// Any failed link leads to the copy, not just missing support. After a link both names share one
// file, so a later write in place through `from` shows under `to` as well.
bool linkOrCopy(const std::string& from, const std::string& to, std::string& why) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    return copyFile(from, to, why);
}

// The order is whatever readdir gives, unsorted. A directory that cannot be opened looks the same
// as one without a match.
std::vector<std::string> namesStartingWith(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace zv::store_files
