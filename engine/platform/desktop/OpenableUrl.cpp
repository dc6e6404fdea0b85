/*
 * Decides whether an address may be opened, by accepting a few known forms and refusing the rest.
 * Emptiness, length and bytes are checked first, then the scheme, then what follows it; an address
 * that matches no scheme falls through to the last refusal. On success the reason string is left
 * untouched.
 */
#include "engine/platform/desktop/OpenableUrl.h"

#include <algorithm>
#include <cctype>

namespace zv {

namespace {

// Only text is folded to lower case, so prefix must already be lower case.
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

bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

bool isOpenableUrl(const std::string& url, std::string* why) {
    if (url.empty()) return refuse(why, "the address is empty");
    if (url.size() > kMaxOpenableUrlLength)
        return refuse(why, "the address is longer than " + std::to_string(kMaxOpenableUrlLength) + " characters");
    // Lets through 0x21 to 0x7e only, so the checks below deal with printable ASCII.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return refuse(why, "the address holds a space, a control character or a non-ASCII byte");
    for (const char* scheme : {"http://", "https://"}) {
        if (!startsWithNoCase(url, scheme)) continue;
        size_t host = std::string(scheme).size();
        if (host >= url.size() || !std::isalnum(static_cast<unsigned char>(url[host])))
            return refuse(why, "the address names no host (one that starts with a letter or digit)");
        return true;
    }
    if (startsWithNoCase(url, "appstream:")) {
        std::string id = url.substr(10);
        if (id.rfind("//", 0) == 0) id = id.substr(2);
        if (!isApplicationId(id))
            return refuse(why, "the software-centre address names no application id (one that starts with a letter)");
        return true;
    }
    return refuse(why, "only http, https and appstream addresses are opened");
}

}  // namespace zv
