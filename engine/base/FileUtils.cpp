/*
 * Turns asset names into paths by testing candidates on disk with stat, and reads whole files into
 * memory. A lookup uses the root and set stored at that moment and caches nothing, so a change of
 * either takes effect at the next call.
 */
#include "engine/base/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/base/CloseOnExec.h"
#include "engine/base/Log.h"

namespace zv {

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setAssetRoot(const std::string& root) { root_ = root; }
void FileUtils::setResourceDirectory(const std::string& set) { set_ = set; }

bool FileUtils::isFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPath(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isFile(name) ? name : "";
    if (!set_.empty()) {
        // With root "assets", set "ipad" and name "a.png" this tries assets/ipad/a.png, then
        // assets/a.png.
        std::string inSet = root_ + "/" + set_ + "/" + name;
        if (isFile(inSet)) return inSet;
    }
    std::string shared = root_ + "/" + name;
    if (isFile(shared)) return shared;
    return "";
}

std::string FileUtils::firstPresentSet(const std::vector<std::string>& sets) const {
    if (sets.empty()) return "";
    for (const std::string& set : sets) {
        struct stat st {};
        if (::stat((root_ + "/" + set).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (set != sets[0])
            Log::warning("asset set \"" + sets[0] + "\" is not in " + root_ + "; using the set \"" + set +
                         "\" at its own scale");
        return set;
    }
    return sets[0];
}

bool FileUtils::readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* in = std::fopen(path.c_str(), kReadFileMode);
    if (!in) return false;
    out.clear();
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before fclose. After an error `out` holds the bytes read so far.
    const bool failed = std::ferror(in);
    std::fclose(in);
    return !failed;
}

}  // namespace zv
