#pragma once

#include <string>
#include <vector>

namespace zv {

/// Finds asset files: `<root>/<set>/<name>` first, then `<root>/<name>`
/// (sounds and fonts are shared by all asset sets).
class FileUtils {
public:
    static FileUtils& shared();

    /// The folder that holds the asset sets.
    void setAssetRoot(const std::string& root);
    const std::string& assetRoot() const { return root_; }
    /// The asset set in use ("ipad", "ipadhd", ...).
    void setResourceDirectory(const std::string& set);
    const std::string& resourceDirectory() const { return set_; }

    /// The first of `sets` that is a folder in the asset root; when that is
    /// not the first, one warning names the set that is missing and the one
    /// used instead. `sets[0]` when none is there (then every asset is missing).
    std::string firstPresentSet(const std::vector<std::string>& sets) const;
    /// Full path of an asset, or "" when no such file exists. Absolute paths
    /// and paths to existing files are returned as they are.
    std::string fullPath(const std::string& name) const;
    /// True when `path` names a readable regular file.
    static bool isFile(const std::string& path);
    /// Whole file contents; false when it cannot be read.
    static bool readFile(const std::string& path, std::vector<unsigned char>& out);

private:
    std::string root_ = "assets";
    std::string set_;
};

}  // namespace zv
