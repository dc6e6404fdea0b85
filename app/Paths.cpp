/*
 * Finds the directories for saved data and state, makes directories, and locates the assets and
 * icon that lie beside the executable. The lookups answer "" when they find no place, and callers
 * have to test for that before adding to the path. `bundledAssets` and `bundledIcon` share one
 * search and differ in their candidates and in the file test they pass to it.
 */
#include "app/Paths.h"

#include <SDL.h>  // SDL_GetBasePath: the executable's directory
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "engine/base/Log.h"
#include "engine/base/OneLine.h"

namespace paths {

namespace {

// Only absolute paths are accepted, from `$HOME` first and then from the password database.
// Returning a string copies the entry, whose storage a later `getpwuid` call may overwrite.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "";
}

// "/a//" becomes "/a", while "/" stays as it is because the last character is never removed.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string xdgDirectory(const char* variable, const char* homeRelative) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return withoutTrailingSlashes(value);
    // An empty variable counts as unset and gets no warning. The key contains the variable's name,
    // so each variable has a warning of its own.
    if (value && *value)
        zv::Log::warnOnce(std::string("xdg:") + variable, std::string(variable) + "=" + zv::quotedLine(value) +
                                                              " is not an absolute path; it is ignored");
    std::string home = homeDirectory();
    if (home.empty()) return "";
    return withoutTrailingSlashes(home) + "/" + homeRelative;
}

std::string dataDirectory() {
    std::string base = xdgDirectory("XDG_DATA_HOME", ".local/share");
    // Without this test an unknown base would turn into "/zoomvale" at the root.
    return base.empty() ? "" : base + "/zoomvale";
}

std::string stateDirectory() {
    std::string base = xdgDirectory("XDG_STATE_HOME", ".local/state");
    return base.empty() ? "" : base + "/zoomvale";
}

bool isDirectory(const std::string& path) {
    // `stat` follows symbolic links, so a link to a directory counts as one.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeDirectories(const std::string& path, unsigned mode) {
    if (path.empty() || isDirectory(path)) return true;
    // The search starts before the last character, so a trailing slash is not taken for the
    // separator: "a/b/" gives the parent "a".
    size_t slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
    // Parents come first because `mkdir` makes only one level. A slash at 0 means the parent is
    // the root, which ends the recursion.
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash), mode)) return false;
    if (::mkdir(path.c_str(), mode) == 0) return true;
    // Another process may have made it meanwhile; a file of that name is no directory.
    if (errno == EEXIST && !isDirectory(path)) errno = ENOTDIR;
    // `errno` is still EEXIST only when a directory stands there, and that counts as success.
    return errno == EEXIST;
}

namespace {

/// The first of `relatives` (to the executable's directory) that `exists`; "" if none.
std::string besideExecutable(std::initializer_list<std::string> relatives, bool (*exists)(const std::string&)) {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    // SDL's path ends in a separator and the candidates begin with one, so it is trimmed here. The
    // string is a copy, so `base` can be freed right after.
    std::string bin = withoutTrailingSlashes(base);
    SDL_free(base);
    // The order of `relatives` is their priority, as the first match wins.
    for (const std::string& relative : relatives) {
        std::string candidate = bin + relative;
        if (exists(candidate)) return candidate;
    }
    return "";
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string bundledAssets() {
    return besideExecutable({"/../share/zoomvale/assets", "/../share/games/zoomvale", "/../assets"}, isDirectory);
}

std::string bundledIcon(const std::string& appId) {
    // 128 px: sharp in task bars and switchers, and a small X property.
    std::string icon = "/icons/hicolor/128x128/apps/" + appId + ".png";
    return besideExecutable({"/../share" + icon, "/.." + icon}, isRegularFile);
}

}  // namespace paths
