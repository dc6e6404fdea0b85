// Built and run by the configure step (cmake/ZvOpenableUrls.cmake): every
// argument is NAME=URL; says of each URL the game would not open why, one
// line each (the URL cut at 100 characters), and exits 1 if there was one. The rule is the game's own.
#include <cstdio>
#include <string>

#include "engine/platform/desktop/OpenableUrl.h"

int main(int argc, char** argv) {
    int refused = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq), url = eq == std::string::npos ? "" : arg.substr(eq + 1);
        std::string why;
        if (zv::isOpenableUrl(url, &why)) continue;
        std::printf("%s=\"%.100s%s\": %s\n", name.c_str(), url.c_str(), url.size() > 100 ? "..." : "", why.c_str());
        ++refused;
    }
    return refused ? 1 : 0;
}
