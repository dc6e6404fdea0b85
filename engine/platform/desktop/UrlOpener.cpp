/*
 * Checks a web or software-centre address and hands it to the desktop through SDL. An address must
 * pass isOpenableUrl, then xdg-open must be found on PATH, and only then is SDL asked. The first
 * step that fails supplies the reason and ends the call.
 */
#include "engine/platform/desktop/UrlOpener.h"

#include <SDL.h>  // SDL_OpenURL
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zv {

namespace {

// The refusal message in isOpenableUrl spells this number out, so the two must change together.
constexpr size_t kMaxUrlLength = 2048;

// The prefix must be given in lower case, as only the text's letters are lowered.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isApplicationId(const std::string& id) {
    if (id.empty() || !std::isalpha(static_cast<unsigned char>(id[0]))) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

// Returns false so that a check can set its reason and fail in one statement; a null why is
// allowed.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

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

}  // namespace

bool isOpenableUrl(const std::string& url, std::string* why) {
    if (url.empty()) return refuse(why, "the address is empty");
    if (url.size() > kMaxUrlLength) return refuse(why, "the address is longer than 2048 characters");
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return refuse(why, "the address holds a space, a control character or a non-ASCII byte");
    for (const char* scheme : {"http://", "https://"}) {
        if (!startsWithNoCase(url, scheme)) continue;
        size_t host = std::string(scheme).size();
        if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#')
            return refuse(why, "the address names no host");
        return true;
    }
    if (startsWithNoCase(url, "appstream:")) {
        std::string id = url.substr(10);
        if (id.rfind("//", 0) == 0) id = id.substr(2);
        if (!isApplicationId(id)) return refuse(why, "the software-centre address names no application id");
        return true;
    }
    return refuse(why, "only http, https and appstream addresses are opened");
}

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
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace zv
