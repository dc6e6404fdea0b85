#include "engine/platform/desktop/UrlOpener.h"

#include <SDL.h>  // SDL_OpenURL
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace zv {

namespace {

/// SDL cannot tell: it forks, and the child's failure to start xdg-open is never reported back.
bool xdgOpenOnPath() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    // Stepping past the colon, or past the end after the last entry, stops the loop:
    // "/usr/bin:/bin" has 13 characters, and start goes 0, 9, 14.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        std::string candidate = dir + "/xdg-open";
        struct stat st {};
        // A directory can have the execute bit too, so the regular file test is needed beside
        // access().
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

/// SDL_OpenURL forks and execs xdg-open, which (with the browser it starts)
/// would inherit every descriptor not marked close-on-exec. The game opens its
/// own files so; this catches what the libraries under it opened without.
void closeOnExecAllButStandardStreams() {
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return;
    while (const dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != ::dirfd(fds)) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    ::closedir(fds);
}

}  // namespace

bool openUrl(const std::string& url, std::string* error) {
    std::string why;
    if (!isOpenableUrl(url, &why)) {
        if (error) *error = why;
        return false;
    }
    if (!xdgOpenOnPath()) {
        if (error) *error = "no xdg-open on PATH (Debian's package xdg-utils) to hand it to the desktop";
        return false;
    }
    closeOnExecAllButStandardStreams();
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace zv
